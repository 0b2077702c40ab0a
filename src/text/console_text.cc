#include "text/console_text.h"

namespace ridedov::text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The valid range of the second byte after a lead byte (the first continuation), which rules
// out overlong forms, surrogates and code points past U+10FFFF; the later ones are 80 to BF.
struct SecondRange {
  unsigned char low;
  unsigned char high;
};

SecondRange second_range(unsigned char lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {0x80, 0xBF};
  }
}

// Bytes after the lead byte: 0 for ASCII, -1 for a byte that starts no sequence.
int continuation_count(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

void append_utf16(char32_t code_point, std::u16string* out) {
  if (code_point < 0x10000) {
    out->push_back(static_cast<char16_t>(code_point));
  } else {
    const char32_t v = code_point - 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
  }
}

}  // namespace

std::size_t ConsoleText::convert_whole(std::string_view utf8, std::u16string* out) const {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int more = continuation_count(lead);
    if (more == 0) {
      if (lead == '\n') out->push_back(u'\r');
      out->push_back(lead);
      ++i;
      continue;
    }
    if (more < 0) {
      out->push_back(kReplacement);
      ++i;
      continue;
    }
    // How many of the continuation bytes are there and valid.
    const SecondRange second = second_range(lead);
    const std::size_t available = utf8.size() - i - 1;
    int valid = 0;
    for (; valid < more && static_cast<std::size_t>(valid) < available; ++valid) {
      const auto c = static_cast<unsigned char>(utf8[i + 1 + static_cast<std::size_t>(valid)]);
      const bool ok = valid == 0 ? c >= second.low && c <= second.high : (c & 0xC0) == 0x80;
      if (!ok) break;
    }
    if (valid < more && static_cast<std::size_t>(valid) == available) {
      return i;  // cut by the end of the text: the next piece may complete it
    }
    if (valid < more) {
      out->push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t code_point = lead & (0x7F >> (more + 1));
    for (int k = 1; k <= more; ++k) {
      code_point = (code_point << 6) |
                   (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    }
    append_utf16(code_point, out);
    i += static_cast<std::size_t>(more) + 1;
  }
  return i;
}

void ConsoleText::convert(std::string_view utf8, std::u16string* out) {
  if (held_.empty()) {
    const std::size_t used = convert_whole(utf8, out);
    held_.assign(utf8.substr(used));
    return;
  }
  // The held start of a sequence and enough of the new piece to complete it.
  std::string joined = held_;
  joined.append(utf8.substr(0, 4));
  const std::size_t used = convert_whole(joined, out);
  if (used < held_.size()) {
    // Still cut: the new piece was too short to complete it.
    held_ = joined.substr(used);
    return;
  }
  const std::size_t taken = used - held_.size();
  held_.clear();
  convert(utf8.substr(taken), out);
}

void ConsoleText::finish(std::u16string* out) {
  if (!held_.empty()) out->push_back(kReplacement);
  held_.clear();
}

}  // namespace ridedov::text
