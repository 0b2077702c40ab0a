/*
 * Turns the line-based text of a description into a GameDirectory and writes that to disk as a
 * separate step. A line goes through tokenize to Parser::statement, which checks the arguments and
 * passes the values to the builder of the open section. A section becomes an entry when the next
 * one opens or when finish is called, so finish must follow the outermost parse. Faults in the
 * text are thrown as ParseError without a place; parse_description catches them and puts the
 * source and line in front.
 */
#include "support/fixture_text.h"

#include <utime.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace ridedov::fixture {
namespace {

// The range joins signed and unsigned 16-bit numbers, so -1 and 65535 are both accepted for a word
// and go to the builder as written.
constexpr int kWordMin = -32768;
constexpr int kWordMax = 65535;
constexpr int kRecordMax = 32767;
// Bounds poke offsets and truncate lengths; number() also derives from it the size at which it
// stops adding digits.
constexpr long long kFileMax = 16 * 1024 * 1024;
// The outermost text has depth 0, so an include is refused once eight are open. This is also what
// ends a file that includes itself.
constexpr int kIncludeDepthMax = 8;

// Not derived from std::exception, so parse_description needs a catch of its own for it.
struct ParseError {
  std::string message;
};

[[noreturn]] void fail(const std::string& message) { throw ParseError{message}; }

// The quoted flag outlives the quotes because it decides meaning: number() refuses "1" in quotes,
// text_value() refuses a bare word, and an empty string is still a token.
struct Token {
  bool quoted = false;
  std::string text;
};

// Returns -1 for a character that is no hex digit. Decimal input uses it too, with the caller
// comparing the result with its base.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they exceed
// 0x7E).
bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

// The cast to unsigned keeps the table index in range where char is signed: byte 0xC3 gives
// indexes 12 and 3, hence "0xC3".
std::string show_byte(char c) {
  static const char kDigits[] = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 0xF];
}

