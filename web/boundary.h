// The functions the WebAssembly module exports (web/exported_functions.json lists them; the
// wrapper web/api.js calls each one). A game folder is built from the picked files, then asked
// for one result at a time; each result replaces the folder's output, which stays valid until
// the next call on that folder. Strings are NUL-ended; names and save numbers are the bytes as
// given, which the browser's names give as UTF-8. A view (the map, the JSON) is asked for a save
// by its name as ridedov_game_list_saves lists it, by a number as `ridedov N` takes it, or for
// the newest by an empty text; the program itself is run by a number.
#ifndef RIDEDOV_WEB_BOUNDARY_H_
#define RIDEDOV_WEB_BOUNDARY_H_

#include <cstddef>
#include <cstdint>

extern "C" {

struct RidedovGame;

/// A new, empty game folder. Free it with ridedov_game_free.
RidedovGame* ridedov_game_new(void);
void ridedov_game_free(RidedovGame* game);

/// Adds a file at `path` (names separated by "/", relative to the game folder; the folders on
/// the way exist from then on), with no time and no bytes until given. 0 when the path names no
/// file ("", "a//b", ".."), names a file or folder already added, or has a file on its way.
int ridedov_game_add_file(RidedovGame* game, const char* path);

/// The added files whose last-write time the program compares, into the output: every plain
/// file named like a save in the SAVES folder it looks in, each path as added, NUL-ended.
/// Returns their count. Only these need a time: a browser asks the system for each file's.
int ridedov_game_files_to_date(RidedovGame* game);

/// Gives an added file its last-modified time in milliseconds since 1970, UTC, as the file list
/// gives it, packed as a DOS stamp in the local time of this process's zone (in a browser, the
/// browser's). 0 when no file was added at `path`.
int ridedov_game_set_file_time(RidedovGame* game, const char* path, double last_modified_ms);

/// Adds a folder; an empty one exists only when given here. 0 when the path names none or has
/// a file on its way (or at its end).
int ridedov_game_add_folder(RidedovGame* game, const char* path);

/// The files a run as `ridedov` (number empty) or `ridedov N` opens, or a view of a save named
/// by its name reads, found without reading any,
/// whose bytes are not yet given (nor their reading failed), into the output: for each, the
/// path as added and, in decimal, how far any read of it reaches (its first bytes up to there
/// are all to give, or all it has when it is shorter), each NUL-ended. Every other file
/// forgets its bytes, so only those of one save are held. Returns the count. The map, the table
/// and the verbose report of a number read the same files.
int ridedov_game_files_to_read(RidedovGame* game, const char* number);

/// The same for a comparison of two saves, runs for `number` and for `other`: the files either
/// opens, each with the further reach of the two. Every other file forgets its bytes, so only
/// those of the two saves are held.
int ridedov_game_files_to_read_both(RidedovGame* game, const char* number, const char* other);

/// Gives an added file its bytes (copied): its first bytes, as far as ridedov_game_files_to_read
/// asked. 0 when no file was added at `path`.
int ridedov_game_set_file_bytes(RidedovGame* game, const char* path, const std::uint8_t* bytes,
                                std::size_t size);

/// Marks an added file as one whose bytes could not be read: opening it fails with `reason`,
/// as a file the system cannot open. 0 when no file was added at `path` or the reason is empty.
int ridedov_game_set_file_error(RidedovGame* game, const char* path, const char* reason);

/// The entries of SAVES named like saves, in the search's order, into the output: for each,
/// seven NUL-ended fields: the name as shown (its bytes as the game's glyphs, in UTF-8); the save
/// number, the bytes the program takes for it; the same as shown; "file", or "folder" for an
/// entry that is no plain file (the search passes it over); a file's last-write stamp as
/// "YYYY-MM-DD HH:MM:SS" (empty for a folder); "1" for the save the program picks when given no
/// number, else "0"; the name's bytes, by which a view is asked for this very entry. Returns
/// the count, or -1 when the folder has no SAVES folder.
int ridedov_game_list_saves(RidedovGame* game);

/// What the program prints, to the byte, run in this folder as `ridedov` (number empty),
/// `ridedov N`, or `ridedov N x` (a number, verbose not 0), into the output. Returns its exit
/// status.
int ridedov_game_report(RidedovGame* game, const char* number, int verbose);

/// The map of the save that `ridedov` (number empty) or `ridedov N` reports, or of the save
/// named by its name, as a standalone SVG file, into the output. 0, the output empty, when
/// there is no such save or it cannot be read.
int ridedov_game_map_svg(RidedovGame* game, const char* number);

/// Turns the output's bytes, taken in the game's character set, into UTF-8 text: every byte
/// its glyph, except the line feed, which ends the report's lines and stays a line break.
void ridedov_game_output_to_text(RidedovGame* game);

/// The output's bytes and their count.
const char* ridedov_game_output(const RidedovGame* game);
std::size_t ridedov_game_output_size(const RidedovGame* game);

/// The JSON document of that save, as `ridedov-map --format json` writes it (schema in
/// doc/ridedov-map-json.md), into the output. 0, the output empty, when there is no such save
/// or it cannot be read.
int ridedov_game_map_json(RidedovGame* game, const char* number);

/// The JSON document of save `number`, compared with save `other` as `ridedov-map --format json
/// --compare M N` writes it (N `number`, M `other`), into the output. `earlier` is the folder
/// the other save is read from: `game` itself, or the same game folder as read before (a save
/// written over since), whose bytes of it were given. Returns 1 with the `changes` member; -1
/// when `other` reports no save there (the document then has none); 0, the output empty, when
/// `number` reports no save.
int ridedov_game_map_json_compared(RidedovGame* game, const char* number, RidedovGame* earlier,
                                   const char* other);

/// What `ridedov`, `ridedov N` or `ridedov N x` prints with RIDEDOV_CHARSET=utf-8, into the
/// output: the stored texts as their glyphs in UTF-8, a line feed or carriage return inside a
/// name included, so only the report's own line ends break lines. Returns its exit status.
int ridedov_game_report_text(RidedovGame* game, const char* number, int verbose);

/// The map of that save as the page shows it, into the output: the <svg> element alone, without
/// its header line, legend or north arrow (the page sets those out itself), a NUL, then the
/// legend's lines, "north is up" among them, as map::append_legend_json writes them: each
/// line's sample name and picture (an <svg> to parse) and its words cut at the game's names,
/// which the page isolates for bidirectional text. 0, the output empty, when the program
/// reports no save there.
int ridedov_game_map_figure(RidedovGame* game, const char* number);

/// What the page shows of a save at once, into the output: the JSON document of that save (as
/// ridedov_game_map_json, or compared with save `other` of `earlier` as
/// ridedov_game_map_json_compared when `earlier` is not null) with an
/// empty `quests` member, a NUL, zero bytes up to a multiple of 4, then the quests' index as
/// map::append_quest_index writes it (src/map/quest_index.h), in marker order. Returns as
/// ridedov_game_map_json_compared: 1 (with `changes` when compared), -1 when `other` reports no
/// save, 0, the output empty, when `number` reports none.
int ridedov_game_map_overview(RidedovGame* game, const char* number, RidedovGame* earlier,
                              const char* other);

/// The search key of a text a player typed, in UTF-8, into the output: folded as the quests'
/// index folds its names (text::fold_typed_text), so a search finds "Käse" by "kase". Returns 1.
int ridedov_game_fold(RidedovGame* game, const char* text);

/// 1 when the folder holds the overview of the save asked for by `number` from the last view
/// of it, so that a view of it reads nothing; else 0.
int ridedov_game_holds(const RidedovGame* game, const char* number);

/// The quests of that save at these ranks of the marker order (a rank is the marker number less
/// one), as one JSON array of the document's quest objects, in the ranks' order; a rank past the
/// last quest is left out. 0, the output empty, when there is no such save.
int ridedov_game_map_quests(RidedovGame* game, const char* number, const std::uint32_t* ranks,
                            std::size_t count);

/// The place of that save a player's text names, as ridedov-map's --from finds it (a name in
/// any case and with or without its accents, or a slot number), into the output as JSON:
/// {"found": slot or null, "fitting": places that fit, "candidates": [slot, ...]} (the places
/// it might have meant, closest first, when none or several fit). Returns 1 when found, 2 when
/// ambiguous, 3 when unknown; 0, the output empty, when there is no such save.
int ridedov_game_find_place(RidedovGame* game, const char* number, const char* typed);

/// Where each quest of that save sends the player, by rank of the marker order, into the
/// output as four columns of little-endian 32-bit numbers, one a quest each, one column after
/// the other: the slot of each quest's first place to go (a Get quest's pick-up place), the
/// slot of its second (a Get quest's delivery place elsewhere; else 0xFFFFFFFF), and the
/// straight-line distance from the place of slot `from` to each, rounded to a whole unit
/// (0xFFFFFFFF for no second place, or when either end is not on the map). 0, the output empty,
/// when there is no such save; else 1.
int ridedov_game_places_to_go(RidedovGame* game, const char* number, int from);

/// The route from the place of slot `from` through the quests of that save at these ranks, as
/// ridedov-map --from plans it: quests the player ticked (`ticked` 1: overdue ones taken too)
/// or those the list's filters show (0: the overdue ones left out). Into the output: the JSON
/// document's `route` member (doc/ridedov-map-json.md), a NUL, and the lines `ridedov-map
/// --route` prints for it as a JSON array of strings; with `with_map` not 0, then a NUL and
/// the map with the route drawn, as ridedov_game_map_figure writes it. 0, the output empty,
/// when there is no such save.
int ridedov_game_map_route(RidedovGame* game, const char* number, int from,
                           const std::uint32_t* ranks, std::size_t count, int ticked, int with_map);

}  // extern "C"

#endif  // RIDEDOV_WEB_BOUNDARY_H_
