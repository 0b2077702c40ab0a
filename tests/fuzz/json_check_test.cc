/*
 * Runs each sample text through both the tree parser and the one-pass check and demands the same
 * verdict, the same error text and, for accepted texts, the same item count. The tree serves as
 * the reference, so a change to either side's rules or wording must be made in both.
 */
#include "fuzz/json_check.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_value.h"

namespace ridedov::fuzz {
namespace {

// The one-pass check accepts exactly what the tree parser accepts, and counts the same items.
TEST(JsonCheck, AgreesWithTheTreeParser) {
  const std::string kDocuments[] = {
      R"({"quests": [1, {"a": [true, false, null]}, "x"], "n": -0.5e+3})",
      R"({"quests": []})",
      R"({"other": [1, 2], "deep": {"quests": [1]}})",
      R"({"quests": {"a": 1}})",
      R"([1, 2])",
      R"("\u00e4\ud83d\ude00\"\\\/\b\f\n\r\t")",
      "\"K\xC3\xA4lberg \xF0\x9F\x98\x80\"",
      " {\"a\": 1, \"b\": {\"a\": 1}} \n",
      R"({"x": {"y": 1}, "y": 2})",
      R"({"\u0071uests": [1, 2]})",
      // Faults, one each.
      R"({"a": 1, "a": 2})",
      R"({"a": 1, "\u0061": 2})",
      R"({"b": {"c": 1, "c": 2}})",
      R"({"\ud83d\ude00": 1, "\ud83d\ude00": 2})",
      R"({"quests": [1, 2,]})",
      R"({"a" 1})",
      R"({"a": 1} x)",
      R"([01])",
      R"([1.])",
      R"([1e])",
      R"([-])",
      R"([tru])",
      R"("\ud800")",
      R"("\udc00")",
      R"("\ud800\u0041")",
      R"("\x")",
      R"("\u12g4")",
      "\"tab\there\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xE2\x82\"",
      "\"open",
      "",
      std::string(65, '[') + std::string(65, ']'),
      std::string(64, '[') + std::string(64, ']'),
  };
  for (const std::string& text : kDocuments) {
    SCOPED_TRACE(text);
    fixture::JsonValue tree;
    std::string tree_error;
    const bool parsed = fixture::parse_json(text, &tree, &tree_error);
    // Neither a count nor the -1 for no array, so a count left unwritten on success shows up
    // below.
    long count = -2;
    std::string error;
    EXPECT_EQ(parsed, check_json_document(text, "quests", &count, &error)) << error;
    // Offsets must match too: the first repeated "a" is told at byte 15, after its value.
    EXPECT_EQ(tree_error, error);
    if (!parsed) continue;
    const bool has_quests = tree.type == fixture::JsonValue::Type::kObject &&
                            tree.members.count("quests") != 0 &&
                            tree["quests"].type == fixture::JsonValue::Type::kArray;
    EXPECT_EQ(has_quests ? static_cast<long>(tree["quests"].items.size()) : -1, count);
  }
}

}  // namespace
}  // namespace ridedov::fuzz
