// The page's boundary, built natively: what it hands out must be what the driver gives for the
// same folder, and it must ask for the bytes of exactly the files the program reads.
#include "boundary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/dos_stamp.h"
#include "platform/memory_host.h"
#include "support/fixture_text.h"
#include "support/json_value.h"
#include "support/save_builder.h"
#include "text/fold.h"

namespace {

using ridedov::fixture::Bytes;
using ridedov::fixture::ItemListBuilder;
using ridedov::fixture::SaveBuilder;

struct GameDeleter {
  void operator()(RidedovGame* game) const { ridedov_game_free(game); }
};
using Game = std::unique_ptr<RidedovGame, GameDeleter>;

std::string output_of(const Game& game) {
  return std::string(ridedov_game_output(game.get()), ridedov_game_output_size(game.get()));
}

// The NUL-ended fields of the output.
std::vector<std::string> fields_of(const Game& game) {
  std::vector<std::string> fields;
  const std::string output = output_of(game);
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
    fields.push_back(output.substr(start, end - start));
  }
  EXPECT_EQ(start, output.size()) << "the last field is not NUL-ended";
  return fields;
}

// A picked folder: the files as the browser holds them, and the core's game built from their
// list, given bytes only as the page gives them.
struct Picked {
  Game game{ridedov_game_new()};
  std::map<std::string, Bytes> files;

  void add(const std::string& path, const Bytes& bytes, double ms = 0) {
    ASSERT_EQ(1, ridedov_game_add_file(game.get(), path.c_str())) << path;
    ASSERT_EQ(1, ridedov_game_set_file_time(game.get(), path.c_str(), ms)) << path;
    files[path] = bytes;
  }
  // Gives the core what it asks for before a run for `number`, as the page does; returns what
  // it asked for, "path reach" each.
  std::vector<std::string> read_for(const char* number) {
    const int count = ridedov_game_files_to_read(game.get(), number);
    const std::vector<std::string> fields = fields_of(game);
    EXPECT_EQ(2 * static_cast<std::size_t>(count), fields.size());
    std::vector<std::string> asked;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
      asked.push_back(fields[i] + " " + fields[i + 1]);
      const auto file = files.find(fields[i]);
      if (file == files.end()) continue;  // a size given without bytes
      const auto n = std::min<std::size_t>(std::stoul(fields[i + 1]), file->second.size());
      EXPECT_EQ(1,
                ridedov_game_set_file_bytes(game.get(), fields[i].c_str(), file->second.data(), n));
    }
    return asked;
  }
};

// Milliseconds since 1970 of a local calendar time.
double local_ms(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<double>(
             ridedov::fixture::local_time(year, month, day, hour, minute, second).value()) *
         1000.0;
}

Bytes a_save(const std::string& first_text) {
  SaveBuilder save;
  save.first_text(first_text).second_text("Velm Harbour").header(12, 4, 1421, 9);
  save.location(100, 348, 81, "Hermit's Cairn").location(5, 10, 20, "Oststadt");
  save.event(0).giver(7).destination(100).delivery_place(5).origin(5).item(3);
  save.event(0).start_date(2, 4, 1421).deadline(9, 5, 1421);
  return save.bytes();
}

Bytes an_item_list() { return ItemListBuilder().item(3, "Amber Brooch").bytes(); }

// What the driver prints for these arguments over a host holding the same files.
std::string driver_output(ridedov::platform::MemoryHost& host,
                          const std::vector<std::string>& args) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&data, &size);
  std::FILE* err = std::tmpfile();
  ridedov::driver::run(args, host, out, err);
  std::fclose(out);
  std::fclose(err);
  std::string text(data, size);
  std::free(data);
  return text;
}

TEST(Boundary, ReportIsTheDriversOutputForTheSameFolder) {
  Picked picked;
  picked.add("SAVES/RXSAVE1.SAV", a_save("Aldric"));
  picked.add("SAVES/RXSAVE2.SAV", a_save("Brenna"));
  picked.add("tessmere.lst", an_item_list());
  const Game& game = picked.game;
  ASSERT_EQ(1, ridedov_game_add_folder(game.get(), "SAVES/RXSAVE9.SAV"));
  ridedov::platform::MemoryHost host;
  host.add_folder({"SAVES", "RXSAVE9.SAV"});
  host.add_file({"SAVES", "RXSAVE1.SAV"}, a_save("Aldric"));
  host.add_file({"SAVES", "RXSAVE2.SAV"}, a_save("Brenna"));
  host.add_file({"tessmere.lst"}, an_item_list());

  struct Case {
    const char* number;
    int verbose;
    std::vector<std::string> args;
    int status;
  };
  const Case kCases[] = {
      {"", 0, {}, 0},       {"2", 0, {"2"}, 0}, {"2", 1, {"2", "x"}, 0},     {"7", 0, {"7"}, 1},
      {"AB", 0, {"AB"}, 2}, {"?", 0, {"?"}, 0}, {"100", 1, {"100", "x"}, 2}, {"9", 0, {"9"}, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("number \"") + c.number + "\" verbose " + std::to_string(c.verbose));
    picked.read_for(c.number);
    EXPECT_EQ(c.status, ridedov_game_report(game.get(), c.number, c.verbose));
    EXPECT_EQ(driver_output(host, c.args), output_of(game));
  }
}

