/*
 * Checks the path from header values and a stored deadline to the number of days between them,
 * with leap years and dates outside the calendar as the main edge cases. ShownDate literals read
 * year, month, day with months from 1; StoredDate literals read day, month, year with months from
 * 0, so May is 5 in one and 4 in the other.
 */
#include "report/dates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace ridedov::report {
namespace {

TEST(Dates, TheSaveDateIsTheHeaderLinesDayMonthYear) {
  SaveHeader header;
  // The fourth value, 9, must not reach the date.
  const int values[4] = {12, 5, 1421, 9};  // 12/5/1421, as the header line shows it
  std::copy(std::begin(values), std::end(values), header.header_values);
  const ShownDate date = save_date(header);
  EXPECT_EQ(1421, date.year);
  EXPECT_EQ(5, date.month);
  EXPECT_EQ(12, date.day);
  const ShownDate deadline = shown_date(StoredDate{30, 0, 1422});
  EXPECT_EQ(1, deadline.month) << "a stored month counts from 0";
}

TEST(Dates, DaysBetweenCalendarDatesOnly) {
  struct Case {
    ShownDate from, to;
    bool known;
    long days;
  };
  // A year divisible by 100 is a leap year only if 400 divides it too, hence the different results
  // for 1500 and 1600. The rows marked false put the bad date on either side, so both arguments
  // must be checked.
  const Case cases[] = {
      {{1421, 5, 12}, {1421, 5, 12}, true, 0},
      {{1421, 5, 12}, {1421, 5, 9}, true, -3},
      {{1421, 12, 31}, {1422, 1, 1}, true, 1},
      {{1420, 2, 28}, {1420, 3, 1}, true, 2},    // 1420 is a leap year
      {{1500, 2, 28}, {1500, 3, 1}, true, 1},    // 1500 is not
      {{1600, 2, 29}, {1600, 3, 1}, true, 1},    // 1600 is
      {{0, 1, 1}, {-1, 12, 31}, true, -1},       // years before 1 too
      {{1421, 5, 12}, {1421, 2, 29}, false, 0},  // no leap day in 1421
      {{1421, 13, 1}, {1421, 5, 12}, false, 0},
      {{1421, 5, 12}, {1421, 0, 12}, false, 0},
      {{1421, 5, 0}, {1421, 5, 12}, false, 0},
      {{1421, 4, 31}, {1421, 5, 12}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.year << "/" << c.from.month << "/" << c.from.day
                                    << " to " << c.to.year << "/" << c.to.month << "/" << c.to.day);
    // A value no row expects, so that a failed call which still writes to days is caught.
    long days = 777;
    EXPECT_EQ(c.known, days_between(c.from, c.to, &days));
    EXPECT_EQ(c.known ? c.days : 777, days);
  }
}

TEST(Dates, DaysLeftOnlyWithATimeLimit) {
  SaveHeader header;
  header.header_values[0] = 12;
  header.header_values[1] = 5;
  header.header_values[2] = 1421;
  QuestView quest;
  // Stored month 4 is May: 19 May less the save's 12 May leaves 7 days.
  quest.deadline = {19, 4, 1421};
  long days = 0;
  ASSERT_TRUE(days_left(quest, header, &days));
  EXPECT_EQ(7, days);
  // The deadline is still a valid date, so the flag alone must make the call fail.
  quest.no_limit = true;
  EXPECT_FALSE(days_left(quest, header, &days));
}

TEST(Dates, ALeapDayIsADateToCountFromAndTo) {
  SaveHeader header;
  header.header_values[0] = 29;  // the save of 29/2/1420, as the header line shows it
  header.header_values[1] = 2;
  header.header_values[2] = 1420;
  QuestView quest;
  quest.deadline = {1, 2, 1420};  // stored: 1 March
  long days = 0;
  ASSERT_TRUE(days_left(quest, header, &days)) << "a save on a leap day";
  EXPECT_EQ(1, days);
  header.header_values[0] = 1;
  quest.deadline = {29, 1, 1424};  // stored: 29 February of the next leap year
  ASSERT_TRUE(days_left(quest, header, &days)) << "a deadline on a leap day";
  // The extra 1 is 29 February 1420, which lies after the start; the leap day of 1424 is the
  // deadline itself, reached by the 28.
  EXPECT_EQ(4 * 365 + 1 + 28, days);  // 1 February 1420 to 1424, then 28 days
  quest.deadline = {29, 1, 1421};
  EXPECT_FALSE(days_left(quest, header, &days)) << "no leap day in 1421";
}

}  // namespace
}  // namespace ridedov::report
