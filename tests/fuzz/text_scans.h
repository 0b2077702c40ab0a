// The fuzz target's checks of a whole text in one pass: a page's bytes, the tags it holds, and
// a run's output as a terminal is shown it against the stored text.
#ifndef RIDEDOV_TESTS_FUZZ_TEXT_SCANS_H_
#define RIDEDOV_TESTS_FUZZ_TEXT_SCANS_H_

#include <cstddef>

namespace ridedov::fuzz {

/// True for well-formed UTF-8 without control characters other than tab and line feed.
bool clean_utf8(const char* text, std::size_t size);

/// Sets counts[t] to how often tags[t] (each starting with '<') occurs in the text.
void count_tags(const char* text, std::size_t size, const char* const* tags, std::size_t tag_count,
                std::size_t* counts);

/// True when the text holds a control byte other than the line feed, which the program's own
/// text ends its lines with: C0 and DEL and, with c1, C1, what a terminal in that character
/// set takes as a control.
bool has_terminal_control(const char* text, std::size_t size, bool c1);

/// True when each byte shown is the stored one, or '?' for a control (C1 included).
bool byte_for_byte_but_controls(const char* stored, const char* shown, std::size_t size);

/// A stored byte as a UTF-8 terminal shows it.
struct Glyph {
  char bytes[4];
  std::size_t length;
};

/// True when `shown` is `stored` with each byte as its glyph in glyphs[256], but for line feeds
/// that stay line feeds: the program's own, and only where the stored text has one.
bool glyph_for_glyph(const char* stored, std::size_t stored_size, const char* shown,
                     std::size_t shown_size, const Glyph* glyphs);

}  // namespace ridedov::fuzz

#endif  // RIDEDOV_TESTS_FUZZ_TEXT_SCANS_H_
