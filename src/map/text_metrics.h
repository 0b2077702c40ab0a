// How much room a line of text takes on the map: its advance and its height about the
// baseline, in tenths of a pixel, measured on the wide side so that the browser's text is
// never larger than the room planned for it.
#ifndef RIDEDOV_MAP_TEXT_METRICS_H_
#define RIDEDOV_MAP_TEXT_METRICS_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "map/geometry.h"

namespace ridedov::map {

/// The weight a text is set in: a bold face's letters are wider.
enum class Weight { kRegular, kBold };

/// The advance of a UTF-8 text at font size `size` (tenths), in a sans-serif's widths of
/// `weight`, plus a quarter of the size to spare. Every character outside printable ASCII
/// counts as a wide one; bytes inside a character add nothing.
Tenths text_width(std::string_view utf8, Tenths size, Weight weight = Weight::kRegular);

/// A stretch of a text, as byte offsets [begin, end).
struct TextSpan {
  std::size_t begin;
  std::size_t end;
  bool operator==(const TextSpan& o) const { return begin == o.begin && end == o.end; }
};

/// The text cut into lines none of which is wider than `room` by text_width at `size`: each
/// line as many words as fit, the blanks where it breaks left out; a word wider than a line of
/// its own is cut between its characters. One line, the whole text, when it fits (or is
/// empty); a character wider than `room` takes a line alone.
std::vector<TextSpan> wrap_text(std::string_view utf8, Tenths size, Tenths room,
                                Weight weight = Weight::kRegular);

/// The font's height above the baseline, and below it, at font size `size`.
inline Tenths ascent_of(Tenths size) { return size * 95 / 100; }
inline Tenths descent_of(Tenths size) { return size * 25 / 100; }

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_TEXT_METRICS_H_
