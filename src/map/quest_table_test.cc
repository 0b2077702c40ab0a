/*
 * Checks the quest table's rows, order and cell texts against small saves built in memory. The
 * tests of rows fill a SaveBuilder and an ItemListBuilder, turn them into a SaveOverview, take
 * quest_table's rows and ask table_cells for a row's texts; a row holds numbers alone, so it has
 * to be read with the overview it came from. The order test fills an overview by hand and compares
 * table_order with a plain stable sort. The name, date and entry tests compare the table's own
 * writers with the simpler functions or formats they have to match.
 */
#include "map/quest_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "map/escape.h"
#include "support/overview.h"

namespace ridedov::map {
namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

// Slots 0 to 3 are landmarks; 100 lies beyond them; 200 is named by a quest but never loaded.
SaveBuilder table_save() {
  SaveBuilder save;
  save.first_text("Wenna").second_text("Brackwater Inn").header(12, 4, 1421, 2);  // 12/5/1421
  save.location(0, 0, 0, "Aldermoor").location(1, 400, 0, "Gullhaven");
  save.location(2, 0, 300, "Tarnby").location(3, 400, 300, "Mossgarth");
  save.location(100, 390, 20, "Old Quarry");
  return save;
}

TEST(QuestTable, SortedByDeadlineNoLimitLastTimeLeftFromTheSaveDate) {
  SaveBuilder save = table_save();
  // Queue order: no limit, a year away, tomorrow, past, same deadline as record 1, no limit.
  save.event(0).giver(7).item(1).destination(100).delivery_place(2).origin(0);
  // Months are stored from 0, so this start is 1 January 1420. Records 0 and 5, with day 0 and the
  // years 1499 and 1600, are the two expected to read as no limit.
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  save.event(1).giver(10).item(2).destination(3).start_date(1, 0, 1420).deadline(12, 4, 1422);
  save.event(2).giver(6).item(0).destination(1).start_date(1, 0, 1420).deadline(13, 4, 1421);
  save.event(3).giver(0).item(0).destination(2).start_date(1, 0, 1420).deadline(9, 4, 1421);
  save.event(4).giver(5).item(2).destination(0).start_date(1, 0, 1420).deadline(12, 4, 1422);
  // Slot 450 is past the end of the location table: the quest still gets a row and a number, but
  // no marker.
  save.event(5).giver(0).item(0).destination(450).start_date(1, 0, 1420).deadline(0, 0, 1600);
  ItemListBuilder items;
  items.item(1, "Copper Ewer").item(2, "Salt Barrel");
  const report::SaveOverview overview = fixture::overview_from(save, items);
  const std::vector<QuestTableRow> rows = quest_table(overview);

  ASSERT_EQ(6u, rows.size());
  struct Want {
    int index;
    const char* deadline;
    const char* time_left;
  };
  // The save's date is 12 May 1421: 9 May lies 3 days behind it, 13 May one day ahead, and 12 May
  // 1422 is 365 days ahead because no 29 February falls between. Records 1 and 4 share a deadline
  // and records 0 and 5 have none, so both pairs must keep their queue order.
  const Want kWant[] = {{3, "1421/05/09", "3 days overdue"}, {2, "1421/05/13", "1 day"},
                        {1, "1422/05/12", "365 days"},       {4, "1422/05/12", "365 days"},
                        {0, "no limit", "no limit"},         {5, "no limit", "no limit"}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(static_cast<int>(r) + 1, rows[r].marker);
    const QuestTableCells cells = table_cells(overview, rows[r]);
    EXPECT_EQ(kWant[r].deadline, cells.deadline);
    EXPECT_EQ(kWant[r].time_left, cells.time_left);
    // A row's quest is a position in overview.quests, while index is the record's own number; the
    // lookup goes through the first to check the second.
    EXPECT_EQ(kWant[r].index, overview.quests[static_cast<std::size_t>(rows[r].quest)].index);
  }
  EXPECT_EQ(-3, rows[0].days_left);
  // In row order: -3 days is overdue, 1 day falls within the week, 365 days is later, and a quest
  // without a limit has no urgency.
  const report::Urgency kUrgency[] = {report::Urgency::kOverdue, report::Urgency::kWeek,
                                      report::Urgency::kLater,   report::Urgency::kLater,
                                      report::Urgency::kNone,    report::Urgency::kNone};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(kUrgency[r], rows[r].urgency) << "row " << r;
  }

