/*
 * Turns values set through chained setters into the bytes of a save file or an item list file. The
 * setters only store; bytes() lays the fields out in file order, section after section, and
 * applies the damage last, and the write functions hand its result to write_bytes. The offset
 * functions use the same constants and stored counts, so a test can aim a poke at a field. They
 * reflect the counts at the time of the call, so blocks and events must be in place before an
 * offset is asked for.
 */
#include "support/save_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ridedov::fixture {
namespace {

constexpr std::size_t kFirstTextWidth = 21;
constexpr std::size_t kSecondTextWidth = 80;
// Offsets and sizes that enter signed sums are 64-bit signed, so a negative index gives a negative
// sum that checked_offset can see, not a wrapped size.
constexpr std::int64_t kHeaderValuesOffset = 104;
constexpr std::int64_t kBlockCountOffset = 241;
constexpr std::int64_t kBlocksOffset = 393;
constexpr std::int64_t kBlockSize = 554;
constexpr std::int64_t kEventSize = 48;
constexpr std::int64_t kLocationSize = 58;
constexpr std::size_t kLocationNameAt = 38;
constexpr std::size_t kLocationNameWidth = 20;
constexpr std::int64_t kItemsOffset = 3;
constexpr std::size_t kItemSize = 46;
constexpr int kLastRecordNumber = 32767;

// Runs before the callers add 1 and resize, so a negative number never turns into a huge size.
void check_record_number(int n, const char* what) {
  if (n < 0 || n > kLastRecordNumber) {
    throw std::out_of_range(std::string(what) + " number out of 0..32767: " + std::to_string(n));
  }
}

std::size_t checked_offset(std::int64_t offset) {
  if (offset < 0) {
    throw std::out_of_range("offset below the start of the file: " + std::to_string(offset));
  }
  return static_cast<std::size_t>(offset);
}

// A text field as stored: the bytes cut to the width, the rest NUL.
Bytes text_field(const std::string& text, std::size_t width) {
  Bytes field(width, 0);
  std::copy_n(text.begin(), std::min(text.size(), width), field.begin());
  return field;
}

// Low 16 bits, low byte first.
void put_word(Bytes& out, std::size_t at, int value) {
  // Conversion to unsigned is well defined for negative values: -2 becomes 0xFFFE and is stored as
  // FE FF.
  const unsigned pattern = static_cast<unsigned>(value) & 0xFFFFu;
  out[at] = static_cast<std::uint8_t>(pattern & 0xFFu);
  out[at + 1] = static_cast<std::uint8_t>(pattern >> 8);
}

void append_word(Bytes& out, int value) {
  out.resize(out.size() + 2);
  put_word(out, out.size() - 2, value);
}

// Pokes come first, so trailing bytes land behind whatever a poke grew: with 10 bytes and a 2-byte
// poke at 12, bytes 10 and 11 become zero and trailing bytes start at 14. The cut comes last and
// can remove either.
void apply_damage(Bytes& out, const std::vector<std::pair<std::size_t, Bytes>>& pokes,
                  const Bytes& trailing, const std::optional<std::size_t>& truncate_at) {
  for (const auto& [offset, bytes] : pokes) {
    if (out.size() < offset + bytes.size()) out.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  out.insert(out.end(), trailing.begin(), trailing.end());
  if (truncate_at && *truncate_at < out.size()) out.resize(*truncate_at);
}

}  // namespace

EventBuilder& EventBuilder::word(int index, int value) {
  if (index < 0 || index > 23) {
    throw std::out_of_range("event word index out of 0..23: " + std::to_string(index));
  }
  words_[index] = static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu);
  return *this;
}

// first is the group's opening word, which is left as it is; start_date passes 5 and so sets words
// 6, 7 and 8.
EventBuilder& EventBuilder::date(int first, int day, int month, int year) {
  word(first + 1, day);
  word(first + 2, month);
  return word(first + 3, year);
}

SaveBuilder& SaveBuilder::first_text(const std::string& bytes) {
  first_text_ = text_field(bytes, kFirstTextWidth);
  return *this;
}

