/*
 * Checks the report's exact text by running it from an in-memory save into a temporary file and
 * comparing all that is read back. Whole outputs are compared, so padding, empty lines and section
 * order count. Giver names and the sink's buffering are tested directly, without a save.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/memory_host.h"
#include "report/quest_list.h"
#include "support/save_builder.h"

namespace ridedov::report {
namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

// Runs the report for a save into a temporary file and returns all it printed.
std::string report_of(const SaveBuilder& save, const ItemListBuilder& items, bool verbose) {
  platform::MemoryHost host;
  host.add_file({"SAVES", "RXSAVE3.SAV"}, save.bytes());
  host.add_file({"tessmere.lst"}, items.bytes());
  data::LoadedSave loaded;
  std::string message;
  EXPECT_TRUE(data::load_save(host, {"SAVES", "RXSAVE3.SAV"}, "", &loaded, &message));
  std::FILE* file = std::tmpfile();
  {
    // The inner scope destroys the sink, whose destructor flushes again, while the file is still
    // open; the explicit flush exposes a failed write.
    Sink out(file);
    run_report(loaded, "3", verbose, out);
    EXPECT_TRUE(out.flush());
  }
  EXPECT_FALSE(loaded.file_selected());  // the report closes both files
  std::string text;
  std::rewind(file);
  // c is an int so that a 0xFF byte stays distinct from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

TEST(GiverName, TableRowsAndNumbersBeyondIt) {
  const char* kWant[] = {"Merchant",
                         "#1",
                         "#2",
                         "#3",
                         "Foreign Trader",
                         "Pharmacist",
                         "Meddici",
                         "Hanseatic League",
                         "Fuggar",
                         "#9",
                         "Mayor",
                         "#11",
                         "#12"};
  for (int g = 0; g < 13; ++g) EXPECT_STREQ(kWant[g], giver_name(g).c_str());
  EXPECT_STREQ("#32767", giver_name(32767).c_str());
}

TEST(EventDump, ShowsWordsSignedInDecimalAndAsSixteenBitPatterns) {
  SaveBuilder save;
  save.header(1, 2, 3, 4);
  save.event(0)
      .tag(-1)
      .date_1(5, 0, 1499)
      .start_date(31, 11, 999)
      .deadline(1, 2, -3)
      .giver(-1)
      .destination(0)
      .delivery_place(-32768)
      .word(16, 256)
      .word(17, 10)
      .word(18, -1000)
      .origin(1499)
      .item(0);
  const std::string text = report_of(save, ItemListBuilder(), true);
  // The hexadecimal row keeps sixteen bits of each word: -1000 becomes 65536 - 1000 = 64536, or
  // FC18. The dump prints months as stored, so 0 gives 00. Giver -1 keeps the event out of the
  // listing.
  EXPECT_EQ(
      "\nevents que: 1\n\n"
      "-1 1499/00/05  999/11/31   -3/02/01\n"
      "  -1    0 -32768  256   10 -1000    0    0    0 1499    0 \n"
      "  FFFF   00   8000   100   0A   FC18   00   00   00   5DB   00 \n"
      "\n\n"
      "Quests for RXSAVE3.SAV   1/3/3  4\n\n",
      text);
}

TEST(QuestList, DatePhrasesPadAndComputeInInt) {
  SaveBuilder save;
  save.location(0, 0, 0, "Harrowgate");
  save.event(0).giver(10).item(0).destination(0).start_date(5, 0, 1490).deadline(9, 32767, 999);
  save.event(1).giver(0).item(0).destination(0).start_date(5, 0, 1490).deadline(1, 1, 1500);
  const std::string text = report_of(save, ItemListBuilder(), false);
  // The listing adds one to the stored month: 0 prints as 01, and 32767 as 32768 without wrapping
  // at sixteen bits.
  EXPECT_EQ(
      "Quests for RXSAVE3.SAV   0/1/0  0\n\n"
      "Raubritter Quest (Mayor) - go to - Harrowgate by  999/32768/09 \n\n"
      "Raubritter Quest (Merchant) - go to - Harrowgate (no limit from 1490/01/05)\n\n",
      text);
}

TEST(Sink, LongOutputSurvivesTheBufferInOrder) {
  std::FILE* file = std::tmpfile();
  const std::string long_text(200000, 'x');
  std::string want;
  {
    Sink out(file);
    for (int i = 0; i < 20000; ++i) {
      out.print("%4d ", i);
      want += std::to_string(i) + " ";
      // Mirrors the padding of %4d: for 42, two spaces go in before the "42 " just added.
      if (i < 1000)
        want.insert(want.size() - std::to_string(i).size() - 1, 4 - std::to_string(i).size(), ' ');
      // By now 7001 numbers of 5 bytes, 35005 in all, wait in the buffer. The long text exceeds
      // the whole buffer and is written directly, so those bytes must go out first, as must the
      // bar before the second copy.
      if (i == 7000) {
        out.print("%s|", long_text.c_str());
        out.text(long_text);
        want += long_text + "|" + long_text;
      }
    }
    EXPECT_TRUE(out.flush());
  }
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  EXPECT_EQ(want, text);
}

}  // namespace
}  // namespace ridedov::report
