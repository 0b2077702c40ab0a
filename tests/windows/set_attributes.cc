// set_attributes: a small Windows program for the tests, which sets or clears the attributes of
// a file or folder with the Win32 API and checks that they took.
//
//   set_attributes.exe PATH [+h|-h|+s|-s|+r|-r]...
//
// h hidden, s system, r read-only. (The archive mark is left alone: Wine keeps it on every file.)
// Exit status 0 when every change holds afterwards, 1 (with a line on standard error) otherwise, 2
// for a wrong command line.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

DWORD attribute_of(char letter) {
  switch (letter) {
    case 'h':
      return FILE_ATTRIBUTE_HIDDEN;
    case 's':
      return FILE_ATTRIBUTE_SYSTEM;
    case 'r':
      return FILE_ATTRIBUTE_READONLY;
    default:
      return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: set_attributes PATH [+h|-h|+s|-s|+r|-r]...\n");
    return 2;
  }
  const char* path = argv[1];
  DWORD set = 0;
  DWORD clear = 0;
  for (int i = 2; i < argc; ++i) {
    const char* change = argv[i];
    const DWORD attribute = std::strlen(change) == 2 ? attribute_of(change[1]) : 0;
    if (attribute == 0 || (change[0] != '+' && change[0] != '-')) {
      std::fprintf(stderr, "set_attributes: unknown change %s\n", change);
      return 2;
    }
    (change[0] == '+' ? set : clear) |= attribute;
  }
  const DWORD before = GetFileAttributesA(path);
  if (before == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "set_attributes: %s: error %lu\n", path, GetLastError());
    return 1;
  }
  constexpr DWORD kChanged =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
  // The folder bit and the others SetFileAttributes does not take are left out of the new value.
  constexpr DWORD kSettable =
      kChanged | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD wanted = ((before & kSettable) | set) & ~clear;
  if (!SetFileAttributesA(path, wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted)) {
    std::fprintf(stderr, "set_attributes: %s: error %lu\n", path, GetLastError());
    return 1;
  }
  const DWORD after = GetFileAttributesA(path);
  if (after == INVALID_FILE_ATTRIBUTES || (after & kChanged) != (wanted & kChanged)) {
    std::fprintf(stderr, "set_attributes: %s: attributes are %#lx, wanted %#lx\n", path, after,
                 wanted);
    return 1;
  }
  return 0;
}
