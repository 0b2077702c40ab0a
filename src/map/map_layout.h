// The map laid out: where everything on it stands, worked out from the overview before any
// markup is written. lay_out_map is a pure function of the overview and its table; a writer
// turns the value into SVG, and tests read it directly.
#ifndef RIDEDOV_MAP_MAP_LAYOUT_H_
#define RIDEDOV_MAP_MAP_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/geometry.h"
#include "map/label_placer.h"
#include "map/legend.h"
#include "map/marker_grid.h"
#include "map/quest_table.h"
#include "map/render.h"
#include "map/text_metrics.h"
#include "report/quest_view.h"
#include "report/urgency.h"

namespace ridedov::map {

/// A loaded place's dot; ringed when it is the delivery place of a drawn arrow.
struct PlaceMark {
  const report::MapPlace* place;  ///< into the overview
  Point dot;
  bool ring;
};

/// A Get quest's arrow, from its marker's edge to just short of its delivery place's ring.
struct ArrowMark {
  int marker;  ///< the quest's marker number
  int slot;    ///< the delivery place's
  Point from, to;
};

/// A place's name and where it went; a name shown more than kTieFrom from its dot is tied to
/// it by a thin line from the dot's edge to the nearest point of the name's box.
struct LabelMark {
  const report::MapPlace* place;  ///< into the overview
  std::string text;               ///< the name in UTF-8
  Point dot;
  Box around;  ///< what it keeps clear of: its dot or ring and the markers on the place
  LabelPlacement placement;
  bool tied = false;
  Point tie_from, tie_to;
};

/// A quest's marker: its centre and half sizes, the point of the destination it marks, and how
/// near its deadline is.
struct QuestMark {
  const QuestTableRow* row;  ///< into the table
  Point centre;
  Tenths half_width;
  Tenths half_height;
  Point spot;
  report::Urgency urgency;
};

/// The markers in the table's order, each made from its grid when asked: a save of thousands of
/// quests keeps a row and a seat in a grid for each, not every mark.
class MarkerList {
 public:
  /// The markers of these grids (settled) in the table's order of their rows, `rows` the table
  /// the grids' rows point into, each grid's rows in that order (as gather_marker_grids gives).
  MarkerList(std::vector<MarkerGrid> grids, const std::vector<QuestTableRow>& rows);
  MarkerList() = default;

  std::size_t size() const { return seats_.size(); }
  bool empty() const { return seats_.empty(); }
  QuestMark operator[](std::size_t i) const;
  /// The grids, settled, their rows given up.
  const std::vector<MarkerGrid>& grids() const { return grids_; }

  /// Visits the marks in order, each made as it is reached.
  class Iterator {
   public:
    Iterator(const MarkerList* list, std::size_t at) : list_(list), at_(at) {}
    QuestMark operator*() const { return (*list_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }
    bool operator!=(const Iterator& o) const { return at_ != o.at_; }

   private:
    const MarkerList* list_;
    std::size_t at_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, seats_.size()); }

 private:
  struct Seat {
    const QuestTableRow* row;
    std::uint32_t grid;   ///< into grids_
    std::uint32_t index;  ///< the marker's place in its grid
  };
  std::vector<MarkerGrid> grids_;  // their rows given up once the seats are known
  std::vector<Seat> seats_;
};

/// The thin line from a destination's point to the nearest point of its grid, moved aside.
struct Leader {
  Point from, to;
};

struct MapLayout {
  std::string title;  ///< the header line
  bool with_legend = true;
  /// The save as a player names it (save_title), in the lines it takes within the margins at
  /// kCaptionFont, the first on the picture's top + kCaptionBaseline, each next kCaptionLine
  /// lower; empty without the legend.
  std::vector<std::string> caption;
  /// The picture: 0 to width across, top to height down; with the legend, top is above 0 by
  /// the caption's lines after its first.
  Tenths width = 0, top = 0, height = 0;
  Box frame;  ///< the first view
  Box full;   ///< everything drawn, each with a margin, for a viewer that zooms out
  std::vector<PlaceMark> places;   ///< in the overview's order
  std::vector<ArrowMark> arrows;   ///< in the table's order
  std::vector<LabelMark> labels;   ///< in the order they were placed: named places first
  std::vector<Leader> leaders;     ///< one for each grid moved off its point
  MarkerList markers;              ///< in the table's order
  std::vector<LegendLine> legend;  ///< empty without the legend
  std::vector<Point> legend_at;    ///< each legend line's start
  /// Each legend line's words in the rows they take (set_out_legend), one span unless wrapped.
  std::vector<std::vector<TextSpan>> legend_rows;
  Point north;  ///< the north arrow's base middle
  MapSummary summary;
};

/// Lays out the map of `overview`, whose table is `rows` (quest_table(overview)). Without the
/// legend the picture is the first view alone: no caption, legend or north arrow. The value
/// points into both, so it is valid while they live unchanged.
MapLayout lay_out_map(const report::SaveOverview& overview, const std::vector<QuestTableRow>& rows,
                      bool with_legend = true);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_MAP_LAYOUT_H_
