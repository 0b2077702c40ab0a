// The in-memory host looks names up, lists folders and refuses paths as the system hosts do.
#include "platform/memory_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridedov::platform {
namespace {

// Marks folders with a trailing slash and answers "(none)" when listing fails, so that a failure
// differs from an empty folder.
std::vector<std::string> names_in(MemoryHost& host, const RelativePath& path) {
  std::vector<FolderEntry> entries;
  if (!host.list_folder(path, &entries)) return {"(none)"};
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries)
    names.push_back(entry.name + (entry.plain_file ? "" : "/"));
  return names;
}

TEST(MemoryHost, ListsInByteOrderAndLooksNamesUpAsTheSystemHostsDo) {
  MemoryHost host;
  ASSERT_TRUE(host.add_file({"saves", "rxsave1.sav"}, {1}));
  ASSERT_TRUE(host.add_file({"Saves", "RXSAVE1.SAV"}, {2}));
  ASSERT_TRUE(host.add_file({"SAVES", "\xe9.sav"}, {3}));
  ASSERT_TRUE(host.add_folder({"SAVES", "RXSAVE2.SAV"}));
  // Capitals have lower byte values than small letters, so the three spellings stay separate
  // folders and sort in this order.
  EXPECT_EQ((std::vector<std::string>{"SAVES/", "Saves/", "saves/"}), names_in(host, {}));
  // Strings compare their bytes as unsigned, which puts 0xE9 after the letter R.
  EXPECT_EQ((std::vector<std::string>{"RXSAVE2.SAV/", "\xe9.sav"}), names_in(host, {"SAVES"}));
  EXPECT_EQ((std::vector<std::string>{"(none)"}), names_in(host, {"SAVES", "\xe9.sav"}));

  struct Case {
    RelativePath path;
    RelativePath resolved;  // empty: names nothing
  };
  const Case kCases[] = {
      {{"saves", "rxsave1.sav"}, {"saves", "rxsave1.sav"}},  // exact names
      {{"sAVES", "Rxsave1.sav"}, {"SAVES"}},                 // "SAVES" first; it has no such file
      {{"Saves", "rxsave1.SAV"}, {"Saves", "RXSAVE1.SAV"}},
      {{"SAVES", "\xc9.SAV"}, {}},  // case is ASCII's only
      {{"SAVES", ".."}, {}},
      {{"SAVES/RXSAVE2.SAV"}, {}},
  };
  for (const Case& c : kCases) {
    RelativePath resolved;
    const bool found = host.resolve(c.path, &resolved);
    // A resolved path shorter than the one asked for marks a miss. The second case expects only
    // {"SAVES"}: the lookup settles on that folder and does not go on to try "Saves" or "saves".
    if (c.resolved.size() == c.path.size()) {
      EXPECT_TRUE(found);
      EXPECT_EQ(c.resolved, resolved);
    } else {
      EXPECT_FALSE(found) << c.path.back();
    }
  }
  std::string error;
  EXPECT_EQ(nullptr, host.open_file({"SAVES", "RXSAVE2.SAV"}, 10, &error));
  EXPECT_EQ("Is a directory", error);
  EXPECT_EQ(nullptr, host.open_file({"SAVES", "RXSAVE3.SAV"}, 10, &error));
  EXPECT_EQ("No such file or directory", error);
  // The folder matches exactly and the file only by ignoring case. The byte 2 tells this file from
  // the one in "saves", which holds 1.
  const auto file = host.open_file({"Saves", "rxsave1.sav"}, 10, &error);
  ASSERT_NE(nullptr, file);
  std::uint8_t byte = 0;
  file->read_at(0, &byte, 1);
  EXPECT_EQ(2, byte);
}

TEST(MemoryHost, RefusesAPathTakenOrBlockedAndAddsNothingOnTheWay) {
  MemoryHost host;
  ASSERT_TRUE(host.add_file({"tessmere.lst"}, {}));
  EXPECT_FALSE(host.add_file({"tessmere.lst"}, {}));
  EXPECT_FALSE(host.add_folder({"tessmere.lst"}));
  EXPECT_FALSE(host.add_file({"tessmere.lst", "x"}, {}));
  // "A" is a good name, but the empty one after it must refuse the path before "A" is made.
  EXPECT_FALSE(host.add_file({"A", "", "x"}, {}));
  EXPECT_FALSE(host.add_folder({"B", ".."}));
  EXPECT_FALSE(host.add_file({"C", "a\\b"}, {}));
  EXPECT_TRUE(host.add_folder({"D", "E"}));
  // Adding a folder that is already there succeeds, unlike adding a file over one.
  EXPECT_TRUE(host.add_folder({"D"}));
  EXPECT_FALSE(host.add_file({"D", "E"}, {}));
  // The full listing shows that the refused paths left no "A", "B" or "C" behind.
  EXPECT_EQ((std::vector<std::string>{"D/", "tessmere.lst"}), names_in(host, {}));
}

}  // namespace
}  // namespace ridedov::platform
