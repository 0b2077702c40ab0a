// Builds save files and item list files for tests and the demo from only the fields a case
// cares about; every other byte is zero.
//
// Save file, little-endian, signed 16-bit words unless noted (N = block_count, Q = event_count):
//     0  first_text (21)            21  second_text (80)        104  header values 1-4
//   241  block_count (u8)          393 + 554*N  event_count     395 + 554*N + 48*i  event i
//   395 + 554*N + 48*Q  location_count       397 + 554*N + 48*Q + 58*a  location record a
// Item list file: 3 leading bytes, then item record k (46 bytes) at 3 + 46*k.
#ifndef RIDEDOV_TESTS_SUPPORT_SAVE_BUILDER_H_
#define RIDEDOV_TESTS_SUPPORT_SAVE_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ridedov::fixture {

using Bytes = std::vector<std::uint8_t>;

/// One 48-byte event record; all words 0 until set. Setters take any int and store its low
/// 16 bits, so -1 and 65535 store the same word.
class EventBuilder {
 public:
  EventBuilder& tag(int v) { return word(0, v); }
  /// A date group is four words: a first word the utility never uses, day, month (from 0), year.
  EventBuilder& date_1(int day, int month, int year) { return date(1, day, month, year); }
  EventBuilder& start_date(int day, int month, int year) { return date(5, day, month, year); }
  EventBuilder& deadline(int day, int month, int year) { return date(9, day, month, year); }
  EventBuilder& giver(int v) { return word(13, v); }
  EventBuilder& destination(int v) { return word(14, v); }
  EventBuilder& delivery_place(int v) { return word(15, v); }
  EventBuilder& origin(int v) { return word(22, v); }
  EventBuilder& item(int v) { return word(23, v); }
  /// Any word 0 to 23 (words 16 to 21 have no names; words 1, 5, 9 are never shown); another
  /// index throws std::out_of_range.
  EventBuilder& word(int index, int value);

  const std::uint16_t* words() const { return words_; }

 private:
  EventBuilder& date(int first, int day, int month, int year);
  std::uint16_t words_[24] = {};
};

class SaveBuilder {
 public:
  /// The texts' bytes as stored: cut to the field width (21, 80), the rest NUL. A text as long
  /// as its field has no NUL.
  SaveBuilder& first_text(const std::string& bytes);
  SaveBuilder& second_text(const std::string& bytes);
  /// The four header values as stored (the report shows value 2 one higher).
  SaveBuilder& header(int v1, int v2, int v3, int v4);
  /// 0 to 255, else std::out_of_range; that many 554-byte blocks are written (all zero unless
  /// poked).
  SaveBuilder& block_count(int n);

  /// Event record i; records 0 to i that do not exist yet are added, all zero. The reference
  /// stays valid while the builder lives. Record numbers run from 0 to 32767 (else
  /// std::out_of_range), here, for locations and for items alike.
  EventBuilder& event(int i);
  /// Location record a with its point and name (name cut to 20 bytes, the rest NUL); records
  /// 0 to a that do not exist yet are added, all zero.
  SaveBuilder& location(int a, int x, int y, const std::string& name);

  /// Stores this event_count / location_count instead of the number of records written. Only
  /// the stored number changes: the file still holds the records written, one after another,
  /// so with an override the utility looks for later fields elsewhere (see the offsets below).
  SaveBuilder& event_count(int stored);
  SaveBuilder& location_count(int stored);

  /// Damage knobs, applied in this order when the bytes are made: pokes (absolute offsets,
  /// the file grown with zeros to reach them; a later poke overwrites an earlier one), then
  /// trailing bytes (several calls add up), then the cut (a length at or past the end changes
  /// nothing).
  SaveBuilder& poke(std::size_t offset, const Bytes& bytes);
  SaveBuilder& trailing(const Bytes& bytes);
  SaveBuilder& truncate_at(std::size_t length);

  /// Offsets of the layout, from the counts as they will be stored: where the utility looks.
  /// Throws std::out_of_range for an offset below 0 (a negative index or stored count).
  std::size_t event_offset(int i) const;
  std::size_t location_offset(int a) const;
  std::size_t event_count_offset() const;
  std::size_t location_count_offset() const;
  /// Where location record a is written: behind the event records written, whatever
  /// event_count is stored. Equals location_offset(a) without an event_count override.
  std::size_t written_location_offset(int a) const;

  Bytes bytes() const;
  /// Writes dir/SAVES/RXSAVE<number>.SAV (SAVES created when missing); returns its path.
  std::string write_to(const std::string& dir, const std::string& number) const;
  /// Writes the bytes to exactly this path.
  void write_file(const std::string& path) const;

 private:
  int stored_event_count() const;
  Bytes first_text_ = Bytes(21, 0);
  Bytes second_text_ = Bytes(80, 0);
  int header_[4] = {};
  int block_count_ = 0;
  std::deque<EventBuilder> events_;
  struct Location {
    int x = 0;
    int y = 0;
    Bytes name = Bytes(20, 0);
  };
  std::vector<Location> locations_;
  std::optional<int> event_count_;
  std::optional<int> location_count_;
  std::vector<std::pair<std::size_t, Bytes>> pokes_;
  Bytes trailing_;
  std::optional<std::size_t> truncate_at_;
};

class ItemListBuilder {
 public:
  /// Item record k: name cut to 46 bytes, the rest NUL; records 0 to k are added as needed.
  ItemListBuilder& item(int k, const std::string& name);
  /// The three leading bytes, never read by the utility; another length throws
  /// std::invalid_argument.
  ItemListBuilder& leading(const Bytes& three_bytes);
  /// Damage knobs, applied like SaveBuilder's: pokes, then trailing bytes, then the cut.
  ItemListBuilder& poke(std::size_t offset, const Bytes& bytes);
  ItemListBuilder& trailing(const Bytes& bytes);
  ItemListBuilder& truncate_at(std::size_t length);

  Bytes bytes() const;
  /// Writes dir/<name>; returns its path.
  std::string write_to(const std::string& dir, const std::string& name = "tessmere.lst") const;

 private:
  Bytes leading_ = Bytes(3, 0);
  std::vector<Bytes> items_;
  std::vector<std::pair<std::size_t, Bytes>> pokes_;
  Bytes trailing_;
  std::optional<std::size_t> truncate_at_;
};

/// Writes bytes to path, creating missing parent folders; throws std::runtime_error naming the
/// path when that fails.
void write_bytes(const std::string& path, const Bytes& bytes);

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_SAVE_BUILDER_H_
