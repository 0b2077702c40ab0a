#include "map/quest_index.h"

#include <string_view>
#include <unordered_map>

#include "map/escape.h"
#include "map/quest_table.h"
#include "report/dates.h"
#include "report/place_name.h"
#include "report/quest_kind.h"
#include "report/urgency.h"

namespace ridedov::map {

namespace {

constexpr report::Urgency kUrgencies[] = {report::Urgency::kOverdue, report::Urgency::kWeek,
                                          report::Urgency::kMonth, report::Urgency::kLater,
                                          report::Urgency::kNone};

void put_u32(std::uint32_t value, std::string* out) {
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF),
                         static_cast<char>((value >> 24) & 0xFF)};
  out->append(bytes, 4);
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
    ids_.emplace(std::move(text), id);
    return id;
  }
  std::uint32_t count() const { return static_cast<std::uint32_t>(ids_.size()); }
  const std::string& table() const { return table_; }

 private:
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::string table_;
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

void append_quest_index(const report::SaveOverview& overview,
                        const std::vector<std::size_t>& order, std::string* out) {
  const std::size_t count = order.size();
  Names names;
  for (const report::Urgency urgency : kUrgencies) {
    names.id(std::string(report::urgency_name(urgency)));
  }
  // Six name-or-number columns, then three byte columns.
  std::vector<std::uint32_t> numbers(6 * count);
  std::string bytes(3 * count, '\0');
  for (std::size_t r = 0; r < count; ++r) {
    const report::QuestView& q = overview.quests[order[r]];
    long days = 0;
    const bool has_days = !q.no_limit && report::days_left(q, overview.header, &days);
    numbers[r] = static_cast<std::uint32_t>(q.index);
    numbers[count + r] = names.id(q.giver_name.c_str());
    numbers[2 * count + r] = names.id(game_text(q.item.data()));
    numbers[3 * count + r] = names.id(report::shown_place_name(q.destination));
    numbers[4 * count + r] =
        q.has_delivery ? names.id(report::shown_place_name(q.delivery)) : kNoName;
    numbers[5 * count + r] =
        q.has_bearing
            ? names.id(report::shown_place_name(q.landmark_full_name.data(), q.landmark_slot))
            : kNoName;
    bytes[r] = static_cast<char>(position_of(q.kind));
    bytes[count + r] =
        static_cast<char>(position_of(report::urgency_of(q.no_limit, has_days, days)));
    bytes[2 * count + r] = static_cast<char>((is_drawn(q.destination, overview) ? 1 : 0) |
                                             (q.no_limit ? 2 : 0));
  }
  const std::size_t start = out->size();
  put_u32(static_cast<std::uint32_t>(count), out);
  put_u32(static_cast<std::uint32_t>(std::size(kUrgencies)), out);
  put_u32(names.count(), out);
  put_u32(static_cast<std::uint32_t>(names.table().size()), out);
  for (const std::uint32_t n : numbers) put_u32(n, out);
  out->append(bytes);
  out->append((4 - (out->size() - start) % 4) % 4, '\0');
  out->append(names.table());
}

}  // namespace ridedov::map
