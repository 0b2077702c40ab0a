/*
 * Turns the save's date and a quest's stored deadline into one shown form, checks both against the
 * Gregorian calendar, and subtracts their day numbers. The check comes first because the day count
 * itself accepts any month or day.
 */
#include "report/dates.h"

namespace ridedov::report {

namespace {

bool is_leap(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days since 1970-01-01 of a Gregorian date, for any year (the proleptic calendar).
long days_from_civil(long y, long m, long d) {
  // Years start in March here, so a leap day falls at the end of its year.
  y -= m <= 2 ? 1 : 0;
  // Rounds down for negative years too: -1 gives era -1 and year 399 within it.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // For 1 May, m + (-3) is 2 and (153 * 2 + 2) / 5 is 61, the days of March and April.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

ShownDate save_date(const SaveHeader& header) {
  const int* v = header.header_values;
  return {v[2], v[1], v[0]};
}

ShownDate shown_date(const StoredDate& date) { return {date.year, date.month + 1, date.day}; }

bool is_calendar_date(const ShownDate& date) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.month < 1 || date.month > 12 || date.day < 1) return false;
  const int last = kDays[date.month - 1] + (date.month == 2 && is_leap(date.year) ? 1 : 0);
  return date.day <= last;
}

bool days_between(const ShownDate& from, const ShownDate& to, long* days) {
  if (!is_calendar_date(from) || !is_calendar_date(to)) return false;
  *days =
      days_from_civil(to.year, to.month, to.day) - days_from_civil(from.year, from.month, from.day);
  return true;
}

bool days_left(const QuestView& quest, const SaveHeader& header, long* days) {
  if (quest.no_limit) return false;
  return days_between(save_date(header), shown_date(quest.deadline), days);
}

}  // namespace ridedov::report
