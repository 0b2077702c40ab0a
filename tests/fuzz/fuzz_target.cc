// Fuzz target: one input (split as fuzz_input.h describes) is one game directory in memory and
// one command line, run through the same driver as the executable. Beyond "no crash" it checks
// what must hold for any bytes:
//   - two runs over the same directory and arguments exit alike and print the same text, the
//     second as a terminal is shown it (below); an output of 64 KB or more comes from a report,
//     whose text (after the dump in verbose mode) is compared with the save's overview instead;
//   - nothing goes to standard error, and no NUL byte reaches the output;
//   - a refused save number prints the usage text, the same whatever the files and verbose mode;
//   - a save or item list that is not there gives its open-failure line and the closing line;
//   - otherwise the exit status is 0 and the report is exactly the header line and the quests'
//     entries that the save's overview gives (the views' source), starting with its header line
//     and ending with an empty line; in verbose mode the event dump ("\nevents que: ...",
//     ending in an empty line) comes first, followed by exactly that report;
//   - the same run for a terminal sends it no control byte but the line feed: in UTF-8 the
//     stored text with every byte of a name as its glyph, in a single-byte locale every control
//     (C1 too) as '?', byte for byte in place of the stored one (one of the two for each
//     input, for outputs under 64 KB).
//   - ridedov-map's views of a reported save agree with the report: their header line and
//     entries are the report's lines in UTF-8, the JSON parses with one quest per entry, and the
//     page is UTF-8 with no control character, a marker per quest on the map and a row per quest.
// A violated property prints what failed and aborts.
#include <stdio.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "data/save_file.h"
#include "driver/arguments.h"
#include "driver/exit_codes.h"
#include "driver/load_overview.h"
#include "driver/run.h"
#include "driver/save_choice.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/json_check.h"
#include "fuzz/text_scans.h"
#include "geo/landmark.h"
#include "map/quest_table.h"
#include "map/render.h"
#include "map/route_json.h"
#include "platform/memory_host.h"
#include "platform/text_output.h"
#include "report/place_name.h"
#include "report/place_search.h"
#include "report/quest_list.h"
#include "report/quest_view.h"
#include "report/report.h"
#include "report/sink.h"
#include "report/trip.h"
#ifdef RIDEDOV_FUZZ_REPLAY
#include "support/json_value.h"
#endif
#include "text/cp437.h"

namespace ridedov::fuzz {

namespace {

constexpr std::size_t kTerminalRunBelow = 64 * 1024;

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;

