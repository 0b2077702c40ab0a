#include "platform/entry_names.h"

#include <cstddef>

namespace ridedov::platform {

namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// A name with a separator in it would reach into another folder, and "." and ".." are not
// entries of any listing.
bool is_entry_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

int pick_entry(const std::vector<std::string>& names, const std::string& wanted) {
  if (!is_entry_name(wanted)) return -1;
  int best = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == wanted) return static_cast<int>(i);
    // std::string compares as unsigned bytes, which is the byte order wanted here.
    if (equal_ignoring_ascii_case(names[i], wanted) &&
        (best < 0 || names[i] < names[static_cast<std::size_t>(best)])) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace ridedov::platform
