/*
 * Runs one report from arguments to exit status. The public run wraps the output in a report::Sink
 * and hands it to run_to, which checks the first argument, chooses a save, loads it and writes the
 * report. Usage text and load failures go to the same sink as the report. The sink is flushed once
 * run_to has returned, and err is used just for a failure of that flush.
 */
#include "driver/run.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "data/save_file.h"
#include "driver/arguments.h"
#include "driver/exit_codes.h"
#include "driver/load_overview.h"
#include "driver/newest_save.h"
#include "driver/save_choice.h"
#include "platform/save_names.h"
#include "platform/text_output.h"
#include "report/report.h"
#include "report/sink.h"

namespace ridedov::driver {

namespace {

// A failure to open the save names it by its path, whose save number may come from a file's
// name: the number is shown as the save's texts are, the rest is the program's own text.
void print_open_failure(const std::string& message, const std::string& shown_path,
                        const std::string& number, report::Sink& out) {
  // The cut at shown_path.size() below holds only for a message that begins with that path; other
  // messages are printed whole.
  if (message.compare(0, shown_path.size(), shown_path) != 0) {
    out.text(message);
    return;
  }
  out.text(kShownSavesFolder);
  out.text(platform::kSavePrefix);
  out.print("%s", number.c_str());
  out.text(platform::kSaveSuffix);
  out.text(std::string_view(message).substr(shown_path.size()));
}

int run_to(const std::vector<std::string>& args, platform::Host& host, report::Sink& out) {
  if (!args.empty()) {
    switch (check_first_argument(args[0])) {
      case ArgumentCheck::kUsageAsked:
        print_usage(out);
        return kExitOk;
      case ArgumentCheck::kOutOfRange:
        out.print("\nSaved game number must be between 0 and 99\n");
        print_usage(out);
        return kExitUsage;
      case ArgumentCheck::kNotANumber:
        print_usage(out);
        return kExitUsage;
      case ArgumentCheck::kAccepted:
        break;
    }
  }
  // An empty number asks for the newest save. A second argument, whatever it says, makes the
  // report verbose.
  const SaveChoice choice = choose_save(host, args.empty() ? "" : args[0]);
  const bool verbose = args.size() >= 2;
  const std::string shown_path = shown_save_path(choice.number);

  // The location table alone is 24 KB: keep it off the stack.
  auto save = std::make_unique<data::LoadedSave>();
  std::string message;
  if (!load_save(host, choice, LoadWords::as_report(), save.get(), &message)) {
    print_open_failure(message, shown_path, choice.number, out);
    out.print("No file selected - exiting\n");
    return kExitFailure;
  }
  report::run_report(*save, choice.number, verbose, out);
  return kExitOk;
}

}  // namespace

int run(const std::vector<std::string>& args, platform::Host& host, platform::TextOutput& out,
        std::FILE* err) {
  // A device, when there is one, is written instead of the stream.
  report::Sink sink =
      out.device != nullptr ? report::Sink(out.device.get()) : report::Sink(out.stream);
  sink.set_text_mode(out.mode);
  const int status = run_to(args, host, sink);
  // A failed flush overrides the status of run_to, so even a finished report ends in kExitFailure
  // when its text could not be written.
  if (!sink.flush()) {
    platform::write_message_line(err, std::string("ridedov: cannot write to standard output: ") +
                                          std::strerror(sink.error_number()));
    return kExitFailure;
  }
  return status;
}

int run(const std::vector<std::string>& args, platform::Host& host, std::FILE* out,
        std::FILE* err) {
  // The device stays unset here, so the sink is built on the stream.
  platform::TextOutput as_stored;
  as_stored.stream = out;
  return run(args, host, as_stored, err);
}

}  // namespace ridedov::driver
