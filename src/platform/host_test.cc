/*
 * Checks that file reads follow one model: positions outside a file's bytes read as zero, whether
 * the file is in memory or on disk. A single table of reads runs against both kinds of file, so
 * the two cannot drift apart unnoticed. The disk tests run inside a fresh temporary folder that is
 * the current directory. There they cover how names are matched, which entries open, what error
 * text comes back, and what a folder listing reports. Most of them build files with write, then
 * compare what content returns, or read an opened File directly through read_bytes.
 */
#include "platform/host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/fixture_text.h"
#include "support/unprivileged.h"

namespace ridedov::platform {
namespace {

namespace fs = std::filesystem;

// The two ends of the offset range. With an offset of kMax64 - 1 and n of 4, offset + n does not
// fit in 64 bits, so a range check written as a plain sum would go wrong.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kWhole = 1 << 20;  // a reach past the end of every file here

// Reads n bytes at offset into a buffer first filled with 0xEE, so a byte the read did not
// write shows up as stale.
std::vector<std::uint8_t> read_bytes(const File& file, std::int64_t offset, std::size_t n) {
  std::vector<std::uint8_t> out(n, 0xEE);
  file.read_at(offset, out.data(), n);
  return out;
}

// One read and its expected result. want must hold exactly n bytes, because read_bytes returns a
// vector of n bytes and the two are compared whole, length included.
struct ModelCase {
  std::int64_t offset;
  std::size_t n;
  std::vector<std::uint8_t> want;
};

// Reads of the five-byte file "ABCDE" (0x41..0x45).
const std::vector<ModelCase>& model_cases() {
  // Built on the first call and shared by the memory and disk tests. Example: offset -2 with n 4
  // covers positions -2, -1, 0 and 1, so two zeros come before 0x41 and 0x42.
  static const std::vector<ModelCase> kCases = {
      {0, 5, {0x41, 0x42, 0x43, 0x44, 0x45}},
      {1, 2, {0x42, 0x43}},
      {3, 4, {0x44, 0x45, 0, 0}},                     // straddles the end
      {5, 3, {0, 0, 0}},                              // at the end
      {100, 2, {0, 0}},                               // far past the end
      {-2, 4, {0, 0, 0x41, 0x42}},                    // straddles the start
      {-10, 3, {0, 0, 0}},                            // wholly before the start
      {-1, 7, {0, 0x41, 0x42, 0x43, 0x44, 0x45, 0}},  // both ends
      {kMax64 - 1, 4, {0, 0, 0, 0}},                  // offset + n overflows
      {kMin64, 3, {0, 0, 0}},
      {kMin64 + 1, 2, {0, 0}},
  };
  return kCases;
}

TEST(FileModel, MemoryFileReadsZeroOutsideItsBytes) {
  const MemoryFile file(std::vector<std::uint8_t>{0x41, 0x42, 0x43, 0x44, 0x45});
  for (const ModelCase& c : model_cases()) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " n " << c.n);
    EXPECT_EQ(c.want, read_bytes(file, c.offset, c.n));
  }
}

