// Little-endian words, decoded from raw bytes.
#ifndef RIDEDOV_DATA_BYTES_H_
#define RIDEDOV_DATA_BYTES_H_

#include <cstddef>
#include <cstdint>

namespace ridedov::data {

/// Signed 16-bit little-endian word; assembled from bytes, no implementation-defined cast.
inline int le_s16(const std::uint8_t* p) {
  // The sign bit moved to the top of 16 bits and taken off again: no branch, so that a record's
  // words decode in vector steps.
  return ((p[0] | (p[1] << 8)) ^ 0x8000) - 0x8000;
}

/// A text buffer seen as the bytes a read fills.
inline std::uint8_t* as_bytes(char* text) { return reinterpret_cast<std::uint8_t*>(text); }

/// Unsigned 16-bit pattern of a signed word, as "%02X" shows it.
inline unsigned word_pattern(int word) { return static_cast<unsigned>(word) & 0xFFFFu; }

}  // namespace ridedov::data

#endif  // RIDEDOV_DATA_BYTES_H_
