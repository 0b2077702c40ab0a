/*
 * Words the map's legend and sets it out in rows. legend_lines() builds the entries: the fixed
 * samples first, then counts and notes that depend on the quests and the summary. set_out_legend()
 * flows such entries from left to right, wraps those too wide for a row, and returns one starting
 * point for each, in the same order.
 */
#include "map/legend.h"

#include "map/style.h"
#include "map/text_metrics.h"

namespace ridedov::map {

std::vector<LegendLine> legend_lines(const std::vector<QuestTableRow>& rows,
                                     const MapSummary& summary, bool north_line) {
  using report::QuestKind;
  std::vector<LegendLine> lines = {
      {LegendLine::kShape, QuestKind::kGet, "Get: fetch the item here", {}},
      {LegendLine::kShape, QuestKind::kReturn, "Return: bring the item to its giver here", {}},
      {LegendLine::kShape, QuestKind::kRaubritter, "Raubritter: hunt the robber knight here", {}},
      {LegendLine::kArrow, QuestKind::kGet, "where a Get item is delivered", {}},
      {LegendLine::kRing, QuestKind::kGet, "delivery place", {}},
      {LegendLine::kLandmark, QuestKind::kGet, "landmark town (large dot)", {}},
      {LegendLine::kPlace, QuestKind::kGet, "other place (grey name)", {}},
  };
  if (north_line) lines.push_back({LegendLine::kNorth, QuestKind::kGet, "north is up", {}});
  lines.push_back({LegendLine::kNone,
                   QuestKind::kGet,
                   "a thin grey line ties a name or markers set apart to their place",
                   {}});
  const std::size_t drawn = summary.drawn;
  std::string count = std::to_string(rows.size()) + (rows.size() == 1 ? " quest: " : " quests: ");
  count += std::to_string(drawn) + " drawn";
  // Three rows with marker 3 off the map give "3 quests: 2 drawn, 1 not on the map (3; see the
  // table)". The test also keeps the unsigned subtraction from wrapping round.
  if (drawn < rows.size()) {
    count += ", " + std::to_string(rows.size() - drawn) + " not on the map (";
    constexpr std::size_t kListed = 12;
    std::size_t listed = 0;
    for (const QuestTableRow& row : rows) {
      if (row.on_map) continue;
      // Tested before a marker is added, so the dots appear only when there is a thirteenth;
      // exactly 12 are listed in full.
      if (listed == kListed) {
        count += ", ...";
        break;
      }
      count += (listed == 0 ? "" : ", ") + std::to_string(row.marker);
      ++listed;
    }
    count += "; see the table)";
  }
  lines.push_back({LegendLine::kNone, QuestKind::kGet, count, {}});
  const std::size_t left_out = summary.labels_left_out;
  if (left_out > 0) {
    lines.push_back({LegendLine::kNone,
                     QuestKind::kGet,
                     std::to_string(left_out) + (left_out == 1 ? " name" : " names") +
                         " left out where it would cover something: the dot's title holds it",
                     {}});
  }
  if (summary.beyond_count > 0) {
    LegendLine note{LegendLine::kNone, QuestKind::kGet, "Beyond this view: ", {}};
    for (std::size_t i = 0; i < summary.beyond.size(); ++i) {
      if (i > 0) note.words += ", ";
      // "Name (NE)": the name is all before the side.
      const std::string& place = summary.beyond[i];
      const std::size_t side = place.rfind(" (");
      // These are offsets into `words`, so they are taken before the place is appended. The
      // opening is 18 characters long, so a first place "Name (NE)" gives 18 to 22.
      note.names.push_back({note.words.size(), note.words.size() + side});
      note.words += place;
    }
    if (summary.beyond_count > summary.beyond.size()) {
      note.words +=
          " and " + std::to_string(summary.beyond_count - summary.beyond.size()) + " more";
    }
    lines.push_back(std::move(note));
  }
  return lines;
}

std::vector<Point> set_out_legend(const std::vector<LegendLine>& lines, Tenths top, Tenths width,
                                  Tenths* bottom, std::vector<std::vector<TextSpan>>* rows) {
  std::vector<Point> at;
  at.reserve(lines.size());
  if (rows != nullptr) rows->clear();
  Tenths x = kMargin, y = top + 250;
  bool row_start = true;
  bool row_full = false;  // a wrapped line's last row is its own
  for (const LegendLine& line : lines) {
    const Tenths sample = line.sample == LegendLine::kNone ? 0 : kLegendSample;
    const Tenths words = text_width(line.words, kLegendFont);
    const Tenths w = sample + words + 300;
    // The very first line is exempt, or an overlong one would leave an empty row at the top.
    if (!row_start && (row_full || x + w > width - kMargin)) {
      x = kMargin;
      y += kLegendLine;
    }
    at.push_back({x, y});
    // The room is counted from the left margin. That holds because words wider than it also fail
    // the fit test above, so a line that wraps starts its own row.
    const Tenths room = width - 2 * kMargin - sample;
    const std::vector<TextSpan> cut = words > room ? wrap_text(line.words, kLegendFont, room)
                                                   : std::vector<TextSpan>{{0, line.words.size()}};
    // The point stored above marks the entry's first row. Here y moves on to its last, so three
    // spans add two row heights and the next entry starts below them.
    y += static_cast<Tenths>(cut.size() - 1) * kLegendLine;
    row_full = cut.size() > 1;
    x += w;
    row_start = false;
    if (rows != nullptr) rows->push_back(cut);
  }
  *bottom = y + 200;
  return at;
}

}  // namespace ridedov::map
