// Where a run's text goes: a stream, filled through a fixed buffer and written in large pieces.
#ifndef RIDEDOV_REPORT_SINK_H_
#define RIDEDOV_REPORT_SINK_H_

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace ridedov::report {

class Sink {
 public:
  explicit Sink(std::FILE* out) : out_(out) {}
  ~Sink() { flush(); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  /// Prints with a printf format; outside text only ever goes in as an argument.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// Prints bytes exactly as they are.
  void text(std::string_view bytes);

  /// Writes out what is buffered and flushes the stream. False when any write failed.
  bool flush();
  /// The errno of the first failed write, 0 when none failed.
  int error_number() const { return error_number_; }

 private:
  void write_out(const char* data, std::size_t size);
  void fail();

  std::FILE* out_;
  std::array<char, 1 << 16> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  int error_number_ = 0;
};

/// A text as a NUL-ended argument for "%s": texts from the files end at their first NUL, so the
/// copy shows exactly the same bytes.
class CText {
 public:
  explicit CText(std::string_view text);
  const char* c_str() const { return chars_.data(); }

 private:
  std::array<char, 81> chars_{};  // the widest field, second_text, is 80 bytes
};

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_SINK_H_
