/*
 * Checks the quest view from save bytes to finished overview, and the landmark memo against a
 * plain search. The first test builds a save and an item list in memory, loads them through
 * overview_from and follows five events into three quests and five places. The second fills a
 * location table by hand and asks geo::NearestLandmarks for the same slots twice, comparing each
 * answer with geo::find_nearest_landmark.
 */
#include "report/quest_view.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_host.h"
#include "support/save_builder.h"

namespace ridedov::report {
namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

// Loads a save from memory and returns its overview.
SaveOverview overview_from(const SaveBuilder& save, const ItemListBuilder& items) {
  platform::MemoryHost host;
  host.add_file({"SAVES", "RXSAVE4.SAV"}, save.bytes());
  host.add_file({"tessmere.lst"}, items.bytes());
  data::LoadedSave loaded;
  std::string message;
  EXPECT_TRUE(data::load_save(host, {"SAVES", "RXSAVE4.SAV"}, "", &loaded, &message));
  data::RecordReaders readers(loaded);
  geo::NearestLandmarks nearest(loaded.locations);
  // The view may outlive the save and readers made here: its names are copied into its own arrays,
  // and giver names from the table point to static text.
  return overview_of(loaded, "4", readers, nearest);
}

TEST(QuestView, HoldsWhatTheListingAndTheMapNeed) {
  SaveBuilder save;
  save.first_text("Wenna").second_text("Brackwater Inn").header(3, 6, 1420, 2);
  save.location(0, 10, 10, "Aldermoor").location(1, 500, 500, "Gullhaven Crossing");
  save.location(5, -20, 40, "Tarnby").location(100, 520, 480, "Old Quarry");
  save.location(130, 7, 7, "");  // loaded but nameless: still a place
  // Get: from the quarry (beyond the landmarks), delivered to Tarnby.
  save.event(0).giver(7).item(2).destination(100).delivery_place(5).origin(1);
  // 1499 is the first deadline year that counts as no limit; the day and month play no part.
  save.event(0).start_date(4, 2, 1420).deadline(0, 0, 1499);
  // Skipped: no giver; then same years.
  save.event(1).giver(-1).item(2).destination(5).start_date(1, 0, 1420).deadline(1, 0, 1421);
  // Day and month differ, but the same year is enough to keep the record out.
  save.event(2).giver(5).item(2).destination(5).start_date(1, 0, 1420).deadline(9, 9, 1420);
  // Return by a date, to a destination outside the table.
  save.event(3).giver(14).item(3).destination(450).origin(5);
  save.event(3).start_date(1, 1, 1419).deadline(30, 10, 1421);
  // Raubritter without limit.
  save.event(4).giver(0).destination(1).start_date(2, 3, 1418).deadline(0, 0, 1600);
  ItemListBuilder items;
  items.item(2, "Flask of lamp oil").item(3, "Bell of the \x94rn chapel");

  const SaveOverview view = overview_from(save, items);
  EXPECT_EQ("RXSAVE4.SAV", view.header.file_name());
  EXPECT_STREQ("Brackwater Inn", view.header.second_text.data());
  // Given as 6 to the builder above: header value 2, at index 1, is held one higher than stored.
  EXPECT_EQ(7, view.header.header_values[1]);
  EXPECT_EQ(5, view.event_count);
  // Events 0, 3 and 4 pass the listing's rule; index keeps the queue number, so quests[1] has
  // index 3.
  ASSERT_EQ(3u, view.quests.size());

  const QuestView& get = view.quests[0];
  EXPECT_EQ(0, get.index);
  EXPECT_EQ(QuestKind::kGet, get.kind);
  EXPECT_STREQ("Hanseatic League", get.giver_name.c_str());
  EXPECT_STREQ("Flask of lamp oil", get.item.data());
  EXPECT_STREQ("Old Quarry", get.destination.name.data());
  EXPECT_EQ(520, get.destination.x);
  EXPECT_TRUE(get.has_bearing);
  EXPECT_EQ(1, get.landmark_slot);
  // Cut to 10 characters: the nine letters of the first word and the space after it.
  EXPECT_STREQ("Gullhaven ", get.landmark_name.data());
  EXPECT_STREQ("Gullhaven Crossing", get.landmark_full_name.data());
  // From (500, 500) to (520, 480) x grows by 20 and y falls by 20: a smaller y lies further north.
  EXPECT_STREQ("NE", geo::direction_name(get.bearing));
  ASSERT_TRUE(get.has_delivery);
  EXPECT_STREQ("Tarnby", get.delivery.name.data());
  EXPECT_EQ(-20, get.delivery.x);
  EXPECT_STREQ("Gullhaven Crossing", get.origin.name.data());
  EXPECT_TRUE(get.no_limit);
  EXPECT_EQ(2, get.start.month);

  const QuestView& ret = view.quests[1];
  EXPECT_EQ(3, ret.index);
  EXPECT_EQ(QuestKind::kReturn, ret.kind);
  EXPECT_STREQ("#14", ret.giver_name.c_str());
  EXPECT_FALSE(ret.destination.in_table);
  EXPECT_EQ(0, ret.destination.x);
  EXPECT_TRUE(ret.has_bearing);  // placed at (0, 0), where unloaded slot 2 is the first landmark
  EXPECT_EQ(2, ret.landmark_slot);
  EXPECT_FALSE(ret.has_delivery);
  EXPECT_FALSE(ret.no_limit);
  EXPECT_EQ(1421, ret.deadline.year);

  const QuestView& raub = view.quests[2];
  EXPECT_EQ(QuestKind::kRaubritter, raub.kind);
  EXPECT_STREQ("", raub.item.data());
  EXPECT_FALSE(raub.has_bearing);
  EXPECT_STREQ("", raub.landmark_full_name.data());
  EXPECT_TRUE(raub.no_limit);  // 1600: no limit, though no Get quest

  // Only slots that hold anything are places; slot 130 has a point but no name.
  ASSERT_EQ(5u, view.places.size());
  // Places come in slot order, 0, 1, 5, 100, 130, so index 4 is the last and index 2 is slot 5.
  EXPECT_EQ(130, view.places[4].slot);
  EXPECT_FALSE(view.places[4].landmark);
  EXPECT_TRUE(view.places[2].landmark);
  EXPECT_STREQ("Tarnby", view.places[2].name.data());
}

TEST(NearestLandmarks, MemoAgreesWithTheSearchForEverySlot) {
  data::LocationTable table;
  // A scatter of points, some beyond the landmarks, some duplicated.
  for (int s = 0; s < data::kLocationSlots; s += 3) {
    auto& slot = table.slots[static_cast<std::size_t>(s)];
    const int x = (s * 7919) % 2000 - 1000;
    const int y = (s * 104729) % 1800 - 900;
    // Each coordinate takes two bytes, low byte first: slot 3 gets x = 23757 % 2000 - 1000 = 757,
    // stored as 0xF5, 0x02.
    slot[4] = static_cast<std::uint8_t>(x & 0xFF);
    slot[5] = static_cast<std::uint8_t>((x >> 8) & 0xFF);
    slot[6] = static_cast<std::uint8_t>(y & 0xFF);
    slot[7] = static_cast<std::uint8_t>((y >> 8) & 0xFF);
  }
  geo::NearestLandmarks nearest(table);
  const geo::Landmarks landmarks(table);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the memo
    // Both sides of each border: 91 is the last landmark slot and 419 the last in the table; -5,
    // 420 and 32767 lie outside it.
    for (int s : {-5, 0, 91, 92, 200, 419, 420, 32767}) {
      SCOPED_TRACE(testing::Message() << "slot " << s << " pass " << pass);
      const geo::Nearest want =
          geo::find_nearest_landmark(landmarks, data::slot_x(table, s), data::slot_y(table, s));
      const geo::Nearest got = nearest.of_slot(s);
      EXPECT_EQ(want.slot, got.slot);
      EXPECT_EQ(want.bearing, got.bearing);
    }
  }
}

}  // namespace
}  // namespace ridedov::report
