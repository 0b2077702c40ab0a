// An owned file descriptor, for the POSIX sources of the platform only.
#ifndef RIDEDOV_PLATFORM_DESCRIPTOR_POSIX_H_
#define RIDEDOV_PLATFORM_DESCRIPTOR_POSIX_H_

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace ridedov::platform {

/// Owns a descriptor; AT_FDCWD (negative) stands for the current directory and is never closed.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, AT_FDCWD)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, AT_FDCWD);
    }
    return *this;
  }
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  /// Gives up ownership: the caller closes the descriptor.
  int release() { return std::exchange(fd_, AT_FDCWD); }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = AT_FDCWD;
  }
  int fd_ = AT_FDCWD;
};

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_DESCRIPTOR_POSIX_H_
