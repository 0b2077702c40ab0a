meta:
  id: ridedov_save
  title: Saved game (SAVES/RXSAVE<n>.SAV), as far as ridedov reads it
  file-extension: sav
  endian: le
  encoding: IBM437
  license: MIT
doc: |
  A saved game, little-endian. Every field here is one that ridedov reads; the members named
  not_read_* and blocks are bytes it never reads, kept only so that the offsets come out right,
  with nothing said about what the game keeps in them. Every word is a signed 16-bit integer.
  N is block_count and Q is event_count: event_count, the event records, location_count and
  the location records lie behind the blocks, at offsets that these counts give.

  ridedov reads every position outside the file (past its end, or before its start) as a zero
  byte, and reports nothing. A parser made from this description instead stops at the end of
  a short file; to read such a file as ridedov does, append zero bytes to it first (3.6 MB of
  them always suffice). See save-format.md beside this file.
doc-ref: save-format.md
seq:
  - id: first_text
    type: strz
    size: 21
    doc: |
      Offset 0. The first text of the report's header line; it ends at its first NUL byte or,
      without one, after its 21 bytes.
  - id: second_text
    type: strz
    size: 80
    doc: |
      Offset 21. The second text of the report's header line; it ends at its first NUL byte
      or, without one, after its 80 bytes.
  - id: not_read_101
    size: 3
    doc: Offsets 101 to 103. Not read by ridedov.
  - id: header_value_1
    type: s2
    doc: Offset 104. Shown in the report's header line as stored (the save's day).
  - id: header_value_2
    type: s2
    doc: |
      Offset 106. Shown in the report's header line one higher than stored (the save's month,
      counted from 0 in the file).
  - id: header_value_3
    type: s2
    doc: Offset 108. Shown in the report's header line as stored (the save's year).
  - id: header_value_4
    type: s2
    doc: Offset 110. Shown in the report's header line as stored, after two blanks.
  - id: not_read_112
    size: 129
    doc: Offsets 112 to 240. Not read by ridedov.
  - id: block_count
    type: u1
    doc: |
      Offset 241, unsigned 8-bit, 0 to 255: the number N of 554-byte blocks at offset 393.
      Only their length matters: every field behind them moves by 554 bytes per block.
  - id: not_read_242
    size: 151
    doc: Offsets 242 to 392. Not read by ridedov.
  - id: blocks
    size: 554 * block_count
    doc: Offset 393, 554 × N bytes. Not read by ridedov; only their length counts.
instances:
  event_count:
    pos: 393 + 554 * block_count
    type: s2
    doc: |
      Offset 393 + 554 × N: the number Q of event records. Zero or negative means no record;
      the count as stored still positions location_count.
  events:
    pos: 395 + 554 * block_count
    size: 48
    type: event
    repeat: expr
    repeat-expr: 'event_count < 0 ? 0 : event_count'
    doc: |
      The event queue: event record i (counted from 0) at 395 + 554 × N + 48 × i. A negative
      event_count reads no record.
  location_count_offset:
    value: 395 + 554 * block_count + 48 * event_count
    doc: |
      Where location_count lies: 395 + 554 × N + 48 × Q, with Q as stored. A negative Q moves
      it back, into the event queue, the blocks or the header, or before the start of the file.
  location_count_in_file:
    pos: location_count_offset
    type: s2
    if: location_count_offset >= 0
    doc: The word at location_count_offset, when that lies inside the file.
  location_count_high_byte:
    pos: 0
    type: u1
    if: location_count_offset == -1
    doc: |
      Byte 0 of the file, when location_count_offset is -1: the word's low byte lies before the
      start and reads as zero, its high byte is the file's first byte.
  location_count:
    value: |
      location_count_offset >= 0 ? location_count_in_file :
      location_count_offset == -1 ? (location_count_high_byte >= 128 ?
        location_count_high_byte * 256 - 65536 : location_count_high_byte * 256) :
      0
    doc: |
      The number of location records, signed 16-bit, read at location_count_offset. Both bytes
      before the start of the file read as zero. Zero or negative means no record. ridedov
      loads at most the first 420 records into its location table; the count sizes nothing
      else.
  locations:
    pos: location_count_offset + 2
    size: 58
    type: location
    repeat: expr
    repeat-expr: 'location_count < 0 ? 0 : location_count'
    doc: |
      The location records: record a (counted from 0) at 397 + 554 × N + 48 × Q + 58 × a.
      Records 0 to 419 are the location table; slots 0 to 91 of it are the 92 landmarks. A
      negative location_count reads no record. An event can name a location beyond
      location_count: ridedov then reads its name from where that record would lie.
