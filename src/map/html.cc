// The page: the header line, the map, the quests not on the map and why, and the table of the
// quests by deadline. Inline CSS only, no scripts; the markup is well-formed XML as well as
// HTML, so either kind of parser reads it.
#include <string>
#include <vector>

#include "map/escape.h"
#include "map/render.h"

namespace ridedov::map {

namespace {

constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #1a1a1a; background: #ffffff; }
h1 { font-size: 1.25em; margin: 0 0 0.8em 0; white-space: pre-wrap; }
h2 { font-size: 1.05em; margin: 1.2em 0 0.5em 0; }
figure { margin: 0; }
figure svg { max-width: 100%; height: auto; border: 1px solid #c8c2b0; }
p.note { margin: 0.4em 0; }
table { border-collapse: collapse; width: 100%; font-size: 0.9em; }
th, td { border: 1px solid #c8c2b0; padding: 0.3em 0.5em; text-align: left; vertical-align: top; }
th { background: #efeadb; }
td.entry { white-space: pre-line; }
td.num, td.left { white-space: nowrap; }
tr.overdue td.left { color: #a01010; font-weight: bold; }
.mark { display: inline-block; min-width: 1.6em; padding: 0.1em 0.2em; color: #ffffff;
  font-weight: bold; text-align: center; }
.mark.get { background: #1f5fbf; border-radius: 50%; }
.mark.return { background: #2a8a3a; }
.mark.raubritter { background: #c0392b; border-radius: 0.3em; }
.off { color: #666666; }
@media print {
  body { margin: 0; font-size: 10pt; }
  figure svg { border: none; max-height: 24cm; }
  figure, tr { break-inside: avoid; page-break-inside: avoid; }
  h2 { break-after: avoid; page-break-after: avoid; }
  thead { display: table-header-group; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

void cell(const char* css_class, const std::string& utf8, std::string* out) {
  if (css_class[0] == '\0') {
    *out += "<td>";
  } else {
    *out += "<td class=\"";
    *out += css_class;
    *out += "\">";
  }
  xml_text(utf8, out);
  *out += "</td>";
}

}  // namespace

void render_html(const report::SaveOverview& overview, std::string* out) {
  render_html(overview, out, Drain());
}

void render_html(const report::SaveOverview& overview, std::string* out, const Drain& drain_to,
                 int reload_seconds) {
  const Drain* drain = drain_to ? &drain_to : nullptr;
  const std::vector<QuestTableRow> rows = quest_table(overview);
  const std::string title = header_line(overview.header);
  const int* v = overview.header.header_values;
  // About what a quest (its marker and its row) and a place take, so the text is seldom moved.
  out->reserve(out->size() + (drain != nullptr
                                  ? std::size_t{2} << 20
                                  : 16384 + rows.size() * 640 + overview.places.size() * 160));

  *out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
  *out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  // A page a watch writes again loads itself again, so an open tab follows the game.
  if (reload_seconds > 0) {
    *out += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(reload_seconds) + "\"/>\n";
  }
  *out += "<title>";
  xml_text(title, out);
  *out += "</title>\n<style>";
  *out += kStyle;
  *out += "</style>\n</head>\n<body>\n<h1>";
  xml_text(title, out);
  *out += "</h1>\n<figure>\n";
  append_svg_element(overview, rows, out, drain);
  *out += "</figure>\n";

  std::size_t off_map = 0;
  for (const QuestTableRow& row : rows) off_map += row.on_map ? 0 : 1;
  *out += "<h2>Quests</h2>\n<p class=\"note\">";
  if (rows.empty()) {
    *out += "This save has no open quests.";
  } else {
    *out += std::to_string(rows.size()) + (rows.size() == 1 ? " open quest" : " open quests");
    *out += ", the soonest deadline first; the number is the quest's marker on the map. Time ";
    *out += "left is counted from the save's date, " + std::to_string(v[0]) + "/" +
            std::to_string(v[1]) + "/" + std::to_string(v[2]) + " (day/month/year).";
  }
  *out += "</p>\n";
  if (off_map > 0) {
    *out += "<p class=\"note\">Not on the map: ";
    bool first = true;
    for (const QuestTableRow& row : rows) {
      if (row.on_map) continue;
      if (!first) *out += "; ";
      first = false;
      xml_text(std::to_string(row.marker) + " (" + row.off_map + ")", out);
    }
    *out += ".</p>\n";
  }
  bool lines_missing = false;
  for (const QuestTableRow& row : rows) lines_missing |= row.on_map && !row.no_line.empty();
  if (lines_missing) {
    *out += "<p class=\"note\">Drawn without the line to the delivery place: ";
    bool first = true;
    for (const QuestTableRow& row : rows) {
      if (!row.on_map || row.no_line.empty()) continue;
      if (!first) *out += "; ";
      first = false;
      xml_text(std::to_string(row.marker) + " (" + row.no_line + ")", out);
    }
    *out += ".</p>\n";
  }

  if (!rows.empty()) {
    *out +=
        "<table>\n<thead><tr><th>#</th><th>Quest</th><th>Deadline</th><th>Time left</th>"
        "<th>On the map</th></tr></thead>\n<tbody>\n";
    for (const QuestTableRow& row : rows) {
      const char* kind = report::quest_kind_name(row.kind);
      *out += row.has_days_left && row.days_left < 0 ? "<tr class=\"overdue\">" : "<tr>";
      *out += "<td class=\"num\"><span class=\"mark ";
      *out += kind;
      *out += "\">" + std::to_string(row.marker) + "</span></td>";
      cell("entry", row.entry, out);
      cell("num", row.deadline, out);
      cell("left", row.time_left, out);
      if (row.on_map) {
        cell("", "yes", out);
      } else {
        cell("off", "no: " + row.off_map, out);
      }
      *out += "</tr>\n";
      drain_when_long(drain, out);
    }
    *out += "</tbody>\n</table>\n";
  }
  *out += "</body>\n</html>\n";
}

}  // namespace ridedov::map
