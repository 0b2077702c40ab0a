/*
 * Checks the text form of a game directory from parsing to disk. Descriptions pass through
 * parse_description or parse_description_file into a GameDirectory, and the bytes of its entries
 * are compared with what SaveBuilder and ItemListBuilder make from the same values, so the
 * builders serve as the reference. Faults are compared as text, source name and line number
 * included. The last test writes a parsed description below a temporary folder and reads sizes and
 * last-write times back from the file system.
 */
#include "support/fixture_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace ridedov::fixture {
namespace {

// Parses under the source name "t" and reports a fault with the parser's message. gtest's ASSERT
// macros need a function that returns void, hence EXPECT: after a fault the caller still gets a
// game, with no entries, so callers that index entries assert the count first.
GameDirectory parse_ok(const std::string& text) {
  GameDirectory game;
  std::string error;
  EXPECT_TRUE(parse_description(text, "t", &game, &error)) << error;
  return game;
}

// Statements and builder calls carry the same values. An event may be spread over several
// statements as long as no field repeats, as event 1 is here. Dates are stored as written:
// 5/0/1421 becomes start_date(5, 0, 1421), so months count from 0 in descriptions too.
TEST(FixtureText, DescribesTheSameBytesAsTheBuilder) {
  const GameDirectory game = parse_ok(R"(# every statement of a save and an item list
save 3
first_text "Wanderer"   # a comment after a string
second_text "a#b \x94\"\\\0z"
header 0x10 -0x1 65535 -32768
block_count 2
event 1 tag 4 date_1 1/2/1420 start_date 5/0/1421 deadline -1/11/1499
event 1 giver 7 destination 120 delivery_place 8 word 16 -3 word 9 44 origin 2 item 5
location 0 10 -20 "Northgate"
location 120 40 -7 "Far Cairn"
event_count 9
location_count 130
poke 241 2 "xy" 0xFF
trailing 1 "end"
truncate 4000

items
leading 20 0 1
item 5 "Copper kettle"
poke 0 9
trailing "!"
truncate 200
)");
  SaveBuilder save;
  // The length 9 keeps the NUL and the z behind it; the literal alone would end after 7 bytes.
  // Inside quotes a # is text and starts no comment.
  save.first_text("Wanderer").second_text(std::string("a#b \x94\"\\\0z", 9));
  save.header(16, -1, 65535, -32768).block_count(2);
  save.event(1).tag(4).date_1(1, 2, 1420).start_date(5, 0, 1421).deadline(-1, 11, 1499);
  save.event(1).giver(7).destination(120).delivery_place(8).word(16, -3).word(9, 44);
  save.event(1).origin(2).item(5);
  save.location(0, 10, -20, "Northgate").location(120, 40, -7, "Far Cairn");
  save.event_count(9).location_count(130);
  // A poke mixes numbers and strings in the order given, here four bytes from offset 241 on. The
  // first lands on block_count, which is already 2, so the layout does not shift.
  save.poke(241, {2, 'x', 'y', 0xFF}).trailing({1, 'e', 'n', 'd'}).truncate_at(4000);
  ItemListBuilder items;
  items.leading({20, 0, 1}).item(5, "Copper kettle").poke(0, {9}).trailing({'!'});
  items.truncate_at(200);

  ASSERT_EQ(game.entries.size(), 2u);
  EXPECT_EQ(game.entries[0].path, "SAVES/RXSAVE3.SAV");
  EXPECT_EQ(game.entries[0].bytes, save.bytes());
  EXPECT_FALSE(game.entries[0].mtime);
  EXPECT_EQ(game.entries[1].path, "tessmere.lst");
  EXPECT_EQ(game.entries[1].bytes, items.bytes());
}

// The save number is kept as text, so 07 keeps its zero. A name statement replaces the whole path,
// folder included, not just the last part.
TEST(FixtureText, FileNames) {
  struct Case {
    const char* text;
    const char* path;
    bool is_directory;
  };
  const Case kCases[] = {
      {"save 1", "SAVES/RXSAVE1.SAV", false},
      {"save 07", "SAVES/RXSAVE07.SAV", false},
      {"save \"a b\"", "SAVES/RXSAVEa b.SAV", false},
      {"save 3\nname \"saves/rxsave3.sav\"", "saves/rxsave3.sav", false},
      {"items", "tessmere.lst", false},
      {"items\nname \"TESSMERE.LST\"", "TESSMERE.LST", false},
      {"directory \"SAVES/RXSAVE9.SAV\"", "SAVES/RXSAVE9.SAV", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const GameDirectory game = parse_ok(c.text);
    ASSERT_EQ(game.entries.size(), 1u);
    EXPECT_EQ(game.entries[0].path, c.path);
    EXPECT_EQ(game.entries[0].is_directory, c.is_directory);
  }
}

TEST(FixtureText, FaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;  // the whole message after "t:"
  };
  const Case kCases[] = {
      {"# comment\n\nsave 1\n  # indented\nbogus 3",
       "5: unknown statement in a save section: bogus"},
      {"first_text \"x\"", "1: \"first_text\" outside a save, items or directory section"},
      {"save 1\nfirst_text \"abc", "2: string not closed"},
      {"save 1\nfirst_text \"a\\qb\"", "2: unknown escape \\q (use \\xNN, \\\", \\\\ or \\0)"},
      {"save 1\nfirst_text \"a\\x9\"", "2: unknown escape \\x (use \\xNN, \\\", \\\\ or \\0)"},
      {"save 1\nfirst_text \"caf\xC3\xA9\"", "2: byte 0xC3 in a string; write it as \\xNN"},
      {"save 1\nfirst_text \"a\"b", "2: a string must be followed by a blank"},
      {"save 1\nfirst_text plain", "2: first_text: a text is a quoted string"},
      {"save 1\nfirst_text \"a\"\nfirst_text \"b\"", "3: first_text given twice"},
      {"save 1\nblock_count 256", "2: block_count out of 0..255: 256"},
      {"save 1\nblock_count \"1\"", "2: block_count: not a number: 1"},
      {"save 1\nheader 1 2 3", "2: header takes 4 arguments"},
      {"save 1\nheader 1 2 3 65536", "2: header value out of -32768..65535: 65536"},
      {"save 1\nheader 1 2 3 1x", "2: header value: not a number: 1x"},
      {"save 1\nevent 0 giver 1 giver 2", "2: event 0 word 13 given twice"},
      {"save 1\nevent 0 giver 1\nevent 0 word 13 5", "3: event 0 word 13 given twice"},
      {"save 1\nevent 2 deadline 1/2/3\nevent 2 word 11 0", "3: event 2 word 11 given twice"},
      {"save 1\nevent 0 colour 3", "2: unknown event field: colour"},
      {"save 1\nevent 0 deadline 1/2", "2: deadline: not DAY/MONTH/YEAR: 1/2"},
      {"save 1\nevent 0 giver", "2: value missing after giver"},
      {"save 1\nevent 32768", "2: event number out of 0..32767: 32768"},
      {"save 1\nlocation 1 2 3 \"A\"\nlocation 1 2 3 \"B\"", "3: location 1 given twice"},
      {"save 1\npoke 10", "2: poke takes an offset and bytes"},
      {"save 1\npoke 10 256", "2: byte out of 0..255: 256"},
      {"save 1/2",
       "1: a save number text is not empty and holds no \"/\" or NUL; use name for "
       "others"},
      {"save 1\nname \"../x\"",
       "2: path must be relative, without empty, \".\" or \"..\" names: ../x"},
      {"save 1\nname \"/abs\"",
       "2: path must be relative, without empty, \".\" or \"..\" "
       "names: /abs"},
      {"save 1\nmtime 2023-02-30 10:00:00", "2: mtime: no such local time: 2023-02-30 10:00:00"},
      {"save 1\nmtime 2023-2-3 10:00:00", "2: mtime: not YYYY-MM-DD HH:MM:SS"},
      {"items\nleading 1 2", "2: leading takes 3 arguments"},
      {"items\nlocation 1 2 3 \"A\"", "2: unknown statement in an items section: location"},
      {"directory \"D\"\nname \"x\"", "2: a directory's path is given after directory"},
      {"save 1\nitems\n\nsave 1", "4: \"SAVES/RXSAVE1.SAV\" already described at t:1"},
      {"save 1\n\x01", "2: byte 0x01 outside a string"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    GameDirectory game;
    // One entry beforehand makes a change visible: a parser that cleared *out or appended to it
    // before the fault would leave another count.
    game.entries.emplace_back();
    std::string error;
    EXPECT_FALSE(parse_description(c.text, "t", &game, &error));
    EXPECT_EQ(error, std::string("t:") + c.message);
    EXPECT_EQ(game.entries.size(), 1u);  // left as it was
  }
}

// Included lines join the section that is open in the including file: the location in
// world.fixture goes into the save of main.fixture, and that save is still open for the event
// after the include.
TEST(FixtureText, IncludeReadsBesideTheIncludingFileAndNamesItInFaults) {
  TempFolder dir("fixture");
  write_text(dir / "world.fixture", "# the map\nlocation 0 5 6 \"Hub\"\n");
  write_text(dir / "bad.fixture", "location 0 1 1 \"A\"\nlocation 0 2 2 \"B\"\n");
  write_text(dir / "main.fixture", "save 1\ninclude \"world.fixture\"\nevent 0 giver 3\n");
  write_text(dir / "broken.fixture", "save 1\ninclude \"bad.fixture\"\n");
  write_text(dir / "after.fixture", "save 1\ninclude \"world.fixture\"\n\nbogus\n");
  write_text(dir / "loop.fixture", "include \"loop.fixture\"\n");

  GameDirectory game;
  std::string error;
  ASSERT_TRUE(parse_description_file(dir.path() + "/main.fixture", &game, &error)) << error;
  SaveBuilder save;
  save.location(0, 5, 6, "Hub").event(0).giver(3);
  ASSERT_EQ(game.entries.size(), 1u);
  EXPECT_EQ(game.entries[0].bytes, save.bytes());

  EXPECT_FALSE(parse_description_file(dir.path() + "/broken.fixture", &game, &error));
  EXPECT_EQ(error, dir.path() + "/bad.fixture:2: location 0 given twice");
  EXPECT_FALSE(parse_description_file(dir.path() + "/after.fixture", &game, &error));
  EXPECT_EQ(error, dir.path() + "/after.fixture:4: unknown statement in a save section: bogus");
  EXPECT_FALSE(parse_description_file(dir.path() + "/loop.fixture", &game, &error));
  EXPECT_NE(error.find("loop.fixture:1: includes nested too deeply"), std::string::npos) << error;
  EXPECT_FALSE(parse_description_file(dir.path() + "/none.fixture", &game, &error));
  EXPECT_EQ(error, dir.path() + "/none.fixture: No such file or directory");
}

TEST(FixtureText, WritesTheDirectoryAndItsStampsInLocalTime) {
  // Creating a file in a folder renews the folder's last-write time, so the 1999 stamp on SAVES
  // survives only when it is set after RXSAVE1.SAV has been written there. The folder saves has no
  // entry of its own and must be created for its file.
  const GameDirectory game = parse_ok(
      "save 1\nmtime 2024-05-01 12:00:00\n"
      "save 2\nname \"saves/rxsave2.sav\"\n"
      "directory \"SAVES\"\nmtime 1999-12-31 23:59:58\n"
      "items\nmtime 2020-02-29 07:08:09\nitem 1 \"Rope\"\n");
  TempFolder dir("fixture");
  std::string error;
  ASSERT_TRUE(write_game_directory(game, dir.path() + "/game", &error)) << error;

  struct Case {
    const char* path;
    int year, month, day, hour, minute, second;
  };
  const Case kCases[] = {{"SAVES/RXSAVE1.SAV", 2024, 5, 1, 12, 0, 0},
                         {"SAVES", 1999, 12, 31, 23, 59, 58},
                         {"tessmere.lst", 2020, 2, 29, 7, 8, 9}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    struct stat info {};
    ASSERT_EQ(stat((dir.path() + "/game/" + c.path).c_str(), &info), 0);
    const std::time_t written = info.st_mtime;
    std::tm local{};
    localtime_r(&written, &local);
    EXPECT_EQ(local.tm_year + 1900, c.year);
    EXPECT_EQ(local.tm_mon + 1, c.month);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_min, c.minute);
    EXPECT_EQ(local.tm_sec, c.second);
  }
  // A save without blocks, events or locations: 393 bytes up to event_count, then two counts of 2
  // bytes.
  EXPECT_EQ(std::filesystem::file_size(dir.path() + "/game/saves/rxsave2.sav"), 397u);
  EXPECT_EQ(std::filesystem::file_size(dir.path() + "/game/tessmere.lst"), 3u + 2 * 46);
}

}  // namespace
}  // namespace ridedov::fixture
