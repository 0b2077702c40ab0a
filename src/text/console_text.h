// Text for a console's Unicode interface: UTF-8 as UTF-16, each line feed as CR LF as a C
// stream in text mode writes it. The text arrives in pieces that may cut a UTF-8 sequence
// anywhere; the cut sequence is completed by the next piece.
#ifndef RIDEDOV_TEXT_CONSOLE_TEXT_H_
#define RIDEDOV_TEXT_CONSOLE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ridedov::text {

class ConsoleText {
 public:
  /// Appends the UTF-16 of `utf8` to *out. A sequence cut at the end is held for the next call;
  /// every byte that starts no valid sequence (a stray continuation, an overlong form, a
  /// surrogate, past U+10FFFF) gives U+FFFD.
  void convert(std::string_view utf8, std::u16string* out);
  /// At the end of the text: a sequence still held gives U+FFFD.
  void finish(std::u16string* out);

 private:
  /// Converts bytes [0, size) of a text; returns how many were used (the rest begin a sequence
  /// the text cuts).
  std::size_t convert_whole(std::string_view utf8, std::u16string* out) const;

  std::string held_;  // the start of a sequence cut at the end of the last piece, up to 3 bytes
};

}  // namespace ridedov::text

#endif  // RIDEDOV_TEXT_CONSOLE_TEXT_H_
