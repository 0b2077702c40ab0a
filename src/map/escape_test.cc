#include "map/escape.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_value.h"
#include "text/cp437.h"

namespace ridedov::map {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// Every '&' in escaped XML starts one of the references the escaper writes, and no markup
// character stands raw.
void expect_inert_xml(const std::string& escaped) {
  EXPECT_EQ(std::string::npos, escaped.find_first_of("<>\"'")) << escaped;
  for (std::size_t at = escaped.find('&'); at != std::string::npos;
       at = escaped.find('&', at + 1)) {
    const std::string rest = escaped.substr(at);
    const bool known = rest.rfind("&amp;", 0) == 0 || rest.rfind("&lt;", 0) == 0 ||
                       rest.rfind("&gt;", 0) == 0 || rest.rfind("&quot;", 0) == 0 ||
                       rest.rfind("&#39;", 0) == 0 || rest.rfind("&#13;", 0) == 0;
    EXPECT_TRUE(known) << escaped;
  }
}

TEST(Escape, XmlTextTable) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case kCases[] = {
      {"plain text", "plain text"},
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"a]]>b", "a]]&gt;b"},
      {"<!--x-->", "&lt;!--x--&gt;"},
      {"tab\tline\nend", "tab\tline\nend"},
      {"cr\r", "cr&#13;"},
      {std::string("nul\0x", 5), "nul" + kReplacement + "x"},
      {"\x1b[31m", kReplacement + "[31m"},
      {"\x7f\xC2\x80\xC2\x9F", kReplacement + kReplacement + kReplacement},
      {"\xC3\xB6 \xE2\x95\xAC \xF0\x9F\x98\x80", "\xC3\xB6 \xE2\x95\xAC \xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", kReplacement + kReplacement},
      // Overlong forms, a surrogate, a cut sequence and a value past U+10FFFF: byte by byte.
      {"\xC0\xBC", kReplacement + kReplacement},
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"\xE2\x95", kReplacement + kReplacement},
      {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, xml_text(c.in));
    expect_inert_xml(xml_text(c.in));
  }
}

TEST(Escape, EveryByteAloneAndAsAGlyph) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string raw(1, static_cast<char>(b));
    expect_inert_xml(xml_text(raw));
    if (b >= 0x80) {
      EXPECT_EQ(kReplacement, xml_text(raw)) << "no UTF-8 on its own";
    }
    fixture::JsonValue v;
    std::string error;
    ASSERT_TRUE(fixture::parse_json(json_string(raw), &v, &error)) << error;
    if (b >= 0x80) {
      EXPECT_EQ(kReplacement, v.text);
    } else if (b > 0) {
      EXPECT_EQ(raw, v.text);
    }

    // As a stored byte: its glyph, which no escaper changes except the five markup characters.
    const std::string glyph = game_text(raw);
    std::string one_pass;
    xml_game_text(raw + "<&x", &one_pass);
    EXPECT_EQ(xml_text(game_text(raw + "<&x")), one_pass);
    one_pass.clear();
    json_game_string(raw + "\"<x", &one_pass);
    EXPECT_EQ(json_string(game_text(raw + "\"<x")), one_pass);
    if (b == 0) {
      EXPECT_EQ("", glyph);
      continue;
    }
    expect_inert_xml(xml_text(glyph));
    if (b >= 0x80 || b < 0x20 || b == 0x7f) {
      EXPECT_EQ(glyph, xml_text(glyph)) << "a glyph, not a control";
      EXPECT_EQ("\"" + glyph + "\"", json_string(glyph));
    }
    ASSERT_TRUE(fixture::parse_json(json_string(glyph), &v, &error)) << error;
    EXPECT_EQ(glyph, v.text);
  }
}

TEST(Escape, JsonStringTable) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case kCases[] = {
      {"", "\"\""},
      {"say \"hi\" \\ /", "\"say \\\"hi\\\" \\\\ /\""},
      {"a\nb\tc\rd", "\"a\\nb\\tc\\u000dd\""},
      {std::string("x\0y", 3), "\"x\\u0000y\""},
      {"\x1b\x7f", "\"\\u001b\x7f\""},
      {"</script><!--&", "\"\\u003c/script\\u003e\\u003c!--\\u0026\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      {"]]>", "\"]]\\u003e\""},
      {"\xC3\xB6\xFF", "\"\xC3\xB6" + kReplacement + "\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, json_string(c.in));
  }
}

// The conversion takes printable ASCII eight bytes at a time: any other byte, at any place of
// a long run, still becomes its glyph.
TEST(Escape, GameTextFindsEveryOtherByteInALongRun) {
  const std::string run = "Quellmarrow Guildhall";
  for (int b = 1; b < 256; ++b) {
    for (std::size_t at = 0; at < run.size(); ++at) {
      std::string bytes = run;
      bytes[at] = static_cast<char>(b);
      std::string want;
      for (const char c : bytes) {
        text::append_utf8(text::cp437_glyph(static_cast<unsigned char>(c)), &want);
      }
      ASSERT_EQ(want, game_text(bytes)) << "byte " << b << " at " << at;
    }
  }
}

// The glyph escapers copy runs of plain bytes at once: every byte, at every place of a run and
// next to another byte that needs its escape, comes out as the two steps would write it.
TEST(Escape, GlyphsEscapedInOnePassAsConvertedThenEscaped) {
  const std::string run = "Quellmarrow & Guildhall";
  for (int b = 0; b < 256; ++b) {
    for (std::size_t at = 0; at < run.size(); ++at) {
      std::string bytes = run;
      bytes[at] = static_cast<char>(b);
      const std::string utf8 = text::cp437_to_utf8(bytes);
      std::string xml = "kept";
      xml_glyphs(bytes, &xml);
      ASSERT_EQ("kept" + xml_text(utf8), xml) << "byte " << b << " at " << at;
      std::string json = "kept";
      json_glyphs(bytes, &json);
      ASSERT_EQ("kept" + json_string(utf8).substr(1, json_string(utf8).size() - 2), json)
          << "byte " << b << " at " << at;
    }
  }
}

TEST(Escape, GameTextEndsAtTheFirstNul) {
  EXPECT_EQ("Ab", game_text(std::string("Ab\0<script>", 11)));
  EXPECT_EQ("Eskev\xC3\xB6ss", game_text("Eskev\x94ss"));
  // The escape byte is a glyph (U+2190), so it never reaches a terminal or a file raw.
  EXPECT_EQ("\xE2\x86\x90[2J", game_text("\x1b[2J"));
}

}  // namespace
}  // namespace ridedov::map
