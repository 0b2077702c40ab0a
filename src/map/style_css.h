// The map's palette and sizes (style.h) as CSS custom properties, for the style sheets of the
// map's HTML and of the page.
#ifndef RIDEDOV_MAP_STYLE_CSS_H_
#define RIDEDOV_MAP_STYLE_CSS_H_

#include <string>

namespace ridedov::map {

/// ":root{--map-get:#1f5fbf;...;--map-marker-height:18px;...}" then, in a
/// prefers-color-scheme: dark block, the colours whose dark value differs; one rule a line.
std::string style_properties();

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_STYLE_CSS_H_
