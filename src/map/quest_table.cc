#include "map/quest_table.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "geo/landmark.h"
#include "map/escape.h"
#include "report/dates.h"
#include "report/place_name.h"
#include "report/quest_list.h"
#include "report/report.h"
#include "report/sink.h"
#include "text/cp437.h"

namespace ridedov::map {

namespace {

// Writes value at `at` as printf's %<width>d (blank-padded) or %0<width>d (zero-padded after the
// sign) would, and returns the end: the dates of the table are written as the listing writes them.
char* put_padded(int value, int width, bool zeros, char* at) {
  char digits[16];
  const auto magnitude = static_cast<unsigned>(value < 0 ? -static_cast<long>(value) : value);
  const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const auto length = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
  const int pad = length < width ? width - length : 0;
  if (!zeros) at = std::fill_n(at, pad, ' ');
  if (value < 0) *at++ = '-';
  if (zeros) at = std::fill_n(at, pad, '0');
  return std::copy(static_cast<const char*>(digits), end, at);
}

// A stored date as the listing writes it, at p (room for 48 bytes).
char* put_date_text(const report::StoredDate& date, char* p) {
  p = put_padded(date.year, 4, false, p);
  *p++ = '/';
  p = put_padded(date.month + 1, 2, true, p);
  *p++ = '/';
  return put_padded(date.day, 2, true, p);
}

// The same appended to *out.
void append_padded(int value, int width, bool zeros, std::string* out) {
  char text[32];
  out->append(text, static_cast<std::size_t>(put_padded(value, width, zeros, text) - text));
}

char* put_time_left_text(long days, char* p) {
  if (days == 0) return std::copy_n("due today", 9, p);
  const long count = days < 0 ? -days : days;
  p = std::to_chars(p, p + 24, count).ptr;
  p = count == 1 ? std::copy_n(" day", 4, p) : std::copy_n(" days", 5, p);
  if (days < 0) p = std::copy_n(" overdue", 8, p);
  return p;
}

// The place's shown name appended to *out.
void append_place_name(const report::PlaceRef& place, std::string* out) {
  report::append_shown_place_name({place.name.data(), place.name.size()}, place.slot, out);
}

}  // namespace

RowNames::RowNames() {
  for (const report::QuestKind kind : report::kQuestKinds) {
    kinds_[static_cast<int>(kind)] = ShortPiece(report::quest_kind_name(kind));
  }
  for (const report::Urgency u :
       {report::Urgency::kOverdue, report::Urgency::kWeek, report::Urgency::kMonth,
        report::Urgency::kLater, report::Urgency::kNone}) {
    urgencies_[static_cast<int>(u)] = ShortPiece(report::urgency_name(u));
  }
}

std::string date_text(const report::StoredDate& date) {
  std::string text;
  append_date_text(date, &text);
  return text;
}

void append_date_text(const report::StoredDate& date, std::string* out) {
  char text[kCellRoom];
  out->append(text, static_cast<std::size_t>(put_date_text(date, text) - text));
}

std::string entry_text(const report::QuestView& quest) {
  std::string lines;
  append_entry_text(quest, &lines);
  return lines;
}

EntryLines::EntryLines(const report::QuestView& quest) {
  const std::string_view bytes(
      stored_, static_cast<std::size_t>(report::put_stored_quest_entry(quest, stored_) - stored_));
  // The entry ends with an empty line; a Get entry has one more line break, before its
  // "Deliver to" line, whose length is known. Names may hold the byte 0x0A themselves, so the
  // breaks are found by position and every other byte is a glyph.
  const std::size_t end = bytes.size() >= 2 ? bytes.size() - 2 : 0;
  if (!quest.has_delivery) {
    first = bytes.substr(0, end);
    return;
  }
  const std::size_t tail = std::strlen("Deliver to ") + std::strlen(quest.giver_name.c_str()) +
                           std::strlen(" at ") + std::strlen(quest.delivery.name.data());
  const std::size_t split = end >= tail + 1 ? end - tail - 1 : 0;
  first = bytes.substr(0, split);
  second = bytes.substr(split + 1, end - split - 1);
  two_lines = true;
}

char* EntryLines::put_xml(char* p) const {
  p = put_xml_glyphs(first, p);
  if (!two_lines) return p;
  *p++ = '\n';
  return put_xml_glyphs(second, p);
}

char* EntryLines::put_json(char* p) const {
  *p++ = '"';
  p = put_json_glyphs(first, p);
  if (two_lines) {
    *p++ = '\\';
    *p++ = 'n';
    p = put_json_glyphs(second, p);
  }
  *p++ = '"';
  return p;
}

void append_entry_text(const report::QuestView& quest, std::string* out) {
  const EntryLines entry(quest);
  text::append_cp437_as_utf8(entry.first, out);
  if (!entry.two_lines) return;
  *out += '\n';
  text::append_cp437_as_utf8(entry.second, out);
}

void append_entry_xml(const report::QuestView& quest, std::string* out) {
  const EntryLines entry(quest);
  char escaped[kEntryEscapeRoom];
  out->append(escaped, static_cast<std::size_t>(entry.put_xml(escaped) - escaped));
}

void append_entry_json(const report::QuestView& quest, std::string* out) {
  const EntryLines entry(quest);
  char escaped[kEntryEscapeRoom];
  out->append(escaped, static_cast<std::size_t>(entry.put_json(escaped) - escaped));
}

std::string header_line(const report::SaveHeader& header) {
  std::string bytes;
  {
    // The inner block destroys the sink before bytes is read.
    report::Sink sink(&bytes);
    report::print_report_header(header, sink);
  }
  // The line ends with a line break and an empty line; the texts before them hold no NUL.
  const std::size_t end = bytes.size() >= 2 ? bytes.size() - 2 : 0;
  return text::cp437_to_utf8(std::string_view(bytes).substr(0, end));
}

bool is_drawn(const report::PlaceRef& place, const report::SaveOverview& overview) {
  if (!place.in_table) return false;
  // The binary search relies on places being sorted by slot. It finds the first slot not below the
  // wanted one, so equality must still be checked: with slots 0 to 3 and 100 loaded, 50 finds 100
  // and is not drawn.
  const auto found =
      std::lower_bound(overview.places.begin(), overview.places.end(), place.slot,
                       [](const report::MapPlace& p, int slot) { return p.slot < slot; });
  return found != overview.places.end() && found->slot == place.slot;
}

std::string not_drawn_reason(const report::PlaceRef& place, const report::SaveOverview& overview) {
  std::string reason;
  append_not_drawn_reason(place, overview, &reason);
  return reason;
}

void append_not_drawn_reason(const report::PlaceRef& place, const report::SaveOverview& overview,
                             std::string* out) {
  const bool outside = !place.in_table;
  if (!outside && is_drawn(place, overview)) return;
  out->reserve(out->size() + 48);  // the longer reason with the longest slot number
  *out += "slot ";
  append_padded(place.slot, 0, false, out);
  *out += outside ? " lies outside the location table" : " was not loaded from the save";
}

namespace {

// The bits that hold every value from 0 to `span`.
int bits_for(std::uint64_t span) {
  int bits = 0;
  while (bits < 64 && (span >> bits) != 0) ++bits;
  return bits;
}

// Sorts packed numbers by their bits from `from` up to `to`, keeping the order of numbers
// equal there: a digit at a time, least significant first, so that the work grows with the
// count alone (a comparison sort of a large save's tens of thousands takes ten times as long).
void sort_by_bits(std::vector<std::uint64_t>* numbers, int from, int to) {
  constexpr int kDigitBits = 11;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  std::vector<std::uint64_t> sorted(numbers->size());
  std::vector<std::size_t> at(kDigits);
  for (int shift = from; shift < to; shift += kDigitBits) {
    const auto digit = [shift](std::uint64_t n) {
      return static_cast<std::size_t>((n >> shift) & (kDigits - 1));
    };
    std::fill(at.begin(), at.end(), 0);
    for (const std::uint64_t n : *numbers) ++at[digit(n)];
    std::size_t start = 0;
    for (std::size_t& a : at) start += std::exchange(a, start);
    for (const std::uint64_t n : *numbers) sorted[at[digit(n)]++] = n;
    numbers->swap(sorted);
  }
}

// The order packed into one number a quest, when its fields fit: a limit, then the deadline's
// year, month and day above their least values, then the position, so that an order of plain
// numbers keeps the rule. False when they take more than 64 bits together.
bool packed_order(const std::vector<report::QuestView>& quests, std::vector<std::size_t>* order) {
  int low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  bool first = true;
  for (const report::QuestView& q : quests) {
    if (q.no_limit) continue;
    const int field[3] = {q.deadline.year, q.deadline.month, q.deadline.day};
    for (int f = 0; f < 3; ++f) {
      low[f] = first ? field[f] : std::min(low[f], field[f]);
      high[f] = first ? field[f] : std::max(high[f], field[f]);
    }
    first = false;
  }
  int width[3];
  for (int f = 0; f < 3; ++f) {
    width[f] = bits_for(static_cast<std::uint64_t>(static_cast<std::int64_t>(high[f]) - low[f]));
  }
  const int at_width = bits_for(quests.size());
  const int key_width = 1 + width[0] + width[1] + width[2];
  if (key_width + at_width > 64) return false;
  std::vector<std::uint64_t> keys(quests.size());
  for (std::size_t i = 0; i < quests.size(); ++i) {
    const report::QuestView& q = quests[i];
    std::uint64_t key = q.no_limit ? 1 : 0;
    const int field[3] = {q.deadline.year, q.deadline.month, q.deadline.day};
    for (int f = 0; f < 3; ++f) {
      const auto value =
          q.no_limit ? 0 : static_cast<std::uint64_t>(static_cast<std::int64_t>(field[f]) - low[f]);
      key = (key << width[f]) | value;
    }
    keys[i] = (key << at_width) | i;
  }
  // The positions stand in order already: sorted by the rest alone, equal keys keep them.
  sort_by_bits(&keys, at_width, at_width + key_width);
  const std::uint64_t at_mask = at_width == 0 ? 0 : ~std::uint64_t{0} >> (64 - at_width);
  order->resize(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    (*order)[i] = static_cast<std::size_t>(keys[i] & at_mask);
  return true;
}

}  // namespace

std::vector<std::size_t> table_order(const report::SaveOverview& overview) {
  std::vector<std::size_t> order;
  if (packed_order(overview.quests, &order)) return order;
  // Sorted by keys of their own, side by side, rather than by the quests' views, which lie a few
  // hundred bytes apart; the position breaks ties, as a stable sort would keep them.
  struct Key {
    bool no_limit;
    int year, month, day;  // all 0 without a limit: those quests keep queue order
    std::size_t at;
    bool operator<(const Key& o) const {
      if (no_limit != o.no_limit) return o.no_limit;
      if (year != o.year) return year < o.year;
      if (month != o.month) return month < o.month;
      if (day != o.day) return day < o.day;
      return at < o.at;
    }
  };
  std::vector<Key> keys(overview.quests.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const report::QuestView& q = overview.quests[i];
    keys[i] = q.no_limit ? Key{true, 0, 0, 0, i}
                         : Key{false, q.deadline.year, q.deadline.month, q.deadline.day, i};
  }
  std::sort(keys.begin(), keys.end());
  order.resize(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].at;
  return order;
}

DrawnSlots::DrawnSlots(const report::SaveOverview& overview) {
  for (const report::MapPlace& p : overview.places) {
    if (p.slot >= 0 && p.slot < data::kLocationSlots)
      drawn_[static_cast<std::size_t>(p.slot)] = true;
  }
}

QuestTableRow table_row(const report::SaveOverview& overview, std::size_t quest_at, int marker) {
  return table_row(overview, DrawnSlots(overview), quest_at, marker);
}

QuestTableRow table_row(const report::SaveOverview& overview, const DrawnSlots& drawn,
                        std::size_t quest_at, int marker) {
  const report::QuestView& quest = overview.quests[quest_at];
  QuestTableRow row;
  row.marker = marker;
  row.quest = static_cast<int>(quest_at);
  row.kind = quest.kind;
  if (!quest.no_limit)
    row.has_days_left = report::days_left(quest, overview.header, &row.days_left);
  row.urgency = report::urgency_of(quest.no_limit, row.has_days_left, row.days_left);
  row.on_map = drawn.drawn(quest.destination);
  row.has_line = quest.has_delivery && row.on_map && drawn.drawn(quest.delivery);
  return row;
}

void append_deadline_cell(const report::QuestView& quest, std::string* out) {
  char text[kCellRoom];
  out->append(text, static_cast<std::size_t>(put_deadline_cell(quest, text) - text));
}

void append_time_left(const report::QuestView& quest, const QuestTableRow& row, std::string* out) {
  char text[kCellRoom];
  out->append(text, static_cast<std::size_t>(put_time_left(quest, row, text) - text));
}

char* put_deadline_cell(const report::QuestView& quest, char* p) {
  if (quest.no_limit) return std::copy_n("no limit", 8, p);
  return put_date_text(quest.deadline, p);
}

char* put_time_left(const report::QuestView& quest, const QuestTableRow& row, char* p) {
  if (quest.no_limit) return std::copy_n("no limit", 8, p);
  if (!row.has_days_left) return std::copy_n("unknown", 7, p);
  return put_time_left_text(row.days_left, p);
}

void append_off_map(const report::SaveOverview& overview, const QuestTableRow& row,
                    std::string* out) {
  if (row.on_map) return;
  *out += "destination ";
  append_not_drawn_reason(overview.quests[static_cast<std::size_t>(row.quest)].destination,
                          overview, out);
}

void append_no_line(const report::SaveOverview& overview, const QuestTableRow& row,
                    std::string* out) {
  const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
  if (!quest.has_delivery || row.has_line) return;
  if (!row.on_map) {
    append_off_map(overview, row, out);
    return;
  }
  *out += "delivery place ";
  append_not_drawn_reason(quest.delivery, overview, out);
}

QuestTableCells table_cells(const report::SaveOverview& overview, const QuestTableRow& row) {
  const report::QuestView& quest = overview.quests[static_cast<std::size_t>(row.quest)];
  QuestTableCells cells;
  cells.kind_name = report::quest_kind_title(quest.kind);
  cells.giver = quest.giver_name.c_str();
  cells.item = game_text({quest.item.data(), std::strlen(quest.item.data())});
  append_place_name(quest.destination, &cells.destination);
  if (quest.has_bearing) {
    cells.destination += " (";
    cells.destination += geo::direction_name(quest.bearing);
    cells.destination += " of ";
    report::append_shown_place_name(
        {quest.landmark_full_name.data(), quest.landmark_full_name.size()}, quest.landmark_slot,
        &cells.destination);
    cells.destination += ')';
  }
  if (quest.has_delivery) append_place_name(quest.delivery, &cells.delivery);
  cells.start = date_text(quest.start);
  append_deadline_cell(quest, &cells.deadline);
  append_time_left(quest, row, &cells.time_left);
  append_entry_text(quest, &cells.entry);
  append_off_map(overview, row, &cells.off_map);
  append_no_line(overview, row, &cells.no_line);
  return cells;
}

std::vector<QuestTableRow> quest_table(const report::SaveOverview& overview) {
  const std::vector<std::size_t> order = table_order(overview);
  std::vector<QuestTableRow> rows;
  rows.reserve(order.size());
  const DrawnSlots drawn(overview);
  for (std::size_t r = 0; r < order.size(); ++r) {
    rows.push_back(table_row(overview, drawn, order[r], static_cast<int>(r) + 1));
  }
  return rows;
}

}  // namespace ridedov::map
