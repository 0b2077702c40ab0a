// The map's legend as data: a line for each mark the map uses (its words and the sample that
// shows it), then the counts: the quests drawn and those not on the map, the names left out,
// the places beyond the first view. Any view can render the same lines; the SVG sets them out
// in rows under the map.
#ifndef RIDEDOV_MAP_LEGEND_H_
#define RIDEDOV_MAP_LEGEND_H_

#include <string>
#include <vector>

#include "map/geometry.h"
#include "map/quest_table.h"
#include "map/render.h"
#include "map/text_metrics.h"
#include "report/quest_view.h"

namespace ridedov::map {

struct LegendLine {
  /// What the line's sample shows: a marker of `kind`, an arrow, a delivery ring, a
  /// landmark's dot, an other place's dot; or no sample, words alone.
  enum Sample { kShape, kArrow, kRing, kLandmark, kPlace, kNorth, kNone } sample = kNone;
  report::QuestKind kind = report::QuestKind::kGet;  ///< for kShape
  std::string words;
  /// Where the game's names stand in `words`, in order, as byte offsets [begin, end): a view
  /// isolates each for bidirectional text, so none turns the words after it.
  struct Span {
    std::size_t begin;
    std::size_t end;
  };
  std::vector<Span> names = {};
};

/// The lines: the seven samples (and "north is up" with `north_line`, for a view whose map
/// has no north arrow of its own), what the thin leader lines mean, then "N quests: D drawn" (with
/// the markers of up to twelve quests not on the map, then "..."), then, when there are any, the
/// names left out and the places beyond the view (the named ones, then how many more). Every view
/// words the legend from these lines.
std::vector<LegendLine> legend_lines(const std::vector<QuestTableRow>& rows,
                                     const MapSummary& summary, bool north_line = false);

/// Sets the lines out in rows from `top`, each as wide as its sample and words with a space
/// after, a row as long as `width` allows (less the margins) and never empty. A line whose
/// words would reach past the right margin on a row of their own takes rows of its own, its
/// words wrapped (wrap_text) under the first row's, one kLegendLine apart. Returns where each
/// line's sample starts, on the middle of its first row, and *bottom the legend's lower edge;
/// with `rows`, each line's words as the rows they take, one span for a line that fits.
std::vector<Point> set_out_legend(const std::vector<LegendLine>& lines, Tenths top, Tenths width,
                                  Tenths* bottom,
                                  std::vector<std::vector<TextSpan>>* rows = nullptr);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_LEGEND_H_
