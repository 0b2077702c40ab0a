// The quest listing, and the giver table it shares with the event dump.
#ifndef RIDEDOV_REPORT_QUEST_LIST_H_
#define RIDEDOV_REPORT_QUEST_LIST_H_

#include <array>

#include "data/records.h"
#include "data/save_file.h"
#include "geo/landmark.h"
#include "report/sink.h"

namespace ridedov::report {

/// A giver's name as a NUL-ended text.
struct GiverName {
  const char* row = nullptr;      ///< the table's text, or null for a number
  std::array<char, 12> number{};  ///< "#" and a giver beyond the table, e.g. "#12"
  const char* c_str() const { return row != nullptr ? row : number.data(); }
};

/// The giver table's text for 0 to 11; any other giver is "#" and its number, like the
/// table's own unnamed rows.
GiverName giver_name(int giver);

/// The landmark nearest to a destination's slot, with the landmark's name left fetched in
/// readers, ready to print.
geo::Nearest fetch_nearest_landmark(const geo::Landmarks& landmarks, data::RecordReaders& readers,
                                    int destination);

/// One entry per open quest of the event queue, each followed by an empty line.
void print_quest_list(const data::LoadedSave& save, const geo::Landmarks& landmarks,
                      data::RecordReaders& readers, Sink& out);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_QUEST_LIST_H_
