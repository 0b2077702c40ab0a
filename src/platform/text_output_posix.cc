// Standard output on POSIX systems: a terminal or not by isatty, the terminal's character set
// from the locale that the environment names.
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/text_output.h"

namespace ridedov::platform {

namespace {

// The character set that setlocale(LC_ALL, "") and nl_langinfo(CODESET) would give, read from
// a locale object of its own: the process keeps the C locale, so that messages and number
// formats stay exactly as they are. A locale the environment names but the system lacks leaves
// the C locale, whose character set is ASCII.
bool locale_is_utf8() {
  const locale_t wanted = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (wanted == static_cast<locale_t>(0)) return false;
  const bool utf8 = is_utf8_charset(::nl_langinfo_l(CODESET, wanted));
  ::freelocale(wanted);
  return utf8;
}

}  // namespace

TextOutput open_standard_output(std::FILE* stream) {
  TextOutput output;
  output.stream = stream;
  output.mode = choose_text_mode(std::getenv("RIDEDOV_CHARSET"), ::isatty(::fileno(stream)) == 1,
                                 locale_is_utf8);
  return output;
}

text::MessageMode message_mode(std::FILE* stream) {
  return choose_message_mode(std::getenv("RIDEDOV_CHARSET"), ::isatty(::fileno(stream)) == 1,
                             locale_is_utf8);
}

int write_message_line(std::FILE* stream, std::string_view line) {
  return write_message_text(stream, message_mode(stream), line);
}

void write_bytes_unchanged(std::FILE*) {}

}  // namespace ridedov::platform
