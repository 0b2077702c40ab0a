// The map: places at their points, scaled to fit with the aspect kept, a numbered marker per
// quest at its destination, lines from where an item is fetched to where it is delivered, and
// a legend. All positions are worked out in integer tenths of a pixel, so the bytes never
// depend on floating point.
#include <algorithm>
#include <charconv>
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

constexpr Tenths kMapSpan = 10000;    // the longer side of the map area: 1000 px
constexpr Tenths kMargin = 500;       // around the map area
constexpr Tenths kCaption = 350;      // the header line above the map
constexpr Tenths kLegend = 900;       // the legend below it
constexpr Tenths kMinWidth = 7200;    // room for the legend however narrow the map
constexpr Tenths kMarkerStep = 210;   // between markers that share a spot
constexpr Tenths kMarkerRadius = 90;  // half a marker's width
constexpr Tenths kLabelFont = 110;
constexpr Tenths kCharWidth = 62;  // an estimate of a label character's width at that size
constexpr Tenths kLabelGap = 50;

constexpr const char* kGetColour = "#1f5fbf";
constexpr const char* kReturnColour = "#2a8a3a";
constexpr const char* kRaubritterColour = "#c0392b";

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
};

struct Box {
  Tenths x0, y0, x1, y1;
};

Tenths overlap(const Box& a, const Box& b) {
  const Tenths w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const Tenths h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0;
}

std::size_t code_points(const std::string& utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
  return n;
}

// Game coordinates to the picture's tenths of a pixel.
class Projection {
 public:
  explicit Projection(const std::vector<report::MapPlace>& places) {
    if (places.empty()) return;
    min_x_ = max_x_ = places.front().x;
    min_y_ = max_y_ = places.front().y;
    for (const report::MapPlace& p : places) {
      min_x_ = std::min<Tenths>(min_x_, p.x);
      max_x_ = std::max<Tenths>(max_x_, p.x);
      min_y_ = std::min<Tenths>(min_y_, p.y);
      max_y_ = std::max<Tenths>(max_y_, p.y);
    }
    span_ = std::max<Tenths>({max_x_ - min_x_, max_y_ - min_y_, 1});
    map_width_ = (max_x_ - min_x_) * kMapSpan / span_;
    map_height_ = (max_y_ - min_y_) * kMapSpan / span_;
    width_ = std::max(map_width_ + 2 * kMargin, kMinWidth);
  }

  Point at(int x, int y) const {
    return {(width_ - map_width_) / 2 + (x - min_x_) * kMapSpan / span_,
            kCaption + kMargin + (y - min_y_) * kMapSpan / span_};
  }
  Tenths width() const { return width_; }
  Tenths map_bottom() const { return kCaption + kMargin + map_height_ + kMargin; }
  Tenths height() const { return map_bottom() + kLegend; }

 private:
  Tenths min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0;
  Tenths span_ = 1;
  Tenths map_width_ = 0;
  Tenths map_height_ = 0;
  Tenths width_ = kMinWidth;
};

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

// A marker's shape centred on c: a circle for Get, a square for Return, a diamond for
// Raubritter.
void put_shape(report::QuestKind kind, Point c, Tenths r, std::string* out) {
  Piece piece(out);
  switch (kind) {
    case report::QuestKind::kGet:
      piece << "<circle cx=\"";
      piece.tenths(c.x) << "\" cy=\"";
      piece.tenths(c.y) << "\" r=\"";
      piece.tenths(r);
      break;
    case report::QuestKind::kReturn:
      piece << "<rect x=\"";
      piece.tenths(c.x - r * 9 / 10) << "\" y=\"";
      piece.tenths(c.y - r * 9 / 10) << "\" width=\"";
      piece.tenths(r * 18 / 10) << "\" height=\"";
      piece.tenths(r * 18 / 10);
      break;
    case report::QuestKind::kRaubritter: {
      const Tenths d = r * 12 / 10;
      piece << "<path d=\"M";
      piece.tenths(c.x) << ',';
      piece.tenths(c.y - d) << 'L';
      piece.tenths(c.x + d) << ',';
      piece.tenths(c.y) << 'L';
      piece.tenths(c.x) << ',';
      piece.tenths(c.y + d) << 'L';
      piece.tenths(c.x - d) << ',';
      piece.tenths(c.y) << 'Z';
      break;
    }
  }
  piece << "\" fill=\"" << colour_of(kind) << "\" stroke=\"#ffffff\" stroke-width=\"1.2\"/>";
}

