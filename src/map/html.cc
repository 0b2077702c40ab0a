// The page: the header line, the map with its tools and legend, the quests not on the map and
// why, and the table of the quests by deadline. Its style and script are inline and allowed by
// their hashes alone; without the script it still shows the framed map and the table. The
// markup is well-formed XML as well as HTML, so either kind of parser reads it.
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "map/appender.h"
#include "map/csp_hash.h"
#include "map/escape.h"
#include "map/legend.h"
#include "map/legend_writer.h"
#include "map/map_boxes.js.h"
#include "map/map_filters.js.h"
#include "map/map_input.js.h"
#include "map/map_names.js.h"
#include "map/map_sizes.js.h"
#include "map/map_start.js.h"
#include "map/map_view.css.h"
#include "map/map_view.js.h"
#include "map/player_words.h"
#include "map/quest_links.js.h"
#include "map/render.h"
#include "map/route_drawing.h"
#include "map/route_view.js.h"
#include "map/style.h"
#include "map/style_css.h"
#include "map/view_box.js.h"
#include "report/dates.h"
#include "report/quest_changes.h"
#include "report/quest_kind.h"
#include "report/urgency.h"

namespace ridedov::map {

namespace {

// A number in decimal, made in place: the table has a row per quest, by the thousand.
void put_number(long value, std::string* out) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room. to_chars writes no terminating NUL, hence the length taken from its end
  // pointer.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, static_cast<std::size_t>(end - digits));
}

// The table's rows, in its order: each quest's badge, entry (marked when it is new or changed),
// deadline, time left and whether it is on the map.
void put_table_rows(const report::SaveOverview& overview, const std::vector<QuestTableRow>& rows,
                    const std::vector<char>& mark, const KeptTitles& titles, std::string* out,
                    const Drain* drain) {
  const RowNames names;
  const ChangeWords changes(overview);
  Appender a(out);
  for (const QuestTableRow& row : rows) {
    const ShortPiece& kind = names.kind(row.kind);
    a << (row.urgency == report::Urgency::kOverdue ? std::string_view("<tr class=\"overdue\">")
                                                   : std::string_view("<tr>"));
    // The marker's badge carries what the map's script links and filters by.
    a << "<td class=\"num\"><span class=\"mark " << kind << "\" data-m=\"";
    a.number(row.marker) << "\" data-kind=\"" << kind << '"';
    if (row.has_days_left) {
      a << " data-days=\"";
      a.number(row.days_left) << '"';
    }
    a << " data-urgency=\"" << names.urgency(row.urgency) << "\">";
    a.number(row.marker) << "</span></td>";
    const std::size_t q = static_cast<std::size_t>(row.quest);
    const report::QuestView& quest = overview.quests[q];
    a << "<td class=\"entry\">";
    if (mark[q] != 0) {
      a << (mark[q] == 'n' ? std::string_view("<span class=\"badge\">new</span> ")
                           : std::string_view("<span class=\"badge\">changed</span> "));
    }
    if (titles.has(q)) {
      a << titles.of(q);
    } else {
      const EntryLines entry(quest);
      a.commit(entry.put_xml(a.room(entry.escape_room())));
      if (changes.changed(q)) a << changes.xml_line(q);
    }
    // The deadline, the time left and the reason are plain ASCII without markup characters.
    a << "</td><td class=\"num deadline\">";
    a.commit(put_deadline_cell(quest, a.room(kCellRoom)));
    a << "</td><td class=\"left\">";
    a.commit(put_time_left(quest, row, a.room(kCellRoom)));
    if (row.on_map) {
      a << "</td><td>yes</td></tr>\n";
    } else {
      a << "</td><td class=\"off\">no: ";
      append_off_map(overview, row, &a.settled());
      a << "</td></tr>\n";
    }
    drain_when_long(drain, a);
  }
}

// A script of the page and the hash that lets it run.
struct EmbeddedScript {
  const char* text;
  const char* hash;
};

// The map's scripts, in the order the page runs them: the map's object, its parts and its
// route's, then the line that starts them.
constexpr EmbeddedScript kScripts[] = {
    {kMapViewScript, kMapViewScriptHash},       {kViewBoxScript, kViewBoxScriptHash},
    {kMapBoxesScript, kMapBoxesScriptHash},     {kMapSizesScript, kMapSizesScriptHash},
    {kMapNamesScript, kMapNamesScriptHash},     {kMapInputScript, kMapInputScriptHash},
    {kQuestLinksScript, kQuestLinksScriptHash}, {kMapFiltersScript, kMapFiltersScriptHash},
    {kRouteViewScript, kRouteViewScriptHash},   {kMapStartScript, kMapStartScriptHash},
};

}  // namespace

