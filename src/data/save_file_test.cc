/*
 * Checks the decoding of words, the layout's offsets, the loading of a save and the record
 * readers, using files built in memory. The builders make the bytes, a MemoryHost serves them and
 * load_save fills a LoadedSave; the expectations then look at its values or at what RecordReaders
 * fetch through it. Many cases sit on an edge: negative or oversized counts, files cut short, and
 * record numbers outside the table or the file.
 */
#include "data/save_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bytes.h"
#include "data/records.h"
#include "platform/memory_host.h"
#include "support/save_builder.h"

namespace ridedov::data {
namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

TEST(LittleEndian, SignedWordsAndPatterns) {
  // Four words, low byte first: -1, the lowest and the highest value, and 0x05DB, which is 5 * 256
  // + 219 = 1499, the year that marks a quest without a limit.
  const std::uint8_t kBytes[] = {0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0xDB, 0x05};
  EXPECT_EQ(-1, le_s16(kBytes));
  EXPECT_EQ(-32768, le_s16(kBytes + 2));
  EXPECT_EQ(32767, le_s16(kBytes + 4));
  EXPECT_EQ(1499, le_s16(kBytes + 6));
  EXPECT_EQ(0xFFFFu, word_pattern(-1));
  EXPECT_EQ(0x8000u, word_pattern(-32768));
}

TEST(Offsets, AreExactFromTheStoredCounts) {
  EXPECT_EQ(393, event_count_offset(0));
  EXPECT_EQ(395, event_offset(0, 0));
  EXPECT_EQ(395 + 554 * 255 + 48 * 32766, event_offset(255, 32766));
  EXPECT_EQ(395 + 554 * 2 + 48 * 3, location_count_offset(2, 3));
  EXPECT_EQ(397 + 554 * 255 + 48 * 32767 + 58 * 32767, location_offset(255, 32767, 32767));
  // Negative counts move the offset back before the start of the file, here to -3473011; the
  // functions neither clamp nor wrap it.
  EXPECT_EQ(397 - 48 * 32768 - 58 * 32768, location_offset(0, -32768, -32768));
}

class LoadSaveTest : public testing::Test {
 protected:
  // Returns load_save's result and leaves the values in loaded. The host lives only for this call,
  // so tests built on it look at the copied counts and table, not at the open files.
  bool load(const SaveBuilder& save) {
    platform::MemoryHost host;
    host.add_file({"SAVES", "RXSAVE1.SAV"}, save.bytes());
    host.add_file({"tessmere.lst"}, ItemListBuilder().item(1, "Lantern").bytes());
    std::string message;
    return load_save(host, {"SAVES", "RXSAVE1.SAV"}, ".\\SAVES\\RXSAVE1.SAV", &loaded, &message);
  }
  LoadedSave loaded;
};

TEST_F(LoadSaveTest, ReadsHeaderCountsAndTableBehindTheBlocks) {
  SaveBuilder save;
  save.header(7, 32767, -3, 1502).block_count(3);
  // Only event 1 and locations 0 and 4 are set, yet the counts expected below are 2 and 5: a count
  // is one above the highest index, and the slots between are there too.
  save.event(1).giver(2);
  save.location(0, -1, -32768, "Ashfold").location(4, 12, 34, "Brinmoor");
  ASSERT_TRUE(load(save));
  EXPECT_EQ(7, loaded.header_values[0]);
  EXPECT_EQ(32768, loaded.header_values[1]);  // shown one higher, never wrapped
  EXPECT_EQ(-3, loaded.header_values[2]);
  EXPECT_EQ(3, loaded.block_count);
  EXPECT_EQ(2, loaded.event_count);
  EXPECT_EQ(5, loaded.location_count);
  EXPECT_EQ(-1, slot_x(loaded.locations, 0));
  EXPECT_EQ(-32768, slot_y(loaded.locations, 0));
  EXPECT_EQ(12, slot_x(loaded.locations, 4));
  EXPECT_EQ(0, slot_x(loaded.locations, 5));
  EXPECT_EQ(0, slot_x(loaded.locations, 420));  // outside the table: an unloaded slot
  EXPECT_EQ(0, slot_y(loaded.locations, -1));
}

// The stored count stays 425 while the table stops at its last slot, 419, whose x was written as
// 419 + 1.
TEST_F(LoadSaveTest, CountAbove420LoadsExactly420) {
  SaveBuilder save;
  for (int a = 0; a < 425; ++a) save.location(a, a + 1, 0, "Town");
  ASSERT_TRUE(load(save));
  EXPECT_EQ(425, loaded.location_count);
  EXPECT_EQ(420, slot_x(loaded.locations, 419));
}

// The place's bytes are in the file, but a count of -1 is clamped to 0 slots, so slot 0 reads as
// unloaded rather than as (9, 9).
TEST_F(LoadSaveTest, NegativeLocationCountLoadsNothing) {
  SaveBuilder save;
  save.location(0, 9, 9, "Town").location_count(-1);
  ASSERT_TRUE(load(save));
  EXPECT_EQ(0, slot_x(loaded.locations, 0));
}

TEST_F(LoadSaveTest, NegativeEventCountStillPlacesTheLocationsByTheStoredCount) {
  SaveBuilder save;
  save.event(0).giver(1);
  save.event(1).giver(1);
  save.event_count(-1);  // records at 395 + 48 * -1 = 347: the location count is read there
  std::vector<std::uint8_t> count = {1, 0};
  save.poke(347, count);
  // With the count at 347, location record 0 starts at 349, and its x lies 4 bytes into it.
  save.poke(349 + 4, {5, 0});
  ASSERT_TRUE(load(save));
  EXPECT_EQ(-1, loaded.event_count);
  EXPECT_EQ(1, loaded.location_count);
  EXPECT_EQ(5, slot_x(loaded.locations, 0));
}

TEST_F(LoadSaveTest, ShortFileReadsZeroPastItsEnd) {
  SaveBuilder save;
  // Cutting at 241 drops the block count's own byte but keeps the header values at 104 to 111. The
  // block count therefore reads 0, not 9, and the event count is looked for at 393, past the end.
  save.header(1, 2, 3, 4).block_count(9).truncate_at(241);
  ASSERT_TRUE(load(save));
  EXPECT_EQ(0, loaded.block_count);
  EXPECT_EQ(0, loaded.event_count);
  EXPECT_EQ(3, loaded.header_values[1]);
  SaveBuilder empty;
  ASSERT_TRUE(load(empty.truncate_at(0)));
  // An empty file gives a stored 0 for header value 2, and the load still adds its 1.
  EXPECT_EQ(1, loaded.header_values[1]);
}

// First neither file exists, so the message carries the path as shown to the user. Then only the
// save exists: it is opened, the item list fails, and the save file must not end up in loaded.
TEST(LoadSave, OpenFailuresNameTheFileAndLeaveNothingOpen) {
  platform::MemoryHost host;
  LoadedSave loaded;
  std::string message;
  EXPECT_FALSE(
      load_save(host, {"SAVES", "RXSAVE5.SAV"}, ".\\SAVES\\RXSAVE5.SAV", &loaded, &message));
  EXPECT_EQ(".\\SAVES\\RXSAVE5.SAV: No such file or directory\n", message);
  host.add_file({"SAVES", "RXSAVE5.SAV"}, SaveBuilder().bytes());
  EXPECT_FALSE(
      load_save(host, {"SAVES", "RXSAVE5.SAV"}, ".\\SAVES\\RXSAVE5.SAV", &loaded, &message));
  EXPECT_EQ("tessmere.lst: No such file or directory\n", message);
  EXPECT_FALSE(loaded.file_selected());
}

TEST(RecordReaders, ReadAtAbsoluteOffsetsAndZeroPastTheEnd) {
  SaveBuilder save;
  save.block_count(1);
  save.event(0).giver(3).item(2).destination(1);
  save.event(1).giver(-1);
  save.location(0, 0, 0, "Quillmarsh Crossing").location(1, 0, 0, "Hob");
  save.location(2, 7, -7, "ABCDEFGHIJKLMNOPQRST");  // a full field, no NUL
  platform::MemoryHost host;
  host.add_file({"S"}, save.bytes());
  host.add_file({"tessmere.lst"}, ItemListBuilder().item(2, "Copper Kettle").bytes());
  LoadedSave loaded;
  std::string message;
  ASSERT_TRUE(load_save(host, {"S"}, "S", &loaded, &message));
  RecordReaders readers(loaded);

  EXPECT_EQ(3, readers.read_event_record(0).giver());
  EXPECT_EQ(-1, readers.read_event_record(1).giver());
  EXPECT_EQ(0, readers.read_event_record(5000).giver());  // past the end: all zero, not stale
  EXPECT_STREQ("Copper Kettle", readers.read_item_record(2));
  // Item 900 is past both the end of the list and the 512 names kept, so this goes through the
  // shared buffer.
  EXPECT_STREQ("", readers.read_item_record(900));
  EXPECT_STREQ("Hob", readers.read_location_name(1));
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRST", readers.read_location_name(2));
  EXPECT_STREQ("", readers.read_location_name(3));
  // Record -40 would have its name at 435 + 554 + 96 - 2320 = -1235, before the file's first byte,
  // and must still read as empty.
  EXPECT_STREQ("", readers.read_location_name(-40));

  readers.fetch_location_slot(0);
  EXPECT_STREQ("Quillmarsh", readers.landmark_name());
  readers.fetch_location_slot(2);
  EXPECT_STREQ("ABCDEFGHIJ", readers.landmark_name());
  EXPECT_EQ(7, readers.current_x());
  EXPECT_EQ(-7, readers.current_y());
  // Slot 2 was fetched just before, so this also shows that its name and point do not linger.
  readers.fetch_location_slot(420);
  EXPECT_STREQ("", readers.landmark_name());
  EXPECT_EQ(0, readers.current_x());
}

// The readers read events a batch at a time and keep names once read: whatever the order of
// the reads, each gives its own record's bytes, and a record cut by the end of the file reads
// zero past it.
TEST(RecordReaders, EveryReadGivesItsOwnRecordInAnyOrder) {
  constexpr int kEvents = 150;    // a few batches
  constexpr int kPlaces = 430;    // past the table's 420 slots
  constexpr int kItems = 530;     // past the items kept
  constexpr int kCutEvent = 100;  // in the cut save, the file ends in this record's giver word
  SaveBuilder save;
  // The giver 256 + i has a high byte of 1 and a low byte of i, which lets a word cut in half be
  // told from a whole one and from zero.
  for (int i = 0; i < kEvents; ++i) save.event(i).giver(256 + i);
  for (int a = 0; a < kPlaces; ++a) save.location(a, a, -a, "P" + std::to_string(a));
  ItemListBuilder items;
  for (int k = 1; k < kItems; ++k) items.item(k, "item " + std::to_string(k));
  SaveBuilder cut = save;
  // Word 13 starts at byte 26 of the record; the one byte more keeps its low half and cuts off the
  // high half.
  cut.truncate_at(save.event_offset(kCutEvent) + 2 * 13 + 1);

  std::vector<int> order;
  for (int i = 0; i < kEvents; ++i) order.push_back(i);
  for (int i = kEvents - 1; i >= 0; --i) order.push_back(i);
  // 67 shares no factor with 150, so each event comes up once. The steps are 67 forward or 83
  // back, both longer than a batch of 64, so nearly every read has to fetch a new batch.
  for (int i = 0; i < kEvents; ++i) order.push_back((i * 67) % kEvents);
  for (const bool is_cut : {false, true}) {
    SCOPED_TRACE(is_cut ? "cut" : "whole");
    platform::MemoryHost host;
    host.add_file({"S"}, (is_cut ? cut : save).bytes());
    host.add_file({"tessmere.lst"}, items.bytes());
    LoadedSave loaded;
    std::string message;
    ASSERT_TRUE(load_save(host, {"S"}, "S", &loaded, &message));
    RecordReaders readers(loaded);
    for (const int i : order) {
      // In the cut save, events before 100 are whole, event 100 keeps only its low byte (356
      // becomes 100), and later ones are all zero.
      const int want = !is_cut || i < kCutEvent ? 256 + i : i == kCutEvent ? i : 0;
      ASSERT_EQ(want, readers.read_event_record(i).giver()) << "event " << i;
    }
    // The locations lie behind the events, so the cut save has none left to name.
    if (is_cut) continue;
    for (const int pass : {0, 1}) {
      for (int n = -3; n < kPlaces + 3; ++n) {
        // The first pass goes up and fills the shelves; the second comes down from 433 to -2 and
        // finds names 0 to 419 already kept. Numbers from 420 up are read from the file both
        // times.
        const int a = pass == 0 ? n : kPlaces - n;
        const std::string want = a >= 0 && a < kPlaces ? "P" + std::to_string(a) : "";
        ASSERT_EQ(want, readers.read_location_name(a)) << "location " << a;
      }
      for (int n = -3; n < kItems + 3; ++n) {
        const int k = pass == 0 ? n : kItems - n;
        // Record 0 was never given a name, so it is expected to be empty, like the numbers below
        // it and those from 530 up.
        const std::string want = k > 0 && k < kItems ? "item " + std::to_string(k) : "";
        ASSERT_EQ(want, readers.read_item_record(k)) << "item " << k;
      }
    }
  }
}

}  // namespace
}  // namespace ridedov::data
