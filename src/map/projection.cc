/*
 * Chooses the rectangle of the game world to show and works out the picture's size from it. The
 * frame starts from the places the quests name, loses its outliers, gains nearby landmarks and is
 * widened to a least size, in that order, because each step measures the result of the one before.
 * The projection then fixes one scale for both axes, so the map keeps its proportions.
 */
#include "map/projection.h"

#include <algorithm>
#include <utility>

namespace ridedov::map {

GameFrame frame_of(const report::SaveOverview& overview, const std::vector<QuestTableRow>& rows) {
  // Each place once, however many quests name it.
  std::vector<bool> named(static_cast<std::size_t>(data::kLocationSlots), false);
  for (const QuestTableRow& row : rows) {
    const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
    if (row.on_map) named[static_cast<std::size_t>(quest.destination.slot)] = true;
    // A row has a line only when its destination and delivery place are both drawn.
    if (row.has_line) named[static_cast<std::size_t>(quest.delivery.slot)] = true;
  }
  std::vector<std::pair<int, int>> points;
  for (const report::MapPlace& p : overview.places) {
    if (named[static_cast<std::size_t>(p.slot)]) points.emplace_back(p.x, p.y);
  }
  if (points.empty()) {
    for (const report::MapPlace& p : overview.places) points.emplace_back(p.x, p.y);
  }
  GameFrame frame;
  if (points.empty()) return frame;
  // Far outliers: beyond three spreads of the middle half, in either coordinate.
  std::vector<int> xs, ys;
  xs.reserve(points.size());
  ys.reserve(points.size());
  for (const auto& [x, y] : points) {
    xs.push_back(x);
    ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  const auto bounds = [](const std::vector<int>& v, long* lo, long* hi) {
    // Quartiles are picked by index, without interpolation: of 8 sorted values, those at 2 and 6.
    const long q1 = v[v.size() / 4];
    const long q3 = v[v.size() * 3 / 4];
    // The floor of 16 keeps close neighbours when the middle half coincides: with both quartiles
    // at 50, values from 2 to 98 stay.
    const long spread = std::max<long>(q3 - q1, 16);
    *lo = q1 - 3 * spread;
    *hi = q3 + 3 * spread;
  };
  long xlo, xhi, ylo, yhi;
  bounds(xs, &xlo, &xhi);
  bounds(ys, &ylo, &yhi);
  bool any = false;
  const auto take = [&](int x, int y) {
    // The first point replaces the zero frame; otherwise the origin would always be inside.
    if (!any) {
      frame = {x, y, x, y};
      any = true;
    }
    frame.x0 = std::min(frame.x0, x);
    frame.x1 = std::max(frame.x1, x);
    frame.y0 = std::min(frame.y0, y);
    frame.y1 = std::max(frame.y1, y);
  };
  // Fewer than half the points can fail either axis, so at least one passes both and the core is
  // never empty.
  for (const auto& [x, y] : points) {
    if (x >= xlo && x <= xhi && y >= ylo && y <= yhi) take(x, y);
  }
  // A fixed copy, since take() grows the frame: measured against the growing frame, one landmark
  // could pull in the next and the order of places would matter.
  const GameFrame core = frame;
  const int pad = std::max({(core.x1 - core.x0) / 4, (core.y1 - core.y0) / 4, 16});
  for (const report::MapPlace& p : overview.places) {
    if (p.landmark && p.x >= core.x0 - pad && p.x <= core.x1 + pad && p.y >= core.y0 - pad &&
        p.y <= core.y1 + pad) {
      take(p.x, p.y);
    }
  }
  // So that a single place is not blown up to the whole view.
  constexpr int kLeast = 32;
  // An odd shortfall puts the extra square on the high side: a width of 11 lacks 21, so 10 go
  // below and 11 above.
  if (frame.x1 - frame.x0 < kLeast) {
    frame.x0 -= (kLeast - (frame.x1 - frame.x0)) / 2;
    frame.x1 = frame.x0 + kLeast;
  }
  if (frame.y1 - frame.y0 < kLeast) {
    frame.y0 -= (kLeast - (frame.y1 - frame.y0)) / 2;
    frame.y1 = frame.y0 + kLeast;
  }
  return frame;
}

Projection::Projection(const GameFrame& frame, Tenths span) : frame_(frame), span_(span) {
  // At least 1, because an all-zero frame would otherwise make the scale divide by zero.
  game_span_ = std::max<Tenths>({frame.x1 - frame.x0, frame.y1 - frame.y0, 1});
  map_width_ = (frame.x1 - frame.x0) * span_ / game_span_;
  map_height_ = (frame.y1 - frame.y0) * span_ / game_span_;
  width_ = std::max(map_width_ + 2 * kMargin, kMinWidth);
}

Box Projection::view() const { return {0, kCaption, width_, kCaption + map_height_ + 2 * kMargin}; }

}  // namespace ridedov::map