TEST(Boundary, AsksForTheBytesOfExactlyTheFilesTheProgramReads) {
  Game game(ridedov_game_new());
  const char* const kPaths[] = {"saves/rxsave3.sav", "saves/RXSAVE3.SAV.bak",
                                "saves/notes.txt",   "Saves/RXSAVE4.SAV",
                                "TESSMERE.LST",      "tessmere.LST",
                                "SOUND/RXSAVE5.SAV", "saves/RXSAVE6.SAV/inner.txt"};
  for (const char* path : kPaths) ASSERT_EQ(1, ridedov_game_add_file(game.get(), path));
  // The first in byte order of the names equal ignoring case: "Saves" before "saves".
  EXPECT_EQ(1, ridedov_game_files_to_date(game.get()));
  EXPECT_EQ(std::vector<std::string>{"Saves/RXSAVE4.SAV"}, fields_of(game));
  EXPECT_EQ(2, ridedov_game_files_to_read(game.get(), ""));
  EXPECT_EQ((std::vector<std::string>{"Saves/RXSAVE4.SAV", "3615065", "TESSMERE.LST", "1507331"}),
            fields_of(game));

  Game exact(ridedov_game_new());
  for (const char* path : {"saves/rxsave3.sav", "SAVES/RXSAVE7.SAV", "saves/RXSAVE6.SAV/x",
                           "saves/RXSAVE8.SAV", "tessmere.lst", "TESSMERE.LST"}) {
    ASSERT_EQ(1, ridedov_game_add_file(exact.get(), path));
  }
  // The exact names first; a folder named like a save has no time and no bytes to read.
  EXPECT_EQ(1, ridedov_game_files_to_date(exact.get()));
  EXPECT_EQ(std::vector<std::string>{"SAVES/RXSAVE7.SAV"}, fields_of(exact));
  EXPECT_EQ(2, ridedov_game_files_to_read(exact.get(), ""));
  EXPECT_EQ((std::vector<std::string>{"SAVES/RXSAVE7.SAV", "3615065", "tessmere.lst", "1507331"}),
            fields_of(exact));
  EXPECT_EQ(0, ridedov_game_files_to_read(exact.get(), "6"));
}

TEST(Boundary, ReadsOnlyWhatAReadReachesOfOnlyTheSaveAskedAbout) {
  Picked picked;
  picked.add("SAVES/RXSAVE1.SAV", a_save("Aldric"), local_ms(2024, 4, 1, 12, 0, 0));
  picked.add("SAVES/RXSAVE2.SAV", a_save("Brenna"), local_ms(2024, 5, 1, 12, 0, 0));
  picked.add("tessmere.lst", an_item_list());
  // 3,615,065 and 1,507,331 bytes: the furthest any read of a save and of the item list goes,
  // whatever their size.
  EXPECT_EQ((std::vector<std::string>{"SAVES/RXSAVE1.SAV 3615065", "tessmere.lst 1507331"}),
            picked.read_for("1"));
  EXPECT_EQ(std::vector<std::string>{}, picked.read_for("1"));  // given already
  // The newest save, and no file at all for a number the program refuses or finds no save for.
  EXPECT_EQ(std::vector<std::string>{"SAVES/RXSAVE2.SAV 3615065"}, picked.read_for(""));
  for (const char* number : {"AB", "?", "100", "7"}) {
    EXPECT_EQ(std::vector<std::string>{}, picked.read_for(number)) << number;
  }
  // Each of those runs forgot the bytes of every save it did not read, and the item list's.
  EXPECT_EQ((std::vector<std::string>{"SAVES/RXSAVE2.SAV 3615065", "tessmere.lst 1507331"}),
            picked.read_for("2"));
  EXPECT_EQ(0, ridedov_game_report(picked.game.get(), "2", 0));
  EXPECT_NE(std::string::npos, output_of(picked.game).find("RXSAVE2.SAV Brenna"));
}

TEST(Boundary, AFileThatCouldNotBeReadFailsToOpenAsOnAHost) {
  Picked picked;
  picked.add("SAVES/RXSAVE1.SAV", a_save("Aldric"));
  picked.add("tessmere.lst", an_item_list());
  picked.read_for("1");
  ASSERT_EQ(1, ridedov_game_set_file_error(picked.game.get(), "SAVES/RXSAVE1.SAV",
                                           "No such file or directory"));
  EXPECT_EQ(0, ridedov_game_set_file_error(picked.game.get(), "SAVES/RXSAVE1.SAV", ""));
  EXPECT_EQ(0, ridedov_game_set_file_error(picked.game.get(), "SAVES/RXSAVE2.SAV", "x"));
  // The program's words for a save that is not there.
  ridedov::platform::MemoryHost host;
  host.add_file({"tessmere.lst"}, an_item_list());
  EXPECT_EQ(1, ridedov_game_report(picked.game.get(), "1", 0));
  EXPECT_EQ(driver_output(host, {"1"}), output_of(picked.game));
  EXPECT_EQ(0, ridedov_game_map_json(picked.game.get(), "1"));
  // It stays so until another save is asked about; then it is asked for again.
  EXPECT_EQ(std::vector<std::string>{}, picked.read_for("1"));
  picked.read_for("AB");
  EXPECT_EQ(2u, picked.read_for("1").size());
  EXPECT_EQ(0, ridedov_game_report(picked.game.get(), "1", 0));
}

