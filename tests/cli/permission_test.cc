// Files and folders the user may not read: the message names the host's reason. The program
// runs as a user that permissions bind, also when the suite runs as root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

const char kNoFile[] = "No file selected - exiting\n";

// A save whose header names it, so the report shows which file was opened.
SaveBuilder named_save(const std::string& text) {
  SaveBuilder save;
  save.first_text(text);
  return save;
}

struct Case {
  const char* label;
  std::vector<const char*> locked;  // entries given no permissions at all
  std::vector<std::string> args;
  std::string out;
  int status;
};

TEST(Permissions, UnreadableEntriesGiveTheHostsReason) {
  const std::string kSaveDenied = ".\\SAVES\\RXSAVE5.SAV: Permission denied\n";
  const std::string kListDenied = "tessmere.lst: Permission denied\n";
  const Case kCases[] = {
      {"save", {"SAVES/RXSAVE5.SAV"}, {"5"}, kSaveDenied + kNoFile, kExitNoFile},
      {"save, verbose", {"SAVES/RXSAVE5.SAV"}, {"5", "v"}, kSaveDenied + kNoFile, kExitNoFile},
      {"item list", {"tessmere.lst"}, {"5"}, kListDenied + kNoFile, kExitNoFile},
      {"item list, verbose", {"tessmere.lst"}, {"5", "v"}, kListDenied + kNoFile, kExitNoFile},
      {"both: the save is opened first",
       {"SAVES/RXSAVE5.SAV", "tessmere.lst"},
       {"5"},
       kSaveDenied + kNoFile,
       kExitNoFile},
      {"SAVES folder", {"SAVES"}, {"5"}, kSaveDenied + kNoFile, kExitNoFile},
      // The search fails on a folder it may not list, so save 0 is asked for.
      {"SAVES folder, newest save",
       {"SAVES"},
       {},
       ".\\SAVES\\RXSAVE0.SAV: Permission denied\n" + std::string(kNoFile),
       kExitNoFile},
      // The search sees names and stamps, not permissions: the newest save is chosen even
      // though it cannot be read, as a DOS search would choose it.
      {"newest save unreadable",
       {"SAVES/RXSAVE7.SAV"},
       {},
       ".\\SAVES\\RXSAVE7.SAV: Permission denied\n" + std::string(kNoFile),
       kExitNoFile},
      {"older save unreadable",
       {"SAVES/RXSAVE5.SAV"},
       {},
       "Quests for RXSAVE7.SAV Seven  0/1/0  0\n\n",
       kExitOk},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    write_game(dir.path(), named_save("Five"));
    named_save("Seven").write_to(dir.path(), "7");
    set_local_mtime(dir / "SAVES/RXSAVE5.SAV", 2021, 3, 4, 12, 0, 0);
    set_local_mtime(dir / "SAVES/RXSAVE7.SAV", 2022, 3, 4, 12, 0, 0);
    fixture::hand_over(dir.path());
    for (const char* entry : c.locked) fs::permissions(dir / entry, fs::perms::none);

    const RunResult result = run_program_unprivileged(dir.path(), c.args);
    EXPECT_EQ(c.out, result.out);
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ("", result.err);

    // Given back, so that the folder can be removed by a user who is not root.
    for (const char* entry : c.locked) fs::permissions(dir / entry, fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace ridedov::cli
