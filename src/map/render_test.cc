/*
 * Renders small made-up saves as SVG, HTML and JSON and checks what a reader of each would find. A
 * save goes through overview_from into a SaveOverview, from which the render functions append to a
 * string. SVG and HTML are searched as plain text, so the checks depend on exact markup, down to
 * the order of attributes; JSON is parsed back and read by member. Several tests share one little
 * world, whose four quests get the markers 3, 2, 1 and 4 in queue order.
 */
#include "map/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "map/csp_hash.h"
#include "map/escape.h"
#include "map/legend.h"
#include "map/player_words.h"
#include "map/style.h"
#include "map/style_css.h"
#include "map/text_metrics.h"
#include "support/json_value.h"
#include "support/overview.h"

namespace ridedov::map {
namespace {

using fixture::ItemListBuilder;
using fixture::JsonValue;
using fixture::SaveBuilder;

// Matches may overlap, since each search starts one character after the last hit: "aa" is found
// twice in "aaa". An empty `what` would match at each position and count size + 1.
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The texts of every <title> in the markers group, unescaped only as far as xml_text escapes.
std::vector<std::string> marker_titles(const std::string& svg) {
  std::vector<std::string> titles;
  // The legend group comes after the markers and bounds the search. The condition at < end also
  // ends the loop when no marker is left, because npos is never less than end. Titles are returned
  // as they stand in the SVG, still escaped, so a caller compares them with xml_text of an entry.
  const std::size_t group = svg.find("<g id=\"markers\"");
  const std::size_t end = svg.find("<g id=\"legend\"");
  for (std::size_t at = svg.find("<g class=\"quest", group); at < end;
       at = svg.find("<g class=\"quest", at + 1)) {
    // The 7 is the length of the opening title tag, so open is where the text itself starts.
    const std::size_t open = svg.find("<title>", at) + 7;
    titles.push_back(svg.substr(open, svg.find("</title>", open) - open));
  }
  return titles;
}

// The page without its scripts, which are ours: what is left is made from the save.
std::string without_scripts(const std::string& html) {
  // For each script the text before it is copied, then the search resumes behind its closing tag,
  // which is 9 characters long. This relies on each script being closed.
  std::string rest;
  std::size_t from = 0;
  for (std::size_t at = html.find("<script>"); at != std::string::npos;
       at = html.find("<script>", from)) {
    rest += html.substr(from, at - from);
    from = html.find("</script>", at) + 9;
  }
  return rest + html.substr(from);
}

// A little world: four landmarks, a place beyond them, and quests of every kind, two of them
// on the same spot and one outside the table.
SaveBuilder world() {
  // By deadline the quests rank as records 2, 1, 0 and 3, so the Get quest has marker 3 and the
  // one at slot 450 has number 4. Records 1 and 2 both lead to Mossgarth, which puts two markers
  // on one spot.
  SaveBuilder save;
  save.first_text("Wenna").second_text("Brackwater Inn").header(12, 4, 1421, 2);
  save.location(0, 0, 0, "Aldermoor").location(1, 400, 0, "Gullhaven");
  save.location(2, 0, 300, "Tarnby").location(3, 400, 300, "Mossgarth");
  save.location(100, 390, 20, "Old Quarry");
  save.event(0).giver(7).item(1).destination(100).delivery_place(2).origin(0);
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  save.event(1).giver(10).item(2).destination(3).start_date(1, 0, 1420).deadline(12, 4, 1422);
  save.event(2).giver(6).item(0).destination(3).start_date(1, 0, 1420).deadline(13, 4, 1421);
  save.event(3).giver(0).item(0).destination(450).start_date(1, 0, 1420).deadline(0, 0, 1600);
  return save;
}

// Item 0 gets no name here: the two Raubritter quests carry it and show no item.
ItemListBuilder items() {
  ItemListBuilder list;
  list.item(1, "Copper Ewer").item(2, "Salt Barrel");
  return list;
}

TEST(Render, SvgHasAMarkerPerQuestOnTheMapTitledWithItsEntry) {
  const report::SaveOverview overview = fixture::overview_from(world(), items());
  const std::vector<QuestTableRow> rows = quest_table(overview);
  std::string svg;
  render_svg(overview, &svg);

  ASSERT_EQ(0u, svg.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  const std::vector<std::string> titles = marker_titles(svg);
  // The count is checked first, because the sets compared below would hide a title written twice.
  ASSERT_EQ(3u, titles.size()) << "the quest outside the table has no marker";
  std::set<std::string> entries;
  for (const QuestTableRow& row : rows) {
    if (row.on_map) entries.insert(xml_text(table_cells(overview, row).entry));
  }
  // Compared as sets, so the order in which the markers are drawn is left free.
  EXPECT_EQ(entries, std::set<std::string>(titles.begin(), titles.end()));
  EXPECT_EQ(1u, count_of(svg, "<g class=\"quest get\" data-m="));
  EXPECT_EQ(1u, count_of(svg, "<g class=\"quest return\" data-m="));
  EXPECT_EQ(1u, count_of(svg, "<g class=\"quest raubritter\" data-m="));
  // The Get quest is marker 3, after the two with a deadline, and its arrow leads to delivery slot
  // 2, Tarnby.
  EXPECT_EQ(1u, count_of(svg, "<line class=\"arrow\" data-m=\"3\" data-to=\"2\""))
      << "one Get quest";
  EXPECT_EQ(1u, count_of(svg, "<circle class=\"delivery\" data-slot=\"2\"")) << "its ring";
  EXPECT_EQ(4u, count_of(svg, "class=\"dot landmark\"><title>")) << "four landmarks";
  // The 4 in brackets is the number of the undrawn quest, not a count.
  EXPECT_NE(std::string::npos, svg.find("4 quests: 3 drawn, 1 not on the map (4; see the table)"));
  EXPECT_NE(std::string::npos, svg.find("<g id=\"north\""));

  // The two markers at Mossgarth do not cover each other.
  const std::size_t first = svg.find("<g class=\"quest return\"");
  const std::size_t second = svg.find("<g class=\"quest raubritter\"");
  const auto x_of = [&](std::size_t at) {
    // Skips the 9 characters that lead up to the value of x, then reads to its closing quote. The
    // values are compared as text.
    const std::size_t text = svg.find("<text x=\"", at) + 9;
    return svg.substr(text, svg.find('"', text) - text);
  };
  // Both quests have the same destination, so the two differ only if the layout moved the markers
  // apart.
  EXPECT_NE(x_of(first), x_of(second));

  // Self-contained and the same every time.
  for (const char* outside : {"<script", "href", "<image", "@import", "url(http"}) {
    EXPECT_EQ(std::string::npos, svg.find(outside)) << outside;
  }
  // The second overview is built from scratch, so equal bytes cannot come from state shared with
  // the first.
  std::string again;
  render_svg(fixture::overview_from(world(), items()), &again);
  EXPECT_EQ(svg, again);
}

// What the page's script reads from each marker instead of working it out: its centre (where
// its number is drawn, 3.5 above the baseline), its half sizes (room for the digits, never
// narrower than tall) and how near its deadline is.
TEST(Render, MarkersCarryTheirSizeAndUrgency) {
  SaveBuilder save;
  save.header(12, 4, 1421, 0).location(0, 0, 0, "Aldermoor").location(1, 300, 200, "Tarnby");
  // Against 12 May 1421 these are 11 days past, then 1, 20 and 31 days ahead, one for each urgency
  // that has a limit; 31 days already counts as later. They are in order of deadline, so quest i
  // gets marker i + 1.
  const int deadlines[][3] = {{1, 4, 1421}, {13, 4, 1421}, {1, 5, 1421}, {12, 5, 1421}};
  // Eleven quests bring in markers 10 and 11, whose two digits need more than the least width.
  for (int i = 0; i < 11; ++i) {
    auto& e = save.event(i).giver(1).item(0).destination(i % 2).start_date(1, 0, 1420);
    if (i < 4) {
      e.deadline(deadlines[i][0], deadlines[i][1], deadlines[i][2]);
    } else {
      e.deadline(0, 0, 1499);
    }
  }
  std::string svg;
  render_svg(fixture::overview_from(save, ItemListBuilder()), &svg);
  const char* const kUrgency[] = {"overdue", "week", "month", "later", "none"};
  // The blank before the name keeps x from matching the tail of a longer name; the 3 covers that
  // blank, the equals sign and the quote. The search does not stop at the end of an element, so
  // the attribute has to be present on the one meant.
  const auto attribute = [&](std::size_t from, const std::string& name) {
    const std::size_t at = svg.find(" " + name + "=\"", from) + name.size() + 3;
    return svg.substr(at, svg.find('"', at) - at);
  };
  int seen = 0;
  for (std::size_t at = svg.find("<g class=\"quest"); at != std::string::npos;
       at = svg.find("<g class=\"quest", at + 1)) {
    const std::string m = attribute(at, "data-m");
    SCOPED_TRACE(m);
    ++seen;
    const std::size_t text = svg.find("<text", at);
    const std::string c = attribute(at, "data-c");
    // data-c holds two numbers with a blank between them. The second substring starts at that
    // blank, which std::stod skips.
    const double cx = std::stod(c.substr(0, c.find(' '))), cy = std::stod(c.substr(c.find(' ')));
    EXPECT_EQ(std::stod(attribute(text, "x")), cx);
    EXPECT_EQ(std::stod(attribute(text, "y")) - 3.5, cy);
    // A Raubritter's pointed ends take 4 more each side.
    const double pointed = svg.compare(at, 26, "<g class=\"quest raubritter") == 0 ? 4 : 0;
    // Each digit takes 7, with 6 of room around them. One digit gives 6.5, raised to 9; two give
    // (14 + 6) / 2 = 10. With a Raubritter's points these become 13 and 14.
    const double want_hw = std::max(9.0, (static_cast<double>(m.size()) * 7 + 6) / 2) + pointed;
    EXPECT_EQ(want_hw, std::stod(attribute(at, "data-hw")));
    EXPECT_EQ("9", attribute(at, "data-hh"));
    // Markers 1 to 4 take the first four names in turn; from 5 on the index stays at 4, which is
    // none.
    EXPECT_EQ(kUrgency[std::min(std::stoi(m), 5) - 1], attribute(at, "data-urgency"));
  }
  // Without this count the test would also pass if the search found no marker at all.
  EXPECT_EQ(11, seen);
  EXPECT_NE(std::string::npos, svg.find(" data-m=\"10\"")) << "a marker two digits wide";
}

// The map's caption names the save as a player does, at its font size, on as many lines as a
// long note needs to keep inside the picture's margins: the picture grows upwards to hold them,
// its map where it was.
TEST(Render, TheCaptionNamesTheSaveOnLinesInsideThePicture) {
  struct Case {
    std::string note;
    bool wraps;
  };
  // The second note is a single word of 80 letters, so it has to be broken inside the word; the
  // third can break at its blanks.
  const Case kCases[] = {
      {"Brackwater Inn", false},
      {std::string(80, 'W'), true},
      {"WARDENS OF WINDMOOR, WOLFHOLLOW AND MAW MARSH: WORTH A WORD AT WEXHAM MILL", true}};
  std::string short_svg;
  render_svg(fixture::overview_from(world(), items()), &short_svg);
  // std::stod stops at the first character that cannot belong to the number, so the closing quote
  // need not be looked for.
  const auto number = [](const std::string& svg, const std::string& before, std::size_t from) {
    return std::stod(svg.substr(svg.find(before, from) + before.size()));
  };
  const double short_height = number(short_svg, " height=\"", 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.note);
    SaveBuilder save = world();
    save.second_text(c.note);
    const report::SaveOverview overview = fixture::overview_from(save, items());
    std::string svg;
    render_svg(overview, &svg);
    const std::string title = save_title(overview.header);
    EXPECT_NE(std::string::npos, svg.find("<title id=\"map-title\">Map of " + xml_text(title)));
    const double width = number(svg, " width=\"", 0);
    // This is the viewBox's top edge: 0 for a caption of one line, and 19 less for each further
    // line.
    const double top = number(svg, " viewBox=\"0 ", 0);
    std::string joined;
    std::vector<double> ys;
    const std::string at = "<text x=\"40\" y=\"";
    for (std::size_t line = svg.find(at); line != std::string::npos;
         line = svg.find(at, line + 1)) {
      const std::size_t open = svg.find('>', line) + 1;
      const std::string tag = svg.substr(line, open - line);
      // The position alone does not mark a caption line, so other texts that start at x 40 are
      // passed over by their class.
      if (tag.find(" class=\"caption\"") == std::string::npos) continue;
      EXPECT_EQ(14, number(tag, " font-size=\"", 0)) << "never shrunk";
      ys.push_back(number(tag, " y=\"", 0));
      const std::string words = svg.substr(open, svg.find("</text>", open) - open);
      // text_width is divided by 10 to get the picture's units and added to the line's start at
      // 40; the right margin is 40 as well.
      EXPECT_LE(40 + static_cast<double>(text_width(words, kCaptionFont, Weight::kBold)) / 10,
                width - 40)
          << words;
      joined += words;
    }
    ASSERT_FALSE(ys.empty());
    EXPECT_EQ(c.wraps, ys.size() > 1);
    // A line broken between words loses the blank there, while one broken inside a word has none
    // to lose, so only the other characters can be compared.
    const auto without_blanks = [](std::string text) {
      text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
      return text;
    };
    EXPECT_EQ(without_blanks(xml_text(title)), without_blanks(joined)) << "every word, in order";
    for (std::size_t i = 0; i < ys.size(); ++i) {
      // With three lines, top is -38 and the baselines are -13, 6 and 25.
      EXPECT_DOUBLE_EQ(top + 25 + 19 * static_cast<double>(i), ys[i]) << i;
    }
    EXPECT_DOUBLE_EQ(25, ys.back()) << "the last line just above the map, where it always was";
    // The picture gains exactly what its top moved up: with top at -38 it is 38 taller, and its
    // lower edge stays where it was.
    EXPECT_DOUBLE_EQ(short_height - top, number(svg, " height=\"", 0));
  }
}

TEST(Render, HtmlHasTheHeaderTheMapAndARowPerQuest) {
  const report::SaveOverview overview = fixture::overview_from(world(), items());
  std::string html;
  render_html(overview, &html);
  EXPECT_EQ(0u, html.find("<!DOCTYPE html>\n<html lang=\"en\">"));
  // Unlike the listing's header line, the heading names the month: stored month 4 is May.
  EXPECT_NE(
      std::string::npos,
      html.find("<h1><bdi>RXSAVE4.SAV \u2014 Wenna \u2014 \u201cBrackwater Inn\u201d \u2014 12 May "
                "1421</bdi></h1>"));
  EXPECT_EQ(1u, count_of(html, "<svg xmlns"));
  // Its map has no north arrow of its own, so the legend says it, as the SVG's legend does not.
  EXPECT_NE(std::string::npos, html.find("<span>north is up</span></li>"));
  EXPECT_EQ(10u, count_of(html, "<script>"))
      << "the map's script, its parts, its route's and the line that starts them";
  EXPECT_NE(std::string::npos,
            html.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "script-src 'sha256-"));
  // A row opens in one of two ways, with a class when it is overdue, so both forms are added up.
  // This save has no overdue quest.
  EXPECT_EQ(4u,
            count_of(html, "<tr><td class=\"num\">") + count_of(html, "<tr class=\"overdue\">"));
  EXPECT_NE(std::string::npos, html.find("@media print"));
  EXPECT_NE(std::string::npos,
            html.find("Not on the map: 4 (destination slot 450 lies outside the location table)"));
  // The soonest first: tomorrow's Raubritter quest, then the Return a year away.
  const std::size_t tomorrow = html.find("<td class=\"left\">1 day</td>");
  const std::size_t year = html.find("<td class=\"left\">365 days</td>");
  ASSERT_NE(std::string::npos, tomorrow);
  EXPECT_LT(tomorrow, year);
  // The page has inline scripts of its own, so here a script tag is ruled out only when it names a
  // source.
  for (const char* outside :
       {"<script src", "href", "<link", "<img", "@import", "src=\"", "url(http"}) {
    EXPECT_EQ(std::string::npos, html.find(outside)) << outside;
  }
}

// The page's one style holds the palette's properties and is exactly what its policy allows;
// its legend is the SVG's, in the same words; each row says how near its deadline is.
TEST(Render, HtmlStyleIsAllowedByItsHashAndItsLegendIsTheMapsLines) {
  const report::SaveOverview overview = fixture::overview_from(world(), items());
  std::string html;
  render_html(overview, &html);
  const std::size_t open = html.find("<style>") + 7;
  // The policy's hash covers the exact bytes between the tags, so the text is cut out untrimmed;
  // with one byte changed a browser would refuse the style.
  const std::string style = html.substr(open, html.find("</style>") - open);
  EXPECT_EQ(0u, style.find(style_properties())) << "the custom properties first";
  EXPECT_NE(std::string::npos, html.find("style-src '" + csp_hash(style) + "'"));
  EXPECT_EQ(1u, count_of(html, "<style>"));
  EXPECT_EQ(std::string::npos, html.find(" style=\"")) << "no style attribute: the policy";

  std::string svg;
  render_svg(overview, &svg);
  const std::vector<QuestTableRow> rows = quest_table(overview);
  MapSummary summary;
  std::string element;
  // Drawn again only to fill summary, whose counts legend_lines needs; the element's text is not
  // looked at.
  append_svg_element(overview, rows, &element, nullptr, true, &summary);
  for (const LegendLine& line : legend_lines(rows, summary)) {
    SCOPED_TRACE(line.words);
    EXPECT_NE(std::string::npos, html.find("<span>" + xml_text(line.words) + "</span></li>"));
    EXPECT_NE(std::string::npos, svg.find(">" + xml_text(line.words) + "</text>"));
  }
  EXPECT_NE(std::string::npos, html.find("landmark town (large dot)"));
  EXPECT_EQ(std::string::npos, html.find("black"));
  EXPECT_EQ(std::string::npos, svg.find("black"));

  for (const char* urgency : {"week", "later", "none"}) {
    EXPECT_NE(std::string::npos, html.find("data-urgency=\"" + std::string(urgency) + "\">"))
        << urgency;
  }
  // This counts over the whole page, scripts and style included, so a selector there that spells
  // the attribute with an equals sign would upset the sum.
  EXPECT_EQ(3u + 4u, count_of(html, "data-urgency=")) << "three markers, four rows";
}

// A name in a line of the views' own words is isolated for bidirectional text, so that a
// right-to-left name never turns the words after it: <bdi> in the HTML, a tspan in the SVG.
TEST(Render, NamesAmongTheViewsOwnWordsAreIsolated) {
  SaveBuilder save = world();
  // Both lie tens of thousands of units from the other places, outside the first view. Larger x is
  // further east and larger y further south, hence SE and SW.
  save.location(101, 30000, 30000, "Farhold").location(102, -30000, 30000, "Nethermere");
  const report::SaveOverview overview = fixture::overview_from(save, items());
  std::string html, svg;
  render_html(overview, &html);
  render_svg(overview, &svg);
  EXPECT_NE(std::string::npos,
            html.find("<span>Beyond this view: <bdi>Farhold</bdi> (SE), <bdi>Nethermere</bdi> "
                      "(SW)</span>"))
      << html;
  EXPECT_NE(std::string::npos,
            svg.find(">Beyond this view: <tspan unicode-bidi=\"isolate\">Farhold</tspan> (SE), "
                     "<tspan unicode-bidi=\"isolate\">Nethermere</tspan> (SW)</text>"));
  EXPECT_NE(std::string::npos, html.find("<h1><bdi>RXSAVE"));
}

TEST(Render, JsonHoldsTheSaveTheQuestsAndThePlaces) {
  const report::SaveOverview overview = fixture::overview_from(world(), items());
  std::string text;
  render_json(overview, &text);
  JsonValue doc;
  std::string error;
  ASSERT_TRUE(fixture::parse_json(text, &doc, &error)) << error << "\n" << text;
  EXPECT_EQ(1, doc["format_version"].number);
  EXPECT_EQ("RXSAVE4.SAV", doc["save"]["file"].text);
  EXPECT_EQ("4", doc["save"]["number"].text);
  EXPECT_EQ("Brackwater Inn", doc["save"]["second_text"].text);
  // The header's month as shown: the stored 4 plus 1.
  EXPECT_EQ(5, doc["save"]["header_values"][1].number);
  EXPECT_EQ(4, doc["save"]["event_count"].number);
  ASSERT_EQ(4u, doc["quests"].items.size());
  // The document keeps the quests in queue order, unlike the table, so the one at position 0
  // carries marker 3.
  const JsonValue& get = doc["quests"][0];
  EXPECT_EQ("get", get["kind"].text);
  EXPECT_EQ(3, get["marker"].number) << "after the two quests with a deadline";
  EXPECT_EQ("Old Quarry", get["destination"]["name"].text);
  EXPECT_EQ(390, get["destination"]["x"].number);
  EXPECT_EQ("S", get["nearest_landmark"]["bearing"].text);
  EXPECT_EQ("Gullhaven", get["nearest_landmark"]["name"].text);
  EXPECT_EQ("Tarnby", get["delivery"]["name"].text);
  EXPECT_EQ("Aldermoor", get["origin"]["name"].text);
  EXPECT_TRUE(get["no_limit"].boolean);
  // Null and not 0, since 0 days left means due today.
  EXPECT_TRUE(get["days_left"].is_null());
  EXPECT_EQ(1, get["start"]["month"].number) << "months as the listing shows them";
  const JsonValue& dated = doc["quests"][1];
  EXPECT_TRUE(dated["delivery"].is_null());
  // Mossgarth is a landmark itself, so no nearest one is given.
  EXPECT_TRUE(dated["nearest_landmark"].is_null());
  EXPECT_EQ(365, dated["days_left"].number);
  const JsonValue& outside = doc["quests"][3];
  EXPECT_FALSE(outside["on_map"].boolean);
  EXPECT_FALSE(outside["destination"]["in_table"].boolean);
  EXPECT_EQ("destination slot 450 lies outside the location table", outside["not_on_map"].text);
  ASSERT_EQ(5u, doc["places"].items.size());
  // Only loaded places are listed, so position 4 holds slot 100: a reader has to go by slot, not
  // by position.
  EXPECT_EQ(100, doc["places"][4]["slot"].number);
  EXPECT_FALSE(doc["places"][4]["landmark"].boolean);
  EXPECT_TRUE(doc["places"][3]["landmark"].boolean);
}

// Names made to break each format: markup, references, quotes, the end of a CDATA section,
// control bytes, every byte from 0x80 on, and markup hidden behind a NUL.
TEST(Render, HostileNamesStayText) {
  // The bytes are shared out below: the first 20 go into a place's name, the next 46 into an
  // item's.
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  SaveBuilder save;
  save.first_text("<script>&amp;").second_text("\"'></svg>]]><!--\x1b[2J\x07\x7f");
  save.header(1, 0, 1421, 0);
  save.location(0, 0, 0, "<g class=\"quest x\">").location(1, 50, 50, "&#x3c;b&lt;\"'");
  // The length 7 is passed because a string made from the bare literal would end at the NUL, and
  // the markup behind it would never reach the save.
  save.location(2, 90, 10, high.substr(0, 20)).location(3, 10, 90, std::string("Ab\0<i>x", 7));
  save.event(0).giver(7).item(1).destination(2).delivery_place(3).origin(0);
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  save.event(1).giver(1).item(2).destination(1).start_date(1, 0, 1420).deadline(1, 0, 1422);
  ItemListBuilder list;
  list.item(1, "]]></title><script>x</script>").item(2, high.substr(20, 46));
  const report::SaveOverview overview = fixture::overview_from(save, list);

  std::string svg;
  render_svg(overview, &svg);
  std::string page;
  render_html(overview, &page);
  // Counted before the scripts are taken out. A page with ordinary names has 10 as well, so an
  // eleventh could only come from the save.
  EXPECT_EQ(10u, count_of(page, "<script>"));  // ours alone
  const std::string html = without_scripts(page);
  // The cast gives both entries of the list one type, since html is const and svg is not; the loop
  // could not deduce it otherwise.
  for (const std::string* doc : {static_cast<const std::string*>(&svg), &html}) {
    EXPECT_EQ(std::string::npos, doc->find("<script")) << "no markup from a name";
    EXPECT_EQ(std::string::npos, doc->find("<i>"));
    EXPECT_EQ(std::string::npos, doc->find("<!--"));
    EXPECT_EQ(std::string::npos, doc->find("]]>"));
    EXPECT_EQ(std::string::npos, doc->find("\x1b"));
    EXPECT_EQ(2u, count_of(*doc, "<g class=\"quest ")) << "no marker from a name";
    EXPECT_NE(std::string::npos, doc->find("&lt;g class=&quot;quest x&quot;&gt;"));
    // The ampersand itself is escaped, so a reference spelled out in a name is shown letter by
    // letter instead of turning into the character it stands for.
    EXPECT_NE(std::string::npos, doc->find("&amp;#x3c;b&amp;lt;&quot;&#39;"));
    EXPECT_NE(std::string::npos, doc->find(xml_text(game_text(high.substr(0, 20)))));
    EXPECT_NE(std::string::npos, doc->find("\xE2\x86\x90[2J")) << "the escape byte as a glyph";
  }

  std::string text;
  render_json(overview, &text);
  JsonValue json;
  std::string error;
  ASSERT_TRUE(fixture::parse_json(text, &json, &error)) << error;
  // The names do hold this character, so the document has to write it as an escape; the parsed
  // values below get it back.
  EXPECT_EQ(std::string::npos, text.find('<'));
  EXPECT_EQ("<script>&amp;", json["save"]["first_text"].text);
  EXPECT_EQ(game_text("\"'></svg>]]><!--\x1b[2J\x07\x7f"), json["save"]["second_text"].text);
  EXPECT_EQ("<g class=\"quest x\">", json["places"][0]["name"].text);
  EXPECT_EQ(game_text(high.substr(0, 20)), json["places"][2]["name"].text);
  EXPECT_EQ("Ab", json["places"][3]["name"].text) << "cut at the NUL";
  EXPECT_EQ("]]></title><script>x</script>", json["quests"][0]["item"].text);
  EXPECT_EQ(game_text(high.substr(20, 46)), json["quests"][1]["item"].text);
}

TEST(Render, EmptySaveAndPlacesOnOnePoint) {
  std::string svg;
  render_svg(fixture::overview_from(SaveBuilder(), ItemListBuilder()), &svg);
  EXPECT_NE(std::string::npos, svg.find("This save holds no loaded places."));
  std::string html;
  render_html(fixture::overview_from(SaveBuilder(), ItemListBuilder()), &html);
  EXPECT_NE(std::string::npos, html.find("This save has no open quests."));
  EXPECT_EQ(std::string::npos, html.find("<table>"));

  // Everything on one point: no division by a zero span; many markers in a grid.
  SaveBuilder save;
  save.location(0, 7, 7, "Alone").location(1, 7, 7, "Together");
  // The quests alternate between two slots at the same point, so markers have to be kept apart by
  // position and not just by slot.
  for (int i = 0; i < 10; ++i) {
    save.event(i).giver(0).item(0).destination(i % 2).start_date(1, 0, 1420).deadline(0, 0, 1499);
  }
  // render_svg appends, so without this the empty save's picture would be searched along with the
  // new one.
  svg.clear();
  render_svg(fixture::overview_from(save, ItemListBuilder()), &svg);
  EXPECT_EQ(10u, count_of(svg, "<g class=\"quest raubritter\" data-m="));
  std::set<std::string> positions;
  for (std::size_t at = svg.find("<g class=\"quest"); at != std::string::npos;
       at = svg.find("<g class=\"quest", at + 1)) {
    // The blank in front keeps an id from matching, and the 4 skips to the start of the value. The
    // outline's text stands for the marker's place, so ten different outlines are expected.
    const std::size_t d = svg.find(" d=\"", at);
    positions.insert(svg.substr(d, svg.find('"', d + 4) - d));
  }
  EXPECT_EQ(10u, positions.size()) << "markers on one spot never cover each other";
}

}  // namespace
}  // namespace ridedov::map