  // Row 4 is record 0, the Get quest. Old Quarry at (390, 20) is nearest to Gullhaven at (400, 0),
  // 10 to the west and 20 down; y grows southwards, so the bearing is S.
  const QuestTableCells get = table_cells(overview, rows[4]);
  EXPECT_EQ("Get", get.kind_name);
  EXPECT_EQ("Hanseatic League", get.giver);
  EXPECT_EQ("Copper Ewer", get.item);
  EXPECT_EQ("Old Quarry (S of Gullhaven)", get.destination);
  EXPECT_EQ("Tarnby", get.delivery);
  EXPECT_EQ("1420/01/01", get.start);
  EXPECT_EQ(
      "Get Copper Ewer from Old Quarry (S of Gullhaven) (no limit from 1420/01/01)\n"
      "Deliver to Hanseatic League at Tarnby",
      get.entry);
  EXPECT_TRUE(rows[4].on_map);
  EXPECT_TRUE(rows[4].has_line);

  const QuestTableCells outside = table_cells(overview, rows[5]);
  EXPECT_FALSE(rows[5].on_map);
  EXPECT_EQ("destination slot 450 lies outside the location table", outside.off_map);
  EXPECT_EQ("Raubritter", outside.kind_name);
  EXPECT_EQ("", outside.item);
  EXPECT_EQ("", outside.delivery);
}

// The order is the rule's whatever the stored dates hold: the deadlines of a real save, dates
// of any int (too wide to pack into one number), ties and quests without a limit among them.
TEST(QuestTable, OrderKeepsTheRuleForAnyStoredDates) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // A field's values: from low to high, or only low, high and their middle (ties, however wide).
  struct Field {
    int low, high;
    bool ends_only;
  };
  struct Case {
    const char* what;
    Field year, month, day;
    int no_limit_one_in;  // 0: none
  };
  const Case kCases[] = {
      {"a save's dates", {1480, 1498, false}, {0, 11, false}, {1, 31, false}, 5},
      {"few deadlines, many ties", {1490, 1491, false}, {0, 1, false}, {1, 2, false}, 3},
      {"every quest without a limit", {1480, 1480, false}, {0, 0, false}, {0, 0, false}, 1},
      {"years of any int", {kMin, kMax, false}, {-11, 11, false}, {-31, 31, false}, 4},
      {"every field of any int", {kMin, kMax, true}, {kMin, kMax, true}, {kMin, kMax, true}, 6},
  };
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same quests on each
  // run, so a failure can be repeated.
  std::uint64_t state = 7;
  const auto draw = [&state](const Field& f) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The shift leaves 44 bits, so r is never negative and can still reach past the widest range,
    // the 4294967296 values of a 32-bit int. That count does not fit an int, so the bounds are
    // widened to 64 bits before high - low + 1 is worked out.
    const std::int64_t low = f.low, high = f.high, r = static_cast<std::int64_t>(state >> 20);
    // With kMin and kMax as the ends, the middle is -1 / 2, which is 0: only three values, so ties
    // are common even among the widest dates.
    if (f.ends_only)
      return static_cast<int>(r % 3 == 0 ? low : r % 3 == 1 ? high : (low + high) / 2);
    return static_cast<int>(low + r % (high - low + 1));
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.what);
    report::SaveOverview overview;
    for (int i = 0; i < 300; ++i) {
      report::QuestView q;
      // The test for 0 has to come first, because a range from 1 to 0 would make draw divide by
      // zero. With 1 the range is 1 to 1, so each quest is without a limit; with 5 about one in
      // five is.
      q.no_limit = k.no_limit_one_in > 0 && draw({1, k.no_limit_one_in, false}) == 1;
      q.deadline.year = draw(k.year);
      q.deadline.month = draw(k.month);
      q.deadline.day = draw(k.day);
      overview.quests.push_back(q);
    }
    std::vector<std::size_t> want(overview.quests.size());
    for (std::size_t i = 0; i < want.size(); ++i) want[i] = i;
    // Two quests without a limit compare as equal whatever their stored dates, and the stable sort
    // then leaves them in queue order, as it does equal deadlines. std::tie compares field by
    // field and subtracts nothing, so kMin against kMax cannot overflow.
    std::stable_sort(want.begin(), want.end(), [&](std::size_t a, std::size_t b) {
      const report::QuestView& x = overview.quests[a];
      const report::QuestView& y = overview.quests[b];
      if (x.no_limit || y.no_limit) return !x.no_limit && y.no_limit;
      return std::tie(x.deadline.year, x.deadline.month, x.deadline.day) <
             std::tie(y.deadline.year, y.deadline.month, y.deadline.day);
    });
    EXPECT_EQ(want, table_order(overview));
  }
  EXPECT_TRUE(table_order(report::SaveOverview()).empty());
}