types:
  event:
    doc: One event record, 48 bytes, 24 signed 16-bit words w0 to w23.
    seq:
      - id: tag
        type: s2
        doc: w0, bytes 0-1. Shown by the event dump only.
      - id: date_1
        type: date
        doc: w1 to w4, bytes 2-9. Shown by the event dump only.
      - id: start_date
        type: date
        doc: |
          w5 to w8, bytes 10-17. The quest's start date. Its year decides, with the deadline
          year, whether the record is a quest; the listing prints it for a quest without limit.
      - id: deadline
        type: date
        doc: |
          w9 to w12, bytes 18-25. A year of exactly 1499 with an item makes a Get quest; a year
          of 1499 or later means no time limit.
      - id: giver
        type: s2
        doc: |
          w13, bytes 26-27. Who gave the quest: 0 Merchant, 4 Foreign Trader, 5 Pharmacist,
          6 Meddici, 7 Hanseatic League, 8 Fuggar, 10 Mayor; 1, 2, 3, 9, 11 and any other value
          are named "#" and the number. Negative: the record is no quest.
      - id: destination
        type: s2
        doc: |
          w14, bytes 28-29. A location record number: where the quest sends the player. Above 91
          the listing adds the bearing from the nearest landmark.
      - id: delivery_place
        type: s2
        doc: |
          w15, bytes 30-31. A location record number: where a Get quest's item is delivered.
      - id: word_16
        type: s2
        doc: w16, bytes 32-33. Shown by the event dump as a number; no meaning is given to it.
      - id: word_17
        type: s2
        doc: w17, bytes 34-35. Shown by the event dump as a number; no meaning is given to it.
      - id: word_18
        type: s2
        doc: w18, bytes 36-37. Shown by the event dump as a number; no meaning is given to it.
      - id: word_19
        type: s2
        doc: w19, bytes 38-39. Shown by the event dump as a number; no meaning is given to it.
      - id: word_20
        type: s2
        doc: w20, bytes 40-41. Shown by the event dump as a number; no meaning is given to it.
      - id: word_21
        type: s2
        doc: w21, bytes 42-43. Shown by the event dump as a number; no meaning is given to it.
      - id: origin
        type: s2
        doc: |
          w22, bytes 44-45. A location record number: where the quest came from.
      - id: item
        type: s2
        doc: |
          w23, bytes 46-47. An item record number in tessmere.lst; 0 for none (a Raubritter
          quest, hunting the robber knight at the destination).
  date:
    doc: A date group, four words.
    seq:
      - id: not_read
        size: 2
        doc: The group's first word. Not read by ridedov.
      - id: day
        type: s2
        doc: The day of the month, as stored.
      - id: month
        type: s2
        doc: The month counted from 0 (0 is January); the listing prints it plus one.
      - id: year
        type: s2
        doc: The year.
  location:
    doc: One location record, 58 bytes.
    seq:
      - id: not_read_0
        size: 4
        doc: Bytes 0-3. Not read by ridedov.
      - id: x
        type: s2
        doc: Bytes 4-5. The place's x; it grows to the east.
      - id: y
        type: s2
        doc: Bytes 6-7. The place's y; it grows to the south.
      - id: not_read_8
        size: 30
        doc: Bytes 8-37. Not read by ridedov.
      - id: name
        type: strz
        size: 20
        doc: |
          Bytes 38-57. The place's name; it ends at its first NUL byte or, without one, after
          its 20 bytes. A bearing's landmark is shown by its first 10 characters.
