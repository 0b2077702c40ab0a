#!/usr/bin/env bash
# The page's browser suite (`make test-web`): builds the native program, the fixture builder,
# the demo game and the benchmark's inputs (the references and the folders the page is given),
# then the page, installs the suite's one npm package from its lock file, and runs the suite
# in headless Chromium, and in headless Firefox when one is installed. Needs: emscripten,
# node-acorn, chromium, nodejs and npm (and firefox-esr for the Firefox case).
#
# Environment: BUILD (native build folder, default build), WEB_BUILD (default build-web),
# WERROR (ON to fail on warnings), JOBS.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
web_build=${WEB_BUILD:-$root/build-web}

missing=()
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${CHROMIUM:-}" ] ||
  missing+=(chromium)
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-web: missing: ${missing[*]} (apt-get install ${missing[*]})" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DWERROR="${WERROR:-OFF}" -DRIDEDOV_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-8}" --target ridedov ridedov-map ridedov-fixture demo-game bench-inputs
WEB_BUILD=$web_build bash "$root/scripts/web.sh"

cd "$root/tests/web"
# No browser download: the suite drives the chromium on PATH.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
# node 20 offers WebSocket, which the Firefox case speaks, only behind a flag.
flags=()
if node --experimental-websocket -e 0 2>/dev/null; then flags+=(--experimental-websocket); fi
RIDEDOV_BUILD=$build RIDEDOV_PAGE=$web_build/ridedov.html \
  node "${flags[@]}" --test --test-concurrency=1 ./*.test.mjs
