#include "map/marker_grid.h"

#include <algorithm>
#include <map>
#include <utility>

#include "map/box_index.h"

namespace ridedov::map {

Point MarkerGrid::marker_at(std::size_t i) const {
  const auto n = static_cast<Tenths>(i);
  const Box b = box();
  return {b.x0 + (n % columns) * cell_width + cell_width / 2,
          b.y0 + (n / columns) * (kMarkerHeight + kMarkerGap) + (kMarkerHeight + kMarkerGap) / 2};
}

std::vector<MarkerGrid> gather_marker_grids(const report::SaveOverview& overview,
                                            const std::vector<QuestTableRow>& rows) {
  const auto place_of = [&](int slot) -> const report::MapPlace& {
    return *std::lower_bound(overview.places.begin(), overview.places.end(), slot,
                             [](const report::MapPlace& p, int s) { return p.slot < s; });
  };
  // By point, not by place: places may share a point. Each slot's grid is looked up once.
  std::map<std::pair<int, int>, std::size_t> grid_at;
  constexpr std::size_t kNoGrid = ~std::size_t{0};
  std::vector<std::size_t> grid_of_slot(
      overview.places.empty() ? 0 : static_cast<std::size_t>(overview.places.back().slot) + 1,
      kNoGrid);
  std::vector<MarkerGrid> grids;
  for (const QuestTableRow& row : rows) {
    if (!row.on_map) continue;
    const int slot = overview.quests[static_cast<std::size_t>(row.quest)].destination.slot;
    const auto s = static_cast<std::size_t>(slot);
    std::size_t g = s < grid_of_slot.size() ? grid_of_slot[s] : kNoGrid;
    if (g == kNoGrid) {
      const report::MapPlace& p = place_of(slot);
      const auto [it, fresh] = grid_at.emplace(std::make_pair(p.x, p.y), grids.size());
      if (fresh) {
        grids.emplace_back();
        grids.back().game_x = p.x;
        grids.back().game_y = p.y;
      }
      g = it->second;
      if (s < grid_of_slot.size()) grid_of_slot[s] = g;
    }
    MarkerGrid& grid = grids[g];
    grid.rows.push_back(&row);
    grid.cell_width =
        std::max(grid.cell_width, 2 * marker_half_width(row.marker, row.kind) + kMarkerGap);
  }
  for (MarkerGrid& grid : grids) {
    const auto count = static_cast<Tenths>(grid.rows.size());
    while (grid.columns * grid.columns < count) ++grid.columns;
    grid.lines = (count + grid.columns - 1) / grid.columns;
  }
  return grids;
}

Tenths marker_area(const std::vector<MarkerGrid>& grids) {
  Tenths area = 0;
  for (const MarkerGrid& grid : grids) {
    area += grid.columns * grid.cell_width * grid.lines * (kMarkerHeight + kMarkerGap);
  }
  return area;
}

namespace {

// Cell `cell` of ring `ring` around the middle, as steps across (*k) and down (*j): the top
// row, the bottom row, then the two columns between, left and right by turns.
void ring_cell(Tenths ring, Tenths cell, Tenths* k, Tenths* j) {
  const Tenths side = 2 * ring + 1;
  if (ring == 0) {
    *k = *j = 0;
  } else if (cell < side) {
    *k = cell - ring;
    *j = -ring;
  } else if (cell < 2 * side) {
    *k = cell - side - ring;
    *j = ring;
  } else {
    const Tenths n = cell - 2 * side;  // 0 .. 2 * (side - 2) - 1
    *k = n % 2 == 0 ? -ring : ring;
    *j = n / 2 - ring + 1;
  }
}

}  // namespace

void settle_marker_grids(const std::vector<Point>& dots, const Box& view,
                         std::vector<MarkerGrid>* grids_io) {
  std::vector<MarkerGrid>& grids = *grids_io;
  const Box inner = view.grown(-100);
  // Both indexes keep the view's cells flat: a grid of many markers covers many of them.
  BoxIndex dot_boxes(view);
  dot_boxes.reserve(dots.size());
  for (const Point d : dots) dot_boxes.add(box_around(d, kLandmarkDot + 10, kLandmarkDot + 10));
  BoxIndex settled(view);
  settled.reserve(grids.size());
  // The most urgent first: a grid's first row is its lowest marker.
  std::vector<std::size_t> order(grids.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return grids[a].rows.front()->marker < grids[b].rows.front()->marker;
  });
  for (const std::size_t i : order) {
    MarkerGrid& grid = grids[i];
    const bool in_view = view.holds(grid.at);
    grid.centre = grid.at;
    const Box at_rest = grid.box();
    const Tenths fine =
        std::max<Tenths>((kMarkerHeight + kMarkerGap) / 2,
                         std::min(at_rest.x1 - at_rest.x0, at_rest.y1 - at_rest.y0) / 4);
    const Box own = box_around(grid.at, kLandmarkDot + 10, kLandmarkDot + 10);
    const auto fits = [&](int pass) {
      const Box b = grid.box();
      if (in_view && pass < 2 && !b.inside(inner)) return false;
      if (settled.hits(b.grown(10))) return false;
      // Only the grid's own dot may lie under its markers.
      return pass > 0 || !dot_boxes.hits(b, [&](const Box& d) { return d == own; });
    };
    // Within the view and clear of other dots, then within the view, then anywhere (which
    // always ends: the plane is open).
    bool found = false;
    for (int pass = 0; pass < 3 && !found; ++pass) {
      const Tenths step =
          pass < 2 ? fine : std::max(at_rest.x1 - at_rest.x0, at_rest.y1 - at_rest.y0);
      const Tenths rings = pass < 2 ? 24 : 1 << 20;
      for (Tenths ring = 0; ring <= rings && !found; ++ring) {
        for (Tenths cell = 0; cell < (ring == 0 ? 1 : 8 * ring) && !found; ++cell) {
          Tenths k, j;
          ring_cell(ring, cell, &k, &j);
          grid.centre = {grid.at.x + k * step, grid.at.y + j * step};
          found = fits(pass);
        }
      }
    }
    if (!found) grid.centre = grid.at;
    settled.add(grid.box());
  }
}

}  // namespace ridedov::map
