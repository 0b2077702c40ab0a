// The JSON document: the save, its quests in queue order and its loaded places.
// format_version changes whenever a field is removed or changes its meaning.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "geo/landmark.h"
#include "map/escape.h"
#include "map/render.h"
#include "report/dates.h"
#include "report/place_name.h"
#include "report/quest_changes.h"
#include "report/quest_key.h"
#include "report/urgency.h"

namespace ridedov::map {

namespace {

constexpr int kFormatVersion = 1;

// Appends to the document: literal pieces (keys and punctuation), numbers, texts.
class Writer {
 public:
  explicit Writer(std::string* out) : out_(*out) {}

  Writer& operator<<(const char* piece) {
    out_.append(piece, std::strlen(piece));
    return *this;
  }
  Writer& operator<<(long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, static_cast<std::size_t>(end - digits));
    return *this;
  }
  Writer& operator<<(int value) { return *this << static_cast<long>(value); }
  Writer& flag(bool value) { return *this << (value ? "true" : "false"); }
  /// A UTF-8 text as a JSON string.
  Writer& text(std::string_view utf8) {
    json_string(utf8, &out_);
    return *this;
  }
  /// The quest's key, without its quotes.
  Writer& key(const report::QuestView& quest) {
    report::append_quest_key(quest, &out_);
    return *this;
  }
  /// A NUL-ended text of the game's bytes as a JSON string.
  Writer& game(const char* nul_ended) {
    json_game_string({nul_ended, std::strlen(nul_ended)}, &out_);
    return *this;
  }

 private:
  std::string& out_;
};

// A date as the views show it: the month counted from 1.
void put_date(const report::ShownDate& date, Writer& w) {
  w << "{\"year\": " << date.year << ", \"month\": " << date.month << ", \"day\": " << date.day
    << "}";
}

// The name the views show for a place of this stored name. A stored name is shown as its
// glyphs, which w.game writes without a text in between; only an empty one needs the rule.
void put_shown_name(const char* name, int slot, Writer& w) {
  if (name[0] != '\0') {
    w.game(name);
  } else {
    w.text(report::shown_place_name(name, slot));
  }
}

// A place's stored name, then its shown name.
void put_names(const char* name, int slot, Writer& w) {
  w << "\"name\": ";
  w.game(name) << ", \"shown_name\": ";
  put_shown_name(name, slot, w);
}

void put_place(const report::PlaceRef& place, const report::SaveOverview& overview, Writer& w) {
  w << "{\"slot\": " << place.slot << ", ";
  put_names(place.name.data(), place.slot, w);
  w << ", \"in_table\": ";
  w.flag(place.in_table) << ", \"loaded\": ";
  w.flag(is_drawn(place, overview)) << ", \"x\": " << place.x << ", \"y\": " << place.y << "}";
}

// One quest of the overview, with its marker number, as an object.
void put_quest(const report::SaveOverview& overview, std::size_t i, int marker, Writer& w) {
  const report::QuestView& q = overview.quests[i];
  const QuestTableRow row = table_row(overview, i, marker);
  w << "{\"index\": " << q.index << ", \"marker\": " << row.marker << ", \"kind\": \""
    << report::quest_kind_name(q.kind) << "\", \"key\": \"";
  // The key's characters need no escape.
  w.key(q) << "\",\n     \"giver\": " << q.giver << ", \"giver_name\": ";
  w.text(q.giver_name.c_str()) << ", \"item_number\": " << q.item_number << ", \"item\": ";
  w.game(q.item.data()) << ",\n     \"destination\": ";
  put_place(q.destination, overview, w);
  w << ",\n     \"nearest_landmark\": ";
  if (q.has_bearing) {
    w << "{\"slot\": " << q.landmark_slot << ", \"name\": ";
    w.game(q.landmark_name.data()) << ", \"shown_name\": ";
    put_shown_name(q.landmark_full_name.data(), q.landmark_slot, w);
    w << ", \"bearing\": \"" << geo::direction_name(q.bearing) << "\"}";
  } else {
    w << "null";
  }
  w << ",\n     \"delivery\": ";
  if (q.has_delivery) {
    put_place(q.delivery, overview, w);
  } else {
    w << "null";
  }
  w << ",\n     \"origin\": ";
  put_place(q.origin, overview, w);
  w << ",\n     \"start\": ";
  put_date(report::shown_date(q.start), w);
  w << ", \"no_limit\": ";
  w.flag(q.no_limit) << ", \"deadline\": ";
  put_date(report::shown_date(q.deadline), w);
  w << ",\n     \"time_left\": ";
  w.text(row.time_left) << ", \"days_left\": ";
  if (row.has_days_left) {
    w << row.days_left;
  } else {
    w << "null";
  }
  w << ", \"urgency\": \"" << report::urgency_name(row.urgency) << "\"";
  w << ",\n     \"on_map\": ";
  w.flag(row.on_map) << ", \"not_on_map\": ";
  if (row.on_map) {
    w << "null";
  } else {
    w.text(row.off_map);
  }
  w << ",\n     \"entry\": ";
  w.text(row.entry) << "}";
}

// Each quest's marker number, by its position in the overview.
std::vector<int> markers_of(const report::SaveOverview& overview) {
  const std::vector<std::size_t> order = table_order(overview);
  std::vector<int> marker_of(order.size());
  for (std::size_t r = 0; r < order.size(); ++r) marker_of[order[r]] = static_cast<int>(r) + 1;
  return marker_of;
}

// What changed since the save compared with: its number and file, this save's new quests by
// index, the gone quests as the other save held them, and the quests whose terms changed.
void put_changes(const report::SaveOverview& overview, Writer& w) {
  const report::SaveComparison& c = *overview.comparison;
  const report::SaveHeader& other = c.earlier.header;
  w << "  \"changes\": {\"compared_with\": {\"number\": ";
  w.game(other.number.c_str()) << ", \"file\": ";
  w.game(other.file_name().c_str()) << "},\n    \"new\": [";
  for (std::size_t n = 0; n < c.changes.added.size(); ++n) {
    w << (n == 0 ? "" : ", ") << overview.quests[c.changes.added[n]].index;
  }
  w << "],\n    \"gone\": [";
  const std::vector<int> other_markers = markers_of(c.earlier);
  for (std::size_t n = 0; n < c.changes.gone.size(); ++n) {
    w << (n == 0 ? "\n      " : ",\n      ");
    const std::size_t g = c.changes.gone[n];
    put_quest(c.earlier, g, other_markers[g], w);
  }
  w << (c.changes.gone.empty() ? "],\n" : "\n    ],\n");
  w << "    \"changed\": [";
  for (std::size_t n = 0; n < c.changes.changed.size(); ++n) {
    const report::ChangedQuest& m = c.changes.changed[n];
    w << (n == 0 ? "\n      " : ",\n      ") << "{\"index\": " << overview.quests[m.after].index
      << ", \"compared_index\": " << c.earlier.quests[m.before].index << ", \"deadline_changed\": ";
    w.flag(m.deadline) << ", \"delivery_changed\": ";
    w.flag(m.delivery) << "}";
  }
  w << (c.changes.changed.empty() ? "]}\n" : "\n    ]}\n");
}

}  // namespace

