/*
 * Pins the byte layout that SaveBuilder and ItemListBuilder produce. Tests set a few fields, take
 * the result of bytes() and read it back at literal or computed offsets with word_at and text_at,
 * so a shifted field shows up as a wrong value. The offset methods are checked against the same
 * bytes, both where they agree with the records written and where a count override makes them
 * differ. Refused arguments and the files written to disk are covered at the end.
 */
#include "support/save_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

namespace ridedov::fixture {
namespace {

// The stored 16-bit pattern at `at`, low byte first.
unsigned word_at(const Bytes& b, std::size_t at) {
  // Reading through at() makes an offset past the end throw and fail the test instead of reading
  // stray memory.
  return static_cast<unsigned>(b.at(at) | (b.at(at + 1) << 8));
}

// The n bytes from offset at, NULs included. The iterators are not checked, so at + n must not
// exceed b.size().
std::string text_at(const Bytes& b, std::size_t at, std::size_t n) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

TEST(SaveBuilder, EmptySaveIsZerosWithBothCountsZero) {
  const Bytes b = SaveBuilder().bytes();
  ASSERT_EQ(b.size(), 397u);  // event_count at 393, location_count at 395
  for (std::size_t i = 0; i < b.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i], 0);
  }
}

// Expected offsets are literals worked out from the layout. For 2 blocks and 3 events, event_count
// is at 393 + 2 * 554 = 1501, event 1 at 1503 + 48 = 1551, location_count at 1503 + 3 * 48 = 1647
// and location 1 at 1649 + 58 = 1707. 255 is the largest block count one byte holds.
TEST(SaveBuilder, OffsetsFollowBlockCountAndEventCount) {
  struct Case {
    int blocks;
    int events;
    std::size_t event_count_at, event1_at, location_count_at, location1_at;
  };
  const Case kCases[] = {
      {0, 2, 393, 443, 491, 551},
      {2, 3, 1501, 1551, 1647, 1707},
      {255, 1, 141663, 141713, 141713, 141773},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "blocks " << c.blocks << ", events " << c.events);
    SaveBuilder save;
    save.block_count(c.blocks);
    for (int i = 0; i < c.events; ++i) save.event(i).tag(100 + i).giver(i).item(7);
    save.location(0, 1, 2, "Alpha").location(1, -3, 40, "Beta");

    EXPECT_EQ(save.event_count_offset(), c.event_count_at);
    EXPECT_EQ(save.event_offset(1), c.event1_at);
    EXPECT_EQ(save.location_count_offset(), c.location_count_at);
    EXPECT_EQ(save.location_offset(1), c.location1_at);
    EXPECT_EQ(save.written_location_offset(1), c.location1_at);

    const Bytes b = save.bytes();
    ASSERT_EQ(b.size(), c.location1_at + 58);
    EXPECT_EQ(b[241], c.blocks);
    EXPECT_EQ(word_at(b, c.event_count_at), static_cast<unsigned>(c.events));
    // With a single event, event_offset(1) still gives an offset, but it is the end of the
    // records, where location_count stands (141713 in the last case), so there is no record 1 to
    // read.
    if (c.events > 1) {
      EXPECT_EQ(word_at(b, c.event1_at), 101u);       // tag
      EXPECT_EQ(word_at(b, c.event1_at + 26), 1u);    // giver
      EXPECT_EQ(word_at(b, c.event1_at + 46), 7u);    // item
      EXPECT_EQ(word_at(b, c.event1_at - 48), 100u);  // record 0 right before
    }
    EXPECT_EQ(word_at(b, c.location_count_at), 2u);
    EXPECT_EQ(word_at(b, c.location1_at + 4), 0xFFFDu);
    EXPECT_EQ(word_at(b, c.location1_at + 6), 40u);
    EXPECT_EQ(text_at(b, c.location1_at + 38, 20), std::string("Beta") + std::string(16, '\0'));
    EXPECT_EQ(text_at(b, c.location1_at - 20, 5), std::string("Alpha"));
  }
}

// Word w of event 0 is at byte 395 + 2 * w. Distinct values make two swapped fields visible, and
// the zeros show that the date setters leave the first word of their group alone.
TEST(SaveBuilder, NamedFieldsLandOnTheirWords) {
  // Each word set to 100 + its index.
  SaveBuilder save;
  save.event(0)
      .tag(100)
      .date_1(102, 103, 104)
      .start_date(106, 107, 108)
      .deadline(110, 111, 112)
      .giver(113)
      .destination(114)
      .delivery_place(115)
      .word(16, 116)
      .word(21, 121)
      .origin(122)
      .item(123);
  const Bytes b = save.bytes();
  for (unsigned w = 0; w < 24; ++w) {
    SCOPED_TRACE(w);
    // Words 1, 5 and 9, the unused first word of each date group, and 17 to 20 stay 0.
    const bool set = w != 1 && w != 5 && w != 9 && (w < 17 || w > 20);
    EXPECT_EQ(word_at(b, 395 + 2 * w), set ? 100 + w : 0u);
  }
}

