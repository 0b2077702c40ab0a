#include "fuzz/text_scans.h"

#include <cstdint>
#include <cstring>

#include "fuzz/scan.h"

namespace ridedov::fuzz {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;

// Eight bytes from p, whatever their alignment.
RIDEDOV_SCAN std::uint64_t word_at(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, 8);
  return word;
}

// The high bit of a byte of the word is set when it is below a blank (when at least one is,
// that is exact; the others may be marked too).
RIDEDOV_SCAN std::uint64_t below_blank(std::uint64_t word) {
  return (word - 0x20 * kOnes) & ~word & kHigh;
}

// Likewise for the byte c (DEL, '<').
RIDEDOV_SCAN std::uint64_t has_byte(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (static_cast<unsigned char>(c) * kOnes);
  return (x - kOnes) & ~x & kHigh;
}

// C0, DEL and, with c1, C1.
RIDEDOV_SCAN bool control(unsigned char byte, bool c1) {
  return byte < 0x20 || byte == 0x7F || (c1 && byte >= 0x80 && byte <= 0x9F);
}

RIDEDOV_SCAN bool terminal_control(unsigned char byte, bool c1) {
  return byte != '\n' && control(byte, c1);
}

}  // namespace

RIDEDOV_SCAN bool clean_utf8(const char* text, std::size_t size) {
  const char* p = text;
  const char* const end = text + size;
  while (p < end) {
    // Eight bytes at a time while they are printable ASCII, as most of a page is.
    if (end - p >= 8) {
      const std::uint64_t word = word_at(p);
      if (((word & kHigh) | below_blank(word) | has_byte(word, 0x7F)) == 0) {
        p += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return false;
      ++p;
      continue;
    }
    const std::ptrdiff_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || end - p < length) return false;
    for (std::ptrdiff_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return false;
    }
    p += length;
  }
  return true;
}

// One pass that stops at each '<' and compares by hand: the library's search would compare
// through memcmp there, which the fuzzer traces and takes the page's markup for words to try.
RIDEDOV_SCAN void count_tags(const char* text, std::size_t size, const char* const* tags,
                             std::size_t tag_count, std::size_t* counts) {
  for (std::size_t t = 0; t < tag_count; ++t) counts[t] = 0;
  const char* const end = text + size;
  for (const char* at = text; at < end; ++at) {
    // Eight bytes at a time up to the next word that holds a '<'.
    while (end - at >= 8 && has_byte(word_at(at), '<') == 0) at += 8;
    if (at == end) break;
    if (*at != '<') continue;
    for (std::size_t t = 0; t < tag_count; ++t) {
      const char* a = at;
      const char* b = tags[t];
      while (*b != '\0' && a < end && *a == *b) {
        ++a;
        ++b;
      }
      if (*b == '\0') ++counts[t];
    }
  }
}

RIDEDOV_SCAN bool has_terminal_control(const char* text, std::size_t size, bool c1) {
  const char* p = text;
  const char* const end = text + size;
  // Eight bytes at a time while none is below a blank, DEL or (with c1) has its high bit set.
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = word_at(p);
    if ((below_blank(word) | has_byte(word, 0x7F) | (c1 ? word & kHigh : 0)) == 0) continue;
    for (int i = 0; i < 8; ++i) {
      if (terminal_control(static_cast<unsigned char>(p[i]), c1)) return true;
    }
  }
  for (; p < end; ++p) {
    if (terminal_control(static_cast<unsigned char>(*p), c1)) return true;
  }
  return false;
}

RIDEDOV_SCAN bool byte_for_byte_but_controls(const char* stored, const char* shown,
                                             std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto s = static_cast<unsigned char>(shown[i]);
    const auto b = static_cast<unsigned char>(stored[i]);
    if (s != b && !(s == '?' && control(b, true))) return false;
  }
  return true;
}

RIDEDOV_SCAN bool glyph_for_glyph(const char* stored, std::size_t stored_size, const char* shown,
                                  std::size_t shown_size, const Glyph* glyphs) {
  const char* at = shown;
  const char* const end = shown + shown_size;
  for (std::size_t i = 0; i < stored_size; ++i) {
    const auto byte = static_cast<unsigned char>(stored[i]);
    if (byte == '\n' && at < end && *at == '\n') {
      ++at;
      continue;
    }
    // By hand: a library comparison per byte would feed the fuzzer's comparison tracing.
    const Glyph& glyph = glyphs[byte];
    if (static_cast<std::size_t>(end - at) < glyph.length) return false;
    for (std::size_t g = 0; g < glyph.length; ++g) {
      if (at[g] != glyph.bytes[g]) return false;
    }
    at += glyph.length;
  }
  return at == end;
}

}  // namespace ridedov::fuzz
