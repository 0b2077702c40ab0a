// The page's way into the core, and its only one: a game folder built in memory from the files
// the player picked, then the save list, the report and the views of one save, each written
// into the folder's output buffer for the wrapper (web/api.js) to copy out. Every rule (file
// lookup, the newest save, the report itself) is the command-line program's own code.
#include "boundary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/save_file.h"
#include "driver/arguments.h"
#include "driver/exit_codes.h"
#include "driver/newest_save.h"
#include "driver/run.h"
#include "driver/save_choice.h"
#include "geo/landmark.h"
#include "map/escape.h"
#include "map/quest_table.h"
#include "map/render.h"
#include "platform/dos_stamp.h"
#include "platform/host.h"
#include "platform/memory_host.h"
#include "platform/save_search.h"
#include "report/quest_changes.h"
#include "report/quest_view.h"
#include "text/cp437.h"

namespace {

using ridedov::platform::RelativePath;

// "SAVES/RXSAVE1.SAV" as names; false for an empty path or an empty, "." or ".." name.
bool split_path(const char* text, RelativePath* path) {
  path->clear();
  if (text == nullptr) return false;
  std::string name;
  for (const char* p = text;; ++p) {
    if (*p == '/' || *p == '\0') {
      if (!ridedov::platform::is_entry_name(name)) return false;
      path->push_back(name);
      name.clear();
      if (*p == '\0') return true;
    } else {
      name += *p;
    }
  }
}

// A browser's last-modified time (milliseconds since 1970, UTC) as the host's clock holds it:
// whole seconds, rounded down, within what time_t holds here.
std::time_t seconds_of(double milliseconds) {
  if (!std::isfinite(milliseconds)) return 0;
  const double seconds = std::floor(milliseconds / 1000.0);
  constexpr auto kLow = static_cast<double>(std::numeric_limits<std::time_t>::min());
  constexpr auto kHigh = static_cast<double>(std::numeric_limits<std::time_t>::max());
  if (seconds <= kLow) return std::numeric_limits<std::time_t>::min();
  if (seconds >= kHigh) return std::numeric_limits<std::time_t>::max();
  return static_cast<std::time_t>(seconds);
}

// The arguments of `ridedov` (number empty), `ridedov N`, or `ridedov N x` (verbose not 0).
std::vector<std::string> arguments_of(const char* number, int verbose) {
  std::vector<std::string> args;
  const std::string text = number != nullptr ? number : "";
  if (!text.empty()) {
    args.push_back(text);
    if (verbose != 0) args.emplace_back("x");
  }
  return args;
}

// Runs the program's own driver with these arguments, its standard output into *out.
int run_into(const std::vector<std::string>& args, ridedov::platform::Host& host,
             std::string* out) {
  char* out_data = nullptr;
  std::size_t out_size = 0;
  char* err_data = nullptr;
  std::size_t err_size = 0;
  std::FILE* out_stream = ::open_memstream(&out_data, &out_size);
  std::FILE* err_stream = ::open_memstream(&err_data, &err_size);
  int status = ridedov::driver::kExitFailure;
  if (out_stream != nullptr && err_stream != nullptr) {
    status = ridedov::driver::run(args, host, out_stream, err_stream);
  }
  if (out_stream != nullptr) std::fclose(out_stream);
  if (err_stream != nullptr) std::fclose(err_stream);
  out->assign(out_data != nullptr ? out_data : "", out_size);
  // Only a failed write to the output stream goes to the error stream: show it after.
  if (err_data != nullptr) out->append(err_data, err_size);
  std::free(out_data);
  std::free(err_data);
  return status;
}

}  // namespace

namespace {

// The picked folder as the program sees it: names, kinds and times from the browser's file list,
// and of each file only the bytes the page read for it. While `asked` is set, every file opens
// on no bytes and is noted there instead: which files a run reads, found without reading one.
class PickedFolder final : public ridedov::platform::Host {
 public:
  struct File {
    bool given = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // why its bytes could not be read, when they could not
  };
  struct Asked {
    RelativePath path;       // as added
    std::int64_t reach = 0;  // no read goes past this many bytes
  };

  ridedov::platform::MemoryHost names;
  std::map<RelativePath, File> files;  // by the path as added
  std::vector<Asked>* asked = nullptr;

  std::unique_ptr<ridedov::platform::File> open_file(const RelativePath& path, std::int64_t reach,
                                                     std::string* error) override {
    RelativePath stored;
    // The name host's own answer for what is no file: the reasons of the other hosts.
    if (names.open_file(path, 0, error) == nullptr || !names.resolve(path, &stored)) return nullptr;
    File& file = files.at(stored);
    const std::int64_t reachable = std::max<std::int64_t>(reach, 0);
    if (asked != nullptr) {
      asked->push_back({stored, reachable});
      return std::make_unique<ridedov::platform::MemoryFile>(std::vector<std::uint8_t>());
    }
    if (!file.error.empty()) {
      *error = file.error;
      return nullptr;
    }
    const auto kept = static_cast<std::size_t>(
        std::min<std::uint64_t>(file.bytes.size(), static_cast<std::uint64_t>(reachable)));
    return std::make_unique<ridedov::platform::MemoryFile>(file.bytes.data(), kept);
  }

