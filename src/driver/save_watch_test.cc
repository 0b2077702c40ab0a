/*
 * Tests the watch in two halves. Hand-made looks are fed to a SaveWatch in order, and the answers
 * are written as a string with one character per look. Looks taken through an in-memory host then
 * show which files a look finds and what it records of them.
 */
#include "driver/save_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/memory_host.h"

namespace ridedov::driver {
namespace {

// Looks made with equal arguments compare equal, so a change of size, time or item list is the
// sole difference the watch can see.
GameLook look_with(std::int64_t save_size, std::int64_t save_time, bool items = true) {
  GameLook look;
  look.choice = {"3", "RXSAVE3.SAV"};
  look.save = {true, "RXSAVE3.SAV", save_size, save_time};
  look.items = {items, "tessmere.lst", 40, 7};
  return look;
}

// Feeds the looks in turn; "r" where the save was due (and was read), "." where it was not.
std::string follow(const std::vector<GameLook>& looks) {
  SaveWatch watch;
  std::string seen;
  for (const GameLook& look : looks) {
    const bool due = watch.due(look);
    // The caller must report the read; otherwise the watch would answer due again at each further
    // equal look.
    if (due) watch.read(look);
    seen += due ? 'r' : '.';
  }
  return seen;
}

TEST(SaveWatch, ReadsASaveOnceItHoldsStill) {
  const GameLook a = look_with(100, 1);
  const GameLook b = look_with(180, 2);
  const GameLook c = look_with(240, 3);
  EXPECT_EQ(".r..", follow({a, a, a, a})) << "the first read waits for two equal looks, once";
  EXPECT_EQ(".r.r.", follow({a, a, b, b, b})) << "a new save is read when it holds still";
  // b differs from a, and the first c differs from b, so neither is due. The second c equals the
  // look before and not the last read, a, so it is; the third equals the last read.
  EXPECT_EQ(".r..r.", follow({a, a, b, c, c, c}))
      << "a save being written is not read while it grows";
  // The last a differs from b, the look before, and also equals what was read, so it fails on both
  // counts.
  EXPECT_EQ(".r..", follow({a, a, b, a})) << "back as it was read: nothing to read again";
  EXPECT_EQ(".r...", follow({a, a, look_with(100, 1, false), a, a}))
      << "the item list gone and back as it was: what was written still holds";
  // The second look without the item list is due although the list is absent: stillness and change
  // decide, not presence.
  EXPECT_EQ(".r.r", follow({a, a, look_with(100, 1, false), look_with(100, 1, false)}))
      << "a failure is read once, then waits for a change";
}

TEST(SaveWatch, LooksAtTheSaveARunWouldReport) {
  platform::MemoryHost host;
  // The two names differ in letter case to show that a look keeps the name as the folder holds it.
  host.add_file({"SAVES", "rxsave2.sav"}, std::vector<std::uint8_t>(30), 0x5000, 0x0100);
  host.add_file({"SAVES", "RXSAVE5.SAV"}, std::vector<std::uint8_t>(70), 0x5100, 0x0100);
  host.add_file({"TESSMERE.LST"}, std::vector<std::uint8_t>(9), 0x4000, 0);

  const GameLook newest = look_at_game(host, true, "");
  EXPECT_EQ("5", newest.choice.number);
  EXPECT_TRUE(newest.save.present);
  EXPECT_EQ("RXSAVE5.SAV", newest.save.name);
  EXPECT_EQ(70, newest.save.size);
  EXPECT_TRUE(newest.items.present);
  EXPECT_EQ("TESSMERE.LST", newest.items.name);

  const GameLook named = look_at_game(host, false, "2");
  EXPECT_EQ("rxsave2.sav", named.save.name) << "found in any letter case, as a run finds it";
  EXPECT_EQ(30, named.save.size);

  // The choice still names a file, but the look at it stays at its defaults, which sets it apart
  // from a found save.
  const GameLook missing = look_at_game(host, false, "7");
  EXPECT_FALSE(missing.save.present);
  EXPECT_NE(missing, named);
}

}  // namespace
}  // namespace ridedov::driver
