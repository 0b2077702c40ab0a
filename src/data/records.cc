#include "data/records.h"

#include <cstring>

#include "data/bytes.h"
#include "data/item_list.h"

namespace ridedov::data {

namespace {

constexpr std::size_t kLandmarkNameWidth = 10;
// The save's reach ends with the furthest name read.
static_assert(kNameReadSize == kLocationSize);

}  // namespace

const EventRecord& RecordReaders::read_event_record(int i) {
  std::array<std::uint8_t, kEventSize> bytes;
  save_.save_file->read_at(event_offset(save_.block_count, i), bytes.data(), bytes.size());
  for (std::size_t n = 0; n < 24; ++n) event_.w[n] = le_s16(bytes.data() + 2 * n);
  return event_;
}

const char* RecordReaders::read_location_name(int a) {
  const std::int64_t offset =
      location_offset(save_.block_count, save_.event_count, a) + kLocationNameField;
  save_.save_file->read_at(offset, as_bytes(name_buffer_.data()), kNameReadSize);
  // A name without its NUL ends with its field; what follows the field is never shown.
  name_buffer_[kLocationNameWidth] = '\0';
  return name_buffer_.data();
}

const char* RecordReaders::read_item_record(int k) {
  save_.item_file->read_at(item_record_offset(k), as_bytes(name_buffer_.data()), kItemRecordSize);
  name_buffer_[kItemRecordSize] = '\0';  // a name without its NUL ends with its record
  return name_buffer_.data();
}

void RecordReaders::fetch_location_slot(int a) {
  landmark_name_.fill(0);
  if (a >= 0 && a < kLocationSlots) {
    const LocationSlot& slot = save_.locations.slots[static_cast<std::size_t>(a)];
    std::memcpy(landmark_name_.data(), slot.data() + kLocationNameField, kLandmarkNameWidth);
  }
  current_x_ = slot_x(save_.locations, a);
  current_y_ = slot_y(save_.locations, a);
}

const char* RecordReaders::landmark_name() const { return landmark_name_.data(); }

}  // namespace ridedov::data
