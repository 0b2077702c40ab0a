// The dates the views show and count with: the save's date, a stored date as shown, and the
// days between two dates of the Gregorian calendar.
#ifndef RIDEDOV_REPORT_DATES_H_
#define RIDEDOV_REPORT_DATES_H_

#include "report/quest_view.h"

namespace ridedov::report {

/// A date as every view shows it: the month counted from 1. Unchecked: any values may come.
struct ShownDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

/// The save's date: header values 1 to 3 as day, month and year, as the header line shows
/// them (the month already one higher than stored).
ShownDate save_date(const SaveHeader& header);

/// A stored date (its month counted from 0) as shown.
ShownDate shown_date(const StoredDate& date);

/// True when the date lies in the Gregorian calendar: month 1 to 12, day 1 to the month's last
/// (29 February only in a leap year). Any year, 0 and negative ones too.
bool is_calendar_date(const ShownDate& date);

/// Days from `from` to `to`. False, *days untouched, when either is no calendar date.
bool days_between(const ShownDate& from, const ShownDate& to, long* days);

/// The quest's deadline minus the save's date, in days. False without a time limit, or when
/// either date is no calendar date.
bool days_left(const QuestView& quest, const SaveHeader& header, long* days);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_DATES_H_
