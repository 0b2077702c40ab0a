// The console on Windows: GetConsoleProcessList counts the processes that share it. A console
// made by a double-click in Explorer holds the program alone; one opened by a shell holds the
// shell too.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: conio.h and the console calls need its types.
#include <conio.h>

#include <string>

#include "platform/console.h"
#include "platform/utf8_win32.h"

namespace ridedov::platform {

namespace {

bool is_console(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

class WindowsConsole final : public Console {
 public:
  ConsoleFacts facts() override {
    ConsoleFacts facts;
    facts.output_is_console = is_console(STD_OUTPUT_HANDLE);
    facts.input_is_console = is_console(STD_INPUT_HANDLE);
    DWORD ids[2] = {};
    facts.processes = static_cast<unsigned>(::GetConsoleProcessList(ids, 2));
    return facts;
  }

  std::string program_folder() override {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
      const DWORD length =
          ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) return ".";
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return ".";
    // "C:\" keeps its separator; any deeper folder loses it.
    path.resize(slash == 2 && path[1] == L':' ? slash + 1 : slash);
    return utf8_of(path);
  }

  void wait_for_key() override {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    std::wstring text = L"\r\n";
    for (const char* c = kPressAnyKey; *c != '\0'; ++c) text += static_cast<wchar_t>(*c);
    DWORD written = 0;
    ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // A key already typed while the program ran does not close the window unread.
    ::FlushConsoleInputBuffer(::GetStdHandle(STD_INPUT_HANDLE));
    ::_getch();
  }
};

}  // namespace

std::unique_ptr<Console> system_console() { return std::make_unique<WindowsConsole>(); }

}  // namespace ridedov::platform
