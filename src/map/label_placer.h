// Sets the names of places beside what they name: each label tries a fixed list of candidate
// positions in order and takes the first that covers nothing set before it and stays inside
// the view; a label with no such position is left out. Labels are placed in the order given,
// so earlier ones have the first choice.
#ifndef RIDEDOV_MAP_LABEL_PLACER_H_
#define RIDEDOV_MAP_LABEL_PLACER_H_

#include <cstddef>
#include <vector>

#include "map/box_index.h"
#include "map/geometry.h"

namespace ridedov::map {

/// Which end of the text its x names, as SVG's text-anchor does.
enum class Anchor { kStart, kMiddle, kEnd };

/// "start", "middle" or "end".
const char* anchor_name(Anchor anchor);

/// A candidate position, relative to the box around what the label names (`around`) and the
/// place's dot: beside that box to the right, to the left or centred on the dot across; level
/// with the dot, above or below the box up and down; `gap` away from the box on the sides it
/// keeps off.
struct LabelCandidate {
  enum Across { kRight, kLeft, kCentred } across;
  enum UpDown { kLevel, kAbove, kBelow } up_down;
  Tenths gap;
};

/// The candidates in the order they are tried: right, left, above, below with a gap, then the
/// four corners touching the box.
extern const LabelCandidate kLabelCandidates[8];
constexpr std::size_t kLabelCandidateCount = 8;

/// The box of a text `width` wide and `height` tall at this candidate.
Box candidate_box(const LabelCandidate& candidate, Point dot, const Box& around, Tenths width,
                  Tenths height);

/// A line on the map (an arrow's) that labels keep clear of when they can.
struct Segment {
  Point from, to;
};

/// Where a label went.
struct LabelPlacement {
  Box box;        ///< the text's box (the first candidate's when left out)
  Point at;       ///< the text's anchor point on its baseline
  Anchor anchor;  ///< which end `at` names
  int candidate;  ///< the index into kLabelCandidates; -1 when left out
  bool shown() const { return candidate >= 0; }
};

class LabelPlacer {
 public:
  /// Labels go into `taken` (which holds what they must not cover) as they are placed; they
  /// keep inside `view` when their dot lies in it, and outside it when not, so that no edge of
  /// the view cuts one; and off `lines` while there are at most kMostLinesKeptClear of them,
  /// when a candidate clear of them all can be had. `lines` may be null: none kept clear of.
  LabelPlacer(BoxIndex* taken, const Box& view, const std::vector<Segment>* lines);

  /// Beyond this many lines, too many to tell apart, labels do not keep off them.
  static constexpr std::size_t kMostLinesKeptClear = 500;

  /// Places a label `width` wide, of the given ascent and descent, for the dot at `dot`
  /// with `around` to keep clear of.
  LabelPlacement place(Point dot, const Box& around, Tenths width, Tenths ascent, Tenths descent);

 private:
  BoxIndex& taken_;
  Box view_;
  const std::vector<Segment>* lines_;  // null when none are kept clear of
};

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_LABEL_PLACER_H_
