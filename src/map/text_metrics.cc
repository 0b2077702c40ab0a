#include "map/text_metrics.h"

#include <algorithm>

namespace ridedov::map {

Tenths text_width(std::string_view utf8, Tenths size) {
  // Advances of ' ' to '~' in 1/2048 em.
  static constexpr short kAscii[95] = {
      651,  823,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,
      651,  690,  1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,
      1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,
      604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025,
      1403, 1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260,
      720,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253, 1300, 1300, 842,  1067,
      803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
  constexpr Tenths kWide = 1700;
  Tenths units = 0;
  for (const char byte : utf8) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c & 0xC0u) == 0x80u) continue;  // inside a character
    units += c >= 0x20 && c < 0x7F ? kAscii[c - 0x20] : kWide;
  }
  return units * size / 2048 + size / 4;
}

namespace {

bool inside_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }

// The end of the longest start of text[begin, limit) that fits in `room`, cut between
// characters, and never before the first character.
std::size_t longest_fit(std::string_view utf8, std::size_t begin, std::size_t limit, Tenths size,
                        Tenths room) {
  std::size_t end = begin + 1;
  while (end < limit && inside_character(utf8[end])) ++end;
  for (std::size_t next = end; next < limit; end = next) {
    ++next;
    while (next < limit && inside_character(utf8[next])) ++next;
    if (text_width(utf8.substr(begin, next - begin), size) > room) break;
  }
  return end;
}

}  // namespace

std::vector<TextSpan> wrap_text(std::string_view utf8, Tenths size, Tenths room) {
  std::vector<TextSpan> lines;
  if (text_width(utf8, size) <= room) return {{0, utf8.size()}};
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    // As many words as fit, each word with the blanks before it.
    std::size_t end = begin;
    for (std::size_t word = begin; word < utf8.size();) {
      std::size_t next = utf8.find_first_not_of(' ', word);
      if (next == std::string_view::npos) break;
      next = std::min(utf8.find(' ', next), utf8.size());
      if (text_width(utf8.substr(begin, next - begin), size) > room) break;
      end = next;
      word = next;
    }
    if (end == begin) {
      const std::size_t word_end = utf8.find(' ', utf8.find_first_not_of(' ', begin));
      end = longest_fit(utf8, begin, std::min(word_end, utf8.size()), size, room);
    }
    lines.push_back({begin, end});
    begin = std::min(utf8.find_first_not_of(' ', end), utf8.size());
  }
  return lines;
}

}  // namespace ridedov::map
