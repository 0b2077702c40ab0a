// A run's text modes, in process: which text of a run is shown converted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/memory_host.h"

namespace ridedov::driver {
namespace {

// A SAVES folder whose one save has a crafted name and cannot be opened.
class UnreadableSaveHost final : public platform::Host {
 public:
  // Fails for every path, and sets the reason that the run prints after the save's path.
  std::unique_ptr<platform::File> open_file(const platform::RelativePath&, std::int64_t,
                                            std::string* error) override {
    *error = "Permission denied";
    return nullptr;
  }
  bool list_folder(const platform::RelativePath& path,
                   std::vector<platform::FolderEntry>* entries) override {
    entries->clear();
    // The top folder cannot be listed either, so the save's name can come from SAVES alone.
    if (path != platform::RelativePath{"SAVES"}) return false;
    platform::FolderEntry entry;
    // The save number is what stands between RXSAVE and .SAV, here an escape byte and a bracket.
    // The hex escape ends before the bracket, which is no hex digit.
    entry.name = "RXSAVE\x1b[.SAV";
    entry.plain_file = true;
    entries->push_back(entry);
    return true;
  }
};

// Returns what the run wrote to its output in the given mode. The exit status is dropped, since
// the tests here compare text alone; the run's error line goes to the real stderr.
std::string run_in_mode(const std::vector<std::string>& args, platform::Host& host,
                        text::TextMode mode) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(nullptr, file);
  if (file == nullptr) return "";
  platform::TextOutput out;
  out.stream = file;
  out.mode = mode;
  run(args, host, out, stderr);
  std::string text;
  std::rewind(file);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) != 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

TEST(RunTextMode, TheSaveNumberInAFailedOpenIsShownAsTheSavesTexts) {
  struct Case {
    text::TextMode mode;
    const char* number;
  };
  // Byte 0x1B stays as it is in raw mode, becomes a left arrow in UTF-8 and a question mark in
  // safe bytes; the bracket is the same in all three.
  const Case kCases[] = {{text::TextMode::kRaw, "\x1b["},
                         {text::TextMode::kUtf8, "\u2190["},
                         {text::TextMode::kSafeBytes, "?["}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    UnreadableSaveHost host;
    // With no arguments the number comes from the folder's listing, not from the user, which is
    // how a byte like this reaches the message.
    EXPECT_EQ(std::string(".\\SAVES\\RXSAVE") + c.number +
                  ".SAV: Permission denied\nNo file selected - exiting\n",
              run_in_mode({}, host, c.mode));
  }
}

TEST(RunTextMode, TheProgramsOwnTextIsNeverConverted) {
  platform::MemoryHost host;
  host.add_file({"SAVES", "RXSAVE5.SAV"}, std::vector<std::uint8_t>(400, 0));
  host.add_file({"tessmere.lst"}, std::vector<std::uint8_t>(3, 0));
  for (const text::TextMode mode : {text::TextMode::kUtf8, text::TextMode::kSafeBytes}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Argument 5 names the save added above and 6 names one that is not there, so the comparison
    // covers both a found and a missing file.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"?"}, {"100"}, {"x"}, {"5"}, {"6"}}) {
      SCOPED_TRACE(args[0]);
      // Raw output is the yardstick: a difference in another mode means that the program's own
      // words were converted.
      EXPECT_EQ(run_in_mode(args, host, text::TextMode::kRaw), run_in_mode(args, host, mode));
    }
  }
}

}  // namespace
}  // namespace ridedov::driver
