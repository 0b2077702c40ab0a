/*
 * Tests the two halves of following a game: SaveWatch, which decides from a series of looks when
 * to read, and look_at_game, which makes a look from folder listings. The watch tests build looks
 * by hand and feed them in order, with no files involved. The look tests use a memory host, a host
 * that counts listings, and at the end real files on the system's host, where sizes and times are
 * set back on purpose.
 */
#include "driver/save_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_host.h"

namespace ridedov::driver {
namespace {

// The defaults give a complete look with both files present; the save's size and time, and the
// presence of the item list, are what the tests vary. The braces fill FileLook in the order of its
// fields, so a reordered field would change the meaning of these values.
GameLook look_with(std::int64_t save_size, std::int64_t save_time, bool items = true) {
  GameLook look;
  look.choice = {"3", "RXSAVE3.SAV"};
  look.saves_folder = "SAVES";
  look.save = {true, "RXSAVE3.SAV", save_size, save_time, 1, 500, 9};
  look.items = {items, "tessmere.lst", 40, 7, 1, 501, 3};
  return look;
}

// Feeds the looks in turn; "r" where the save was due (and was read), "." where it was not.
std::string follow(const std::vector<GameLook>& looks) {
  SaveWatch watch;
  std::string seen;
  for (const GameLook& look : looks) {
    const bool due = watch.due(look);
    // due does not record a reading by itself. Without this call last_read_ would stay unset, and
    // each further equal look would be due again.
    if (due) watch.read(look);
    seen += due ? 'r' : '.';
  }
  return seen;
}

TEST(SaveWatch, ReadsASaveOnceItHoldsStill) {
  const GameLook a = look_with(100, 1);
  const GameLook b = look_with(180, 2);
  const GameLook c = look_with(240, 3);
  // The first look has none before it, the second equals the first and is read, and the later ones
  // equal what was read.
  EXPECT_EQ(".r..", follow({a, a, a, a})) << "the first read waits for two equal looks, once";
  // The first b differs from the a before it, the second b holds still and differs from the a last
  // read, and the third equals the b just read.
  EXPECT_EQ(".r.r.", follow({a, a, b, b, b})) << "a new save is read when it holds still";
  // Here b is seen once and never read: the next look is already c, which is read at its own
  // second look.
  EXPECT_EQ(".r..r.", follow({a, a, b, c, c, c}))
      << "a save being written is not read while it grows";
  EXPECT_EQ(".r..", follow({a, a, b, a})) << "back as it was read: nothing to read again";
  // The fifth look does hold still, but it equals the a that was read at the second look, so it is
  // not due.
  EXPECT_EQ(".r...", follow({a, a, look_with(100, 1, false), a, a}))
      << "the item list gone and back as it was: what was written still holds";
  EXPECT_EQ(".r.r", follow({a, a, look_with(100, 1, false), look_with(100, 1, false)}))
      << "a failure is read once, then waits for a change";
}

// A save put in place of another with the same size and time (a restore that keeps the times)
// is another file, or the same file with a later status change: it is read again. So is any
// change of any field of a look, each on its own.
TEST(SaveWatch, AChangeOfAnyFieldOfALookIsReadAgain) {
  const GameLook a = look_with(100, 1);
  struct Case {
    const char* field;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*change)(GameLook&);
  };
  const Case cases[] = {
      {"save present", [](GameLook& l) { l.save.present = false; }},
      {"save name", [](GameLook& l) { l.save.name = "rxsave3.sav"; }},
      {"save size", [](GameLook& l) { l.save.size = 101; }},
      {"save last write", [](GameLook& l) { l.save.modified = 2; }},
      {"save volume", [](GameLook& l) { l.save.volume = 2; }},
      {"save file", [](GameLook& l) { l.save.file_index = 777; }},
      {"save status change", [](GameLook& l) { l.save.changed = 10; }},
      {"items present", [](GameLook& l) { l.items.present = false; }},
      {"items name", [](GameLook& l) { l.items.name = "TESSMERE.LST"; }},
      {"items size", [](GameLook& l) { l.items.size = 41; }},
      {"items last write", [](GameLook& l) { l.items.modified = 8; }},
      {"items volume", [](GameLook& l) { l.items.volume = 2; }},
      {"items file", [](GameLook& l) { l.items.file_index = 778; }},
      {"items status change", [](GameLook& l) { l.items.changed = 4; }},
      {"save number", [](GameLook& l) { l.choice.number = "4"; }},
      {"save file name", [](GameLook& l) { l.choice.file_name = "RXSAVE4.SAV"; }},
      {"folder of the saves", [](GameLook& l) { l.saves_folder = "saves"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    GameLook b = a;
    c.change(b);
    // The comparison is checked apart from the watch, so a field left out of operator== fails here
    // under its own name.
    EXPECT_NE(a, b);
    EXPECT_EQ(".r.r.", follow({a, a, b, b, b}));
  }
}

// The watch looks again after the interval only while a change has yet to hold still.
TEST(SaveWatch, SettlesOnlyWhileAChangeIsNotRead) {
  const GameLook a = look_with(100, 1);
  const GameLook b = look_with(180, 2);
  SaveWatch watch;
  EXPECT_TRUE(watch.settling()) << "nothing read yet";
  EXPECT_FALSE(watch.due(a));
  EXPECT_TRUE(watch.due(a));
  watch.read(a);
  EXPECT_FALSE(watch.settling()) << "read: nothing to look at until something changes";
  // due stores b as the previous look even though it answers false, and that makes settling true
  // on the next line.
  EXPECT_FALSE(watch.due(b));
  EXPECT_TRUE(watch.settling()) << "changed: to be seen holding still";
  // The look before was b, so a does not count as still; but it is now the previous look and
  // equals the last one read, which ends the settling.
  EXPECT_FALSE(watch.due(a));
  EXPECT_FALSE(watch.settling()) << "back as it was read";
}

TEST(SaveWatch, LooksAtTheSaveARunWouldReport) {
  platform::MemoryHost host;
  // The second save is given the higher value, 0x5100 against 0x5000, and must come out as the
  // newest. The sizes 30, 70 and 9 differ, so a look at the wrong file would show.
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

  // The choice still carries the number 7, but no entry matches its file name, so save keeps the
  // defaults of FileLook.
  const GameLook missing = look_at_game(host, false, "7");
  EXPECT_FALSE(missing.save.present);
  EXPECT_NE(missing, named);
}

// Counts the listings of each folder.
class CountingHost final : public platform::Host {
 public:
  // Keeps a reference, so the host passed in must outlive this one.
  explicit CountingHost(platform::Host& host) : host_(host) {}
  std::unique_ptr<platform::File> open_file(const platform::RelativePath& path, std::int64_t reach,
                                            std::string* error) override {
    return host_.open_file(path, reach, error);
  }
  bool list_folder(const platform::RelativePath& path,
                   std::vector<platform::FolderEntry>* entries) override {
    // A folder's count starts at zero when its path is first used. Paths are counted as spelled,
    // so one folder asked for under two spellings would have two counts.
    ++listings[path];
    return host_.list_folder(path, entries);
  }
  std::map<platform::RelativePath, int> listings;

 private:
  platform::Host& host_;
};

TEST(SaveWatch, ALookListsEachFolderOnceAndNamesTheFolderOfTheSaves) {
  platform::MemoryHost memory;
  for (int n = 0; n < 30; ++n) {
    // The values rise with n, which makes RXSAVE29.SAV the newest of the thirty.
    memory.add_file({"Saves", "RXSAVE" + std::to_string(n) + ".SAV"}, std::vector<std::uint8_t>(10),
                    static_cast<std::uint16_t>(0x5000 + n), 0);
  }
  memory.add_file({"tessmere.lst"}, std::vector<std::uint8_t>(9));
  for (const bool newest : {true, false}) {
    SCOPED_TRACE(newest ? "the newest" : "a numbered save");
    CountingHost host(memory);
    // The number 4 is passed both times; with newest set it must be ignored.
    const GameLook look = look_at_game(host, newest, "4");
    EXPECT_EQ(newest ? "RXSAVE29.SAV" : "RXSAVE4.SAV", look.save.name);
    EXPECT_EQ("Saves", look.saves_folder);
    EXPECT_NE(0u, look.save.file_index);
    // The key is SAVES, the name look_at_game asks for, though the folder is stored as Saves. The
    // game folder serves both the item list and the folder's own name, yet is listed once.
    EXPECT_EQ((std::map<platform::RelativePath, int>{{{}, 1}, {{"SAVES"}, 1}}), host.listings);
  }
  platform::MemoryHost bare;
  EXPECT_EQ("", look_at_game(bare, true, "").saves_folder) << "no SAVES";
}

// On the system's host: a save put in place by a rename, or rewritten in place, with its old
// size and times set back, looks other than it did.
TEST(SaveWatch, ASaveRestoredWithItsTimesLooksChangedOnTheSystemsHost) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "ridedov-look-XXXXXX").string();
  // mkdtemp writes the name it made over the X's, so it needs the string's own buffer, and the
  // path is taken from pattern only afterwards.
  ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
  const fs::path game = pattern;
  fs::create_directory(game / "SAVES");
  // The stream is a temporary, closed at the end of the statement. The bytes are therefore on
  // their way to the file before utimensat sets its times, and no later flush moves them again.
  const auto write = [](const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  };
  const fs::path save = game / "SAVES" / "RXSAVE1.SAV";
  write(save, "first bytes");
  // The access time and then the last write, each in seconds and nanoseconds.
  const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, save.c_str(), times, 0));
  std::string error;
  const auto host = platform::make_system_host_at(game.string(), &error);
  ASSERT_NE(nullptr, host) << error;
  const GameLook first = look_at_game(*host, true, "");
  ASSERT_TRUE(first.save.present);
  // The look holds the listing's entry field for field.
  std::vector<platform::FolderEntry> listed;
  ASSERT_TRUE(host->list_folder({"SAVES"}, &listed));
  ASSERT_EQ(1u, listed.size());
  const platform::FolderEntry& entry = listed[0];
  // The size 11 is the length of "first bytes"; the two later texts are just as long, so the size
  // never gives a change away.
  EXPECT_EQ((FileLook{true, "RXSAVE1.SAV", 11, entry.modified, entry.volume, entry.file_index,
                      entry.changed}),
            first.save);
  // The last write is held in nanoseconds: 1700000000 seconds times 1000000000.
  EXPECT_EQ(1700000000LL * 1000000000LL, first.save.modified);
  EXPECT_NE(0, first.save.changed);

  // Both files exist at the same time, so they cannot share a file index, and the rename brings
  // the new file's index to the save's name.
  write(game / "SAVES" / "restore.tmp", "other bytes");
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, (game / "SAVES" / "restore.tmp").c_str(), times, 0));
  fs::rename(game / "SAVES" / "restore.tmp", save);
  const GameLook renamed = look_at_game(*host, true, "");
  EXPECT_EQ(first.save.size, renamed.save.size);
  EXPECT_EQ(first.save.modified, renamed.save.modified);
  EXPECT_NE(first, renamed) << "another file in its place";

  // Truncating keeps the file and its index. utimensat sets back the last write but not the status
  // change, so changed is the field left to tell the two looks apart.
  write(save, "third bytes");
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, save.c_str(), times, 0));
  const GameLook rewritten = look_at_game(*host, true, "");
  EXPECT_EQ(renamed.save.file_index, rewritten.save.file_index);
  EXPECT_EQ(renamed.save.modified, rewritten.save.modified);
  EXPECT_NE(renamed, rewritten) << "the same file, its status changed since";
  fs::remove_all(game);
}

}  // namespace
}  // namespace ridedov::driver
