// A whole game directory described as text: save files, item list files and folders, each
// with an optional last-write time. The format is described in tests/support/README.md.
#ifndef RIDEDOV_TESTS_SUPPORT_FIXTURE_TEXT_H_
#define RIDEDOV_TESTS_SUPPORT_FIXTURE_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/save_builder.h"

namespace ridedov::fixture {

/// One file or folder of a game directory.
struct FixtureEntry {
  std::string path;  ///< relative to the game directory, "/" between names
  bool is_directory = false;
  Bytes bytes;                        ///< the file's content; empty for a folder
  std::optional<std::int64_t> mtime;  ///< last-write time in seconds since the epoch
};

struct GameDirectory {
  std::vector<FixtureEntry> entries;  ///< in the order of the description
};

/// Parses a description; source_name names it in messages and is the base of `include`
/// paths. On a fault returns false, leaves *out unchanged and sets *error to
/// "SOURCE:LINE: message".
bool parse_description(const std::string& text, const std::string& source_name, GameDirectory* out,
                       std::string* error);
/// Reads and parses the description file at path; an unreadable file is a fault too.
bool parse_description_file(const std::string& path, GameDirectory* out, std::string* error);

/// Creates dir when missing and writes every entry below it (existing files are overwritten,
/// nothing is removed), then sets the last-write times. On a fault returns false with a
/// message naming the path.
bool write_game_directory(const GameDirectory& game, const std::string& dir, std::string* error);

/// A local date and time (month 1 to 12) as seconds since the epoch; nullopt when the fields
/// name no moment of local time (February 30, an hour skipped by a clock change).
std::optional<std::int64_t> local_time(int year, int month, int day, int hour, int minute,
                                       int second);

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_FIXTURE_TEXT_H_
