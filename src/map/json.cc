// The JSON document: the save, its quests in queue order and its loaded places. The schema is
// described in doc/ridedov-map-json.md; format_version changes whenever a field changes.
#include <cstring>
#include <string>
#include <vector>

#include "geo/landmark.h"
#include "map/escape.h"
#include "map/render.h"

namespace ridedov::map {

namespace {

constexpr int kFormatVersion = 1;

std::string text_of(const char* nul_ended) {
  return game_text({nul_ended, std::strlen(nul_ended)});
}

void put_string(const char* key, const std::string& utf8, std::string* out) {
  *out += '"';
  *out += key;
  *out += "\": ";
  json_string(utf8, out);
}

void put_int(const char* key, long value, std::string* out) {
  *out += '"';
  *out += key;
  *out += "\": ";
  *out += std::to_string(value);
}

void put_bool(const char* key, bool value, std::string* out) {
  *out += '"';
  *out += key;
  *out += value ? "\": true" : "\": false";
}

// A date as the listing shows it: the month counted from 1.
void put_date(const char* key, const report::StoredDate& date, std::string* out) {
  *out += '"';
  *out += key;
  *out += "\": {\"year\": " + std::to_string(date.year) +
          ", \"month\": " + std::to_string(date.month + 1) +
          ", \"day\": " + std::to_string(date.day) + "}";
}

void put_place_value(const report::PlaceRef& place, const report::SaveOverview& overview,
                     std::string* out) {
  *out += '{';
  put_int("slot", place.slot, out);
  *out += ", ";
  put_string("name", text_of(place.name.data()), out);
  *out += ", ";
  put_bool("in_table", place.in_table, out);
  *out += ", ";
  put_bool("loaded", is_drawn(place, overview), out);
  *out += ", ";
  put_int("x", place.x, out);
  *out += ", ";
  put_int("y", place.y, out);
  *out += '}';
}

void put_place(const char* key, const report::PlaceRef& place, const report::SaveOverview& overview,
               std::string* out) {
  *out += '"';
  *out += key;
  *out += "\": ";
  put_place_value(place, overview, out);
}

}  // namespace

void render_json(const report::SaveOverview& overview, std::string* out) {
  const std::vector<QuestTableRow> rows = quest_table(overview);
  // The table's row of each quest, for its marker number and the texts worked out there.
  std::vector<const QuestTableRow*> row_of(rows.size());
  for (const QuestTableRow& row : rows) row_of[static_cast<std::size_t>(row.quest)] = &row;
  const report::SaveHeader& header = overview.header;

  *out += "{\n";
  *out += "  \"format_version\": " + std::to_string(kFormatVersion) + ",\n";
  *out += "  \"save\": {";
  put_string("number", header.number, out);
  *out += ", ";
  put_string("file", header.file_name(), out);
  *out += ",\n    ";
  put_string("first_text", text_of(header.first_text.data()), out);
  *out += ", ";
  put_string("second_text", text_of(header.second_text.data()), out);
  *out += ",\n    \"header_values\": [";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *out += ", ";
    *out += std::to_string(header.header_values[i]);
  }
  *out += "], ";
  put_string("header_line", header_line(header), out);
  *out += ",\n    ";
  put_int("event_count", overview.event_count, out);
  *out += "},\n";

  *out += "  \"quests\": [";
  for (std::size_t i = 0; i < overview.quests.size(); ++i) {
    const report::QuestView& q = overview.quests[i];
    const QuestTableRow& row = *row_of[i];
    *out += i == 0 ? "\n    {" : ",\n    {";
    put_int("index", q.index, out);
    *out += ", ";
    put_int("marker", row.marker, out);
    *out += ", ";
    put_string("kind", report::quest_kind_name(q.kind), out);
    *out += ",\n     ";
    put_int("giver", q.giver, out);
    *out += ", ";
    put_string("giver_name", q.giver_name.c_str(), out);
    *out += ", ";
    put_int("item_number", q.item_number, out);
    *out += ", ";
    put_string("item", text_of(q.item.data()), out);
    *out += ",\n     ";
    put_place("destination", q.destination, overview, out);
    *out += ",\n     \"nearest_landmark\": ";
    if (q.has_bearing) {
      *out += "{";
      put_int("slot", q.landmark_slot, out);
      *out += ", ";
      put_string("name", text_of(q.landmark_name.data()), out);
      *out += ", ";
      put_string("bearing", geo::direction_name(q.bearing), out);
      *out += "}";
    } else {
      *out += "null";
    }
    *out += ",\n     \"delivery\": ";
    if (q.has_delivery) {
      put_place_value(q.delivery, overview, out);
    } else {
      *out += "null";
    }
    *out += ",\n     ";
    put_place("origin", q.origin, overview, out);
    *out += ",\n     ";
    put_date("start", q.start, out);
    *out += ", ";
    put_bool("no_limit", q.no_limit, out);
    *out += ", ";
    put_date("deadline", q.deadline, out);
    *out += ",\n     ";
    put_string("time_left", row.time_left, out);
    *out += ", \"days_left\": ";
    *out += row.has_days_left ? std::to_string(row.days_left) : std::string("null");
    *out += ",\n     ";
    put_bool("on_map", row.on_map, out);
    *out += ", \"not_on_map\": ";
    *out += row.on_map ? std::string("null") : json_string(row.off_map);
    *out += ",\n     ";
    put_string("entry", row.entry, out);
    *out += '}';
  }
  *out += overview.quests.empty() ? "],\n" : "\n  ],\n";

  *out += "  \"places\": [";
  for (std::size_t i = 0; i < overview.places.size(); ++i) {
    const report::MapPlace& p = overview.places[i];
    *out += i == 0 ? "\n    {" : ",\n    {";
    put_int("slot", p.slot, out);
    *out += ", ";
    put_string("name", text_of(p.name.data()), out);
    *out += ", ";
    put_int("x", p.x, out);
    *out += ", ";
    put_int("y", p.y, out);
    *out += ", ";
    put_bool("landmark", p.landmark, out);
    *out += '}';
  }
  *out += overview.places.empty() ? "]\n" : "\n  ]\n";
  *out += "}\n";
}

}  // namespace ridedov::map
