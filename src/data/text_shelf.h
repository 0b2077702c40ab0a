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
/// file model once, when first asked for, and kept, NUL-ended after its field. The texts'
/// storage is left unset until read, so only the texts asked for take memory.
template <std::size_t Width, std::size_t Count>
class TextShelf {
 public:
  static constexpr std::size_t kCount = Count;

  /// Text k (below Count) once read, else null.
  const char* kept(std::size_t k) const { return read_[k] ? texts_[k].data() : nullptr; }

  /// Reads text k (below Count) as the Width bytes at `offset` of `file` and a NUL, and keeps
  /// it: kept(k) gives it from now on. Valid as long as the shelf.
  const char* keep(const platform::File& file, std::size_t k, std::int64_t offset) {
    char* t = texts_[k].data();
    file.read_at(offset, as_bytes(t), Width);
    t[Width] = '\0';
    read_[k] = true;
    return t;
  }

 private:
  std::array<std::array<char, Width + 1>, Count> texts_;
  std::array<bool, Count> read_{};
};

}  // namespace ridedov::data

#endif  // RIDEDOV_DATA_TEXT_SHELF_H_
