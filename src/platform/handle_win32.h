// An owned file handle, for the Windows sources of the platform only.
#ifndef RIDEDOV_PLATFORM_HANDLE_WIN32_H_
#define RIDEDOV_PLATFORM_HANDLE_WIN32_H_

#include "platform/windows_win32.h"

#include <utility>

namespace ridedov::platform {

/// Owns a file handle; INVALID_HANDLE_VALUE owns nothing.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~Handle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  void reset() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_HANDLE_WIN32_H_