TEST(Boundary, RefusesPathsThatNameNoFile) {
  Game game(ridedov_game_new());
  for (const char* path :
       {"", "/SAVES", "SAVES/", "SAVES//RXSAVE1.SAV", "../tessmere.lst", "SAVES/./RXSAVE1.SAV"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(0, ridedov_game_add_file(game.get(), path));
    EXPECT_EQ(0, ridedov_game_add_folder(game.get(), path));
  }
  EXPECT_EQ(1, ridedov_game_add_file(game.get(), "tessmere.lst"));
  EXPECT_EQ(0, ridedov_game_add_file(game.get(), "tessmere.lst"));  // already added
  // A file and a folder cannot share a path, nor can a file stand on a folder's way.
  EXPECT_EQ(0, ridedov_game_add_folder(game.get(), "tessmere.lst"));
  EXPECT_EQ(0, ridedov_game_add_file(game.get(), "tessmere.lst/RXSAVE1.SAV"));
  ASSERT_EQ(1, ridedov_game_add_folder(game.get(), "SAVES/OLD"));
  EXPECT_EQ(1, ridedov_game_add_folder(game.get(), "SAVES"));
  EXPECT_EQ(0, ridedov_game_add_file(game.get(), "SAVES/OLD"));
  const std::uint8_t byte = 1;
  EXPECT_EQ(0, ridedov_game_set_file_bytes(game.get(), "TESSMERE.LST", &byte, 1));
  EXPECT_EQ(0, ridedov_game_set_file_time(game.get(), "SAVES/OLD", 0));
}

TEST(Boundary, ListsTheSavesWithTheirLocalTimesAndTheNewest) {
  Picked picked;
  const Game& game = picked.game;
  EXPECT_EQ(-1, ridedov_game_list_saves(game.get()));  // no SAVES folder

  picked.add("SAVES/RXSAVE1.SAV", a_save("A"), local_ms(2024, 3, 9, 14, 5, 7) + 999);
  picked.add("SAVES/rxsave12.sav", a_save("B"), local_ms(2024, 3, 9, 14, 5, 6));
  picked.add("SAVES/RXSAVE3.SAV", a_save("C"), local_ms(2023, 12, 31, 23, 59, 59));
  picked.add("SAVES/readme.txt", {}, local_ms(2025, 1, 1, 0, 0, 0));
  ASSERT_EQ(1, ridedov_game_add_folder(game.get(), "SAVES/RXSAVE9.SAV"));
  ASSERT_EQ(4, ridedov_game_list_saves(game.get()));
  // 14:05:07 and 14:05:06 pack alike (two-second steps): the first name in byte order wins.
  EXPECT_EQ((std::vector<std::string>{"RXSAVE1.SAV",
                                      "1",
                                      "1",
                                      "file",
                                      "2024-03-09 14:05:06",
                                      "1",
                                      "RXSAVE1.SAV",  //
                                      "RXSAVE3.SAV",
                                      "3",
                                      "3",
                                      "file",
                                      "2023-12-31 23:59:58",
                                      "0",
                                      "RXSAVE3.SAV",  //
                                      "RXSAVE9.SAV",
                                      "9",
                                      "9",
                                      "folder",
                                      "",
                                      "0",
                                      "RXSAVE9.SAV",  //
                                      "rxsave12.sav",
                                      "12",
                                      "12",
                                      "file",
                                      "2024-03-09 14:05:06",
                                      "0",
                                      "rxsave12.sav"}),
            fields_of(game));
  // Nothing was read for the list: the newest save is still to read.
  EXPECT_EQ(1, ridedov_game_files_to_read(game.get(), ""));

  Picked empty;
  ASSERT_EQ(1, ridedov_game_add_folder(empty.game.get(), "SAVES"));
  EXPECT_EQ(0, ridedov_game_list_saves(empty.game.get()));
}

TEST(Boundary, ANameOfAnyBytesIsListedAndReportedAsTheProgramDoes) {
  // A DOS letter, and UTF-8's two bytes for a letter: each byte is one character to the game.
  Picked picked;
  picked.add(
      "SAVES/RXSAVE\x9b"
      "1.SAV",
      a_save("Aldric"), local_ms(2024, 5, 1, 12, 0, 0));
  picked.add("SAVES/RXSAVE\xc3\xa9.SAV", a_save("Brenna"), local_ms(2024, 4, 1, 12, 0, 0));
  picked.add("tessmere.lst", an_item_list());
  ridedov::platform::MemoryHost host;
  host.add_file({"SAVES",
                 "RXSAVE\x9b"
                 "1.SAV"},
                a_save("Aldric"));
  host.add_file({"SAVES", "RXSAVE\xc3\xa9.SAV"}, a_save("Brenna"));
  host.add_file({"tessmere.lst"}, an_item_list());

  ASSERT_EQ(2, ridedov_game_list_saves(picked.game.get()));
  const std::vector<std::string> fields = fields_of(picked.game);
  ASSERT_EQ(14u, fields.size());
  EXPECT_EQ((std::vector<std::string>{"RXSAVE\u00a2"
                                      "1.SAV",
                                      "\x9b"
                                      "1",
                                      "\u00a2"
                                      "1",
                                      "1",
                                      "RXSAVE\x9b"
                                      "1.SAV"}),
            (std::vector<std::string>{fields[0], fields[1], fields[2], fields[5], fields[6]}));
  EXPECT_EQ((std::vector<std::string>{"RXSAVE\u251c\u2310.SAV", "\xc3\xa9", "\u251c\u2310",
                                      "RXSAVE\xc3\xa9.SAV"}),
            (std::vector<std::string>{fields[7], fields[8], fields[9], fields[13]}));
  // The newest is reported by its file's own name; a number that is no digit is refused.
  for (const char* number : {"",
                             "\x9b"
                             "1",
                             "\xc3\xa9"}) {
    SCOPED_TRACE(number);
    picked.read_for(number);
    const std::vector<std::string> args =
        *number != '\0' ? std::vector<std::string>{number} : std::vector<std::string>{};
    ridedov_game_report(picked.game.get(), number, 0);
    EXPECT_EQ(driver_output(host, args), output_of(picked.game));
  }
  EXPECT_EQ(0u, driver_output(host, {}).find("Quests for RXSAVE\x9b"
                                             "1.SAV Aldric"));
}

TEST(Boundary, TextKeepsLineBreaksAndShowsEveryOtherByteAsItsGlyph) {
  Picked picked;
  const Game& game = picked.game;
  picked.add("SAVES/RXSAVE1.SAV", a_save("K\x94nig\x1b[2J\r\t"));
  picked.add("tessmere.lst", an_item_list());
  picked.read_for("1");
  ASSERT_EQ(0, ridedov_game_report(game.get(), "1", 0));
  const std::string bytes = output_of(game);
  ridedov_game_output_to_text(game.get());
  const std::string text = output_of(game);
  EXPECT_NE(std::string::npos, text.find("K\u00f6nig\u2190[2J\u266a\u25cb"));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
            std::count(text.begin(), text.end(), '\n'));
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Boundary, MapAndDocumentAreOfTheSaveTheReportShows) {
  Picked picked;
  const Game& game = picked.game;
  SaveBuilder save;
  save.first_text("<Ysolde>").header(3, 7, 1430, 2);
  save.location(100, 348, 81, "Hermit's Cairn").location(5, 10, 20, "Oststadt");
  // A Get quest without a limit, then a Return quest to a slot outside the table.
  save.event(0).giver(7).destination(100).delivery_place(5).origin(5).item(3);
  save.event(0).start_date(2, 4, 1430).deadline(0, 0, 1499);
  save.event(1).giver(5).destination(450).origin(5).item(3).start_date(1, 1, 1429);
  save.event(1).deadline(9, 5, 1431);
  picked.add("SAVES/RXSAVE4.SAV", save.bytes(), local_ms(2024, 5, 1, 12, 0, 0));
  picked.add("SAVES/RXSAVE5.SAV", a_save("Brenna"), local_ms(2024, 4, 1, 12, 0, 0));
  picked.add("tessmere.lst", an_item_list());

  std::string error;
  for (const char* number : {"", "4"}) {
    SCOPED_TRACE(std::string("number \"") + number + "\"");
    picked.read_for(number);
    ASSERT_EQ(1, ridedov_game_map_json(game.get(), number));
    ridedov::fixture::JsonValue doc;
    ASSERT_TRUE(ridedov::fixture::parse_json(output_of(game), &doc, &error)) << error;
    EXPECT_EQ("Quests for RXSAVE4.SAV <Ysolde>  3/8/1430  2", doc["save"]["header_line"].text);
    ASSERT_EQ(2u, doc["quests"].items.size());
    // In queue order, numbered by deadline: the one without a limit last.
    EXPECT_EQ(2, doc["quests"][0]["marker"].number);
    EXPECT_EQ("Oststadt", doc["quests"][0]["delivery"]["name"].text);
    EXPECT_TRUE(doc["quests"][0]["on_map"].boolean);
    EXPECT_EQ(1, doc["quests"][1]["marker"].number);
    EXPECT_FALSE(doc["quests"][1]["on_map"].boolean);  // slot 450 lies outside the table
    EXPECT_NE("", doc["quests"][1]["not_on_map"].text);

    ASSERT_EQ(1, ridedov_game_map_svg(game.get(), number));
    const std::string svg = output_of(game);
    EXPECT_EQ(0u, svg.find("<?xml"));
    EXPECT_EQ(1u, count_of(svg, "<g class=\"quest "));
    EXPECT_EQ(std::string::npos, svg.find("<Ysolde>"));
  }
  // The folder's other save, then back: each answer is of the save it names.
  picked.read_for("5");
  ASSERT_EQ(1, ridedov_game_map_json(game.get(), "5"));
  EXPECT_NE(std::string::npos, output_of(game).find("RXSAVE5.SAV Brenna"));
  picked.read_for("4");
  ASSERT_EQ(1, ridedov_game_map_json(game.get(), "4"));
  ridedov::fixture::JsonValue back;
  ASSERT_TRUE(ridedov::fixture::parse_json(output_of(game), &back, &error)) << error;
  EXPECT_EQ("RXSAVE4.SAV", back["save"]["file"].text);

  // No save the program would report: usage text, a missing save, no item list.
  for (const char* number : {"AB", "?", "7"}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(0, ridedov_game_map_json(game.get(), number));
    EXPECT_EQ("", output_of(game));
    EXPECT_EQ(0, ridedov_game_map_svg(game.get(), number));
    EXPECT_EQ("", output_of(game));
  }
  Picked no_items;
  no_items.add("SAVES/RXSAVE4.SAV", save.bytes());
  no_items.read_for("");
  EXPECT_EQ(0, ridedov_game_map_json(no_items.game.get(), ""));
}

