/*
 * Runs is_save_file_name and SaveSearch against a folder listing held in memory, so no disk is
 * touched. A test fills the fake host's entries, search_all walks them with one find_first and
 * then find_next until it fails, and the names, dates and times that come out are compared with
 * what was put in. The fake host also keeps the paths it was asked for, which shows how often the
 * folder is read and under what name.
 */
#include "platform/save_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ridedov::platform {
namespace {

// Lists one folder exactly as the test lays it out, in the order given, and records what was
// asked for.
class FakeHost final : public Host {
 public:
  // SaveSearch only lists folders, so this override merely completes the interface and fails if
  // called.
  std::unique_ptr<File> open_file(const RelativePath&, std::int64_t, std::string* error) override {
    *error = "No such file or directory";
    return nullptr;
  }
  bool list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) override {
    // Recorded before the check below, so a failed listing counts as a request too.
    asked.push_back(path);
    // Leaves *entries as it was, so find_first must itself drop what an earlier search stored.
    if (!has_saves) return false;
    *entries = saves;
    return true;
  }

  bool has_saves = true;
  std::vector<FolderEntry> saves;
  std::vector<RelativePath> asked;
};

FolderEntry plain(std::string name, std::uint16_t date, std::uint16_t time) {
  return FolderEntry{std::move(name), true, date, time};
}

FolderEntry not_plain(std::string name) { return FolderEntry{std::move(name), false, 0x5000, 0}; }

std::vector<FoundFile> search_all(FakeHost& host) {
  SaveSearch search(host);
  std::vector<FoundFile> found;
  FoundFile file;
  if (!search.find_first(&file)) return found;
  do {
    // Copied now, because find_next refills the same object.
    found.push_back(file);
  } while (search.find_next(&file));
  return found;
}

TEST(IsSaveFileName, OneOrTwoCharactersThatAreNotADot) {
  struct Case {
    const char* name;
    bool want;
  };
  // The length must be 11 or 12: RXSAVE.SAV has 10 and RXSAVE123.SAV has 13. RXSAVE1.SAVE has 12,
  // so two middle characters are assumed and the dot is expected at index 8; it stands at 7, and
  // the name fails.
  const Case kCases[] = {
      {"RXSAVE1.SAV", true},   {"RXSAVE27.SAV", true},
      {"rxsave07.sav", true},  {"RxSaVeAb.sAv", true},
      {"RXSAVE-_.SAV", true},  {"RXSAVE .SAV", true},
      {"RXSAVE.SAV", false},   {"RXSAVE123.SAV", false},
      {"RXSAVE..SAV", false},  {"RXSAVE.1.SAV", false},
      {"RXSAVE1..SAV", false}, {"RXSAVE1.SAVE", false},
      {"RXSAVE1.SA", false},   {"RXSAVE1SAV", false},
      {"RXSAVE12SAV", false},  {"RXSAVE1.TXT", false},
      {"RXSAVF1.SAV", false},  {"XRSAVE1.SAV", false},
      {"RXSAVE1_SAV", false},  {"", false},
      {"RXSAVE", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, is_save_file_name(c.name));
  }
}

TEST(SaveSearch, YieldsQualifyingPlainFilesInListingOrder) {
  FakeHost host;
  // RXSAVE4.SAV is turned away only for not being a plain file. The name with the backslash has
  // two characters before its dot and passes is_save_file_name, so is_entry_name alone keeps it
  // out.
  host.saves = {plain("RXSAVE.SAV", 1, 1),
                plain("RXSAVE3.SAV", 0x2E85, 0x30E4),
                not_plain("RXSAVE4.SAV"),
                plain("notes.txt", 2, 2),
                plain("rxsave07.sav", 0xFF9F, 0xBF7D),
                plain("RXSAVE100.SAV", 3, 3),
                plain("RXSAVE\\1.SAV", 4, 4),  // cannot be named again by its save number
                plain("RXSAVEab.SAV", 0x0021, 0)};
  const std::vector<FoundFile> found = search_all(host);
  ASSERT_EQ(3u, found.size());
  EXPECT_EQ("RXSAVE3.SAV", found[0].name);
  EXPECT_EQ(0x2E85, found[0].date);
  EXPECT_EQ(0x30E4, found[0].time);
  EXPECT_EQ("rxsave07.sav", found[1].name);
  EXPECT_EQ(0xFF9F, found[1].date);
  EXPECT_EQ(0xBF7D, found[1].time);
  EXPECT_EQ("RXSAVEab.SAV", found[2].name);
  EXPECT_EQ(0x0021, found[2].date);
  EXPECT_EQ(0, found[2].time);
  // One listing serves the whole search: find_next steps through the entries that find_first
  // stored.
  ASSERT_EQ(1u, host.asked.size());
  EXPECT_EQ(RelativePath{"SAVES"}, host.asked[0]);
}

TEST(SaveSearch, FindFirstFailsWithoutSavesOrWithoutQualifyingFile) {
  FakeHost missing;
  missing.has_saves = false;
  EXPECT_TRUE(search_all(missing).empty());

  // Here the listing succeeds with no entries, so the failure comes from find_next inside
  // find_first.
  FakeHost empty;
  EXPECT_TRUE(search_all(empty).empty());

  FakeHost unqualified;
  unqualified.saves = {not_plain("RXSAVE1.SAV"), plain("RXSAVE.SAV", 1, 1)};
  EXPECT_TRUE(search_all(unqualified).empty());
}

TEST(SaveSearch, FindNextStaysFalseAtTheEndAndFindFirstStartsAgain) {
  FakeHost host;
  host.saves = {plain("RXSAVE1.SAV", 1, 1), plain("RXSAVE2.SAV", 2, 2)};
  SaveSearch search(host);
  FoundFile file;
  ASSERT_TRUE(search.find_first(&file));
  ASSERT_TRUE(search.find_next(&file));
  EXPECT_EQ("RXSAVE2.SAV", file.name);
  EXPECT_FALSE(search.find_next(&file));
  EXPECT_FALSE(search.find_next(&file));
  EXPECT_EQ("RXSAVE2.SAV", file.name);  // a failed step leaves the last file alone

  ASSERT_TRUE(search.find_first(&file));
  EXPECT_EQ("RXSAVE1.SAV", file.name);

  // A folder that disappeared between two searches ends the second one at once.
  host.has_saves = false;
  EXPECT_FALSE(search.find_first(&file));
  // The failed listing cleared the stored entries; with next_ back at 0, they would otherwise be
  // yielded again.
  EXPECT_FALSE(search.find_next(&file));
}

}  // namespace
}  // namespace ridedov::platform
