#!/usr/bin/env bash
# The suites of `make test` that need more than the compiler: the page in a browser, the Windows
# build under Wine, the save format's descriptions, and the release packages as a player
# installs them. Each runs when what it needs is on the machine; otherwise one line says what it
# would need, and the run goes on.
# A suite that runs and fails fails the whole run.
#
# Environment: MAKE (the make that called it); RIDEDOV_TEST_ALL=1 makes a skipped suite a
# failure (CI, which installs everything first); WERROR, JOBS, BUILD reach the suites.
set -euo pipefail
cd "$(dirname "$0")/.."

make_cmd=${MAKE:-make}
ran=()
skipped=()

have() { command -v "$1" >/dev/null 2>&1; }

missing_for_web() {
  local m=()
  have em++ || m+=(emscripten)
  [ -e /usr/share/nodejs/acorn/package.json ] || m+=(node-acorn)
  have node || m+=(nodejs)
  have npm || m+=(npm)
  have chromium || have chromium-browser || [ -n "${CHROMIUM:-}" ] || m+=(chromium)
  echo "${m[*]}"
}

missing_for_format() {
  local m=()
  have node || m+=(nodejs)
  have npm || m+=(npm)
  echo "${m[*]}"
}

missing_for_windows() {
  local m=()
  have x86_64-w64-mingw32-g++-posix || m+=(g++-mingw-w64-x86-64-posix)
  [ -x /usr/lib/wine/wine64 ] || m+=(wine64)
  echo "${m[*]}"
}

missing_for_packages() {
  local m=()
  have dpkg-shlibdeps || m+=(dpkg-dev)
  have zip || m+=(zip)
  have unzip || m+=(unzip)
  have man || m+=(man-db)
  local w
  w=$(missing_for_windows)
  [ -z "$w" ] || m+=($w)
  w=$(missing_for_web)
  [ -z "$w" ] || m+=($w)
  echo "${m[*]}"
}

# name, what is missing, then the make targets to run
suite() {
  local name=$1 missing=$2
  shift 2
  if [ -n "$missing" ]; then
    skipped+=("$name (needs: apt-get install $missing)")
    return
  fi
  local target
  for target in "$@"; do
    "$make_cmd" --no-print-directory "$target"
  done
  ran+=("$name")
}

suite "the page in headless Chromium" "$(missing_for_web)" test-web
suite "the Windows build under Wine" "$(missing_for_windows)" test-windows
suite "the save format's Kaitai Struct descriptions" "$(missing_for_format)" test-format
if [ "$(id -u)" = 0 ]; then
  suite "the release packages" "$(missing_for_packages)" package test-package
else
  # It installs the .deb with dpkg and removes it again.
  skipped+=("the release packages (needs root: it installs and removes the .deb)")
fi

echo
for name in "${ran[@]}"; do echo "test: ran $name"; done
for name in "${skipped[@]}"; do echo "test: skipped $name"; done
if [ "${RIDEDOV_TEST_ALL:-0}" = 1 ] && [ ${#skipped[@]} -gt 0 ]; then
  echo "test: RIDEDOV_TEST_ALL=1, and ${#skipped[@]} suite(s) could not run" >&2
  exit 1
fi
