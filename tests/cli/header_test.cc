// The report header line: the save's two texts and four header values.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

TEST(ReportHeader, ShowsTextsAndValuesWithValueTwoPlusOne) {
  TempDir dir;
  SaveBuilder save;
  save.first_text("Sir Aldo").second_text("Siege at Vellmark").header(3, 4, 1420, 17);
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"},
             "Quests for RXSAVE5.SAV Sir Aldo Siege at Vellmark 3/5/1420  17\n\n", kExitOk);
}

TEST(ReportHeader, HeaderValues) {
  struct Case {
    int v1, v2, v3, v4;
    const char* shown;
  };
  const Case kCases[] = {
      {0, 0, 0, 0, "0/1/0  0"},
      {-1, -2, -32768, -5, "-1/-1/-32768  -5"},
      {0, -1, 0, 0, "0/0/0  0"},
      {0, 32767, 0, 0, "0/32768/0  0"},  // worked out in int, not wrapped to 16 bits
      {32767, -32768, 32767, 32767, "32767/-32767/32767  32767"},
      {10, 9, 1408, 200, "10/10/1408  200"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    TempDir dir;
    SaveBuilder save;
    save.header(c.v1, c.v2, c.v3, c.v4);
    write_game(dir.path(), save);
    expect_run(dir.path(), {"5"}, std::string("Quests for RXSAVE5.SAV   ") + c.shown + "\n\n",
               kExitOk);
  }
}

TEST(ReportHeader, TextsEndAtTheirFirstNulOrTheirField) {
  const std::string k21 = "ABCDEFGHIJKLMNOPQRSTU";
  const std::string k80 =
      "The long road from Osterwald to the salt pans of Kerrick Mere, by the old ferry.";
  ASSERT_EQ(21u, k21.size());
  ASSERT_EQ(80u, k80.size());
  struct Case {
    std::string first, second;
    std::string shown;  // what stands between ".SAV " and " 0/1/0"
  };
  const Case kCases[] = {
      {"", "", " "},
      {"", "Tuesday", " Tuesday"},
      {"Ada", "", "Ada "},
      {std::string("Ab\0Zz", 5), std::string("Cd\0Yy", 5), "Ab Cd"},
      {std::string("\0Zz", 3), "Cd", " Cd"},
      {k21, "Vw", k21 + " Vw"},
      {"Ab", k80, "Ab " + k80},
      {"\x81\xE4\xFF\x01", "Tab\there", "\x81\xE4\xFF\x01 Tab\there"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    TempDir dir;
    SaveBuilder save;
    // The three bytes after second_text are never read: a text must not run into them.
    save.first_text(c.first).second_text(c.second).poke(101, text_bytes("XYZ"));
    write_game(dir.path(), save);
    expect_run(dir.path(), {"5"}, "Quests for RXSAVE5.SAV " + c.shown + " 0/1/0  0\n\n", kExitOk);
  }
}

TEST(ReportHeader, ShortFileShowsWhatItHoldsAndZeroForTheRest) {
  struct Case {
    std::size_t length;
    const char* line;
  };
  const Case kCases[] = {
      {0, "Quests for RXSAVE5.SAV   0/1/0  0\n\n"},
      {30, "Quests for RXSAVE5.SAV Aldo Ninepins  0/1/0  0\n\n"},
      // Header value 2 keeps its low byte only: 0x0203 cut to 0x03, shown as 4.
      {107, "Quests for RXSAVE5.SAV Aldo Ninepins and more 7/4/0  0\n\n"},
      // Too short for block_count: nothing behind the header is there to read.
      {241, "Quests for RXSAVE5.SAV Aldo Ninepins and more 7/516/9  9\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    SaveBuilder save;
    save.first_text("Aldo").second_text("Ninepins and more").header(7, 0x0203, 9, 9);
    add_landmarks(save);
    save.event(0).giver(10).item(1).destination(3).start_date(1, 0, 1402).deadline(1, 0, 1403);
    save.truncate_at(c.length);
    write_game(dir.path(), save);
    expect_run(dir.path(), {"5"}, c.line, kExitOk);
    expect_run(dir.path(), {"5", "v"}, std::string("\nevents que: 0\n\n") + c.line, kExitOk);
  }
}

}  // namespace
}  // namespace ridedov::cli
