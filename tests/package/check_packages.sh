#!/bin/sh
# SPDX-License-Identifier: Zlib
# make deb-test: checks the packages that make deb left in DIR.
# 1. lintian: no error and no warning (the informational tags are listed);
# 2. the packages unpacked with dpkg -x into a scratch root: C programs
#    built against it with pkg-config (shared and static library) and with
#    CMake (Pelgra::pelgra, Pelgra::pelgra_static), a C++ program on the C++
#    layer, each run;
# 3. the reference pages open with man (a function, its twin, a family and
#    the overview);
# 4. the demo draws the gallery with the committed pixel hash.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
dir=$(cd "${1:-build/deb}" && pwd)
"$top/scripts/install-deps.sh" deb-test

fail() { echo "check_packages: $*" >&2; exit 1; }
step() { echo "== $*"; }

changes=$(ls "$dir"/pelgra_*.changes 2>/dev/null | head -n 1)
[ -n "$changes" ] || fail "no pelgra_*.changes in $dir: run make deb"

step "lintian"
lintian --fail-on error,warning --info --pedantic "$changes" || fail "lintian found errors or warnings"

work=$(mktemp -d "${TMPDIR:-/tmp}/pelgra-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
root="$work/root"
for p in libpelgra1 libpelgra-dev pelgra-demo; do
  deb=$(ls "$dir/${p}"_*.deb | head -n 1)
  dpkg-deb --info "$deb" >/dev/null || fail "$deb is no package"
  dpkg -x "$deb" "$root"
done
dpkg-deb --info "$(ls "$dir"/libpelgra1_*.deb)" symbols >/dev/null || fail "libpelgra1 has no symbols file"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir="$root/usr/lib/$multiarch"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
export LD_LIBRARY_PATH="$libdir"

step "pkg-config: shared and static library, from C"
cc -std=c99 -Wall -Werror "$top/tests/install/consumer.c" -o "$work/consumer" $(pkg-config --cflags --libs pelgra)
"$work/consumer"
static_libs=$(pkg-config --static --libs pelgra | sed 's/-lpelgra\b/-l:libpelgra.a/')
cc -std=c99 -Wall -Werror $(pkg-config --cflags pelgra) "$top/tests/install/consumer.c" -o "$work/consumer_static" $static_libs
"$work/consumer_static"
if ldd "$work/consumer_static" | grep -q libpelgra; then fail "the static consumer loads libpelgra.so"; fi

step "CMake: Pelgra::pelgra and Pelgra::pelgra_static"
cmake -S "$top/tests/install/cmake_consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer"
"$work/cmake/consumer_static"

if [ -f "$top/examples/cpp_example.cpp" ]; then
  step "C++ layer: the example, C++17"
  c++ -std=c++17 -Wall -Wextra -Werror "$top/examples/cpp_example.cpp" -o "$work/cpp_example" $(pkg-config --cflags --libs pelgra)
  "$work/cpp_example" "$work/cpp_example.bmp"
fi

step "man pages"
for page in 3:boxColor 3:boxRGBA 3:pelgra_version 7:pelgra 7:pelgra_draw; do
  MANWIDTH=80 man -M "$root/usr/share/man" "${page%%:*}" "${page#*:}" 2>/dev/null | grep -q "${page#*:}" ||
    fail "man ${page%%:*} ${page#*:} does not open"
done
MANWIDTH=80 man -M "$root/usr/share/man" 1 pelgra_demo 2>/dev/null | grep -q pelgra_demo || fail "man 1 pelgra_demo does not open"
MANWIDTH=80 man -M "$root/usr/share/man" 3 boxColor | head -n 12

step "demo: the gallery and its hash"
"$root/usr/bin/pelgra_demo" --no-window --gallery "$work/gallery.png" --write-hash "$work/gallery.fnv1a"
cmp "$work/gallery.fnv1a" "$top/examples/gallery.fnv1a" || fail "the packaged demo draws another gallery"

echo "check_packages: all passed"
