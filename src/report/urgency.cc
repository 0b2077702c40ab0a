#include "report/urgency.h"

namespace ridedov::report {

namespace {

constexpr long kWeekDays = 7;
constexpr long kMonthDays = 30;

}  // namespace

Urgency urgency_of(bool no_limit, bool has_days_left, long days_left) {
  if (no_limit || !has_days_left) return Urgency::kNone;
  // "Due today" is still in time: only a deadline already behind the save's date is overdue.
  if (days_left < 0) return Urgency::kOverdue;
  if (days_left <= kWeekDays) return Urgency::kWeek;
  if (days_left <= kMonthDays) return Urgency::kMonth;
  return Urgency::kLater;
}

const char* urgency_name(Urgency urgency) {
  switch (urgency) {
    case Urgency::kOverdue:
      return "overdue";
    case Urgency::kWeek:
      return "week";
    case Urgency::kMonth:
      return "month";
    case Urgency::kLater:
      return "later";
    case Urgency::kNone:
      break;
  }
  return "none";
}

}  // namespace ridedov::report
