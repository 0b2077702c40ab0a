/*
 * Parses JSON text by recursive descent over one shared byte cursor, building the JsonValue tree
 * in place. parse_json clears the caller's value and runs a Parser, whose parse_value picks a
 * reader by the first byte; objects and arrays call parse_value again for what they hold. A reader
 * that meets a fault notes it and returns false, which travels up until document joins the note
 * and the cursor into the error text. After a false return the value may hold the part read so
 * far.
 */
#include "support/json_value.h"

#include <cstdlib>

namespace ridedov::fixture {

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  // White space is skipped here because parse_value expects the cursor on the value's first byte
  // and leaves it right behind the last. Anything left over is a fault: "[] []" stops at byte 3.
  bool document(JsonValue* value, std::string* error) {
    skip_space();
    if (!parse_value(value, 0)) return fail_with(error);
    skip_space();
    if (at_ != s_.size()) {
      fault_ = "text after the value";
      return fail_with(error);
    }
    return true;
  }

 private:
  bool fail_with(std::string* error) {
    *error = "at byte " + std::to_string(at_) + ": " + fault_;
    return false;
  }
  // Returns false so callers can return its result directly. The cursor stays where it is and
  // becomes the reported offset: byte 3 for "[1 2]".
  bool fail(const char* what) {
    fault_ = what;
    return false;
  }
  void skip_space() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) {
      ++at_;
    }
  }
  bool literal(const char* word) {
    const std::string w(word);
    // compare cuts the range at the end of the text, so a short "nul" simply differs from "null".
    // What follows the word is left to the caller: "truex" fails later as text after the value.
    if (s_.compare(at_, w.size(), w) != 0) return fail("unknown literal");
    at_ += w.size();
    return true;
  }

  bool parse_value(JsonValue* v, int depth) {
    // Bounds the recursion, and so the stack. The outermost value has depth 0, so 65 nested arrays
    // pass and a 66th fails.
    if (depth > 64) return fail("nested too deep");
    if (at_ >= s_.size()) return fail("value expected");
    const char c = s_[at_];
    if (c == '{') return parse_object(v, depth);
    if (c == '[') return parse_array(v, depth);
    if (c == '"') {
      v->type = JsonValue::Type::kString;
      return parse_string(&v->text);
    }
    if (c == 't' || c == 'f') {
      v->type = JsonValue::Type::kBool;
      v->boolean = c == 't';
      return literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      v->type = JsonValue::Type::kNull;
      return literal("null");
    }
    return parse_number(v);
  }

  bool parse_object(JsonValue* v, int depth) {
    v->type = JsonValue::Type::kObject;
    ++at_;
    skip_space();
    if (at_ < s_.size() && s_[at_] == '}') {
      ++at_;
      return true;
    }
    while (true) {
      skip_space();
      // Also reached after a comma, where a closing brace no longer counts, so {"a": 1,} fails
      // here.
      if (at_ >= s_.size() || s_[at_] != '"') return fail("member name expected");
      std::string name;
      if (!parse_string(&name)) return false;
      skip_space();
      if (at_ >= s_.size() || s_[at_] != ':') return fail("':' expected");
      ++at_;
      skip_space();
      JsonValue member;
      if (!parse_value(&member, depth + 1)) return false;
      // emplace leaves an existing entry alone and reports that in second; the cursor is by then
      // behind the repeated member's value.
      if (!v->members.emplace(name, std::move(member)).second) return fail("repeated name");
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

  bool parse_array(JsonValue* v, int depth) {
    v->type = JsonValue::Type::kArray;
    ++at_;
    skip_space();
    if (at_ < s_.size() && s_[at_] == ']') {
      ++at_;
      return true;
    }
    while (true) {
      skip_space();
      JsonValue item;
      if (!parse_value(&item, depth + 1)) return false;
      v->items.push_back(std::move(item));
      skip_space();
      if (at_ < s_.size() && s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < s_.size() && s_[at_] == ']') {
        ++at_;
        return true;
      }
      return fail("',' or ']' expected");
    }
  }

  bool parse_number(JsonValue* v) {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    // A leading 0 ends the integer part, so "01" reads as 0 and the leftover 1 fails in the
    // caller.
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
    v->type = JsonValue::Type::kNumber;
    // strtod needs a terminated string, hence the copy. It holds only bytes that passed the checks
    // above, so other forms strtod takes, such as "inf", cannot get in.
    v->number = std::strtod(s_.substr(start, at_ - start).c_str(), nullptr);
    return true;
  }

  // The size of cp picks the length, and each trailing byte carries six bits. U+00E9 takes two
  // bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Callers must keep surrogates out.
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

  // A string; the raw bytes must be UTF-8 and hold no control characters.
  bool parse_string(std::string* out) {
    ++at_;
    out->clear();
    while (true) {
      if (at_ >= s_.size()) return fail("unterminated string");
      // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass for
      // a control character.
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
        switch (e) {
          case '"':
          case '\\':
          case '/':
            *out += e;
            break;
          case 'b':
            *out += '\b';
            break;
          case 'f':
            *out += '\f';
            break;
          case 'n':
            *out += '\n';
            break;
          case 'r':
            *out += '\r';
            break;
          case 't':
            *out += '\t';
            break;
          case 'u': {
            unsigned long cp = 0;
            if (!hex4(&cp)) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              unsigned long low = 0;
              if (s_.compare(at_, 2, "\\u") != 0) return fail("lone high surrogate");
              at_ += 2;
              if (!hex4(&low) || low < 0xDC00 || low > 0xDFFF) return fail("bad low surrogate");
              // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              return fail("lone low surrogate");
            }
            append_utf8(cp, out);
            break;
          }
          default:
            return fail("unknown escape");
        }
        continue;
      }
      if (c < 0x80) {
        *out += static_cast<char>(c);
        ++at_;
        continue;
      }
      // A UTF-8 sequence: well-formed, shortest form, no surrogates, at most U+10FFFF.
      int length = c >= 0xC2 && c <= 0xDF   ? 2
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xF0 && c <= 0xF4 ? 4
                                            : 0;
      // Lead bytes C0 and C1 could only start overlong forms, and those above F4 only values past
      // U+10FFFF, so they got length 0. The second test keeps the loop below inside the text.
      if (length == 0 || at_ + static_cast<std::size_t>(length) > s_.size()) {
        return fail("bad UTF-8");
      }
      unsigned long cp = c & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
      for (int i = 1; i < length; ++i) {
        const auto n = static_cast<unsigned char>(s_[at_ + static_cast<std::size_t>(i)]);
        if ((n & 0xC0) != 0x80) return fail("bad UTF-8");
        cp = (cp << 6) | (n & 0x3Fu);
      }
      // The lead byte alone does not settle this: E0 80 80 decodes to 0, below 0x800, and ED A0 80
      // to the surrogate 0xD800.
      const unsigned long minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return fail("bad UTF-8");
      }
      out->append(s_, at_, static_cast<std::size_t>(length));
      at_ += static_cast<std::size_t>(length);
    }
  }

  // A reference, so the text must outlive the parser. at_ never passes s_.size(); the compare
  // calls rely on that, since they throw for a start beyond the end.
  const std::string& s_;
  std::size_t at_ = 0;
  const char* fault_ = "";
};

}  // namespace

bool parse_json(const std::string& text, JsonValue* value, std::string* error) {
  *value = JsonValue();
  return Parser(text).document(value, error);
}

}  // namespace ridedov::fixture
