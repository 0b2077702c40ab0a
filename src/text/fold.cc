#include "text/fold.h"

#include "text/cp437.h"

namespace ridedov::text {

namespace {

// The base letters of U+00C0 to U+00FF; "" for the two signs among them (× and ÷), which
// stay as they are.
constexpr const char* kLatin1[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",
};

// The base letters of U+0100 to U+017F, in runs: Latin Extended-A keeps each letter's capital
// and small forms side by side, so a run of the same base covers both.
struct Run {
  int length;
  const char* base;
};
constexpr Run kExtendedA[] = {{6, "a"},  {8, "c"},  {4, "d"}, {10, "e"}, {8, "g"},  {4, "h"},
                              {10, "i"}, {2, "ij"}, {2, "j"}, {3, "k"},  {10, "l"}, {9, "n"},
                              {6, "o"},  {2, "oe"}, {6, "r"}, {8, "s"},  {6, "t"},  {12, "u"},
                              {2, "w"},  {3, "y"},  {6, "z"}, {1, "s"}};

const char* extended_a_base(char32_t code_point) {
  int at = static_cast<int>(code_point) - 0x100;
  for (const Run& run : kExtendedA) {
    if (at < run.length) return run.base;
    at -= run.length;
  }
  return nullptr;
}

// The length of the well-formed UTF-8 character at the start of `text`, its code point in
// *code_point; 0 when the bytes there are no such character.
std::size_t utf8_character(std::string_view text, char32_t* code_point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return 0;
  *code_point = value;
  return length;
}

}  // namespace

void append_folded(char32_t c, std::string* out) {
  const char* base = nullptr;
  if (c >= 'A' && c <= 'Z') {
    c += 'a' - 'A';
  } else if (c >= 0xC0 && c <= 0xFF) {
    base = kLatin1[c - 0xC0];
    if (*base == '\0') base = nullptr;
  } else if (c >= 0x100 && c <= 0x17F) {
    base = extended_a_base(c);
  } else if (c >= 0x300 && c <= 0x36F) {
    return;  // a combining accent: the letter before it is its base
  } else if (c == 0xAA) {
    base = "a";
  } else if (c == 0xBA) {
    base = "o";
  } else if (c == 0x192) {
    base = "f";
  } else if (c == 0x207F) {
    base = "n";
  } else if (c == 0xB5) {
    c = 0x3BC;  // the micro sign is the small letter mu
  } else if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || c == 0x3C2) {
    c = c == 0x3C2 ? char32_t{0x3C3} : c + 0x20;  // final sigma is sigma
  }
  if (base != nullptr) {
    *out += base;
  } else {
    append_utf8(c, out);
  }
}

std::string fold_stored_name(std::string_view cp437_bytes) {
  std::string key;
  key.reserve(cp437_bytes.size());
  for (const char byte : cp437_bytes) {
    append_folded(cp437_glyph(static_cast<unsigned char>(byte)), &key);
  }
  return key;
}

std::string fold_typed_text(std::string_view utf8) {
  std::string key;
  key.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = 0;
    std::size_t length = utf8_character(utf8.substr(at), &c);
    if (length == 0) {
      c = cp437_glyph(static_cast<unsigned char>(utf8[at]));
      length = 1;
    }
    append_folded(c, &key);
    at += length;
  }
  return key;
}

}  // namespace ridedov::text
