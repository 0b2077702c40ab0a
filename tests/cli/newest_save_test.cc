// No argument: the save written most recently is reported, by its DOS date and time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

// Sets up a folder of small saves with chosen modification times, runs the program without an
// argument and checks which save it reports. A table row gives the entries, make_entries turns
// them into files, folders or links, and report_of builds the text that expect_run is given to
// compare. The report shows two things: the number taken from the name, and the first text stored
// in the file that was opened. The last two tests cover a search that finds nothing, and a report
// that must come without a dump.
const char kSaveZeroMissing[] =
    ".\\SAVES\\RXSAVE0.SAV: No such file or directory\nNo file selected - exiting\n";

// Local date and time; the middle of a day wherever the time zone matters.
struct Stamp {
  // The tables fill these by position, so reordering the fields would silently change the dates in
  // them.
  int year, month, day, hour, minute, second;
  // Left out in most rows and then 0. The tie row sets it: 5 s plus 900000000 ns still lies in the
  // two-second step that starts at 4 s.
  long nanoseconds = 0;
};

// Decides what make_entries creates and what carries the stamp: for kLinkToFile it is the link's
// target, for kDanglingLink the link itself.
enum class Kind { kFile, kFolder, kReadOnly, kLinkToFile, kDanglingLink };

struct Entry {
  std::string name;  // inside the folder, e.g. "SAVES/RXSAVE1.SAV"
  Stamp stamp;
  Kind kind = Kind::kFile;
};

// Each save's first text is its own name, so the header line tells which file was opened.
void make_entries(const TempDir& dir, const std::vector<Entry>& entries) {
  // Entries are made in table order, so a row can set the order of creation against byte order.
  for (const Entry& e : entries) {
    const std::string path = dir / e.name;
    // The folder comes from the entry's name as spelled. "Saves/..." and "saves/..." therefore
    // give two folders where the file system tells case apart.
    fs::create_directories(fs::path(path).parent_path());
    SaveBuilder save;
    switch (e.kind) {
      case Kind::kFile:
      case Kind::kReadOnly:
        save.first_text(fs::path(e.name).filename().string()).write_file(path);
        // The stamp must follow the write, because writing sets the modification time to the
        // present.
        set_local_mtime(path, e.stamp.year, e.stamp.month, e.stamp.day, e.stamp.hour,
                        e.stamp.minute, e.stamp.second, e.stamp.nanoseconds);
        // Comes after the write: a file already at 0444 would refuse any writer but root.
        if (e.kind == Kind::kReadOnly) fs::permissions(path, fs::perms(0444));
        break;
      case Kind::kFolder:
        fs::create_directory(path);
        set_local_mtime(path, e.stamp.year, e.stamp.month, e.stamp.day, e.stamp.hour,
                        e.stamp.minute, e.stamp.second, e.stamp.nanoseconds);
        break;
      case Kind::kLinkToFile: {
        // The target lies outside the saves folder, so the search can reach it only through the
        // link.
        const std::string target = dir / ("elsewhere/" + fs::path(e.name).filename().string());
        fs::create_directories(dir / "elsewhere");
        // A text other than the file's name, so the report proves that the link was followed.
        save.first_text("linked").write_file(target);
        set_local_mtime(target, e.stamp.year, e.stamp.month, e.stamp.day, e.stamp.hour,
                        e.stamp.minute, e.stamp.second, e.stamp.nanoseconds);
        fs::create_symlink(target, path);
        break;
      }
      case Kind::kDanglingLink:
        fs::create_symlink(dir / "elsewhere/missing.sav", path);
        // The false is passed only here: the target does not exist, so the time has to land on the
        // link itself.
        set_local_mtime(path, e.stamp.year, e.stamp.month, e.stamp.day, e.stamp.hour,
                        e.stamp.minute, e.stamp.second, e.stamp.nanoseconds, false);
        break;
    }
  }
}

// The whole output for a save without quests: header and blank line. Number and text are separate
// since they can differ: for rxsave5.sav the header still says RXSAVE5.SAV and only the text shows
// the lower-case name.
std::string report_of(const std::string& number, const std::string& text) {
  return "Quests for RXSAVE" + number + ".SAV " + text + "  0/1/0  0\n\n";
}