// Values wrap modulo 65536 and are not refused: 70000 is stored as 4464, and -1 and 65535 give the
// same word.
TEST(SaveBuilder, StoresLow16BitsOfEveryValue) {
  SaveBuilder save;
  save.header(-1, 65535, -32768, 32767);
  save.event(0).giver(-2).destination(70000).start_date(-1, 0, 1499);
  save.location(0, -1, -32768, "");
  const Bytes b = save.bytes();
  EXPECT_EQ(word_at(b, 104), 0xFFFFu);
  EXPECT_EQ(word_at(b, 106), 0xFFFFu);
  EXPECT_EQ(word_at(b, 108), 0x8000u);
  EXPECT_EQ(word_at(b, 110), 0x7FFFu);
  EXPECT_EQ(word_at(b, 395 + 26), 0xFFFEu);
  EXPECT_EQ(word_at(b, 395 + 28), 70000u - 65536u);
  EXPECT_EQ(word_at(b, 395 + 12), 0xFFFFu);  // start_date day
  EXPECT_EQ(word_at(b, 395 + 16), 1499u);    // start_date year
  EXPECT_EQ(word_at(b, save.location_offset(0) + 4), 0xFFFFu);
  EXPECT_EQ(word_at(b, save.location_offset(0) + 6), 0x8000u);
}

// A field that is exactly full or overfull ends without a NUL, so readers must go by the width. A
// NUL inside a text does not end it: the bytes behind it are stored too.
TEST(SaveBuilder, TextsAreCutToTheirFieldsAndPaddedWithNul) {
  SaveBuilder save;
  save.first_text(std::string(25, 'A'));
  save.second_text(std::string("ab\0cd", 5));
  save.location(0, 0, 0, "Twentyone characters!");
  save.location(1, 0, 0, std::string(20, 'N'));
  const Bytes b = save.bytes();
  EXPECT_EQ(text_at(b, 0, 21), std::string(21, 'A'));  // no NUL in a full field
  EXPECT_EQ(text_at(b, 21, 80), std::string("ab\0cd", 5) + std::string(75, '\0'));
  EXPECT_EQ(text_at(b, save.location_offset(0) + 38, 20), "Twentyone characters");
  EXPECT_EQ(text_at(b, save.location_offset(1) + 38, 20), std::string(20, 'N'));

  ItemListBuilder items;
  items.item(1, std::string(50, 'I'));
  const Bytes list = items.bytes();
  ASSERT_EQ(list.size(), 3u + 2 * 46);
  EXPECT_EQ(text_at(list, 3, 46), std::string(46, '\0'));  // record 0 added, all zero
  EXPECT_EQ(text_at(list, 49, 46), std::string(46, 'I'));
}

// event(1) also creates record 0, so two records take 96 bytes and location_count is written at
// 491. The stored 7 makes location_count_offset() give 395 + 336 = 731 instead, and only
// written_location_offset() still finds the location.
TEST(SaveBuilder, CountOverridesChangeOnlyTheStoredNumbers) {
  SaveBuilder save;
  save.event(1).giver(5);
  save.location(0, 9, 9, "Gamma");
  save.event_count(7).location_count(421);
  const Bytes b = save.bytes();
  // The two records written stay where they are; only the numbers lie.
  EXPECT_EQ(word_at(b, 393), 7u);
  EXPECT_EQ(word_at(b, 395 + 48 + 26), 5u);
  EXPECT_EQ(word_at(b, 395 + 96), 421u);
  EXPECT_EQ(save.written_location_offset(0), 395u + 96 + 2);
  EXPECT_EQ(text_at(b, save.written_location_offset(0) + 38, 5), "Gamma");
  ASSERT_EQ(b.size(), save.written_location_offset(0) + 58);
  // Where the utility looks follows the stored count.
  EXPECT_EQ(save.location_count_offset(), 395u + 48 * 7);
  EXPECT_EQ(save.location_offset(0), 397u + 48 * 7);

  SaveBuilder negative;
  negative.event(0).giver(1);
  negative.event_count(-1);
  EXPECT_EQ(word_at(negative.bytes(), 393), 0xFFFFu);
  // A stored count of -1 moves the offset back by one record, to 347, which is still a valid
  // offset. Index -9 gives 395 - 432 = -37, the first to fall below 0 and throw.
  EXPECT_EQ(negative.location_count_offset(), 395u - 48);
  EXPECT_THROW(negative.event_offset(-9), std::out_of_range);
  negative.event_count(-32768);
  EXPECT_THROW(negative.location_offset(0), std::out_of_range);
}

