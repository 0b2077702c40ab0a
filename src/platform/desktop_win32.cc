// The desktop on Windows: the console, the folders as the system names them, and the browser
// the user chose for the file's type, through ShellExecuteW. Narrow paths are UTF-8; one that
// is not (a command line in the ANSI code page) is read in that code page.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <io.h>
#include <shellapi.h>

#include "platform/desktop.h"
#include "platform/utf8_win32.h"

namespace ridedov::platform {

namespace {

std::wstring widen(const std::string& text) {
  for (const UINT code_page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
    const DWORD flags = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int length = static_cast<int>(text.size());
    const int count = ::MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
    if (count <= 0) continue;
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), count);
    return wide;
  }
  return std::wstring();
}

}  // namespace

bool is_terminal(std::FILE* stream) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

std::string current_folder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return ".";
  std::wstring wide(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, wide.data());
  if (length == 0 || length >= size) return ".";
  wide.resize(length);
  return utf8_of(wide);
}

std::string temporary_folder() {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH + 1) return current_folder();
  std::wstring wide(buffer, length);
  while (wide.size() > 3 && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
  return utf8_of(wide);
}

std::string passed_over_tmpdir() { return std::string(); }

bool private_temporary_folder(std::string* folder, std::string*) {
  *folder = temporary_folder();
  return true;
}

std::string absolute_path(const std::string& path) {
  const std::wstring wide = widen(path);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return utf8_of(full);
}

bool open_in_browser(const std::string& path, std::string* error) {
  const std::wstring wide = widen(path);
  // The file itself is opened, as a double-click would: Windows picks the browser for its type.
  const HINSTANCE result =
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) > 32) return true;
  *error = "Windows could not open it in a web browser";
  return false;
}

}  // namespace ridedov::platform
