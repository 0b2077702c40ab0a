// The legend as a page shows it, from the lines every view words it with (legend.h): each
// line's sample as a small SVG in the map's own shapes, the lines as HTML list items for the
// map's page, and the same lines as JSON for the page, which sets them out itself.
#ifndef RIDEDOV_MAP_LEGEND_WRITER_H_
#define RIDEDOV_MAP_LEGEND_WRITER_H_

#include <string>
#include <vector>

#include "map/legend.h"

namespace ridedov::map {

/// The line's sample as an <svg> element 24 by 18 (nothing for a line without one), with its
/// namespace when it is to be parsed as a document of its own; its shapes carry the classes the
/// map's style sheet colours them by, the SVG's own colours as fallback.
void append_legend_sample(const LegendLine& line, bool standalone, std::string* out);

/// An <li> a line: its sample, then its words in a <span>, each name in them in a <bdi>.
void append_legend_items(const std::vector<LegendLine>& lines, std::string* out);

/// [{"sample": "get" (or "arrow", "ring", "landmark", "place", "north", ""), "svg": the
/// sample's markup, "words": [text, name, text, ...]}, ...]: the words cut at each name, so
/// the names are the odd entries.
void append_legend_json(const std::vector<LegendLine>& lines, std::string* out);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_LEGEND_WRITER_H_
