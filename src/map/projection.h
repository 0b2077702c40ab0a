// Which part of the game's world the first view frames, and how the world's coordinates
// become the picture's: the quests' places without far outliers and the landmarks near them,
// scaled so that the frame's longer side takes a given span.
#ifndef RIDEDOV_MAP_PROJECTION_H_
#define RIDEDOV_MAP_PROJECTION_H_

#include <vector>

#include "map/geometry.h"
#include "map/quest_table.h"
#include "map/style.h"
#include "report/quest_view.h"

namespace ridedov::map {

/// A box in the game's coordinates.
struct GameFrame {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// The places the drawn quests name (destinations, and delivery places with a line), or every
/// place when they name none; less those beyond three spreads of the middle half in either
/// coordinate; with the landmarks within a quarter of that core's larger side (at least 16)
/// around it; at least 32 squares each way, widened about its middle. All zero without places.
GameFrame frame_of(const report::SaveOverview& overview, const std::vector<QuestTableRow>& rows);

/// The game's coordinates to the picture's: the frame's longer side takes `span` tenths, the
/// frame sits centred in a picture at least kMinWidth wide, under the caption and a margin.
class Projection {
 public:
  Projection(const GameFrame& frame, Tenths span);
  /// Where a game point is drawn; points outside the frame lie outside the view, on the same
  /// scale.
  Point at(int x, int y) const {
    return {(width_ - map_width_) / 2 + (x - frame_.x0) * span_ / game_span_,
            kCaption + kMargin + (y - frame_.y0) * span_ / game_span_};
  }
  Tenths width() const { return width_; }
  /// The framed view: the frame and its margin, the picture's whole width, under the caption.
  Box view() const;

 private:
  GameFrame frame_;
  Tenths game_span_ = 1;
  Tenths span_ = 1;
  Tenths map_width_ = 0;
  Tenths map_height_ = 0;
  Tenths width_ = 0;
};

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_PROJECTION_H_
