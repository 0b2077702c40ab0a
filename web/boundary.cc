// The page's way into the core, and its only one: a game folder built in memory from the files
// the player picked (picked_folder.h), then the save list, the report and the views of one
// save, each written into the folder's output buffer for the wrapper (web/api.js) to copy out.
// Every rule (file lookup, the newest save, loading, the report itself) is the command-line
// programs' own code; these functions only marshal.
#include "boundary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/arguments.h"
#include "driver/exit_codes.h"
#include "driver/load_overview.h"
#include "driver/newest_save.h"
#include "driver/run.h"
#include "driver/save_choice.h"
#include "game.h"
#include "map/escape.h"
#include "map/legend.h"
#include "map/legend_writer.h"
#include "map/quest_index.h"
#include "map/quest_table.h"
#include "map/render.h"
#include "picked_folder.h"
#include "platform/host.h"
#include "platform/save_names.h"
#include "platform/save_search.h"
#include "platform/text_output.h"
#include "report/quest_changes.h"
#include "report/quest_kind.h"
#include "report/quest_view.h"
#include "text/cp437.h"
#include "text/fold.h"
#include "text/terminal_text.h"

using ridedov::platform::RelativePath;
using ridedov::web::overview_for;
using ridedov::web::PickedFolder;

namespace {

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

// One run of ridedov's own driver in the folder, the save's texts shown in `mode`: what it
// prints, then what it wrote to standard error (only a failed write to the output goes there),
// into *out. Returns its exit status.
int run_into(const std::vector<std::string>& args, PickedFolder& host, ridedov::text::TextMode mode,
             std::string* out) {
  char* out_data = nullptr;
  std::size_t out_size = 0;
  char* err_data = nullptr;
  std::size_t err_size = 0;
  ridedov::platform::TextOutput text_out;
  text_out.stream = ::open_memstream(&out_data, &out_size);
  text_out.mode = mode;
  std::FILE* err_stream = ::open_memstream(&err_data, &err_size);
  int status = ridedov::driver::kExitFailure;
  if (text_out.stream != nullptr && err_stream != nullptr) {
    status = ridedov::driver::run(args, host, text_out, err_stream);
  }
  if (text_out.stream != nullptr) std::fclose(text_out.stream);
  if (err_stream != nullptr) std::fclose(err_stream);
  out->assign(out_data != nullptr ? out_data : "", out_size);
  if (err_data != nullptr) out->append(err_data, err_size);
  std::free(out_data);
  std::free(err_data);
  return status;
}

// The save a view is asked for by `text`: the newest for none, the entry of SAVES a save's name
// as listed names, or the save a number names as the program takes its first argument. False
// when the text is none of these: the program would print its usage.
bool view_choice(PickedFolder& host, const std::string& text, ridedov::driver::SaveChoice* choice) {
  if (ridedov::platform::is_save_file_name(text)) {
    *choice = {ridedov::driver::save_number_of(text), text};
    return true;
  }
  if (!text.empty() &&
      ridedov::driver::check_first_argument(text) != ridedov::driver::ArgumentCheck::kAccepted) {
    return false;
  }
  *choice = ridedov::driver::choose_save(host, text);
  return true;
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

void append_field(const std::string& field, std::string* out) {
  *out += field;
  *out += '\0';
}

// The overview of save `number`, compared with save `other` of `earlier` (which gives the
// other overview up, as a comparison owns it), written by `write` into the output; the cached
// overview stays the save's own. Returns as ridedov_game_map_json_compared.
int write_compared(RidedovGame* game, const char* number, RidedovGame* earlier, const char* other,
                   void (*write)(const ridedov::report::SaveOverview&, std::string*)) {
  game->output.clear();
  std::unique_ptr<ridedov::report::SaveOverview> before;
  if (overview_for(*earlier, other) != nullptr) {
    before = std::move(earlier->overview);
    earlier->drop_overview();
  }
  if (overview_for(*game, number) == nullptr) return 0;
  ridedov::report::SaveOverview& later = *game->overview;
  if (before == nullptr) {
    write(later, &game->output);
    return -1;
  }
  ridedov::report::compare_saves(std::move(*before), &later);
  write(later, &game->output);
  later.comparison.reset();
  return 1;
}

// Opens the files a run for `number` reads: for a save's name what its views load, else what
// `ridedov N` opens, which its views read as well.
void open_for(PickedFolder& host, const char* number) {
  std::string ignored;
  ridedov::driver::SaveChoice choice;
  if (number != nullptr && ridedov::platform::is_save_file_name(number) &&
      view_choice(host, number, &choice)) {
    ridedov::report::SaveOverview overview;
    ridedov::driver::load_overview(host, choice, ridedov::driver::LoadWords::as_report(), &overview,
                                   &ignored);
    return;
  }
  run_into(arguments_of(number, 0), host, ridedov::text::TextMode::kRaw, &ignored);
}

// The files runs for these numbers open whose bytes are not yet given, as
// ridedov_game_files_to_read lists them.
int files_to_read(RidedovGame* game, const std::vector<const char*>& numbers) {
  game->output.clear();
  bool forgot = false;
  const std::vector<PickedFolder::Wanted> wanted = game->host.files_to_read(
      [&] {
        for (const char* number : numbers) open_for(game->host, number);
      },
      &forgot);
  if (forgot) game->changed();
  for (const PickedFolder::Wanted& file : wanted) {
    std::string path;
    for (const std::string& name : file.path) path += (path.empty() ? "" : "/") + name;
    append_field(path, &game->output);
    append_field(std::to_string(file.reach), &game->output);
  }
  return static_cast<int>(wanted.size());
}

}  // namespace

const ridedov::report::SaveOverview* ridedov::web::overview_for(RidedovGame& game,
                                                                const char* number) {
  const std::string text = number != nullptr ? number : "";
  if (game.overview != nullptr && game.overview_number == text) return game.overview.get();
  game.drop_overview();
  ridedov::driver::SaveChoice choice;
  if (!view_choice(game.host, text, &choice)) return nullptr;
  auto overview = std::make_unique<ridedov::report::SaveOverview>();
  std::string message;
  if (!ridedov::driver::load_overview(game.host, choice, ridedov::driver::LoadWords::as_report(),
                                      overview.get(), &message)) {
    return nullptr;
  }
  game.overview = std::move(overview);
  game.overview_number = text;
  return game.overview.get();
}

void ridedov::web::append_figure(const ridedov::report::SaveOverview& overview, std::string* out) {
  const std::vector<ridedov::map::QuestTableRow> rows = ridedov::map::quest_table(overview);
  ridedov::map::MapSummary summary;
  ridedov::map::append_svg_element(overview, rows, out, nullptr, false, &summary);
  *out += '\0';
  ridedov::map::append_legend_json(ridedov::map::legend_lines(rows, summary, /*north_line=*/true),
                                   out);
}

extern "C" {

RidedovGame* ridedov_game_new(void) { return new RidedovGame; }

void ridedov_game_free(RidedovGame* game) { delete game; }

int ridedov_game_add_file(RidedovGame* game, const char* path) {
  RelativePath names;
  return ridedov::web::split_path(path, &names) && game->host.add_file(names) ? 1 : 0;
}

int ridedov_game_files_to_date(RidedovGame* game) {
  game->output.clear();
  const std::vector<std::string> paths = game->host.saves_to_date();
  for (const std::string& path : paths) append_field(path, &game->output);
  return static_cast<int>(paths.size());
}

int ridedov_game_set_file_time(RidedovGame* game, const char* path, double last_modified_ms) {
  RelativePath names;
  if (!ridedov::web::split_path(path, &names) || !game->host.set_time(names, last_modified_ms)) {
    return 0;
  }
  game->changed();
  return 1;
}

int ridedov_game_add_folder(RidedovGame* game, const char* path) {
  RelativePath names;
  return ridedov::web::split_path(path, &names) && game->host.add_folder(names) ? 1 : 0;
}

int ridedov_game_files_to_read(RidedovGame* game, const char* number) {
  return files_to_read(game, {number});
}

int ridedov_game_files_to_read_both(RidedovGame* game, const char* number, const char* other) {
  return files_to_read(game, {number, other});
}

int ridedov_game_set_file_bytes(RidedovGame* game, const char* path, const std::uint8_t* bytes,
                                std::size_t size) {
  RelativePath names;
  if (!ridedov::web::split_path(path, &names) || !game->host.give_bytes(names, bytes, size)) {
    return 0;
  }
  game->changed();
  return 1;
}

int ridedov_game_set_file_error(RidedovGame* game, const char* path, const char* reason) {
  RelativePath names;
  if (reason == nullptr || *reason == '\0' || !ridedov::web::split_path(path, &names) ||
      !game->host.give_error(names, reason)) {
    return 0;
  }
  game->changed();
  return 1;
}

int ridedov_game_list_saves(RidedovGame* game) {
  game->output.clear();
  PickedFolder& host = game->host;
  std::vector<ridedov::platform::FolderEntry> entries;
  if (!host.list_folder({std::string(ridedov::platform::kSavesFolder)}, &entries)) return -1;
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
        is_newest ? "1" : "0",
        entry.name};
    for (const std::string& field : fields) append_field(field, &game->output);
    ++count;
  }
  return count;
}