// Splits one line into words and quoted strings; a '#' outside a string ends the line.
std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  // The end of the line counts as a blank, so the last word ends there and a closing quote may be
  // the last character.
  const auto blank = [&](std::size_t at) {
    return at >= line.size() || line[at] == ' ' || line[at] == '\t';
  };
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    Token token;
    if (line[i] == '"') {
      token.quoted = true;
      ++i;
      while (true) {
        if (i >= line.size()) fail("string not closed");
        const char c = line[i++];
        if (c == '"') break;
        if (c != '\\') {
          // A raw tab or non-ASCII byte is refused even inside quotes, so the bytes of a text do
          // not depend on the encoding the description is saved in.
          if (!printable(c)) fail("byte " + show_byte(c) + " in a string; write it as \\xNN");
          token.text += c;
          continue;
        }
        if (i >= line.size()) fail("string not closed");
        const char e = line[i++];
        if (e == '"' || e == '\\') {
          token.text += e;
        } else if (e == '0') {
          // Takes no further digits: \0z is a NUL followed by z.
          token.text += '\0';
        } else if (e == 'x' && i + 1 < line.size() && hex_digit(line[i]) >= 0 &&
                   hex_digit(line[i + 1]) >= 0) {
          // Exactly two digits are used: \x94 is 9 * 16 + 4 = 148, and a third digit would be
          // plain text.
          token.text += static_cast<char>(hex_digit(line[i]) * 16 + hex_digit(line[i + 1]));
          i += 2;
        } else {
          // An x without two hex digits after it ends up here as well, so \x9 before the closing
          // quote is reported as unknown escape \x.
          fail(std::string("unknown escape \\") +
               (printable(e) ? std::string(1, e) : show_byte(e)) +
               " (use \\xNN, \\\", \\\\ or \\0)");
        }
      }
      // A comment may touch the closing quote, as in "a"#note, whereas a '#' touching a bare word
      // is a fault.
      if (!blank(i) && line[i] != '#') fail("a string must be followed by a blank");
    } else {
      while (!blank(i)) {
        const char c = line[i++];
        if (c == '"' || c == '#') fail(std::string("stray '") + c + "' inside a word");
        if (!printable(c)) fail("byte " + show_byte(c) + " outside a string");
        token.text += c;
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// A whole number in decimal or 0x hexadecimal, optionally negative, within [min, max].
long long number(const Token& token, long long min, long long max, const char* what) {
  const std::string& s = token.text;
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  int base = 10;
  // The prefix is looked for after the sign, so -0x1 is -1. A bare "0x" leaves i at the end and is
  // refused below, like "" and "-".
  if (s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (token.quoted || i >= s.size()) fail(std::string(what) + ": not a number: " + s);
  long long value = 0;
  // Digits are still checked after the value stops growing, so a long number with a bad last
  // character is "not a number" rather than out of range. The stop lies at 2^34; a caller's max
  // must stay below it, or a cut-off value could pass as in range.
  for (; i < s.size(); ++i) {
    const int digit = hex_digit(s[i]);
    if (digit < 0 || digit >= base) fail(std::string(what) + ": not a number: " + s);
    // Stops growing once out of range, so no input overflows.
    if (value <= kFileMax * 1024) value = value * base + digit;
  }
  if (negative) value = -value;
  if (value < min || value > max) {
    fail(std::string(what) + " out of " + std::to_string(min) + ".." + std::to_string(max) + ": " +
         s);
  }
  return value;
}

// The range fits an int, so the cast loses nothing. The text in what begins the message on a
// fault.
int word_value(const Token& token, const char* what) {
  return static_cast<int>(number(token, kWordMin, kWordMax, what));
}

int record_number(const Token& token, const char* what) {
  return static_cast<int>(number(token, 0, kRecordMax, what));
}

// Three plain words with no calendar check: day -1 or month 0 is a valid value here.
struct Date {
  int day = 0;
  int month = 0;
  int year = 0;
};

// DAY/MONTH/YEAR, each a word (month as stored, counted from 0).
Date date_value(const Token& token, const char* what) {
  // Starts with one part and adds another at each '/', so "1//3" has an empty middle part, which
  // number() then refuses. The parts are unquoted by default, as number() requires.
  std::vector<Token> parts(1);
  for (const char c : token.text) {
    if (c == '/') {
      parts.emplace_back();
    } else {
      parts.back().text += c;
    }
  }
  if (token.quoted || parts.size() != 3)
    fail(std::string(what) + ": not DAY/MONTH/YEAR: " + token.text);
  // Braces evaluate from left to right, so the first bad part is the one reported.
  return Date{word_value(parts[0], what), word_value(parts[1], what), word_value(parts[2], what)};
}

// Exactly `digits` decimal digits of s from `at`.
int fixed_digits(const std::string& s, std::size_t at, std::size_t digits) {
  // Does no checking of its own: the caller must have matched the text with shaped() first, or
  // s[i] could lie past the end or be no digit.
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (s[i] - '0');
  return value;
}

// A 'd' in the pattern stands for one decimal digit and other characters for themselves; the
// lengths must agree, so "2023-2-3" does not match "dddd-dd-dd".
bool shaped(const std::string& s, const char* pattern) {
  if (s.size() != std::strlen(pattern)) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (pattern[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != pattern[i]) return false;
  }
  return true;
}

// Date and time arrive as two tokens because the blank between them splits words. The shape is
// tested first, which makes fixed_digits valid; a month 13 passes that test and is left to
// local_time to refuse.
std::int64_t mtime_value(const Token& date, const Token& time) {
  if (date.quoted || time.quoted || !shaped(date.text, "dddd-dd-dd") ||
      !shaped(time.text, "dd:dd:dd")) {
    fail("mtime: not YYYY-MM-DD HH:MM:SS");
  }
  const auto moment = local_time(fixed_digits(date.text, 0, 4), fixed_digits(date.text, 5, 2),
                                 fixed_digits(date.text, 8, 2), fixed_digits(time.text, 0, 2),
                                 fixed_digits(time.text, 3, 2), fixed_digits(time.text, 6, 2));
  if (!moment) fail("mtime: no such local time: " + date.text + " " + time.text);
  return *moment;
}

// A path below the game directory: relative, with no empty, "." or ".." names.
std::string relative_path(const Token& token) {
  if (!token.quoted) fail("a path is a quoted string");
  const std::string& s = token.text;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = s.find('/', start);
    const std::string name = s.substr(start, slash == std::string::npos ? slash : slash - start);
    // A leading, doubled or trailing "/" shows up as an empty name. The leading one matters most:
    // joining root with an absolute path in write_game_directory would drop root altogether.
    if (name.empty() || name == "." || name == "..") {
      fail("path must be relative, without empty, \".\" or \"..\" names: " + s);
    }
    if (name.find('\0') != std::string::npos) fail("path holds a NUL byte");
    if (slash == std::string::npos) return s;
    start = slash + 1;
  }
}

// Bytes given as numbers 0 to 255 and strings, in any mix.
Bytes byte_list(const std::vector<Token>& tokens, std::size_t from) {
  // At least one token is required, though it may be an empty string that adds no bytes. Example:
  // 2 "xy" 0xFF gives the four bytes 2, 'x', 'y', 255.
  if (from >= tokens.size()) fail("bytes expected");
  Bytes bytes;
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (tokens[i].quoted) {
      bytes.insert(bytes.end(), tokens[i].text.begin(), tokens[i].text.end());
    } else {
      bytes.push_back(static_cast<std::uint8_t>(number(tokens[i], 0, 255, "byte")));
    }
  }
  return bytes;
}

// The result refers into the token, so it is valid only as long as the line's token vector.
const std::string& text_value(const Token& token, const char* what) {
  if (!token.quoted) fail(std::string(what) + ": a text is a quoted string");
  return token.text;
}

// Keeps two kinds of state: source_ and line_ belong to the text being read, the rest of the
// section state to the open section. An include changes the first and leaves the second alone, so
// an included file adds statements to the section that includes it.
class Parser {
 public:
  explicit Parser(GameDirectory* out) : out_(out) {}

  // Reentered through include(), hence the outer source and line are kept in locals and put back
  // at the end. After a throw they stay unrestored, which does no harm to the message because
  // where_ already names the inner line.
  void parse(const std::string& text, const std::string& source, int depth) {
    const std::string outer_source = source_;
    const int outer_line = line_;
    source_ = source;
    line_ = 0;
    std::size_t start = 0;
    // A final line feed does not start another line: "a\n" is one line.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      ++line_;
      // Lets descriptions with CR LF line ends parse the same.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Set before the line is split, so that faults from tokenize name this line too.
      where_ = here();
      if (line.find('\0') != std::string::npos) fail("NUL byte in the description");
      statement(tokenize(line), depth);
    }
    source_ = outer_source;
    line_ = outer_line;
  }

  // Stores the last section, which no later one closes. parse() cannot do this itself, since it
  // also runs for included files and would end the section in the middle of the outer file.
  void finish() { close_section(); }

  const std::string& where() const { return where_; }

 private:
  enum class Section { kNone, kSave, kItems, kDirectory };

  // For faults that are found late, when where_ has moved on from the line to blame.
  [[noreturn]] void fail_at(const std::string& where, const std::string& message) {
    where_ = where;
    fail(message);
  }

  std::string here() const { return source_ + ":" + std::to_string(line_); }

  // t[0] is the statement's own word, so n arguments make n + 1 tokens.
  void expect_args(const std::vector<Token>& t, std::size_t n) {
    if (t.size() != n + 1) {
      fail(t[0].text + " takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments"));
    }
  }

  // A statement that may be given once per section (or once per record field).
  void once(const std::string& key) {
    if (!given_.insert(key).second) fail(key + " given twice");
  }

  // The order of the tests matters: section openers and include are allowed anywhere, then a
  // missing section is refused, then name and mtime are handled for all sections before the
  // section's own statements.
  void statement(const std::vector<Token>& t, int depth) {
    if (t.empty()) return;
    if (t[0].quoted) fail("a statement starts with a word");
    const std::string& what = t[0].text;
    if (what == "save") {
      expect_args(t, 1);
      const std::string& number = t[1].text;
      // The number is kept as text, so 07 and 7 name different files, and a quoted text with
      // blanks works. A "/" would turn part of the file name into a folder.
      if (number.empty() || number.find('/') != std::string::npos ||
          number.find('\0') != std::string::npos) {
        fail("a save number text is not empty and holds no \"/\" or NUL; use name for others");
      }
      open_section(Section::kSave, "SAVES/RXSAVE" + number + ".SAV");
      // Must come after open_section, which still reads the previous save from save_ while closing
      // it.
      save_ = SaveBuilder();
    } else if (what == "items") {
      expect_args(t, 0);
      open_section(Section::kItems, "tessmere.lst");
      items_ = ItemListBuilder();
    } else if (what == "directory") {
      expect_args(t, 1);
      open_section(Section::kDirectory, relative_path(t[1]));
    } else if (what == "include") {
      expect_args(t, 1);
      include(relative_or_absolute(t[1]), depth);
    } else if (section_ == Section::kNone) {
      fail("\"" + what + "\" outside a save, items or directory section");
    } else if (what == "name") {
      expect_args(t, 1);
      if (section_ == Section::kDirectory) fail("a directory's path is given after directory");
      once("name");
      path_ = relative_path(t[1]);
    } else if (what == "mtime") {
      expect_args(t, 2);
      once("mtime");
      mtime_ = mtime_value(t[1], t[2]);
    } else if (section_ == Section::kSave) {
      save_statement(t);
    } else if (section_ == Section::kItems) {
      items_statement(t);
    } else {
      fail("a directory section takes only mtime");
    }
  }

  void save_statement(const std::vector<Token>& t) {
    const std::string& what = t[0].text;
    if (what == "first_text" || what == "second_text") {
      expect_args(t, 1);
      once(what);
      const std::string& text = text_value(t[1], what.c_str());
      if (what == "first_text") {
        save_.first_text(text);
      } else {
        save_.second_text(text);
      }
    } else if (what == "header") {
      expect_args(t, 4);
      once(what);
      save_.header(word_value(t[1], "header value"), word_value(t[2], "header value"),
                   word_value(t[3], "header value"), word_value(t[4], "header value"));
    } else if (what == "block_count") {
      expect_args(t, 1);
      once(what);
      save_.block_count(static_cast<int>(number(t[1], 0, 255, "block_count")));
    } else if (what == "event_count" || what == "location_count") {
      expect_args(t, 1);
      once(what);
      // Stored as stated, not compared with the records given: event_count 9 is accepted beside a
      // single event.
      const int stored = word_value(t[1], what.c_str());
      if (what == "event_count") {
        save_.event_count(stored);
      } else {
        save_.location_count(stored);
      }
    } else if (what == "event") {
      event_statement(t);
    } else if (what == "location") {
      expect_args(t, 4);
      // The parsed number goes into the key, so location 1 and location 0x1 count as the same
      // location.
      const int a = record_number(t[1], "location number");
      once("location " + std::to_string(a));
      save_.location(a, word_value(t[2], "x"), word_value(t[3], "y"),
                     text_value(t[4], "location name"));
    } else if (what == "poke") {
      // No once() here or for trailing: both may be repeated within a section.
      if (t.size() < 3) fail("poke takes an offset and bytes");
      save_.poke(static_cast<std::size_t>(number(t[1], 0, kFileMax, "offset")), byte_list(t, 2));
    } else if (what == "trailing") {
      save_.trailing(byte_list(t, 1));
    } else if (what == "truncate") {
      expect_args(t, 1);
      once(what);
      save_.truncate_at(static_cast<std::size_t>(number(t[1], 0, kFileMax, "length")));
    } else {
      fail("unknown statement in a save section: " + what);
    }
  }

  // Fields of one record may be spread over several event lines, because repeats are tracked by
  // word and not by line.
  void event_statement(const std::vector<Token>& t) {
    if (t.size() < 2) fail("event takes a record number and fields");
    const int i = record_number(t[1], "event number");
    EventBuilder& event = save_.event(i);
    const std::string record = "event " + std::to_string(i);
    // The key holds the word index and not the field name, so "giver 1" followed by "word 13 5" is
    // caught as the same word given twice.
    const auto set_word = [&](int index, const Token& value, const char* name) {
      once(record + " word " + std::to_string(index));
      event.word(index, word_value(value, name));
    };
    std::size_t k = 2;
    // Hands out the next token and moves on. k starts at 2, so t[k - 1] exists for the message.
    const auto next = [&]() -> const Token& {
      if (k >= t.size()) fail("value missing after " + t[k - 1].text);
      return t[k++];
    };
    struct Named {
      const char* name;
      int word;  // first word of the field; a date group's day is the word after it
      bool date;
    };
    // Dates fill the three words after their own: deadline, at 9, sets 10, 11 and 12. Word 9
    // itself remains free and can be set with "word 9 44".
    static const Named kFields[] = {{"tag", 0, false},
                                    {"date_1", 1, true},
                                    {"start_date", 5, true},
                                    {"deadline", 9, true},
                                    {"giver", 13, false},
                                    {"destination", 14, false},
                                    {"delivery_place", 15, false},
                                    {"origin", 22, false},
                                    {"item", 23, false}};
    while (k < t.size()) {
      const Token& field = t[k++];
      if (field.quoted) fail("event field name expected");
      if (field.text == "word") {
        // Index and value are fetched in separate statements because C++ does not fix the order in
        // which two next() calls within one argument list would run.
        const int index = static_cast<int>(number(next(), 0, 23, "word index"));
        set_word(index, next(), "word");
        continue;
      }
      const Named* named = nullptr;
      for (const Named& candidate : kFields) {
        if (field.text == candidate.name) named = &candidate;
      }
      if (named == nullptr) fail("unknown event field: " + field.text);
      if (!named->date) {
        set_word(named->word, next(), named->name);
        continue;
      }
      const Date date = date_value(next(), named->name);
      // Claims all three words before any is set; after "deadline 1/2/3", a later "word 11 0" is
      // refused.
      for (int w = 1; w <= 3; ++w) once(record + " word " + std::to_string(named->word + w));
      event.word(named->word + 1, date.day);
      event.word(named->word + 2, date.month);
      event.word(named->word + 3, date.year);
    }
  }

  // Follows the same pattern as save_statement, with items_ as the builder.
  void items_statement(const std::vector<Token>& t) {
    const std::string& what = t[0].text;
    if (what == "item") {
      expect_args(t, 2);
      const int k = record_number(t[1], "item number");
      once("item " + std::to_string(k));
      items_.item(k, text_value(t[2], "item name"));
    } else if (what == "leading") {
      expect_args(t, 3);
      once(what);
      items_.leading(byte_list(t, 1));
    } else if (what == "poke") {
      if (t.size() < 3) fail("poke takes an offset and bytes");
      items_.poke(static_cast<std::size_t>(number(t[1], 0, kFileMax, "offset")), byte_list(t, 2));
    } else if (what == "trailing") {
      items_.trailing(byte_list(t, 1));
    } else if (what == "truncate") {
      expect_args(t, 1);
      once(what);
      items_.truncate_at(static_cast<std::size_t>(number(t[1], 0, kFileMax, "length")));
    } else {
      fail("unknown statement in an items section: " + what);
    }
  }

  // Relative paths start from the folder of the file holding the include, not from the working
  // directory: in /d/main.fixture, "world.fixture" is /d/world.fixture. A source name without a
  // folder leaves the path as it is.
  std::string relative_or_absolute(const Token& token) {
    if (!token.quoted || token.text.empty()) fail("include takes a quoted path");
    const std::filesystem::path path(token.text);
    if (path.is_absolute()) return token.text;
    return (std::filesystem::path(source_).parent_path() / path).string();
  }

  // Reads the whole file first, then parses it one level deeper under its own path, which its
  // faults and its own includes then use.
  void include(const std::string& path, int depth) {
    if (depth >= kIncludeDepthMax) fail("includes nested too deeply");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path + ": " + std::strerror(errno));
    std::ostringstream content;
    content << in.rdbuf();
    parse(content.str(), path, depth + 1);
  }

  // Closes the old section before touching path_, mtime_ or given_, since the old entry is built
  // from them. The caller resets the builder afterwards.
  void open_section(Section section, const std::string& path) {
    close_section();
    section_ = section;
    path_ = path;
    mtime_.reset();
    given_.clear();
    section_where_ = here();
  }

  // Does nothing without an open section, which covers the first opener and an empty description.
  void close_section() {
    if (section_ == Section::kNone) return;
    FixtureEntry entry;
    entry.path = path_;
    entry.is_directory = section_ == Section::kDirectory;
    if (section_ == Section::kSave) entry.bytes = save_.bytes();
    if (section_ == Section::kItems) entry.bytes = items_.bytes();
    entry.mtime = mtime_;
    // Checked on closing because a name statement can still change the path. Files and folders
    // share the map, and paths are compared exactly, so names that differ in case are different
    // entries.
    const auto [first, fresh] = described_at_.emplace(path_, section_where_);
    if (!fresh) fail_at(section_where_, "\"" + path_ + "\" already described at " + first->second);
    out_->entries.push_back(std::move(entry));
    section_ = Section::kNone;
  }

  // Not owned; must outlive the parser.
  GameDirectory* out_;
  std::string source_;
  int line_ = 0;
  // The place put before a fault's message; differs from source_ and line_ when fail_at points
  // back to a section's opening line.
  std::string where_;
  Section section_ = Section::kNone;
  std::string section_where_;
  std::string path_;
  std::optional<std::int64_t> mtime_;
  // Keys seen by once(), cleared for each section so that the next save may set the same fields
  // again.
  std::set<std::string> given_;
  SaveBuilder save_;
  ItemListBuilder items_;
  // Path to opening line for all sections closed so far; unlike given_ it is not cleared between
  // them.
  std::map<std::string, std::string> described_at_;
};

}  // namespace