  bool list_folder(const RelativePath& path,
                   std::vector<ridedov::platform::FolderEntry>* entries) override {
    return names.list_folder(path, entries);
  }
};

}  // namespace

// One game folder as the player picked it, and the last result asked of it.
struct RidedovGame {
  PickedFolder host;
  std::string output;
  // The overview last asked for, and the number it was asked by; dropped when bytes change.
  std::unique_ptr<ridedov::report::SaveOverview> overview;
  std::string overview_number;

  void changed() { overview.reset(); }
  PickedFolder::File* find_file(const char* text) {
    RelativePath path;
    if (!split_path(text, &path)) return nullptr;
    const auto found = host.files.find(path);
    return found != host.files.end() ? &found->second : nullptr;
  }
};

namespace {

// The overview of the save a selection names, loaded as the program loads it: no number is the
// newest save, a number is taken as the program takes its first argument. Null when the
// program would report no save for it (usage text, or a file that cannot be opened).
const ridedov::report::SaveOverview* overview_for(RidedovGame& game, const char* number) {
  const std::string text = number != nullptr ? number : "";
  if (game.overview != nullptr && game.overview_number == text) return game.overview.get();
  game.overview.reset();
  ridedov::driver::SaveChoice choice;
  if (text.empty()) {
    choice = ridedov::driver::choose_newest_save(game.host);
  } else if (ridedov::driver::check_first_argument(text) ==
             ridedov::driver::ArgumentCheck::kAccepted) {
    choice = ridedov::driver::named_save(text);
  } else {
    return nullptr;
  }
  // The location table alone is 24 KB: keep it off the stack.
  auto save = std::make_unique<ridedov::data::LoadedSave>();
  std::string message;
  if (!ridedov::driver::load_chosen_save(game.host, choice, save.get(), &message)) {
    return nullptr;
  }
  ridedov::data::RecordReaders readers(*save);
  ridedov::geo::NearestLandmarks nearest(save->locations);
  game.overview = std::make_unique<ridedov::report::SaveOverview>(
      ridedov::report::overview_of(*save, choice.number, readers, nearest));
  game.overview_number = text;
  save->close_files();
  return game.overview.get();
}

void append_field(const char* name, const std::string& value, std::string* out) {
  *out += '"';
  *out += name;
  *out += "\":";
  ridedov::map::json_string(value, out);
  *out += ',';
}

void append_field(const char* name, long value, std::string* out) {
  *out += '"';
  *out += name;
  *out += "\":";
  *out += std::to_string(value);
  *out += ',';
}

void append_field(const char* name, bool value, std::string* out) {
  *out += '"';
  *out += name;
  *out += "\":";
  *out += value ? "true" : "false";
  *out += ',';
}

void append_two_digits(int value, std::string* out) {
  *out += static_cast<char>('0' + value / 10 % 10);
  *out += static_cast<char>('0' + value % 10);
}

// "YYYY-MM-DD HH:MM:SS" of a packed stamp, seconds even as the stamp holds them.
std::string stamp_text(std::uint16_t date, std::uint16_t time) {
  std::string text = std::to_string(1980 + (date >> 9));
  text += '-';
  append_two_digits((date >> 5) & 0x0F, &text);
  text += '-';
  append_two_digits(date & 0x1F, &text);
  text += ' ';
  append_two_digits(time >> 11, &text);
  text += ':';
  append_two_digits((time >> 5) & 0x3F, &text);
  text += ':';
  append_two_digits((time & 0x1F) * 2, &text);
  return text;
}

// The files runs for these numbers open whose bytes are not yet given, as
// ridedov_game_files_to_read lists them: the furthest reach of any of the runs for each. Every
// other file forgets its bytes.
int files_to_read(RidedovGame* game, const std::vector<const char*>& numbers) {
  game->output.clear();
  std::vector<PickedFolder::Asked> asked;
  game->host.asked = &asked;
  std::string ignored;
  for (const char* number : numbers) run_into(arguments_of(number, 0), game->host, &ignored);
  game->host.asked = nullptr;
  int count = 0;
  for (auto& entry : game->host.files) {
    const RelativePath& path = entry.first;
    PickedFolder::File& file = entry.second;
    std::int64_t reach = -1;
    for (const PickedFolder::Asked& a : asked) {
      if (a.path == path) reach = std::max(reach, a.reach);
    }
    if (reach < 0) {
      // Only the files of the saves asked about are kept.
      if (file.given || !file.error.empty()) game->changed();
      file = PickedFolder::File{};
      continue;
    }
    if (file.given || !file.error.empty()) continue;
    for (std::size_t n = 0; n < path.size(); ++n) {
      if (n > 0) game->output += '/';
      game->output += path[n];
    }
    game->output += '\0';
    game->output += std::to_string(reach);
    game->output += '\0';
    ++count;
  }
  return count;
}

}  // namespace

