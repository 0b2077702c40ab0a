// The static SVG's words outside its map (the caption, the legend and the north arrow's letter)
// stay inside the picture and clear of each other and of the map, by the widths the layout
// measures with, however long the save's note and the legend's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "map/map_layout.h"
#include "map/player_words.h"
#include "map/render.h"
#include "map/style.h"
#include "map/text_metrics.h"
#include "support/overview.h"

namespace ridedov::map {
namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

// A <text> element as drawn: its box by the layout's widths, and its words without markup.
struct DrawnText {
  Box box;
  std::string words;
};

Tenths tenths_of(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(" " + name + "=\"");
  EXPECT_NE(std::string::npos, at) << name << " in " << tag;
  if (at == std::string::npos) return 0;
  return static_cast<Tenths>(std::lround(std::stod(tag.substr(at + name.size() + 3)) * 10));
}

// The words of an element's content: tags dropped, the entities xml_text writes undone.
std::string words_of(const std::string& content) {
  std::string plain;
  bool in_tag = false;
  for (const char c : content) {
    if (c == '<' || c == '>') {
      in_tag = c == '<';
    } else if (!in_tag) {
      plain += c;
    }
  }
  const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = plain.find(entity); at != std::string::npos;
         at = plain.find(entity, at + 1)) {
      plain.replace(at, std::strlen(entity), character);
    }
  }
  return plain;
}

// Every <text> in svg[from, to).
std::vector<DrawnText> texts_in(const std::string& svg, std::size_t from, std::size_t to) {
  std::vector<DrawnText> texts;
  for (std::size_t at = svg.find("<text ", from); at < to; at = svg.find("<text ", at + 1)) {
    const std::size_t open = svg.find('>', at) + 1;
    const std::string tag = svg.substr(at, open - at);
    const std::string content = svg.substr(open, svg.find("</text>", open) - open);
    std::size_t opened = 0, closed = 0;
    for (std::size_t t = content.find("<tspan"); t != std::string::npos;
         t = content.find("<tspan", t + 1)) {
      ++opened;
    }
    for (std::size_t t = content.find("</tspan>"); t != std::string::npos;
         t = content.find("</tspan>", t + 1)) {
      ++closed;
    }
    EXPECT_EQ(opened, closed) << "each name isolated within its row: " << content;
    const std::string words = words_of(content);
    const Tenths size = tenths_of(tag, "font-size");
    const Weight weight =
        tag.find(" font-weight=\"bold\"") != std::string::npos ? Weight::kBold : Weight::kRegular;
    const Tenths wide = text_width(words, size, weight);
    const Tenths x = tenths_of(tag, "x"), y = tenths_of(tag, "y");
    const Tenths x0 = tag.find("text-anchor=\"middle\"") != std::string::npos ? x - wide / 2 : x;
    texts.push_back({{x0, y - ascent_of(size), x0 + wide, y + descent_of(size)}, words});
  }
  return texts;
}

bool overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::string without_blanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// A few quests on places close together, `beyond` named places far off, `more` quests on
// places of their own spread out so that the map is wide, and the save's note.
SaveBuilder save_of(const std::string& note, int beyond, int more) {
  SaveBuilder save;
  save.first_text("Isolde Varrow").second_text(note).header(3, 8, 1433, 2);
  for (int i = 0; i < 4; ++i) {
    save.location(i, 100 + 10 * i, 100 + 5 * i, "Brindle Cross " + std::to_string(i));
    auto& e = save.event(i).giver(1).item(1).destination(i);
    e.start_date(1, 0, 1420).deadline(0, 0, 1499);
  }
  for (int i = 0; i < beyond; ++i) {
    // Far out on every side, one name in letters outside ASCII.
    const int x = i % 2 == 0 ? -4000 - i : 4000 + i;
    const int y = i % 3 == 0 ? -3000 : 3000;
    save.location(100 + i, x, y,
                  i == 1 ? "\x8E\x99 Wyrmfold Ferry" : "Wolfmarsh Hollow " + std::to_string(i));
  }
  const int spread = std::min(more, 80);
  for (int i = 0; i < spread; ++i) {
    save.location(10 + i, 120 + 3 * i, 100 + 7 * (i % 9), "Saltpan " + std::to_string(i));
  }
  for (int i = 0; i < more; ++i) {
    auto& e = save.event(4 + i).giver(1).item(1).destination(10 + i % spread);
    e.start_date(1, 0, 1420).deadline(0, 0, 1499);
  }
  return save;
}

TEST(SvgText, EveryWordOutsideTheMapStaysInsideThePictureAndClearOfTheRest) {
  struct Case {
    const char* what;
    std::string note;
    int beyond;
    int more;
  };
  const Case kCases[] = {
      {"a short note, nothing beyond", "Greywater Mill", 0, 0},
      {"a long note and a long list beyond",
       "WARDENS OF WINDMOOR, WOLFHOLLOW AND MAW MARSH: WORTH A WORD AT WEXHAM MILL", 300, 0},
      {"a note of one long word", std::string(80, 'W'), 8, 0},
      {"a wide map, its legend on one row", "Greywater Mill", 0, 2500},
  };
  ItemListBuilder items;
  items.item(1, "Pewter Ladle");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const report::SaveOverview overview =
        fixture::overview_from(save_of(c.note, c.beyond, c.more), items);
    const std::vector<QuestTableRow> rows = quest_table(overview);
    const MapLayout map = lay_out_map(overview, rows);
    std::string svg;
    render_svg(overview, &svg);

    const Box picture{0, map.top, map.width, map.height};
    EXPECT_EQ(tenths_of(svg.substr(0, svg.find('>', svg.find("<svg"))), "height"),
              map.height - map.top);
    const std::size_t map_from = svg.find("<clipPath");
    const std::size_t legend_from = svg.find("<g id=\"legend\"");
    ASSERT_NE(std::string::npos, legend_from);
    const std::vector<DrawnText> caption = texts_in(svg, 0, map_from);
    const std::vector<DrawnText> legend = texts_in(svg, legend_from, svg.size());
    ASSERT_FALSE(caption.empty());
    ASSERT_GT(legend.size(), 2u);

    std::vector<DrawnText> all = caption;
    all.insert(all.end(), legend.begin(), legend.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(all[i].words);
      const Box& b = all[i].box;
      EXPECT_TRUE(b.x0 >= picture.x0 && b.x1 <= picture.x1 && b.y0 >= picture.y0 &&
                  b.y1 <= picture.y1)
          << b.x0 << ' ' << b.y0 << ' ' << b.x1 << ' ' << b.y1 << " in " << picture.x1 << " by "
          << picture.y0 << " to " << picture.y1;
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(overlap(b, all[j].box)) << "with " << all[j].words;
      }
    }
    for (const DrawnText& t : caption) EXPECT_LE(t.box.y1, map.frame.y0) << t.words;
    for (const DrawnText& t : legend) EXPECT_GE(t.box.y0, map.frame.y1 - 5) << t.words;

    // Every word of the title and of the legend drawn, in order, wrapped or not.
    std::string caption_words, legend_words, lines_words;
    for (const DrawnText& t : caption) caption_words += t.words;
    for (std::size_t i = 0; i + 1 < legend.size(); ++i) legend_words += legend[i].words;
    for (const LegendLine& line : map.legend) lines_words += line.words;
    EXPECT_EQ(without_blanks(save_title(overview.header)), without_blanks(caption_words));
    EXPECT_EQ(without_blanks(lines_words), without_blanks(legend_words));
    EXPECT_EQ("N", legend.back().words);
  }
}

}  // namespace
}  // namespace ridedov::map