TEST(Boundary, AViewAskedByASavesNameIsOfThatVeryEntry) {
  Picked picked;
  const Game& game = picked.game;
  picked.add("SAVES/RXSAVEab.SAV", a_save("Lettered"), local_ms(2024, 4, 1, 12, 0, 0));
  picked.add("SAVES/RXSAVE<a.SAV", a_save("Angled"), local_ms(2024, 4, 1, 12, 10, 0));
  // Twins but for letter case: `ridedov 5x` opens the exact one, the other only by its name.
  picked.add("SAVES/RXSAVE5x.SAV", a_save("Exact"), local_ms(2024, 4, 1, 12, 20, 0));
  picked.add("SAVES/rxsave5x.sav", a_save("Twin"), local_ms(2024, 4, 1, 12, 30, 0));
  picked.add("SAVES/RXSAVE3.SAV", a_save("Numbered"), local_ms(2024, 5, 1, 12, 0, 0));
  picked.add("tessmere.lst", an_item_list());
  struct Case {
    const char* save;
    const char* first_text;
  };
  for (const Case& c : {Case{"RXSAVEab.SAV", "Lettered"}, Case{"RXSAVE<a.SAV", "Angled"},
                        Case{"rxsave5x.sav", "Twin"}, Case{"5x", "Exact"},
                        Case{"RXSAVE5x.SAV", "Exact"}, Case{"", "Numbered"}}) {
    SCOPED_TRACE(c.save);
    picked.read_for(c.save);
    ASSERT_EQ(1, ridedov_game_map_json(game.get(), c.save));
    ridedov::fixture::JsonValue doc;
    std::string error;
    ASSERT_TRUE(ridedov::fixture::parse_json(output_of(game), &doc, &error)) << error;
    EXPECT_EQ(c.first_text, doc["save"]["first_text"].text);
    ASSERT_EQ(1, ridedov_game_map_svg(game.get(), c.save));
  }
  // Only that save's bytes are asked for, and the item list's once given stay.
  EXPECT_EQ((std::vector<std::string>{"SAVES/RXSAVE<a.SAV 3615065"}),
            picked.read_for("RXSAVE<a.SAV"));
  // Compared by their names, as a followed folder compares the save shown with the last.
  ASSERT_EQ(2, ridedov_game_files_to_read_both(game.get(), "RXSAVEab.SAV", "rxsave5x.sav"));
  EXPECT_EQ(
      (std::vector<std::string>{"SAVES/RXSAVEab.SAV", "3615065", "SAVES/rxsave5x.sav", "3615065"}),
      fields_of(game));
  // The program's own rule for a number is kept, and a name the folder lacks names no save.
  for (const char* save : {"ab", "RXSAVEzz.SAV"}) {
    SCOPED_TRACE(save);
    picked.read_for(save);
    EXPECT_EQ(0, ridedov_game_map_json(game.get(), save));
  }
}

}  // namespace

