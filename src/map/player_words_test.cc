/*
 * Checks the wording a player sees for dates, for the title of a save and for a changed quest. The
 * date and title tests walk tables of cases, and each title case builds a save and reads its
 * header back before asking for the title. The last test fills two quest views by hand and uses
 * change flags to choose what is said.
 */
#include "map/player_words.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/overview.h"

namespace ridedov::map {
namespace {

TEST(PlayerWords, DatesAsAPlayerReadsThem) {
  struct Case {
    report::ShownDate date;  // year, month counted from 1, day
    const char* words;
  };
  // A month outside 1 to 12, or a day such as 0 or 32, gets no month name; the numbers are spelled
  // out as stored instead.
  const Case kCases[] = {
      {{1421, 5, 12}, "12 May 1421"},
      {{1412, 10, 14}, "14 Oct 1412"},
      {{1421, 1, 1}, "1 Jan 1421"},
      {{1421, 12, 31}, "31 Dec 1421"},
      {{1421, 13, 1}, "day 1, month 13, year 1421"},
      {{1421, 0, 5}, "day 5, month 0, year 1421"},
      {{1421, 2, 0}, "day 0, month 2, year 1421"},
      {{-32768, 4, 32}, "day 32, month 4, year -32768"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(c.words, player_date(c.date));
  }
}

TEST(PlayerWords, TheSaveByItsFileNameNoteAndDate) {
  struct Case {
    const char* name;
    const char* note;
    const char* title;
  };
  // An empty name or note drops out together with its dash. Byte 0x94 is the code page 437 o with
  // two dots and must come out as UTF-8, while angle brackets pass through unchanged.
  const Case kCases[] = {
      {"Wenna", "before the bridge",
       "RXSAVE3.SAV \u2014 Wenna \u2014 \u201cbefore the bridge\u201d \u2014 14 Oct 1412"},
      {"", "before the bridge",
       "RXSAVE3.SAV \u2014 \u201cbefore the bridge\u201d \u2014 14 Oct 1412"},
      {"Wenna", "", "RXSAVE3.SAV \u2014 Wenna \u2014 14 Oct 1412"},
      {"", "", "RXSAVE3.SAV \u2014 14 Oct 1412"},
      {"W\x94nna", "<b>",
       "RXSAVE3.SAV \u2014 W\u00f6nna \u2014 \u201c<b>\u201d \u2014 14 Oct 1412"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.title);
    fixture::SaveBuilder save;
    // The header counts months from 0, so 9 gives the Oct in the titles.
    save.first_text(c.name).second_text(c.note).header(14, 9, 1412, 0);
    const report::SaveOverview overview =
        fixture::overview_from(save, fixture::ItemListBuilder(), "3");
    EXPECT_EQ(c.title, save_title(overview.header)) << "not yet escaped";
  }
}

TEST(PlayerWords, BothTermsChangedAreSaidInOneLine) {
  report::QuestView was;
  was.deadline = {3, 2, 1422};  // day, month counted from 0, year
  was.has_delivery = true;
  was.delivery.slot = 2;
  std::snprintf(was.delivery.name.data(), was.delivery.name.size(), "Tarnby");
  // Copied before the edits below, so the old view keeps 3 Mar and Tarnby.
  report::QuestView now = was;
  now.deadline.day = 12;
  now.delivery.slot = 130;
  // Without a name the wording falls back on the slot number, hence place 130.
  now.delivery.name[0] = '\0';
  report::ChangedQuest change;
  change.deadline = change.delivery = true;
  EXPECT_EQ("due 12 Mar 1422, was 3 Mar 1422; deliver to place 130, was Tarnby",
            change_words(now, was, change));
  // The two deadlines still differ; clearing the flag alone leaves them out.
  change.deadline = false;
  EXPECT_EQ("deliver to place 130, was Tarnby", change_words(now, was, change));
}

}  // namespace
}  // namespace ridedov::map
