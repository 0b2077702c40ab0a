/*
 * Builds small game folders in a MemoryHost and checks what load_overview and load_save make of
 * them. One test loads a good save in both ways of telling and looks at the overview. The other
 * walks a table of folders that cannot be loaded and compares the message, to the last character,
 * with the one expected for each way.
 */
#include "driver/load_overview.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "driver/save_choice.h"
#include "platform/desktop.h"
#include "platform/memory_host.h"
#include "support/save_builder.h"

namespace ridedov::driver {
namespace {

using fixture::Bytes;

// The event refers to places 100 and 5 and to item 3, the numbers used in the location calls here
// and in an_item_list, so change them together.
Bytes a_save() {
  fixture::SaveBuilder save;
  save.first_text("Aldric").header(12, 4, 1421, 9);
  save.location(100, 348, 81, "Hermit's Cairn").location(5, 10, 20, "Oststadt");
  save.event(0).giver(7).destination(100).delivery_place(5).origin(5).item(3);
  save.event(0).start_date(2, 4, 1421).deadline(9, 5, 1422);
  return save.bytes();
}

Bytes an_item_list() { return fixture::ItemListBuilder().item(3, "Amber Brooch").bytes(); }

// The folder and files are stored in the opposite case from the names asked for, so the load
// succeeds only if the lookup ignores case. The number must come back as the text "07", its zero
// kept.
TEST(LoadOverview, OfTheChosenSaveWhereverTheFolderHoldsIt) {
  platform::MemoryHost host;
  host.add_file({"saves", "rxsave07.sav"}, a_save());
  host.add_file({"TESSMERE.LST"}, an_item_list());
  for (const LoadWords& words : {LoadWords::as_report(), LoadWords::in_folder("/g", false)}) {
    SCOPED_TRACE(words.in_game_folder ? "in folder" : "as report");
    report::SaveOverview overview;
    std::string message;
    ASSERT_TRUE(load_overview(host, named_save("07"), words, &overview, &message)) << message;
    EXPECT_EQ("07", overview.header.number);
    EXPECT_STREQ("Aldric", overview.header.first_text.data());
    ASSERT_EQ(1u, overview.quests.size());
  }
}

// A game folder built by `make`, and the failure each way of telling gives for save 7 in it,
// the newest save's search having found it or not.
TEST(LoadOverview, TellsAFailureInTheWordsAsked) {
  // The system's wording differs between platforms, so the expected reasons are taken from
  // strerror when the test runs.
  const std::string enoent = std::strerror(ENOENT);
  const std::string eisdir = std::strerror(EISDIR);
  const auto in_g = [](const std::string& a, const std::string& b = "") {
    const std::string path = platform::path_in("/g", a);
    return b.empty() ? path : platform::path_in(path, b);
  };
  struct Case {
    const char* what;
    std::function<void(platform::MemoryHost&)> make;
    bool searched;
    std::string as_report;
    std::string in_folder;
  };
  // In a folder's words a name is shown as the folder holds it ("saves", "rxsave7.sav") and falls
  // back to the name asked for when there is no such entry. The report's words keep their fixed
  // spelling throughout.
  const Case kCases[] = {
      {"no SAVES", [](platform::MemoryHost&) {}, false, ".\\SAVES\\RXSAVE7.SAV: " + enoent + "\n",
       "no SAVES folder in /g (is it the game's folder? see -C)\n"},
      {"SAVES a file", [](platform::MemoryHost& h) { h.add_file({"Saves"}, {}); }, false,
       ".\\SAVES\\RXSAVE7.SAV: " + enoent + "\n",
       "no SAVES folder in /g (is it the game's folder? see -C)\n"},
      {"SAVES empty, searched", [](platform::MemoryHost& h) { h.add_folder({"saves"}); }, true,
       ".\\SAVES\\RXSAVE7.SAV: " + enoent + "\n", "no saved game in " + in_g("saves") + "\n"},
      {"SAVES empty, named", [](platform::MemoryHost& h) { h.add_folder({"saves"}); }, false,
       ".\\SAVES\\RXSAVE7.SAV: " + enoent + "\n",
       in_g("saves", "RXSAVE7.SAV") + ": " + enoent + "\n"},
      {"the save a folder",
       [](platform::MemoryHost& h) {
         h.add_folder({"SAVES", "rxsave7.sav"});
       },
       false, ".\\SAVES\\RXSAVE7.SAV: " + eisdir + "\n",
       in_g("SAVES", "rxsave7.sav") + ": " + eisdir + "\n"},
      {"no item list",
       [](platform::MemoryHost& h) {
         // The save has to be there, or the failure would be about it and not about the item list.
         h.add_file({"SAVES", "RXSAVE7.SAV"}, a_save());
       },
       false, "tessmere.lst: " + enoent + "\n", in_g("tessmere.lst") + ": " + enoent + "\n"},
      {"the item list a folder",
       [](platform::MemoryHost& h) {
         h.add_file({"SAVES", "RXSAVE7.SAV"}, a_save());
         h.add_folder({"TESSMERE.LST"});
       },
       false, "tessmere.lst: " + eisdir + "\n", in_g("TESSMERE.LST") + ": " + eisdir + "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    platform::MemoryHost host;
    c.make(host);
    const std::pair<LoadWords, std::string> ways[] = {
        {LoadWords::as_report(), c.as_report},
        {LoadWords::in_folder("/g", c.searched), c.in_folder}};
    for (const auto& [words, want] : ways) {
      report::SaveOverview overview;
      // No count of events can be negative, so finding -7 afterwards shows that the failed load
      // wrote nothing here.
      overview.event_count = -7;
      std::string message;
      EXPECT_FALSE(load_overview(host, named_save("7"), words, &overview, &message));
      EXPECT_EQ(want, message);
      EXPECT_EQ(-7, overview.event_count);  // untouched
      auto save = std::make_unique<data::LoadedSave>();
      std::string same;
      // load_save is also called on its own, because load_overview must pass its message on
      // unchanged.
      EXPECT_FALSE(load_save(host, named_save("7"), words, save.get(), &same));
      EXPECT_EQ(want, same);
    }
  }
}

}  // namespace
}  // namespace ridedov::driver
