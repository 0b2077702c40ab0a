/*
 * Checks the output functions against real temporary files and streams, and a device that refuses
 * data. One large overview is rendered whole in memory, and that text is the reference for what
 * the stream and file writers produce in pieces. Further tests cover the reason given for a failed
 * write, the names of files to open and the one-line messages. Results are read back as raw bytes,
 * so the comparisons are exact.
 */
#include "driver/view_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "map/render.h"
#include "support/overview.h"
#include "support/save_builder.h"
#include "support/skip.h"

namespace ridedov::driver {
namespace {

namespace fs = std::filesystem;

// Everything written to the stream.
std::string text_of(std::FILE* stream) {
  // Writing leaves the position at the end, so without this the read would find nothing. The
  // stream must be open for reading too, as one from tmpfile is.
  std::rewind(stream);
  std::string text;
  char chunk[1 << 14];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) {
    text.append(chunk, got);
  }
  return text;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A save whose every view runs to megabytes, so that each is written in many pieces.
report::SaveOverview a_long_overview() {
  fixture::SaveBuilder save;
  save.first_text("Odrun Velsk").header(3, 4, 1422, 9);
  for (int a = 0; a < 100; ++a) save.location(a, a * 7, a * 3, "Place" + std::to_string(a));
  // Each place an event names is among the 100 defined above: i % 100 and i % 90 never pass 99.
  for (int i = 0; i < 8000; ++i) {
    save.event(i).giver(i % 12).destination(i % 100).delivery_place(5).origin(i % 90).item(1);
    save.event(i).start_date(1, 2, 1420).deadline(3, 4, 1423 + i % 50);
  }
  return fixture::overview_from(save, fixture::ItemListBuilder().item(1, "Amber Brooch"));
}

std::string whole_view(const report::SaveOverview& overview, MapFormat format) {
  std::string text;
  switch (format) {
    case MapFormat::kHtml:
      map::render_html(overview, &text);
      break;
    case MapFormat::kSvg:
      map::render_svg(overview, &text);
      break;
    case MapFormat::kJson:
      map::render_json(overview, &text);
      break;
  }
  return text;
}

TEST(ViewOutput, WritesTheWholeViewInPiecesToAStreamOrAFile) {
  const report::SaveOverview overview = a_long_overview();
  // The process id keeps runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("ridedov-view-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (MapFormat format : {MapFormat::kHtml, MapFormat::kSvg, MapFormat::kJson}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string whole = whole_view(overview, format);
    // 2u << 20 is 2,097,152 bytes; a small view could pass without its pieces ever having to join
    // up.
    ASSERT_GT(whole.size(), 2u << 20);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(nullptr, out);
    std::string error;
    ASSERT_TRUE(write_view(overview, format, out, &error)) << error;
    EXPECT_EQ(whole, text_of(out));
    std::fclose(out);

    const fs::path file = dir / open_file_name("3", format);
    ASSERT_TRUE(write_view_file(overview, format, file.string(), false, &error)) << error;
    EXPECT_EQ(whole, file_text(file));
    // A page that follows a watch asks to be loaded again; the other views are the same.
    ASSERT_TRUE(write_view_file(overview, format, file.string(), true, &error)) << error;
    // For HTML both sides must be false, as the reloading page differs from the plain one; for SVG
    // and JSON both must be true.
    EXPECT_EQ(format != MapFormat::kHtml, whole == file_text(file));
  }
  // Six writes leave three files: the second write of each format replaced the first, and no
  // temporary file stays beside them.
  EXPECT_EQ(3, std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  fs::remove_all(dir);
}

TEST(ViewOutput, AFailedWriteGivesTheSystemsReason) {
  // On Linux this device opens normally but fails writes with ENOSPC, as a full disk does.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) RIDEDOV_SKIP("no /dev/full here");
  std::string error;
  EXPECT_FALSE(write_view(a_long_overview(), MapFormat::kJson, full, &error));
  EXPECT_EQ(std::strerror(ENOSPC), error);
  std::fclose(full);
  // The folder does not exist, so the file cannot be created; only the presence of a reason is
  // checked, not its wording.
  EXPECT_FALSE(write_view_file(a_long_overview(), MapFormat::kSvg, "/nonexistent-dir/map.svg",
                               false, &error));
  EXPECT_NE("", error);
}

TEST(ViewOutput, FileToOpenIsNamedAfterTheSaveAndTheFormat) {
  // The number is text, not a value: "07" keeps its zero and "5x" its letter.
  EXPECT_EQ("RXSAVE3.html", open_file_name("3", MapFormat::kHtml));
  EXPECT_EQ("RXSAVE07.svg", open_file_name("07", MapFormat::kSvg));
  EXPECT_EQ("RXSAVE5x.json", open_file_name("5x", MapFormat::kJson));
}

TEST(ViewOutput, MessagesAreOneLineWithNoControlByteRaw) {
  struct Case {
    void (*print)(std::FILE*, const std::string&);
    const char* line;
    const char* want;
  };
  // A control byte becomes one '?' while the printable rest of its sequence, "[2J", stays. A load
  // failure ends in exactly one line break, whether or not its message brought one.
  const Case kCases[] = {
      {print_message, "unknown option '\x1b[2J'", "ridedov-map: unknown option '?[2J'\n"},
      {print_load_failure, "/g/tessmere.lst: No such file or directory\n",
       "ridedov-map: /g/tessmere.lst: No such file or directory\n"},
      {print_load_failure, "no line break", "ridedov-map: no line break\n"},
      {print_note, "12:00:00 RXSAVE\x07.SAV: 1 quest -> a.html",
       "12:00:00 RXSAVE?.SAV: 1 quest -> a.html\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(nullptr, out);
    c.print(out, c.line);
    EXPECT_EQ(c.want, text_of(out));
    std::fclose(out);
  }
}

}  // namespace
}  // namespace ridedov::driver