extern "C" {

RidedovGame* ridedov_game_new(void) { return new RidedovGame; }

void ridedov_game_free(RidedovGame* game) { delete game; }

int ridedov_game_add_file(RidedovGame* game, const char* path) {
  RelativePath names;
  if (!split_path(path, &names) || !game->host.names.add_file(names, {})) return 0;
  game->host.files[names];
  return 1;
}

int ridedov_game_files_to_date(RidedovGame* game) {
  game->output.clear();
  std::vector<ridedov::platform::FolderEntry> top;
  if (!game->host.list_folder({}, &top)) return 0;
  std::vector<std::string> names;
  for (const ridedov::platform::FolderEntry& entry : top) names.push_back(entry.name);
  const int saves = ridedov::platform::pick_entry(names, "SAVES");
  std::vector<ridedov::platform::FolderEntry> entries;
  if (saves < 0 || !game->host.list_folder({"SAVES"}, &entries)) return 0;
  int count = 0;
  for (const ridedov::platform::FolderEntry& entry : entries) {
    if (entry.plain_file && ridedov::platform::is_save_file_name(entry.name)) {
      game->output += names[static_cast<std::size_t>(saves)] + "/" + entry.name;
      game->output += '\0';
      ++count;
    }
  }
  return count;
}

int ridedov_game_set_file_time(RidedovGame* game, const char* path, double last_modified_ms) {
  RelativePath names;
  if (!split_path(path, &names) || game->host.files.count(names) == 0) return 0;
  const ridedov::platform::DosStamp stamp =
      ridedov::platform::local_dos_stamp(seconds_of(last_modified_ms));
  game->host.names.set_stamp(names, stamp.date, stamp.time);
  game->changed();
  return 1;
}

int ridedov_game_add_folder(RidedovGame* game, const char* path) {
  RelativePath names;
  return split_path(path, &names) && game->host.names.add_folder(names) ? 1 : 0;
}

int ridedov_game_files_to_read(RidedovGame* game, const char* number) {
  return files_to_read(game, {number});
}

int ridedov_game_files_to_read_both(RidedovGame* game, const char* number, const char* other) {
  return files_to_read(game, {number, other});
}

int ridedov_game_set_file_bytes(RidedovGame* game, const char* path, const std::uint8_t* bytes,
                                std::size_t size) {
  PickedFolder::File* file = game->find_file(path);
  if (file == nullptr) return 0;
  file->bytes.assign(bytes, bytes + size);
  file->given = true;
  file->error.clear();
  game->changed();
  return 1;
}

int ridedov_game_set_file_error(RidedovGame* game, const char* path, const char* reason) {
  PickedFolder::File* file = game->find_file(path);
  if (file == nullptr || reason == nullptr || *reason == '\0') return 0;
  file->bytes.clear();
  file->given = false;
  file->error = reason;
  game->changed();
  return 1;
}

int ridedov_game_list_saves(RidedovGame* game) {
  game->output.clear();
  PickedFolder& host = game->host;
  std::vector<ridedov::platform::FolderEntry> entries;
  if (!host.list_folder({"SAVES"}, &entries)) return -1;
  const ridedov::driver::SaveChoice newest = ridedov::driver::choose_newest_save(host);
  int count = 0;
  bool newest_marked = false;
  for (const ridedov::platform::FolderEntry& entry : entries) {
    if (!ridedov::platform::is_save_file_name(entry.name) ||
        !ridedov::platform::is_entry_name(entry.name)) {
      continue;
    }
    const bool is_newest = entry.plain_file && !newest_marked && entry.name == newest.file_name;
    newest_marked = newest_marked || is_newest;
    const std::string number = ridedov::driver::save_number_of(entry.name);
    const std::string fields[] = {
        ridedov::text::cp437_to_utf8(entry.name),
        number,
        ridedov::text::cp437_to_utf8(number),
        entry.plain_file ? "file" : "folder",
        entry.plain_file ? stamp_text(entry.dos_date, entry.dos_time) : "",
        is_newest ? "1" : "0"};
    for (const std::string& field : fields) {
      game->output += field;
      game->output += '\0';
    }
    ++count;
  }
  return count;
}

int ridedov_game_report(RidedovGame* game, const char* number, int verbose) {
  return run_into(arguments_of(number, verbose), game->host, &game->output);
}

int ridedov_game_map_svg(RidedovGame* game, const char* number) {
  game->output.clear();
  const ridedov::report::SaveOverview* overview = overview_for(*game, number);
  if (overview == nullptr) return 0;
  ridedov::map::render_svg(*overview, &game->output);
  return 1;
}

int ridedov_game_quest_table(RidedovGame* game, const char* number) {
  game->output.clear();
  const ridedov::report::SaveOverview* overview = overview_for(*game, number);
  if (overview == nullptr) return -1;
  const std::vector<ridedov::map::QuestTableRow> rows = ridedov::map::quest_table(*overview);
  std::string& out = game->output;
  out += "{";
  append_field("header", ridedov::map::header_line(overview->header), &out);
  out += "\"rows\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ridedov::map::QuestTableRow& row = rows[i];
    out += i == 0 ? "{" : ",{";
    append_field("marker", static_cast<long>(row.marker), &out);
    append_field("index", static_cast<long>(row.index), &out);
    append_field("kind", std::string(ridedov::report::quest_kind_name(row.kind)), &out);
    append_field("kindName", row.kind_name, &out);
    append_field("giver", row.giver, &out);
    append_field("item", row.item, &out);
    append_field("destination", row.destination, &out);
    append_field("delivery", row.delivery, &out);
    append_field("start", row.start, &out);
    append_field("deadline", row.deadline, &out);
    append_field("timeLeft", row.time_left, &out);
    append_field("entry", row.entry, &out);
    append_field("offMap", row.off_map, &out);
    append_field("onMap", row.on_map, &out);
    out.back() = '}';
  }
  out += "]}";
  return static_cast<int>(rows.size());
}

