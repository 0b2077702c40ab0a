// The JSON document: the save, its quests in queue order and its loaded places.
// format_version changes whenever a field is removed or changes its meaning.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/save_file.h"
#include "geo/landmark.h"
#include "map/appender.h"
#include "map/escape.h"
#include "map/render.h"
#include "map/route_json.h"
#include "report/dates.h"
#include "report/place_name.h"
#include "report/quest_changes.h"
#include "report/quest_key.h"
#include "report/quest_kind.h"
#include "report/urgency.h"

namespace ridedov::map {

namespace {

constexpr int kFormatVersion = 1;

// Appends to the document, straight into its text: literal pieces (keys and punctuation),
// numbers, texts. A text made by a function that appends to a string is made in a scratch
// string of the writer's own, which keeps its room from one text to the next.
class Writer {
 public:
  explicit Writer(std::string* out) : out_(out) {}

  /// A literal piece, its length known where it stands.
  template <std::size_t N>
  Writer& operator<<(const char (&piece)[N]) {
    out_ << piece;
    return *this;
  }
  /// A piece made elsewhere (a kind's, a direction's or an urgency's name).
  Writer& operator<<(std::string_view piece) {
    out_ << piece;
    return *this;
  }
  Writer& operator<<(long value) {
    out_.number(value);
    return *this;
  }
  Writer& operator<<(int value) { return *this << static_cast<long>(value); }
  Writer& flag(bool value) { return *this << (value ? std::string_view("true") : "false"); }
  /// A UTF-8 text as a JSON string.
  Writer& text(std::string_view utf8) {
    scratch_.clear();
    json_string(utf8, &scratch_);
    return *this << scratch_;
  }
  /// The quest's key, without its quotes.
  Writer& key(const report::QuestView& quest) {
    scratch_.clear();
    report::append_quest_key(quest, &scratch_);
    return *this << scratch_;
  }
  /// A NUL-ended text of the game's bytes as a JSON string.
  Writer& game(const char* nul_ended) { return game(std::string_view(nul_ended)); }
  /// The game's bytes up to the first NUL (or all of them) as a JSON string.
  Writer& game(std::string_view bytes) {
    bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
    char* p = out_.room(bytes.size() * kGlyphEscapeRoom + kGlyphEscapeSlack + 2);
    *p++ = '"';
    p = put_json_glyphs(bytes, p);
    *p++ = '"';
    out_.commit(p);
    return *this;
  }
  /// The quest's entry as a JSON string.
  Writer& entry(const report::QuestView& quest) {
    const EntryLines lines(quest);
    out_.commit(lines.put_json(out_.room(lines.escape_room())));
    return *this;
  }
  /// A cell of the quest's row that is plain ASCII, written by `put` into room for it.
  Writer& cell(char* (*put)(const report::QuestView&, const QuestTableRow&, char*),
               const report::QuestView& quest, const QuestTableRow& row) {
    out_.commit(put(quest, row, out_.room(kCellRoom)));
    return *this;
  }
  /// Why the quest is not on the map, a plain ASCII text.
  Writer& off_map(const report::SaveOverview& overview, const QuestTableRow& row) {
    scratch_.clear();
    append_off_map(overview, row, &scratch_);
    return *this << scratch_;
  }

  /// The appender, to hand the text to a drain.
  Appender& appender() { return out_; }

 private:
  Appender out_;
  std::string scratch_;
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

// Texts of the document made once for each slot of the table, each kept with the fields it was
// made of and used again only for those same fields: a save's quests name the same few hundred
// places thousands of times, and each name would be converted and escaped again.
template <typename Fields>
class SlotTexts {
 public:
  /// The text `make` writes for these fields of this slot, made at the first call for them;
  /// null for a slot outside the table, which the caller writes itself.
  template <typename Make>
  const std::string* text(int slot, const Fields& fields, Make make) {
    if (slot < 0 || slot >= data::kLocationSlots) return nullptr;
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    if (!e.made || !(e.fields == fields)) {
      e.text.clear();
      {
        Writer w(&e.text);
        make(w);
      }
      e.fields = fields;
      e.made = true;
    }
    return &e.text;
  }

