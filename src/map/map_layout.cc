#include "map/map_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "map/box_index.h"
#include "map/escape.h"
#include "map/marker_grid.h"
#include "map/player_words.h"
#include "map/projection.h"
#include "map/style.h"
#include "map/text_metrics.h"
#include "report/place_name.h"

namespace ridedov::map {

namespace {

// What the steps of the layout share: the overview, its table and each slot's picture point.
struct Plan {
  const report::SaveOverview& overview;
  const std::vector<QuestTableRow>& rows;
  std::vector<Point> dot_of;  // by slot
  std::vector<bool> ring;     // by slot: a delivery place with an arrow
  std::vector<bool> named;    // by slot: a place a drawn quest names
  Box frame;

  const report::QuestView& quest_of(const QuestTableRow& row) const {
    return overview.quests[static_cast<std::size_t>(row.quest)];
  }
};

// A Get quest's arrow, from its marker's edge to its delivery ring.
ArrowMark arrow_of(const Plan& plan, const QuestMark& q) {
  const QuestTableRow& row = *q.row;
  const int slot = plan.quest_of(row).delivery.slot;
  const Point t = plan.dot_of[static_cast<std::size_t>(slot)];
  return {row.marker, slot,
          edge_towards(q.centre, t, marker_half_width(row.marker, row.kind), kMarkerHeight / 2),
          short_of(q.centre, t, kRing + 15)};
}

// Each Get quest's arrow. A row with a line is on the map, so its marker is the next of
// `quests`, which keep the table's order.
std::vector<ArrowMark> mark_arrows(const Plan& plan, const MarkerList& quests) {
  std::size_t count = 0;
  for (const QuestTableRow& row : plan.rows) count += row.has_line ? 1 : 0;
  std::vector<ArrowMark> arrows;
  arrows.reserve(count);
  for (const QuestMark& q : quests) {
    if (q.row->has_line) arrows.push_back(arrow_of(plan, q));
  }
  return arrows;
}

// A shown label set apart from its dot, beyond a grid or a ring, gets its tie.
void tie_label(Tenths dot_radius, LabelMark* label) {
  const Box& b = label->placement.box;
  const Point near{std::clamp(label->dot.x, b.x0, b.x1), std::clamp(label->dot.y, b.y0, b.y1)};
  if (distance(label->dot, near) <= kTieFrom) return;
  label->tied = true;
  label->tie_from = short_of(near, label->dot, dot_radius);
  label->tie_to = near;
}

// The places' names, those the quests name first, then the other landmarks: each placed clear
// of the grids, the dots, the rings, the arrowheads and the names set before it.
std::vector<LabelMark> mark_labels(const Plan& plan, const std::vector<MarkerGrid>& grids,
                                   const std::vector<ArrowMark>& arrows) {
  // The grids, the dots, the heads, and a label for each place at most.
  BoxIndex taken(plan.frame);
  taken.reserve(grids.size() + 2 * plan.overview.places.size() + arrows.size());
  std::map<Point, Box> grid_at;
  for (const MarkerGrid& grid : grids) {
    taken.add(grid.box());
    grid_at[grid.at] = grid.box();
  }
  for (const report::MapPlace& p : plan.overview.places) {
    const auto slot = static_cast<std::size_t>(p.slot);
    const Tenths r = plan.ring[slot] ? kRing + 10 : p.landmark ? kLandmarkDot : kPlaceDot;
    taken.add(box_around(plan.dot_of[slot], r, r));
  }
  // The heads, and the lines only when few enough to keep clear of.
  const bool keep_lines = arrows.size() <= LabelPlacer::kMostLinesKeptClear;
  std::vector<Segment> lines;
  if (keep_lines) lines.reserve(arrows.size());
  for (const ArrowMark& arrow : arrows) {
    if (arrow.from != arrow.to) taken.add(head_box(arrow.from, arrow.to, kHead));
    if (keep_lines) lines.push_back({arrow.from, arrow.to});
  }
  LabelPlacer placer(&taken, plan.frame, keep_lines ? &lines : nullptr);
  std::vector<LabelMark> labels;
  for (int pass = 0; pass < 2; ++pass) {
    for (const report::MapPlace& p : plan.overview.places) {
      const auto slot = static_cast<std::size_t>(p.slot);
      if (plan.named[slot] != (pass == 0) || (!plan.named[slot] && !p.landmark)) continue;
      if (p.name[0] == '\0') continue;  // a slot without a name has no label
      std::string text = report::shown_place_name(p);
      const Point d = plan.dot_of[slot];
      const Tenths r = plan.ring[slot] ? kRing + 10 : kLandmarkDot;
      Box around = box_around(d, r, r);
      const auto grid = grid_at.find(d);
      if (grid != grid_at.end()) around = spanning(around, grid->second);
      const LabelPlacement placement = placer.place(d, around, text_width(text, kLabelFont),
                                                    ascent_of(kLabelFont), descent_of(kLabelFont));
      labels.push_back({&p, std::move(text), d, around, placement, false, {}, {}});
      if (placement.shown()) tie_label(r, &labels.back());
    }
  }
  return labels;
}

// The places beyond the first view, for the legend's note: those the quests name first, at
// most six by name and side.
void note_beyond(const Plan& plan, MapSummary* summary) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const report::MapPlace& p : plan.overview.places) {
      const auto slot = static_cast<std::size_t>(p.slot);
      const Point d = plan.dot_of[slot];
      if (plan.named[slot] != (pass == 0) || plan.frame.holds(d)) continue;
      ++summary->beyond_count;
      if (summary->beyond.size() < 6) {
        summary->beyond.push_back(report::shown_place_name(p) + " (" + compass_side(d, plan.frame) +
                                  ")");
      }
    }
  }
}

