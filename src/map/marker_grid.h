// The quests' markers on the map: those whose destinations share a point set out together in
// a grid, and each grid placed on its point, or as near as it can be without covering another
// grid or another place's dot.
#ifndef RIDEDOV_MAP_MARKER_GRID_H_
#define RIDEDOV_MAP_MARKER_GRID_H_

#include <cstddef>
#include <vector>

#include "map/geometry.h"
#include "map/quest_table.h"
#include "map/style.h"
#include "report/quest_view.h"

namespace ridedov::map {

/// The markers of one destination point, in the table's order, in a grid of cells as wide as
/// the widest marker with a gap, as near square as the count allows, filled row by row.
struct MarkerGrid {
  int game_x = 0, game_y = 0;              ///< the destination's point in the game
  Point at;                                ///< the same point on the picture
  std::vector<const QuestTableRow*> rows;  ///< in the table's order
  Tenths cell_width = 0;
  Tenths columns = 1, lines = 1;
  Point centre;  ///< where the grid is drawn: at, or moved aside when that is taken

  Box box() const {
    return box_around(centre, columns * cell_width / 2, lines * (kMarkerHeight + kMarkerGap) / 2);
  }
  /// The centre of the grid's marker i (0 for the first row).
  Point marker_at(std::size_t i) const;
};

/// The grids of the rows on the map, in the order of their first rows; `at` and `centre`
/// still unset.
std::vector<MarkerGrid> gather_marker_grids(const report::SaveOverview& overview,
                                            const std::vector<QuestTableRow>& rows);

/// The area the grids take together, in square tenths.
Tenths marker_area(const std::vector<MarkerGrid>& grids);

/// Sets each grid's centre, the grid with the lowest marker first: on its point when that
/// covers no grid set before (with a gap) and no dot of `dots` but its own, and, for a point in
/// `view`, stays well inside it; else on the nearest free spot of rings around the point,
/// first with those conditions, then allowed over dots, then anywhere outside the other grids.
void settle_marker_grids(const std::vector<Point>& dots, const Box& view,
                         std::vector<MarkerGrid>* grids);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_MARKER_GRID_H_
