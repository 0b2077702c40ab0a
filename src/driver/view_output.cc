/*
 * Writes the map views and the messages around them. A view is rendered in pieces: a drain
 * callback writes and empties each piece, and the caller writes what is left at the end. The
 * target is either a stream or a replacement file that is committed last. To show a page in the
 * browser, place_for_open first settles the output path, the view is written there, and
 * open_written_file then opens it.
 */
#include "driver/view_output.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "driver/exit_codes.h"
#include "map/render.h"
#include "platform/desktop.h"
#include "platform/host.h"
#include "platform/save_names.h"
#include "platform/text_output.h"

namespace ridedov::driver {

namespace {

// How often a page written by --watch loads itself again.
constexpr int kReloadSeconds = 3;

// Makes the chosen view, handing it to `drain` a piece at a time; *text is the rest.
void render(const report::SaveOverview& overview, MapFormat format, bool reloads, std::string* text,
            const map::Drain& drain) {
  switch (format) {
    case MapFormat::kHtml:
      // Zero seconds stands for a page that does not reload itself; the other formats take no such
      // value.
      map::render_html(overview, text, drain, reloads ? kReloadSeconds : 0);
      break;
    case MapFormat::kSvg:
      map::render_svg(overview, text, drain);
      break;
    case MapFormat::kJson:
      map::render_json(overview, text, drain);
      break;
  }
}

const char* extension_of(MapFormat format) {
  switch (format) {
    case MapFormat::kSvg:
      return ".svg";
    case MapFormat::kJson:
      return ".json";
    case MapFormat::kHtml:
      // HTML leaves the switch for the return below, which also gives the function a value on
      // every path.
      break;
  }
  return ".html";
}

}  // namespace

void print_message(std::FILE* err, const std::string& line) {
  // Flushed, as every message line is: a stream to a file may be buffered (Windows' is), and a
  // watch's line must show while it runs.
  platform::write_message_line(err, std::string(kMapProgram) + ": " + line);
}

void print_load_failure(std::FILE* err, const std::string& message) {
  // One line break at most is dropped, since print_message writes a whole line: "abc\n" becomes
  // "abc". The test for empty comes first because back() needs a character.
  const bool line_break = !message.empty() && message.back() == '\n';
  print_message(err, message.substr(0, message.size() - (line_break ? 1 : 0)));
}

void print_note(std::FILE* out, const std::string& line) {
  platform::write_message_line(out, line);
}

bool write_stream(std::FILE* out, const std::string& text, std::string* error) {
  // Cleared so that an error left by an earlier call is not reported as this one's; if the failure
  // sets none, EIO is used.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Flushed here so that a failure shows in this call and not at a later write.
  const bool flushed = std::fflush(out) == 0;
  if (written && flushed && std::ferror(out) == 0) return true;
  *error = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

bool write_view(const report::SaveOverview& overview, MapFormat format, std::FILE* out,
                std::string* error) {
  std::string text;
  bool written = true;
  render(overview, format, false, &text, [&](std::string* piece) {
    // After a failure the remaining pieces are still rendered but only emptied, and *error keeps
    // the first reason. The && in the return guards it in the same way.
    if (written) written = write_stream(out, *piece, error);
    piece->clear();
  });
  return written && write_stream(out, text, error);
}

bool write_view_file(const report::SaveOverview& overview, MapFormat format,
                     const std::string& output, bool reloads, std::string* error) {
  const std::unique_ptr<platform::Replacement> file = platform::begin_replacement(output, error);
  if (file == nullptr) return false;
  std::string text;
  render(overview, format, reloads, &text, [&file](std::string* piece) {
    file->write(piece->data(), piece->size());
    piece->clear();
  });
  // commit is reached only when the last write succeeded.
  if (!file->write(text.data(), text.size()) || !file->commit()) {
    *error = file->error();
    return false;
  }
  return true;
}

std::string open_file_name(const std::string& number, MapFormat format) {
  // Number 07 as SVG gives RXSAVE07.svg: the number is kept as typed.
  return std::string(platform::kSavePrefix) + number + extension_of(format);
}

bool place_for_open(const std::string& number, MapOptions* options, std::FILE* err) {
  // Nothing to place when no page is to be opened, or when the user's own output path is already
  // set.
  if (!options->open || !options->output.empty()) return true;
  std::string folder_for_open;
  std::string error;
  if (!platform::private_temporary_folder(&folder_for_open, &error)) {
    print_message(err, "cannot use the folder for the page in " + platform::temporary_folder() +
                           ": " + error);
    return false;
  }
  // A TMPDIR that was passed over is only reported; the page still gets its place.
  const std::string passed_over = platform::passed_over_tmpdir();
  if (!passed_over.empty()) {
    print_message(err, "TMPDIR '" + passed_over + "' is not an absolute path: the page goes into " +
                           folder_for_open + " instead");
  }
  options->output = platform::path_in(folder_for_open, open_file_name(number, options->format));
  return true;
}

int open_written_file(const std::string& output, std::FILE* out, std::FILE* err) {
  // The browser and both messages get the absolute path, which does not depend on the current
  // folder.
  const std::string path = platform::absolute_path(output);
  std::string error;
  if (!platform::open_in_browser(path, &error)) {
    print_message(err, "cannot open '" + path + "': " + error);
    return kExitFailure;
  }
  // A nonzero result is the error number. The page is open by then, but the run still counts as
  // failed.
  if (const int failure =
          platform::write_message_line(out, "Opened " + path + " in the web browser.")) {
    print_message(err, "cannot write to standard output: " + std::string(std::strerror(failure)));
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ridedov::driver
