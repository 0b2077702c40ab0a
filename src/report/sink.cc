#include "report/sink.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "report/append.h"

namespace ridedov::report {

namespace {

constexpr auto kMaxNumber = static_cast<std::ptrdiff_t>(kMaxNumberBytes);

// The bytes that end a run of literal text in a format: the NUL and the start of a directive.
struct LiteralStops {
  bool stops[256];
  constexpr LiteralStops() : stops() {
    stops[0] = true;
    stops[static_cast<unsigned char>('%')] = true;
  }
};
constexpr LiteralStops kLiteralStops;

}  // namespace

void Sink::print(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // The buffer is filled through a local cursor: stores through it cannot then be taken to
  // change the sink's own members, which would make every byte reload them.
  char* const begin = buffer_.data();
  char* const end = begin + buffer_.size();
  char* out = begin + used_;
  const text::TextMode mode = text_mode_;
  const char* p = format;
  while (true) {
    // Literal bytes up to the next directive.
    for (; !kLiteralStops.stops[static_cast<unsigned char>(*p)]; ++p) {
      if (out == end) out = drain(out);
      *out++ = *p;
    }
    if (*p == '\0') break;

    // One directive: an optional 0 flag, a width of up to two digits, and d, X, s or %.
    const char* directive = p++;
    const bool zero_pad = *p == '0';
    if (zero_pad) ++p;
    int width = 0;
    if (*p >= '1' && *p <= '9') {
      width = *p++ - '0';
      if (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    }
    const char conversion = *p++;
    if (conversion == 'd') {
      if (end - out < kMaxNumber) out = drain(out);
      out = put_int(out, va_arg(args, int), width, zero_pad);
    } else if (conversion == 'X') {
      if (end - out < kMaxNumber) out = drain(out);
      out = put_hex(out, va_arg(args, unsigned), width, zero_pad);
    } else if (conversion == 's' && !zero_pad) {
      const char* value = va_arg(args, const char*);
      const std::size_t length = std::strlen(value);
      // Padded by stored bytes: each shows as one glyph in every mode.
      for (std::size_t n = length; n < static_cast<std::size_t>(width); ++n) {
        if (out == end) out = drain(out);
        *out++ = ' ';
      }
      if (mode != text::TextMode::kRaw) {
        used_ = static_cast<std::size_t>(out - begin);
        shown_text(std::string_view(value, length));
        out = begin + used_;
      } else if (length <= static_cast<std::size_t>(end - out)) {
        std::memcpy(out, value, length);
        out += length;
      } else {
        used_ = static_cast<std::size_t>(out - begin);
        text(std::string_view(value, length));
        out = begin + used_;
      }
    } else if (conversion == '%' && !zero_pad && width == 0) {
      if (out == end) out = drain(out);
      *out++ = '%';
    } else {
      // Anything else, and what follows it, is left to vsnprintf.
      used_ = static_cast<std::size_t>(out - begin);
      format = directive;
      print_rest(format, args);
      va_end(args);
      return;
    }
  }
  used_ = static_cast<std::size_t>(out - begin);
  va_end(args);
}

void Sink::print_rest(const char* format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  if (text_mode_ != text::TextMode::kRaw) {
    // The stored texts cannot be told from the format's own text here: everything but the line
    // feeds is shown as a stored text is, which leaves the program's own printable text as it is.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    if (length < 0) {
      fail();
    } else {
      std::string whole(static_cast<std::size_t>(length) + 1, '\0');
      std::vsnprintf(whole.data(), whole.size(), format, again);
      whole.pop_back();
      shown_.clear();
      text::append_shown_keeping_line_feeds(text_mode_, whole, &shown_);
      text(shown_);
    }
    va_end(again);
    return;
  }
  const std::size_t room = buffer_.size() - used_;
  const int length = std::vsnprintf(buffer_.data() + used_, room, format, args);
  if (length < 0) {
    fail();
  } else if (static_cast<std::size_t>(length) < room) {
    used_ += static_cast<std::size_t>(length);
  } else {
    // Did not fit: empty the buffer, then format again into it or straight to the stream.
    write_out(buffer_.data(), used_);
    used_ = 0;
    if (static_cast<std::size_t>(length) < buffer_.size()) {
      std::vsnprintf(buffer_.data(), buffer_.size(), format, again);
      used_ = static_cast<std::size_t>(length);
    } else if (text_out_ != nullptr || device_out_ != nullptr) {
      std::string whole(static_cast<std::size_t>(length) + 1, '\0');
      std::vsnprintf(whole.data(), whole.size(), format, again);
      write_out(whole.data(), static_cast<std::size_t>(length));
    } else if (std::vfprintf(out_, format, again) < 0) {
      fail();
    }
  }
  va_end(again);
}

char* Sink::drain(char* end) {
  write_out(buffer_.data(), static_cast<std::size_t>(end - buffer_.data()));
  return buffer_.data();
}

void Sink::text(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    write_out(buffer_.data(), used_);
    used_ = 0;
  }
  if (bytes.size() >= buffer_.size()) {
    write_out(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void Sink::shown_text(std::string_view stored) {
  shown_.clear();
  text::append_shown(text_mode_, stored, &shown_);
  text(shown_);
}

void Sink::fail() { fail(errno); }

void Sink::fail(int error_number) {
  if (!failed_) error_number_ = error_number;
  failed_ = true;
}

void Sink::write_out(const char* data, std::size_t size) {
  if (text_out_ != nullptr) {
    text_out_->append(data, size);
  } else if (device_out_ != nullptr) {
    if (size == 0) return;
    const int code = device_out_->write(std::string_view(data, size));
    if (code != 0) fail(code);
  } else if (size != 0 && std::fwrite(data, 1, size, out_) != size) {
    fail();
  }
}

bool Sink::flush() {
  write_out(buffer_.data(), used_);
  used_ = 0;
  if (device_out_ != nullptr) {
    const int code = device_out_->flush();
    if (code != 0) fail(code);
  }
  if (out_ != nullptr && (std::fflush(out_) != 0 || std::ferror(out_) != 0)) fail();
  return !failed_;
}

}  // namespace ridedov::report
