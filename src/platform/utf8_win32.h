// Wide (UTF-16) text from the Windows API as UTF-8, for the Windows sources of the platform only.
#ifndef RIDEDOV_PLATFORM_UTF8_WIN32_H_
#define RIDEDOV_PLATFORM_UTF8_WIN32_H_

#include <windows.h>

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

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_UTF8_WIN32_H_