SaveBuilder& SaveBuilder::second_text(const std::string& bytes) {
  second_text_ = text_field(bytes, kSecondTextWidth);
  return *this;
}

SaveBuilder& SaveBuilder::header(int v1, int v2, int v3, int v4) {
  header_[0] = v1;
  header_[1] = v2;
  header_[2] = v3;
  header_[3] = v4;
  return *this;
}

SaveBuilder& SaveBuilder::block_count(int n) {
  // The count is stored in a single byte.
  if (n < 0 || n > 255) {
    throw std::out_of_range("block_count out of 0..255: " + std::to_string(n));
  }
  block_count_ = n;
  return *this;
}

EventBuilder& SaveBuilder::event(int i) {
  check_record_number(i, "event");
  const auto wanted = static_cast<std::size_t>(i) + 1;
  // Growing a deque at its end keeps references to its elements valid, which a vector would not,
  // so event references handed out earlier still work.
  if (events_.size() < wanted) events_.resize(wanted);
  return events_[static_cast<std::size_t>(i)];
}

SaveBuilder& SaveBuilder::location(int a, int x, int y, const std::string& name) {
  check_record_number(a, "location");
  const auto wanted = static_cast<std::size_t>(a) + 1;
  if (locations_.size() < wanted) locations_.resize(wanted);
  // Taken after the resize, which may move the records.
  Location& record = locations_[static_cast<std::size_t>(a)];
  record.x = x;
  record.y = y;
  record.name = text_field(name, kLocationNameWidth);
  return *this;
}

SaveBuilder& SaveBuilder::event_count(int stored) {
  event_count_ = stored;
  return *this;
}

SaveBuilder& SaveBuilder::location_count(int stored) {
  location_count_ = stored;
  return *this;
}

SaveBuilder& SaveBuilder::poke(std::size_t offset, const Bytes& bytes) {
  pokes_.emplace_back(offset, bytes);
  return *this;
}

SaveBuilder& SaveBuilder::trailing(const Bytes& bytes) {
  trailing_.insert(trailing_.end(), bytes.begin(), bytes.end());
  return *this;
}

SaveBuilder& SaveBuilder::truncate_at(std::size_t length) {
  truncate_at_ = length;
  return *this;
}

// bytes() and location_count_offset() both ask here, so the number written and the place computed
// from it follow the same override.
int SaveBuilder::stored_event_count() const {
  return event_count_ ? *event_count_ : static_cast<int>(events_.size());
}

// The 2 is the event_count word before the records. With one block, event 2 is at 393 + 2 + 554 +
// 96 = 1045. The index is not checked against the records that exist.
std::size_t SaveBuilder::event_offset(int i) const {
  return checked_offset(kBlocksOffset + 2 + kBlockSize * block_count_ + kEventSize * i);
}

std::size_t SaveBuilder::event_count_offset() const {
  return checked_offset(kBlocksOffset + kBlockSize * block_count_);
}

// Goes by the stored count: with no blocks, 2 events and event_count(5) it gives 395 + 240 = 635,
// though the word is written at 395 + 96 = 491.
std::size_t SaveBuilder::location_count_offset() const {
  return checked_offset(kBlocksOffset + 2 + kBlockSize * block_count_ +
                        kEventSize * stored_event_count());
}

std::size_t SaveBuilder::location_offset(int a) const {
  return checked_offset(static_cast<std::int64_t>(location_count_offset()) + 2 + kLocationSize * a);
}

// The 4 covers both count words. Only events actually held count here, so with 2 of them and no
// blocks record 0 is at 397 + 96 = 493.
std::size_t SaveBuilder::written_location_offset(int a) const {
  return checked_offset(kBlocksOffset + 4 + kBlockSize * block_count_ +
                        kEventSize * static_cast<std::int64_t>(events_.size()) + kLocationSize * a);
}

