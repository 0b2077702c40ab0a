#include "map/escape.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/cp437.h"

namespace ridedov::map {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes that each format copies as they are: printable ASCII but for its own markup characters.
struct PlainBytes {
  bool xml[256] = {};
  bool json[256] = {};
  constexpr PlainBytes() {
    for (int c = 0x20; c < 0x7F; ++c) {
      xml[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
      json[c] = c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
    }
  }
};
constexpr PlainBytes kPlain;

bool plain_xml(char c) { return kPlain.xml[static_cast<unsigned char>(c)]; }
bool plain_json(char c) { return kPlain.json[static_cast<unsigned char>(c)]; }

// Decodes one UTF-8 character at text[*at] and moves past it. A byte that starts no
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF included) gives
// U+FFFD and is passed over alone.
char32_t next_code_point(std::string_view text, std::size_t* at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  if (lead < 0x80) {
    ++*at;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    minimum = 0x10000;
  } else {
    ++*at;
    return kReplacement;
  }
  if (*at + static_cast<std::size_t>(length) > text.size()) {
    ++*at;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(*at + static_cast<std::size_t>(i));
    if ((next & 0xC0u) != 0x80u) {
      ++*at;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*at;
    return kReplacement;
  }
  *at += static_cast<std::size_t>(length);
  return value;
}

}  // namespace

void xml_text(std::string_view utf8, std::string* out) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    // Plain ASCII, the common case, is copied a run at a time.
    std::size_t end = at;
    while (end < utf8.size() && plain_xml(utf8[end])) ++end;
    out->append(utf8.data() + at, end - at);
    at = end;
    if (at == utf8.size()) break;
    switch (utf8[at]) {
      case '&':
        *out += "&amp;";
        ++at;
        continue;
      case '<':
        *out += "&lt;";
        ++at;
        continue;
      case '>':
        *out += "&gt;";
        ++at;
        continue;
      case '"':
        *out += "&quot;";
        ++at;
        continue;
      case '\'':
        *out += "&#39;";
        ++at;
        continue;
      default:
        break;
    }
    char32_t cp = next_code_point(utf8, &at);
    if (cp == '\r') {
      *out += "&#13;";
      continue;
    }
    if ((cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFE ||
        cp == 0xFFFF) {
      cp = kReplacement;
    }
    text::append_utf8(cp, out);
  }
}

std::string xml_text(std::string_view utf8) {
  std::string out;
  xml_text(utf8, &out);
  return out;
}

namespace {

// The inside of a JSON string: its characters, escaped.
void json_escape(std::string_view utf8, std::string* out) {
  std::size_t at = 0;
  char escape[8];
  while (at < utf8.size()) {
    // Plain ASCII that needs no escape is copied a run at a time.
    std::size_t end = at;
    while (end < utf8.size() && plain_json(utf8[end])) ++end;
    out->append(utf8.data() + at, end - at);
    at = end;
    if (at == utf8.size()) break;
    const char32_t cp = next_code_point(utf8, &at);
    switch (cp) {
      case '"':
        *out += "\\\"";
        continue;
      case '\\':
        *out += "\\\\";
        continue;
      case '\n':
        *out += "\\n";
        continue;
      case '\t':
        *out += "\\t";
        continue;
      default:
        break;
    }
    if (cp < 0x20 || cp == '<' || cp == '>' || cp == '&' || cp == 0x2028 || cp == 0x2029) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(cp));
      *out += escape;
    } else {
      text::append_utf8(cp, out);
    }
  }
}

}  // namespace

void json_string(std::string_view utf8, std::string* out) {
  *out += '"';
  json_escape(utf8, out);
  *out += '"';
}

std::string json_string(std::string_view utf8) {
  std::string out;
  json_string(utf8, &out);
  return out;
}

