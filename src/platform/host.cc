#include "platform/host.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace ridedov::platform {

void copy_from_model(const std::uint8_t* data, std::int64_t size, std::int64_t offset,
                     std::uint8_t* out, std::size_t n) {
  if (n == 0) return;
  std::memset(out, 0, n);
  if (size <= 0 || offset >= size) return;

  // End of the wanted range, saturated instead of overflowing.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t end = kMax;
  if (static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(kMax) &&
      offset <= kMax - static_cast<std::int64_t>(n)) {
    end = offset + static_cast<std::int64_t>(n);
  }
  const std::int64_t lo = offset < 0 ? 0 : offset;
  const std::int64_t hi = end < size ? end : size;
  if (lo >= hi) return;
  // Unsigned difference: exact even when offset is far below zero.
  const auto skip =
      static_cast<std::size_t>(static_cast<std::uint64_t>(lo) - static_cast<std::uint64_t>(offset));
  std::memcpy(out + skip, data + lo, static_cast<std::size_t>(hi - lo));
}

void MemoryFile::read_at(std::int64_t offset, std::uint8_t* out, std::size_t n) const {
  const std::uint8_t* data = bytes_->data();
  if (n != 0 && offset >= 0 && static_cast<std::uint64_t>(offset) <= size_ &&
      n <= size_ - static_cast<std::size_t>(offset)) {
    std::memcpy(out, data + offset, n);  // wholly inside the file, the common case
    return;
  }
  copy_from_model(data, static_cast<std::int64_t>(size_), offset, out, n);
}

}  // namespace ridedov::platform
