// How a console tells a double-click from a shell, the same on every host.
#include "platform/console.h"

namespace ridedov::platform {

bool started_from_explorer(const ConsoleFacts& facts) {
  return facts.processes == 1 && facts.output_is_console && facts.input_is_console;
}

}  // namespace ridedov::platform
