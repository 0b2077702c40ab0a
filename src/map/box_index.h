// The collision index: boxes filed by the cells of a coarse grid, so that a box is tested
// against its neighbours only. The layout asks it whether a marker grid, a label or a head
// would cover anything set before, then files what it sets.
#ifndef RIDEDOV_MAP_BOX_INDEX_H_
#define RIDEDOV_MAP_BOX_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/geometry.h"

namespace ridedov::map {

/// A value for each 64-bit key, by open addressing in one vector: a node for each key, as a
/// standard map keeps it, would cost an allocation each.
class CellTable {
 public:
  /// Room for this many keys without growing.
  void reserve(std::size_t keys);
  /// The value filed under key; `absent` newly filed when there was none.
  unsigned& at(std::uint64_t key, unsigned absent);
  /// The value filed under key, or null.
  const unsigned* find(std::uint64_t key) const;

 private:
  struct Slot {
    std::uint64_t key;
    unsigned value;
    bool used;
  };
  std::size_t index_of(std::uint64_t key) const;
  void rehash(std::size_t size);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

/// Boxes, any coordinates (negative ones and far outliers included: the cells outside the home
/// box are hashed, so a huge picture does not make a huge grid).
class BoxIndex {
 public:
  BoxIndex() = default;
  /// The cells of `home` (where most boxes are expected: the picture) are kept in a flat
  /// table, found without hashing and without a table that grows; a home too large for one is
  /// taken as none.
  explicit BoxIndex(const Box& home);

  /// Room for this many boxes, most of them a cell or two wide.
  void reserve(std::size_t boxes);
  void add(const Box& box);

  /// True when the box overlaps one added before; boxes that only touch do not count.
  bool hits(const Box& box) const {
    return hits(box, [](const Box&) { return false; });
  }
  /// As hits(), passing over the boxes `skip` returns true for.
  template <typename Skip>
  bool hits(const Box& box, Skip skip) const {
    bool hit = false;
    for_cells(box, [&](Tenths cx, Tenths cy) {
      if (hit) return;
      for (unsigned e = first_of(cx, cy); e != kNone; e = entries_[e].next) {
        const Box other = box_of(entries_[e]);
        if (other.overlaps(box) && !skip(other)) {
          hit = true;
          return;
        }
      }
    });
    return hit;
  }

 private:
  // A power of two, so that a cell is found by a shift (an arithmetic one, which rounds a
  // negative coordinate down, as every compiler this builds with shifts a signed value).
  static constexpr int kCellShift = 10;
  static constexpr Tenths kCell = Tenths{1} << kCellShift;
  // The most cells the flat table holds: a picture 100,000 pixels square.
  static constexpr Tenths kMostHomeCells = 1 << 20;
  static Tenths cell_of(Tenths v) { return v >> kCellShift; }
  static std::uint64_t key(Tenths cx, Tenths cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy & 0xFFFFFFFF);
  }
  template <typename Visit>
  static void for_cells(const Box& box, Visit visit) {
    for (Tenths y = cell_of(box.y0); y <= cell_of(box.y1); ++y) {
      for (Tenths x = cell_of(box.x0); x <= cell_of(box.x1); ++x) visit(x, y);
    }
  }
  // The cell's index in home_heads_, or -1 outside home.
  Tenths home_index(Tenths cx, Tenths cy) const {
    if (cx < home_x_ || cx >= home_x_ + home_columns_ || cy < home_y_ ||
        cy >= home_y_ + home_lines_)
      return -1;
    return (cy - home_y_) * home_columns_ + (cx - home_x_);
  }
  // The newest entry of the cell's list, or kNone.
  unsigned first_of(Tenths cx, Tenths cy) const {
    const Tenths home = home_index(cx, cy);
    if (home >= 0) return home_heads_[static_cast<std::size_t>(home)];
    const unsigned* head = heads_.find(key(cx, cy));
    return head != nullptr ? *head : kNone;
  }

  // Each cell's boxes as a list through entries_, newest first: one flat vector for all the
  // cells rather than a vector of its own for each. An entry holds its box itself when the box
  // is small and near the origin (the home's first cell): its corner from there in 32 bits and
  // its size in 16, so that a box costs 16 bytes a cell; any other box is kept whole in wide_,
  // the entry's x0 its index there.
  struct Entry {
    std::int32_t x0, y0;
    std::uint16_t width, height;  // kWide: the box is wide_[x0]
    unsigned next;
  };
  static constexpr unsigned kNone = ~0u;
  static constexpr std::uint16_t kWide = 0xFFFF;

  Entry entry_of(const Box& box);
  Box box_of(const Entry& e) const {
    if (e.width == kWide) return wide_[static_cast<std::size_t>(e.x0)];
    const Tenths x0 = origin_x_ + e.x0, y0 = origin_y_ + e.y0;
    return {x0, y0, x0 + e.width, y0 + e.height};
  }

  Tenths origin_x_ = 0, origin_y_ = 0;
  std::vector<Entry> entries_;
  std::vector<Box> wide_;
  // The home's cells, row by row from (home_x_, home_y_); the others in heads_.
  Tenths home_x_ = 0, home_y_ = 0, home_columns_ = 0, home_lines_ = 0;
  std::vector<unsigned> home_heads_;
  CellTable heads_;
};

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_BOX_INDEX_H_
