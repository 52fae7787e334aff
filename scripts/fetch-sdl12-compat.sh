#!/bin/sh
# SPDX-License-Identifier: Zlib
# Fetches sdl12-compat's run-time libraries and the SDL 2 library it loads
# into DIR, without installing them: apt-get download, then dpkg -x. The
# direct dependencies of libsdl2-2.0-0 that this machine lacks are fetched
# too. Prints the LD_LIBRARY_PATH that puts them in front.
# Usage: scripts/fetch-sdl12-compat.sh DIR
set -eu
dir=$1
mkdir -p "$dir/debs" "$dir/root"
cd "$dir/debs"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

fetch() {
  # apt-get download writes into the current directory; as root it warns
  # that it cannot drop privileges there, which is harmless.
  apt-get download "$@" 2>&1 | grep -v "^W: Download is performed unsandboxed" >&2 || true
}

if ! ls libsdl1.2-compat_*.deb libsdl2-2.0-0_*.deb >/dev/null 2>&1; then
  fetch libsdl1.2-compat libsdl2-2.0-0 || true
  if ! ls libsdl1.2-compat_*.deb >/dev/null 2>&1; then
    apt-get update >&2
    fetch libsdl1.2-compat libsdl2-2.0-0
  fi
  missing=""
  for dep in $(apt-cache depends libsdl2-2.0-0 | sed -n 's/^ *Depends: //p' | sed 's/:.*//' | sort -u); do
    installed "$dep" || missing="$missing $dep"
  done
  [ -z "$missing" ] || fetch $missing
fi
for deb in *.deb; do
  dpkg -x "$deb" ../root
done
lib=$(cd ../root && pwd)/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -dumpmachine)
[ -e "$lib/sdl12-compat/libSDL-1.2.so.0" ] || { echo "fetch-sdl12-compat: no libSDL-1.2.so.0 in $lib/sdl12-compat" >&2; exit 1; }
echo "$lib/sdl12-compat:$lib"
