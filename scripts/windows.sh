#!/usr/bin/env bash
# The Windows build: cross-compiles ridedov.exe and ridedov-map.exe with MinGW-w64 and runs the
# end-to-end suite against them under Wine.
#
#   scripts/windows.sh build   builds $BUILD-windows/ridedov.exe and ridedov-map.exe (statically
#                              linked)
#   scripts/windows.sh test    builds it, checks it needs no MinGW DLL, builds the native test
#                              programs in $BUILD (the folder `make test` uses, so after it
#                              nothing is built twice) and runs them against the exe under
#                              Wine, in a fresh Wine prefix $BUILD-windows/wine-prefix (as
#                              root also one for nobody in the temporary folder, for the
#                              permission cases, which run as that user)
#
# Environment: BUILD (default "build", as in the Makefile), WERROR=ON for warnings as errors,
# JOBS (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

readonly TRIPLE=x86_64-w64-mingw32
readonly WINE=/usr/lib/wine/wine64
readonly WINESERVER=/usr/lib/wine/wineserver
readonly OUT="${BUILD:-build}-windows"
readonly NATIVE="${BUILD:-build}"
readonly EXE="$OUT/ridedov.exe"
readonly MAP_EXE="$OUT/ridedov-map.exe"
readonly HELPER="$OUT/set_attributes.exe"
readonly JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
readonly WERROR="${WERROR:-OFF}"

# Cases of the native suite left out here, as gtest patterns. Under Wine the letter-case,
# symbolic-link and /dev/full cases hold as they do on Linux, so none is left out for what it
# tests. The cut-at-every-length sweep starts the program 764 times, which under Wine takes most
# of a minute; it exercises the report code, which is the same on both hosts, and the boundary
# cuts of the same table still run here. A case about FIFOs or device nodes in the game folder
# would go here too: Windows folders hold no such entries, and Wine shows them as files.
# The pseudo-terminal cases check what a POSIX terminal gets: under Wine a pseudo-terminal is a
# Windows console, which Wine itself draws on the terminal (with its own escape sequences, and
# in a C locale with letters of its own choosing). The piped cases (PipedNames) run here.
readonly WINDOWS_EXCLUDED=(DamagedTable.CutAtEveryLength 'TerminalNames.*')

need() {
  if ! command -v "$1" >/dev/null 2>&1 && [ ! -x "$1" ]; then
    echo "windows.sh: $1 not found; install $2" >&2
    exit 1
  fi
}

build_exe() {
  need "$TRIPLE-g++-posix" g++-mingw-w64-x86-64-posix
  cmake -S . -B "$OUT" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DWERROR="$WERROR"
  cmake --build "$OUT" -j "$JOBS" --target ridedov ridedov-map
  echo "Windows executables: $EXE $MAP_EXE"
}

# Only the system's own DLLs may be imported: the C++ and threads runtimes are linked in.
check_imports() {
  local dlls bad=0 exe name
  for exe in "$EXE" "$MAP_EXE"; do
    name=$(basename "$exe")
    dlls=$("$TRIPLE-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
    echo "$name imports: $(echo $dlls)"
    for dll in $dlls; do
      case "${dll,,}" in
        kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | advapi32.dll | ntdll.dll | shell32.dll) ;;
        *)
          echo "windows.sh: $name needs $dll, which a Windows system does not have" >&2
          bad=1
          ;;
      esac
    done
  done
  return "$bad"
}

# The tests' helper that sets hidden, system and read-only marks: a Windows program of its own.
build_helper() {
  local flags=(-std=c++17 -O2 -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wformat=2 -static -static-libgcc -static-libstdc++)
  [ "$WERROR" = ON ] && flags+=(-Werror)
  "$TRIPLE-g++-posix" "${flags[@]}" tests/windows/set_attributes.cc -o "$HELPER"
}

build_native_tests() {
  cmake -S . -B "$NATIVE" -G Ninja -DWERROR="$WERROR"
  if ! cmake --build "$NATIVE" --target help | grep -q '^windows_cli_tests:'; then
    echo "windows.sh: the build has no windows_cli_tests; tests/CMakeLists.txt needs" \
      "add_subdirectory(windows)" >&2
    exit 1
  fi
  cmake --build "$NATIVE" -j "$JOBS" --target cli_tests windows_cli_tests
}

