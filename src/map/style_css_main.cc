// Prints the map's custom properties (style_css.h) for the page's build, which puts them into
// the page's style sheet: the page and the map's HTML then take one palette from style.h.
#include <cstdio>
#include <string>

#include "map/style_css.h"

int main() {
  const std::string css = ridedov::map::style_properties();
  return std::fwrite(css.data(), 1, css.size(), stdout) == css.size() ? 0 : 1;
}
