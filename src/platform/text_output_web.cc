// Messages in the page: a run's streams are captured as text, never a terminal, so every
// message is shown as it would be in a pipe or a file.
#include "platform/text_output.h"

namespace ridedov::platform {

text::MessageMode message_mode(std::FILE*) { return text::MessageMode::kAnyTerminal; }

int write_message_line(std::FILE* stream, std::string_view line) {
  return write_message_text(stream, message_mode(stream), line);
}

}  // namespace ridedov::platform
