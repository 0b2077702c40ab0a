#include "report/sink.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace ridedov::report {

void Sink::print(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const std::size_t room = buffer_.size() - used_;
  const int length = std::vsnprintf(buffer_.data() + used_, room, format, args);
  va_end(args);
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
    } else if (std::vfprintf(out_, format, again) < 0) {
      fail();
    }
  }
  va_end(again);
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

void Sink::fail() {
  if (!failed_) error_number_ = errno;
  failed_ = true;
}

void Sink::write_out(const char* data, std::size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, out_) != size) fail();
}

bool Sink::flush() {
  write_out(buffer_.data(), used_);
  used_ = 0;
  if (std::fflush(out_) != 0 || std::ferror(out_) != 0) fail();
  return !failed_;
}

CText::CText(std::string_view text) {
  const std::size_t n = text.size() < chars_.size() - 1 ? text.size() : chars_.size() - 1;
  std::memcpy(chars_.data(), text.data(), n);
}

}  // namespace ridedov::report