std::optional<std::int64_t> local_time(int year, int month, int day, int hour, int minute,
                                       int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // Lets mktime work out whether daylight saving time applies at that date.
  fields.tm_isdst = -1;
  const std::time_t moment = std::mktime(&fields);
  // mktime moves fields that name no moment (day 30 of February, a skipped hour) elsewhere.
  if (moment == static_cast<std::time_t>(-1) || fields.tm_year != year - 1900 ||
      fields.tm_mon != month - 1 || fields.tm_mday != day || fields.tm_hour != hour ||
      fields.tm_min != minute || fields.tm_sec != second) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(moment);
}

bool parse_description(const std::string& text, const std::string& source_name, GameDirectory* out,
                       std::string* error) {
  // Filled in place of *out and moved there only after finish(), so a fault halfway leaves the
  // caller's value alone.
  GameDirectory game;
  Parser parser(&game);
  try {
    parser.parse(text, source_name, 0);
    parser.finish();
  } catch (const ParseError& e) {
    *error = parser.where() + ": " + e.message;
    return false;
  } catch (const std::exception& e) {
    *error = parser.where() + ": " + e.what();
    return false;
  }
  *out = std::move(game);
  return true;
}

// The path doubles as the source name, which makes relative includes start from the file's folder.
// A file that cannot be opened is reported without a line number.
bool parse_description_file(const std::string& path, GameDirectory* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return parse_description(content.str(), path, out, error);
}

