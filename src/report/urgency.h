// How near a quest's deadline is, in the few steps every view shows: the table's overdue rows,
// the map's markers and filters, the page's chips and counts all ask this one rule.
#ifndef RIDEDOV_REPORT_URGENCY_H_
#define RIDEDOV_REPORT_URGENCY_H_

namespace ridedov::report {

enum class Urgency {
  kOverdue,  ///< the deadline has passed: fewer than 0 days left
  kWeek,     ///< 0 to 7 days left: "due today" and "7 days" included
  kMonth,    ///< 8 to 30 days left
  kLater,    ///< more than 30 days left
  kNone,     ///< no time limit, or the days left are unknown (either date is no calendar date)
};

/// The urgency of a quest: `no_limit` as the quest view holds it, and its days left (the
/// deadline minus the save's date) when `has_days_left`. Without a limit the days are not
/// looked at; a limit whose days cannot be counted gives kNone, since neither "overdue" nor
/// "due soon" can be told of it.
Urgency urgency_of(bool no_limit, bool has_days_left, long days_left);

/// "overdue", "week", "month", "later" or "none".
const char* urgency_name(Urgency urgency);

/// True for kWeek and kMonth: the quests "due within 30 days".
inline bool is_due_within_month(Urgency urgency) {
  return urgency == Urgency::kWeek || urgency == Urgency::kMonth;
}

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_URGENCY_H_