std::string game_text(std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  return text::cp437_to_utf8(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

namespace {

// Each byte's glyph as one format escapes it, and which bytes are their own escaped glyph.
struct GlyphForms {
  struct Form {
    char text[kGlyphEscapeRoom + kGlyphEscapeSlack];  // copied whole, `size` of it kept
    unsigned char size;
  };
  Form form[256] = {};
  unsigned char escaped[256] = {};  // 1 for a byte that is not its own escaped glyph

  explicit GlyphForms(void (*escape)(std::string_view, std::string*)) {
    for (int b = 0; b < 256; ++b) {
      std::string glyph;
      text::append_utf8(text::cp437_glyph(static_cast<unsigned char>(b)), &glyph);
      std::string made;
      escape(glyph, &made);
      Form& f = form[b];
      f.size = static_cast<unsigned char>(made.copy(f.text, kGlyphEscapeRoom));
      escaped[b] = made.size() == 1 && made[0] == static_cast<char>(b) ? 0 : 1;
    }
  }
};

// Made at their first use and only read after.
const GlyphForms& xml_forms() {
  static const GlyphForms forms(
      [](std::string_view utf8, std::string* out) { xml_text(utf8, out); });
  return forms;
}

const GlyphForms& json_forms() {
  static const GlyphForms forms(json_escape);
  return forms;
}

// Eight bytes at a time: copied at once when none of them needs its escape, which the table
// of plain bytes tells, read for all eight before a single test.
char* put_glyph_forms(std::string_view bytes, const GlyphForms& forms, char* p) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = at + bytes.size();
  const unsigned char* const escaped = forms.escaped;
  const auto put_one = [&](unsigned char c) {
    const GlyphForms::Form& f = forms.form[c];
    std::memcpy(p, f.text, sizeof f.text);
    p += f.size;
  };
  for (; end - at >= 8; at += 8) {
    const unsigned any = escaped[at[0]] | escaped[at[1]] | escaped[at[2]] | escaped[at[3]] |
                         escaped[at[4]] | escaped[at[5]] | escaped[at[6]] | escaped[at[7]];
    if (any == 0) {
      std::memcpy(p, at, 8);
      p += 8;
    } else {
      for (int i = 0; i < 8; ++i) put_one(at[i]);
    }
  }
  for (; at < end; ++at) {
    if (escaped[*at] == 0) {
      *p++ = static_cast<char>(*at);
    } else {
      put_one(*at);
    }
  }
  return p;
}

// The same appended to *out, through room for the longest escapes: on the stack for a name.
void append_glyph_forms(std::string_view bytes, const GlyphForms& forms, std::string* out) {
  constexpr std::size_t kShort = 128;
  if (bytes.size() <= kShort) {
    char escaped[kShort * kGlyphEscapeRoom + kGlyphEscapeSlack];
    out->append(escaped,
                static_cast<std::size_t>(put_glyph_forms(bytes, forms, escaped) - escaped));
    return;
  }
  const std::size_t used = out->size();
  out->resize(used + bytes.size() * kGlyphEscapeRoom + kGlyphEscapeSlack);
  char* const start = &(*out)[0];
  out->resize(static_cast<std::size_t>(put_glyph_forms(bytes, forms, start + used) - start));
}

std::string_view up_to_nul(std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

}  // namespace

void xml_glyphs(std::string_view bytes, std::string* out) {
  append_glyph_forms(bytes, xml_forms(), out);
}

void json_glyphs(std::string_view bytes, std::string* out) {
  append_glyph_forms(bytes, json_forms(), out);
}

char* put_xml_glyphs(std::string_view bytes, char* p) {
  return put_glyph_forms(bytes, xml_forms(), p);
}

char* put_json_glyphs(std::string_view bytes, char* p) {
  return put_glyph_forms(bytes, json_forms(), p);
}

void xml_game_text(std::string_view bytes, std::string* out) { xml_glyphs(up_to_nul(bytes), out); }

void json_game_string(std::string_view bytes, std::string* out) {
  *out += '"';
  json_glyphs(up_to_nul(bytes), out);
  *out += '"';
}

}  // namespace ridedov::map