TEST(FileModel, ZeroLengthReadWritesNothingAndEmptyFileReadsZero) {
  const MemoryFile five(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
  std::uint8_t sentinel = 0xEE;
  // Offset 2 lies inside the file, so a read that wrongly copied even one byte would replace 0xEE
  // with 3.
  five.read_at(2, &sentinel, 0);
  EXPECT_EQ(0xEE, sentinel);

  const MemoryFile empty(std::vector<std::uint8_t>{});
  EXPECT_EQ(std::vector<std::uint8_t>(4, 0), read_bytes(empty, 0, 4));

  // A size that claims nothing is never read from the data pointer.
  std::array<std::uint8_t, 2> out{0xEE, 0xEE};
  // The size of -5 has to count as no bytes at all. Using it as a length, or touching the null
  // pointer, would fail here, while the two output bytes must still be set to zero.
  copy_from_model(nullptr, -5, 0, out.data(), out.size());
  // The extra parentheses keep the commas inside the braces and template arguments from being
  // taken as separators between macro arguments.
  EXPECT_EQ((std::array<std::uint8_t, 2>{0, 0}), out);
}

// A fresh folder, made the current directory for the test, since the host resolves names from
// the current directory.
class SystemHostTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ridedov-host-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so root_ can only be taken from pattern
    // after this call.
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    root_ = pattern;
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    host_ = make_system_host();
  }
  // Leaves the folder before removing it, then gives the owner full rights again, since a test may
  // have taken them away and removal needs to list and change each folder. The root comes first so
  // that it can be listed, and each entry gets its rights before the iterator steps down into it.
  // Errors are ignored because some entries, such as a dangling link, have no target to change.
  void TearDown() override {
    fs::current_path(old_cwd_);
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
  }

  static void write(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so the bytes are flushed and the file closed when this statement
    // ends. An existing file is truncated first.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The whole content of the file at path, or the error text when it does not open.
  std::string content(const RelativePath& path) {
    std::string error;
    const std::unique_ptr<File> file = host_->open_file(path, kWhole, &error);
    if (file == nullptr) return "error: " + error;
    std::array<std::uint8_t, 64> bytes{};
    file->read_at(0, bytes.data(), bytes.size());
    // The string ends at the first zero byte. Reads past the end give zero, so that is where a
    // short file stops; this holds only for test files under 64 bytes with no zero byte inside.
    return std::string(reinterpret_cast<const char*>(bytes.data()));
  }

  static void set_mtime(const fs::path& path, std::time_t when, bool follow = true) {
    // The first element is the access time and the second the last-write time; both get the same
    // value.
    const timespec times[2] = {{when, 0}, {when, 0}};
    // A failed ASSERT returns from this helper only, and the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, follow ? 0 : AT_SYMLINK_NOFOLLOW));
  }

  static std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<std::time_t>(
        fixture::local_time(year, month, day, hour, minute, second).value());
  }

  fs::path root_;
  fs::path old_cwd_;
  std::unique_ptr<Host> host_;
};

