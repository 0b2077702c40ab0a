// Where a run's text goes: a stream, filled through a fixed buffer and written in large pieces.
// The conversions the report uses (%s, %d and %X with a width and the 0 flag, and %%) are
// formatted here directly; any other format goes through vsnprintf. Both give the same bytes.
// Lines printed once per record skip the format altogether: they reserve room and write
// through the typed appends of report/append.h.
// The save's texts (the %s arguments, and the names those lines write through put_name) are
// shown in the sink's text mode: as stored when raw, converted for a terminal otherwise.
#ifndef RIDEDOV_REPORT_SINK_H_
#define RIDEDOV_REPORT_SINK_H_

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text_output.h"
#include "text/terminal_text.h"

namespace ridedov::report {

class Sink {
 public:
  explicit Sink(std::FILE* out) : out_(out) {}
  /// Appends to a string instead of a stream (for views that embed the listing's text).
  explicit Sink(std::string* out) : text_out_(out) {}
  /// Writes to a device instead of a stream (a console through its own interface).
  explicit Sink(platform::ByteOutput* out) : device_out_(out) {}
  ~Sink() { flush(); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  /// Prints with a printf format, byte for byte as vsnprintf would; outside text only ever goes
  /// in as an argument.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// Prints bytes exactly as they are.
  void text(std::string_view bytes);
  /// How the save's texts are shown from now on; kRaw (as stored) unless set.
  void set_text_mode(text::TextMode mode) { text_mode_ = mode; }
  text::TextMode text_mode() const { return text_mode_; }

  /// The most a reserve may ask for.
  static constexpr std::size_t kMaxReserve = 4096;
  /// Room for n bytes (at most kMaxReserve) at the end of what is buffered, writing the buffer
  /// out first when it is short of room. The caller writes at most n bytes from the returned
  /// cursor (report/append.h), then hands the cursor after them to commit.
  char* reserve(std::size_t n) {
    if (buffer_.size() - used_ < n) {
      write_out(buffer_.data(), used_);
      used_ = 0;
    }
    return buffer_.data() + used_;
  }
  /// Takes the bytes written since the last reserve, up to end, into the output.
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  /// Writes out what is buffered and flushes the stream. False when any write failed.
  bool flush();
  /// The errno of the first failed write, 0 when none failed.
  int error_number() const { return error_number_; }

 private:
  /// The rest of a print from `format` on, through vsnprintf.
  void print_rest(const char* format, std::va_list args) __attribute__((format(printf, 2, 0)));
  /// Writes out the buffer's bytes before `end` and returns the start of the emptied buffer.
  char* drain(char* end);
  void write_out(const char* data, std::size_t size);
  /// A stored text, shown in the text mode (not kRaw).
  void shown_text(std::string_view stored);
  void fail();
  void fail(int error_number);

  std::FILE* out_ = nullptr;
  std::string* text_out_ = nullptr;             // when set, the bytes go here instead of out_
  platform::ByteOutput* device_out_ = nullptr;  // when set, the bytes go here instead of out_
  text::TextMode text_mode_ = text::TextMode::kRaw;
  std::string shown_;  // a stored text as shown, made anew for each
  std::array<char, 1 << 16> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  int error_number_ = 0;
};

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_SINK_H_
