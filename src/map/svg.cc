// The map: places at their points, a numbered marker per quest at its destination, an arrow
// from where a Get item is fetched to the ring of the place it is delivered to, labels set
// where they cover nothing, a legend and a north arrow. The first view frames the quests'
// places and the landmarks near them; the rest of the map lies outside it, in the same
// coordinates, for a viewer that zooms out. All positions are worked out in integer tenths of a
// pixel, so the bytes never depend on floating point.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/escape.h"
#include "map/render.h"

namespace ridedov::map {

namespace {

using Tenths = std::int64_t;  // tenths of a pixel

constexpr Tenths kMapSpan = 10000;  // the longer side of the framed area: 1000 px at least
constexpr Tenths kMargin = 400;     // around the framed area
constexpr Tenths kCaption = 350;    // the header line above the map
constexpr Tenths kMinWidth = 7600;  // room for the legend however narrow the map
constexpr Tenths kMarkerHeight = 180;
constexpr Tenths kMarkerGap = 30;  // between markers that share a spot
constexpr Tenths kLabelFont = 110;
constexpr Tenths kLegendFont = 120;
constexpr Tenths kLandmarkDot = 35;  // radii
constexpr Tenths kPlaceDot = 20;
constexpr Tenths kRing = 70;
constexpr Tenths kHead = 80;  // an arrowhead's length

constexpr const char* kGetColour = "#1f5fbf";
constexpr const char* kReturnColour = "#2a7a36";
constexpr const char* kRaubritterColour = "#b8322a";
constexpr const char* kPlaceColour = "#6b6b6b";  // an other place's dot and name

// Appends tenths of a pixel as a decimal: "12", "12.5", "-0.5".
void put(Tenths v, std::string* out) {
  char digits[32];
  char* end = digits;
  if (v < 0) {
    *end++ = '-';
    v = -v;
  }
  end = std::to_chars(end, digits + sizeof digits - 2, v / 10).ptr;
  if (v % 10 != 0) {
    *end++ = '.';
    *end++ = static_cast<char>('0' + v % 10);
  }
  out->append(digits, static_cast<std::size_t>(end - digits));
}

// A short piece of markup made in place and appended to the text at once: the markers and
// lines come by the thousand.
class Piece {
 public:
  explicit Piece(std::string* out) : out_(*out) {}
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;
  ~Piece() { flush(); }

  Piece& operator<<(std::string_view text) {
    if (used_ + text.size() > sizeof buffer_) flush();
    if (text.size() > sizeof buffer_) {
      out_.append(text.data(), text.size());
    } else {
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
    }
    return *this;
  }
  Piece& operator<<(char c) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
    return *this;
  }
  /// Tenths of a pixel as a decimal, as put() writes them.
  Piece& tenths(Tenths v) {
    if (used_ + 32 > sizeof buffer_) flush();
    char* at = buffer_ + used_;
    if (v < 0) {
      *at++ = '-';
      v = -v;
    }
    at = std::to_chars(at, buffer_ + sizeof buffer_, v / 10).ptr;
    if (v % 10 != 0) {
      *at++ = '.';
      *at++ = static_cast<char>('0' + v % 10);
    }
    used_ = static_cast<std::size_t>(at - buffer_);
    return *this;
  }
  Piece& number(long v) {
    if (used_ + 24 > sizeof buffer_) flush();
    used_ = static_cast<std::size_t>(
        std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, v).ptr - buffer_);
    return *this;
  }
  void flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  std::string& out_;
  char buffer_[512];
  std::size_t used_ = 0;
};

