#include "map/quest_index.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "map/escape.h"
#include "map/quest_table.h"
#include "report/dates.h"
#include "report/place_name.h"
#include "report/quest_kind.h"
#include "report/urgency.h"
#include "text/fold.h"

namespace ridedov::map {

namespace {

constexpr report::Urgency kUrgencies[] = {report::Urgency::kOverdue, report::Urgency::kWeek,
                                          report::Urgency::kMonth, report::Urgency::kLater,
                                          report::Urgency::kNone};

// Writes the value little-endian at `at`; returns the place after it.
char* put_u32(std::uint32_t value, char* at) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>((value >> 8) & 0xFF);
  at[2] = static_cast<char>((value >> 16) & 0xFF);
  at[3] = static_cast<char>((value >> 24) & 0xFF);
  return at + 4;
}

// The names table: each distinct text once, numbered in the order first met.
class Names {
 public:
  std::uint32_t id(std::string text) {
    const auto found = ids_.find(text);
    if (found != ids_.end()) return found->second;
    const auto id = static_cast<std::uint32_t>(ids_.size());
    table_.append(text);
    table_ += '\0';
    folded_.append(text::fold_typed_text(text));
    folded_ += '\0';
    ids_.emplace(std::move(text), id);
    return id;
  }
  std::uint32_t count() const { return static_cast<std::uint32_t>(ids_.size()); }
  const std::string& table() const { return table_; }
  /// Each name's search key (text::fold_typed_text), in the same order.
  const std::string& folded() const { return folded_; }

 private:
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::string table_;
  std::string folded_;
};

// Name ids by a small number (a giver's, an item's, a slot's) and the stored text they were
// made of; made again when the same number comes with another text.
class NumberedIds {
 public:
  template <typename Make>
  std::uint32_t id(int number, const char* stored, Make make) {
    if (number < 0 || number >= kNumbers) return make();
    Entry& e = entries_[static_cast<std::size_t>(number)];
    // Stored names are shorter than the room; the rest of it stays zero.
    const std::size_t length = strnlen(stored, e.stored.size() - 1);
    if (!e.made || std::memcmp(e.stored.data(), stored, length) != 0 || e.stored[length] != '\0') {
      e.id = make();
      e.stored.fill('\0');
      std::memcpy(e.stored.data(), stored, length);
      e.made = true;
    }
    return e.id;
  }

 private:
  static constexpr int kNumbers = 1024;
  struct Entry {
    bool made = false;
    std::array<char, 48> stored{};
    std::uint32_t id = 0;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(kNumbers);
};

std::uint8_t position_of(report::QuestKind kind) {
  std::uint8_t n = 0;
  while (report::kQuestKinds[n] != kind) ++n;
  return n;
}

std::uint8_t position_of(report::Urgency urgency) {
  std::uint8_t n = 0;
  while (kUrgencies[n] != urgency) ++n;
  return n;
}

}  // namespace

void append_quest_index(const report::SaveOverview& overview, const std::vector<std::size_t>& order,
                        std::string* out) {
  const std::size_t count = order.size();
  Names names;
  for (const report::Urgency urgency : kUrgencies) {
    names.id(std::string(report::urgency_name(urgency)));
  }
  // Six name-or-number columns, then three byte columns.
  std::vector<std::uint32_t> numbers(6 * count);
  std::string bytes(3 * count, '\0');
  // Quests name the same few givers, items and places thousands of times: each one's text is
  // made and looked up once, by its number, while the stored name stays the same.
  NumberedIds givers;
  NumberedIds items;
  NumberedIds places;
  const auto place_id = [&](const std::array<char, 21>& name, int slot) {
    return places.id(slot, name.data(),
                     [&] { return names.id(report::shown_place_name(name.data(), slot)); });
  };
  const DrawnSlots drawn(overview);
  for (std::size_t r = 0; r < count; ++r) {
    const report::QuestView& q = overview.quests[order[r]];
    long days = 0;
    const bool has_days = !q.no_limit && report::days_left(q, overview.header, &days);
    numbers[r] = static_cast<std::uint32_t>(q.index);
    numbers[count + r] =
        givers.id(q.giver, q.giver_name.c_str(), [&] { return names.id(q.giver_name.c_str()); });
    numbers[2 * count + r] =
        items.id(q.item_number, q.item.data(), [&] { return names.id(game_text(q.item.data())); });
    numbers[3 * count + r] = place_id(q.destination.name, q.destination.slot);
    numbers[4 * count + r] = q.has_delivery ? place_id(q.delivery.name, q.delivery.slot) : kNoName;
    numbers[5 * count + r] =
        q.has_bearing ? place_id(q.landmark_full_name, q.landmark_slot) : kNoName;
    bytes[r] = static_cast<char>(position_of(q.kind));
    bytes[count + r] =
        static_cast<char>(position_of(report::urgency_of(q.no_limit, has_days, days)));
    bytes[2 * count + r] =
        static_cast<char>((drawn.drawn(q.destination) ? 1 : 0) | (q.no_limit ? 2 : 0));
  }
  append_u32_column(
      {static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(std::size(kUrgencies)),
       names.count(), static_cast<std::uint32_t>(names.table().size()),
       static_cast<std::uint32_t>(names.folded().size())},
      out);
  append_u32_column(numbers, out);
  // The byte columns, then zeros up to a multiple of four bytes of columns.
  out->append(bytes);
  out->append((4 - bytes.size() % 4) % 4, '\0');
  out->append(names.table());
  out->append(names.folded());
}

void append_u32_column(const std::vector<std::uint32_t>& values, std::string* out) {
  const std::size_t start = out->size();
  out->resize(start + 4 * values.size());
  char* at = out->data() + start;
  for (const std::uint32_t n : values) at = put_u32(n, at);
}

}  // namespace ridedov::map
