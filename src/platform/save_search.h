// The directory search for save files: find-first and find-next over the folder SAVES of the
// current directory with the pattern RXSAVE*.SAV and attribute mask 0, as the DOS services give it.
#ifndef RIDEDOV_PLATFORM_SAVE_SEARCH_H_
#define RIDEDOV_PLATFORM_SAVE_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace ridedov::platform {

/// A file the search yields.
struct FoundFile {
  std::string name;  ///< exactly as the folder holds it, e.g. "rxsave07.sav"
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

/// True for RXSAVE, one or two characters that are not a dot, then ".SAV", ASCII case ignored.
bool is_save_file_name(const std::string& name);

class SaveSearch {
 public:
  explicit SaveSearch(Host& host) : host_(host) {}

  /// Starts the search; false when SAVES is missing or holds no qualifying file.
  bool find_first(FoundFile* found);
  /// The next qualifying file in ascending byte order of names; false when there is none.
  bool find_next(FoundFile* found);

 private:
  Host& host_;
  std::vector<FolderEntry> entries_;
  std::size_t next_ = 0;
};

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_SAVE_SEARCH_H_
