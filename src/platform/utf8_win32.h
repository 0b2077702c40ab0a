// Names between UTF-8, as they cross the platform layer, and the UTF-16 of the Windows API, for
// the Windows sources of the platform only.
#ifndef RIDEDOV_PLATFORM_UTF8_WIN32_H_
#define RIDEDOV_PLATFORM_UTF8_WIN32_H_

#include <windows.h>

#include <limits>
#include <string>

namespace ridedov::platform {

/// `wide` as UTF-8; empty when it is empty or cannot be converted.
inline std::string utf8_of(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  const int count =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::string();
  std::string text(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), count, nullptr, nullptr);
  return text;
}

/// `text` in the code page as UTF-16 (MultiByteToWideChar with `flags`); false when it cannot
/// be converted.
inline bool convert(UINT code_page, DWORD flags, const std::string& text, std::wstring* wide) {
  wide->clear();
  if (text.empty()) return true;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int length = static_cast<int>(text.size());
  const int count = ::MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  if (count <= 0) return false;
  wide->resize(static_cast<std::size_t>(count));
  return ::MultiByteToWideChar(code_page, flags, text.data(), length, wide->data(), count) == count;
}

/// A wanted name in UTF-8, as listings give names. Names that the search found are UTF-8
/// already; the command line arrives in the ANSI code page, so bytes that are no UTF-8 are read
/// in that code page.
inline std::string as_utf8(const std::string& name) {
  std::wstring wide;
  if (convert(CP_UTF8, MB_ERR_INVALID_CHARS, name, &wide)) return name;
  if (!convert(CP_ACP, 0, name, &wide)) return name;
  return utf8_of(wide);
}

/// A path from the command line (UTF-8, or the ANSI code page) as the wide path the API takes.
inline bool wide_path(const std::string& path, std::wstring* wide) {
  return convert(CP_UTF8, MB_ERR_INVALID_CHARS, as_utf8(path), wide);
}

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_UTF8_WIN32_H_