void ridedov_game_output_to_text(RidedovGame* game) {
  std::string text;
  text.reserve(game->output.size() + game->output.size() / 2);
  for (const char c : game->output) {
    if (c == '\n') {
      text += '\n';
    } else {
      ridedov::text::append_utf8(ridedov::text::cp437_glyph(static_cast<unsigned char>(c)), &text);
    }
  }
  game->output = std::move(text);
}

const char* ridedov_game_output(const RidedovGame* game) { return game->output.data(); }

std::size_t ridedov_game_output_size(const RidedovGame* game) { return game->output.size(); }

int ridedov_game_map_json(RidedovGame* game, const char* number) {
  game->output.clear();
  const ridedov::report::SaveOverview* overview = overview_for(*game, number);
  if (overview == nullptr) return 0;
  ridedov::map::render_json(*overview, &game->output);
  return 1;
}

int ridedov_game_map_json_compared(RidedovGame* game, const char* number, RidedovGame* earlier,
                                   const char* other) {
  game->output.clear();
  // The earlier overview is taken out of its folder's cache: a comparison owns it.
  std::unique_ptr<ridedov::report::SaveOverview> before;
  if (overview_for(*earlier, other) != nullptr) before = std::move(earlier->overview);
  if (overview_for(*game, number) == nullptr) return 0;
  ridedov::report::SaveOverview& later = *game->overview;
  if (before == nullptr) {
    ridedov::map::render_json(later, &game->output);
    return -1;
  }
  ridedov::report::compare_saves(std::move(*before), &later);
  ridedov::map::render_json(later, &game->output);
  // The cached overview stays the save's own, for the map and the table.
  later.comparison.reset();
  return 1;
}

int ridedov_game_report_text(RidedovGame* game, const char* number, int verbose) {
  std::vector<std::string> args;
  const std::string text = number != nullptr ? number : "";
  if (!text.empty()) {
    args.push_back(text);
    if (verbose != 0) args.emplace_back("x");
  }
  char* out_data = nullptr;
  std::size_t out_size = 0;
  char* err_data = nullptr;
  std::size_t err_size = 0;
  ridedov::platform::TextOutput out;
  out.stream = ::open_memstream(&out_data, &out_size);
  out.mode = ridedov::text::TextMode::kUtf8;
  std::FILE* err_stream = ::open_memstream(&err_data, &err_size);
  int status = ridedov::driver::kExitFailure;
  if (out.stream != nullptr && err_stream != nullptr) {
    status = ridedov::driver::run(args, game->host, out, err_stream);
  }
  if (out.stream != nullptr) std::fclose(out.stream);
  if (err_stream != nullptr) std::fclose(err_stream);
  game->output.assign(out_data != nullptr ? out_data : "", out_size);
  // Only a failed write to the output stream goes to the error stream: show it after.
  if (err_data != nullptr) game->output.append(err_data, err_size);
  std::free(out_data);
  std::free(err_data);
  return status;
}

}  // extern "C"
