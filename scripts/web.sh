#!/usr/bin/env bash
# The page (`make web`): compiles the library and web/boundary.cc to WebAssembly with Debian's
# emscripten in its own build folder, then inlines the core, the CSS and the page's modules
# into one self-contained file, build-web/ridedov.html.
#
# Environment: WEB_BUILD (build folder, default build-web), WERROR (ON to fail on warnings).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${WEB_BUILD:-$root/build-web}

# Debian's emscripten runs its JavaScript passes with the system's node and needs acorn from
# node-acorn, which lives outside node's default search path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
missing=()
command -v em++ >/dev/null || missing+=(emscripten)
command -v emcmake >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
command -v "${CXX_HOST:-c++}" >/dev/null || missing+=(g++)
[ -e /usr/share/nodejs/acorn/package.json ] || missing+=(node-acorn)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: missing: ${missing[*]}" >&2
  echo "web: install with: apt-get install $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')" >&2
  exit 1
fi

emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${WEB_BUILD_TYPE:-Release} -DBUILD_TESTING=OFF \
  -DWERROR="${WERROR:-OFF}" >/dev/null
cmake --build "$build" --target ridedov-core -j "${JOBS:-8}"
# The map's palette as custom properties, printed by a small program built for this machine
# from the map's own style table, for the page's stylesheet.
mkdir -p "$build/map-style"
"${CXX_HOST:-c++}" -std=c++17 -O1 -I"$root/src" "$root/src/map/style_css_main.cc" \
  "$root/src/map/style_css.cc" -o "$build/map-style/style-css"
"$build/map-style/style-css" >"$build/map-style/map-style.css"
node "$root/scripts/inline-page.mjs" "$root/web/index.html" "$build/web/ridedov-core.js" \
  "$build/map-style/map-style.css" "$build/ridedov.html"
size=$(wc -c <"$build/ridedov.html")
echo "web: wrote $build/ridedov.html ($((size / 1024)) KB)"