// Upper-case letters have smaller byte values than lower-case ones, so the order is TESSMERE.LST,
// TESSMERE.lst, Tessmere.Lst, tessmere.lst. The four files can exist side by side only on a file
// system that tells names apart by case.
TEST_F(SystemHostTest, ExactNameElseFirstCaseVariantInByteOrder) {
  // Created out of byte order, so the folder's own order cannot give the answer by chance.
  write("tessmere.lst", "lower");
  write("TESSMERE.lst", "upper-lower");
  write("Tessmere.Lst", "mixed");
  write("TESSMERE.LST", "upper");
  struct Case {
    const char* name;
    const char* want;
  };
  const Case kCases[] = {
      {"tessmere.lst", "lower"},
      {"Tessmere.Lst", "mixed"},
      {"TESSMERE.lst", "upper-lower"},
      {"tessmere.LST", "upper"},  // no exact entry: "TESSMERE.LST" sorts first
      {"TeSsMeRe.LsT", "upper"},
      {"tessmere.ls", "error: No such file or directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, content({c.name}));
  }
}

TEST_F(SystemHostTest, FolderIsLookedUpIgnoringCaseToo) {
  fs::create_directory("saves");
  fs::create_directory("Saves");
  write("saves/rxsave5.sav", "from saves");
  write("Saves/RxSave5.Sav", "from Saves");
  // SAVES has no exact entry, and "Saves" sorts before "saves" because 'S' is 0x53 and 's' is
  // 0x73. The file name is then matched by the same rule inside the chosen folder.
  EXPECT_EQ("from Saves", content({"SAVES", "RXSAVE5.SAV"}));
  EXPECT_EQ("from saves", content({"saves", "RXSAVE5.SAV"}));
  EXPECT_EQ("error: No such file or directory", content({"saves", "RXSAVE6.SAV"}));
  EXPECT_EQ("error: No such file or directory", content({"GAMES", "RXSAVE5.SAV"}));
}

// The operating system would itself resolve several of these paths to the existing file. They must
// fail all the same, because each element has to be the name of one entry, not a piece of path.
// Both a single empty name and an empty list name no file.
TEST_F(SystemHostTest, SeparatorsAndDotNamesNameNothing) {
  fs::create_directory("SAVES");
  write("SAVES/RXSAVE1.SAV", "one");
  write("a\\b", "backslash in a name");  // a legal name here, but never named by a lookup
  const RelativePath kPaths[] = {{"SAVES/RXSAVE1.SAV"},
                                 {"SAVES", "./RXSAVE1.SAV"},
                                 {"a\\b"},
                                 {"SAVES\\RXSAVE1.SAV"},
                                 {".", "SAVES", "RXSAVE1.SAV"},
                                 {"SAVES", "..", "SAVES", "RXSAVE1.SAV"},
                                 {""},
                                 {}};
  for (const RelativePath& path : kPaths) {
    SCOPED_TRACE(testing::Message()
                 << path.size() << " names, first " << (path.empty() ? "-" : path[0]));
    EXPECT_EQ("error: No such file or directory", content(path));
  }
  // Shows that the file is there and opens when its names are given separately, so the failures
  // above come from the names alone.
  EXPECT_EQ("one", content({"SAVES", "RXSAVE1.SAV"}));
}

TEST_F(SystemHostTest, OnlyRegularFilesOpen) {
  fs::create_directory("SAVES");
  fs::create_directory("SAVES/RXSAVE9.SAV");
  write("plain", "plain bytes");
  fs::create_symlink("plain", "link-to-plain");
  fs::create_symlink("SAVES", "link-to-folder");
  fs::create_symlink("nowhere", "dangling");
  ASSERT_EQ(0, ::mkfifo("fifo", 0600));
  write("notafolder", "x");

  struct Case {
    RelativePath path;
    const char* want;
  };
  // Links are judged by what they lead to, both as the last name and on the way to it. A name that
  // is followed by another must be a folder, hence "Not a directory" for both notafolder and fifo.
  const Case kCases[] = {
      {{"SAVES"}, "error: Is a directory"},
      {{"saves", "rxsave9.sav"}, "error: Is a directory"},
      {{"link-to-folder"}, "error: Is a directory"},
      {{"LINK-TO-PLAIN"}, "plain bytes"},
      {{"dangling"}, "error: No such file or directory"},
      {{"fifo"}, "error: Invalid argument"},  // must not wait for a writer
      {{"notafolder", "x"}, "error: Not a directory"},
      {{"fifo", "x"}, "error: Not a directory"},
      {{"link-to-folder", "RXSAVE9.SAV"}, "error: Is a directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path.back());
    EXPECT_EQ(c.want, content(c.path));
  }
}

TEST_F(SystemHostTest, UnreadableFileOrFolderGivesPermissionDenied) {
  write("locked", "secret");
  fs::create_directory("SAVES");
  write("SAVES/RXSAVE1.SAV", "one");
  fixture::hand_over(root_.string());
  fs::permissions("locked", fs::perms::none);
  // A folder that cannot be listed cannot be searched for a name in any case.
  fs::permissions("SAVES", fs::perms::owner_write | fs::perms::owner_exec);
  // Run as a user that permissions bind: root would read every file.
  const std::string seen = fixture::in_unprivileged_child([this] {
    std::vector<FolderEntry> entries;
    return "locked: " + content({"locked"}) +
           "\nSAVES/RXSAVE1.SAV: " + content({"SAVES", "RXSAVE1.SAV"}) +
           "\nsaves/rxsave1.sav: " + content({"saves", "rxsave1.sav"}) +
           "\nlisting SAVES: " + (host_->list_folder({"SAVES"}, &entries) ? "listed" : "failed");
  });
  // The file inside SAVES keeps its own read permission, and the execute bit on the folder would
  // let a direct open by exact name through. Denial is still expected, since even an exact name is
  // found by listing the folder.
  EXPECT_EQ(
      "locked: error: Permission denied\n"
      "SAVES/RXSAVE1.SAV: error: Permission denied\n"
      "saves/rxsave1.sav: error: Permission denied\n"
      "listing SAVES: failed",
      seen);
}

TEST_F(SystemHostTest, FileReadsFollowTheModelAtAbsoluteOffsets) {
  write("ABCDE", "ABCDE");
  std::string error;
  // Opened by a case variant of its name, then held to the same table as the memory file.
  const std::unique_ptr<File> file = host_->open_file({"abcde"}, kWhole, &error);
  ASSERT_NE(nullptr, file) << error;
  for (const ModelCase& c : model_cases()) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " n " << c.n);
    EXPECT_EQ(c.want, read_bytes(*file, c.offset, c.n));
  }
  // Each read stands alone: nothing of an earlier read's position is carried over.
  EXPECT_EQ((std::vector<std::uint8_t>{0x45}), read_bytes(*file, 4, 1));
  // Going back from 4 to 0 would give the wrong byte if the read continued from where the last one
  // stopped.
  EXPECT_EQ((std::vector<std::uint8_t>{0x41}), read_bytes(*file, 0, 1));
  EXPECT_EQ((std::vector<std::uint8_t>{0x45}), read_bytes(*file, 4, 1));
}

