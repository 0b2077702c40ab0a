// The arguments on POSIX systems: the bytes as the caller passed them.
#include "platform/arguments.h"

namespace ridedov::platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace ridedov::platform