TEST(QuestTable, PlacesTheMapCannotDraw) {
  SaveBuilder save = table_save();
  // A Get quest delivered to a slot that was never loaded; one fetched from it.
  save.event(0).giver(7).item(1).destination(1).delivery_place(200).origin(0);
  // The three quests are without a limit, so they stay in queue order and rows[i] is record i.
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  save.event(1).giver(7).item(1).destination(200).delivery_place(1).origin(0);
  save.event(1).start_date(1, 0, 1420).deadline(0, 0, 1499);
  save.event(2).giver(7).item(1).destination(1).delivery_place(-3).origin(0);
  save.event(2).start_date(1, 0, 1420).deadline(0, 0, 1499);
  ItemListBuilder items;
  items.item(1, "Copper Ewer");
  const report::SaveOverview overview = fixture::overview_from(save, items);
  const std::vector<QuestTableRow> rows = quest_table(overview);
  ASSERT_EQ(3u, rows.size());
  // A loaded destination is enough for a marker. The line needs both its ends, so a delivery slot
  // that cannot be drawn takes away the line alone.
  EXPECT_TRUE(rows[0].on_map);
  EXPECT_FALSE(rows[0].has_line);
  EXPECT_EQ("delivery place slot 200 was not loaded from the save",
            table_cells(overview, rows[0]).no_line);
  EXPECT_EQ("", table_cells(overview, rows[0]).off_map);
  EXPECT_FALSE(rows[1].on_map);
  EXPECT_FALSE(rows[1].has_line);
  const QuestTableCells fetched = table_cells(overview, rows[1]);
  EXPECT_EQ("destination slot 200 was not loaded from the save", fetched.off_map);
  EXPECT_EQ(fetched.off_map, fetched.no_line) << "no marker, so no line either";
  // Only the first ten characters are compared; what follows the slot number is left open.
  EXPECT_EQ("place 200 ", fetched.destination.substr(0, 10)) << "a nameless place shows its slot";
  EXPECT_EQ("delivery place slot -3 lies outside the location table",
            table_cells(overview, rows[2]).no_line);
}

TEST(QuestTable, LandmarkNamedInFullWhileTheEntryKeepsItsTenLetters) {
  SaveBuilder save = table_save();
  // Replaces Gullhaven in slot 1, still the landmark nearest to Old Quarry, with a name longer
  // than ten letters.
  save.location(1, 400, 0, "Skelderwick Bay");
  save.event(0).giver(7).item(1).destination(100).delivery_place(2).origin(0);
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  ItemListBuilder items;
  items.item(1, "Copper Ewer");
  const report::SaveOverview overview = fixture::overview_from(save, items);
  const std::vector<QuestTableRow> rows = quest_table(overview);
  ASSERT_EQ(1u, rows.size());
  const QuestTableCells cells = table_cells(overview, rows[0]);
  EXPECT_EQ("Old Quarry (S of Skelderwick Bay)", cells.destination);
  // A result of 0 means that the entry starts with this text; the dates after the last bracket are
  // not compared.
  EXPECT_EQ(0u, cells.entry.find("Get Copper Ewer from Old Quarry (S of Skelderwic) ("))
      << cells.entry;
}

TEST(QuestTable, TimeLeftWhenADateIsNoCalendarDate) {
  struct Case {
    int header_day, header_month_stored, header_year;
    int day, month, year;  // the deadline, month as stored
    const char* time_left;
  };
  // Leap years follow the Gregorian rule, carried back to years before it. The widest span is
  // 34266 years: 85 blocks of 400 years at 146097 days make 12418245, and the other 266 years add
  // 97090 days and 65 leap days, 12515400 in all.
  const Case kCases[] = {
      {28, 1, 1420, 1, 2, 1420, "2 days"},          // 1420 is a leap year
      {28, 1, 1421, 1, 2, 1421, "1 day"},           // 1421 is not
      {28, 1, 1300, 1, 2, 1300, "1 day"},           // nor 1300, a century
      {31, 11, 1421, 1, 0, 1422, "1 day"},          // over the year's end
      {12, 4, 1421, 12, 4, 1421, "due today"},      //
      {13, 4, 1421, 12, 4, 1421, "1 day overdue"},  //
      {1, 0, 1498, 1, 0, -32768, "12515400 days overdue"},
      {0, 4, 1421, 12, 4, 1422, "unknown"},         // day 0 in the header
      {12, 12, 1421, 12, 4, 1422, "unknown"},       // month 13 in the header
      {12, 4, 1421, 31, 3, 1422, "unknown"},        // 31 April
      {12, 4, 1421, 5, -1, 1422, "unknown"},        // month 0
      {1, 0, -32768, 1, 0, 1498, "12515400 days"},  // the widest span a save can hold
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.day << "/" << c.month << "/" << c.year);
    SaveBuilder save = table_save();
    // Overrides the date that table_save set, since time left is counted from the header's date.
    save.header(c.header_day, c.header_month_stored, c.header_year, 0);
    save.event(0)
        .giver(1)
        .item(0)
        .destination(1)
        .start_date(1, 0, 1200)
        .deadline(c.day, c.month, c.year);
    const report::SaveOverview overview = fixture::overview_from(save, ItemListBuilder());
    const std::vector<QuestTableRow> rows = quest_table(overview);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.time_left, table_cells(overview, rows[0]).time_left);
    // An impossible date on either side clears has_days_left, yet the quest keeps its row;
    // days_left means nothing then.
    EXPECT_EQ(std::string(c.time_left) != "unknown", rows[0].has_days_left);
  }
}