TEST_F(SystemHostTest, BytesAreTakenAtOpenAndLaterChangesDoNotShow) {
  write("grows", "0123");
  write("shrinks", "0123456789");
  write("emptied", "0123456789");
  std::string error;
  const std::unique_ptr<File> grows = host_->open_file({"grows"}, kWhole, &error);
  const std::unique_ptr<File> shrinks = host_->open_file({"shrinks"}, kWhole, &error);
  const std::unique_ptr<File> emptied = host_->open_file({"emptied"}, kWhole, &error);
  ASSERT_NE(nullptr, grows);
  ASSERT_NE(nullptr, shrinks);
  ASSERT_NE(nullptr, emptied);

  // All three files are already open, so these changes must not reach them.
  std::ofstream(root_ / "grows", std::ios::binary | std::ios::app) << "4567";
  fs::resize_file(root_ / "shrinks", 3);
  fs::resize_file(root_ / "emptied", 0);
  write("emptied", "rewritten");

  // Positions 4 and 5 stay zero though the file now holds '4' and '5' there. The shrunken file
  // still gives bytes past its new length of 3. A fresh read of "rewritten" at position 8 would
  // give 'n' instead of '8'.
  EXPECT_EQ((std::vector<std::uint8_t>{'2', '3', 0, 0}), read_bytes(*grows, 2, 4));
  EXPECT_EQ((std::vector<std::uint8_t>{'1', '2', '3', '4', '5'}), read_bytes(*shrinks, 1, 5));
  EXPECT_EQ((std::vector<std::uint8_t>{'8', '9', 0}), read_bytes(*emptied, 8, 3));
}

// The visible length is the smaller of file size and reach, with a negative reach counting as 0. A
// reach of 3 shows ABC and then zeros; a huge reach adds nothing beyond the five real bytes.
TEST_F(SystemHostTest, PositionsAtOrPastTheReachReadAsZero) {
  write("ABCDE", "ABCDE");
  struct Case {
    std::int64_t reach;
    std::vector<std::uint8_t> want;  // bytes 0 to 5
  };
  const Case kCases[] = {{5, {'A', 'B', 'C', 'D', 'E', 0}},
                         {3, {'A', 'B', 'C', 0, 0, 0}},
                         {0, {0, 0, 0, 0, 0, 0}},
                         {-1, {0, 0, 0, 0, 0, 0}},
                         {kMax64, {'A', 'B', 'C', 'D', 'E', 0}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reach);
    std::string error;
    const std::unique_ptr<File> file = host_->open_file({"ABCDE"}, c.reach, &error);
    ASSERT_NE(nullptr, file) << error;
    EXPECT_EQ(c.want, read_bytes(*file, 0, 6));
  }
}

