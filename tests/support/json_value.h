// A strict JSON parser for tests (RFC 8259): what the map's JSON output must satisfy, checked
// without any tool outside the build. It keeps the value tree, so tests read fields back.
#ifndef RIDEDOV_TESTS_SUPPORT_JSON_VALUE_H_
#define RIDEDOV_TESTS_SUPPORT_JSON_VALUE_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ridedov::fixture {

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  ///< a string's value in UTF-8
  std::vector<JsonValue> items;
  /// An object's members; a repeated name is a parse error.
  std::map<std::string, JsonValue> members;

  /// The member `name` of an object; throws std::out_of_range when there is none.
  const JsonValue& operator[](const std::string& name) const { return members.at(name); }
  const JsonValue& operator[](std::size_t i) const { return items.at(i); }
  bool is_null() const { return type == Type::kNull; }
};

/// Parses a whole document (one value, white space around it). On a fault returns false and
/// sets *error to the offset and what was wrong.
bool parse_json(const std::string& text, JsonValue* value, std::string* error);

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_JSON_VALUE_H_
