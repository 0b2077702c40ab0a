// How a wanted name finds its folder entry, on every host and in memory alike: the entry of
// exactly that name, else the first in byte order equal to it ignoring ASCII case.
#ifndef RIDEDOV_PLATFORM_ENTRY_NAMES_H_
#define RIDEDOV_PLATFORM_ENTRY_NAMES_H_

#include <string>
#include <vector>

namespace ridedov::platform {

/// True when a and b are equal ignoring the case of ASCII letters.
bool equal_ignoring_ascii_case(const std::string& a, const std::string& b);

/// False for a name that can name no folder entry: empty, "." or "..", or holding "/" or "\".
bool is_entry_name(const std::string& name);

/// The entry that `wanted` names among `names`: exact match first, else the first in ascending
/// byte order equal ignoring ASCII case. Returns an index into names, or -1.
int pick_entry(const std::vector<std::string>& names, const std::string& wanted);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_ENTRY_NAMES_H_