void put_text(Point at, const char* anchor, Tenths size, const std::string& utf8, const char* extra,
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

struct Marker {
  const QuestTableRow* row;
  Point at;
};

struct Label {
  Point dot;
  std::string text;
  bool landmark;
  Tenths clearance;  // half the size of the markers on the dot, 0 when it has none
};

// The boxes a label should not cover, filed by the cells of a coarse grid over the picture,
// so that a label is measured against its neighbours only.
class Obstacles {
 public:
  Obstacles(Tenths width, Tenths height)
      : columns_(cells_for(width)),
        lines_(cells_for(height)),
        cells_(static_cast<std::size_t>(columns_ * lines_)) {}

  void add(const Box& box) {
    const auto index = static_cast<unsigned>(boxes_.size());
    boxes_.push_back(box);
    seen_.push_back(0);
    for_cells(box, [&](std::vector<unsigned>& cell) { cell.push_back(index); });
  }

  /// The area of box that the boxes added so far cover, each counted once.
  Tenths covered(const Box& box) {
    ++pass_;
    Tenths sum = 0;
    for_cells(box, [&](const std::vector<unsigned>& cell) {
      for (const unsigned i : cell) {
        if (seen_[i] == pass_) continue;
        seen_[i] = pass_;
        sum += overlap(box, boxes_[i]);
      }
    });
    return sum;
  }

 private:
  static constexpr Tenths kCell = 800;
  static Tenths cells_for(Tenths size) { return std::max<Tenths>(1, size / kCell + 1); }
  Tenths clamp_cell(Tenths v, Tenths count) const {
    return std::clamp<Tenths>(v / kCell, 0, count - 1);
  }
  template <typename Visit>
  void for_cells(const Box& box, Visit visit) {
    const Tenths x0 = clamp_cell(box.x0, columns_), x1 = clamp_cell(box.x1, columns_);
    const Tenths y0 = clamp_cell(box.y0, lines_), y1 = clamp_cell(box.y1, lines_);
    for (Tenths y = y0; y <= y1; ++y) {
      for (Tenths x = x0; x <= x1; ++x) visit(cells_[static_cast<std::size_t>(y * columns_ + x)]);
    }
  }

  Tenths columns_;
  Tenths lines_;
  std::vector<std::vector<unsigned>> cells_;
  std::vector<Box> boxes_;
  std::vector<unsigned> seen_;
  unsigned pass_ = 0;
};

// Places each label beside its dot where it covers the least of the markers, the labels
// placed before it and the space outside the picture: right, left, above or below.
void put_labels(const std::vector<Label>& labels, const std::vector<Box>& markers, Tenths width,
                Tenths height, std::string* out) {
  const Box inside{0, 0, width, height};
  Obstacles obstacles(width, height);
  for (const Box& box : markers) obstacles.add(box);
  for (const Label& label : labels) {
    const Tenths w = static_cast<Tenths>(code_points(label.text)) * kCharWidth;
    const Tenths ascent = kLabelFont * 8 / 10;
    const Tenths descent = kLabelFont * 2 / 10;
    const Tenths mid = label.dot.y + ascent / 2;  // a baseline that centres the text on the dot
    struct Candidate {
      Point at;
      const char* anchor;
      Box box;
    };
    const Tenths gap = std::max(kLabelGap + (label.landmark ? 35 : 20), label.clearance + 40);
    const Candidate candidates[4] = {
        {{label.dot.x + gap, mid},
         "start",
         {label.dot.x + gap, mid - ascent, label.dot.x + gap + w, mid + descent}},
        {{label.dot.x - gap, mid},
         "end",
         {label.dot.x - gap - w, mid - ascent, label.dot.x - gap, mid + descent}},
        {{label.dot.x, label.dot.y - gap},
         "middle",
         {label.dot.x - w / 2, label.dot.y - gap - ascent, label.dot.x + w / 2,
          label.dot.y - gap + descent}},
        {{label.dot.x, label.dot.y + gap + ascent},
         "middle",
         {label.dot.x - w / 2, label.dot.y + gap, label.dot.x + w / 2,
          label.dot.y + gap + ascent + descent}},
    };
    std::size_t best = 0;
    Tenths best_cost = -1;
    for (std::size_t c = 0; c < 4; ++c) {
      const Box& b = candidates[c].box;
      const Tenths area = (b.x1 - b.x0) * (b.y1 - b.y0);
      Tenths cost = (area - overlap(b, inside)) * 4;  // outside the picture weighs most
      cost += obstacles.covered(b);
      if (best_cost < 0 || cost < best_cost) {
        best = c;
        best_cost = cost;
      }
      if (cost == 0) break;
    }
    obstacles.add(candidates[best].box);
    put_text(candidates[best].at, candidates[best].anchor, kLabelFont, label.text,
             label.landmark ? " class=\"landmark\"" : " class=\"place\" fill=\"#555555\"", out);
    *out += '\n';
  }
}

void put_legend(const Projection& view, const std::vector<QuestTableRow>& rows, std::size_t drawn,
                std::string* out) {
  const Tenths top = view.map_bottom();
  *out += "<g id=\"legend\" font-size=\"12\">\n";
  Tenths x = kMargin;
  const Tenths y = top + 250;
  struct Entry {
    report::QuestKind kind;
    const char* text;
  };
  const Entry entries[3] = {
      {report::QuestKind::kGet, "Get: fetch the item here, deliver it where the arrow points"},
      {report::QuestKind::kReturn, "Return the item to its giver here"},
      {report::QuestKind::kRaubritter, "Raubritter: hunt the robber knight here"}};
  for (const Entry& e : entries) {
    put_shape(e.kind, {x + 80, y - 40}, 70, out);
    put_text({x + 200, y}, "start", 120, e.text, "", out);
    *out += '\n';
    x += 200 + static_cast<Tenths>(std::strlen(e.text)) * 66 + 300;
    if (x > view.width() - 3000) {
      break;
    }
  }
  // A second row: the other entries of the legend, then what is missing from the map.
  Tenths x2 = kMargin;
  const Tenths y2 = top + 550;
  *out += "<circle cx=\"";
  put(x2 + 80, out);
  *out += "\" cy=\"";
  put(y2 - 40, out);
  *out += "\" r=\"3.5\" fill=\"#333333\"/>";
  put_text({x2 + 200, y2}, "start", 120, "landmark", "", out);
  x2 += 1400;
  *out += "<circle cx=\"";
  put(x2 + 80, out);
  *out += "\" cy=\"";
  put(y2 - 40, out);
  *out += "\" r=\"2\" fill=\"#888888\"/>";
  put_text({x2 + 200, y2}, "start", 120, "other place", "", out);
  x2 += 1500;
  std::string summary = std::to_string(rows.size()) + (rows.size() == 1 ? " quest" : " quests");
  if (drawn == rows.size()) {
    summary += ", all on the map";
  } else {
    summary += ", " + std::to_string(rows.size() - drawn) + " not on the map:";
    constexpr std::size_t kListed = 12;
    std::size_t listed = 0;
    for (const QuestTableRow& row : rows) {
      if (row.on_map) continue;
      if (listed == kListed) {
        summary += " ...";
        break;
      }
      summary += (listed == 0 ? " " : ", ") + std::to_string(row.marker);
      ++listed;
    }
    summary += " (see the table)";
  }
  put_text({x2, y2}, "start", 120, summary, "", out);
  *out += "\n</g>\n";
}

}  // namespace