// A line from each moved grid's point to the nearest point of the grid.
std::vector<Leader> leaders_of(const std::vector<MarkerGrid>& grids) {
  std::vector<Leader> leaders;
  for (const MarkerGrid& grid : grids) {
    if (grid.centre == grid.at) continue;
    const Box b = grid.box();
    leaders.push_back(
        {grid.at, {std::clamp(grid.at.x, b.x0, b.x1), std::clamp(grid.at.y, b.y0, b.y1)}});
  }
  return leaders;
}

// Everything drawn, each place and grid with a margin around it.
Box full_extent(const Plan& plan, const std::vector<MarkerGrid>& grids) {
  Box full = plan.frame;
  for (const report::MapPlace& p : plan.overview.places) {
    full =
        spanning(full, box_around(plan.dot_of[static_cast<std::size_t>(p.slot)], kMargin, kMargin));
  }
  for (const MarkerGrid& grid : grids) full = spanning(full, grid.box().grown(kMargin));
  return full;
}

// The title's lines within the margins, in the caption's bold, its blanks kept where it does
// not break.
std::vector<std::string> caption_lines(const std::string& title, Tenths width) {
  std::vector<std::string> lines;
  for (const TextSpan& line : wrap_text(title, kCaptionFont, width - 2 * kMargin, Weight::kBold)) {
    lines.push_back(title.substr(line.begin, line.end - line.begin));
  }
  return lines;
}

}  // namespace

MarkerList::MarkerList(std::vector<MarkerGrid> grids, const std::vector<QuestTableRow>& rows)
    : grids_(std::move(grids)) {
  // Each row's grid found first; then, in the table's order, each marker's place in its grid
  // is the count of its grid's markers before it, as a grid keeps its rows in that order.
  constexpr std::uint32_t kNoGrid = ~std::uint32_t{0};
  std::vector<std::uint32_t> grid_of(rows.size(), kNoGrid);
  std::size_t count = 0;
  for (std::size_t g = 0; g < grids_.size(); ++g) {
    std::vector<const QuestTableRow*>& in_grid = grids_[g].rows;
    for (const QuestTableRow* row : in_grid) {
      grid_of[static_cast<std::size_t>(row - rows.data())] = static_cast<std::uint32_t>(g);
    }
    count += in_grid.size();
    in_grid = {};
  }
  std::vector<std::uint32_t> placed(grids_.size(), 0);
  seats_.reserve(count);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::uint32_t g = grid_of[r];
    if (g != kNoGrid) seats_.push_back({&rows[r], g, placed[g]++});
  }
}

