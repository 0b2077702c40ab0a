#!/usr/bin/env bash
# The page's browser suite (`make test-web`): builds the native program, the fixture builder,
# the demo game and the benchmark's inputs (the references and the folders the page is given),
# then the page, installs the suite's npm packages from its lock file into the build folder, and
# runs the suite in headless Chromium, and in headless Firefox when one is installed (under
# RIDEDOV_TEST_ALL=1 it must be), with the page's node unit tests (tests/web/unit). Needs: emscripten, node-acorn, chromium, nodejs and npm (and
# firefox-esr for the Firefox case).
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

# The suite's npm packages install into the build folder, from a copy of its lock file, never
# into the source tree; the tests find them there (tests/web/node-modules.mjs). No browser
# download: the suite drives the chromium on PATH.
modules=$web_build/node-tests
mkdir -p "$modules"
if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json" ||
  [ ! -d "$modules/node_modules" ]; then
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
# node 20 offers WebSocket, which the Firefox case speaks, only behind a flag.
flags=()
if node --experimental-websocket -e 0 2>/dev/null; then flags+=(--experimental-websocket); fi
# Under RIDEDOV_TEST_ALL=1 the Firefox case must run: say now what is missing for it.
if [ "${RIDEDOV_TEST_ALL:-0}" = 1 ]; then
  command -v firefox-esr >/dev/null || command -v firefox >/dev/null || [ -n "${FIREFOX:-}" ] || {
    echo "test-web: RIDEDOV_TEST_ALL=1 needs Firefox for its case (apt-get install firefox-esr)" >&2
    exit 1
  }
  node "${flags[@]}" -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' || {
    echo "test-web: RIDEDOV_TEST_ALL=1 needs a node with WebSocket for the Firefox case (node 22, or 20 with --experimental-websocket)" >&2
    exit 1
  }
fi
cd "$root/tests/web"
# Each result as it ends (spec), and a line as each test starts and every 15 s it runs on.
reporters=(--test-reporter=spec --test-reporter-destination=stdout
  --test-reporter=./progress.mjs --test-reporter-destination=stdout)
RIDEDOV_BUILD=$build RIDEDOV_PAGE=$web_build/ridedov.html RIDEDOV_NODE_MODULES=$modules/node_modules \
  node "${flags[@]}" --import ./node-modules.mjs --test --test-concurrency=1 "${reporters[@]}" \
  ./*.test.mjs ./unit/*.test.mjs
