// Opening the save file and the item list file: failure messages and how names are found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

// Checks what the program prints and returns when the save or the item list cannot be opened, and
// which file it takes when several names fit. The saves and lists built here carry distinct texts,
// and marked_report puts both into the expected output, so a wrong choice of either file shows.
// Failures are expected as the path, the reason and the closing line below, with kExitNoFile.
// Lookup prefers the exact name and then the first variant in byte order, for the folder as well
// as for the files.
const char kNoFile[] = "No file selected - exiting\n";

// A save whose only entry shows both files were read: the text names the save file, the item
// names the item list.
SaveBuilder marked_save(const std::string& text) {
  SaveBuilder save;
  save.first_text(text).location(0, 0, 0, "Quay");
  // Item 1 is the entry marked_items names, and destination 0 is the "Quay" placed at location 0
  // above. Changing one index alone would break the expected sentence.
  save.event(0).giver(10).item(1).destination(0).start_date(1, 0, 1402).deadline(1, 0, 1403);
  return save;
}

ItemListBuilder marked_items(const std::string& item_name) {
  ItemListBuilder items;
  items.item(1, item_name);
  return items;
}

// The space before the line break after the date is part of the expected output.
std::string marked_report(const std::string& number, const std::string& text,
                          const std::string& item_name) {
  return "Quests for RXSAVE" + number + ".SAV " + text + "  0/1/0  0\n\n" + "Return " + item_name +
         " to Mayor at Quay by 1403/01/01 \n\n";
}

TEST(OpenFailure, MissingSaveFile) {
  const std::string kMessage =
      ".\\SAVES\\RXSAVE5.SAV: No such file or directory\nNo file selected - exiting\n";
  {
    SCOPED_TRACE("no SAVES folder");
    TempDir dir;
    standard_items().write_to(dir.path());
    expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
    expect_run(dir.path(), {"5", "v"}, kMessage, kExitNoFile);
  }
  {
    // With both files missing only the save is reported, which shows that it is opened before the
    // item list.
    SCOPED_TRACE("empty SAVES folder, no item list either");
    TempDir dir;
    fs::create_directory(dir / "SAVES");
    expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
  }
  {
    SCOPED_TRACE("another save only");
    TempDir dir;
    write_game(dir.path(), SaveBuilder(), standard_items(), "6");
    expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
  }
}

// The save is good here, yet no header is expected before the message: both files must be open
// before anything is printed.
TEST(OpenFailure, MissingItemList) {
  TempDir dir;
  marked_save("Aldo").write_to(dir.path(), "5");
  const std::string kMessage =
      "tessmere.lst: No such file or directory\nNo file selected - exiting\n";
  expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
  expect_run(dir.path(), {"5", "v"}, kMessage, kExitNoFile);
}

// On Linux fopen can open a directory for reading and only the read fails, so a successful open
// alone does not prove there is a file.
TEST(OpenFailure, DirectoriesAreNotFiles) {
  {
    SCOPED_TRACE("save path is a directory");
    TempDir dir;
    standard_items().write_to(dir.path());
    fs::create_directories(dir / "SAVES/RXSAVE5.SAV");
    expect_run(dir.path(), {"5"}, std::string(".\\SAVES\\RXSAVE5.SAV: Is a directory\n") + kNoFile,
               kExitNoFile);
  }
  {
    SCOPED_TRACE("item list is a directory");
    TempDir dir;
    marked_save("Aldo").write_to(dir.path(), "5");
    fs::create_directory(dir / "tessmere.lst");
    expect_run(dir.path(), {"5"}, std::string("tessmere.lst: Is a directory\n") + kNoFile,
               kExitNoFile);
  }
}

TEST(OpenFailure, PercentSignsInTheNumberArePrintedAsTyped) {
  TempDir dir;
  standard_items().write_to(dir.path());
  // Used as a printf format, this number would make %s, %d and %n fetch arguments that were never
  // passed.
  expect_run(dir.path(), {"5%s%d%n"},
             std::string(".\\SAVES\\RXSAVE5%s%d%n.SAV: No such file or directory\n") + kNoFile,
             kExitNoFile);
  marked_save("Pct").write_to(dir.path(), "5%s");
  expect_run(dir.path(), {"5%s"}, marked_report("5%s", "Pct", "Copper Ewer"), kExitOk);
}