# As root, the permission cases run the program as an unprivileged user: "nobody", or uid and
# gid 65534 where there is no such account (as the tests choose it). A Wine prefix serves only
# its owner, so that user gets one of its own, with a server of its own, in the temporary
# folder: the build tree may lie where only root may enter.
UNPRIVILEGED=()
UNPRIVILEGED_PREFIX=""
make_unprivileged_prefix() {
  need setpriv util-linux
  local uid gid
  uid=$(id -u nobody 2>/dev/null) || uid=65534
  gid=$(id -g nobody 2>/dev/null) || gid=65534
  UNPRIVILEGED_PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/ridedov-wine-XXXXXX")
  chown "$uid:$gid" "$UNPRIVILEGED_PREFIX"
  UNPRIVILEGED=(setpriv "--reuid=$uid" "--regid=$gid" --clear-groups
    env "HOME=$UNPRIVILEGED_PREFIX" "WINEPREFIX=$UNPRIVILEGED_PREFIX")
  "${UNPRIVILEGED[@]}" "$WINESERVER" -p
  wine_boot "uid $uid" "${UNPRIVILEGED[@]}"
  export RIDEDOV_UNPRIVILEGED_WINEPREFIX="$UNPRIVILEGED_PREFIX"
  echo "Wine prefix $UNPRIVILEGED_PREFIX made for uid $uid"
}

# wine_boot WHO [LAUNCHER...]: makes the prefix; its output goes to a log, shown on a failure.
wine_boot() {
  local who=$1
  shift
  if ! "$@" "$WINE" wineboot --init >"$OUT/wineboot.log" 2>&1; then
    cat "$OUT/wineboot.log" >&2
    echo "windows.sh: wineboot for $who failed" >&2
    exit 1
  fi
}

# At the end: the servers started here, and the unprivileged user's prefix. A server that has
# gone already is no failure.
stop_wine_servers() {
  "$WINESERVER" -k 2>/dev/null || true
  if [ ${#UNPRIVILEGED[@]} -gt 0 ]; then
    "${UNPRIVILEGED[@]}" "$WINESERVER" -k 2>/dev/null || true
    "${UNPRIVILEGED[@]}" "$WINESERVER" -w
    rm -rf "$UNPRIVILEGED_PREFIX"
  fi
}

run_tests() {
  need "$WINE" wine64
  local started=$SECONDS
  build_exe
  check_imports
  build_helper
  build_native_tests

  WINEPREFIX="$(realpath -m "$OUT/wine-prefix")"
  export WINEPREFIX
  export WINEDEBUG=-all
  # Headless: nothing may try to open a window on a display the CI machine might have.
  unset DISPLAY WAYLAND_DISPLAY
  # No downloads of the .NET and HTML runtimes when the prefix is made: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # One Wine server for the whole run, so that each program start does not start one anew.
  # Killing it at the end fails only when it has gone already.
  "$WINESERVER" -p
  trap 'stop_wine_servers' EXIT
  local booted=$SECONDS
  wine_boot "$(id -un)"
  echo "Wine prefix $WINEPREFIX made in $((SECONDS - booted)) s"
  if [ "$(id -u)" = 0 ]; then
    make_unprivileged_prefix
  fi

  export RIDEDOV_RUNNER="$WINE"
  RIDEDOV_EXE="$(realpath "$EXE")"
  export RIDEDOV_EXE
  RIDEDOV_MAP_EXE="$(realpath "$MAP_EXE")"
  export RIDEDOV_MAP_EXE
  export RIDEDOV_CRLF=1
  RIDEDOV_SET_ATTRIBUTES="$(realpath "$HELPER")"
  export RIDEDOV_SET_ATTRIBUTES
  local filter=()
  if [ ${#WINDOWS_EXCLUDED[@]} -gt 0 ]; then
    filter=("--gtest_filter=-$(IFS=:; echo "${WINDOWS_EXCLUDED[*]}")")
  fi
  local status=0
  "$NATIVE/tests/cli/cli_tests" "${filter[@]}" || status=1
  "$NATIVE/tests/windows/windows_cli_tests" || status=1
  echo "Windows suite: $([ "$status" = 0 ] && echo passed || echo FAILED)" \
    "in $((SECONDS - started)) s"
  return "$status"
}

case "${1:-}" in
  build)
    build_exe
    check_imports
    ;;
  test) run_tests ;;
  *)
    echo "usage: scripts/windows.sh build|test" >&2
    exit 2
    ;;
esac
