#include "report/urgency.h"

#include <gtest/gtest.h>

#include <string>

#include "report/dates.h"

namespace ridedov::report {
namespace {

TEST(Urgency, BoundariesOfEachStep) {
  struct Case {
    bool no_limit;
    bool has_days;
    long days;
    const char* want;
  };
  const Case cases[] = {
      {false, true, -400, "overdue"},
      {false, true, -1, "overdue"},
      {false, true, 0, "week"},
      {false, true, 7, "week"},
      {false, true, 8, "month"},
      {false, true, 30, "month"},
      {false, true, 31, "later"},
      {false, true, 9000, "later"},
      // Without a limit the days say nothing, whatever they hold.
      {true, true, -5, "none"},
      {true, false, 0, "none"},
      // A limit whose days cannot be counted is neither overdue nor due soon.
      {false, false, -5, "none"},
      {false, false, 3, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.no_limit) + " " + std::to_string(c.has_days) + " " +
                 std::to_string(c.days));
    EXPECT_EQ(std::string(c.want), urgency_name(urgency_of(c.no_limit, c.has_days, c.days)));
  }
}

// The steps' edges counted from real dates, across the end of a month and of a year.
TEST(Urgency, EdgesFromTheSavesDateToTheDeadline) {
  struct Case {
    ShownDate save, deadline;
    const char* want;
    bool within_month;
  };
  const Case cases[] = {
      {{1421, 12, 31}, {1421, 12, 31}, "week", true},  // due today
      {{1421, 12, 31}, {1421, 12, 30}, "overdue", false},
      {{1421, 12, 31}, {1422, 1, 7}, "week", true},
      {{1421, 12, 31}, {1422, 1, 8}, "month", true},
      {{1421, 5, 12}, {1421, 6, 11}, "month", true},  // exactly 30 days
      {{1421, 12, 31}, {1422, 1, 30}, "month", true},
      {{1421, 12, 31}, {1422, 1, 31}, "later", false},
      {{1420, 2, 1}, {1420, 3, 2}, "month", true},  // 30 days over a leap day
      {{1421, 2, 1}, {1421, 3, 3}, "month", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.save.day << "/" << c.save.month << "/" << c.save.year << " to "
                 << c.deadline.day << "/" << c.deadline.month << "/" << c.deadline.year);
    long days = 0;
    ASSERT_TRUE(days_between(c.save, c.deadline, &days));
    const Urgency u = urgency_of(false, true, days);
    EXPECT_EQ(std::string(c.want), urgency_name(u)) << days << " days";
    EXPECT_EQ(c.within_month, is_due_within_month(u));
  }
}

TEST(Urgency, DueWithinMonthIsWeekAndMonth) {
  EXPECT_TRUE(is_due_within_month(Urgency::kWeek));
  EXPECT_TRUE(is_due_within_month(Urgency::kMonth));
  EXPECT_FALSE(is_due_within_month(Urgency::kOverdue));
  EXPECT_FALSE(is_due_within_month(Urgency::kLater));
  EXPECT_FALSE(is_due_within_month(Urgency::kNone));
}

}  // namespace
}  // namespace ridedov::report