// Starts from the zeroed fixed part and appends the rest, so the order of the steps is the layout.
// The builder itself is unchanged, so this can be called again after more setters.
Bytes SaveBuilder::bytes() const {
  Bytes out(static_cast<std::size_t>(kBlocksOffset), 0);
  std::copy(first_text_.begin(), first_text_.end(), out.begin());
  std::copy(second_text_.begin(), second_text_.end(),
            out.begin() + static_cast<std::ptrdiff_t>(kFirstTextWidth));
  for (std::size_t v = 0; v < 4; ++v) {
    put_word(out, static_cast<std::size_t>(kHeaderValuesOffset) + 2 * v, header_[v]);
  }
  out[static_cast<std::size_t>(kBlockCountOffset)] = static_cast<std::uint8_t>(block_count_);
  out.resize(out.size() + static_cast<std::size_t>(kBlockSize * block_count_), 0);

  append_word(out, stored_event_count());
  for (const EventBuilder& event : events_) {
    for (std::size_t w = 0; w < 24; ++w) append_word(out, event.words()[w]);
  }

  append_word(out, location_count_ ? *location_count_ : static_cast<int>(locations_.size()));
  for (const Location& location : locations_) {
    // Bytes 0 to 3 and 8 to 37 have no setter and stay zero unless poked.
    Bytes record(static_cast<std::size_t>(kLocationSize), 0);
    put_word(record, 4, location.x);
    put_word(record, 6, location.y);
    std::copy(location.name.begin(), location.name.end(),
              record.begin() + static_cast<std::ptrdiff_t>(kLocationNameAt));
    out.insert(out.end(), record.begin(), record.end());
  }

  apply_damage(out, pokes_, trailing_, truncate_at_);
  return out;
}

std::string SaveBuilder::write_to(const std::string& dir, const std::string& number) const {
  const std::string path =
      (std::filesystem::path(dir) / "SAVES" / ("RXSAVE" + number + ".SAV")).string();
  write_file(path);
  return path;
}

void SaveBuilder::write_file(const std::string& path) const { write_bytes(path, bytes()); }

ItemListBuilder& ItemListBuilder::item(int k, const std::string& name) {
  check_record_number(k, "item");
  const auto wanted = static_cast<std::size_t>(k) + 1;
  // Gaps get full 46-byte zero records; an empty one would add nothing in bytes() and pull every
  // later record forward. Item 2 belongs at 3 + 92 = 95.
  if (items_.size() < wanted) items_.resize(wanted, Bytes(kItemSize, 0));
  items_[static_cast<std::size_t>(k)] = text_field(name, kItemSize);
  return *this;
}

ItemListBuilder& ItemListBuilder::leading(const Bytes& three_bytes) {
  // Another length would shift every item record.
  if (three_bytes.size() != static_cast<std::size_t>(kItemsOffset)) {
    throw std::invalid_argument("the item list has exactly 3 leading bytes");
  }
  leading_ = three_bytes;
  return *this;
}

ItemListBuilder& ItemListBuilder::poke(std::size_t offset, const Bytes& bytes) {
  pokes_.emplace_back(offset, bytes);
  return *this;
}

ItemListBuilder& ItemListBuilder::trailing(const Bytes& bytes) {
  trailing_.insert(trailing_.end(), bytes.begin(), bytes.end());
  return *this;
}

ItemListBuilder& ItemListBuilder::truncate_at(std::size_t length) {
  truncate_at_ = length;
  return *this;
}

Bytes ItemListBuilder::bytes() const {
  Bytes out = leading_;
  for (const Bytes& record : items_) out.insert(out.end(), record.begin(), record.end());
  apply_damage(out, pokes_, trailing_, truncate_at_);
  return out;
}

std::string ItemListBuilder::write_to(const std::string& dir, const std::string& name) const {
  const std::string path = (std::filesystem::path(dir) / name).string();
  write_bytes(path, bytes());
  return path;
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) {
    std::error_code ec;
    // The return value is also false when the folder already exists, so only ec tells of a
    // failure.
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) throw std::runtime_error(target.parent_path().string() + ": " + ec.message());
  }
  // Binary mode, as text mode would alter 0x0A bytes on Windows. An existing file is overwritten.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error(path + ": " + std::strerror(errno));
  // data() of an empty vector may be null, so fwrite is skipped and the file stays empty.
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closed even after a failed write, and checked too, because buffered bytes may be written out
  // only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error(path + ": write failed");
}

}  // namespace ridedov::fixture
