// The arguments on Windows: read from the wide command line, split as the C runtime splits it,
// so that a name in any script arrives whole.
#include "platform/windows_win32.h"
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include "platform/arguments.h"
#include "platform/utf8_win32.h"

namespace ridedov::platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8_of(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace ridedov::platform
