// The views of one save for a browser or another program: an SVG map, a self-contained HTML
// page (header line, map, quest table) and a JSON document. Each appends to *out and takes
// everything from the overview; the same overview always gives the same bytes.
#ifndef RIDEDOV_MAP_RENDER_H_
#define RIDEDOV_MAP_RENDER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/quest_table.h"
#include "report/quest_view.h"

namespace ridedov::map {

class Appender;

/// Takes the text made so far while a long view is made, to write it out: it may clear the
/// text, and whatever it leaves stays in front of the rest. A view of a large save then never
/// has to be held whole.
using Drain = std::function<void(std::string* text)>;

/// A standalone SVG file: the XML declaration, then the map element.
void render_svg(const report::SaveOverview& overview, std::string* out);

/// The HTML page: inline CSS, no scripts, the map as inline SVG.
void render_html(const report::SaveOverview& overview, std::string* out);

/// The JSON document (schema in doc/ridedov-map-json.md).
void render_json(const report::SaveOverview& overview, std::string* out);

/// The JSON document with an empty `quests` member, for a reader that asks for the quests a
/// few at a time (render_json_quests); everything else as render_json writes it.
void render_json_head(const report::SaveOverview& overview, std::string* out);

/// The quest objects of the JSON document, as one JSON array: the quests at these ranks of
/// `order` (table_order's, so a rank is a marker number less one), in the ranks' order. A rank
/// past the last quest is left out.
void render_json_quests(const report::SaveOverview& overview, const std::vector<std::size_t>& order,
                        const std::vector<std::size_t>& ranks, std::string* out);

/// The same views, handed to `drain` about kDrainLength at a time as they are made; what is
/// left in *out at the end is the rest.
void render_svg(const report::SaveOverview& overview, std::string* out, const Drain& drain);
void render_html(const report::SaveOverview& overview, std::string* out, const Drain& drain,
                 int reload_seconds = 0);
void render_json(const report::SaveOverview& overview, std::string* out, const Drain& drain);

/// What the legend counts: the quests drawn, the names left out, the places beyond the first
/// view (at most six, each its shown name and compass side, "Old Fen (NW)"; and how many in
/// all).
struct MapSummary {
  std::size_t drawn = 0;
  std::size_t labels_left_out = 0;
  std::vector<std::string> beyond;
  std::size_t beyond_count = 0;
};

/// The markers' titles as the map writes them, each quest's entry escaped for XML, kept for a
/// page that writes them again.
struct KeptTitles {
  std::string text;
  /// Where each quest's title lies in text, by index into SaveOverview::quests; {0, 0} for a
  /// quest without a marker.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;

  /// Whether quest `quest` has a marker, and so a title here: an entry is never empty.
  bool has(std::size_t quest) const { return quest < spans.size() && spans[quest].second != 0; }
  /// The title of quest `quest`; empty for a quest without a marker.
  std::string_view of(std::size_t quest) const {
    return std::string_view(text).substr(spans[quest].first, spans[quest].second);
  }
};

/// The <svg> element alone, for a page that embeds it; `rows` is quest_table(overview).
/// Without the legend it is the map alone: no header line, legend or north arrow, for a page
/// that shows them itself. With `titles` the markers' titles are kept there too.
void append_svg_element(const report::SaveOverview& overview,
                        const std::vector<QuestTableRow>& rows, std::string* out,
                        const Drain* drain = nullptr, bool with_legend = true,
                        MapSummary* summary = nullptr, KeptTitles* titles = nullptr);

/// How long a view's text grows before it is handed to its drain: short, so that the text's
/// memory stays in the cache and few of its pages are ever touched.
inline constexpr std::size_t kDrainLength = std::size_t{256} << 10;
/// The room a view reserves for its text when it has a drain: what it holds when handed over,
/// with the longest piece written before the drain is asked.
inline constexpr std::size_t kDrainRoom = kDrainLength + (std::size_t{64} << 10);

/// Calls *drain with out once the text is kDrainLength or longer; nothing when drain is null.
void drain_when_long(const Drain* drain, std::string* out);
/// The same for a text written through an appender, settled first.
void drain_when_long(const Drain* drain, Appender& out);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_RENDER_H_
