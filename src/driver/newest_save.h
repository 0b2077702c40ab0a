// Choosing the save written most recently, for a run without arguments.
#ifndef RIDEDOV_DRIVER_NEWEST_SAVE_H_
#define RIDEDOV_DRIVER_NEWEST_SAVE_H_

#include <string>

#include "platform/host.h"

namespace ridedov::driver {

struct SaveChoice {
  std::string number;     ///< the one or two characters after RXSAVE, as found; "0" for none
  std::string file_name;  ///< the entry of SAVES to open, exactly as the search found it
};

/// The save number a save file's name holds: the characters between RXSAVE and the dot, e.g.
/// "07" for "rxsave07.sav". The name must be one platform::is_save_file_name accepts.
std::string save_number_of(const std::string& name);

/// The qualifying file of SAVES with the latest packed date, then time; of equal stamps the
/// first the search yields. No qualifying file: save number "0", file name "RXSAVE0.SAV".
SaveChoice choose_newest_save(platform::Host& host);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_NEWEST_SAVE_H_
