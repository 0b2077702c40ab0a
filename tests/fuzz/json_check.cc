#include "fuzz/json_check.h"

#include <string_view>
#include <vector>

namespace ridedov::fuzz {

namespace {

class Checker {
 public:
  Checker(const std::string& text, const std::string& counted) : s_(text), counted_(counted) {}

  bool document(long* count, std::string* error) {
    skip_space();
    if (!value(0, false)) return fail_with(error);
    skip_space();
    if (at_ != s_.size()) {
      fault_ = "text after the value";
      return fail_with(error);
    }
    *count = count_;
    return true;
  }

 private:
  bool fail_with(std::string* error) {
    *error = "at byte " + std::to_string(at_) + ": " + fault_;
    return false;
  }
  bool fail(const char* what) {
    fault_ = what;
    return false;
  }
  // The scans go through local cursors: with at_ a member, every step would read the text's
  // size and start again.
  void skip_space() {
    const char* p = s_.data() + at_;
    const char* const end = s_.data() + s_.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    at_ = static_cast<std::size_t>(p - s_.data());
  }
  // By hand, not through memcmp, which the fuzzer traces: every member name of every object
  // meets every other.
  static bool same_text(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  bool literal(std::string_view word) {
    if (s_.compare(at_, word.size(), word) != 0) return fail("unknown literal");
    at_ += word.size();
    return true;
  }

  // `counting`: the value is the counted member of the top-level object.
  bool value(int depth, bool counting) {
    if (depth > 64) return fail("nested too deep");
    if (at_ >= s_.size()) return fail("value expected");
    const char c = s_[at_];
    if (c == '{') return object(depth);
    if (c == '[') return array(depth, counting);
    if (c == '"') return string(nullptr);
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    return number();
  }

  bool object(int depth) {
    ++at_;
    skip_space();
    if (at_ < s_.size() && s_[at_] == '}') {
      ++at_;
      return true;
    }
    // The names seen in this object, one list per level, kept for their storage.
    const auto level = static_cast<std::size_t>(depth);
    if (names_.size() <= level) names_.resize(level + 1);
    names_[level].clear();
    while (true) {
      skip_space();
      if (at_ >= s_.size() || s_[at_] != '"') return fail("member name expected");
      if (!string(&name_)) return false;
      names_[level].push_back(name_);
      const bool counting = depth == 0 && name_ == counted_;
      skip_space();
      if (at_ >= s_.size() || s_[at_] != ':') return fail("':' expected");
      ++at_;
      skip_space();
      if (!value(depth + 1, counting)) return false;
      // Told after the value, where the tree parser finds it.
      const std::vector<std::string>& seen = names_[level];
      for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        if (same_text(seen[i], seen.back())) return fail("repeated name");
      }
      skip_space();
      if (at_ < s_.size() && s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < s_.size() && s_[at_] == '}') {
        ++at_;
        return true;
      }
      return fail("',' or '}' expected");
    }
  }

  bool array(int depth, bool counting) {
    ++at_;
    long items = 0;
    skip_space();
    if (at_ < s_.size() && s_[at_] == ']') {
      ++at_;
    } else {
      while (true) {
        skip_space();
        if (!value(depth + 1, false)) return false;
        ++items;
        skip_space();
        if (at_ < s_.size() && s_[at_] == ',') {
          ++at_;
          continue;
        }
        if (at_ < s_.size() && s_[at_] == ']') {
          ++at_;
          break;
        }
        return fail("',' or ']' expected");
      }
    }
    if (counting) count_ = items;
    return true;
  }

  bool number() {
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    if (at_ < s_.size() && s_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return fail("value expected");
    }
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      if (!digits()) return fail("digits expected after '.'");
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!digits()) return fail("digits expected in the exponent");
    }
    return true;
  }

  bool hex4(unsigned long* value) {
    if (at_ + 4 > s_.size()) return fail("four hex digits expected");
    *value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[at_++];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) return fail("hex digit expected");
      *value = *value * 16 + static_cast<unsigned long>(d);
    }
    return true;
  }

  // A string; the raw bytes must be UTF-8 and hold no control characters. With `out`, its
  // value in UTF-8, escapes decoded.
  bool string(std::string* out) {
    ++at_;
    if (out != nullptr) out->clear();
    while (true) {
      const std::size_t start = at_;
      // A run of plain ASCII at once.
      const char* p = s_.data() + at_;
      const char* const end = s_.data() + s_.size();
      for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      }
      at_ = static_cast<std::size_t>(p - s_.data());
      if (out != nullptr) out->append(s_, start, at_ - start);
      if (at_ >= s_.size()) return fail("unterminated string");
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return fail("control character in a string");
      if (c == '\\') {
        ++at_;
        if (at_ >= s_.size()) return fail("unterminated escape");
        const char e = s_[at_++];
        unsigned long cp = 0;
        switch (e) {
          case '"':
          case '\\':
          case '/':
            cp = static_cast<unsigned char>(e);
            break;
          case 'b':
            cp = '\b';
            break;
          case 'f':
            cp = '\f';
            break;
          case 'n':
            cp = '\n';
            break;
          case 'r':
            cp = '\r';
            break;
          case 't':
            cp = '\t';
            break;
          case 'u': {
            if (!hex4(&cp)) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              unsigned long low = 0;
              if (s_.compare(at_, 2, "\\u") != 0) return fail("lone high surrogate");
              at_ += 2;
              if (!hex4(&low) || low < 0xDC00 || low > 0xDFFF) return fail("bad low surrogate");
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              return fail("lone low surrogate");
            }
            break;
          }
          default:
            return fail("unknown escape");
        }
        if (out != nullptr) append_utf8(cp, out);
        continue;
      }
      // A UTF-8 sequence: well-formed, shortest form, no surrogates, at most U+10FFFF.
      const std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                                 : c >= 0xE0 && c <= 0xEF ? 3
                                 : c >= 0xF0 && c <= 0xF4 ? 4
                                                          : 0;
      if (length == 0 || at_ + length > s_.size()) return fail("bad UTF-8");
      unsigned long cp = c & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
      for (std::size_t i = 1; i < length; ++i) {
        const auto n = static_cast<unsigned char>(s_[at_ + i]);
        if ((n & 0xC0) != 0x80) return fail("bad UTF-8");
        cp = (cp << 6) | (n & 0x3Fu);
      }
      const unsigned long minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return fail("bad UTF-8");
      }
      if (out != nullptr) out->append(s_, at_, length);
      at_ += length;
    }
  }

  static void append_utf8(unsigned long cp, std::string* out) {
    if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | (cp >> 6));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out += static_cast<char>(0xE0 | (cp >> 12));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (cp >> 18));
      *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  const std::string& s_;
  const std::string& counted_;
  std::size_t at_ = 0;
  const char* fault_ = "";
  long count_ = -1;
  std::string name_;
  std::vector<std::vector<std::string>> names_;
};

}  // namespace

bool check_json_document(const std::string& text, const std::string& counted, long* count,
                         std::string* error) {
  return Checker(text, counted).document(count, error);
}

}  // namespace ridedov::fuzz
