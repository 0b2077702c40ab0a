/*
 * Compares both ways of writing a giver's text with what giver_name gives, for kept rows, for
 * numbers outside them and for names that differ from their number's row.
 */
#include "report/giver_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "report/quest_view.h"

namespace ridedov::report {
namespace {

std::string put(int giver) {
  // A kept row is copied whole, all kGiverLongest + 1 bytes however short its text, so the buffer
  // cannot be smaller.
  char out[kGiverLongest + 1];
  return std::string(out, giver_texts().put(out, giver));
}

std::string put(const GiverName& name, int giver) {
  char out[kGiverLongest + 1];
  return std::string(out, giver_texts().put(out, name, giver));
}

TEST(GiverTexts, AreTheGiverNamesWhateverTheNumber) {
  for (const int giver : {0, 1, 4, 7, 10, 11, 12, -1, 99, 32767, -32768, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(giver);
    EXPECT_EQ(giver_name(giver).c_str(), put(giver));
    EXPECT_EQ(giver_name(giver).c_str(), put(giver_name(giver), giver));
  }
  EXPECT_EQ("Hanseatic League", put(7));
  EXPECT_EQ("#12", put(12));
}

TEST(GiverTexts, AViewsNameIsShownAsItIsWhenItIsNotItsNumbersRow) {
  GiverName other;
  other.row = "Wandering Tinker";
  // The number 3 has a kept row, but the name's pointer is not that row's source, so the name
  // itself is written.
  EXPECT_EQ("Wandering Tinker", put(other, 3));
  GiverName numbered;
  numbered.number = {'#', '4', '0'};
  EXPECT_EQ("#40", put(numbered, 0));
  EXPECT_EQ("Merchant", put(giver_name(0), 0));
}

}  // namespace
}  // namespace ridedov::report
