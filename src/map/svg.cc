// The SVG writer over the map's layout (map_layout.h): everything stands where the layout put
// it, and this file only words it. The first view is a clipped group that a viewer may zoom;
// the caption, frame, legend and north arrow stay put outside it.
//
// Each quest's marker group (class "quest", with data-m, its number) also carries, for the
// page's script, how near its deadline is and its size, after data-s and data-days; sizes are
// in the SVG's user units, printed as its other numbers are:
//   data-urgency="U"  "overdue", "week", "month", "later" or "none" (report::urgency_name)
//   data-c="X Y"      the marker's centre
//   data-hw="W"       its half width
//   data-hh="H"       its half height
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "map/appender.h"
#include "map/escape.h"
#include "map/map_layout.h"
#include "map/player_words.h"
#include "map/render.h"
#include "map/route_drawing.h"
#include "map/style.h"
#include "map/svg_piece.h"
#include "map/text_metrics.h"
#include "platform/large_pages.h"
#include "report/place_name.h"

namespace ridedov::map {

namespace {

// A marker's shape centred on c: a circle (a pill when wide) for Get, a square (a rectangle)
// for Return, a diamond (a pointed hexagon) for Raubritter.
void put_shape(report::QuestKind kind, Point c, Tenths half_width, Tenths half_height,
               Appender& piece) {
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
  piece << "\" fill=\"" << colour_of(kind) << "\" stroke=\"" << kMarkerInkColour
        << "\" stroke-width=\"1.2\"/>";
}

// `lead` and `tail` are markup-free attributes, written as they stand, around the fill when
// there is one.
void put_text(Point at, const char* anchor, Tenths size, std::string_view utf8,
              std::string_view lead, const char* fill, std::string_view tail, std::string* out) {
  Piece piece(out);
  piece << "<text x=\"";
  piece.tenths(at.x) << "\" y=\"";
  piece.tenths(at.y) << "\" font-size=\"";
  piece.tenths(size) << '"';
  if (anchor != std::string_view("start")) piece << " text-anchor=\"" << anchor << '"';
  piece << lead;
  if (fill != nullptr) piece << " fill=\"" << fill << '"';
  piece << tail << '>';
  piece.flush();
  xml_text(utf8, out);
  *out += "</text>";
}

void put_circle(Point c, Tenths r, const char* fill, std::string* out) {
  Piece piece(out);
  piece << "<circle cx=\"";
  piece.tenths(c.x) << "\" cy=\"";
  piece.tenths(c.y) << "\" r=\"";
  piece.tenths(r) << "\" fill=\"" << fill << "\"/>";
}

void put_legend_line(const LegendLine& line, const std::vector<TextSpan>& rows, Point at,
                     std::string* out) {
  const Point c{at.x + 110, at.y};
  switch (line.sample) {
    case LegendLine::kShape: {
      Appender piece(out);
      put_shape(line.kind, c, kMarkerHeight / 2, kMarkerHeight / 2, piece);
    } break;
    case LegendLine::kArrow: {
      const Point to{at.x + 240, at.y};
      const ArrowHead head = arrow_head(at, to, kHead);
      Piece piece(out);
      piece << "<line x1=\"";
      piece.tenths(at.x) << "\" y1=\"";
      piece.tenths(at.y) << "\" x2=\"";
      piece.tenths(to.x - kHead + 10) << "\" y2=\"";
      piece.tenths(to.y) << "\" stroke=\"" << kGetColour
                         << "\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\"/><g fill=\""
                         << kGetColour << "\"><path d=\"M";
      piece.tenths(head.tip.x) << ',';
      piece.tenths(head.tip.y) << 'L';
      piece.tenths(head.left.x) << ',';
      piece.tenths(head.left.y) << 'L';
      piece.tenths(head.right.x) << ',';
      piece.tenths(head.right.y) << "Z\"/></g>";
      break;
    }
    case LegendLine::kRing: {
      Piece piece(out);
      piece << "<circle cx=\"";
      piece.tenths(c.x) << "\" cy=\"";
      piece.tenths(c.y) << "\" r=\"7\" fill=\"none\" stroke=\"" << kGetColour
                        << "\" stroke-width=\"2\"/><circle cx=\"";
      piece.tenths(c.x) << "\" cy=\"";
      piece.tenths(c.y) << "\" r=\"2\" fill=\"" << kPlaceColour << "\"/>";
      break;
    }
    case LegendLine::kLandmark:
      put_circle(c, kLandmarkDot, kLandmarkColour, out);
      break;
    case LegendLine::kPlace:
      put_circle(c, kPlaceDot, kPlaceColour, out);
      break;
    case LegendLine::kNorth:  // the SVG draws its own north arrow
    case LegendLine::kNone:
      break;
  }
  const Tenths x = at.x + (line.sample == LegendLine::kNone ? 0 : kLegendSample);
  const std::string_view words = line.words;
  Tenths y = at.y + 40;
  for (const TextSpan& row : rows) {
    put_text({x, y}, "start", kLegendFont, "", "",
             line.sample == LegendLine::kPlace ? kPlaceColour : nullptr, "", out);
    out->resize(out->size() - std::strlen("</text>"));
    // Each name isolated, so that its writing direction never turns the words after it; a
    // name the row breaks is isolated on each of its rows.
    std::size_t from = row.begin;
    for (const LegendLine::Span& name : line.names) {
      const std::size_t begin = std::max(name.begin, row.begin);
      const std::size_t end = std::min(name.end, row.end);
      if (begin >= end) continue;
      xml_text(words.substr(from, begin - from), out);
      *out += "<tspan unicode-bidi=\"isolate\">";
      xml_text(words.substr(begin, end - begin), out);
      *out += "</tspan>";
      from = end;
    }
    xml_text(words.substr(from, row.end - from), out);
    *out += "</text>\n";
    y += kLegendLine;
  }
}

void put_box_words(const Box& b, Piece* piece) {
  piece->tenths(b.x0) << ' ';
  piece->tenths(b.y0) << ' ';
  piece->tenths(b.x1 - b.x0) << ' ';
  piece->tenths(b.y1 - b.y0);
}

// The <svg> start, its title, the paper, the caption, and the zoomed group's start.
void put_opening(const MapLayout& map, const std::string& title, bool empty, std::string* out) {
  {
    Piece piece(out);
    piece << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"ridedov-map\" width=\"";
    piece.tenths(map.width) << "\" height=\"";
    piece.tenths(map.height - map.top) << "\" viewBox=\"0 ";
    piece.tenths(map.top) << ' ';
    piece.tenths(map.width) << ' ';
    piece.tenths(map.height - map.top)
        << "\" font-family=\"sans-serif\" role=\"img\" aria-labelledby=\"map-title\">\n"
        << "<title id=\"map-title\">Map of ";
  }
  xml_text(title, out);
  {
    Piece piece(out);
    piece << "</title>\n<rect class=\"paper\" y=\"";
    piece.tenths(map.top) << "\" width=\"100%\" height=\"100%\" fill=\"" << kPaperColour
                          << "\"/>\n";
  }
  // The save as a player names it, its blanks kept as they are stored.
  Tenths y = map.top + kCaptionBaseline;
  for (const std::string& line : map.caption) {
    put_text({kMargin, y}, "start", kCaptionFont, line, " class=\"caption\" font-weight=\"bold\"",
             kInkColour, " xml:space=\"preserve\"", out);
    *out += '\n';
    y += kCaptionLine;
  }
  // A group, not a nested viewport, so that no page's style for svg elements can resize it.
  Piece piece(out);
  piece << "<clipPath id=\"map-clip\"><rect x=\"";
  piece.tenths(map.frame.x0) << "\" y=\"";
  piece.tenths(map.frame.y0) << "\" width=\"";
  piece.tenths(map.frame.x1 - map.frame.x0) << "\" height=\"";
  piece.tenths(map.frame.y1 - map.frame.y0)
      << "\"/></clipPath>\n<g clip-path=\"url(#map-clip)\"><g id=\"map-view\" data-view=\"";
  put_box_words(map.frame, &piece);
  piece << "\" data-full=\"";
  put_box_words(map.full, &piece);
  piece << "\">\n";
  piece.flush();
  if (empty) {
    put_text({map.width / 2, map.frame.y0 + 600}, "middle", kCaptionFont,
             "This save holds no loaded places.", "", kInkColour, "", out);
    *out += '\n';
  }
}

// Dashed lines whose heads the marker below draws, sized by the line's width, so that a
// viewer that widens the lines widens their heads too.
void put_arrows(const MapLayout& map, std::string* out, const Drain* drain) {
  Appender piece(out);
  piece << "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
           "markerWidth=\"5\" markerHeight=\"5\" orient=\"auto\"><path d=\"M0,0L10,5L0,10Z\" "
           "fill=\""
        << kGetColour << "\"/></marker></defs>\n<g id=\"lines\" stroke=\"" << kGetColour
        << "\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\" marker-end=\"url(#arrow)\">\n";
  for (const ArrowMark& a : map.arrows) {
    piece << "<line class=\"arrow\" data-m=\"";
    piece.number(a.marker) << "\" data-to=\"";
    piece.number(a.slot) << "\" x1=\"";
    piece.tenths(a.from.x) << "\" y1=\"";
    piece.tenths(a.from.y) << "\" x2=\"";
    piece.tenths(a.to.x) << "\" y2=\"";
    piece.tenths(a.to.y) << "\"/>\n";
    drain_when_long(drain, piece);
  }
  piece << "</g>\n";
}

// Landmarks larger and black, the others small and grey; a delivery place ringed.
void put_places(const MapLayout& map, std::string* out) {
  *out += "<g id=\"places\">\n";
  for (const PlaceMark& mark : map.places) {
    const report::MapPlace& p = *mark.place;
    {
      Piece piece(out);
      if (mark.ring) {
        piece << "<circle class=\"delivery\" data-slot=\"";
        piece.number(p.slot) << "\" cx=\"";
        piece.tenths(mark.dot.x) << "\" cy=\"";
        piece.tenths(mark.dot.y) << "\" r=\"7\" fill=\"none\" stroke=\"" << kGetColour
                                 << "\" stroke-width=\"2\"/>";
      }
      piece << "<circle cx=\"";
      piece.tenths(mark.dot.x) << "\" cy=\"";
      piece.tenths(mark.dot.y) << "\" r=\"";
      piece.tenths(p.landmark ? kLandmarkDot : kPlaceDot)
          << "\" fill=\"" << (p.landmark ? kLandmarkColour : kPlaceColour)
          << (p.landmark ? "\" class=\"dot landmark\">" : "\" class=\"dot\">") << "<title>";
    }
    // Its shown name, and for a named place its slot too.
    xml_text(report::shown_place_name(p), out);
    Piece piece(out);
    if (p.name[0] != '\0') {
      piece << " (slot ";
      piece.number(p.slot) << ')';
    }
    piece << "</title></circle>\n";
  }
  *out += "</g>\n";
}

void put_labels(const MapLayout& map, std::string* out) {
  *out += "<g id=\"labels\" font-size=\"11\">\n";
  for (const LabelMark& label : map.labels) {
    const LabelPlacement& p = label.placement;
    {
      Piece piece(out);
      // A name set apart is tied to its dot by a line drawn just before it.
      if (label.tied) {
        piece << "<line class=\"tie\" x1=\"";
        piece.tenths(label.tie_from.x) << "\" y1=\"";
        piece.tenths(label.tie_from.y) << "\" x2=\"";
        piece.tenths(label.tie_to.x) << "\" y2=\"";
        piece.tenths(label.tie_to.y)
            << "\" stroke=\"" << kLeaderColour << "\" stroke-width=\"0.8\"/>";
      }
      piece << "<text x=\"";
      piece.tenths(p.at.x) << "\" y=\"";
      piece.tenths(p.at.y) << '"';
      if (p.anchor != Anchor::kStart) piece << " text-anchor=\"" << anchor_name(p.anchor) << '"';
      piece << (label.place->landmark ? " class=\"label landmark\" fill=\""
                                      : " class=\"label place\" fill=\"")
            << (label.place->landmark ? kLandmarkColour : kPlaceNameColour) << '"';
      if (!p.shown()) piece << " visibility=\"hidden\"";
      piece << " data-at=\"";
      piece.pair(label.dot) << "\">";
    }
    xml_text(label.text, out);
    *out += "</text>\n";
  }
  *out += "</g>\n";
}

// The leaders of grids moved aside, then the markers in the table's order, which is the order
// a keyboard visits them in.
void put_markers(const report::SaveOverview& overview, const MapLayout& map, std::string* out,
                 const Drain* drain, KeptTitles* titles) {
  if (titles != nullptr) {
    titles->spans.assign(overview.quests.size(), {0, 0});
    titles->text.reserve(map.markers.size() * 160);  // about what an entry takes
    platform::advise_large_pages(titles->text.data(), titles->text.capacity());
  }
  const RowNames names;
  const ChangeWords changes(overview);
  Appender piece(out);
  piece << "<g id=\"markers\" font-size=\"10\" font-weight=\"bold\" fill=\"" << kMarkerInkColour
        << "\" text-anchor=\"middle\">\n";
  for (const Leader& leader : map.leaders) {
    piece << "<line class=\"leader\" data-s=\"";
    piece.pair(leader.from) << "\" x1=\"";
    piece.tenths(leader.from.x) << "\" y1=\"";
    piece.tenths(leader.from.y) << "\" x2=\"";
    piece.tenths(leader.to.x) << "\" y2=\"";
    piece.tenths(leader.to.y) << "\" stroke=\"" << kLeaderColour << "\" stroke-width=\"1\"/>\n";
  }
  for (const QuestMark& mark : map.markers) {
    const QuestTableRow& row = *mark.row;
    piece << "<g class=\"quest " << names.kind(row.kind) << "\" data-m=\"";
    piece.number(row.marker) << "\" data-s=\"";
    piece.pair(mark.spot) << '"';
    if (row.has_days_left) {
      piece << " data-days=\"";
      piece.number(row.days_left) << '"';
    }
    piece << " data-urgency=\"" << names.urgency(mark.urgency) << "\" data-c=\"";
    piece.pair(mark.centre) << "\" data-hw=\"";
    piece.tenths(mark.half_width) << "\" data-hh=\"";
    piece.tenths(mark.half_height) << "\"><title>";
    // The title is the quest's entry, and with a save compared what changed since it.
    const auto q = static_cast<std::size_t>(row.quest);
    const EntryLines entry(overview.quests[q]);
    char* const title = piece.room(entry.escape_room());
    char* const title_end = entry.put_xml(title);
    piece.commit(title_end);
    const std::size_t kept_at = titles != nullptr ? titles->text.size() : 0;
    if (titles != nullptr) titles->text.append(title, static_cast<std::size_t>(title_end - title));
    if (changes.changed(q)) {
      const std::string line = changes.xml_line(q);
      piece << line;
      if (titles != nullptr) titles->text += line;
    }
    if (titles != nullptr) {
      titles->spans[q] = {static_cast<std::uint32_t>(kept_at),
                          static_cast<std::uint32_t>(titles->text.size() - kept_at)};
    }
    piece << "</title>";
    put_shape(row.kind, mark.centre, mark.half_width, mark.half_height, piece);
    piece << "<text x=\"";
    piece.tenths(mark.centre.x) << "\" y=\"";
    piece.tenths(mark.centre.y + kMarkerNumberDrop) << "\">";
    piece.number(row.marker) << "</text></g>\n";
    drain_when_long(drain, piece);
  }
  piece << "</g>\n</g></g>\n";
}

// The frame's edge, the legend and the north arrow, outside the zoomed view.
void put_legend(const MapLayout& map, std::string* out) {
  {
    Piece piece(out);
    piece << "<rect class=\"frame\" x=\"0.5\" y=\"";
    piece.tenths(map.frame.y0 + 5) << "\" width=\"";
    piece.tenths(map.width - 10) << "\" height=\"";
    piece.tenths(map.frame.y1 - map.frame.y0 - 10)
        << "\" fill=\"none\" stroke=\"" << kFrameColour << "\"/>\n"
        << "<g id=\"legend\" font-size=\"12\" fill=\"" << kInkColour << "\">\n";
  }
  for (std::size_t i = 0; i < map.legend.size(); ++i) {
    put_legend_line(map.legend[i], map.legend_rows[i], map.legend_at[i], out);
  }
  const Point n = map.north;
  {
    Piece piece(out);
    piece << "</g>\n<g id=\"north\" aria-hidden=\"true\"><path d=\"M";
    piece.tenths(n.x) << ',';
    piece.tenths(n.y - 300) << 'L';
    piece.tenths(n.x + 110) << ',';
    piece.tenths(n.y) << 'L';
    piece.tenths(n.x) << ',';
    piece.tenths(n.y - 80) << 'L';
    piece.tenths(n.x - 110) << ',';
    piece.tenths(n.y) << "Z\" fill=\"" << kInkColour << "\"/>";
  }
  put_text({n.x, n.y + 160}, "middle", 130, "N", " font-weight=\"bold\"", kInkColour, "", out);
  *out += "</g>\n";
}

}  // namespace

void drain_when_long(const Drain* drain, std::string* out) {
  if (drain != nullptr && out->size() >= kDrainLength) (*drain)(out);
}

void drain_when_long(const Drain* drain, Appender& out) {
  if (drain != nullptr && out.size() >= kDrainLength) (*drain)(&out.settled());
}

void append_svg_element(const report::SaveOverview& overview,
                        const std::vector<QuestTableRow>& rows, std::string* out,
                        const Drain* drain, bool with_legend, MapSummary* summary,
                        KeptTitles* titles) {
  const MapLayout map = lay_out_map(overview, rows, with_legend);
  if (summary != nullptr) *summary = map.summary;
  put_opening(map, save_title(overview.header), overview.places.empty(), out);
  put_arrows(map, out, drain);
  put_places(map, out);
  if (overview.route != nullptr) append_route_drawing(overview, *overview.route, map, out);
  put_labels(map, out);
  put_markers(overview, map, out, drain, titles);
  if (with_legend) put_legend(map, out);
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
                                  ? kDrainRoom
                                  : 8192 + rows.size() * 400 + overview.places.size() * 220));
  *out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  append_svg_element(overview, rows, out, drain);
}

}  // namespace ridedov::map