void drain_when_long(const Drain* drain, std::string* out) {
  constexpr std::size_t kLong = 1 << 20;
  if (drain != nullptr && out->size() >= kLong) (*drain)(out);
}

void append_svg_element(const report::SaveOverview& overview,
                        const std::vector<QuestTableRow>& rows, std::string* out,
                        const Drain* drain) {
  const Projection view(overview.places);
  const std::string title = header_line(overview.header);

  *out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  put(view.width(), out);
  *out += "\" height=\"";
  put(view.height(), out);
  *out += "\" viewBox=\"0 0 ";
  put(view.width(), out);
  *out += ' ';
  put(view.height(), out);
  *out += "\" font-family=\"sans-serif\" role=\"img\" aria-labelledby=\"map-title\">\n";
  *out += "<title id=\"map-title\">Map of the ";
  xml_text(title, out);
  *out += "</title>\n";
  *out +=
      "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" "
      "markerWidth=\"8\" markerHeight=\"8\" orient=\"auto\"><path d=\"M0,0L10,5L0,10Z\" "
      "fill=\"";
  *out += kGetColour;
  *out += "\"/></marker></defs>\n";
  *out += "<rect width=\"100%\" height=\"100%\" fill=\"#fbf8ef\"/>\n";
  // The header line keeps its two blanks before the fourth value, as the report prints them.
  put_text({kMargin, 250}, "start", 140, title, " font-weight=\"bold\" xml:space=\"preserve\"",
           out);
  *out += '\n';
  if (overview.places.empty()) {
    put_text({view.width() / 2, kCaption + kMargin}, "middle", 140,
             "This save holds no loaded places.", "", out);
    *out += '\n';
  }

  // Where each place is drawn, by slot; the places come in ascending slot order.
  std::vector<Point> dot_of(static_cast<std::size_t>(data::kLocationSlots));
  for (const report::MapPlace& p : overview.places) {
    dot_of[static_cast<std::size_t>(p.slot)] = view.at(p.x, p.y);
  }

  // Markers sharing a spot are laid out in a small grid centred on it, in the table's order.
  std::map<Point, std::vector<const QuestTableRow*>> spots;
  std::size_t drawn = 0;
  for (const QuestTableRow& row : rows) {
    if (!row.on_map) continue;
    const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
    spots[dot_of[static_cast<std::size_t>(quest.destination.slot)]].push_back(&row);
    ++drawn;
  }
  // Each drawn quest's marker, in the table's order, at its row's place.
  std::vector<Marker> markers(rows.size(), Marker{nullptr, {}});
  std::vector<Box> obstacles;
  std::map<Point, Tenths> clearance;
  for (const auto& [spot, group] : spots) {
    const auto count = static_cast<Tenths>(group.size());
    Tenths columns = 1;
    while (columns * columns < count) ++columns;
    const Tenths lines = (count + columns - 1) / columns;
    const Tenths left = spot.x - (columns - 1) * kMarkerStep / 2;
    const Tenths top = spot.y - (lines - 1) * kMarkerStep / 2;
    for (Tenths i = 0; i < count; ++i) {
      const QuestTableRow* row = group[static_cast<std::size_t>(i)];
      markers[static_cast<std::size_t>(row - rows.data())] = {
          row, {left + i % columns * kMarkerStep, top + i / columns * kMarkerStep}};
    }
    clearance[spot] = (std::max(columns, lines) - 1) * kMarkerStep / 2 + kMarkerRadius;
    obstacles.push_back({left - kMarkerRadius, top - kMarkerRadius,
                         left + (columns - 1) * kMarkerStep + kMarkerRadius,
                         top + (lines - 1) * kMarkerStep + kMarkerRadius});
  }

  // Lines first, under everything: from the item's place to the delivery place.
  *out += "<g id=\"lines\" stroke=\"";
  *out += kGetColour;
  *out += "\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\" marker-end=\"url(#arrow)\">\n";
  for (const QuestTableRow& row : rows) {
    if (!row.has_line) continue;
    const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
    const Point from = dot_of[static_cast<std::size_t>(quest.destination.slot)];
    const Point to = dot_of[static_cast<std::size_t>(quest.delivery.slot)];
    {
      Piece piece(out);
      piece << "<line x1=\"";
      piece.tenths(from.x) << "\" y1=\"";
      piece.tenths(from.y) << "\" x2=\"";
      piece.tenths(to.x) << "\" y2=\"";
      piece.tenths(to.y) << "\"/>\n";
    }
    drain_when_long(drain, out);
  }
  *out += "</g>\n";

  // Places: landmarks larger and labelled, the others small and labelled only when a quest
  // names them.
  std::vector<bool> named(static_cast<std::size_t>(data::kLocationSlots), false);
  for (const QuestTableRow& row : rows) {
    const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
    if (row.on_map) named[static_cast<std::size_t>(quest.destination.slot)] = true;
    if (row.has_line) named[static_cast<std::size_t>(quest.delivery.slot)] = true;
  }
  std::vector<Label> labels;
  *out += "<g id=\"places\">\n";
  for (const report::MapPlace& p : overview.places) {
    const Point dot = dot_of[static_cast<std::size_t>(p.slot)];
    const std::string name = game_text({p.name.data(), std::strlen(p.name.data())});
    *out += "<circle cx=\"";
    put(dot.x, out);
    *out += "\" cy=\"";
    put(dot.y, out);
    *out += p.landmark ? "\" r=\"3.5\" fill=\"#333333\">" : "\" r=\"2\" fill=\"#888888\">";
    *out += "<title>";
    xml_text(name.empty() ? "(no name)" : name, out);
    *out += " (slot " + std::to_string(p.slot) + ")</title></circle>\n";
    if ((p.landmark || named[static_cast<std::size_t>(p.slot)]) && !name.empty()) {
      const auto spot = clearance.find(dot);
      labels.push_back({dot, name, p.landmark, spot == clearance.end() ? 0 : spot->second});
    }
  }
  *out += "</g>\n<g id=\"labels\" fill=\"#222222\">\n";
  put_labels(labels, obstacles, view.width(), view.map_bottom(), out);
  *out += "</g>\n";

  *out +=
      "<g id=\"markers\" font-size=\"10\" font-weight=\"bold\" fill=\"#ffffff\" "
      "text-anchor=\"middle\">\n";
  for (const Marker& m : markers) {
    if (m.row == nullptr) continue;  // not on the map
    *out += "<g class=\"quest ";
    *out += report::quest_kind_name(m.row->kind);
    *out += "\"><title>";
    xml_text(m.row->entry, out);
    *out += "</title>";
    put_shape(m.row->kind, m.at, kMarkerRadius, out);
    {
      Piece piece(out);
      piece << "<text x=\"";
      piece.tenths(m.at.x) << "\" y=\"";
      piece.tenths(m.at.y + 35) << "\">";
      piece.number(m.row->marker) << "</text></g>\n";
    }
    drain_when_long(drain, out);
  }
  *out += "</g>\n";

  put_legend(view, rows, drawn, out);
  *out += "</svg>\n";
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
                                  : 8192 + rows.size() * 320 + overview.places.size() * 160));
  *out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  append_svg_element(overview, rows, out, drain);
}

}  // namespace ridedov::map
