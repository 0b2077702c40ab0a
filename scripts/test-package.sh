#!/usr/bin/env bash
# Tests the release packages the way a player uses them (`make test-package`, after
# `make package`): installs the .deb with dpkg, runs every program from PATH on the demo game
# folder and compares its output with the build tree's, finds the man pages with `man -w`,
# removes the package and checks that nothing of it is left; unpacks the tarball and runs from
# it; unpacks the zip and runs the .exe files under Wine; opens the page in headless Chromium;
# verifies SHA256SUMS. Each package must carry the player's guide as its README, with every
# file its links and pictures lead to beside it. The package is removed again whatever fails.
# Needs root for dpkg.
#
# Environment: PACKAGE_DIR (default build-package), BUILD (the native build, default build).
set -euo pipefail
cd "$(dirname "$0")/.."

readonly OUT="${PACKAGE_DIR:-build-package}"
NATIVE="$(realpath -m "${BUILD:-build}")"
readonly NATIVE
readonly WINE=/usr/lib/wine/wine64
readonly WINESERVER=/usr/lib/wine/wineserver
readonly JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export LC_ALL=C.UTF-8 TZ="${TZ:-UTC}"
# Only the system's own folders: a program in /usr/local/bin must not stand in for the package's.
readonly SYSTEM_PATH=/usr/sbin:/usr/bin:/sbin:/bin

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

version=$(sed -n 's/^ridedov_\(.*\)_amd64[.]deb$/\1/p' <<<"$(cd "$OUT" && ls ridedov_*_amd64.deb 2>/dev/null)")
if [ -z "$version" ]; then
  echo "test-package.sh: no ridedov_<version>_amd64.deb in $OUT; run make package" >&2
  exit 1
fi
readonly deb="ridedov_${version}_amd64.deb"
readonly tarball="ridedov-${version}-linux-x86_64.tar.gz"
readonly zipfile="ridedov-${version}-win64.zip"
readonly page="ridedov-${version}.html"
echo "Testing the ridedov $version packages in $OUT"

# The reference: the build tree's own programs and its demo game folder.
cmake -S . -B "$NATIVE" -G Ninja >/dev/null
mapfile -t programs < <(tar -tzf "$OUT/$tarball" | sed -n 's|^[^/]*/bin/\([^/]\{1,\}\)$|\1|p' | sort)
cmake --build "$NATIVE" -j "$JOBS" --target "${programs[@]}" demo-game
demo="$(realpath "$NATIVE/demo-game")"
echo "Programs: ${programs[*]}; demo game folder: $demo"

work="$(realpath -m "$OUT/test")"
rm -rf "$work"
mkdir -p "$work/expected"

# The runs compared, as "program|arguments": every report form, the newest save, the usage text,
# and each format of the map.
cases=()
for program in "${programs[@]}"; do
  case "$program" in
    ridedov) cases+=("ridedov|1" "ridedov|1 x" "ridedov|2" "ridedov|" "ridedov|?") ;;
    ridedov-map) cases+=("ridedov-map|1" "ridedov-map|--format svg 2" "ridedov-map|--format json"
      "ridedov-map|--format html 1" "ridedov-map|--version") ;;
    *) cases+=("$program|--help") ;;
  esac
done

# run_case NAME LAUNCHER... : runs every case in the demo folder with the program found by
# LAUNCHER (given the program's name), writing NAME.<n>.out and .status under $work.
run_cases() {
  local name=$1 n=0 entry program args
  shift
  mkdir -p "$work/$name"
  for entry in "${cases[@]}"; do
    program=${entry%%|*}
    read -r -a args <<<"${entry#*|}"
    (cd "$demo" && "$@" "$program" "${args[@]}") >"$work/$name/$n.out" 2>"$work/$name/$n.err" &&
      echo 0 >"$work/$name/$n.status" || echo $? >"$work/$name/$n.status"
    n=$((n + 1))
  done
}

# as_built PROGRAM: what the build tree's program wrote is what a package's must write.
as_built() { cat; }
# as_on_windows PROGRAM: ridedov.exe writes through a text-mode stream, so each LF comes out as
# CR LF; ridedov-map.exe writes its views as bytes.
as_on_windows() {
  if [ "$1" = ridedov ]; then
    sed 's/$/\r/'  # every output of the cases ends in a line feed
  else
    cat
  fi
}

