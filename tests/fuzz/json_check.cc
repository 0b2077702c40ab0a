#include "fuzz/json_check.h"

#include <string_view>
#include <vector>

#include "fuzz/scan.h"

namespace ridedov::fuzz {

namespace {

// By hand, not through memcmp, which the fuzzer traces: every member name of every object
// meets every other.
RIDEDOV_SCAN bool same_bytes(const char* a, std::size_t a_size, const char* b, std::size_t b_size) {
  if (a_size != b_size) return false;
  for (std::size_t i = 0; i < a_size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

unsigned long hex4_at(const char* p) {
  unsigned long value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    const int d = c <= '9' ? c - '0' : c <= 'F' ? c - 'A' + 10 : c - 'a' + 10;
    value = value * 16 + static_cast<unsigned long>(d);
  }
  return value;
}

void append_utf8(unsigned long cp, std::string* out) {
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

// The value of a string's bytes between its quotes, already checked, escapes decoded.
std::string decoded(const char* data, std::size_t size) {
  const std::string_view raw(data, size);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    const char e = raw[++i];
    switch (e) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        unsigned long cp = hex4_at(raw.data() + i + 1);
        i += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4_at(raw.data() + i + 3) - 0xDC00);
          i += 6;
        }
        append_utf8(cp, &out);
        break;
      }
      default:  // '"', '\\' and '/'
        out += e;
    }
  }
  return out;
}

// A member name as it stands between its quotes, and whether it holds an escape.
// An aggregate without initializers: a constructor of its own would be instrumented code.
struct Name {
  const char* data;
  std::size_t size;
  bool escaped;
};

// The same name as `b`, compared as written when neither holds an escape.
RIDEDOV_SCAN bool same_name(const Name& a, const char* b, std::size_t b_size, bool b_escaped) {
  if (!a.escaped && !b_escaped) return same_bytes(a.data, a.size, b, b_size);
  const std::string left = a.escaped ? decoded(a.data, a.size) : std::string(a.data, a.size);
  const std::string right = b_escaped ? decoded(b, b_size) : std::string(b, b_size);
  return same_bytes(left.data(), left.size(), right.data(), right.size());
}

// The scans go through a cursor into the text: with an offset and the string, every step would
// read the text's size and start again.
class Checker {
 public:
  Checker(const std::string& text, const std::string& counted)
      : begin_(text.data()),
        end_(text.data() + text.size()),
        p_(begin_),
        counted_(counted.data()),
        counted_size_(counted.size()) {}

  RIDEDOV_SCAN bool document(long* count, std::string* error) {
    skip_space();
    if (!value(0, false)) return fail_with(error);
    skip_space();
    if (p_ != end_) {
      fault_ = "text after the value";
      return fail_with(error);
    }
    *count = count_;
    return true;
  }

 private:
  bool fail_with(std::string* error) {
    *error = "at byte " + std::to_string(p_ - begin_) + ": " + fault_;
    return false;
  }
  RIDEDOV_SCAN bool fail(const char* what) {
    fault_ = what;
    return false;
  }
  void grow() {
    storage_.resize(seen_size_ == 0 ? 64 : 2 * seen_size_);
    seen_ = storage_.data();
    seen_size_ = storage_.size();
  }
  RIDEDOV_SCAN bool at(char c) const { return p_ < end_ && *p_ == c; }
  RIDEDOV_SCAN void skip_space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  template <std::size_t N>
  RIDEDOV_SCAN bool literal(const char (&word)[N]) {
    if (end_ - p_ < static_cast<std::ptrdiff_t>(N - 1) || !same_bytes(p_, N - 1, word, N - 1)) {
      return fail("unknown literal");
    }
    p_ += N - 1;
    return true;
  }

  // `counting`: the value is the counted member of the top-level object.
  RIDEDOV_SCAN bool value(int depth, bool counting) {
    if (depth > 64) return fail("nested too deep");
    if (p_ >= end_) return fail("value expected");
    const char c = *p_;
    if (c == '{') return object(depth);
    if (c == '[') return array(depth, counting);
    if (c == '"') return string(nullptr);
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    return number();
  }

  RIDEDOV_SCAN bool object(int depth) {
    ++p_;
    skip_space();
    if (at('}')) {
      ++p_;
      return true;
    }
    // The names of this object follow those of the objects it is inside.
    const std::size_t first = names_;
    while (true) {
      skip_space();
      if (!at('"')) return fail("member name expected");
      Name name{nullptr, 0, false};
      if (!string(&name)) return false;
      const bool counting = depth == 0 && same_name(name, counted_, counted_size_, false);
      skip_space();
      if (!at(':')) return fail("':' expected");
      ++p_;
      skip_space();
      if (!value(depth + 1, counting)) return false;
      // Told after the value, where the tree parser finds it; the value's own objects are
      // gone from the list by then.
      for (std::size_t i = first; i < names_; ++i) {
        // Names written alike have one length; only an escape makes others the same.
        const Name& other = seen_[i];
        if ((other.size == name.size || other.escaped || name.escaped) &&
            same_name(other, name.data, name.size, name.escaped)) {
          return fail("repeated name");
        }
      }
      if (names_ == seen_size_) grow();
      seen_[names_++] = name;
      skip_space();
      if (at(',')) {
        ++p_;
        continue;
      }
      if (at('}')) {
        ++p_;
        names_ = first;
        return true;
      }
      return fail("',' or '}' expected");
    }
  }

