// Where ridedov-map's output goes: the chosen view, made in pieces, to standard output or into
// the file -o names (replaced whole once all of it is written), the file --open writes and
// opens in the web browser, and the program's one-line messages and notes.
#ifndef RIDEDOV_DRIVER_VIEW_OUTPUT_H_
#define RIDEDOV_DRIVER_VIEW_OUTPUT_H_

#include <cstdio>
#include <string>

#include "driver/map_options.h"
#include "report/quest_view.h"

namespace ridedov::driver {

/// "ridedov-map: <line>" and a line break on standard error, flushed. The words in it may come
/// from the command line or a file's name: shown as platform::write_message_line shows a line,
/// so no control reaches a terminal raw.
void print_message(std::FILE* err, const std::string& line);

/// A failed load's message (load_overview.h), which ends in a line break, as print_message
/// prints a line.
void print_load_failure(std::FILE* err, const std::string& message);

/// The line and a line break on standard output, shown as print_message shows it, flushed.
void print_note(std::FILE* out, const std::string& line);

/// Writes the whole text to a stream and flushes it; false with *error set to the system's
/// reason when the write or the flush fails.
bool write_stream(std::FILE* out, const std::string& text, std::string* error);

/// Writes the view of the overview in `format` to the stream as it is made; false with *error
/// set as write_stream sets it.
bool write_view(const report::SaveOverview& overview, MapFormat format, std::FILE* out,
                std::string* error);

/// Writes the view into the file at `output`, which it replaces whole once all is written; a
/// page that `reloads` asks the browser to load it again every few seconds, to follow a watch.
/// False with *error set to the reason; the file is then as it was.
bool write_view_file(const report::SaveOverview& overview, MapFormat format,
                     const std::string& output, bool reloads, std::string* error);

/// The name of the file --open writes without -o, named after the save and the format
/// ("RXSAVE3.html").
std::string open_file_name(const std::string& number, MapFormat format);

/// With --open and no -o, sets options->output to open_file_name(number) in a folder of the
/// user's own in the temporary folder (platform::private_temporary_folder). False, with the
/// message printed to err, when that folder cannot be used.
bool place_for_open(const std::string& number, MapOptions* options, std::FILE* err);

/// Opens the written file in the web browser and says on out which file that was, by its
/// absolute path, in a line shown as print_note shows it. Returns the exit status, a failure
/// printed to err.
int open_written_file(const std::string& output, std::FILE* out, std::FILE* err);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_VIEW_OUTPUT_H_