  bool operator==(const RunResult& other) const {
    return status == other.status && out == other.out && err == other.err;
  }
};

[[noreturn]] void fail(const char* what, const RunResult& run) {
  std::fprintf(stderr, "fuzz property violated: %s (exit status %d, %zu bytes out)\n", what,
               run.status, run.out.size());
  std::fwrite(run.out.data(), 1, std::min<std::size_t>(run.out.size(), 4096), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

void require(bool holds, const char* what, const RunResult& run) {
  if (!holds) fail(what, run);
}

// Standard output of a run: the bytes go straight to a string, through no stream.
class StringOutput final : public platform::ByteOutput {
 public:
  explicit StringOutput(std::string* text) : text_(text) {}
  int write(std::string_view bytes) override {
    text_->append(bytes.data(), bytes.size());
    return 0;
  }
  int flush() override { return 0; }

 private:
  std::string* text_;
};

// Standard error of a run: a stream without a buffer of its own that appends to a string. A
// memory stream would allocate and clear 8 KB for it at every run.
class ErrorCapture {
 public:
  explicit ErrorCapture(std::string* text) {
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* data, std::size_t size) -> ssize_t {
      static_cast<std::string*>(cookie)->append(data, size);
      return static_cast<ssize_t>(size);
    };
    file_ = ::fopencookie(text, "w", io);
    if (file_ == nullptr || std::setvbuf(file_, nullptr, _IONBF, 0) != 0) {
      std::perror("fuzz: fopencookie");
      std::abort();
    }
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  ~ErrorCapture() { std::fclose(file_); }

  std::FILE* file() { return file_; }

 private:
  std::FILE* file_ = nullptr;
};

// The run's exit status and texts, into *result.
void run_into(const std::vector<std::string>& args, platform::Host& host, text::TextMode mode,
              RunResult* result) {
  result->out.clear();
  result->err.clear();
  ErrorCapture err(&result->err);
  platform::TextOutput output;
  output.device = std::make_unique<StringOutput>(&result->out);
  output.mode = mode;
  result->status = driver::run(args, host, output, err.file());
}

RunResult run_once(const std::vector<std::string>& args, platform::Host& host) {
  RunResult result;
  run_into(args, host, text::TextMode::kRaw, &result);
  return result;
}

// Texts kept from one input to the next, each emptied before use: a long text made anew for
// every input is memory that the allocator maps and the kernel clears each time, a tenth of
// the fuzzer's time.
struct Buffers {
  RunResult run;       // the run under test
  RunResult terminal;  // the same run as a terminal is shown it
  std::string report;  // the report as the save's overview gives it
  std::string listing;
  std::string report_utf8;
  std::string document;
};

Buffers& buffers() {
  static Buffers kept;
  return kept;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string in_other_case(std::string name, bool to_lower) {
  for (char& c : name) {
    if (to_lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!to_lower && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// The game directory of an input, which hands its files' bytes over to it.
platform::MemoryHost make_game_directory(FuzzInput& in) {
  std::string save_name = "RXSAVE" + in.save_number + ".SAV";
  std::string item_list_name = "tessmere.lst";
  if (in.other_case_names) {
    save_name = in_other_case(save_name, true);
    item_list_name = in_other_case(item_list_name, false);
  }
  platform::MemoryHost host;
  host.add_folder({"SAVES"});
  if (in.save_present) host.add_file({"SAVES", save_name}, std::move(in.save));
  if (in.item_list_present) host.add_file({item_list_name}, std::move(in.item_list));
  return host;
}

void check_refused(const FuzzInput& in, driver::ArgumentCheck check, const RunResult& run) {
  const int expected =
      check == driver::ArgumentCheck::kUsageAsked ? driver::kExitOk : driver::kExitUsage;
  require(run.status == expected, "wrong exit status after the usage text", run);
  require(starts_with(run.out, "\n") && ends_with(run.out, "saved game will be reported.\n"),
          "a refused save number did not print the usage text", run);
  // Neither the files nor a second argument play a part: compare with a bare command line
  // in an empty directory.
  platform::MemoryHost empty;
  require(run_once({in.save_number}, empty) == run,
          "the files or a second argument changed what a refused save number prints", run);
}

// The glyph of the byte 0x0A, U+25D9, in UTF-8.
constexpr const char* kLineFeedGlyph = "\xE2\x97\x99";

// The report as the views show it: every line in UTF-8, into *text.
void report_in_utf8(const std::string& report, std::string* text) {
  text->clear();
  std::size_t at = 0;
  while (at < report.size()) {
    const std::size_t end = std::min(report.find('\n', at), report.size());
    text::append_cp437_as_utf8(std::string_view(report).substr(at, end - at), text);
    if (end < report.size()) *text += '\n';
    at = end + 1;
  }
}

void check_json(const report::SaveOverview& overview, const RunResult& run);
void check_page(const report::SaveOverview& overview, const RunResult& run);

// `report` is the run's report (after the dump in verbose mode), stored bytes.
void check_views(const report::SaveOverview& overview, const std::string& report,
                 std::size_t save_length, const RunResult& run) {
  std::string& listing = buffers().listing;
  listing = map::header_line(overview.header);
  listing += "\n\n";
  for (const report::QuestView& quest : overview.quests) {
    map::append_entry_text(quest, &listing);
    listing += "\n\n";
  }
  // A stored byte 0x0A is a line break in the report and its glyph in the views.
  for (std::size_t at = listing.find(kLineFeedGlyph); at != std::string::npos;
       at = listing.find(kLineFeedGlyph, at)) {
    listing.replace(at, std::strlen(kLineFeedGlyph), "\n");
  }
  std::string& report_text = buffers().report_utf8;
  report_in_utf8(report, &report_text);
  if (listing != report_text) {
    std::size_t at = 0;
    while (at < listing.size() && at < report_text.size() && listing[at] == report_text[at]) ++at;
    std::fprintf(stderr, "views and report differ from byte %zu:\nviews:  %.80s\nreport: %.80s\n",
                 at, listing.c_str() + at, report_text.c_str() + at);
    fail("the views' entries are not the report's", run);
  }

  // One of the two documents per input, so that the check costs one rendering: which one is
  // taken from the save's length (its lowest bit already picks the terminal mode).
  if (save_length / 2 % 2 == 0) {
    check_json(overview, run);
  } else {
    check_page(overview, run);
  }
}

// A route from the first loaded place through every quest: each stop at a loaded place, its
// legs adding up to its length, a Get quest's delivery after its pick-up, and its JSON member
// a document of its own.
void check_route(const report::SaveOverview& overview, const RunResult& run) {
  if (overview.places.empty()) return;
  const report::Route route =
      report::plan_trip(overview, {overview.places.front().slot, {}, /*with_overdue=*/true});
  long legs = 0;
  std::vector<long> picked_up_at(overview.quests.size(), -1);
  for (std::size_t s = 0; s < route.stops.size(); ++s) {
    const report::RouteStop& stop = route.stops[s];
    require(report::loaded_place(overview, stop.place) != nullptr,
            "a route's stop is at no loaded place", run);
    legs += stop.distance;
    for (const report::StopTask& task : stop.tasks) {
      if (task.role == report::TaskRole::kPickUp) picked_up_at[task.quest] = static_cast<long>(s);
      if (task.role == report::TaskRole::kDeliver) {
        require(picked_up_at[task.quest] >= 0, "a route delivers before its pick-up", run);
      }
    }
  }
  require(legs == route.distance, "a route's legs do not add up to its length", run);
  long stops = -1;
  std::string error;
  require(check_json_document(map::route_json(overview, route), "stops", &stops, &error) &&
              stops == static_cast<long>(route.stops.size()),
          "a route's JSON does not parse", run);
}

// A place named by its name as every view shows it is found, or is among the places the name
// fits: typing what the map shows never gets "no such place". A name of digits alone is a slot
// number, and a blank one names nothing.
void check_place_search(const report::SaveOverview& overview, const RunResult& run) {
  const std::size_t asked = std::min<std::size_t>(overview.places.size(), 8);
  for (std::size_t i = 0; i < asked; ++i) {
    const std::string shown = report::shown_place_name(overview.places[i]);
    const std::size_t first = shown.find_first_not_of(" \t");
    if (first == std::string::npos ||
        shown.find_first_not_of("0123456789 \t", first) == std::string::npos) {
      continue;
    }
    const report::PlaceSearch found = report::find_place(overview.places, shown);
    require(found.outcome != report::PlaceSearch::kUnknown, "a place's shown name finds no place",
            run);
    require(found.outcome != report::PlaceSearch::kFound || found.place != nullptr,
            "a place found is none", run);
  }
}

void check_json(const report::SaveOverview& overview, const RunResult& run) {
  std::string& json = buffers().document;
  json.clear();
  map::render_json(overview, &json);
  long quests = -1;
  std::string error;
  require(check_json_document(json, "quests", &quests, &error), "the JSON does not parse", run);
  require(quests >= 0 && static_cast<std::size_t>(quests) == overview.quests.size(),
          "the JSON does not hold one quest per entry", run);
#ifdef RIDEDOV_FUZZ_REPLAY
  // The replay checks the one-pass check against the tests' tree parser on every document.
  fixture::JsonValue doc;
  require(fixture::parse_json(json, &doc, &error) &&
              doc["quests"].items.size() == static_cast<std::size_t>(quests),
          "the JSON check and the tree parser disagree", run);
#endif
  check_route(overview, run);
  check_place_search(overview, run);
}

void check_page(const report::SaveOverview& overview, const RunResult& run) {
  std::string& page = buffers().document;
  page.clear();
  map::render_html(overview, &page);
  require(clean_utf8(page.data(), page.size()), "the page is not clean UTF-8", run);
  // The quests whose destination the map can place, asked of each quest itself rather than
  // of a second table.
  std::size_t on_map = 0;
  for (const report::QuestView& quest : overview.quests) {
    if (map::is_drawn(quest.destination, overview)) ++on_map;
  }
  static constexpr const char* kTags[] = {"<g class=\"quest ", "<tr><td class=\"num\">",
                                          "<tr class=\"overdue\"><td class=\"num\">"};
  std::size_t counts[3];
  count_tags(page.data(), page.size(), kTags, 3, counts);
  require(counts[0] == on_map, "not one marker per quest on the map", run);
  require(counts[1] + counts[2] == overview.quests.size(), "not one table row per quest", run);
}

void check_report(const FuzzInput& in, std::size_t save_length, const RunResult& run,
                  platform::Host& host) {
  require(run.status == driver::kExitOk, "a report did not exit with status 0", run);
  auto save = std::make_unique<data::LoadedSave>();
  std::string message;
  require(driver::load_save(host, driver::named_save(in.save_number),
                            driver::LoadWords::as_report(), save.get(), &message),
          "the views could not load the save the report read", run);
  data::RecordReaders readers(*save);
  geo::NearestLandmarks nearest(save->locations);
  const report::SaveOverview overview =
      report::overview_of(*save, in.save_number, readers, nearest);

  // The report as the overview has it: the header line, then each quest's entry as stored.
  std::string& report = buffers().report;
  report.clear();
  {
    report::Sink sink(&report);
    report::print_report_header(overview.header, sink);
  }
  for (const report::QuestView& quest : overview.quests) report::append_quest_entry(quest, &report);
  require(starts_with(report, "Quests for RXSAVE" + in.save_number + ".SAV "),
          "the report does not start with its header line", run);
  require(ends_with(report, "\n\n"), "the report does not end with an empty line", run);
  if (!in.verbose) {
    require(run.out == report, "the report is not the overview's header line and entries", run);
  } else {
    // Names in the dump may hold any text, the header's included, so the dump is told apart by
    // length: whatever precedes the report's exact text.
    require(run.out.size() > report.size() && ends_with(run.out, report),
            "verbose output is not the event dump followed by the report", run);
    const std::string_view dump =
        std::string_view(run.out).substr(0, run.out.size() - report.size());
    require(starts_with(dump, "\nevents que: ") && ends_with(dump, "\n\n"),
            "the event dump is not framed by its count line and an empty line", run);
  }
  check_views(overview, report, save_length, run);
}

// Every byte's glyph in UTF-8, as a UTF-8 terminal is shown a stored byte.
class Glyphs {
 public:
  Glyphs() {
    for (int byte = 0; byte < 256; ++byte) {
      std::string utf8;
      text::append_cp437_as_utf8(std::string(1, static_cast<char>(byte)), &utf8);
      if (utf8.size() > sizeof glyphs_[0].bytes) std::abort();
      std::memcpy(glyphs_[byte].bytes, utf8.data(), utf8.size());
      glyphs_[byte].length = utf8.size();
    }
  }
  const Glyph* table() const { return glyphs_; }

 private:
  Glyph glyphs_[256];
};

// One terminal mode per input, so that the check costs one run more: which one is taken from
// the save's length. Either shows the stored text glyph for glyph or byte for byte, so it is
// also the check that a second run over the same bytes prints the same.
void check_terminal_mode(const std::vector<std::string>& args, platform::Host& host, bool utf8,
                         const RunResult& raw) {
  if (utf8) {
    RunResult& shown = buffers().terminal;
    run_into(args, host, text::TextMode::kUtf8, &shown);
    require(shown.status == raw.status && shown.err == raw.err,
            "the exit status or the messages changed with the text mode", shown);
    require(!has_terminal_control(shown.out.data(), shown.out.size(), false),
            "a control byte reached a UTF-8 terminal", shown);
    static const Glyphs glyphs;
    require(glyph_for_glyph(raw.out.data(), raw.out.size(), shown.out.data(), shown.out.size(),
                            glyphs.table()),
            "the UTF-8 terminal's text is not the stored text glyph for glyph", shown);
    return;
  }
  RunResult& safe = buffers().terminal;
  run_into(args, host, text::TextMode::kSafeBytes, &safe);
  require(safe.err == raw.err, "the messages changed with the text mode", safe);
  require(safe.status == raw.status && safe.out.size() == raw.out.size(),
          "the single-byte terminal's text is not the stored text byte for byte", safe);
  require(byte_for_byte_but_controls(raw.out.data(), safe.out.data(), safe.out.size()),
          "the single-byte terminal got other than the stored byte or '?' for a control", safe);
  require(!has_terminal_control(safe.out.data(), safe.out.size(), true),
          "a control byte reached a single-byte terminal", safe);
}

void check_run(FuzzInput& in) {
  // Which checks an input takes turns on its save's length; the bytes go to the host.
  const std::size_t save_length = in.save.size();
  platform::MemoryHost host = make_game_directory(in);
  std::vector<std::string> args{in.save_number};
  if (in.verbose) args.push_back("v");

  RunResult& run = buffers().run;
  run_into(args, host, text::TextMode::kRaw, &run);
  require(run.err.empty(), "text on standard error while standard output was writable", run);
  require(run.out.find('\0') == std::string::npos, "a NUL byte in the output", run);
  // A second run in a terminal mode is compared with the first (glyph for glyph in UTF-8, byte
  // for byte but for controls shown as '?' in a single-byte set). An output of 64 KB or more
  // comes from a report, whose text is compared with the save's overview below instead.
  if (run.out.size() < kTerminalRunBelow) {
    check_terminal_mode(args, host, save_length % 2 == 0, run);
  }

  const driver::ArgumentCheck check = driver::check_first_argument(in.save_number);
  if (check != driver::ArgumentCheck::kAccepted) {
    check_refused(in, check, run);
    return;
  }
  const bool save_findable = in.save_present && in.save_number.find('/') == std::string::npos &&
                             in.save_number.find('\\') == std::string::npos;
  if (!save_findable) {
    require(run.status == driver::kExitFailure &&
                run.out == ".\\SAVES\\RXSAVE" + in.save_number +
                               ".SAV: No such file or directory\nNo file selected - exiting\n",
            "a missing save did not give the open-failure line and the closing line", run);
    return;
  }
  if (!in.item_list_present) {
    require(run.status == driver::kExitFailure &&
                run.out == "tessmere.lst: No such file or directory\nNo file selected - exiting\n",
            "a missing item list did not give the open-failure line and the closing line", run);
    return;
  }
  check_report(in, save_length, run, host);
}

}  // namespace

}  // namespace ridedov::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ridedov::fuzz::FuzzInput in;
  // -1 keeps inputs that stand for no run out of the corpus.
  if (!ridedov::fuzz::decode_input(data, size, &in)) return -1;
  ridedov::fuzz::check_run(in);
  return 0;
}
