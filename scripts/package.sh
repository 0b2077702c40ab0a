#!/usr/bin/env bash
# The release packages, from one command (`make package`), into $PACKAGE_DIR (build-package):
#
#   ridedov_<version>_amd64.deb             CPack, from the native release build
#   ridedov-<version>-linux-x86_64.tar.gz   CPack, the same files under one top folder
#   ridedov-<version>-win64.zip             the Windows programs, the documents and the page
#   ridedov-<version>.html                  the offline page alone
#   SHA256SUMS                              over all of them
#
# Every program the native build installs goes into the packages, and into the zip as its .exe;
# the page is built when the tree has `make web`. The version is the CMake project's. File
# times come from SOURCE_DATE_EPOCH (default: the last commit's time), so two runs on the same
# tree give the same bytes. The folders the builds use stay under $PACKAGE_DIR.
#
# Environment: PACKAGE_DIR, JOBS, WERROR=ON for warnings as errors, SOURCE_DATE_EPOCH;
# RIDEDOV_TEST_ALL=1 makes a missing lintian a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly OUT="${PACKAGE_DIR:-build-package}"
readonly NATIVE="$OUT/build"
export JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export WERROR="${WERROR:-OFF}"
readonly TRIPLE=x86_64-w64-mingw32

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CHANGELOG.md)
fi
export SOURCE_DATE_EPOCH
# Archive times are written in local time by some tools; one zone keeps them the same.
export TZ=UTC LC_ALL=C

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "package.sh: $1 not found; install $2" >&2
    exit 1
  fi
}
need dpkg-shlibdeps dpkg-dev
need dpkg-buildflags dpkg-dev
need zip zip
need gzip gzip
need "$TRIPLE-strip" binutils-mingw-w64-x86-64
need node nodejs

mkdir -p "$OUT"
rm -rf "$OUT/stage"
rm -f "$OUT"/*.deb "$OUT"/*.tar.gz "$OUT"/*.zip "$OUT"/*.html "$OUT/SHA256SUMS"

# The Linux programs, built as Debian builds its packages: its hardening flags, release
# optimisation, paths in debug data relative to the tree.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$NATIVE" -G Ninja --no-warn-unused-cli \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DBUILD_TESTING=OFF -DWERROR="$WERROR"
cmake --build "$NATIVE" -j "$JOBS"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$NATIVE/CPackConfig.cmake")
[ -n "$version" ] || { echo "package.sh: no version in $NATIVE/CPackConfig.cmake" >&2; exit 1; }

(cd "$NATIVE" && cpack -G "DEB;TGZ")
deb="ridedov_${version}_amd64.deb"
tarball="ridedov-${version}-linux-x86_64.tar.gz"
mv "$NATIVE/$deb" "$NATIVE/$tarball" "$OUT/"

# The programs are those the tarball carries in bin/.
mapfile -t programs < <(tar -tzf "$OUT/$tarball" | sed -n 's|^[^/]*/bin/\([^/]\{1,\}\)$|\1|p' | sort)
echo "Programs: ${programs[*]}"

# The offline page, when the tree builds one.
page=""
if grep -q '^web:' Makefile; then
  WEB_BUILD="$(realpath -m "$OUT/build-web")" make web
  page="$OUT/build-web/ridedov.html"
  [ -s "$page" ] || { echo "package.sh: make web wrote no $page" >&2; exit 1; }
  cp "$page" "$OUT/ridedov-${version}.html"
else
  echo "package.sh: this tree has no offline page (no make web); the zip goes without it"
fi

# The Windows programs, built by the Windows suite's own script, stripped of their symbols.
BUILD="$NATIVE" bash scripts/windows.sh build
win="$OUT/stage/ridedov-${version}-win64"
mkdir -p "$win"
for program in "${programs[@]}"; do
  exe="$NATIVE-windows/$program.exe"
  [ -f "$exe" ] || { echo "package.sh: scripts/windows.sh built no $exe" >&2; exit 1; }
  "$TRIPLE-strip" -o "$win/$program.exe" "$exe"
done
# The documents the Linux packages carry (but the Debian copyright and changelog), and the
# changelog, as Notepad shows them: CR LF line ends. The README (the player's guide) is its
# plain text (scripts/guide-text.mjs: no Markdown marks, a link as its address, a picture by
# its description and file); it, the license and the changelog get a .txt name, to open with a
# double-click; the documents the README names keep their names, so that they are found beside
# it; pictures stay as they are.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
mkdir -p "$OUT/stage/linux"
tar -xzf "$OUT/$tarball" -C "$OUT/stage/linux"
docdir="$OUT/stage/linux/${tarball%.tar.gz}/share/doc/ridedov"
while IFS= read -r -d '' doc; do
  name=${doc#"$docdir/"}
  case "$name" in
    copyright | *.gz) continue ;;
    README.md) target=README.txt ;;
    *) target=$name ;;
  esac
  case "${name##*/}" in *.*) ;; *) target=$name.txt ;; esac
  mkdir -p "$(dirname "$win/$target")"
  case "$name" in
    *.png | *.jpg | *.jpeg | *.gif) cp "$doc" "$win/$target" ;;
    README.md)
      node scripts/guide-text.mjs "$doc" >"$OUT/stage/README.txt"
      crlf "$OUT/stage/README.txt" "$win/$target"
      rm "$OUT/stage/README.txt"
      ;;
    *) crlf "$doc" "$win/$target" ;;
  esac
done < <(find "$docdir" -type f -print0)
crlf CHANGELOG.md "$win/CHANGELOG.txt"
[ -z "$page" ] || cp "$page" "$win/ridedov.html"
# Entries in byte order, one time for all, no owners or extra time fields.
find "$OUT/stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
zipfile="ridedov-${version}-win64.zip"
(cd "$OUT/stage" && find "ridedov-${version}-win64" | sort | zip -X -q -9 "../$zipfile" -@)

(cd "$OUT" && sha256sum -- "$deb" "$tarball" "$zipfile" ${page:+"ridedov-${version}.html"} \
  >SHA256SUMS)

if command -v lintian >/dev/null; then
  echo "lintian $deb:"
  # Errors and warnings fail the build; the informational tags are shown.
  status=0
  report=$(lintian --info --display-info --fail-on error,warning "$OUT/$deb" 2>&1) || status=$?
  sed '/^running with root privileges/d' <<<"$report"
  [ "$status" = 0 ] || { echo "package.sh: lintian found errors or warnings" >&2; exit 1; }
elif [ "${RIDEDOV_TEST_ALL:-0}" = 1 ]; then
  echo "package.sh: lintian not found; install lintian (RIDEDOV_TEST_ALL=1 checks the .deb)" >&2
  exit 1
else
  echo "package.sh: lintian not installed; the .deb is not checked (install lintian)" >&2
fi

echo
echo "Packages in $OUT:"
(cd "$OUT" && cat SHA256SUMS)