struct Point {
  Tenths x = 0;
  Tenths y = 0;
  bool operator<(const Point& o) const { return x != o.x ? x < o.x : y < o.y; }
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct Box {
  Tenths x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool overlaps(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
  bool inside(const Box& b) const { return x0 >= b.x0 && y0 >= b.y0 && x1 <= b.x1 && y1 <= b.y1; }
  Box grown(Tenths by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

Box box_around(Point c, Tenths half_width, Tenths half_height) {
  return {c.x - half_width, c.y - half_height, c.x + half_width, c.y + half_height};
}

// A text's advance in tenths of a pixel at `size` tenths: sans-serif widths in 1/2048 em,
// on the wide side, so that a label measured by the browser is never wider than planned.
Tenths text_width(std::string_view utf8, Tenths size, bool bold = false) {
  static constexpr short kAscii[95] = {
      651,  823,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,
      651,  690,  1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,
      1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,
      604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025,
      1403, 1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260,
      720,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253, 1300, 1300, 842,  1067,
      803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
  Tenths units = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0u) == 0x80u) continue;  // inside a character
    units += c >= 0x20 && c < 0x7F ? kAscii[c - 0x20] : 1700;
  }
  units = units * (bold ? 112 : 100) / 100;
  return units * size / 2048 + size / 4;
}

// A line of text's box as the browser measures it: the font's ascent above the baseline, its
// descent below.
Tenths ascent_of(Tenths size) { return size * 95 / 100; }
Tenths descent_of(Tenths size) { return size * 25 / 100; }

const char* colour_of(report::QuestKind kind) {
  switch (kind) {
    case report::QuestKind::kGet:
      return kGetColour;
    case report::QuestKind::kReturn:
      return kReturnColour;
    case report::QuestKind::kRaubritter:
      break;
  }
  return kRaubritterColour;
}

// A marker's half width: room for its number, up to five digits.
Tenths marker_half_width(int number) {
  Tenths digits = 1;
  for (int n = number; n >= 10; n /= 10) ++digits;
  return std::max<Tenths>(kMarkerHeight / 2, (digits * 70 + 60) / 2);
}

// A marker's shape centred on c, half_width across and kMarkerHeight tall: a circle (a pill
// when wide) for Get, a square (a rectangle) for Return, a diamond (a pointed hexagon) for
// Raubritter.
void put_shape(report::QuestKind kind, Point c, Tenths half_width, Tenths half_height,
               std::string* out) {
  Piece piece(out);
  switch (kind) {
    case report::QuestKind::kGet:
      if (half_width == half_height) {
        piece << "<circle cx=\"";
        piece.tenths(c.x) << "\" cy=\"";
        piece.tenths(c.y) << "\" r=\"";
        piece.tenths(half_height);
      } else {
        piece << "<rect x=\"";
        piece.tenths(c.x - half_width) << "\" y=\"";
        piece.tenths(c.y - half_height) << "\" width=\"";
        piece.tenths(2 * half_width) << "\" height=\"";
        piece.tenths(2 * half_height) << "\" rx=\"";
        piece.tenths(half_height);
      }
      break;
    case report::QuestKind::kReturn: {
      const Tenths inset = half_height / 10;
      piece << "<rect x=\"";
      piece.tenths(c.x - half_width + inset) << "\" y=\"";
      piece.tenths(c.y - half_height + inset) << "\" width=\"";
      piece.tenths(2 * (half_width - inset)) << "\" height=\"";
      piece.tenths(2 * (half_height - inset));
      break;
    }
    case report::QuestKind::kRaubritter: {
      const Tenths flat = half_width - half_height;  // 0: a diamond
      piece << "<path d=\"M";
      piece.tenths(c.x - flat) << ',';
      piece.tenths(c.y - half_height) << 'L';
      if (flat > 0) {
        piece.tenths(c.x + flat) << ',';
        piece.tenths(c.y - half_height) << 'L';
      }
      piece.tenths(c.x + half_width) << ',';
      piece.tenths(c.y) << 'L';
      piece.tenths(c.x + flat) << ',';
      piece.tenths(c.y + half_height) << 'L';
      if (flat > 0) {
        piece.tenths(c.x - flat) << ',';
        piece.tenths(c.y + half_height) << 'L';
      }
      piece.tenths(c.x - half_width) << ',';
      piece.tenths(c.y) << 'Z';
      break;
    }
  }
  piece << "\" fill=\"" << colour_of(kind) << "\" stroke=\"#ffffff\" stroke-width=\"1.2\"/>";
}

void put_text(Point at, const char* anchor, Tenths size, std::string_view utf8, const char* extra,
              std::string* out) {
  *out += "<text x=\"";
  put(at.x, out);
  *out += "\" y=\"";
  put(at.y, out);
  *out += "\" font-size=\"";
  put(size, out);
  *out += '"';
  if (std::strcmp(anchor, "start") != 0) {
    *out += " text-anchor=\"";
    *out += anchor;
    *out += '"';
  }
  *out += extra;
  *out += '>';
  xml_text(utf8, out);
  *out += "</text>";
}

// A value for each cell key, by open addressing in one vector: a node for each cell, as a
// standard map keeps it, would cost an allocation each.
class CellTable {
 public:
  void reserve(std::size_t cells) {
    std::size_t size = 16;
    while (size < 2 * cells) size *= 2;
    if (size > slots_.size()) rehash(size);
  }
  /// The value filed under key; `absent` newly filed when there was none.
  unsigned& at(std::uint64_t key, unsigned absent) {
    if (2 * (used_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
    Slot& slot = slots_[index_of(key)];
    if (!slot.used) {
      slot = {key, absent, true};
      ++used_;
    }
    return slot.value;
  }
  /// The value filed under key, or null.
  const unsigned* find(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[index_of(key)];
    return slot.used ? &slot.value : nullptr;
  }

 private:
  struct Slot {
    std::uint64_t key;
    unsigned value;
    bool used;
  };
  // The key's slot, or the free one where it would go; the table always has a free slot.
  std::size_t index_of(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    for (auto i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;;
         i = (i + 1) & mask) {
      if (!slots_[i].used || slots_[i].key == key) return i;
    }
  }
  void rehash(std::size_t size) {
    std::vector<Slot> old(size, Slot{0, 0, false});
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.used) slots_[index_of(slot.key)] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// Boxes filed by the cells of a coarse grid, so that a box is tested against its neighbours
// only. The cells are hashed: a far outlier makes the picture huge but not the grid.
class BoxIndex {
 public:
  void reserve(std::size_t boxes) {
    boxes_.reserve(boxes);
    entries_.reserve(boxes * 2);
    heads_.reserve(boxes);
  }
  void add(const Box& box) {
    const auto index = static_cast<unsigned>(boxes_.size());
    boxes_.push_back(box);
    for_cells(box, [&](Tenths cx, Tenths cy) {
      unsigned& head = heads_.at(key(cx, cy), kNone);
      entries_.push_back({index, head});
      head = static_cast<unsigned>(entries_.size() - 1);
    });
  }

  bool hits(const Box& box) const {
    return hits(box, [](const Box&) { return false; });
  }
  /// As hits(), passing over the boxes `skip` returns true for.
  template <typename Skip>
  bool hits(const Box& box, Skip skip) const {
    bool hit = false;
    for_cells(box, [&](Tenths cx, Tenths cy) {
      if (hit) return;
      const unsigned* head = heads_.find(key(cx, cy));
      if (head == nullptr) return;
      for (unsigned e = *head; e != kNone; e = entries_[e].next) {
        const Box& other = boxes_[entries_[e].box];
        if (other.overlaps(box) && !skip(other)) {
          hit = true;
          return;
        }
      }
    });
    return hit;
  }

 private:
  static constexpr Tenths kCell = 1200;
  static Tenths cell_of(Tenths v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); }
  static std::uint64_t key(Tenths cx, Tenths cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy & 0xFFFFFFFF);
  }
  template <typename Visit>
  static void for_cells(const Box& box, Visit visit) {
    for (Tenths y = cell_of(box.y0); y <= cell_of(box.y1); ++y) {
      for (Tenths x = cell_of(box.x0); x <= cell_of(box.x1); ++x) visit(x, y);
    }
  }

  // Each cell's boxes as a list through entries_, newest first: one flat vector for all the
  // cells rather than a vector of its own for each.
  struct Entry {
    unsigned box;
    unsigned next;
  };
  static constexpr unsigned kNone = ~0u;

  std::vector<Box> boxes_;
  std::vector<Entry> entries_;
  CellTable heads_;
};

// The integer square root, rounded down: the double's root, corrected to the exact integer.
Tenths isqrt(Tenths v) {
  if (v <= 0) return 0;
  auto r = static_cast<Tenths>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// The game's coordinates to the picture's tenths of a pixel: the frame's longer side is `span`.
struct Frame {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // game coordinates
};

class Projection {
 public:
  Projection(const Frame& frame, Tenths span) : frame_(frame) {
    game_span_ = std::max<Tenths>({frame.x1 - frame.x0, frame.y1 - frame.y0, 1});
    span_ = span;
    map_width_ = (frame.x1 - frame.x0) * span_ / game_span_;
    map_height_ = (frame.y1 - frame.y0) * span_ / game_span_;
    width_ = std::max(map_width_ + 2 * kMargin, kMinWidth);
  }
  Point at(int x, int y) const {
    return {(width_ - map_width_) / 2 + (x - frame_.x0) * span_ / game_span_,
            kCaption + kMargin + (y - frame_.y0) * span_ / game_span_};
  }
  Tenths width() const { return width_; }
  /// The framed view: the frame and its margin.
  Box view() const { return {0, kCaption, width_, kCaption + map_height_ + 2 * kMargin}; }

 private:
  Frame frame_;
  Tenths game_span_ = 1;
  Tenths span_ = kMapSpan;
  Tenths map_width_ = 0;
  Tenths map_height_ = 0;
  Tenths width_ = kMinWidth;
};

// The quests' places, without far outliers, and the landmarks near them.
Frame frame_of(const report::SaveOverview& overview, const std::vector<QuestTableRow>& rows) {
  // Each place once, however many quests name it.
  std::vector<bool> named(static_cast<std::size_t>(data::kLocationSlots), false);
  for (const QuestTableRow& row : rows) {
    const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
    if (row.on_map) named[static_cast<std::size_t>(quest.destination.slot)] = true;
    if (row.has_line) named[static_cast<std::size_t>(quest.delivery.slot)] = true;
  }
  std::vector<std::pair<int, int>> points;
  for (const report::MapPlace& p : overview.places) {
    if (named[static_cast<std::size_t>(p.slot)]) points.emplace_back(p.x, p.y);
  }
  if (points.empty()) {
    for (const report::MapPlace& p : overview.places) points.emplace_back(p.x, p.y);
  }
  Frame frame;
  if (points.empty()) return frame;
  // Far outliers: beyond three spreads of the middle half, in either coordinate.
  std::vector<int> xs, ys;
  xs.reserve(points.size());
  ys.reserve(points.size());
  for (const auto& [x, y] : points) {
    xs.push_back(x);
    ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  const auto bounds = [](const std::vector<int>& v, long* lo, long* hi) {
    const long q1 = v[v.size() / 4];
    const long q3 = v[v.size() * 3 / 4];
    const long spread = std::max<long>(q3 - q1, 16);
    *lo = q1 - 3 * spread;
    *hi = q3 + 3 * spread;
  };
  long xlo, xhi, ylo, yhi;
  bounds(xs, &xlo, &xhi);
  bounds(ys, &ylo, &yhi);
  bool any = false;
  const auto take = [&](int x, int y) {
    if (!any) {
      frame = {x, y, x, y};
      any = true;
    }
    frame.x0 = std::min(frame.x0, x);
    frame.x1 = std::max(frame.x1, x);
    frame.y0 = std::min(frame.y0, y);
    frame.y1 = std::max(frame.y1, y);
  };
  for (const auto& [x, y] : points) {
    if (x >= xlo && x <= xhi && y >= ylo && y <= yhi) take(x, y);
  }
  const Frame core = frame;
  const int pad = std::max({(core.x1 - core.x0) / 4, (core.y1 - core.y0) / 4, 16});
  for (const report::MapPlace& p : overview.places) {
    if (p.landmark && p.x >= core.x0 - pad && p.x <= core.x1 + pad && p.y >= core.y0 - pad &&
        p.y <= core.y1 + pad) {
      take(p.x, p.y);
    }
  }
  // At least 32 squares across, so that a single place is not blown up to the whole view.
  constexpr int kLeast = 32;
  if (frame.x1 - frame.x0 < kLeast) {
    frame.x0 -= (kLeast - (frame.x1 - frame.x0)) / 2;
    frame.x1 = frame.x0 + kLeast;
  }
  if (frame.y1 - frame.y0 < kLeast) {
    frame.y0 -= (kLeast - (frame.y1 - frame.y0)) / 2;
    frame.y1 = frame.y0 + kLeast;
  }
  return frame;
}

// The markers sharing a destination's point, in the table's order, set out in a grid.
struct Spot {
  Point at;                                // the destination's point
  std::vector<const QuestTableRow*> rows;  // in the table's order
  Tenths cell_width = 0;                   // the widest marker's, with the gap
  Tenths columns = 1, lines = 1;
  Point centre;  // where the grid is drawn: at, or moved aside when that is taken
  Box box() const {
    return box_around(centre, columns * cell_width / 2, lines * (kMarkerHeight + kMarkerGap) / 2);
  }
  Point marker_at(std::size_t i) const {
    const auto n = static_cast<Tenths>(i);
    const Box b = box();
    return {b.x0 + (n % columns) * cell_width + cell_width / 2,
            b.y0 + (n / columns) * (kMarkerHeight + kMarkerGap) + (kMarkerHeight + kMarkerGap) / 2};
  }
};

struct Arrow {
  const QuestTableRow* row;
  Point from, to;  // from the marker's edge to the delivery ring's
  Point centre;    // the marker's centre, and its half sizes, for a viewer that resizes it
  Tenths half_width;
  Point target;  // the delivery place's point
  int slot;      // the delivery place's
};

// Where a ray from c towards t leaves a box of these half sizes around c.
Point edge_towards(Point c, Point t, Tenths half_width, Tenths half_height) {
  const Tenths dx = t.x - c.x, dy = t.y - c.y;
  if (dx == 0 && dy == 0) return c;
  // The smaller of the two scales at which the ray meets a side, as a fraction of the ray.
  const Tenths ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  if (ax * half_height >= ay * half_width) {
    return {c.x + (dx > 0 ? half_width : -half_width), c.y + dy * half_width / ax};
  }
  return {c.x + dx * half_height / ay, c.y + (dy > 0 ? half_height : -half_height)};
}

Tenths distance(Point a, Point b) {
  return isqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// A point `by` short of b on the way from a.
Point short_of(Point a, Point b, Tenths by) {
  const Tenths d = distance(a, b);
  if (d <= by) return a;
  return {b.x - (b.x - a.x) * by / d, b.y - (b.y - a.y) * by / d};
}

// An arrowhead ending at `tip`, pointing away from `from`.
void put_head(Point from, Point tip, std::string* out) {
  const Tenths d = std::max<Tenths>(distance(from, tip), 1);
  const Tenths ux = (tip.x - from.x) * 1000 / d, uy = (tip.y - from.y) * 1000 / d;
  const Point base{tip.x - ux * kHead / 1000, tip.y - uy * kHead / 1000};
  const Tenths wing = kHead * 45 / 100;
  Piece piece(out);
  piece << "<path d=\"M";
  piece.tenths(tip.x) << ',';
  piece.tenths(tip.y) << 'L';
  piece.tenths(base.x - uy * wing / 1000) << ',';
  piece.tenths(base.y + ux * wing / 1000) << 'L';
  piece.tenths(base.x + uy * wing / 1000) << ',';
  piece.tenths(base.y - ux * wing / 1000) << "Z\"/>";
}

Box head_box(Point from, Point tip) {
  const Tenths d = std::max<Tenths>(distance(from, tip), 1);
  const Point mid{tip.x - (tip.x - from.x) * kHead / 2 / d,
                  tip.y - (tip.y - from.y) * kHead / 2 / d};
  return box_around(mid, kHead * 3 / 4, kHead * 3 / 4);  // the head turned any way
}

struct Label {
  const report::MapPlace* place;
  std::string text;
  Point dot;
  Box around;  // what the label keeps clear of: its dot, ring or markers
};

struct PlacedLabel {
  Point at;
  const char* anchor;
  bool shown;
};

// Sets each label beside what it names, at the first of eight places that covers no marker,
// dot, arrowhead, ring or label set before it and stays inside the view; a label with no such
// place is left out (its place's dot keeps the name as its title).
// True when the segment from a to b passes through the box.
bool crosses(Point a, Point b, const Box& box) {
  if (std::max(a.x, b.x) < box.x0 || std::min(a.x, b.x) > box.x1 || std::max(a.y, b.y) < box.y0 ||
      std::min(a.y, b.y) > box.y1) {
    return false;
  }
  // Clipped against each side in turn (Liang-Barsky), in integers: t as a fraction p/q.
  const Tenths dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const Tenths p[4] = {-dx, dx, -dy, dy};
  const Tenths q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = static_cast<double>(q[i]) / static_cast<double>(p[i]);
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

std::vector<PlacedLabel> place_labels(const std::vector<Label>& labels, BoxIndex* taken,
                                      const Box& view,
                                      const std::vector<std::pair<Point, Point>>& lines) {
  std::vector<PlacedLabel> placed;
  placed.reserve(labels.size());
  const Tenths ascent = ascent_of(kLabelFont), descent = descent_of(kLabelFont);
  const Tenths height = ascent + descent;
  for (const Label& label : labels) {
    const Tenths w = text_width(label.text, kLabelFont);
    const Box& a = label.around;
    const Tenths g = 30;
    const Tenths mid = label.dot.y - height / 2;  // the top of a box centred on the dot
    struct Candidate {
      Box box;
      const char* anchor;
    };
    const Candidate candidates[8] = {
        {{a.x1 + g, mid, a.x1 + g + w, mid + height}, "start"},
        {{a.x0 - g - w, mid, a.x0 - g, mid + height}, "end"},
        {{label.dot.x - w / 2, a.y0 - g - height, label.dot.x + w / 2, a.y0 - g}, "middle"},
        {{label.dot.x - w / 2, a.y1 + g, label.dot.x + w / 2, a.y1 + g + height}, "middle"},
        {{a.x1, a.y0 - height, a.x1 + w, a.y0}, "start"},
        {{a.x1, a.y1, a.x1 + w, a.y1 + height}, "start"},
        {{a.x0 - w, a.y0 - height, a.x0, a.y0}, "end"},
        {{a.x0 - w, a.y1, a.x0, a.y1 + height}, "end"},
    };
    const bool in_view = label.dot.x >= view.x0 && label.dot.x <= view.x1 &&
                         label.dot.y >= view.y0 && label.dot.y <= view.y1;
    // Clear of the arrows' lines where that can be had (a comparison, so the same every time),
    // while there are few enough of them to tell lines apart at all.
    const Candidate* chosen = nullptr;
    for (int pass = lines.size() <= 500 ? 0 : 1; pass < 2 && chosen == nullptr; ++pass) {
      for (const Candidate& c : candidates) {
        if (in_view && !c.box.inside(view)) continue;
        if (taken->hits(c.box.grown(5))) continue;
        if (pass == 0 && std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
              return crosses(l.first, l.second, c.box);
            })) {
          continue;
        }
        chosen = &c;
        break;
      }
    }
    const Candidate& use = chosen != nullptr ? *chosen : candidates[0];
    if (chosen != nullptr) taken->add(use.box);
    const Tenths x = use.anchor[0] == 's'   ? use.box.x0
                     : use.anchor[0] == 'e' ? use.box.x1
                                            : (use.box.x0 + use.box.x1) / 2;
    placed.push_back({{x, use.box.y0 + ascent}, use.anchor, chosen != nullptr});
  }
  return placed;
}

// The legend's entries, set out in rows as wide as the picture.
struct LegendItem {
  enum Sample { kDrawShape, kDrawArrow, kDrawRing, kDrawLandmark, kDrawPlace, kDrawNone } sample;
  report::QuestKind kind;
  std::string text;
  Point at;  // the sample's left middle
};

constexpr Tenths kLegendLine = 280;
constexpr Tenths kSampleWidth = 300;

Tenths lay_out_legend(std::vector<LegendItem>* items, Tenths top, Tenths width) {
  Tenths x = kMargin, y = top + 250;
  bool row_start = true;
  for (LegendItem& item : *items) {
    const Tenths w = (item.sample == LegendItem::kDrawNone ? 0 : kSampleWidth) +
                     text_width(item.text, kLegendFont) + 300;
    if (!row_start && x + w > width - kMargin) {
      x = kMargin;
      y += kLegendLine;
    }
    item.at = {x, y};
    x += w;
    row_start = false;
  }
  return y + 200;
}

void put_legend_item(const LegendItem& item, std::string* out) {
  const Point c{item.at.x + 110, item.at.y};
  switch (item.sample) {
    case LegendItem::kDrawShape:
      put_shape(item.kind, c, kMarkerHeight / 2, kMarkerHeight / 2, out);
      break;
    case LegendItem::kDrawArrow: {
      const Point from{item.at.x, item.at.y}, to{item.at.x + 240, item.at.y};
      *out += "<line x1=\"";
      put(from.x, out);
      *out += "\" y1=\"";
      put(from.y, out);
      *out += "\" x2=\"";
      put(to.x - kHead + 10, out);
      *out += "\" y2=\"";
      put(to.y, out);
      *out += "\" stroke=\"";
      *out += kGetColour;
      *out += "\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\"/><g fill=\"";
      *out += kGetColour;
      *out += "\">";
      put_head(from, to, out);
      *out += "</g>";
      break;
    }
    case LegendItem::kDrawRing:
      *out += "<circle cx=\"";
      put(c.x, out);
      *out += "\" cy=\"";
      put(c.y, out);
      *out += "\" r=\"7\" fill=\"none\" stroke=\"";
      *out += kGetColour;
      *out += "\" stroke-width=\"2\"/><circle cx=\"";
      put(c.x, out);
      *out += "\" cy=\"";
      put(c.y, out);
      *out += "\" r=\"2\" fill=\"";
      *out += kPlaceColour;
      *out += "\"/>";
      break;
    case LegendItem::kDrawLandmark:
    case LegendItem::kDrawPlace:
      *out += "<circle cx=\"";
      put(c.x, out);
      *out += "\" cy=\"";
      put(c.y, out);
      *out += item.sample == LegendItem::kDrawLandmark ? "\" r=\"3.5\" fill=\"#222222\"/>"
                                                       : "\" r=\"2\" fill=\"#6b6b6b\"/>";
      break;
    case LegendItem::kDrawNone:
      break;
  }
  const Tenths x = item.at.x + (item.sample == LegendItem::kDrawNone ? 0 : kSampleWidth);
  const char* fill = item.sample == LegendItem::kDrawPlace ? " fill=\"#6b6b6b\"" : "";
  put_text({x, item.at.y + 40}, "start", kLegendFont, item.text, fill, out);
  *out += '\n';
}

// A direction from the frame's middle, for the note on the places beyond it.
const char* side_of(Point p, const Box& view) {
  const bool n = p.y<view.y0, s = p.y> view.y1, w = p.x<view.x0, e = p.x> view.x1;
  if (n) return e ? "NE" : w ? "NW" : "N";
  if (s) return e ? "SE" : w ? "SW" : "S";
  return e ? "E" : "W";
}

}  // namespace

void drain_when_long(const Drain* drain, std::string* out) {
  constexpr std::size_t kLong = 1 << 20;
  if (drain != nullptr && out->size() >= kLong) (*drain)(out);
}

void append_svg_element(const report::SaveOverview& overview,
                        const std::vector<QuestTableRow>& rows, std::string* out,
                        const Drain* drain, bool with_legend, MapSummary* summary_out) {
  const std::string title = header_line(overview.header);
  const std::size_t slots = static_cast<std::size_t>(data::kLocationSlots);
  const auto place_of = [&](int slot) -> const report::MapPlace& {
    return *std::lower_bound(overview.places.begin(), overview.places.end(), slot,
                             [](const report::MapPlace& p, int s) { return p.slot < s; });
  };

  // The markers, gathered by the point of their destination (places may share a point).
  std::map<std::pair<int, int>, std::size_t> spot_at;
  std::vector<Spot> spots;
  std::vector<std::pair<int, int>> spot_point;
  std::size_t drawn = 0;
  for (const QuestTableRow& row : rows) {
    if (!row.on_map) continue;
    const report::MapPlace& p =
        place_of(overview.quests[static_cast<std::size_t>(row.quest)].destination.slot);
    const auto [it, fresh] = spot_at.emplace(std::make_pair(p.x, p.y), spots.size());
    if (fresh) {
      spots.emplace_back();
      spot_point.emplace_back(p.x, p.y);
    }
    Spot& spot = spots[it->second];
    spot.rows.push_back(&row);
    spot.cell_width = std::max(spot.cell_width, 2 * marker_half_width(row.marker) + kMarkerGap);
    ++drawn;
  }
  Tenths marker_area = 0;
  for (Spot& spot : spots) {
    const auto count = static_cast<Tenths>(spot.rows.size());
    while (spot.columns * spot.columns < count) ++spot.columns;
    spot.lines = (count + spot.columns - 1) / spot.columns;
    marker_area += spot.columns * spot.cell_width * spot.lines * (kMarkerHeight + kMarkerGap);
  }
  // A save with many quests gets a larger picture, so that its markers fit between the places.
  const Projection view(frame_of(overview, rows), std::max(kMapSpan, 3 * isqrt(marker_area)));
  const Box frame = view.view();
  const Box inner = frame.grown(-100);

  std::vector<Point> dot_of(slots);
  for (const report::MapPlace& p : overview.places) {
    dot_of[static_cast<std::size_t>(p.slot)] = view.at(p.x, p.y);
  }
  for (std::size_t i = 0; i < spots.size(); ++i) {
    spots[i].at = view.at(spot_point[i].first, spot_point[i].second);
  }

  // The delivery places, each marked by a ring.
  std::vector<bool> delivery(slots, false);
  for (const QuestTableRow& row : rows) {
    if (row.has_line) {
      delivery[static_cast<std::size_t>(
          overview.quests[static_cast<std::size_t>(row.quest)].delivery.slot)] = true;
    }
  }

  // Each spot's grid where it covers no grid set before it (the most urgent first) and no
  // other place's dot: on its point, or as near as that allows.
  BoxIndex dots;
  dots.reserve(overview.places.size());
  for (const report::MapPlace& p : overview.places) {
    const Point d = dot_of[static_cast<std::size_t>(p.slot)];
    dots.add(box_around(d, kLandmarkDot + 10, kLandmarkDot + 10));
  }
  BoxIndex grids;
  grids.reserve(spots.size());
  {
    std::vector<std::size_t> order(spots.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return spots[a].rows.front()->marker < spots[b].rows.front()->marker;
    });
    for (const std::size_t i : order) {
      Spot& spot = spots[i];
      const bool in_view = spot.at.x >= frame.x0 && spot.at.x <= frame.x1 &&
                           spot.at.y >= frame.y0 && spot.at.y <= frame.y1;
      // Rings of places around the point, nearest first: within the view and clear of other
      // dots, then within the view, then anywhere (which always ends: the plane is open).
      const Box at_rest = spot.box();
      const Tenths fine =
          std::max<Tenths>((kMarkerHeight + kMarkerGap) / 2,
                           std::min(at_rest.x1 - at_rest.x0, at_rest.y1 - at_rest.y0) / 4);
      const Box own = box_around(spot.at, kLandmarkDot + 10, kLandmarkDot + 10);
      const auto fits = [&](int pass) {
        const Box b = spot.box();
        if (in_view && pass < 2 && !b.inside(inner)) return false;
        if (grids.hits(b.grown(10))) return false;
        // Only the spot's own dot may lie under its markers.
        return pass > 0 || !dots.hits(b, [&](const Box& d) {
          return d.x0 == own.x0 && d.y0 == own.y0 && d.x1 == own.x1 && d.y1 == own.y1;
        });
      };
      bool found = false;
      for (int pass = 0; pass < 3 && !found; ++pass) {
        const Tenths step =
            pass < 2 ? fine : std::max(at_rest.x1 - at_rest.x0, at_rest.y1 - at_rest.y0);
        const Tenths rings = pass < 2 ? 24 : 1 << 20;
        for (Tenths ring = 0; ring <= rings && !found; ++ring) {
          // The ring's cells, side by side: top and bottom rows, then the two columns between.
          for (Tenths cell = 0; cell < (ring == 0 ? 1 : 8 * ring) && !found; ++cell) {
            Tenths k, j;
            const Tenths side = 2 * ring + 1;
            if (ring == 0) {
              k = j = 0;
            } else if (cell < side) {
              k = cell - ring;
              j = -ring;
            } else if (cell < 2 * side) {
              k = cell - side - ring;
              j = ring;
            } else {
              const Tenths n = cell - 2 * side;  // 0 .. 2 * (side - 2) - 1
              k = n % 2 == 0 ? -ring : ring;
              j = n / 2 - ring + 1;
            }
            spot.centre = {spot.at.x + k * step, spot.at.y + j * step};
            found = fits(pass);
          }
        }
      }
      if (!found) spot.centre = spot.at;
      grids.add(spot.box());
    }
  }

  // Each Get quest's arrow, from its marker's edge to its delivery ring.
  std::vector<Arrow> arrows;
  std::vector<Point> marker_centre(rows.size());
  for (const Spot& spot : spots) {
    for (std::size_t i = 0; i < spot.rows.size(); ++i) {
      marker_centre[static_cast<std::size_t>(spot.rows[i] - rows.data())] = spot.marker_at(i);
    }
  }
  for (const QuestTableRow& row : rows) {
    if (!row.has_line) continue;
    const Point c = marker_centre[static_cast<std::size_t>(&row - rows.data())];
    const int slot = overview.quests[static_cast<std::size_t>(row.quest)].delivery.slot;
    const Point t = dot_of[static_cast<std::size_t>(slot)];
    const Tenths hw = marker_half_width(row.marker);
    Arrow arrow{
        &row, edge_towards(c, t, hw, kMarkerHeight / 2), short_of(c, t, kRing + 15), c, hw, t,
        slot};
    arrows.push_back(arrow);
  }

  // What a label must not cover.
  BoxIndex taken;
  taken.reserve(spots.size() + overview.places.size() + arrows.size());
  std::map<Point, Box> grid_at;
  for (const Spot& spot : spots) {
    taken.add(spot.box());
    grid_at[spot.at] = spot.box();
  }
  for (const report::MapPlace& p : overview.places) {
    const Point d = dot_of[static_cast<std::size_t>(p.slot)];
    const Tenths r = delivery[static_cast<std::size_t>(p.slot)] ? kRing + 10
                     : p.landmark                               ? kLandmarkDot
                                                                : kPlaceDot;
    taken.add(box_around(d, r, r));
  }
  for (const Arrow& arrow : arrows) {
    if (!(arrow.from == arrow.to)) taken.add(head_box(arrow.from, arrow.to));
  }

  // Labels: the places the quests name first, then the other landmarks.
  std::vector<bool> named(slots, false);
  for (const QuestTableRow& row : rows) {
    const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
    if (row.on_map) named[static_cast<std::size_t>(quest.destination.slot)] = true;
    if (row.has_line) named[static_cast<std::size_t>(quest.delivery.slot)] = true;
  }
  std::vector<Label> labels;
  for (int pass = 0; pass < 2; ++pass) {
    for (const report::MapPlace& p : overview.places) {
      const auto slot = static_cast<std::size_t>(p.slot);
      if (named[slot] != (pass == 0) || (!named[slot] && !p.landmark)) continue;
      std::string name = game_text({p.name.data(), std::strlen(p.name.data())});
      if (name.empty()) continue;
      const Point d = dot_of[slot];
      const auto grid = grid_at.find(d);
      Box around = box_around(d, delivery[slot] ? kRing + 10 : kLandmarkDot,
                              delivery[slot] ? kRing + 10 : kLandmarkDot);
      if (grid != grid_at.end()) {
        around = {std::min(around.x0, grid->second.x0), std::min(around.y0, grid->second.y0),
                  std::max(around.x1, grid->second.x1), std::max(around.y1, grid->second.y1)};
      }
      labels.push_back({&p, std::move(name), d, around});
    }
  }
  std::vector<std::pair<Point, Point>> segments;
  for (const Arrow& arrow : arrows) segments.emplace_back(arrow.from, arrow.to);
  const std::vector<PlacedLabel> placed = place_labels(labels, &taken, frame, segments);
  std::size_t left_out = 0;
  for (const PlacedLabel& p : placed) left_out += p.shown ? 0 : 1;

  // The places beyond the frame, for the note: those the quests name first.
  std::vector<std::string> beyond;
  std::size_t beyond_count = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const report::MapPlace& p : overview.places) {
      const auto slot = static_cast<std::size_t>(p.slot);
      const Point d = dot_of[slot];
      if (named[slot] != (pass == 0)) continue;
      if (d.x >= frame.x0 && d.x <= frame.x1 && d.y >= frame.y0 && d.y <= frame.y1) continue;
      ++beyond_count;
      if (beyond.size() < 6) {
        std::string name = game_text({p.name.data(), std::strlen(p.name.data())});
        if (name.empty()) name = "slot " + std::to_string(p.slot);
        beyond.push_back(name + " (" + side_of(d, frame) + ")");
      }
    }
  }

  // The legend, under the map.
  std::vector<LegendItem> legend = {
      {LegendItem::kDrawShape, report::QuestKind::kGet, "Get: fetch the item here", {}},
      {LegendItem::kDrawShape,
       report::QuestKind::kReturn,
       "Return: bring the item to its giver here",
       {}},
      {LegendItem::kDrawShape,
       report::QuestKind::kRaubritter,
       "Raubritter: hunt the robber knight here",
       {}},
      {LegendItem::kDrawArrow, report::QuestKind::kGet, "where a Get item is delivered", {}},
      {LegendItem::kDrawRing, report::QuestKind::kGet, "delivery place", {}},
      {LegendItem::kDrawLandmark, report::QuestKind::kGet, "landmark town (black name)", {}},
      {LegendItem::kDrawPlace, report::QuestKind::kGet, "other place (grey name)", {}},
  };
  std::string summary = std::to_string(rows.size()) + (rows.size() == 1 ? " quest: " : " quests: ");
  summary += std::to_string(drawn) + " drawn";
  if (drawn < rows.size()) {
    summary += ", " + std::to_string(rows.size() - drawn) + " not on the map (";
    constexpr std::size_t kListed = 12;
    std::size_t listed = 0;
    for (const QuestTableRow& row : rows) {
      if (row.on_map) continue;
      if (listed == kListed) {
        summary += ", ...";
        break;
      }
      summary += (listed == 0 ? "" : ", ") + std::to_string(row.marker);
      ++listed;
    }
    summary += "; see the table)";
  }
  legend.push_back({LegendItem::kDrawNone, report::QuestKind::kGet, summary, {}});
  if (left_out > 0) {
    legend.push_back({LegendItem::kDrawNone,
                      report::QuestKind::kGet,
                      std::to_string(left_out) + (left_out == 1 ? " name" : " names") +
                          " left out where it would cover something: the dot's title holds it",
                      {}});
  }
  if (beyond_count > 0) {
    std::string note = "Beyond this view: ";
    for (std::size_t i = 0; i < beyond.size(); ++i) note += (i == 0 ? "" : ", ") + beyond[i];
    if (beyond_count > beyond.size()) {
      note += " and " + std::to_string(beyond_count - beyond.size()) + " more";
    }
    legend.push_back({LegendItem::kDrawNone, report::QuestKind::kGet, note, {}});
  }
  if (summary_out != nullptr) *summary_out = {drawn, left_out, beyond, beyond_count};
  const Tenths width = view.width();
  const Tenths height = with_legend ? lay_out_legend(&legend, frame.y1, width - 600) : frame.y1;
  const Tenths top = with_legend ? 0 : frame.y0;

  // The full extent, for a viewer that zooms out to the whole map.
  Box full = frame;
  for (const report::MapPlace& p : overview.places) {
    const Point d = dot_of[static_cast<std::size_t>(p.slot)];
    full = {std::min(full.x0, d.x - kMargin), std::min(full.y0, d.y - kMargin),
            std::max(full.x1, d.x + kMargin), std::max(full.y1, d.y + kMargin)};
  }
  for (const Spot& spot : spots) {
    const Box b = spot.box().grown(kMargin);
    full = {std::min(full.x0, b.x0), std::min(full.y0, b.y0), std::max(full.x1, b.x1),
            std::max(full.y1, b.y1)};
  }

  *out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"ridedov-map\" width=\"";
  put(width, out);
  *out += "\" height=\"";
  put(height - top, out);
  *out += "\" viewBox=\"0 ";
  put(top, out);
  *out += ' ';
  put(width, out);
  *out += ' ';
  put(height - top, out);
  *out += "\" font-family=\"sans-serif\" role=\"img\" aria-labelledby=\"map-title\">\n";
  *out += "<title id=\"map-title\">Map of the ";
  xml_text(title, out);
  *out += "</title>\n";
  *out += "<rect class=\"paper\" y=\"";
  put(top, out);
  *out += "\" width=\"100%\" height=\"100%\" fill=\"#fbf8ef\"/>\n";
  // The header line keeps its two blanks before the fourth value, as the report prints them.
  if (with_legend) {
    put_text({kMargin, 250}, "start", 140, title,
             " class=\"caption\" font-weight=\"bold\" fill=\"#1a1a1a\" xml:space=\"preserve\"",
             out);
    *out += '\n';
  }

  // The map itself, in a clipped group that a viewer may zoom; the rest stays put.
  const auto put_box_words = [&](const Box& b) {
    put(b.x0, out);
    *out += ' ';
    put(b.y0, out);
    *out += ' ';
    put(b.x1 - b.x0, out);
    *out += ' ';
    put(b.y1 - b.y0, out);
  };
  // A group, not a nested viewport, so that no page's style for svg elements can resize it.
  *out += "<clipPath id=\"map-clip\"><rect x=\"";
  put(frame.x0, out);
  *out += "\" y=\"";
  put(frame.y0, out);
  *out += "\" width=\"";
  put(frame.x1 - frame.x0, out);
  *out += "\" height=\"";
  put(frame.y1 - frame.y0, out);
  *out += "\"/></clipPath>\n<g clip-path=\"url(#map-clip)\"><g id=\"map-view\" data-view=\"";
  put_box_words(frame);
  *out += "\" data-full=\"";
  put_box_words(full);
  *out += "\">\n";
  if (overview.places.empty()) {
    put_text({width / 2, frame.y0 + 600}, "middle", 140, "This save holds no loaded places.",
             " fill=\"#1a1a1a\"", out);
    *out += '\n';
  }

  // Arrows first, under everything: dashed lines whose heads the marker below draws, sized by
  // the line's width, so that a viewer that widens the lines widens their heads too.
  *out +=
      "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
      "markerWidth=\"5\" markerHeight=\"5\" orient=\"auto\"><path d=\"M0,0L10,5L0,10Z\" "
      "fill=\"";
  *out += kGetColour;
  *out += "\"/></marker></defs>\n<g id=\"lines\" stroke=\"";
  *out += kGetColour;
  *out += "\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\" marker-end=\"url(#arrow)\">\n";
  for (const Arrow& a : arrows) {
    Piece piece(out);
    piece << "<line class=\"arrow\" data-m=\"";
    piece.number(a.row->marker) << "\" data-to=\"";
    piece.number(a.slot) << "\" x1=\"";
    piece.tenths(a.from.x) << "\" y1=\"";
    piece.tenths(a.from.y) << "\" x2=\"";
    piece.tenths(a.to.x) << "\" y2=\"";
    piece.tenths(a.to.y) << "\"/>\n";
    piece.flush();
    drain_when_long(drain, out);
  }
  *out += "</g>\n";

  // Places: landmarks larger and black, the others small and grey; a delivery place ringed.
  *out += "<g id=\"places\">\n";
  for (const report::MapPlace& p : overview.places) {
    const auto slot = static_cast<std::size_t>(p.slot);
    const Point dot = dot_of[slot];
    if (delivery[slot]) {
      Piece piece(out);
      piece << "<circle class=\"delivery\" data-slot=\"";
      piece.number(p.slot) << "\" cx=\"";
      piece.tenths(dot.x) << "\" cy=\"";
      piece.tenths(dot.y) << "\" r=\"7\" fill=\"none\" stroke=\"" << kGetColour
                          << "\" stroke-width=\"2\"/>";
    }
    *out += "<circle cx=\"";
    put(dot.x, out);
    *out += "\" cy=\"";
    put(dot.y, out);
    *out += p.landmark ? "\" r=\"3.5\" fill=\"#222222\" class=\"dot landmark\">"
                       : "\" r=\"2\" fill=\"#6b6b6b\" class=\"dot\">";
    *out += "<title>";
    // Appended piece by piece: a save can hold hundreds of places.
    if (p.name[0] == '\0') {
      *out += "(no name)";
    } else {
      xml_game_text({p.name.data(), std::strlen(p.name.data())}, out);
    }
    Piece piece(out);
    piece << " (slot ";
    piece.number(p.slot) << ")</title></circle>\n";
  }
  *out += "</g>\n<g id=\"labels\" font-size=\"11\">\n";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const PlacedLabel& p = placed[i];
    *out += "<text x=\"";
    put(p.at.x, out);
    *out += "\" y=\"";
    put(p.at.y, out);
    *out += '"';
    if (p.anchor[0] != 's') {
      *out += " text-anchor=\"";
      *out += p.anchor;
      *out += '"';
    }
    *out += labels[i].place->landmark ? " class=\"label landmark\" fill=\"#222222\""
                                      : " class=\"label place\" fill=\"#5e5e5e\"";
    if (!p.shown) *out += " visibility=\"hidden\"";
    *out += " data-at=\"";
    put(labels[i].dot.x, out);
    *out += ' ';
    put(labels[i].dot.y, out);
    *out += "\">";
    xml_text(labels[i].text, out);
    *out += "</text>\n";
  }
  *out += "</g>\n";

