#include "report/urgency.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(Urgency, DueWithinMonthIsWeekAndMonth) {
  EXPECT_TRUE(is_due_within_month(Urgency::kWeek));
  EXPECT_TRUE(is_due_within_month(Urgency::kMonth));
  EXPECT_FALSE(is_due_within_month(Urgency::kOverdue));
  EXPECT_FALSE(is_due_within_month(Urgency::kLater));
  EXPECT_FALSE(is_due_within_month(Urgency::kNone));
}

}  // namespace
}  // namespace ridedov::report
