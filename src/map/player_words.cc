/*
 * Turns dates, a save's header and a quest's changes into the words a player reads. ChangeWords
 * files the comparison's changes by quest position once, and xml_line then looks one up, words it
 * and escapes it. It keeps a reference to the overview and pointers into its comparison, so the
 * overview must outlive it unchanged.
 */
#include "map/player_words.h"

#include "map/escape.h"
#include "report/place_name.h"

namespace ridedov::map {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "due 12 May 1421", or "no time limit".
std::string deadline_words(const report::QuestView& quest) {
  if (quest.no_limit) return "no time limit";
  return "due " + player_date(report::shown_date(quest.deadline));
}

}  // namespace

std::string player_date(const report::ShownDate& date) {
  // The month check also keeps the index into kMonths within 0 to 11. The day is not held against
  // the month's length, so 31 Feb is worded as a date.
  if (date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31) {
    return std::to_string(date.day) + " " + kMonths[date.month - 1] + " " +
           std::to_string(date.year);
  }
  return "day " + std::to_string(date.day) + ", month " + std::to_string(date.month) + ", year " +
         std::to_string(date.year);
}

std::string save_title(const report::SaveHeader& header) {
  std::string title = game_text(header.file_name());
  const std::string name = game_text({header.first_text.data(), header.first_text.size()});
  const std::string note = game_text({header.second_text.data(), header.second_text.size()});
  if (!name.empty()) title += " \u2014 " + name;
  if (!note.empty()) title += " \u2014 \u201c" + note + "\u201d";
  return title + " \u2014 " + player_date(report::save_date(header));
}

std::string change_words(const report::QuestView& now, const report::QuestView& was,
                         const report::ChangedQuest& change) {
  std::string words;
  if (change.deadline) {
    // Between two dates the second "due " is dropped by cutting four characters: "due 12 Mar 1421,
    // was 3 Mar 1421". If either side has no limit, the earlier words stay whole.
    const std::string before = deadline_words(was);
    words =
        deadline_words(now) + ", was " + (was.no_limit || now.no_limit ? before : before.substr(4));
  }
  if (change.delivery) {
    if (!words.empty()) words += "; ";
    words += "deliver to " + report::shown_place_name(now.delivery) + ", was " +
             report::shown_place_name(was.delivery);
  }
  return words;
}

ChangeWords::ChangeWords(const report::SaveOverview& overview) : overview_(overview) {
  // Without a comparison nothing is kept: a table of thousands asks every quest.
  if (overview.comparison == nullptr) return;
  changes_.assign(overview.quests.size(), nullptr);
  // `after` is a position among this overview's quests and must be below their number.
  for (const report::ChangedQuest& m : overview.comparison->changes.changed) changes_[m.after] = &m;
}

std::string ChangeWords::xml_line(std::size_t quest) const {
  if (!changed(quest)) return "";
  // A changed quest implies a comparison, so the pointer followed below is not null.
  const report::ChangedQuest* m = changes_[quest];
  std::string line = "\n";
  xml_text(
      change_words(overview_.quests[quest], overview_.comparison->earlier.quests[m->before], *m),
      &line);
  return line;
}

}  // namespace ridedov::map
