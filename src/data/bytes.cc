/*
 * Finds where a fixed-width text ends, at its first NUL or after width bytes, and returns a view
 * into the caller's bytes.
 */
#include "data/bytes.h"

#include <cstring>

namespace ridedov::data {

std::string_view text_field(const std::uint8_t* p, std::size_t width) {
  const void* nul = std::memchr(p, 0, width);
  const std::size_t length =
      nul == nullptr ? width : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p);
  return std::string_view(reinterpret_cast<const char*>(p), length);
}

}  // namespace ridedov::data
