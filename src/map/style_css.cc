/*
 * Walks the colour table twice, for light and then dark values, and the size table once: sizes do
 * not depend on the theme.
 */
#include "map/style_css.h"

#include "map/style.h"
#include "map/svg_piece.h"

namespace ridedov::map {

std::string style_properties() {
  std::string out = ":root {";
  for (const StyleColour& c : kStyleColours) {
    out += " --map-";
    out += c.name;
    out += ": ";
    out += c.value;
    out += ';';
  }
  for (const StyleSize& s : kStyleSizes) {
    out += " --map-";
    out += s.name;
    out += ": ";
    put_tenths(s.tenths, &out);
    out += "px;";
  }
  out += " }\n@media (prefers-color-scheme: dark) {\n  :root {";
  for (const StyleColour& c : kStyleColours) {
    // With no dark rule, the property keeps its light value in both themes.
    if (std::strcmp(c.value, c.dark) == 0) continue;
    out += " --map-";
    out += c.name;
    out += ": ";
    out += c.dark;
    out += ';';
  }
  out += " }\n}\n";
  return out;
}

}  // namespace ridedov::map
