// The quest listing: the text of every listed quest, rendered from the quest view.
#ifndef RIDEDOV_REPORT_QUEST_LIST_H_
#define RIDEDOV_REPORT_QUEST_LIST_H_

#include <cstddef>
#include <string>

#include "data/records.h"
#include "data/save_file.h"
#include "geo/landmark.h"
#include "report/quest_view.h"
#include "report/sink.h"

namespace ridedov::report {

/// One quest's entry as the listing prints it, ended by an empty line.
void print_quest_entry(const QuestView& quest, Sink& out);
/// The most bytes an entry with its names as stored takes.
inline constexpr std::size_t kStoredEntryRoom = 512;
/// The entry with its names as stored, written at p (room for kStoredEntryRoom bytes): no
/// sink to make for one entry. Returns the end of what was written.
char* put_stored_quest_entry(const QuestView& quest, char* p);
/// The same entry appended to *out.
void append_quest_entry(const QuestView& quest, std::string* out);

/// One entry per open quest of the event queue, each followed by an empty line.
void print_quest_list(const data::LoadedSave& save, data::RecordReaders& readers,
                      geo::NearestLandmarks& nearest, Sink& out);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_QUEST_LIST_H_