namespace {

// A save of the quests given as (giver, item) pairs, each a Get quest to the same places
// (a quest's deadline falls in a later year than its start).
Bytes a_save_of(const std::vector<std::pair<int, int>>& quests) {
  SaveBuilder save;
  save.first_text("Aldric").header(12, 4, 1421, 9);
  save.location(100, 348, 81, "Hermit's Cairn").location(5, 10, 20, "Oststadt");
  for (std::size_t i = 0; i < quests.size(); ++i) {
    const int n = static_cast<int>(i);
    save.event(n).giver(quests[i].first).destination(100).delivery_place(5).origin(5);
    save.event(n).item(quests[i].second).start_date(2, 4, 1421).deadline(9, 5, 1422);
  }
  return save.bytes();
}

std::vector<double> numbers_of(const ridedov::fixture::JsonValue& list) {
  std::vector<double> numbers;
  for (const ridedov::fixture::JsonValue& item : list.items) numbers.push_back(item.number);
  return numbers;
}

TEST(Boundary, ComparesTwoSavesOfOneFolderOrOfTheFolderAsReadBefore) {
  Picked picked;
  const Game& game = picked.game;
  picked.add("SAVES/RXSAVE1.SAV", a_save_of({{7, 3}, {8, 3}}), local_ms(2024, 4, 1, 12, 0, 0));
  picked.add("SAVES/RXSAVE2.SAV", a_save_of({{8, 3}, {9, 3}}), local_ms(2024, 5, 1, 12, 0, 0));
  picked.add("SAVES/RXSAVE3.SAV", a_save_of({}), local_ms(2024, 3, 1, 12, 0, 0));
  picked.add("tessmere.lst", an_item_list());

  // Both saves' files are asked for at once, each as far as a read of it reaches; no other's.
  EXPECT_EQ(3, ridedov_game_files_to_read_both(game.get(), "", "1"));
  const std::vector<std::string> asked = fields_of(game);
  EXPECT_EQ((std::vector<std::string>{"SAVES/RXSAVE1.SAV", "3615065", "SAVES/RXSAVE2.SAV",
                                      "3615065", "tessmere.lst", "1507331"}),
            asked);
  for (std::size_t i = 0; i < asked.size(); i += 2) {
    const Bytes& bytes = picked.files[asked[i]];
    ASSERT_EQ(
        1, ridedov_game_set_file_bytes(game.get(), asked[i].c_str(), bytes.data(), bytes.size()));
  }
  ASSERT_EQ(1, ridedov_game_map_json_compared(game.get(), "", game.get(), "1"));
  ridedov::fixture::JsonValue doc;
  std::string error;
  ASSERT_TRUE(ridedov::fixture::parse_json(output_of(game), &doc, &error)) << error;
  EXPECT_EQ("RXSAVE2.SAV", doc["save"]["file"].text);
  EXPECT_EQ("RXSAVE1.SAV", doc["changes"]["compared_with"]["file"].text);
  EXPECT_EQ(std::vector<double>{1}, numbers_of(doc["changes"]["new"]));  // giver 9's
  ASSERT_EQ(1u, doc["changes"]["gone"].items.size());
  EXPECT_EQ(7, doc["changes"]["gone"][0]["giver"].number);

  // The save's own document afterwards holds no comparison, and the map is of it.
  EXPECT_EQ(0, ridedov_game_files_to_read(game.get(), ""));
  ASSERT_EQ(1, ridedov_game_map_json(game.get(), ""));
  EXPECT_EQ(std::string::npos, output_of(game).find("\"changes\""));

  // Against the folder as read before: save 2 as it was, now written over with no quests.
  Picked now;
  now.add("SAVES/RXSAVE2.SAV", a_save_of({}), local_ms(2024, 6, 1, 12, 0, 0));
  now.add("tessmere.lst", an_item_list());
  now.read_for("2");
  ASSERT_EQ(1, ridedov_game_map_json_compared(now.game.get(), "2", game.get(), ""));
  ridedov::fixture::JsonValue since;
  ASSERT_TRUE(ridedov::fixture::parse_json(output_of(now.game), &since, &error)) << error;
  EXPECT_EQ(0u, since["quests"].items.size());
  EXPECT_EQ(2u, since["changes"]["gone"].items.size());

  // A save the other number does not report: the document, without changes; none for this one.
  EXPECT_EQ(-1, ridedov_game_map_json_compared(now.game.get(), "2", now.game.get(), "7"));
  ridedov::fixture::JsonValue alone;
  ASSERT_TRUE(ridedov::fixture::parse_json(output_of(now.game), &alone, &error)) << error;
  EXPECT_EQ("RXSAVE2.SAV", alone["save"]["file"].text);
  EXPECT_EQ(std::string::npos, output_of(now.game).find("\"changes\""));
  EXPECT_EQ(0, ridedov_game_map_json_compared(now.game.get(), "AB", game.get(), "1"));
  EXPECT_EQ("", output_of(now.game));
}

// The page's map: the <svg> element without the lines it words itself, then the legend's
// lines as the SVG words them, each name among them apart from the words around it.
TEST(Boundary, MapFigureIsTheBareMapAndTheLegendsLines) {
  Picked picked;
  const Game& game = picked.game;
  SaveBuilder save;
  save.first_text("Aldric").header(12, 4, 1421, 9);
  save.location(0, 0, 0, "Aldermoor").location(1, 400, 0, "Gullhaven");
  save.location(2, 0, 300, "Tarnby").location(3, 400, 300, "Mossgarth");
  save.location(101, 30000, 30000, "Far <Hold>");
  save.event(0).giver(7).destination(3).delivery_place(2).origin(0).item(3);
  save.event(0).start_date(2, 4, 1421).deadline(9, 5, 1422);
  picked.add("SAVES/RXSAVE4.SAV", save.bytes(), local_ms(2024, 4, 1, 12, 0, 0));
  picked.add("tessmere.lst", an_item_list());
  picked.read_for("");
  ASSERT_EQ(1, ridedov_game_map_figure(game.get(), ""));
  const std::string output = output_of(game);
  const std::size_t nul = output.find('\0');
  ASSERT_NE(std::string::npos, nul);
  const std::string svg = output.substr(0, nul);
  EXPECT_EQ(0u, svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_EQ(1u, count_of(svg, "<g class=\"quest "));
  for (const char* left_out :
       {"<g id=\"legend\"", "class=\"caption\"", "<g id=\"north\"", "<?xml"}) {
    EXPECT_EQ(std::string::npos, svg.find(left_out)) << left_out;
  }

  ridedov::fixture::JsonValue legend;
  std::string error;
  ASSERT_TRUE(ridedov::fixture::parse_json(output.substr(nul + 1), &legend, &error)) << error;
  ASSERT_EQ(11u, legend.items.size()) << "seven samples, north for a map without its arrow, the "
                                         "leader lines, the count, the places beyond";
  const char* kSamples[] = {"get",   "return", "raubritter", "arrow", "ring", "landmark",
                            "place", "north",  "",           "",      ""};
  for (std::size_t i = 0; i < legend.items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kSamples[i], legend[i]["sample"].text);
    // A sample's picture parses on its own: an SVG document of the map's shapes.
    const std::string& picture = legend[i]["svg"].text;
    EXPECT_EQ(kSamples[i][0] == '\0', picture.empty());
    if (!picture.empty()) {
      EXPECT_EQ(0u, picture.find("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    }
  }
  EXPECT_EQ("Get: fetch the item here", legend[0]["words"][0].text);
  EXPECT_EQ("landmark town (large dot)", legend[5]["words"][0].text);
  EXPECT_EQ("north is up", legend[7]["words"][0].text);
  EXPECT_EQ("1 quest: 1 drawn", legend[9]["words"][0].text);
  const ridedov::fixture::JsonValue& beyond = legend[10]["words"];
  std::vector<std::string> parts;
  for (const ridedov::fixture::JsonValue& part : beyond.items) parts.push_back(part.text);
  // The view frames the quest's places: the other landmarks and the far place lie beyond it.
  EXPECT_EQ((std::vector<std::string>{"Beyond this view: ", "Aldermoor", " (NW), ", "Gullhaven",
                                      " (N), ", "Tarnby", " (W), ", "Far <Hold>", " (SE)"}),
            parts)
      << "each name alone, as text, at an odd place";

  EXPECT_EQ(0, ridedov_game_map_figure(game.get(), "7"));
  EXPECT_EQ("", output_of(game));
}

}  // namespace

// The quests' index as the page reads it: a name column's text at a rank ("" for none), a
// byte column's value.
struct QuestIndex {
  std::uint32_t count = 0;
  std::vector<std::string> names;
  std::vector<std::string> folded;  // each name's search key
  std::vector<std::string> urgencies;
  std::vector<std::uint32_t> numbers;  // six columns of count
  std::string bytes;                   // three columns of count

  std::size_t byte(std::size_t column, std::size_t rank) const {
    return static_cast<unsigned char>(bytes[column * count + rank]);
  }

  std::string name(std::uint32_t column, std::uint32_t rank) const {
    const std::uint32_t id = numbers[column * count + rank];
    return id == 0xFFFFFFFF ? "" : names.at(id);
  }
};

std::uint32_t u32_at(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// The overview's answer: the head document and the index after it.
void split_overview(const std::string& out, std::string* head, QuestIndex* index) {
  const std::size_t nul = out.find('\0');
  ASSERT_NE(std::string::npos, nul);
  *head = out.substr(0, nul);
  *index = QuestIndex();
  std::size_t at = (nul + 4) / 4 * 4;
  index->count = u32_at(out, at);
  const std::uint32_t urgencies = u32_at(out, at + 4);
  const std::uint32_t name_count = u32_at(out, at + 8);
  const std::uint32_t names_size = u32_at(out, at + 12);
  const std::uint32_t folded_size = u32_at(out, at + 16);
  at += 20;
  for (std::uint32_t i = 0; i < 6 * index->count; ++i, at += 4) {
    index->numbers.push_back(u32_at(out, at));
  }
  index->bytes = out.substr(at, 3 * index->count);
  at = (at + 3 * index->count + 3) / 4 * 4;
  ASSERT_EQ(out.size(), at + names_size + folded_size);
  const auto texts = [&](std::size_t from, std::size_t to, std::vector<std::string>* into) {
    for (std::size_t start = from; start < to;) {
      const std::size_t end = out.find('\0', start);
      into->push_back(out.substr(start, end - start));
      start = end + 1;
    }
  };
  texts(at, at + names_size, &index->names);
  texts(at + names_size, out.size(), &index->folded);
  ASSERT_EQ(name_count, index->names.size());
  ASSERT_EQ(name_count, index->folded.size());
  index->urgencies.assign(index->names.begin(), index->names.begin() + urgencies);
}

// Four quests on four places, one of them off the table: a Get quest without a limit from
// Hermit's Cairn to Oststadt; a Return quest off the table; one due in four days to a place
// without a name; one overdue at Mühlbach, a landmark.
Bytes four_quests() {
  SaveBuilder save;
  save.header(3, 7, 1430, 2);
  save.location(100, 348, 81, "Hermit's Cairn").location(5, 10, 20, "Oststadt");
  save.location(6, 40, 60, "M\x81hlbach").location(120, 500, 90, "");
  save.event(0).giver(7).destination(100).delivery_place(5).origin(5).item(3);
  save.event(0).start_date(2, 4, 1430).deadline(0, 0, 1499);
  save.event(1).giver(5).destination(450).origin(5).item(4).start_date(1, 1, 1429);
  save.event(1).deadline(9, 5, 1431);
  save.event(2).giver(2).destination(120).origin(6).item(3).start_date(1, 1, 1429);
  save.event(2).deadline(7, 7, 1430);
  save.event(3).giver(1).destination(6).origin(5).item(4).start_date(1, 1, 1429);
  save.event(3).deadline(1, 7, 1430);
  return save.bytes();
}

// The document of a save in parts, as the page asks for it: the head and the index at once,
// whole quests a few at a time, by marker. Together they are the document, field for field.
TEST(Boundary, OverviewAndQuestsAreTheDocumentInParts) {
  Picked picked;
  const Game& game = picked.game;
  picked.add("SAVES/RXSAVE4.SAV", four_quests(), local_ms(2024, 5, 1, 12, 0, 0));
  picked.add("SAVES/RXSAVE3.SAV", a_save_of({{7, 3}}), local_ms(2024, 4, 1, 12, 0, 0));
  picked.add("tessmere.lst",
             ItemListBuilder().item(3, "Amber Brooch").item(4, "K\x84se of Vell").bytes());
  picked.read_for("4");
  std::string error;
  ASSERT_EQ(1, ridedov_game_map_json(game.get(), "4"));
  const std::string whole = output_of(game);
  ridedov::fixture::JsonValue doc;
  ASSERT_TRUE(ridedov::fixture::parse_json(whole, &doc, &error)) << error;
  const std::size_t quests = doc["quests"].items.size();
  ASSERT_EQ(4u, quests);

  ASSERT_EQ(1, ridedov_game_map_overview(game.get(), "4", nullptr, ""));
  std::string head;
  QuestIndex index;
  split_overview(output_of(game), &head, &index);
  // The head is the document but for its quests.
  const std::size_t from = whole.find("\"quests\": [") + 11;
  const std::size_t to = whole.find("\n  ],\n", from) + 6;
  EXPECT_EQ(whole.substr(0, from) + "],\n" + whole.substr(to), head);
  ASSERT_EQ(quests, index.count);
  EXPECT_EQ((std::vector<std::string>{"overdue", "week", "month", "later", "none"}),
            index.urgencies);

  // Every rank at once, backwards: each quest object as the document has it, by its marker.
  std::vector<std::uint32_t> ranks;
  for (std::uint32_t r = 0; r < quests + 1; ++r) ranks.insert(ranks.begin(), r);
  ASSERT_EQ(1, ridedov_game_map_quests(game.get(), "4", ranks.data(), ranks.size()));
  ridedov::fixture::JsonValue asked;
  ASSERT_TRUE(ridedov::fixture::parse_json(output_of(game), &asked, &error)) << error;
  ASSERT_EQ(quests, asked.items.size());  // the rank past the last left out
  std::map<int, const ridedov::fixture::JsonValue*> by_marker;
  for (const auto& q : doc["quests"].items) by_marker[static_cast<int>(q["marker"].number)] = &q;
  const auto name_of = [](const ridedov::fixture::JsonValue& place) {
    return place.is_null() ? std::string() : place["shown_name"].text;
  };
  for (std::uint32_t r = 0; r < quests; ++r) {
    SCOPED_TRACE("rank " + std::to_string(r));
    const ridedov::fixture::JsonValue& q = *by_marker.at(static_cast<int>(r) + 1);
    const ridedov::fixture::JsonValue& part = asked[quests - 1 - r];
    EXPECT_EQ(q["key"].text, part["key"].text);
    EXPECT_EQ(q["entry"].text, part["entry"].text);
    EXPECT_EQ(q["marker"].number, part["marker"].number);
    EXPECT_EQ(q["index"].number, index.numbers[r]);
    EXPECT_EQ(q["giver_name"].text, index.name(1, r));
    EXPECT_EQ(q["item"].text, index.name(2, r));
    EXPECT_EQ(name_of(q["destination"]), index.name(3, r));
    EXPECT_EQ(name_of(q["delivery"]), index.name(4, r));
    EXPECT_EQ(name_of(q["nearest_landmark"]), index.name(5, r));
    EXPECT_EQ(q["kind"].text, doc["kinds"][index.byte(0, r)]["kind"].text);
    EXPECT_EQ(q["urgency"].text, index.urgencies.at(index.byte(1, r)));
    EXPECT_EQ(q["on_map"].boolean, (index.byte(2, r) & 1) != 0);
    EXPECT_EQ(q["no_limit"].boolean, (index.byte(2, r) & 2) != 0);
  }
  EXPECT_EQ("K\xC3\xA4se of Vell", index.name(2, 0));
  // Each name's search key is the core's folding of it.
  for (std::size_t n = 0; n < index.names.size(); ++n) {
    EXPECT_EQ(ridedov::text::fold_typed_text(index.names[n]), index.folded[n]) << index.names[n];
  }
  EXPECT_NE(index.folded.end(), std::find(index.folded.begin(), index.folded.end(), "muhlbach"));

  // Compared with another save, the head carries the changes the whole document does.
  picked.read_for("3");
  ridedov_game_files_to_read_both(game.get(), "4", "3");
  ASSERT_EQ(1, ridedov_game_map_json_compared(game.get(), "4", game.get(), "3"));
  const std::string compared = output_of(game);
  ASSERT_EQ(1, ridedov_game_map_overview(game.get(), "4", game.get(), "3"));
  split_overview(output_of(game), &head, &index);
  const std::string changes = compared.substr(compared.find("\"changes\""));
  EXPECT_EQ(changes, head.substr(head.find("\"changes\"")));
  // The newest save, asked for by no number, is a save to compare with too.
  ridedov_game_files_to_read_both(game.get(), "4", "");
  ASSERT_EQ(1, ridedov_game_map_overview(game.get(), "4", game.get(), ""));
  split_overview(output_of(game), &head, &index);
  EXPECT_NE(std::string::npos, head.find("\"compared_with\": {\"number\": \"4\""));
  EXPECT_EQ(-1, ridedov_game_map_overview(game.get(), "4", game.get(), "7"));
  EXPECT_EQ(0, ridedov_game_map_overview(game.get(), "AB", nullptr, ""));
  EXPECT_EQ("", output_of(game));
  EXPECT_EQ(0, ridedov_game_map_quests(game.get(), "7", ranks.data(), ranks.size()));
  // What the folder holds: the overview last loaded, until other bytes are given.
  picked.read_for("4");
  ASSERT_EQ(1, ridedov_game_map_overview(game.get(), "4", nullptr, ""));
  EXPECT_EQ(1, ridedov_game_holds(game.get(), "4"));
  EXPECT_EQ(0, ridedov_game_holds(game.get(), ""));
  picked.read_for("3");
  EXPECT_EQ(0, ridedov_game_holds(game.get(), "4"));
}

// Where the page asks the trip's questions: a place by name, each quest's places and distance,
// and a route, answered by the command line's own rules from the save shown.
TEST(Boundary, TripAnswersFromTheSaveShown) {
  Picked picked;
  const Game& game = picked.game;
  picked.add("SAVES/RXSAVE4.SAV", four_quests(), local_ms(2024, 5, 1, 12, 0, 0));
  picked.add("tessmere.lst", an_item_list());
  picked.read_for("4");
  std::string error;

  struct Find {
    const char* typed;
    int result;
    const char* json;
  };
  const Find kFinds[] = {
      {"muhlbach", 1, "{\"found\": 6, \"fitting\": 1, \"candidates\": []}"},
      {" OSTSTADT ", 1, "{\"found\": 5, \"fitting\": 1, \"candidates\": []}"},
      {"120", 1, "{\"found\": 120, \"fitting\": 1, \"candidates\": []}"},
      {"a", 2, "{\"found\": null, \"fitting\": 4, \"candidates\": [5, 6, 100, 120]}"},
      {"Oststatd", 3, "{\"found\": null, \"fitting\": 0, \"candidates\": [5]}"},
  };
  for (const Find& f : kFinds) {
    SCOPED_TRACE(f.typed);
    EXPECT_EQ(f.result, ridedov_game_find_place(game.get(), "4", f.typed));
    EXPECT_EQ(f.json, output_of(game));
  }
  EXPECT_EQ(0, ridedov_game_find_place(game.get(), "AB", "muhlbach"));

  // Each rank's places and distance from Oststadt, told by the quest's own event.
  std::vector<std::uint32_t> ranks = {0, 1, 2, 3};
  ASSERT_EQ(1, ridedov_game_map_quests(game.get(), "4", ranks.data(), ranks.size()));
  ridedov::fixture::JsonValue quests;
  ASSERT_TRUE(ridedov::fixture::parse_json(output_of(game), &quests, &error)) << error;
  ASSERT_EQ(1, ridedov_game_places_to_go(game.get(), "4", 5));
  const std::string places = output_of(game);
  ASSERT_EQ(4u * 16, places.size());
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  const std::map<int, std::vector<std::uint32_t>> kByEvent = {
      {0, {100, 5, 343, 0}},            // √(338² + 61²) = 343.46, and back
      {1, {450, kNone, kNone, kNone}},  // off the table: no distance
      {2, {120, kNone, 495, kNone}},    // √(490² + 70²) = 494.97
      {3, {6, kNone, 50, kNone}},
  };
  for (std::size_t r = 0; r < 4; ++r) {
    const int event = static_cast<int>(quests[r]["index"].number);
    SCOPED_TRACE("event " + std::to_string(event));
    std::vector<std::uint32_t> got;
    for (std::size_t k = 0; k < 4; ++k) got.push_back(u32_at(places, 16 * k + 4 * r));
    EXPECT_EQ(kByEvent.at(event), got);
  }
  ASSERT_EQ(1, ridedov_game_places_to_go(game.get(), "4", 450));  // from no place: no distance
  EXPECT_EQ(kNone, u32_at(output_of(game), 32));

  // The route through what the filters show leaves the overdue quest out; ticked, it is taken.
  const auto route_of = [&](const std::vector<std::uint32_t>& chosen, int ticked,
                            std::string* figure) {
    EXPECT_EQ(1, ridedov_game_map_route(game.get(), "4", 5, chosen.data(), chosen.size(), ticked,
                                        /*with_map=*/1));
    const std::string out = output_of(game);
    ridedov::fixture::JsonValue route;
    const std::size_t end = out.find('\0');
    EXPECT_TRUE(ridedov::fixture::parse_json(out.substr(0, end), &route, &error)) << error;
    const std::size_t lines_end = out.find('\0', end + 1);
    EXPECT_TRUE(ridedov::fixture::parse_json(out.substr(end + 1, lines_end - end - 1),
                                             &route.members["lines"], &error))
        << error;
    *figure = out.substr(lines_end + 1);
    return route;
  };
  std::string figure;
  const ridedov::fixture::JsonValue shown = route_of(ranks, 0, &figure);
  EXPECT_EQ(5, shown["from"].number);
  EXPECT_EQ(1, shown["overdue_left_out"].number);
  EXPECT_EQ(1, shown["off_map_left_out"].number);
  std::vector<double> stops;
  for (const auto& stop : shown["stops"].items) stops.push_back(stop["place"].number);
  // 495 + 152 + 343 either way round: the earlier deadline first.
  EXPECT_EQ((std::vector<double>{120, 100, 5}), stops);
  EXPECT_NE(std::string::npos, figure.find("<g id=\"route\""));
  EXPECT_NE(std::string::npos, figure.find('\0'));  // then the legend's lines
  std::vector<std::uint32_t> overdue;
  for (std::uint32_t r = 0; r < 4; ++r) {
    if (quests[r]["index"].number == 3) overdue.push_back(r);
  }
  const ridedov::fixture::JsonValue ticked = route_of(overdue, 1, &figure);
  ASSERT_EQ(1u, ticked["stops"].items.size());
  EXPECT_EQ(6, ticked["stops"][0]["place"].number);
  EXPECT_EQ(50, ticked["distance"].number);
  // In the command line's words: the heading, the stop, the total.
  ASSERT_EQ(3u, ticked["lines"].items.size());
  EXPECT_EQ("Route from Oststadt: 1 stop, 1 quest", ticked["lines"][0].text);
  EXPECT_EQ(0u, ticked["lines"][1].text.find("1. M\xC3\xBChlbach \xE2\x80\x94 "))
      << ticked["lines"][1].text;
  EXPECT_EQ(0, route_of(overdue, 0, &figure)["stops"].items.size());
  // Without the map: the route and its lines alone.
  ASSERT_EQ(1, ridedov_game_map_route(game.get(), "4", 5, overdue.data(), overdue.size(), 1, 0));
  const std::string bare = output_of(game);
  EXPECT_EQ(1, std::count(bare.begin(), bare.end(), '\0'));
  EXPECT_EQ(']', bare.back());
  // The map asked for afterwards has no route: the route was the answer's alone.
  ASSERT_EQ(1, ridedov_game_map_figure(game.get(), "4"));
  EXPECT_EQ(std::string::npos, output_of(game).find("id=\"route\""));
}
