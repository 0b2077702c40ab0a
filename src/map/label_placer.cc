/*
 * Works out where a label's text can stand beside its dot and settles on one spot. place() turns
 * the candidate table into boxes through candidate_box(), tests them in table order against the
 * view, the boxes already taken and the lines, and adds the winner to the caller's index, which
 * narrows the choice for later calls.
 */
#include "map/label_placer.h"

#include <algorithm>

#include "map/style.h"

namespace ridedov::map {

const LabelCandidate kLabelCandidates[8] = {
    {LabelCandidate::kRight, LabelCandidate::kLevel, kLabelGap},
    {LabelCandidate::kLeft, LabelCandidate::kLevel, kLabelGap},
    {LabelCandidate::kCentred, LabelCandidate::kAbove, kLabelGap},
    {LabelCandidate::kCentred, LabelCandidate::kBelow, kLabelGap},
    {LabelCandidate::kRight, LabelCandidate::kAbove, 0},
    {LabelCandidate::kRight, LabelCandidate::kBelow, 0},
    {LabelCandidate::kLeft, LabelCandidate::kAbove, 0},
    {LabelCandidate::kLeft, LabelCandidate::kBelow, 0},
};

const char* anchor_name(Anchor anchor) {
  switch (anchor) {
    case Anchor::kStart:
      return "start";
    case Anchor::kMiddle:
      return "middle";
    case Anchor::kEnd:
      break;
  }
  return "end";
}

// y grows downwards. With the dot at (1000, 1000), `around` reaching 35 each way, a gap of 30 and
// a text of 200 by 131, right and level gives x 1065 to 1265 and y 935 to 1066.
Box candidate_box(const LabelCandidate& c, Point dot, const Box& around, Tenths width,
                  Tenths height) {
  Box b;
  switch (c.across) {
    case LabelCandidate::kRight:
      b.x0 = around.x1 + c.gap;
      b.x1 = b.x0 + width;
      break;
    case LabelCandidate::kLeft:
      b.x1 = around.x0 - c.gap;
      b.x0 = b.x1 - width;
      break;
    case LabelCandidate::kCentred:
      b.x0 = dot.x - width / 2;
      b.x1 = dot.x + width / 2;
      break;
  }
  switch (c.up_down) {
    case LabelCandidate::kLevel:
      b.y0 = dot.y - height / 2;
      b.y1 = b.y0 + height;
      break;
    case LabelCandidate::kAbove:
      b.y1 = around.y0 - c.gap;
      b.y0 = b.y1 - height;
      break;
    case LabelCandidate::kBelow:
      b.y0 = around.y1 + c.gap;
      b.y1 = b.y0 + height;
      break;
  }
  return b;
}

// Neither the index nor the lines are copied, so both must outlive the placer. The count is
// checked here alone: 501 lines leave a null pointer, and place() ignores them.
LabelPlacer::LabelPlacer(BoxIndex* taken, const Box& view, const std::vector<Segment>* lines)
    : taken_(*taken),
      view_(view),
      lines_(lines != nullptr && lines->size() <= kMostLinesKeptClear ? lines : nullptr) {}

LabelPlacement LabelPlacer::place(Point dot, const Box& around, Tenths width, Tenths ascent,
                                  Tenths descent) {
  const Tenths height = ascent + descent;
  const bool in_view = view_.holds(dot);
  Box boxes[kLabelCandidateCount];
  for (std::size_t i = 0; i < kLabelCandidateCount; ++i) {
    boxes[i] = candidate_box(kLabelCandidates[i], dot, around, width, height);
  }
  // Clear of the lines where that can be had, while there are few enough of them to tell
  // them apart at all.
  int chosen = -1;
  // Pass 0 demands a box clear of the lines and pass 1 drops that demand, so lines can change the
  // choice but cannot cost a label its place.
  for (int pass = lines_ != nullptr ? 0 : 1; pass < 2 && chosen < 0; ++pass) {
    for (std::size_t i = 0; i < kLabelCandidateCount; ++i) {
      const Box& b = boxes[i];
      // Whole inside the view or wholly outside it: never cut at its edge.
      if (in_view ? !b.inside(view_) : b.overlaps(view_)) continue;
      // Tested 5 tenths larger but filed at its true size, which leaves a little space between
      // neighbours.
      if (taken_.hits(b.grown(5))) continue;
      if (pass == 0 && std::any_of(lines_->begin(), lines_->end(),
                                   [&](const Segment& l) { return crosses(l.from, l.to, b); })) {
        continue;
      }
      chosen = static_cast<int>(i);
      break;
    }
  }
  const auto used = static_cast<std::size_t>(chosen >= 0 ? chosen : 0);
  const Box& use = boxes[used];
  // A label left out is not filed, or its unseen box would block later ones.
  if (chosen >= 0) taken_.add(use);
  const LabelCandidate& c = kLabelCandidates[used];
  const Anchor anchor = c.across == LabelCandidate::kRight  ? Anchor::kStart
                        : c.across == LabelCandidate::kLeft ? Anchor::kEnd
                                                            : Anchor::kMiddle;
  const Tenths x = anchor == Anchor::kStart ? use.x0
                   : anchor == Anchor::kEnd ? use.x1
                                            : (use.x0 + use.x1) / 2;
  return {use, {x, use.y0 + ascent}, anchor, chosen};
}

}  // namespace ridedov::map
