/*
 * Decodes event records and fetches place and item names from the two files a LoadedSave holds
 * open. Events pass through a batch of raw bytes into one decoded record; names with low numbers
 * stay on shelves, while the others share one buffer that the next such read overwrites. Landmark
 * names and points come from the location table already in memory. The LoadedSave is held by
 * reference, so it must outlive the readers and keep its files open while they read.
 */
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

struct RecordReaders::Kept {
  std::array<std::uint8_t, std::size_t{kEventSize} * kEventBatch> events;
  TextShelf<kLocationNameWidth, kLocationSlots> location_names;
  TextShelf<kItemRecordSize, kKeptItems> item_names;
};

// The shelves' texts stay unset until read: allocated, not cleared, so untouched ones take no
// memory.
RecordReaders::RecordReaders(const LoadedSave& save) : save_(save), kept_(new Kept) {}

// Defined here, where Kept is a complete type, because the unique_ptr has to delete it.
RecordReaders::~RecordReaders() = default;

const EventRecord& RecordReaders::read_event_record(int i) {
  const std::int64_t in_batch = std::int64_t{i} - batch_first_;
  // A batch starts at the event asked for: after a read of event 100 it holds 100 to 163, so 99
  // gives -1 and is read afresh. The size starts at 0, so the first call reads too.
  if (in_batch < 0 || in_batch >= batch_size_) {
    save_.save_file->read_at(event_offset(save_.block_count, i), kept_->events.data(),
                             kept_->events.size());
    batch_first_ = i;
    batch_size_ = kEventBatch;
  }
  const std::uint8_t* bytes =
      kept_->events.data() + std::size_t{kEventSize} * static_cast<std::size_t>(i - batch_first_);
  // Word n sits at byte 2 * n: the giver, word 13, comes from bytes 26 and 27.
  for (std::size_t n = 0; n < 24; ++n) event_.w[n] = le_s16(bytes + 2 * n);
  return event_;
}

std::int64_t RecordReaders::location_name_offset(int a) const {
  return location_offset(save_.block_count, save_.event_count, a) + kLocationNameField;
}

const char* RecordReaders::read_location_name(int a) {
  if (a >= 0 && a < kLocationSlots) {
    auto& names = kept_->location_names;
    const auto k = static_cast<std::size_t>(a);
    const char* kept = names.kept(k);
    return kept != nullptr ? kept : names.keep(*save_.save_file, k, location_name_offset(a));
  }
  save_.save_file->read_at(location_name_offset(a), as_bytes(name_buffer_.data()), kNameReadSize);
  // A name without its NUL ends with its field; what follows the field is never shown.
  name_buffer_[kLocationNameWidth] = '\0';
  return name_buffer_.data();
}

const char* RecordReaders::read_item_record(int k) {
  if (k >= 0 && static_cast<std::size_t>(k) < kKeptItems) {
    auto& names = kept_->item_names;
    const auto n = static_cast<std::size_t>(k);
    const char* kept = names.kept(n);
    return kept != nullptr ? kept : names.keep(*save_.item_file, n, item_record_offset(k));
  }
  save_.item_file->read_at(item_record_offset(k), as_bytes(name_buffer_.data()), kItemRecordSize);
  name_buffer_[kItemRecordSize] = '\0';  // a name without its NUL ends with its record
  return name_buffer_.data();
}

void RecordReaders::fetch_location_slot(int a) {
  landmark_name_.fill(0);
  if (a >= 0 && a < kLocationSlots) {
    const LocationSlot& slot = save_.locations.slots[static_cast<std::size_t>(a)];
    // Only 10 of the 11 bytes are written; the last stays zero from the fill and ends the text.
    std::memcpy(landmark_name_.data(), slot.data() + kLocationNameField, kLandmarkNameWidth);
  }
  current_x_ = slot_x(save_.locations, a);
  current_y_ = slot_y(save_.locations, a);
}

const char* RecordReaders::landmark_name() const { return landmark_name_.data(); }

}  // namespace ridedov::data
