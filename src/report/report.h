// The report: in verbose mode the event dump, then the header line, then the quest listing.
#ifndef RIDEDOV_REPORT_REPORT_H_
#define RIDEDOV_REPORT_REPORT_H_

#include <string>

#include "data/save_file.h"
#include "report/quest_view.h"
#include "report/sink.h"

namespace ridedov::report {

/// Prints the whole report for a loaded save, then closes both files.
void run_report(data::LoadedSave& save, const std::string& save_number, bool verbose, Sink& out);

/// "Quests for RXSAVE<n>.SAV <first_text> <second_text> v1/v2/v3  v4", then an empty line.
void print_report_header(const SaveHeader& header, Sink& out);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_REPORT_H_