QuestMark MarkerList::operator[](std::size_t i) const {
  const Seat& seat = seats_[i];
  const MarkerGrid& grid = grids_[seat.grid];
  const QuestTableRow& row = *seat.row;
  return {&row,
          grid.marker_at(seat.index),
          marker_half_width(row.marker, row.kind),
          kMarkerHeight / 2,
          grid.at,
          row.urgency};
}

MapLayout lay_out_map(const report::SaveOverview& overview, const std::vector<QuestTableRow>& rows,
                      bool with_legend) {
  const auto slots = static_cast<std::size_t>(data::kLocationSlots);
  MapLayout layout;
  layout.title = header_line(overview.header);
  layout.with_legend = with_legend;

  std::vector<MarkerGrid> grids = gather_marker_grids(overview, rows);
  // A save with many quests gets a larger picture, so that its markers fit between the places.
  const Projection view(frame_of(overview, rows),
                        std::max(kMapSpan, 3 * isqrt(marker_area(grids))));
  Plan plan{overview,
            rows,
            std::vector<Point>(slots),
            std::vector<bool>(slots, false),
            std::vector<bool>(slots, false),
            view.view()};
  layout.frame = plan.frame;
  layout.width = view.width();
  for (const report::MapPlace& p : overview.places) {
    plan.dot_of[static_cast<std::size_t>(p.slot)] = view.at(p.x, p.y);
  }
  for (const QuestTableRow& row : rows) {
    const report::QuestView& quest = plan.quest_of(row);
    if (row.on_map) plan.named[static_cast<std::size_t>(quest.destination.slot)] = true;
    if (row.has_line) {
      plan.named[static_cast<std::size_t>(quest.delivery.slot)] = true;
      plan.ring[static_cast<std::size_t>(quest.delivery.slot)] = true;
    }
  }

  std::vector<Point> dots;
  dots.reserve(overview.places.size());
  layout.places.reserve(overview.places.size());
  for (const report::MapPlace& p : overview.places) {
    const auto slot = static_cast<std::size_t>(p.slot);
    dots.push_back(plan.dot_of[slot]);
    layout.places.push_back({&p, plan.dot_of[slot], plan.ring[slot]});
  }
  for (MarkerGrid& grid : grids) grid.at = view.at(grid.game_x, grid.game_y);
  settle_marker_grids(dots, plan.frame, &grids);
  layout.leaders = leaders_of(grids);

  layout.markers = MarkerList(std::move(grids), rows);
  const std::vector<MarkerGrid>& settled = layout.markers.grids();
  layout.arrows = mark_arrows(plan, layout.markers);
  layout.labels = mark_labels(plan, settled, layout.arrows);
  layout.summary.drawn = layout.markers.size();
  for (const LabelMark& label : layout.labels) {
    if (!label.placement.shown()) ++layout.summary.labels_left_out;
  }
  note_beyond(plan, &layout.summary);
  layout.full = full_extent(plan, settled);

  layout.top = with_legend ? 0 : plan.frame.y0;
  layout.height = plan.frame.y1;
  if (with_legend) {
    layout.caption = caption_lines(save_title(overview.header), layout.width);
    layout.top = -static_cast<Tenths>(layout.caption.size() - 1) * kCaptionLine;
    layout.legend = legend_lines(rows, layout.summary);
    layout.legend_at = set_out_legend(layout.legend, plan.frame.y1, layout.width - 600,
                                      &layout.height, &layout.legend_rows);
    layout.north = {layout.width - 350, plan.frame.y1 + 500};
    // The north arrow's letter, under its base, inside the picture too.
    layout.height = std::max(layout.height, layout.north.y + kNorthBelow);
  }
  return layout;
}

}  // namespace ridedov::map
