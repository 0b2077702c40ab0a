/*
 * Checks parse_json from both sides: one document with every kind of value is read back through
 * JsonValue, and each text in a list of malformed ones must be refused.
 */
#include "support/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace ridedov::fixture {
namespace {

TEST(JsonValue, ReadsValuesBack) {
  JsonValue v;
  std::string error;
  ASSERT_TRUE(parse_json(R"( {"a": [1, -2.5e3, true, null], "b": "x\u00e9\ud83d\ude00\n\"", "c": {}} )",
                         &v, &error))
      << error;
  EXPECT_EQ(4u, v["a"].items.size());
  EXPECT_EQ(-2500, v["a"][1].number);
  EXPECT_TRUE(v["a"][2].boolean);
  EXPECT_TRUE(v["a"][3].is_null());
  EXPECT_EQ("x\xC3\xA9\xF0\x9F\x98\x80\n\"", v["b"].text);
  EXPECT_EQ(JsonValue::Type::kObject, v["c"].type);
}

TEST(JsonValue, RefusesWhatIsNoJson) {
  // Besides broken grammar the list has broken encoding: C0 AF is an overlong '/', and ED A0 80 a
  // surrogate in UTF-8 form.
  const char* const kBad[] = {
      "",          "{",           "{\"a\": 1,}",   "[1 2]",         "{\"a\": 1, \"a\": 2}",
      "\"a\nb\"",  "\"\\x41\"",   "\"\xC0\xAF\"",  "\"\xED\xA0\x80\"", "\"\\ud800\"",
      "01",        "1.",          "{a: 1}",        "[] []",         "\"\xFF\"",
      "'a'",       "[1,]",        "nul",           "\"\x01\"",      "{\"a\" 1}"};
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    JsonValue v;
    std::string error;
    EXPECT_FALSE(parse_json(text, &v, &error));
  }
}

}  // namespace
}  // namespace ridedov::fixture
