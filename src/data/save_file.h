// Save file, little-endian, signed 16-bit words unless noted. N = block_count, Q = event_count.
//     0  first_text (21 bytes)              21  second_text (80 bytes)
//   104  header values 1 to 4              241  block_count (u8) = N
//   393 + 554*N  event_count = Q           395 + 554*N + 48*i  event record i (48 bytes)
//   395 + 554*N + 48*Q  location_count     397 + 554*N + 48*Q + 58*a  location record a (58 bytes)
// Location record: x at 4, y at 6, name (20 bytes, NUL-ended) at 38.
#ifndef RIDEDOV_DATA_SAVE_FILE_H_
#define RIDEDOV_DATA_SAVE_FILE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/bytes.h"
#include "platform/host.h"

namespace ridedov::data {

inline constexpr int kBlockSize = 554;
inline constexpr int kEventSize = 48;
inline constexpr int kLocationSize = 58;
inline constexpr int kLocationSlots = 420;
inline constexpr int kLocationNameField = 38;  // byte of the name within a location record
inline constexpr int kLocationNameWidth = 20;
inline constexpr int kFirstTextWidth = 21;
inline constexpr int kSecondTextWidth = 80;
inline constexpr char kItemListName[] = "tessmere.lst";

inline constexpr int kLargestCount = 32767;  // of any 16-bit count or record number
inline constexpr std::int64_t kFirstBlockOffset = 393;

/// Offsets of the layout, exact, from the counts as stored (negative ones included).
constexpr std::int64_t event_count_offset(int n_blocks) {
  return kFirstBlockOffset + std::int64_t{kBlockSize} * n_blocks;
}
constexpr std::int64_t event_offset(int n_blocks, int i) {
  return event_count_offset(n_blocks) + 2 + std::int64_t{kEventSize} * i;
}
constexpr std::int64_t location_count_offset(int n_blocks, int n_events) {
  return event_offset(n_blocks, n_events);
}
constexpr std::int64_t location_offset(int n_blocks, int n_events, int a) {
  return location_count_offset(n_blocks, n_events) + 2 + std::int64_t{kLocationSize} * a;
}

/// One past the furthest byte of a save that any read reaches: the name read (a record's
/// length from its name field) of location record 32767, behind 255 blocks and 32767 events.
/// About 3.6 MB; nothing at or past it is ever read, whatever the file's size.
inline constexpr std::int64_t kSaveReach =
    location_offset(255, kLargestCount, kLargestCount) + kLocationNameField + kLocationSize;

using LocationSlot = std::array<std::uint8_t, kLocationSize>;

/// The first 420 location records; slots the load did not fill hold only zeros.
struct LocationTable {
  std::array<LocationSlot, kLocationSlots> slots{};
};

/// x and y of a slot; a slot outside 0 to 419 is taken as one that was not loaded: (0, 0).
/// Inline: every listed quest asks for several.
inline int slot_x(const LocationTable& table, int slot) {
  if (slot < 0 || slot >= kLocationSlots) return 0;
  return le_s16(table.slots[static_cast<std::size_t>(slot)].data() + 4);
}
inline int slot_y(const LocationTable& table, int slot) {
  if (slot < 0 || slot >= kLocationSlots) return 0;
  return le_s16(table.slots[static_cast<std::size_t>(slot)].data() + 6);
}

/// Everything one run loads: both files open, the header values, counts and location table.
struct LoadedSave {
  std::unique_ptr<platform::File> save_file;
  std::unique_ptr<platform::File> item_file;
  int header_values[4] = {};  ///< header value 2 already one higher than stored
  int block_count = 0;        ///< 0 to 255; 0 when the file is shorter than 242 bytes
  int event_count = 0;        ///< as stored; negative means no record
  int location_count = 0;     ///< as stored; sizes the table load, every slot past it zero
  LocationTable locations;

  /// Both files open: the loader succeeded and the report has not yet closed them.
  bool file_selected() const { return save_file != nullptr && item_file != nullptr; }
  /// Closes the save file, then the item list file.
  void close_files();
};

/// Opens the save file at `save_path` (shown in messages as `shown_path`) and the item list
/// file, then reads the header values, the counts and the location table into *save. On an
/// open failure returns false, leaves no file open, and sets *message to the line to print,
/// "<name>: <reason>\n", the name being `shown_path` or "tessmere.lst".
bool load_save(platform::Host& host, const platform::RelativePath& save_path,
               const std::string& shown_path, LoadedSave* save, std::string* message);

}  // namespace ridedov::data

#endif  // RIDEDOV_DATA_SAVE_FILE_H_
