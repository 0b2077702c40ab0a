/*
 * Writes the whole report to one sink: the event dump if verbose, then the header line, then the
 * quest listing, with one set of record readers shared by the dump and the listing.
 */
#include "report/report.h"

#include "data/records.h"
#include "report/dates.h"
#include "report/event_dump.h"
#include "report/quest_list.h"

namespace ridedov::report {

void run_report(data::LoadedSave& save, const std::string& save_number, bool verbose, Sink& out) {
  data::RecordReaders readers(save);
  // The run's one landmark memo: the dump and the listing share its searches.
  geo::NearestLandmarks nearest(save.locations);
  if (verbose) print_event_dump(save, nearest, readers, out);
  print_report_header(read_save_header(save, save_number), out);
  print_quest_list(save, readers, nearest, out);
  // Closed only now, since read_save_header still takes its two texts from the save file.
  save.close_files();
}

void print_report_header(const SaveHeader& header, Sink& out) {
  const ShownDate date = save_date(header);
  out.print("Quests for RXSAVE%s.SAV %s %s %d/%d/%d  %d\n\n", header.number.c_str(),
            header.first_text.data(), header.second_text.data(), date.day, date.month, date.year,
            header.header_values[3]);
}

}  // namespace ridedov::report