# compare NAME [EXPECT]: the outputs of NAME against the build tree's, byte for byte, as EXPECT
# (a function given the program's name) turns the build tree's into what NAME's must be.
compare() {
  local name=$1 expect=${2:-as_built} n=0 entry bad=0
  for entry in "${cases[@]}"; do
    "$expect" "${entry%%|*}" <"$work/expected/$n.out" >"$work/$name/$n.expected"
    if ! cmp -s "$work/$name/$n.out" "$work/$name/$n.expected" ||
      ! cmp -s "$work/$name/$n.status" "$work/expected/$n.status"; then
      fail "$name: ${entry%%|*} ${entry#*|}: output or exit status differs from the build tree's"
      # diff exits 1 for files that differ, which is known here; 2 is a failure of its own.
      diff "$work/$name/$n.out" "$work/$name/$n.expected" >"$work/$name/$n.diff" || [ $? = 1 ]
      head -5 "$work/$name/$n.diff" >&2
      bad=1
    fi
    n=$((n + 1))
  done
  [ "$bad" = 1 ] || pass "$name: ${#cases[@]} runs give the build tree's output and status"
}

# check_docs NAME DIR README [CR]: the package's README (README in DIR) is the player's guide
# (README.txt: its plain text, with no Markdown marks, and every file it names beside it), and
# every other document and picture it carries is doc/'s, byte for byte (with CR LF line ends
# for texts when CR is given); every relative link and picture of the package's Markdown
# documents leads to a file beside them, within DIR.
check_docs() {
  local name=$1 dir=$2 readme=$3 cr=${4:-} bad=0 file tree
  [ -f "$dir/$readme" ] || { fail "$name has no $readme"; return; }
  as_carried() {
    if [ -z "$cr" ]; then cat "$1"; else sed 's/$/\r/' "$1"; fi
  }
  if [ "${readme##*.}" = txt ]; then
    node scripts/guide-text.mjs doc/guide.md >"$work/$name-guide.txt"
    cmp -s "$dir/$readme" <(as_carried "$work/$name-guide.txt") ||
      { fail "$name: $readme is not the player's guide as plain text"; bad=1; }
    if grep -nE '\]\(|<img|!\[|\*\*|```|\(#[a-z][a-z-]*\)' "$dir/$readme" >"$work/$name-marks.log"; then
      fail "$name: $readme holds Markdown:"
      head -3 "$work/$name-marks.log" >&2
      bad=1
    fi
    for file in $(grep -oE '\([A-Za-z0-9_.-]+[.](md|ksy|png|jpe?g|gif)\)' "$dir/$readme" | tr -d '()' | sort -u); do
      [ -f "$dir/$file" ] || { fail "$name: $readme names $file, which is not beside it"; bad=1; }
    done
  else
    cmp -s "$dir/$readme" <(as_carried doc/guide.md) ||
      { fail "$name: $readme is not the player's guide (doc/guide.md)"; bad=1; }
  fi
  while IFS= read -r -d '' file; do
    tree=doc/${file#"$dir/"}
    [ -f "$tree" ] || continue
    case "$file" in
      *.png | *.jpg | *.jpeg | *.gif) cmp -s "$file" "$tree" ;;
      *) cmp -s "$file" <(as_carried "$tree") ;;
    esac || { fail "$name: ${file#"$dir/"} is not $tree as it should be carried"; bad=1; }
  done < <(find "$dir" -type f -print0)
  local docs=()
  [ "${readme##*.}" = txt ] || docs+=("$dir/$readme")
  while IFS= read -r -d '' file; do
    [ "$file" = "$dir/$readme" ] || docs+=("$file")
  done < <(find "$dir" -type f \( -name '*.md' -o -name 'CHANGELOG.txt' \) -print0 | sort -z)
  if ! cmake -P scripts/check-links.cmake -- --inside "$dir" "${docs[@]}" \
    >"$work/$name-links.log" 2>&1; then
    fail "$name: links or pictures of its documents lead to no file beside them:"
    sed "s|$dir/||g" "$work/$name-links.log" >&2
    bad=1
  fi
  [ "$bad" = 1 ] ||
    pass "$name: $readme is the guide; the links of its ${#docs[@]} documents lead to files beside it"
}