// Works in two passes over the entries, contents and then stamps. A fault stops it at once, and
// what was written before stays on disk.
bool write_game_directory(const GameDirectory& game, const std::string& dir, std::string* error) {
  const std::filesystem::path root(dir);
  try {
    std::error_code ec;
    // An existing directory is no error here.
    std::filesystem::create_directories(root, ec);
    if (ec) throw std::runtime_error(dir + ": " + ec.message());
    for (const FixtureEntry& entry : game.entries) {
      const std::filesystem::path path = root / entry.path;
      if (entry.is_directory) {
        std::filesystem::create_directories(path, ec);
        if (ec) throw std::runtime_error(path.string() + ": " + ec.message());
      } else {
        write_bytes(path.string(), entry.bytes);
      }
    }
    // Last, so that writing into a folder does not move its stamp again.
    for (const FixtureEntry& entry : game.entries) {
      // Entries without a stamp keep the time they got from being written.
      if (!entry.mtime) continue;
      const std::string path = (root / entry.path).string();
      // utime sets access and modification time together, in whole seconds; both get the same
      // value.
      utimbuf times{};
      times.actime = static_cast<std::time_t>(*entry.mtime);
      times.modtime = static_cast<std::time_t>(*entry.mtime);
      if (::utime(path.c_str(), &times) != 0) {
        throw std::runtime_error(path + ": " + std::strerror(errno));
      }
    }
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

}  // namespace ridedov::fixture