void render_json(const report::SaveOverview& overview, std::string* out) {
  render_json(overview, out, Drain());
}

void render_json(const report::SaveOverview& overview, std::string* out, const Drain& drain_to) {
  const Drain* drain = drain_to ? &drain_to : nullptr;
  // Each quest's marker number; its row of the table is made when the quest is written.
  const std::vector<int> marker_of = markers_of(overview);
  const report::SaveHeader& header = overview.header;
  // About what a quest and a place take, so that the text is seldom moved as it grows.
  out->reserve(out->size() + (drain != nullptr ? std::size_t{2} << 20
                                               : 1024 + overview.quests.size() * 1024 +
                                                     overview.places.size() * 128));
  Writer w(out);

  w << "{\n  \"format_version\": " << kFormatVersion << ",\n";
  w << "  \"save\": {\"number\": ";
  // The number's bytes are the game's characters too: CP437, as the header line shows them.
  json_game_string(header.number, out);
  w << ", \"file\": ";
  json_game_string(header.file_name(), out);
  w << ",\n    \"first_text\": ";
  w.game(header.first_text.data()) << ", \"second_text\": ";
  w.game(header.second_text.data()) << ",\n    \"header_values\": [";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) w << ", ";
    w << header.header_values[i];
  }
  w << "], \"header_line\": ";
  w.text(header_line(header)) << ",\n    \"date\": ";
  put_date(report::save_date(header), w);
  w << ", \"event_count\": " << overview.event_count << "},\n";

  w << "  \"quests\": [";
  for (std::size_t i = 0; i < overview.quests.size(); ++i) {
    w << (i == 0 ? "\n    " : ",\n    ");
    put_quest(overview, i, marker_of[i], w);
    drain_when_long(drain, out);
  }
  w << (overview.quests.empty() ? "],\n" : "\n  ],\n");

  w << "  \"places\": [";
  for (std::size_t i = 0; i < overview.places.size(); ++i) {
    const report::MapPlace& p = overview.places[i];
    w << (i == 0 ? "\n    {" : ",\n    {");
    w << "\"slot\": " << p.slot << ", ";
    put_names(p.name.data(), p.slot, w);
    w << ", \"x\": " << p.x << ", \"y\": " << p.y << ", \"landmark\": ";
    w.flag(p.landmark) << "}";
  }
  w << (overview.places.empty() ? "]" : "\n  ]");
  if (overview.comparison != nullptr) {
    w << ",\n";
    put_changes(overview, w);
  } else {
    w << "\n";
  }
  w << "}\n";
}

}  // namespace ridedov::map