TEST(OpenFailure, SeparatorsInTheNumberNameNoFile) {
  TempDir dir;
  write_game(dir.path(), marked_save("Five"));
  // Files that the number would reach if its separators were taken as folder steps.
  marked_save("Inner").write_file(dir / "SAVES/RXSAVE5/x.SAV");
  // On a POSIX host the backslash is an ordinary character, so this is a single file inside SAVES
  // whose name matches "5\y" exactly. It must still not be opened.
  marked_save("Back").write_file(dir / "SAVES/RXSAVE5\\y.SAV");
  // Taken as folder steps, "5/x" would reach Inner, and "5/../RXSAVE5" would lead back to
  // RXSAVE5.SAV and open Five.
  for (const char* number : {"5/x", "5/../RXSAVE5", "5\\y"}) {
    SCOPED_TRACE(number);
    expect_run(
        dir.path(), {number},
        std::string(".\\SAVES\\RXSAVE") + number + ".SAV: No such file or directory\n" + kNoFile,
        kExitNoFile);
  }
}

TEST(OpenLookup, FindsNamesInAnyLetterCase) {
  TempDir dir;
  marked_save("Lower").write_file(dir / "saves/rxsave5.sav");
  marked_items("Ewer in capitals").write_to(dir.path(), "TESSMERE.LST");
  // Asked for as "5x" below: the header repeats the number as typed, not the X of the file name.
  marked_save("Mixed").write_file(dir / "saves/RxSave5X.sAv");
  expect_run(dir.path(), {"5"}, marked_report("5", "Lower", "Ewer in capitals"), kExitOk);
  expect_run(dir.path(), {"5x"}, marked_report("5x", "Mixed", "Ewer in capitals"), kExitOk);
}

TEST(OpenLookup, ExactNameBeatsCaseVariants) {
  TempDir dir;
  // The variants sort before the exact names in byte order.
  marked_save("Variant").write_file(dir / "SAVES/RXSAVE5X.SAV");
  marked_save("Exact").write_file(dir / "SAVES/RXSAVE5x.SAV");
  marked_items("Variant Ewer").write_to(dir.path(), "TESSMERE.LST");
  marked_items("Exact Ewer").write_to(dir.path(), "tessmere.lst");
  expect_run(dir.path(), {"5x"}, marked_report("5x", "Exact", "Exact Ewer"), kExitOk);
}

// 'S' sorts before 's', so Saves is chosen although saves holds the exact file name. Inside it
// RxSave5.Sav comes first, as 'R' precedes 'r'. Among the lists the second letter decides between
// TESSMERE.lst and Tessmere.LST, 'E' before 'e'.
TEST(OpenLookup, OfSeveralVariantsTheFirstInByteOrder) {
  TempDir dir;
  marked_save("Second").write_file(dir / "saves/RXSAVE5.SAV");
  marked_save("Right").write_file(dir / "Saves/RxSave5.Sav");
  marked_save("Later").write_file(dir / "Saves/rXSAVE5.SAV");
  marked_save("Last").write_file(dir / "Saves/rxsave5.sav");
  marked_items("Third Ewer").write_to(dir.path(), "tESSMERE.LST");
  marked_items("Second Ewer").write_to(dir.path(), "Tessmere.LST");
  marked_items("First Ewer").write_to(dir.path(), "TESSMERE.lst");
  expect_run(dir.path(), {"5"}, marked_report("5", "Right", "First Ewer"), kExitOk);
}

// Saves comes first in byte order and is empty. The search does not move on to saves, even though
// the exact file name is there.
TEST(OpenLookup, OnlyTheChosenSavesFolderIsSearched) {
  TempDir dir;
  standard_items().write_to(dir.path());
  fs::create_directory(dir / "Saves");
  marked_save("Elsewhere").write_file(dir / "saves/RXSAVE5.SAV");
  expect_run(dir.path(), {"5"},
             std::string(".\\SAVES\\RXSAVE5.SAV: No such file or directory\n") + kNoFile,
             kExitNoFile);
}

}  // namespace
}  // namespace ridedov::cli
