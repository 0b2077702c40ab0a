#!/usr/bin/env bash
# The suites of `make test` that need more than the compiler: the page in a browser, the Windows
# build under Wine, the save format's descriptions, and the release packages as a player
# installs them. Each runs when what it needs is on the machine; otherwise one line says what it
# would need, and the run goes on.
# A suite that runs and fails fails the whole run.
#
# Before them come the native suites, plainly and under AddressSanitizer and UBSan, each with
# the fuzz corpus replay. The last lines name every suite, ran or skipped, and every case
# skipped or left out, with its suite and reason; a suite that fails ends the run there, after
# the lines of those before it and one that names it.
#
# Environment: MAKE (the make that called it); RIDEDOV_TEST_ALL=1 makes a skipped suite or a
# skipped check a failure (CI, which installs everything first); WERROR, JOBS, BUILD reach the
# suites.
set -euo pipefail
cd "$(dirname "$0")/.."

make_cmd=${MAKE:-make}
ran=()
skipped=()
excluded=()
# Each suite's cases note their skips here (RIDEDOV_SKIP_LOG, tests/support/skip.h): a line
# "skipped|excluded <TAB> case <TAB> why" each.
skip_logs=$(mktemp -d)
trap 'rm -rf "$skip_logs"' EXIT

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

summary() {
  echo
  local name
  for name in ${ran[@]+"${ran[@]}"}; do echo "test: ran $name"; done
  for name in ${skipped[@]+"${skipped[@]}"}; do echo "test: skipped $name"; done
  for name in ${excluded[@]+"${excluded[@]}"}; do echo "test: left out $name"; done
}

# The skips the cases of `suite` noted in the log `log`, as closing lines; `also` names cases
# CTest saw skipped, one a line, which are told even where they noted nothing.
take_skips() {
  local suite=$1 log=$2 also=${3:-} kind name why
  if [ -s "$log" ]; then
    while IFS=$'\t' read -r kind name why; do
      if [ "$kind" = excluded ]; then
        excluded+=("$name in $suite ($why; its platform leaves it out, doc/testing.md)")
      else
        skipped+=("$name in $suite ($why)")
      fi
    done < <(sort -u "$log")
  fi
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    grep -qF "	$name	" "$log" 2>/dev/null || skipped+=("$name in $suite (see the CTest output above)")
  done <<<"$also"
}

# Ends the run after a suite failed, with the lines of those before it.
failed() {
  summary
  echo "test: FAILED $1" >&2
  exit 1
}

# name, what is missing, then the make targets to run
suite() {
  local name=$1 missing=$2
  shift 2
  if [ -n "$missing" ]; then
    skipped+=("$name (needs: apt-get install $missing)")
    return
  fi
  local target log
  log="$skip_logs/$(echo "$name" | tr -c 'A-Za-z0-9' _)"
  for target in "$@"; do
    RIDEDOV_SKIP_LOG=$log "$make_cmd" --no-print-directory "$target" || failed "$name (make $target)"
  done
  ran+=("$name")
  take_skips "$name" "$log"
}

# The native suites, built as `how` says: the make target runs CTest, whose output tells how
# many tests ran and were skipped, and whether the fuzz corpus replay was among them.
native_suites() {
  local how=$1 target=$2 log skip_log
  log=$(mktemp)
  skip_log="$skip_logs/native-$target"
  if ! RIDEDOV_SKIP_LOG=$skip_log "$make_cmd" --no-print-directory "$target" 2>&1 | tee "$log"; then
    rm -f "$log"
    failed "the unit and end-to-end tests$how (make $target)"
  fi
  local total not_run replay names
  total=$(sed -n 's/^.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -1)
  # The cases CTest did not run to the end, by name.
  names=$(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \((Skipped|Not Run|Disabled)\)$/\1/p' "$log")
  not_run=$(grep -c . <<<"$names" || [ $? = 1 ])
  replay=$(sed -nE 's/^.*Test +#[0-9]+: fuzz_replay [ .]*Passed +([0-9.]+) sec$/\1/p' "$log")
  rm -f "$log"
  [ -n "$total" ] || failed "the unit and end-to-end tests$how (no CTest summary)"
  local tests=$((total - not_run))
  [ -z "$replay" ] || tests=$((tests - 1))
  ran+=("the unit and end-to-end tests$how: $tests tests")
  take_skips "the unit and end-to-end tests$how" "$skip_log" "$names"
  if [ -n "$replay" ]; then
    ran+=("the fuzz corpus replay$how: $replay s")
  else
    skipped+=("the fuzz corpus replay$how (no fuzz_replay test passed)")
  fi
}

# A check inside a suite that runs only where its tool is installed.
check_tool() {
  local what=$1 command=$2 package=$3
  have "$command" || skipped+=("$what (needs: apt-get install $package)")
}

native_suites ", plain" test-plain
native_suites " under AddressSanitizer and UBSan" test-sanitize
check_tool "the XML checks of the map's pages and SVG" xmllint libxml2-utils
# The page's words and rules under node's own test runner, with no browser.
if have node; then
  node --test tests/web/unit/*.test.mjs || failed "the page's words and rules under node"
  ran+=("the page's words and rules under node")
else
  skipped+=("the page's words and rules under node (needs: apt-get install nodejs)")
fi
suite "the page in headless Chromium" "$(missing_for_web)" test-web
suite "the Windows build under Wine" "$(missing_for_windows)" test-windows
suite "the save format's Kaitai Struct descriptions" "$(missing_for_format)" test-format
if [ "$(id -u)" = 0 ]; then
  suite "the release packages" "$(missing_for_packages)" package test-package
  [ -n "$(missing_for_packages)" ] || check_tool "lintian's check of the .deb" lintian lintian
else
  # It installs the .deb with dpkg and removes it again.
  skipped+=("the release packages (needs root: it installs and removes the .deb)")
fi

summary
if [ "${RIDEDOV_TEST_ALL:-0}" = 1 ] && [ ${#skipped[@]} -gt 0 ]; then
  echo "test: RIDEDOV_TEST_ALL=1, and ${#skipped[@]} suite(s) or check(s) were skipped" >&2
  exit 1
fi
