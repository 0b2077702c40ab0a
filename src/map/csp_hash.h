// The hash by which a page's Content-Security-Policy allows exactly one inline script or style.
#ifndef RIDEDOV_MAP_CSP_HASH_H_
#define RIDEDOV_MAP_CSP_HASH_H_

#include <string>
#include <string_view>

namespace ridedov::map {

/// "sha256-" and the base64 of the text's SHA-256: a CSP source allowing exactly that text.
std::string csp_hash(std::string_view text);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_CSP_HASH_H_