  RIDEDOV_SCAN bool array(int depth, bool counting) {
    ++p_;
    long items = 0;
    skip_space();
    if (at(']')) {
      ++p_;
    } else {
      while (true) {
        skip_space();
        if (!value(depth + 1, false)) return false;
        ++items;
        skip_space();
        if (at(',')) {
          ++p_;
          continue;
        }
        if (at(']')) {
          ++p_;
          break;
        }
        return fail("',' or ']' expected");
      }
    }
    if (counting) count_ = items;
    return true;
  }

  RIDEDOV_SCAN bool digits() {
    const char* const from = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > from;
  }

  RIDEDOV_SCAN bool number() {
    if (at('-')) ++p_;
    if (at('0')) {
      ++p_;
    } else if (!digits()) {
      return fail("value expected");
    }
    if (at('.')) {
      ++p_;
      if (!digits()) return fail("digits expected after '.'");
    }
    if (at('e') || at('E')) {
      ++p_;
      if (at('+') || at('-')) ++p_;
      if (!digits()) return fail("digits expected in the exponent");
    }
    return true;
  }

  RIDEDOV_SCAN bool hex4(unsigned long* value) {
    if (end_ - p_ < 4) return fail("four hex digits expected");
    *value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) return fail("hex digit expected");
      *value = *value * 16 + static_cast<unsigned long>(d);
    }
    return true;
  }

  // A string; the raw bytes must be UTF-8 and hold no control characters. With `name`, the
  // bytes between its quotes and whether an escape is among them.
  RIDEDOV_SCAN bool string(Name* name) {
    const char* const start = ++p_;
    bool escaped = false;
    while (true) {
      // A run of plain ASCII at once.
      while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      if (p_ >= end_) return fail("unterminated string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (name != nullptr) {
          name->data = start;
          name->size = static_cast<std::size_t>(p_ - start);
          name->escaped = escaped;
        }
        ++p_;
        return true;
      }
      if (c < 0x20) return fail("control character in a string");
      if (c == '\\') {
        escaped = true;
        ++p_;
        if (p_ >= end_) return fail("unterminated escape");
        const char e = *p_++;
        switch (e) {
          case '"':
          case '\\':
          case '/':
          case 'b':
          case 'f':
          case 'n':
          case 'r':
          case 't':
            break;
          case 'u': {
            unsigned long cp = 0;
            if (!hex4(&cp)) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              unsigned long low = 0;
              if (!(end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u')) {
                return fail("lone high surrogate");
              }
              p_ += 2;
              if (!hex4(&low) || low < 0xDC00 || low > 0xDFFF) return fail("bad low surrogate");
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              return fail("lone low surrogate");
            }
            break;
          }
          default:
            return fail("unknown escape");
        }
        continue;
      }
      // A UTF-8 sequence: well-formed, shortest form, no surrogates, at most U+10FFFF.
      const std::ptrdiff_t length = c >= 0xC2 && c <= 0xDF   ? 2
                                    : c >= 0xE0 && c <= 0xEF ? 3
                                    : c >= 0xF0 && c <= 0xF4 ? 4
                                                             : 0;
      if (length == 0 || end_ - p_ < length) return fail("bad UTF-8");
      unsigned long cp = c & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
      for (std::ptrdiff_t i = 1; i < length; ++i) {
        const auto n = static_cast<unsigned char>(p_[i]);
        if ((n & 0xC0) != 0x80) return fail("bad UTF-8");
        cp = (cp << 6) | (n & 0x3Fu);
      }
      const unsigned long minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return fail("bad UTF-8");
      }
      p_ += length;
    }
  }

  const char* const begin_;
  const char* const end_;
  const char* p_;
  const char* const counted_;
  const std::size_t counted_size_;
  const char* fault_ = "";
  long count_ = -1;
  // The names of the objects open at the cursor, outermost first.
  // Kept by hand in the vector's storage: through the vector itself, every name would be a
  // call into its instrumented code.
  std::vector<Name> storage_;
  Name* seen_ = nullptr;
  std::size_t seen_size_ = 0;
  std::size_t names_ = 0;
};

}  // namespace

bool check_json_document(const std::string& text, const std::string& counted, long* count,
                         std::string* error) {
  return Checker(text, counted).document(count, error);
}

}  // namespace ridedov::fuzz
