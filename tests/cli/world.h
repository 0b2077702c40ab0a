// The invented game world most end-to-end cases share, the check every case makes, and the
// fixture of the cases of where ridedov-map -o writes.
//
// Landmarks: slots 0 to 91 on a 100-unit grid, ten to a row, offset by 50 so that none lies at
// (0, 0): slot s is at (s % 10 * 100 + 50, s / 10 * 100 + 50) and is named "Holt<s>". So slot 55
// is Holt55 at (550, 550), slot 0 Holt0 at (50, 50), slot 91 Holt91 at (150, 950).
// Items: 1 "Copper Ewer", 2 "Salt Barrel", 3 "Woad Bale", 4 "Silver Psalter".
#ifndef RIDEDOV_TESTS_CLI_WORLD_H_
#define RIDEDOV_TESTS_CLI_WORLD_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "support/save_builder.h"

namespace ridedov::cli {

using fixture::Bytes;
using fixture::EventBuilder;
using fixture::ItemListBuilder;
using fixture::SaveBuilder;

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoFile = 1;
inline constexpr int kExitUsage = 2;

/// Fills slots 0 to 91 with the landmark grid.
void add_landmarks(SaveBuilder& save);
std::string landmark_name(int slot);

/// The four items of the shared item list.
ItemListBuilder standard_items();

/// Writes save as SAVES/RXSAVE<number>.SAV and items as tessmere.lst into dir.
void write_game(const std::string& dir, const SaveBuilder& save,
                const ItemListBuilder& items = standard_items(), const std::string& number = "5");

/// The header line, and its empty line, of a save whose texts and header values are all zero.
std::string blank_header(const std::string& number = "5");

/// The bytes of a text, for pokes.
Bytes text_bytes(const std::string& text);

/// Runs the program in dir and expects exactly this standard output and exit status, and
/// nothing on standard error. When that is a plain report (no second argument), ridedov-map's
/// views of the same save are checked against it too (views.h).
void expect_run(const std::string& dir, const std::vector<std::string>& args,
                const std::string& out, int status);

/// For cases of where ridedov-map -o may write: game_ holds the landmark grid, page_ the JSON
/// view of it that a run with `--format json -o` must write, and out_ is a folder to write it
/// into. Skipped when there is no ridedov-map to run.
class MapOutputTest : public testing::Test {
 protected:
  void SetUp() override;

  /// Runs ridedov-map on game_ with `--format json -o target`.
  RunResult write_to(const std::string& target);
  /// The same run as run_map_unprivileged makes it, as a user that permissions bind.
  RunResult write_unprivileged_to(const std::string& target);

  TempDir game_;
  TempDir out_;
  std::string page_;
};

}  // namespace ridedov::cli

#endif  // RIDEDOV_TESTS_CLI_WORLD_H_
