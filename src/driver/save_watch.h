// Following a game while it is played: one look at the game folder names the save a run would
// report and the item list, with their sizes, last writes and identities. A save is read again
// once it has changed and then held still over two looks, so a save the game is still writing
// is not read.
#ifndef RIDEDOV_DRIVER_SAVE_WATCH_H_
#define RIDEDOV_DRIVER_SAVE_WATCH_H_

#include <cstdint>
#include <string>

#include "driver/newest_save.h"
#include "platform/host.h"

namespace ridedov::driver {

/// One file as a look saw it.
struct FileLook {
  bool present = false;  ///< a plain file of that name was listed
  std::string name;      ///< as the folder holds it
  std::int64_t size = 0;
  std::int64_t modified = 0;
  /// Which file it is and when its status changed: a file put in its place by a rename, or
  /// rewritten with its old size and time set back, differs here (platform::FolderEntry).
  std::uint64_t volume = 0;
  std::uint64_t file_index = 0;
  std::int64_t changed = 0;
  bool operator==(const FileLook& o) const {
    return present == o.present && name == o.name && size == o.size && modified == o.modified &&
           volume == o.volume && file_index == o.file_index && changed == o.changed;
  }
  bool operator!=(const FileLook& o) const { return !(*this == o); }
};

/// One look at the game folder.
struct GameLook {
  SaveChoice choice;         ///< the save a run would report: the newest, or the one named
  std::string saves_folder;  ///< the game folder's entry for SAVES as it holds it; "" for none
  FileLook save;
  FileLook items;
  bool operator==(const GameLook& o) const {
    return choice.number == o.choice.number && choice.file_name == o.choice.file_name &&
           saves_folder == o.saves_folder && save == o.save && items == o.items;
  }
  bool operator!=(const GameLook& o) const { return !(*this == o); }
};

/// Lists the game folder and SAVES through the host, each once: the save numbered `number`, or
/// the newest save when `newest`, and the item list. Reads no file.
GameLook look_at_game(platform::Host& host, bool newest, const std::string& number);

/// Decides, look by look, when the save is to be read.
class SaveWatch {
 public:
  /// Takes the newest look. True when the game folder looks as it did at the look before and
  /// not as it did when it was last read: the files have changed and are held still.
  bool due(const GameLook& now);
  /// The folder as it looked when its files were read (well or not): they are not read again
  /// until something changes.
  void read(const GameLook& look) {
    last_read_ = look;
    has_read_ = true;
  }
  /// True while the last look still has to be seen to hold still, or to be read: the next look
  /// is due after the interval whether anything changes or not.
  bool settling() const { return !has_read_ || previous_ != last_read_; }

 private:
  GameLook previous_;
  bool has_previous_ = false;
  GameLook last_read_;
  bool has_read_ = false;
};

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_SAVE_WATCH_H_
