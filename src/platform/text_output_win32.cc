// Standard output on Windows: a console is written through its Unicode interface, so that the
// glyphs are right whatever the console's code page; anything else (a pipe, a file) is a
// stream of bytes.
#include <fcntl.h>
#include <io.h>

#include "platform/windows_win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text_output.h"
#include "text/console_text.h"

namespace ridedov::platform {

namespace {

class ConsoleOutput final : public ByteOutput {
 public:
  explicit ConsoleOutput(HANDLE console) : console_(console) {}

  int write(std::string_view bytes) override {
    wide_.clear();
    text_.convert(bytes, &wide_);
    return write_wide();
  }

  int flush() override {
    wide_.clear();
    text_.finish(&wide_);
    return write_wide();
  }

 private:
  int write_wide() {
    // In pieces a console takes at once, never parting the halves of a surrogate pair.
    constexpr std::size_t kPiece = 8192;
    const char16_t* p = wide_.data();
    std::size_t left = wide_.size();
    while (left > 0) {
      std::size_t piece = std::min(left, kPiece);
      if (piece < left && p[piece - 1] >= 0xD800 && p[piece - 1] <= 0xDBFF) --piece;
      DWORD written = 0;
      if (!::WriteConsoleW(console_, p, static_cast<DWORD>(piece), &written, nullptr) ||
          written == 0) {
        return EIO;
      }
      p += written;
      left -= written;
    }
    return 0;
  }

  HANDLE console_;
  text::ConsoleText text_;
  std::u16string wide_;
};

// The console that the stream writes to, or null when it is none.
HANDLE console_of(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD console_mode = 0;
  const bool console = handle != INVALID_HANDLE_VALUE && handle != nullptr &&
                       ::GetConsoleMode(handle, &console_mode) != 0;
  return console ? handle : nullptr;
}

// The reason a stream's write failed. A pipe whose reader is gone fails the write with
// ERROR_NO_DATA (Wine: ERROR_PIPE_NOT_CONNECTED), which the C runtime tells as EINVAL: it is
// EPIPE, as on POSIX systems.
int stream_failure() {
  const DWORD system = ::GetLastError();
  if (system == ERROR_NO_DATA || system == ERROR_PIPE_NOT_CONNECTED || system == ERROR_BROKEN_PIPE)
    return EPIPE;
  return errno != 0 ? errno : EIO;
}

}  // namespace

TextOutput open_standard_output(std::FILE* stream) {
  TextOutput output;
  output.stream = stream;
  const HANDLE console = console_of(stream);
  // A console shows every glyph through its Unicode interface, whatever its code page.
  output.mode =
      choose_text_mode(std::getenv("RIDEDOV_CHARSET"), console != nullptr, [] { return true; });
  if (console != nullptr && output.mode == text::TextMode::kUtf8) {
    output.device = std::make_unique<ConsoleOutput>(console);
  }
  return output;
}

text::MessageMode message_mode(std::FILE* stream) {
  // Written through the Unicode interface, a console takes every character as UTF-8 text.
  return console_of(stream) != nullptr ? text::MessageMode::kUtf8Terminal
                                       : text::MessageMode::kAnyTerminal;
}

int write_message_line(std::FILE* stream, std::string_view line) {
  const HANDLE console = console_of(stream);
  std::string text;
  text::append_message_text(
      console != nullptr ? text::MessageMode::kUtf8Terminal : text::MessageMode::kAnyTerminal, line,
      &text);
  text += '\n';
  errno = 0;
  ::SetLastError(ERROR_SUCCESS);
  // What the stream holds goes first, so that the lines keep their order.
  if (std::fflush(stream) != 0) return stream_failure();
  if (console != nullptr) {
    ConsoleOutput device(console);
    const int error = device.write(text);
    return error != 0 ? error : device.flush();
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) == 0 && written && std::ferror(stream) == 0) return 0;
  return stream_failure();
}

void write_bytes_unchanged(std::FILE* stream) { ::_setmode(::_fileno(stream), _O_BINARY); }

}  // namespace ridedov::platform
