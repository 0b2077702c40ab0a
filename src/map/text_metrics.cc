/*
 * Adds up table advances to get a text's width, and breaks a text into byte ranges that fit a
 * given room. Both wrap_text and its helper longest_fit decide by calling text_width on the whole
 * stretch from the line's start, so a line is measured just as a caller would measure it. Words
 * are tried first; longest_fit steps in when not even one fits.
 */
#include "map/text_metrics.h"

#include <algorithm>

namespace ridedov::map {

Tenths text_width(std::string_view utf8, Tenths size, Weight weight) {
  // Advances of ' ' to '~' in 1/2048 em.
  static constexpr short kAscii[95] = {
      651,  823,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,
      651,  690,  1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,
      1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,
      604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025,
      1403, 1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260,
      720,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253, 1300, 1300, 842,  1067,
      803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
  // The same in the bold face, and its wide characters as wide as a dash.
  static constexpr short kBoldAscii[95] = {
      713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,
      778,  748,  1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,
      1716, 1716, 1716, 1188, 2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,
      762,  1587, 1305, 2038, 1714, 1741, 1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259,
      1579, 1483, 1485, 936,  748,  936,  1716, 1024, 1024, 1382, 1466, 1214, 1466, 1389,
      891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407, 1466, 1466, 1010, 1219,
      979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
  const bool bold = weight == Weight::kBold;
  const short* const ascii = bold ? kBoldAscii : kAscii;
  const Tenths wide = bold ? 2048 : 1700;
  Tenths units = 0;
  for (const char byte : utf8) {
    const auto c = static_cast<unsigned char>(byte);
    // A character is counted by its lead byte alone, so two or three bytes still add one advance.
    if ((c & 0xC0u) == 0x80u) continue;  // inside a character
    // The range check keeps the index within 0 to 94; control characters, DEL and lead bytes have
    // no entry and take the wide advance.
    units += c >= 0x20 && c < 0x7F ? ascii[c - 0x20] : wide;
  }
  // Scaling the sum once rounds down once: "i" at size 110 gives 569 * 110 / 2048 = 30, plus 27 to
  // spare. The spare is added per call, so widths of pieces don't add up to the width of the
  // whole.
  return units * size / 2048 + size / 4;
}

namespace {

bool inside_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }

// The end of the longest start of text[begin, limit) that fits in `room`, cut between
// characters, and never before the first character.
std::size_t longest_fit(std::string_view utf8, std::size_t begin, std::size_t limit, Tenths size,
                        Tenths room, Weight weight) {
  // The first character is taken unmeasured, so the caller moves on even when nothing fits; begin
  // must lie below limit.
  std::size_t end = begin + 1;
  while (end < limit && inside_character(utf8[end])) ++end;
  for (std::size_t next = end; next < limit; end = next) {
    ++next;
    while (next < limit && inside_character(utf8[next])) ++next;
    // Leaving here skips the loop's step, so end stays after the last character that fitted.
    if (text_width(utf8.substr(begin, next - begin), size, weight) > room) break;
  }
  return end;
}

}  // namespace

std::vector<TextSpan> wrap_text(std::string_view utf8, Tenths size, Tenths room, Weight weight) {
  std::vector<TextSpan> lines;
  if (text_width(utf8, size, weight) <= room) return {{0, utf8.size()}};
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    // As many words as fit, each word with the blanks before it.
    std::size_t end = begin;
    // Here word is the end of the last word accepted, so the search from it passes over the blanks
    // first.
    for (std::size_t word = begin; word < utf8.size();) {
      std::size_t next = utf8.find_first_not_of(' ', word);
      if (next == std::string_view::npos) break;
      next = std::min(utf8.find(' ', next), utf8.size());
      if (text_width(utf8.substr(begin, next - begin), size, weight) > room) break;
      end = next;
      word = next;
    }
    if (end == begin) {
      // Blanks at begin are skipped before looking for the word's end, or the limit could equal
      // begin.
      const std::size_t word_end = utf8.find(' ', utf8.find_first_not_of(' ', begin));
      end = longest_fit(utf8, begin, std::min(word_end, utf8.size()), size, room, weight);
    }
    lines.push_back({begin, end});
    // After a cut inside a word, end is no blank and the rest of the word opens the next line.
    // Trailing blanks give npos, clamped to the size, which ends the loop.
    begin = std::min(utf8.find_first_not_of(' ', end), utf8.size());
  }
  return lines;
}

}  // namespace ridedov::map
