// The event dump of verbose mode: every record of the event queue, raw, before the report.
#ifndef RIDEDOV_REPORT_EVENT_DUMP_H_
#define RIDEDOV_REPORT_EVENT_DUMP_H_

#include "data/records.h"
#include "data/save_file.h"
#include "geo/landmark.h"
#include "report/sink.h"

namespace ridedov::report {

/// "events que: <count>", then per record its date line, words 13 to 23 in decimal and in hex,
/// and a line of the names it refers to.
void print_event_dump(const data::LoadedSave& save, geo::NearestLandmarks& nearest,
                      data::RecordReaders& readers, Sink& out);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_EVENT_DUMP_H_