TEST_F(SystemHostTest, ListFolderSortsByBytesAndTellsPlainFiles) {
  fs::create_directory("SAVES");
  write("SAVES/rxsave2.sav", "");
  write("SAVES/RXSAVE1.SAV", "");
  // This UTF-8 name starts with byte 0xC3. It must sort last, which holds only if bytes compare as
  // unsigned; as signed values it would come first.
  write("SAVES/\xC3\xA9t\xC3\xA9", "");
  fs::create_directory("SAVES/RXSAVE3.SAV");
  // Link targets resolve from the folder that holds the link, so these three point at a file, at
  // nothing and at a folder, all within SAVES.
  fs::create_symlink("RXSAVE1.SAV", "SAVES/RXSAVE4.SAV");
  fs::create_symlink("missing", "SAVES/RXSAVE5.SAV");
  fs::create_symlink("RXSAVE3.SAV", "SAVES/RXSAVE6.SAV");
  ASSERT_EQ(0, ::mkfifo("SAVES/RXSAVE7.SAV", 0600));

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(host_->list_folder({"saves"}, &entries));
  struct Want {
    const char* name;
    bool plain_file;
  };
  const Want kWant[] = {{"RXSAVE1.SAV", true},  {"RXSAVE3.SAV", false},     {"RXSAVE4.SAV", true},
                        {"RXSAVE5.SAV", false}, {"RXSAVE6.SAV", false},     {"RXSAVE7.SAV", false},
                        {"rxsave2.sav", true},  {"\xC3\xA9t\xC3\xA9", true}};
  // Must stop the test on a mismatch, because the loop indexes kWant by position. The exact count
  // also shows that "." and ".." are left out.
  ASSERT_EQ(std::size(kWant), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(kWant[i].name);
    EXPECT_EQ(kWant[i].name, entries[i].name);
    EXPECT_EQ(kWant[i].plain_file, entries[i].plain_file);
  }

  EXPECT_FALSE(host_->list_folder({"NOSUCH"}, &entries));
  // The vector still held eight entries from the listing above, so a failed call has to clear it.
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(host_->list_folder({"SAVES", "RXSAVE1.SAV"}, &entries));

  // An empty path is valid here, unlike in open_file, where it names no file.
  ASSERT_TRUE(host_->list_folder({}, &entries));  // the current directory itself
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("SAVES", entries[0].name);
}

TEST_F(SystemHostTest, ListFolderStampsAreLocalLastWriteTimes) {
  fs::create_directory("SAVES");
  write("SAVES/RXSAVE1.SAV", "");
  write("SAVES/RXSAVE2.SAV", "");
  write("SAVES/RXSAVE3.SAV", "");
  fs::create_symlink("RXSAVE1.SAV", "SAVES/RXSAVE4.SAV");
  set_mtime("SAVES/RXSAVE1.SAV", local_time(2003, 4, 5, 6, 7, 9));
  set_mtime("SAVES/RXSAVE2.SAV", local_time(1975, 6, 1, 12, 0, 0));
  set_mtime("SAVES/RXSAVE3.SAV", local_time(2044, 1, 1, 0, 0, 0));
  // The link's own time differs; the stamp is its target's.
  set_mtime("SAVES/RXSAVE4.SAV", local_time(1999, 1, 1, 0, 0, 0), /*follow=*/false);

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(host_->list_folder({"SAVES"}, &entries));
  ASSERT_EQ(4u, entries.size());
  struct Want {
    std::uint16_t date, time;
  };
  // The date word packs year - 1980, month and day as 7, 4 and 5 bits: 23, 4 and 5 give 0x2E00 +
  // 0x80 + 5 = 0x2E85. The time word packs hour, minute and half the seconds as 5, 6 and 5 bits:
  // 6, 7 and 9 / 2 = 4 give 0x3000 + 0xE0 + 4 = 0x30E4.
  const Want kWant[] = {{0x2E85, 0x30E4},   // 2003-04-05 06:07:09, seconds halved
                        {0x0021, 0x0000},   // before 1980: the earliest moment
                        {0x8021, 0x0000},   // 2044: top bit of the date set
                        {0x2E85, 0x30E4}};  // link followed
  // Pairing by index works because the listing is sorted by name, RXSAVE1 to RXSAVE4, the same
  // order as kWant.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(kWant[i].date, entries[i].dos_date);
    EXPECT_EQ(kWant[i].time, entries[i].dos_time);
  }
}

}  // namespace
}  // namespace ridedov::platform