TEST(NewestSave, ChoosesByDateThenTime) {
  struct Case {
    const char* label;
    std::vector<Entry> entries;
    std::string number;
    std::string text;  // the first text of the file opened
  };
  // DOS packs a date as (year - 1980) * 512 + month * 32 + day. 2060-06-01 gives 80 * 512 + 193 =
  // 41153 and 2000-06-01 gives 10433; read as signed 16 bits the first would be -24383 and lose.
  // Years outside 1980 to 2107 are clamped, so 1975 and 1979 tie and the name decides. In byte
  // order 'R' (0x52) precedes 'r' (0x72), hence RXSAVE9 before rxsave1.
  const Case kCases[] = {
      {"one file, whatever its stamp",
       {{"SAVES/RXSAVE7.SAV", {1985, 3, 4, 12, 0, 0}}},
       "7",
       "RXSAVE7.SAV"},
      {"later date beats later time of day",
       {{"SAVES/RXSAVE1.SAV", {2020, 5, 11, 10, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {2020, 5, 10, 15, 0, 0}}},
       "1",
       "RXSAVE1.SAV"},
      {"later date beats later time of day, other order",
       {{"SAVES/RXSAVE1.SAV", {2020, 5, 10, 15, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {2020, 5, 11, 10, 0, 0}}},
       "2",
       "RXSAVE2.SAV"},
      {"same date, later time",
       {{"SAVES/RXSAVE1.SAV", {2020, 5, 10, 12, 0, 4}},
        {"SAVES/RXSAVE2.SAV", {2020, 5, 10, 12, 0, 2}}},
       "1",
       "RXSAVE1.SAV"},
      {"same date, later time, other order",
       {{"SAVES/RXSAVE1.SAV", {2020, 5, 10, 12, 0, 2}},
        {"SAVES/RXSAVE2.SAV", {2020, 5, 10, 12, 0, 4}}},
       "2",
       "RXSAVE2.SAV"},
      {"same two-second step: first in byte order",
       {{"SAVES/RXSAVE2.SAV", {2020, 5, 10, 12, 0, 5, 900000000}},
        {"SAVES/RXSAVE1.SAV", {2020, 5, 10, 12, 0, 4}}},
       "1",
       "RXSAVE1.SAV"},
      {"same stamp: byte order, not order ignoring case",
       {{"SAVES/rxsave1.sav", {2020, 5, 10, 12, 0, 5}},
        {"SAVES/RXSAVE9.SAV", {2020, 5, 10, 12, 0, 4}}},
       "9",
       "RXSAVE9.SAV"},
      {"same stamp, three files made in reverse order",
       {{"SAVES/RXSAVE3.SAV", {2020, 5, 10, 12, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {2020, 5, 10, 12, 0, 0}},
        {"SAVES/RXSAVE1.SAV", {2020, 5, 10, 12, 0, 0}}},
       "1",
       "RXSAVE1.SAV"},
      {"dates with the top bit set compare unsigned",
       {{"SAVES/RXSAVE1.SAV", {2000, 6, 1, 12, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {2060, 6, 1, 12, 0, 0}}},
       "2",
       "RXSAVE2.SAV"},
      {"before 1980 packs as 1980-01-01 00:00:00",
       {{"SAVES/RXSAVE1.SAV", {1975, 6, 1, 12, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {1979, 6, 1, 12, 0, 0}}},
       "1",
       "RXSAVE1.SAV"},
      {"1980 noon beats any earlier year",
       {{"SAVES/RXSAVE1.SAV", {1979, 12, 31, 12, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {1980, 1, 1, 12, 0, 0}}},
       "2",
       "RXSAVE2.SAV"},
      {"after 2107 packs as 2107-12-31 23:59:58",
       {{"SAVES/RXSAVE1.SAV", {2110, 6, 1, 12, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {2150, 6, 1, 12, 0, 0}}},
       "1",
       "RXSAVE1.SAV"},
      {"after 2107 beats 2107 noon",
       {{"SAVES/RXSAVE1.SAV", {2107, 12, 31, 12, 0, 0}},
        {"SAVES/RXSAVE2.SAV", {2120, 1, 1, 12, 0, 0}}},
       "2",
       "RXSAVE2.SAV"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The item list is needed even for a save without quests; a run without it ends in an error.
    standard_items().write_to(dir.path());
    make_entries(dir, c.entries);
    expect_run(dir.path(), {}, report_of(c.number, c.text), kExitOk);
  }
}

TEST(NewestSave, OnlyPlainFilesWithOneOrTwoCharactersQualify) {
  struct Case {
    const char* label;
    std::vector<Entry> entries;
    std::string number;
    std::string text;
  };
  const Stamp kOld = {2019, 4, 2, 12, 0, 0};
  // Where an entry must be passed over it carries this later stamp, so admitting it by mistake
  // would change the report. Where an unusual entry must qualify, it carries the later stamp and
  // has to win.
  const Stamp kNew = {2021, 8, 9, 12, 0, 0};
  const Case kCases[] = {
      {"a folder is passed over",
       {{"SAVES/RXSAVE8.SAV", kNew, Kind::kFolder}, {"SAVES/RXSAVE2.SAV", kOld}},
       "2",
       "RXSAVE2.SAV"},
      {"names that do not fit",
       {{"SAVES/RXSAVE.SAV", kNew},
        {"SAVES/RXSAVE123.SAV", kNew},
        {"SAVES/RXSAVE1..SAV", kNew},
        {"SAVES/RXSAVE1.SAVE", kNew},
        {"SAVES/RXSAVE1.SA", kNew},
        {"SAVES/XRXSAVE1.SAV", kNew},
        {"SAVES/RXSAVE1.BAK", kNew},
        {"SAVES/RXSAVE1", kNew},
        {"SAVES/RXSAVE3.SAV", kOld}},
       "3",
       "RXSAVE3.SAV"},
      {"a read-only file qualifies",
       {{"SAVES/RXSAVE3.SAV", kNew, Kind::kReadOnly}, {"SAVES/RXSAVE2.SAV", kOld}},
       "3",
       "RXSAVE3.SAV"},
      {"a link to a file qualifies with the file's stamp",
       {{"SAVES/RXSAVE6.SAV", kNew, Kind::kLinkToFile}, {"SAVES/RXSAVE2.SAV", kOld}},
       "6",
       "linked"},
      {"a dangling link does not",
       {{"SAVES/RXSAVE9.SAV", kNew, Kind::kDanglingLink}, {"SAVES/RXSAVE2.SAV", kOld}},
       "2",
       "RXSAVE2.SAV"},
      {"two characters kept as found",
       {{"SAVES/RXSAVE07.SAV", kNew}, {"SAVES/RXSAVE7.SAV", kOld}},
       "07",
       "RXSAVE07.SAV"},
      {"letter case kept as found", {{"SAVES/rxsaveab.sav", kOld}}, "ab", "rxsaveab.sav"},
      {"pattern matched ignoring case", {{"SAVES/RxSave5x.sAv", kOld}}, "5x", "RxSave5x.sAv"},
      {"the chosen file is opened, not a case variant first in byte order",
       {{"SAVES/RXSAVEAB.SAV", kOld}, {"SAVES/rxsaveab.sav", kNew}},
       "ab",
       "rxsaveab.sav"},
      {"the chosen file is opened, not the exact rebuilt name",
       {{"SAVES/RXSAVE5.SAV", kOld}, {"SAVES/rxsave5.sav", kNew}},
       "5",
       "rxsave5.sav"},
      {"the SAVES folder in another case", {{"saves/RXSAVE4.SAV", kOld}}, "4", "RXSAVE4.SAV"},
      {"of two SAVES folders only the first in byte order is searched",
       {{"Saves/RXSAVE1.SAV", kOld}, {"saves/RXSAVE2.SAV", kNew}},
       "1",
       "RXSAVE1.SAV"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    standard_items().write_to(dir.path());
    make_entries(dir, c.entries);
    expect_run(dir.path(), {}, report_of(c.number, c.text), kExitOk);
  }
}

// When the search finds nothing the program goes on with number 0, so the user sees the ordinary
// failure to open that save.
TEST(NewestSave, NothingQualifyingMeansSaveZero) {
  const Stamp kStamp = {2021, 8, 9, 12, 0, 0};
  const std::vector<std::vector<Entry>> kFolders = {
      {},
      {{"SAVES/notes.txt", kStamp}},
      {{"SAVES/RXSAVE.SAV", kStamp}, {"SAVES/RXSAVE5.SAV", kStamp, Kind::kFolder}},
  };
  for (const std::vector<Entry>& entries : kFolders) {
    // The sizes 0, 1 and 2 differ, so the size is enough to name the failing set.
    SCOPED_TRACE(entries.size());
    TempDir dir;
    standard_items().write_to(dir.path());
    make_entries(dir, entries);
    // The empty set is run twice: make_entries creates nothing for it, so SAVES is first absent
    // and then, once made here, empty.
    if (entries.empty()) {
      expect_run(dir.path(), {}, kSaveZeroMissing, kExitNoFile);  // no SAVES folder at all
      fs::create_directory(dir / "SAVES");
    }
    expect_run(dir.path(), {}, kSaveZeroMissing, kExitNoFile);
  }
}

TEST(NewestSave, NoArgumentMeansNoDump) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  // The date (1, 0, 1400) is expected as 1400/01/01, so the second number counts from 0. The
  // deadline in 1499 is expected as "no limit".
  save.event(0).giver(10).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1499);
  write_game(dir.path(), save, standard_items(), "12");
  expect_run(dir.path(), {},
             blank_header("12") +
                 "Raubritter Quest (Mayor) - go to - Holt3 (no limit from 1400/01/01)\n\n",
             kExitOk);
}

}  // namespace
}  // namespace ridedov::cli