TEST(QuestTable, RowNamesAreTheReportsNamesWhole) {
  const RowNames names;
  // RowNames indexes arrays of 3 and 5 pieces by the enum's value, so a new kind or urgency needs
  // a longer array there. The urgencies below are listed by hand and have to grow with the enum
  // too.
  for (const report::QuestKind kind : report::kQuestKinds) {
    const ShortPiece& piece = names.kind(kind);
    EXPECT_EQ(report::quest_kind_name(kind), std::string(piece.text, piece.size));
  }
  for (const report::Urgency u :
       {report::Urgency::kOverdue, report::Urgency::kWeek, report::Urgency::kMonth,
        report::Urgency::kLater, report::Urgency::kNone}) {
    const ShortPiece& piece = names.urgency(u);
    EXPECT_EQ(report::urgency_name(u), std::string(piece.text, piece.size));
  }
}

TEST(QuestTable, DatesAreWrittenAsTheListingWritesThem) {
  char want[64];
  // Steps of 7 give 11429 values, each tried in three dates. The remainder keeps the sign of v, so
  // the second date's days run from -39 to 39 and the third's shown months from -11 to 13.
  for (int v = -40000; v <= 40000; v += 7) {
    for (const report::StoredDate date :
         {report::StoredDate{v, v, v}, report::StoredDate{v % 40, 0, 1421},
          report::StoredDate{1, v % 13, v % 10000}}) {
      // The year is padded with blanks, the month and day with zeros: day 7, stored month 0 and
      // year 1421 read 1421/01/07.
      std::snprintf(want, sizeof want, "%4d/%02d/%02d", date.year, date.month + 1, date.day);
      ASSERT_EQ(want, date_text(date)) << date.day << " " << date.month << " " << date.year;
    }
  }
}

TEST(QuestTable, EntryTextKeepsStoredLineBreakBytesAsGlyphs) {
  SaveBuilder save = table_save();
  // Names holding the byte 0x0A and CP437 letters: only the entry's own break is a line break.
  save.location(1, 400, 0, "Gull\nhaven");
  save.location(2, 0, 300, "T\x94rn\nby");
  save.event(0).giver(7).item(1).destination(1).delivery_place(2).origin(0);
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  // And one whose item holds every character the views escape.
  save.event(1).giver(7).item(2).destination(2).start_date(1, 0, 1420).deadline(0, 0, 1499);
  ItemListBuilder items;
  items.item(1, "Ewer\n\n").item(2, "Salt \"<&>'\" \\Cask\r");
  const report::SaveOverview overview = fixture::overview_from(save, items);
  const std::vector<QuestTableRow> rows = quest_table(overview);
  ASSERT_EQ(2u, rows.size());
  // Each stored 0x0A shows as the glyph U+25D9 and 0x94 as U+00F6, so the one real newline is the
  // break before the delivery line. The last literal is split because b is a hex digit and would
  // otherwise be read as part of the escape before it.
  EXPECT_EQ(
      "Get Ewer\xE2\x97\x99\xE2\x97\x99 from Gull\xE2\x97\x99haven (no limit from 1420/01/01)\n"
      "Deliver to Hanseatic League at T\xC3\xB6rn\xE2\x97\x99"
      "by",
      table_cells(overview, rows[0]).entry);
  // The views write the entry escaped in one pass: the same as the text, escaped.
  for (const QuestTableRow& row : rows) {
    SCOPED_TRACE(row.marker);
    const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
    std::string xml;
    append_entry_xml(quest, &xml);
    // The cell's text, escaped afterwards, is the reference that the one-pass writers have to
    // match byte for byte.
    EXPECT_EQ(xml_text(table_cells(overview, row).entry), xml);
    std::string json;
    append_entry_json(quest, &json);
    EXPECT_EQ(json_string(table_cells(overview, row).entry), json);
  }
  EXPECT_EQ("Quests for RXSAVE4.SAV Wenna Brackwater Inn 12/5/1421  2",
            header_line(overview.header));
}

}  // namespace
}  // namespace ridedov::map
