// The record readers: one event record, one location or item name and one location slot at a
// time, each read at its absolute offset through the file model into buffers owned by one run.
// The dump and the listing read the events in order and name the same places and items again
// and again: events are read a batch at a time, and the names of the table's slots and of the
// first items are kept once read.
#ifndef RIDEDOV_DATA_RECORDS_H_
#define RIDEDOV_DATA_RECORDS_H_

#include <array>
#include <cstdint>
#include <memory>

#include "data/item_list.h"
#include "data/save_file.h"
#include "data/text_shelf.h"

namespace ridedov::data {

inline constexpr int kNoLimitYear = 1499;
/// A location name is read with the 38 bytes after its field: one location record's length.
inline constexpr std::size_t kNameReadSize = kLocationSize;

/// An event record decoded into its 24 signed words.
struct EventRecord {
  int w[24] = {};

  int tag() const { return w[0]; }
  /// Date groups: a first word never used, then day, month (counted from 0), year.
  int date_1_day() const { return w[2]; }
  int date_1_month() const { return w[3]; }
  int date_1_year() const { return w[4]; }
  int start_day() const { return w[6]; }
  int start_month() const { return w[7]; }
  int start_year() const { return w[8]; }
  int deadline_day() const { return w[10]; }
  int deadline_month() const { return w[11]; }
  int deadline_year() const { return w[12]; }
  int giver() const { return w[13]; }
  int destination() const { return w[14]; }
  int delivery_place() const { return w[15]; }
  int origin() const { return w[22]; }
  int item() const { return w[23]; }

  /// An item with the no-limit deadline year: a quest to get the item and deliver it.
  bool is_get_quest() const { return item() != 0 && deadline_year() == kNoLimitYear; }
};

/// The readers' buffers, zero at start. What a read gives depends only on the file's bytes at
/// its offsets, never on an earlier read.
class RecordReaders {
 public:
  explicit RecordReaders(const LoadedSave& save);
  ~RecordReaders();
  RecordReaders(const RecordReaders&) = delete;
  RecordReaders& operator=(const RecordReaders&) = delete;

  /// Event record i, from 395 + 554*N + 48*i; bytes past the file read as zero.
  const EventRecord& read_event_record(int i);

  /// The name of location record a, read from the save file at 435 + 554*N + 48*Q + 58*a, as a
  /// NUL-ended text: it ends at its first NUL or after its 20-byte field. Valid until the next
  /// name read.
  const char* read_location_name(int a);

  /// The name of item record k, read from the item list file at 3 + 46*k, as a NUL-ended text:
  /// it ends at its first NUL or after its 46-byte record. Valid until the next name read.
  const char* read_item_record(int k);

  /// Makes slot a the current point and its name, cut to 10 characters, the landmark name.
  /// A slot outside 0 to 419 gives the point (0, 0) and an empty name.
  void fetch_location_slot(int a);

  int current_x() const { return current_x_; }
  int current_y() const { return current_y_; }
  /// At most 10 characters, NUL-ended.
  const char* landmark_name() const;

 private:
  /// Events read at once: a few kilobytes, one read of the file model for each.
  static constexpr int kEventBatch = 64;
  /// Item names kept once read: the numbers most item lists hold; higher ones are read afresh.
  static constexpr std::size_t kKeptItems = 512;
  struct Kept;

  std::int64_t location_name_offset(int a) const;

  const LoadedSave& save_;
  EventRecord event_;
  int batch_first_ = 0;  // the first event of the batch held, with batch_size_ (0: none)
  int batch_size_ = 0;
  std::unique_ptr<Kept> kept_;  // the event batch and the shelves, on the heap: a few dozen KB
  // The bytes a name read takes, and one more so that a text as wide as its field can end in
  // a NUL.
  std::array<char, kNameReadSize + 1> name_buffer_{};
  std::array<char, 11> landmark_name_{};
  int current_x_ = 0;
  int current_y_ = 0;
};

}  // namespace ridedov::data

#endif  // RIDEDOV_DATA_RECORDS_H_