 private:
  struct Entry {
    bool made = false;
    Fields fields;
    std::string text;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(data::kLocationSlots);
};

// A stored name up to its NUL, the rest cleared, so that names compare by their shown bytes.
template <std::size_t N>
std::array<char, N> name_key(const std::array<char, N>& name) {
  std::array<char, N> key{};
  std::memcpy(key.data(), name.data(), std::strlen(name.data()));
  return key;
}

// What a place's object is made of (is_drawn asks the slot and in_table alone).
struct PlaceFields {
  std::array<char, 21> name{};
  bool in_table = false;
  int x = 0;
  int y = 0;
  bool operator==(const PlaceFields& o) const {
    return name == o.name && in_table == o.in_table && x == o.x && y == o.y;
  }
};

// What a nearest landmark's object is made of, but for its bearing.
struct LandmarkFields {
  std::array<char, 11> name{};
  std::array<char, 21> full_name{};
  bool operator==(const LandmarkFields& o) const {
    return name == o.name && full_name == o.full_name;
  }
};

// The places' and landmarks' texts of one overview (is_drawn asks the overview), and its drawn
// slots, looked up when the first row is made.
struct OverviewTexts {
  SlotTexts<PlaceFields> places;
  SlotTexts<LandmarkFields> landmarks;
  std::optional<DrawnSlots> drawn;