int ridedov_game_report(RidedovGame* game, const char* number, int verbose) {
  return run_into(arguments_of(number, verbose), game->host, ridedov::text::TextMode::kRaw,
                  &game->output);
}

int ridedov_game_map_svg(RidedovGame* game, const char* number) {
  game->output.clear();
  const ridedov::report::SaveOverview* overview = overview_for(*game, number);
  if (overview == nullptr) return 0;
  ridedov::map::render_svg(*overview, &game->output);
  return 1;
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
  return write_compared(game, number, earlier, other, ridedov::map::render_json);
}

int ridedov_game_report_text(RidedovGame* game, const char* number, int verbose) {
  return run_into(arguments_of(number, verbose), game->host, ridedov::text::TextMode::kUtf8,
                  &game->output);
}

}  // extern "C"

int ridedov_game_map_overview(RidedovGame* game, const char* number, RidedovGame* earlier,
                              const char* other) {
  const auto write = [](const ridedov::report::SaveOverview& overview, std::string* out) {
    ridedov::map::render_json_head(overview, out);
    *out += '\0';
    out->append((4 - out->size() % 4) % 4, '\0');
  };
  int result = 0;
  if (earlier == nullptr) {
    game->output.clear();
    const ridedov::report::SaveOverview* overview = overview_for(*game, number);
    if (overview == nullptr) return 0;
    write(*overview, &game->output);
    result = 1;
  } else {
    result = write_compared(game, number, earlier, other, write);
    if (result == 0) return 0;
  }
  ridedov::map::append_quest_index(*game->overview, game->table_order(), &game->output);
  return result;
}

int ridedov_game_fold(RidedovGame* game, const char* text) {
  game->output = ridedov::text::fold_typed_text(text != nullptr ? text : "");
  return 1;
}

int ridedov_game_holds(const RidedovGame* game, const char* number) {
  return game->overview != nullptr && game->overview_number == (number != nullptr ? number : "")
             ? 1
             : 0;
}

int ridedov_game_map_quests(RidedovGame* game, const char* number, const std::uint32_t* ranks,
                            std::size_t count) {
  game->output.clear();
  if (overview_for(*game, number) == nullptr) return 0;
  const std::vector<std::size_t> wanted(ranks, ranks + count);
  ridedov::map::render_json_quests(*game->overview, game->table_order(), wanted, &game->output);
  return 1;
}

int ridedov_game_map_figure(RidedovGame* game, const char* number) {
  game->output.clear();
  const ridedov::report::SaveOverview* overview = overview_for(*game, number);
  if (overview == nullptr) return 0;
  ridedov::web::append_figure(*overview, &game->output);
  return 1;
}