from_build() { "$NATIVE/$1" "${@:2}"; }
run_cases expected from_build
if [ "$(cat "$work"/expected/*.status | sort -u | tr '\n' ' ')" != "0 " ]; then
  fail "the build tree's own runs did not all exit 0"
fi
for n in "${!cases[@]}"; do
  if [ "${cases[$n]}" = "ridedov-map|--version" ]; then
    grep -qF "$version" "$work/expected/$n.out" || fail "ridedov-map --version does not print $version"
  fi
done

# --- The .deb, installed and removed with dpkg ---------------------------------------------
installed_by_us=0
cleanup() {
  local status=$?
  if [ "$installed_by_us" = 1 ] && ! dpkg -r ridedov >"$work/dpkg-cleanup.log" 2>&1; then
    cat "$work/dpkg-cleanup.log" >&2
    echo "FAIL: dpkg -r ridedov after the run failed; the package is still installed" >&2
    status=1
  fi
  if [ -n "${WINEPREFIX:-}" ]; then
    "$WINESERVER" -k 2>/dev/null || true  # it may have ended on its own
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

test_deb() {
  if [ "$(id -u)" != 0 ]; then
    fail "dpkg -i needs root; the .deb was not installed"
    return
  fi
  if dpkg-query -W -f='${db:Status-Status}' ridedov 2>/dev/null | grep -qv '^not-installed$'; then
    fail "a ridedov package is installed already; it is left alone and the .deb not tested"
    return
  fi
  # The fields a package manager shows and resolves; the dependencies are computed, so the C
  # library is among them.
  local field
  for field in Maintainer Section Description Depends; do
    [ -n "$(dpkg-deb -f "$OUT/$deb" "$field")" ] || fail "$deb has no $field field"
  done
  dpkg-deb -f "$OUT/$deb" Depends | grep -q '^libc6 (>= ' ||
    fail "$deb does not depend on the C library: $(dpkg-deb -f "$OUT/$deb" Depends)"

  # What of the package's paths the machine has before: those must stay, the others go again.
  dpkg-deb --fsys-tarfile "$OUT/$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' |
    sort >"$work/deb-paths"
  : >"$work/deb-present-before"
  while read -r path; do
    [ ! -e "$path" ] || echo "$path" >>"$work/deb-present-before"
  done <"$work/deb-paths"

  installed_by_us=1
  if ! dpkg -i "$OUT/$deb" >"$work/dpkg-install.log" 2>&1; then
    cat "$work/dpkg-install.log" >&2
    fail "dpkg -i $deb"
    return
  fi
  pass "dpkg -i $deb"
  dpkg -L ridedov | sort >"$work/dpkg-list"

  local program
  for program in "${programs[@]}"; do
    [ "$(PATH=$SYSTEM_PATH command -v "$program")" = "/usr/bin/$program" ] ||
      fail "$program is not found on PATH as /usr/bin/$program"
    local manpage
    if manpage=$(PATH=$SYSTEM_PATH man -w "$program" 2>&1) &&
      [ "$manpage" = "/usr/share/man/man1/$program.1.gz" ]; then
      zcat "$manpage" | head -1 | grep -qF "\"$program $version\"" ||
        fail "the man page of $program does not name version $version"
      # SEE ALSO names the guide where the package put it.
      zcat "$manpage" | sed -n '/^\.SH SEE ALSO/,$p' | grep -qF /usr/share/doc/ridedov/README.md &&
        [ -f /usr/share/doc/ridedov/README.md ] ||
        fail "the man page of $program does not name the installed guide /usr/share/doc/ridedov/README.md"
      pass "man -w $program: $manpage"
    else
      fail "man -w $program: $manpage"
    fi
  done
  for doc in copyright changelog.gz LICENSE; do
    [ -f "/usr/share/doc/ridedov/$doc" ] || fail "/usr/share/doc/ridedov/$doc not installed"
  done
  check_docs deb /usr/share/doc/ridedov README.md
  zcat /usr/share/doc/ridedov/changelog.gz | head -1 | grep -qF "ridedov ($version)" ||
    fail "changelog.gz does not start with version $version"

  from_path() { PATH=$SYSTEM_PATH "$@"; }
  run_cases deb from_path
  compare deb

  if ! dpkg -r ridedov >"$work/dpkg-remove.log" 2>&1; then
    cat "$work/dpkg-remove.log" >&2
    fail "dpkg -r ridedov"
    return
  fi
  installed_by_us=0
  pass "dpkg -r ridedov"
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' ridedov 2>/dev/null || echo not-installed)
  [ "$status" = not-installed ] || fail "after dpkg -r the package is still '$status'"
  ! compgen -G "/var/lib/dpkg/info/ridedov.*" >/dev/null ||
    fail "after dpkg -r dpkg still keeps $(echo /var/lib/dpkg/info/ridedov.*)"
  local left=0 path
  while read -r path; do
    if [ -e "$path" ] && ! grep -qxF "$path" "$work/deb-present-before"; then
      fail "left behind after dpkg -r: $path"
      left=1
    fi
  done < <(sort -u "$work/dpkg-list" "$work/deb-paths")
  [ "$left" = 1 ] || pass "dpkg -r left nothing behind ($(wc -l <"$work/dpkg-list") paths listed)"
}

# --- The tarball, unpacked and run in place --------------------------------------------------
test_tarball() {
  mkdir -p "$work/tarball"
  tar -xzf "$OUT/$tarball" -C "$work/tarball"
  local top
  top=$(tar -tzf "$OUT/$tarball" | cut -d/ -f1 | sort -u)
  [ "$top" = "${tarball%.tar.gz}" ] || fail "$tarball has not one top folder ${tarball%.tar.gz}: $top"
  local root="$work/tarball/${tarball%.tar.gz}"
  from_tarball() { "$root/bin/$1" "${@:2}"; }
  run_cases tarball from_tarball
  compare tarball
  local program
  for program in "${programs[@]}"; do
    [ -f "$root/share/man/man1/$program.1.gz" ] || fail "$tarball has no man page for $program"
  done
  check_docs tarball "$root/share/doc/ridedov" README.md
  # A README at the top names the guide, and the guide's own install command leaves it out.
  grep -q 'share/doc/ridedov/README.md' "$root/README" 2>/dev/null ||
    fail "$tarball has no README at its top naming the guide"
  mkdir -p "$work/tarball-home"
  tar -xzf "$OUT/$tarball" --strip-components=1 --exclude=README -C "$work/tarball-home"
  [ ! -e "$work/tarball-home/README" ] && [ -f "$work/tarball-home/share/doc/ridedov/README.md" ] ||
    fail "tar --exclude=README, as the guide installs it, does not leave out the top README alone"
  # The same files as the .deb, where Debian compresses a long document the README does not link.
  if [ -s "$work/deb-paths" ]; then
    diff <(sed -n 's|^/usr/||p' "$work/deb-paths" | sed 's|^\(share/doc/.*\)[.]gz$|\1|; /changelog$/s|$|.gz|' | sort) \
      <(cd "$root" && find . -mindepth 1 ! -path ./README | sed 's|^\./||; s|^\(share/doc/.*\)[.]gz$|\1|; /changelog$/s|$|.gz|' | sort) \
      >"$work/tarball-vs-deb.diff" ||
      { fail "the tarball and the .deb hold different files"; cat "$work/tarball-vs-deb.diff" >&2; }
  fi
}

# --- The zip, unpacked, its programs run under Wine ------------------------------------------
test_zip() {
  mkdir -p "$work/zip"
  unzip -q "$OUT/$zipfile" -d "$work/zip"
  local root="$work/zip/${zipfile%.zip}"
  [ -d "$root" ] || { fail "$zipfile has no top folder ${zipfile%.zip}"; return; }
  local text
  # Every text, as Notepad shows it; the programs, the page and the pictures are as they are.
  for text in README.txt LICENSE.txt CHANGELOG.txt $(cd "$root" && find . -type f \
    ! -name '*.exe' ! -name '*.html' ! -name '*.png' ! -name '*.jpg' ! -name '*.jpeg' \
    ! -name '*.gif' | sed 's|^\./||'); do
    if [ ! -s "$root/$text" ]; then
      fail "$zipfile has no $text"
    elif [ "$(grep -c $'\r$' "$root/$text")" != "$(wc -l <"$root/$text")" ]; then
      fail "$text in $zipfile has lines without CR LF"
    fi
  done
  check_docs zip "$root" README.txt cr
  local program
  for program in "${programs[@]}"; do
    [ -f "$root/$program.exe" ] || fail "$zipfile has no $program.exe"
  done
  if [ ! -x "$WINE" ]; then
    fail "$WINE not found (install wine64); the Windows programs were not run"
    return
  fi
  WINEPREFIX="$work/wine-prefix"
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p
  "$WINE" wineboot --init >/dev/null 2>&1
  # Under Wine a start now and then ends with status 1 before the program has written a byte
  # (builds of earlier commits too); neither program fails without saying why, so such a run
  # is made again, at most twice.
  from_zip() {
    local attempt status
    for attempt in 1 2 3; do
      status=0
      "$WINE" "$root/$1.exe" "${@:2}" >"$work/zip-try.out" 2>"$work/zip-try.err" || status=$?
      if [ "$status" != 1 ] || [ -s "$work/zip-try.out" ] || [ -s "$work/zip-try.err" ]; then
        break
      fi
    done
    cat "$work/zip-try.out"
    cat "$work/zip-try.err" >&2
    return "$status"
  }
  run_cases zip from_zip
  # Windows line ends are the one difference, where the program writes them.
  compare zip as_on_windows
}

# --- The page, opened from the zip and alone, in headless Chromium -----------------------------
test_page() {
  local root="$work/zip/${zipfile%.zip}"
  if [ ! -f "$OUT/$page" ]; then
    if grep -q '^web:' Makefile; then
      fail "no $page, though this tree builds the page"
    else
      echo "note: this tree has no offline page (no make web); no page to test"
    fi
    return
  fi
  cmp -s "$OUT/$page" "$root/ridedov.html" || fail "ridedov.html in $zipfile is not $page"
  if [ -z "$(command -v chromium || command -v chromium-browser || true)" ]; then
    fail "chromium not found (install chromium); the page was not opened"
    return
  fi
  if [ ! -f tests/web/games.mjs ]; then
    # Without the browser suite's helpers: the page loads and offers the folder picker.
    if "$(command -v chromium || command -v chromium-browser)" --headless --no-sandbox \
      --disable-gpu --user-data-dir="$work/chromium" --dump-dom "file://$root/ridedov.html" \
      >"$work/page-dom.html" 2>"$work/chromium.log" &&
      grep -qi '<input[^>]*type="file"' "$work/page-dom.html"; then
      pass "the page from $zipfile opens in Chromium and offers the folder picker"
    else
      fail "the page from $zipfile did not open in Chromium"
    fi
    return
  fi
  # The browser suite's npm packages, installed in this run's own folder, not in the tree.
  local modules="$work/node"
  if [ ! -d "$modules/node_modules/playwright-core" ]; then
    mkdir -p "$modules"
    cp tests/web/package.json tests/web/package-lock.json "$modules/"
    (cd "$modules" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
  # The page as unpacked from the zip, given the demo game folder.
  if RIDEDOV_PAGE="$root/ridedov.html" RIDEDOV_BUILD="$NATIVE" \
    RIDEDOV_NODE_MODULES="$modules/node_modules" node tests/package/page.mjs; then
    pass "the page from $zipfile reports as ridedov does"
  else
    fail "the page from $zipfile in Chromium"
  fi
}

test_sums() {
  if (cd "$OUT" && sha256sum --quiet -c SHA256SUMS); then
    pass "SHA256SUMS verifies"
  else
    fail "SHA256SUMS does not verify"
  fi
  local listed present
  listed=$(awk '{print $2}' "$OUT/SHA256SUMS" | sort | tr '\n' ' ')
  present=$(find "$OUT" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' \
    -o -name '*.html' \) -printf '%f\n' | sort | tr '\n' ' ')
  [ "$listed" = "$present" ] || fail "SHA256SUMS lists '$listed' but the folder has '$present'"
}

started=$SECONDS
test_sums
test_deb
test_tarball
test_zip
test_page
echo "Package tests: $([ "$failures" = 0 ] && echo passed || echo "$failures FAILED")" \
  "in $((SECONDS - started)) s"
[ "$failures" = 0 ]
