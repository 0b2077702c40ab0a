#!/usr/bin/env bash
# The save format suite (`make test-format`): builds the native programs, the fixture builder and
# the demo game, installs the suite's npm packages from its lock file into the format build
# folder (never into the source tree), then compiles doc/ridedov-save.ksy and
# doc/ridedov-items.ksy to JavaScript and checks what they parse against the programs' own
# output. Needs: nodejs and npm.
#
# Environment: BUILD (native build folder, default build), FORMAT_BUILD (default build-format),
# WERROR (ON to fail on warnings), JOBS, RIDEDOV_FORMAT_SEED (the random sample's seed).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
format_build=${FORMAT_BUILD:-$root/build-format}
case $format_build in /*) ;; *) format_build=$root/$format_build ;; esac

missing=()
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-format: missing: ${missing[*]} (apt-get install ${missing[*]})" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DWERROR="${WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "${JOBS:-8}" --target ridedov ridedov-map ridedov-fixture demo-game

mkdir -p "$format_build"
cp "$root/tests/format/package.json" "$root/tests/format/package-lock.json" "$format_build/"
(cd "$format_build" && npm ci --no-audit --no-fund --loglevel=error)
# Each result as it ends, and a line as each test starts and every 15 s it runs on.
RIDEDOV_BUILD=$build RIDEDOV_FORMAT_BUILD=$format_build \
  node --test --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter="$root/tests/web/progress.mjs" --test-reporter-destination=stdout \
  "$root/tests/format/format.test.mjs"
