/*
 * Files boxes under the grid cells they cover, so that a query walks only the lists of its own
 * cells. A box becomes one entry, copied into each covered cell and linked in front of that cell's
 * list. The list heads lie in a flat array for cells inside the home box and in an open-addressed
 * hash table for the others.
 */
#include "map/box_index.h"

namespace ridedov::map {

void CellTable::reserve(std::size_t keys) {
  std::size_t size = 16;
  while (size < 2 * keys) size *= 2;
  // Sizes stay powers of two, as index_of() masks with size - 1: 100 keys give 256 slots.
  if (size > slots_.size()) rehash(size);
}

// The reference holds only until the next rehash, which moves the slots.
unsigned& CellTable::at(std::uint64_t key, unsigned absent) {
  // With 16 slots, the ninth key doubles the table.
  if (2 * (used_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
  Slot& slot = slots_[index_of(key)];
  if (!slot.used) {
    slot = {key, absent, true};
    ++used_;
  }
  return slot.value;
}

const unsigned* CellTable::find(std::uint64_t key) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[index_of(key)];
  return slot.used ? &slot.value : nullptr;
}

// The key's slot, or the free one where it would go; the table is never more than half full,
// so there always is a free slot.
std::size_t CellTable::index_of(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  for (auto i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;;
       i = (i + 1) & mask) {
    if (!slots_[i].used || slots_[i].key == key) return i;
  }
}

void CellTable::rehash(std::size_t size) {
  std::vector<Slot> old(size, Slot{0, 0, false});
  // After the swap index_of() probes the new, empty slots; used_ stays as it was.
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.used) slots_[index_of(slot.key)] = slot;
  }
}

BoxIndex::BoxIndex(const Box& home) {
  const Tenths x = cell_of(home.x0), y = cell_of(home.y0);
  const Tenths columns = cell_of(home.x1) - x + 1, lines = cell_of(home.y1) - y + 1;
  // The reversed bounds are tested first, so lines is at least 1 in the division. A refused home
  // keeps zero columns, and home_index() then gives -1 for every cell.
  if (home.x1 < home.x0 || home.y1 < home.y0 || columns > kMostHomeCells / lines) return;
  home_x_ = x;
  home_y_ = y;
  home_columns_ = columns;
  home_lines_ = lines;
  home_heads_.assign(static_cast<std::size_t>(columns * lines), kNone);
  origin_x_ = x * kCell;
  origin_y_ = y * kCell;
}

void BoxIndex::reserve(std::size_t boxes) {
  entries_.reserve(boxes * 2);
  // With a home, the hashed cells are the few outside it, and the table grows as they come.
  if (home_heads_.empty()) heads_.reserve(boxes);
}

BoxIndex::Entry BoxIndex::entry_of(const Box& box) {
  constexpr Tenths kLeast = INT32_MIN, kMost = INT32_MAX, kLongest = kWide - 1;
  // Each bound tested before any difference is taken: a far outlier's would overflow.
  const bool compact = box.x0 >= origin_x_ + kLeast && box.x0 <= origin_x_ + kMost &&
                       box.y0 >= origin_y_ + kLeast && box.y0 <= origin_y_ + kMost &&
                       box.x1 >= box.x0 && box.x1 <= box.x0 + kLongest && box.y1 >= box.y0 &&
                       box.y1 <= box.y0 + kLongest;
  if (compact) {
    return {static_cast<std::int32_t>(box.x0 - origin_x_),
            static_cast<std::int32_t>(box.y0 - origin_y_),
            static_cast<std::uint16_t>(box.x1 - box.x0),
            static_cast<std::uint16_t>(box.y1 - box.y0), kNone};
  }
  // A side of 65,534 still fits an entry; 65,535 would read as kWide.
  wide_.push_back(box);
  return {static_cast<std::int32_t>(wide_.size() - 1), 0, kWide, 0, kNone};
}

void BoxIndex::add(const Box& box) {
  Entry entry = entry_of(box);
  const Tenths x0 = cell_of(box.x0), x1 = cell_of(box.x1);
  const Tenths y0 = cell_of(box.y0), y1 = cell_of(box.y1);
  for (Tenths cy = y0; cy <= y1; ++cy) {
    for (Tenths cx = x0; cx <= x1; ++cx) {
      const Tenths home = home_index(cx, cy);
      unsigned& head =
          home >= 0 ? home_heads_[static_cast<std::size_t>(home)] : heads_.at(key(cx, cy), kNone);
      // A box from (1000, 1000) to (1030, 1030) crosses 1024 both ways and gets four entries, each
      // with its own next.
      entry.next = head;
      head = static_cast<unsigned>(entries_.size());
      entries_.push_back(entry);
    }
  }
}

}  // namespace ridedov::map
