/*
 * Builds the game folders that end-to-end cases run in and checks the runs made there. Saves and
 * item lists stay in their builders until write_game puts them on disk, so a builder must be
 * complete before that call. The shared check compares a run of ridedov with what the case expects
 * and hands plain reports on to be compared with ridedov-map's views.
 */
#include "world.h"

#include <gtest/gtest.h>

#include "harness.h"
#include "support/skip.h"
#include "views.h"

namespace ridedov::cli {

void add_landmarks(SaveBuilder& save) {
  // Integer division gives the row and the remainder the column; 92 slots fill nine rows and leave
  // two in the tenth.
  for (int s = 0; s < 92; ++s)
    save.location(s, s % 10 * 100 + 50, s / 10 * 100 + 50, landmark_name(s));
}

std::string landmark_name(int slot) { return "Holt" + std::to_string(slot); }

ItemListBuilder standard_items() {
  ItemListBuilder items;
  items.item(1, "Copper Ewer")
      .item(2, "Salt Barrel")
      .item(3, "Woad Bale")
      .item(4, "Silver Psalter");
  return items;
}

void write_game(const std::string& dir, const SaveBuilder& save, const ItemListBuilder& items,
                const std::string& number) {
  save.write_to(dir, number);
  items.write_to(dir);
}

std::string blank_header(const std::string& number) {
  // The middle number reads 1 for a stored zero.
  return "Quests for RXSAVE" + number + ".SAV   0/1/0  0\n\n";
}

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void expect_run(const std::string& dir, const std::vector<std::string>& args,
                const std::string& out, int status) {
  testing::Message trace;
  trace << "ridedov";
  for (const std::string& arg : args) trace << " [" << arg << "]";
  SCOPED_TRACE(trace);
  const RunResult result = run_program(dir, args);
  EXPECT_EQ(out, result.out);
  EXPECT_EQ(status, result.status);
  EXPECT_EQ("", result.err);
  if (status != kExitOk || !map_program_known()) return;
  // A plain report: ridedov-map's views of the same save must agree with it.
  if (args.size() <= 1 && out.rfind("Quests for RXSAVE", 0) == 0) {
    // The views are held against the expected text, not result.out, so they are checked even when
    // the run's own output differed.
    expect_views_match_report(dir, args, out);
  }
  // A verbose one is the dump, then the plain report of the same save, which the views draw.
  if (args.size() >= 2 && out.find("Quests for RXSAVE") != std::string::npos) {
    const std::string plain = run_program(dir, {args[0]}).out;
    // Guards the unsigned subtraction below, which would wrap if the plain report were longer.
    // With 300 bytes in all and 120 plain, the tail starts at 180.
    ASSERT_GE(out.size(), plain.size());
    EXPECT_EQ(plain, out.substr(out.size() - plain.size()))
        << "the verbose report ends in the plain";
    if (plain.rfind("Quests for RXSAVE", 0) == 0) expect_views_match_report(dir, {args[0]}, plain);
  }
}

void MapOutputTest::SetUp() {
  if (!map_program_known()) RIDEDOV_SKIP("no ridedov-map to run");
  SaveBuilder save;
  add_landmarks(save);
  write_game(game_.path(), save);
  page_ = run_map(game_.path(), {"--format", "json"}).out;
  // An empty page_ would make a later comparison with an empty file pass, so setup stops here.
  ASSERT_FALSE(page_.empty());
}

RunResult MapOutputTest::write_to(const std::string& target) {
  return run_map(game_.path(), {"--format", "json", "-o", target});
}

RunResult MapOutputTest::write_unprivileged_to(const std::string& target) {
  return run_map_unprivileged(game_.path(), {"--format", "json", "-o", target});
}

}  // namespace ridedov::cli