  *out +=
      "<g id=\"markers\" font-size=\"10\" font-weight=\"bold\" fill=\"#ffffff\" "
      "text-anchor=\"middle\">\n";
  for (const Spot& spot : spots) {
    if (spot.centre == spot.at) continue;
    // Moved aside: a thin line ties the markers to their place.
    const Box b = spot.box();
    const Point near{std::clamp(spot.at.x, b.x0, b.x1), std::clamp(spot.at.y, b.y0, b.y1)};
    Piece piece(out);
    piece << "<line class=\"leader\" data-s=\"";
    piece.tenths(spot.at.x) << ' ';
    piece.tenths(spot.at.y) << "\" x1=\"";
    piece.tenths(spot.at.x) << "\" y1=\"";
    piece.tenths(spot.at.y) << "\" x2=\"";
    piece.tenths(near.x) << "\" y2=\"";
    piece.tenths(near.y) << "\" stroke=\"#444444\" stroke-width=\"1\"/>\n";
  }
  // The markers in the table's order, which is the order a keyboard visits them in.
  std::vector<const Spot*> spot_of_row(rows.size(), nullptr);
  std::vector<std::size_t> place_in_spot(rows.size(), 0);
  for (const Spot& spot : spots) {
    for (std::size_t i = 0; i < spot.rows.size(); ++i) {
      const auto r = static_cast<std::size_t>(spot.rows[i] - rows.data());
      spot_of_row[r] = &spot;
      place_in_spot[r] = i;
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (spot_of_row[r] == nullptr) continue;
    const Spot& spot = *spot_of_row[r];
    const QuestTableRow& row = rows[r];
    const Point c = spot.marker_at(place_in_spot[r]);
    const Tenths hw = marker_half_width(row.marker);
    *out += "<g class=\"quest ";
    *out += report::quest_kind_name(row.kind);
    {
      Piece piece(out);
      piece << "\" data-m=\"";
      piece.number(row.marker) << "\" data-s=\"";
      piece.tenths(spot.at.x) << ' ';
      piece.tenths(spot.at.y) << '"';
      if (row.has_days_left) {
        piece << " data-days=\"";
        piece.number(row.days_left) << '"';
      }
      piece << "><title>";
    }
    xml_text(row.entry, out);
    *out += "</title>";
    put_shape(row.kind, c, hw, kMarkerHeight / 2, out);
    {
      Piece piece(out);
      piece << "<text x=\"";
      piece.tenths(c.x) << "\" y=\"";
      piece.tenths(c.y + 35) << "\">";
      piece.number(row.marker) << "</text></g>\n";
    }
    drain_when_long(drain, out);
  }
  *out += "</g>\n</g></g>\n";

  if (!with_legend) {
    *out += "</svg>\n";
    return;
  }
  // The frame's edge, the legend and the north arrow, outside the zoomed viewport.
  *out += "<rect class=\"frame\" x=\"0.5\" y=\"";
  put(frame.y0 + 5, out);
  *out += "\" width=\"";
  put(width - 10, out);
  *out += "\" height=\"";
  put(frame.y1 - frame.y0 - 10, out);
  *out += "\" fill=\"none\" stroke=\"#c8c2b0\"/>\n";
  *out += "<g id=\"legend\" font-size=\"12\" fill=\"#1a1a1a\">\n";
  for (const LegendItem& item : legend) put_legend_item(item, out);
  *out += "</g>\n";
  const Point north{width - 350, frame.y1 + 500};
  *out += "<g id=\"north\" aria-hidden=\"true\"><path d=\"M";
  put(north.x, out);
  *out += ',';
  put(north.y - 300, out);
  *out += 'L';
  put(north.x + 110, out);
  *out += ',';
  put(north.y, out);
  *out += 'L';
  put(north.x, out);
  *out += ',';
  put(north.y - 80, out);
  *out += 'L';
  put(north.x - 110, out);
  *out += ',';
  put(north.y, out);
  *out += "Z\" fill=\"#1a1a1a\"/>";
  put_text({north.x, north.y + 160}, "middle", 130, "N", " font-weight=\"bold\" fill=\"#1a1a1a\"",
           out);
  *out += "</g>\n</svg>\n";
}

void render_svg(const report::SaveOverview& overview, std::string* out) {
  render_svg(overview, out, Drain());
}

void render_svg(const report::SaveOverview& overview, std::string* out, const Drain& drain_to) {
  const Drain* drain = drain_to ? &drain_to : nullptr;
  const std::vector<QuestTableRow> rows = quest_table(overview);
  // About what a marker and a place take, so the text is seldom moved as it grows.
  out->reserve(out->size() + (drain != nullptr
                                  ? std::size_t{2} << 20
                                  : 8192 + rows.size() * 400 + overview.places.size() * 220));
  *out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  append_svg_element(overview, rows, out, drain);
}

}  // namespace ridedov::map
