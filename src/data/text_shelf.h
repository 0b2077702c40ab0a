// Fixed-width texts of a file kept once read: a report names the same few places and items in
// thousands of records, and the file's bytes do not change while it is open.
#ifndef RIDEDOV_DATA_TEXT_SHELF_H_
#define RIDEDOV_DATA_TEXT_SHELF_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/bytes.h"
#include "platform/host.h"

namespace ridedov::data {

/// Count texts of Width bytes, text k at an offset the caller gives; each is read through the
/// file model the first time it is asked for and kept, NUL-ended after its field. The texts'
/// storage is left unset until read, so only the texts asked for take memory.
template <std::size_t Width, std::size_t Count>
class TextShelf {
 public:
  static constexpr std::size_t kCount = Count;

  /// Text k (below Count) as the Width bytes at `offset` of `file` and a NUL: read at the first
  /// call for k, the same bytes after it. Valid as long as the shelf.
  const char* text(const platform::File& file, std::size_t k, std::int64_t offset) {
    char* t = texts_[k].data();
    if (!read_[k]) {
      file.read_at(offset, as_bytes(t), Width);
      t[Width] = '\0';
      read_[k] = true;
    }
    return t;
  }

 private:
  std::array<std::array<char, Width + 1>, Count> texts_;
  std::array<bool, Count> read_{};
};

}  // namespace ridedov::data

#endif  // RIDEDOV_DATA_TEXT_SHELF_H_
