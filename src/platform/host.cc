#include "platform/host.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace ridedov::platform {

namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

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

// A name with a separator in it would reach into another folder, and "." and ".." are not
// entries of any listing.
bool is_entry_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

int pick_entry(const std::vector<std::string>& names, const std::string& wanted) {
  if (!is_entry_name(wanted)) return -1;
  int best = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == wanted) return static_cast<int>(i);
    // std::string compares as unsigned bytes, which is the byte order wanted here.
    if (equal_ignoring_ascii_case(names[i], wanted) &&
        (best < 0 || names[i] < names[static_cast<std::size_t>(best)])) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace ridedov::platform
