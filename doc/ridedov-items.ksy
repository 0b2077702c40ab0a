meta:
  id: ridedov_items
  title: Item list (tessmere.lst), as far as ridedov reads it
  file-extension: lst
  encoding: IBM437
  license: MIT
doc: |
  The game's item list: three leading bytes, then one 46-byte record per item, to the end of
  the file. No count is stored. An event's item word k names record k, at offset 3 + 46 × k;
  0 means no item, so record 0 is never asked for.

  ridedov reads every position outside the file as a zero byte, so the name of a record past
  the end (or of a negative k) is empty. A parser made from this description stops at a last
  record cut short; append zero bytes up to the next record boundary to read it as ridedov
  does. See save-format.md beside this file.
doc-ref: save-format.md
seq:
  - id: leading
    size: 3
    doc: Offsets 0 to 2. Not read by ridedov.
  - id: items
    size: 46
    type: item
    repeat: eos
    doc: Item record k (counted from 0) at 3 + 46 × k.
types:
  item:
    doc: One item record, 46 bytes.
    seq:
      - id: name
        type: strz
        size: 46
        doc: |
          The item's name: it ends at its first NUL byte or, without one, after the record's
          46 bytes. The bytes after the NUL are read along with it and not used.
