// The words a player reads on the map's page and in its titles, as the page's board words them:
// a date of the game as "12 May 1421", the save named by its file, name and note, and what
// changed about a quest since a save compared with. Every text is UTF-8, not yet escaped.
#ifndef RIDEDOV_MAP_PLAYER_WORDS_H_
#define RIDEDOV_MAP_PLAYER_WORDS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "report/dates.h"
#include "report/quest_changes.h"
#include "report/quest_view.h"

namespace ridedov::map {

/// "12 May 1421": the day, the month's three letters and the year; a date that cannot be one
/// (month outside 1 to 12, day outside 1 to 31) as its values, "day 0, month 13, year 1421".
std::string player_date(const report::ShownDate& date);

/// The save as a player names it: its file, its name and its note (the texts stored at its
/// start, the note in quotes), and the game's date, joined by dashes, an empty text left out:
/// "RXSAVE3.SAV — Aldric — “before the bridge” — 14 Oct 1412".
std::string save_title(const report::SaveHeader& header);

/// What changed about a quest since the earlier save, `was` as that save held it:
/// "due 12 Mar 1421, was 3 Mar 1421", "deliver to Saltreach, was Harrowgate", or both joined
/// by "; ". A limit that came or went reads "due 12 Mar 1421, was no time limit".
std::string change_words(const report::QuestView& now, const report::QuestView& was,
                         const report::ChangedQuest& change);

/// The change_words of each quest of a compared overview, by its position among the quests.
class ChangeWords {
 public:
  /// Nothing changed for any quest when the overview is compared with no save.
  explicit ChangeWords(const report::SaveOverview& overview);

  /// Whether the quest at this position changed.
  bool changed(std::size_t quest) const { return !changes_.empty() && changes_[quest] != nullptr; }
  /// A line break and the quest's change_words, escaped for XML, as the quest's marker title
  /// and its row of the table end with it; empty for a quest that did not change.
  std::string xml_line(std::size_t quest) const;

 private:
  const report::SaveOverview& overview_;
  std::vector<const report::ChangedQuest*> changes_;
};

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_PLAYER_WORDS_H_
