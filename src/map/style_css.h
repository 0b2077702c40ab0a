// The map's palette and sizes (style.h) as CSS custom properties, for the style sheets of the
// map's HTML and of the page, and the hash by which a page's Content-Security-Policy allows an
// inline style that holds them.
#ifndef RIDEDOV_MAP_STYLE_CSS_H_
#define RIDEDOV_MAP_STYLE_CSS_H_

#include <string>
#include <string_view>

namespace ridedov::map {

/// ":root{--map-get:#1f5fbf;...;--map-marker-height:18px;...}" then, in a
/// prefers-color-scheme: dark block, the colours whose dark value differs; one rule a line.
std::string style_properties();

/// "sha256-" and the base64 of the text's SHA-256: a CSP source allowing exactly that text.
std::string csp_hash(std::string_view text);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_STYLE_CSS_H_
