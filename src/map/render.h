// The views of one save for a browser or another program: an SVG map, a self-contained HTML
// page (header line, map, quest table) and a JSON document. Each appends to *out and takes
// everything from the overview; the same overview always gives the same bytes.
#ifndef RIDEDOV_MAP_RENDER_H_
#define RIDEDOV_MAP_RENDER_H_

#include <string>
#include <vector>

#include "map/quest_table.h"
#include "report/quest_view.h"

namespace ridedov::map {

/// A standalone SVG file: the XML declaration, then the map element.
void render_svg(const report::SaveOverview& overview, std::string* out);

/// The HTML page: inline CSS, no scripts, the map as inline SVG.
void render_html(const report::SaveOverview& overview, std::string* out);

/// The JSON document (schema in doc/ridedov-map-json.md).
void render_json(const report::SaveOverview& overview, std::string* out);

/// The <svg> element alone, for a page that embeds it; `rows` is quest_table(overview).
void append_svg_element(const report::SaveOverview& overview,
                        const std::vector<QuestTableRow>& rows, std::string* out);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_RENDER_H_
