/*
 * Opens the save and the item list, then copies the header values, the counts and the location
 * table into a LoadedSave. The counts have to be read in file order, since the block count places
 * the event count, and both together place the location count and the table. The open files pass
 * to the caller's struct last, after all reads are done.
 */
#include "data/save_file.h"

#include <algorithm>

#include "data/bytes.h"
#include "data/item_list.h"

namespace ridedov::data {

namespace {

constexpr std::int64_t kHeaderValuesOffset = 104;
constexpr std::int64_t kBlockCountOffset = 241;

int read_word(const platform::File& file, std::int64_t offset) {
  std::uint8_t bytes[2];
  file.read_at(offset, bytes, sizeof bytes);
  return le_s16(bytes);
}

}  // namespace

// The counts and the table stay readable afterwards, but RecordReaders fetch events and names
// through these pointers, so such reads must be finished first.
void LoadedSave::close_files() {
  save_file.reset();
  item_file.reset();
}

bool load_save(platform::Host& host, const platform::RelativePath& save_path,
               const std::string& shown_path, LoadedSave* save, std::string* message) {
  std::string reason;
  std::unique_ptr<platform::File> save_file = host.open_file(save_path, kSaveReach, &reason);
  if (save_file == nullptr) {
    *message = shown_path + ": " + reason + "\n";
    return false;
  }
  std::unique_ptr<platform::File> item_file =
      host.open_file({kItemListName}, kItemListReach, &reason);
  if (item_file == nullptr) {
    // The save file closes as it goes out of scope here.
    *message = std::string(kItemListName) + ": " + reason + "\n";
    return false;
  }

  const platform::File& file = *save_file;
  for (int v = 0; v < 4; ++v) save->header_values[v] = read_word(file, kHeaderValuesOffset + 2 * v);
  // The sum is kept as an int, so a stored 32767 becomes 32768 and does not wrap.
  save->header_values[1] += 1;

  std::uint8_t count_byte = 0;
  file.read_at(kBlockCountOffset, &count_byte, 1);
  save->block_count = count_byte;
  save->event_count = read_word(file, event_count_offset(save->block_count));
  save->location_count =
      read_word(file, location_count_offset(save->block_count, save->event_count));

  // Every slot read is written whole; only the others are cleared.
  const int n = std::clamp(save->location_count, 0, kLocationSlots);
  for (int a = 0; a < n; ++a) {
    file.read_at(location_offset(save->block_count, save->event_count, a),
                 save->locations.slots[static_cast<std::size_t>(a)].data(), kLocationSize);
  }
  // Needed when the same LoadedSave is loaded again: slots from n up could still hold the earlier
  // save's places.
  std::fill(save->locations.slots.begin() + n, save->locations.slots.end(), LocationSlot{});

  save->save_file = std::move(save_file);
  save->item_file = std::move(item_file);
  return true;
}

}  // namespace ridedov::data