// Passes an empty Drain, which the full version turns into a null pointer, so the page is built
// whole in out.
void render_html(const report::SaveOverview& overview, std::string* out) {
  render_html(overview, out, Drain());
}

void render_html(const report::SaveOverview& overview, std::string* out, const Drain& drain_to,
                 int reload_seconds) {
  const Drain* drain = drain_to ? &drain_to : nullptr;
  const std::vector<QuestTableRow> rows = quest_table(overview);
  // The save as a player names it, as the page's board does: file, name, note and date.
  const std::string title = save_title(overview.header);
  const report::ShownDate date = report::save_date(overview.header);
  // The palette's custom properties, then the rules that use them.
  const std::string style = style_properties() + kMapViewStyle;
  // About what a quest (its marker and its row) and a place take, so the text is seldom moved.
  out->reserve(out->size() + (drain != nullptr
                                  ? kDrainRoom
                                  : 16384 + rows.size() * 640 + overview.places.size() * 160));

  *out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
  *out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  // A page a watch writes again loads itself again, so an open tab follows the game.
  if (reload_seconds > 0) {
    *out += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(reload_seconds) + "\"/>\n";
  }
  // Nothing is loaded; the one style and the scripts run by their hashes alone.
  *out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src";
  for (const EmbeddedScript& script : kScripts) {
    *out += " '";
    *out += script.hash;
    *out += "'";
  }
  *out += "; style-src '";
  *out += csp_hash(style);
  *out += "'\"/>\n<title>";
  xml_text(title, out);
  *out += "</title>\n<style>";
  *out += style;
  *out += "</style>\n</head>\n<body>\n<header><h1><bdi>";
  xml_text(title, out);
  *out += "</bdi></h1></header>\n<main>\n";
  *out +=
      "<div class=\"map-tools\" id=\"map-tools\" role=\"toolbar\" aria-label=\"Map and list\" "
      "hidden=\"hidden\">"
      "<button type=\"button\" data-zoom=\"in\" aria-label=\"Zoom in\">+</button>"
      "<button type=\"button\" data-zoom=\"out\" aria-label=\"Zoom out\">\u2212</button>"
      "<button type=\"button\" data-zoom=\"fit\">Fit to quests</button>"
      "<span class=\"count\">Show:</span>";
  for (const report::QuestKind kind : report::kQuestKinds) {
    *out += "<button type=\"button\" data-filter=\"";
    *out += report::quest_kind_name(kind);
    *out += "\">";
    *out += report::quest_kind_title(kind);
    *out += "</button>";
  }
  *out +=
      "<button type=\"button\" data-filter=\"overdue\">Overdue</button>"
      "<button type=\"button\" data-filter=\"soon\">Due within 30 days</button>"
      "<span class=\"count\" id=\"map-count\" aria-live=\"polite\"></span>"
      "<svg class=\"north\" viewBox=\"0 0 24 30\" role=\"img\" aria-label=\"North is up\">"
      "<path class=\"sample-ink\" d=\"M12,0L18,18L12,14L6,18Z\" fill=\"#222222\"/>"
      "<text class=\"sample-ink\" x=\"12\" y=\"29\" font-size=\"10\" font-weight=\"bold\" "
      "text-anchor=\"middle\" fill=\"#222222\">N</text></svg></div>\n";
  *out += "<figure>\n";
  MapSummary summary;
  // The markers' titles are the table's entries, escaped as the table writes them.
  KeptTitles titles;
  append_svg_element(overview, rows, out, drain, false, &summary, &titles);
  *out +=
      "</figure>\n<div class=\"panel\" id=\"quest-panel\" aria-live=\"polite\" "
      "hidden=\"hidden\"></div>\n<ul class=\"legend\">\n";
  append_legend_items(legend_lines(rows, summary, /*north_line=*/true), out);
  *out += "</ul>\n";
  if (overview.route != nullptr) append_route_list(overview, *overview.route, out);

  std::size_t off_map = 0;
  for (const QuestTableRow& row : rows) off_map += row.on_map ? 0 : 1;
  *out += "<h2>Quests</h2>\n<p class=\"note\">";
  if (rows.empty()) {
    *out += "This save has no open quests.";
  } else {
    *out += std::to_string(rows.size()) + (rows.size() == 1 ? " open quest" : " open quests");
    *out += ", the soonest deadline first; the number is the quest's marker on the map. Time ";
    *out += "left is counted from the save's date, " + std::to_string(date.day) + "/" +
            std::to_string(date.month) + "/" + std::to_string(date.year) + " (day/month/year).";
  }
  *out += "</p>\n";
  if (off_map > 0) {
    *out += "<p class=\"note\">Not on the map: ";
    bool first = true;
    for (const QuestTableRow& row : rows) {
      if (row.on_map) continue;
      if (!first) *out += "; ";
      first = false;
      put_number(row.marker, out);
      // The reasons are plain ASCII without markup characters, their own escaped text.
      *out += " (";
      append_off_map(overview, row, out);
      *out += ')';
    }
    *out += ".</p>\n";
  }
  bool lines_missing = false;
  const auto line_missing = [&](const QuestTableRow& row) {
    return row.on_map && !row.has_line &&
           overview.quests[static_cast<std::size_t>(row.quest)].has_delivery;
  };
  for (const QuestTableRow& row : rows) lines_missing |= line_missing(row);
  if (lines_missing) {
    *out += "<p class=\"note\">Drawn without the line to the delivery place: ";
    bool first = true;
    for (const QuestTableRow& row : rows) {
      if (!line_missing(row)) continue;
      if (!first) *out += "; ";
      first = false;
      put_number(row.marker, out);
      *out += " (";
      append_no_line(overview, row, out);
      *out += ')';
    }
    *out += ".</p>\n";
  }

  // With a save compared: what changed since it, above the table, and a mark on each quest
  // that is new or whose terms changed.
  std::vector<char> mark(overview.quests.size(), 0);
  if (overview.comparison != nullptr) {
    const report::SaveComparison& c = *overview.comparison;
    for (std::size_t q : c.changes.added) mark[q] = 'n';
    for (const report::ChangedQuest& m : c.changes.changed) mark[m.after] = 'c';
    *out +=
        "<section class=\"changes\" aria-labelledby=\"changes-title\">\n"
        "<h2 id=\"changes-title\">Since <bdi>";
    xml_game_text(c.earlier.header.file_name(), out);
    *out += "</bdi></h2>\n<p class=\"note\">";
    const std::size_t added = c.changes.added.size();
    const std::size_t gone = c.changes.gone.size();
    const std::size_t changed = c.changes.changed.size();
    if (added + gone + changed == 0) {
      *out += "No quest came or went, and none changed.";
    } else {
      *out += std::to_string(added) + (added == 1 ? " new quest" : " new quests") +
              (added > 0 ? " (marked \u201cnew\u201d below)" : "") + ", " + std::to_string(gone) +
              " gone, " + std::to_string(changed) + " changed" +
              (changed > 0 ? " (marked \u201cchanged\u201d: a deadline or delivery moved)" : "") +
              ".";
    }
    *out += "</p>\n";
    if (gone > 0) {
      *out += "<p class=\"note\">Gone since then:</p>\n<ul class=\"gone\">\n";
      for (std::size_t g : c.changes.gone) {
        *out += "<li>";
        append_entry_xml(c.earlier.quests[g], out);
        *out += "</li>\n";
      }
      *out += "</ul>\n";
    }
    *out += "</section>\n";
  }

  if (!rows.empty()) {
    *out +=
        "<table>\n<thead><tr><th>#</th><th>Quest</th><th>Deadline</th><th>Time left</th>"
        "<th>On the map</th></tr></thead>\n<tbody id=\"quest-rows\">\n";
    put_table_rows(overview, rows, mark, titles, out, drain);
    *out += "</tbody>\n</table>\n";
  }
  *out += "</main>\n";
  for (const EmbeddedScript& script : kScripts) {
    *out += "<script>";
    *out += script.text;
    *out += "</script>\n";
  }
  *out += "</body>\n</html>\n";
}

}  // namespace ridedov::map