TEST(SaveBuilder, DamageKnobsApplyPokesThenTrailingThenCut) {
  SaveBuilder base;
  base.event(0).giver(3);
  const std::size_t size = base.bytes().size();  // 397 + 48

  SaveBuilder poked = base;
  // The file grows by 4 bytes: two zeros fill the gap up to size + 2, then come 0xAA and 0xBB, and
  // the later poke turns 0xBB into 0xCC. Poking 2 into block_count adds no blocks. The trailing
  // bytes follow the grown end.
  poked.poke(241, {2}).poke(size + 2, {0xAA, 0xBB}).poke(size + 3, {0xCC}).trailing({1});
  poked.trailing({2, 3});
  Bytes b = poked.bytes();
  ASSERT_EQ(b.size(), size + 4 + 3);
  EXPECT_EQ(b[241], 2);  // a poke wins over the field it covers
  EXPECT_EQ(text_at(b, size, 7), std::string("\0\0\xAA\xCC\x01\x02\x03", 7));

  poked.truncate_at(size + 5);
  b = poked.bytes();
  EXPECT_EQ(b.size(), size + 5);  // the cut comes last, even through the trailing bytes
  EXPECT_EQ(b.back(), 0x01);

  SaveBuilder long_cut = base;
  long_cut.truncate_at(size + 100);
  EXPECT_EQ(long_cut.bytes(), base.bytes());

  SaveBuilder short_cut = base;
  short_cut.truncate_at(100);
  const Bytes whole = base.bytes();
  EXPECT_EQ(short_cut.bytes(), Bytes(whole.begin(), whole.begin() + 100));
}

TEST(ItemListBuilder, LeadingBytesRecordsAndDamage) {
  ItemListBuilder items;
  items.leading({7, 8, 9}).item(2, "Kettle").poke(1, {0xEE}).trailing({0x55}).truncate_at(120);
  const Bytes b = items.bytes();
  ASSERT_EQ(b.size(), 120u);  // 3 + 3 * 46 + 1, cut to 120
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(b[1], 0xEE);
  EXPECT_EQ(b[2], 9);
  EXPECT_EQ(text_at(b, 3 + 2 * 46, 7), std::string("Kettle\0", 7));
  EXPECT_THROW(items.leading({1, 2}), std::invalid_argument);
}

TEST(SaveBuilder, RefusesWhatTheLayoutCannotHold) {
  SaveBuilder save;
  EXPECT_THROW(save.block_count(256), std::out_of_range);
  EXPECT_THROW(save.block_count(-1), std::out_of_range);
  EXPECT_THROW(save.event(-1), std::out_of_range);
  EXPECT_THROW(save.event(32768), std::out_of_range);
  EXPECT_THROW(save.location(-1, 0, 0, ""), std::out_of_range);
  EXPECT_THROW(save.event(0).word(24, 1), std::out_of_range);
  EXPECT_THROW(ItemListBuilder().item(-1, ""), std::out_of_range);
}

// event(500) appends 500 records while first is held. A std::deque keeps references valid when it
// grows at the end; a std::vector could move its elements and leave first dangling.
TEST(SaveBuilder, EventReferencesStayValidAsTheQueueGrows) {
  SaveBuilder save;
  EventBuilder& first = save.event(0);
  save.event(500).giver(2);
  first.giver(9);
  EXPECT_EQ(word_at(save.bytes(), save.event_offset(0) + 26), 9u);
}

TEST(SaveBuilder, WritesTheSaveBelowSavesAndTheItemListBesideIt) {
  const TempFolder folder("builder");
  const std::string& dir = folder.path();
  SaveBuilder save;
  save.first_text("Wanderer");
  const std::string path = save.write_to(dir, "07");
  EXPECT_EQ(path, dir + "/SAVES/RXSAVE07.SAV");
  const std::string list = ItemListBuilder().item(1, "Rope").write_to(dir);
  EXPECT_EQ(list, dir + "/tessmere.lst");

  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, save.bytes());
  EXPECT_EQ(std::filesystem::file_size(list), 3u + 2 * 46);
}

}  // namespace
}  // namespace ridedov::fixture