  const DrawnSlots& drawn_slots(const report::SaveOverview& overview) {
    if (!drawn) drawn.emplace(overview);
    return *drawn;
  }
};

void put_place(const report::PlaceRef& place, const report::SaveOverview& overview,
               OverviewTexts& texts, Writer& w) {
  const PlaceFields fields{name_key(place.name), place.in_table, place.x, place.y};
  const std::string* made = texts.places.text(
      place.slot, fields, [&](Writer& inner) { put_place(place, overview, inner); });
  if (made != nullptr) {
    w << *made;
  } else {
    put_place(place, overview, w);
  }
}

// The nearest landmark's object but for its bearing and closing brace.
void put_landmark_start(const report::QuestView& q, Writer& w) {
  w << "{\"slot\": " << q.landmark_slot << ", \"name\": ";
  w.game(q.landmark_name.data()) << ", \"shown_name\": ";
  put_shown_name(q.landmark_full_name.data(), q.landmark_slot, w);
}

void put_landmark(const report::QuestView& q, OverviewTexts& texts, Writer& w) {
  const LandmarkFields fields{name_key(q.landmark_name), name_key(q.landmark_full_name)};
  const std::string* made = texts.landmarks.text(
      q.landmark_slot, fields, [&](Writer& inner) { put_landmark_start(q, inner); });
  if (made != nullptr) {
    w << *made;
  } else {
    put_landmark_start(q, w);
  }
  w << ", \"bearing\": \"" << geo::direction_name(q.bearing) << "\"}";
}

// One quest of the overview, with its marker number, as an object.
void put_quest(const report::SaveOverview& overview, std::size_t i, int marker,
               OverviewTexts& texts, Writer& w) {
  const report::QuestView& q = overview.quests[i];
  const QuestTableRow row = table_row(overview, texts.drawn_slots(overview), i, marker);
  w << "{\"index\": " << q.index << ", \"marker\": " << row.marker << ", \"kind\": \""
    << report::quest_kind_name(q.kind) << "\", \"key\": \"";
  // The key's characters need no escape.
  w.key(q) << "\",\n     \"giver\": " << q.giver << ", \"giver_name\": ";
  w.text(q.giver_name.c_str()) << ", \"item_number\": " << q.item_number << ", \"item\": ";
  w.game(q.item.data()) << ",\n     \"destination\": ";
  put_place(q.destination, overview, texts, w);
  w << ",\n     \"nearest_landmark\": ";
  if (q.has_bearing) {
    put_landmark(q, texts, w);
  } else {
    w << "null";
  }
  w << ",\n     \"delivery\": ";
  if (q.has_delivery) {
    put_place(q.delivery, overview, texts, w);
  } else {
    w << "null";
  }
  w << ",\n     \"origin\": ";
  put_place(q.origin, overview, texts, w);
  w << ",\n     \"start\": ";
  put_date(report::shown_date(q.start), w);
  w << ", \"no_limit\": ";
  w.flag(q.no_limit) << ", \"deadline\": ";
  put_date(report::shown_date(q.deadline), w);
  // The time left and why a quest is off the map are plain ASCII: no escapes.
  w << ",\n     \"time_left\": \"";
  w.cell(put_time_left, q, row) << "\", \"days_left\": ";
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
    w << "\"";
    w.off_map(overview, row) << "\"";
  }
  w << ",\n     \"entry\": ";
  w.entry(q) << "}";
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
  w.game(other.file_name().c_str()) << ", \"first_text\": ";
  w.game(other.first_text.data()) << ", \"second_text\": ";
  w.game(other.second_text.data()) << ", \"date\": ";
  put_date(report::save_date(other), w);
  w << "},\n    \"new\": [";
  for (std::size_t n = 0; n < c.changes.added.size(); ++n) {
    w << (n == 0 ? "" : ", ") << overview.quests[c.changes.added[n]].index;
  }
  w << "],\n    \"gone\": [";
  const std::vector<int> other_markers = markers_of(c.earlier);
  OverviewTexts other_texts;
  for (std::size_t n = 0; n < c.changes.gone.size(); ++n) {
    w << (n == 0 ? "\n      " : ",\n      ");
    const std::size_t g = c.changes.gone[n];
    put_quest(c.earlier, g, other_markers[g], other_texts, w);
  }
  w << (c.changes.gone.empty() ? "],\n" : "\n    ],\n");
  w << "    \"changed\": [";
  for (std::size_t n = 0; n < c.changes.changed.size(); ++n) {
    const report::ChangedQuest& m = c.changes.changed[n];
    w << (n == 0 ? "\n      " : ",\n      ") << "{\"index\": " << overview.quests[m.after].index
      << ", \"compared_index\": " << c.earlier.quests[m.before].index << ", \"deadline_changed\": ";
    w.flag(m.deadline) << ", \"delivery_changed\": ";
    w.flag(m.delivery) << ",\n       \"was\": {";
    // The terms that changed as the other save held them, as its quest object would write them.
    const report::QuestView& was = c.earlier.quests[m.before];
    if (m.deadline) {
      w << "\"no_limit\": ";
      w.flag(was.no_limit) << ", \"deadline\": ";
      put_date(report::shown_date(was.deadline), w);
    }
    if (m.delivery) {
      w << (m.deadline ? ", \"delivery\": " : "\"delivery\": ");
      if (was.has_delivery) {
        put_place(was.delivery, c.earlier, other_texts, w);
      } else {
        w << "null";
      }
    }
    w << "}}";
  }
  w << (c.changes.changed.empty() ? "]}\n" : "\n    ]}\n");
}

}  // namespace

void render_json(const report::SaveOverview& overview, std::string* out) {
  render_json(overview, out, Drain());
}

namespace {

// The document, its quests left out (an empty array) unless `with_quests`.
void write_json(const report::SaveOverview& overview, std::string* out, const Drain& drain_to,
                bool with_quests) {
  const Drain* drain = drain_to ? &drain_to : nullptr;
  // Each quest's marker number; its row of the table is made when the quest is written.
  const std::vector<int> marker_of = with_quests ? markers_of(overview) : std::vector<int>();
  const report::SaveHeader& header = overview.header;
  // About what a quest and a place take, so that the text is seldom moved as it grows.
  out->reserve(out->size() + (drain != nullptr ? kDrainRoom
                                               : 1024 + overview.quests.size() * 1024 +
                                                     overview.places.size() * 128));
  Writer w(out);

  w << "{\n  \"format_version\": " << kFormatVersion << ",\n";
  w << "  \"save\": {\"number\": ";
  // The number's bytes are the game's characters too: CP437, as the header line shows them.
  w.game(std::string_view(header.number)) << ", \"file\": ";
  w.game(std::string_view(header.file_name()));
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
  // The kinds' names and titles, so that no reader words them again.
  w << "  \"kinds\": [";
  for (const report::QuestKind kind : report::kQuestKinds) {
    w << (kind == report::kQuestKinds[0] ? "{\"kind\": \"" : ", {\"kind\": \"");
    w << report::quest_kind_name(kind) << "\", \"title\": \"" << report::quest_kind_title(kind)
      << "\"}";
  }
  w << "],\n";

  w << "  \"quests\": [";
  OverviewTexts texts;
  const std::size_t written = with_quests ? overview.quests.size() : 0;
  for (std::size_t i = 0; i < written; ++i) {
    w << (i == 0 ? "\n    " : ",\n    ");
    put_quest(overview, i, marker_of[i], texts, w);
    drain_when_long(drain, w.appender());
  }
  w << (written == 0 ? "],\n" : "\n  ],\n");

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
  if (overview.route != nullptr) w << ",\n  \"route\": " << route_json(overview, *overview.route);
  if (overview.comparison != nullptr) {
    w << ",\n";
    put_changes(overview, w);
  } else {
    w << "\n";
  }
  w << "}\n";
}

}  // namespace

void render_json(const report::SaveOverview& overview, std::string* out, const Drain& drain) {
  write_json(overview, out, drain, /*with_quests=*/true);
}

void render_json_head(const report::SaveOverview& overview, std::string* out) {
  write_json(overview, out, Drain(), /*with_quests=*/false);
}

void render_json_quests(const report::SaveOverview& overview,
                        const std::vector<std::size_t>& order,
                        const std::vector<std::size_t>& ranks, std::string* out) {
  Writer w(out);
  OverviewTexts texts;
  w << "[";
  bool first = true;
  for (const std::size_t rank : ranks) {
    if (rank >= order.size()) continue;
    w << (first ? "\n  " : ",\n  ");
    first = false;
    put_quest(overview, order[rank], static_cast<int>(rank) + 1, texts, w);
  }
  w << "\n]\n";
}

}  // namespace ridedov::map
