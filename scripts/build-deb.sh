#!/bin/sh
# SPDX-License-Identifier: Zlib
# make deb: builds the Debian packages from the work tree as it stands and
# leaves them in OUT (default build/deb). Installs dpkg-dev and the build
# dependencies of debian/control when they are missing (as root or through
# sudo); otherwise names what is missing and stops.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/deb}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
version=$(sed -n 's/^#define PELGRA_VERSION_[A-Z]* \([0-9][0-9]*\)$/\1/p' include/pelgra.h | paste -sd. -)

./scripts/install-deps.sh deb

# A copy of the sources: the tracked and new files of the work tree (not
# the ignored ones, such as build directories), or the whole tree outside
# a git checkout.
src="$out/pelgra-$version"
rm -rf "$out"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -co --exclude-standard | while IFS= read -r f; do
    if [ -e "$f" ]; then printf '%s\n' "$f"; fi
  done | tar cf - -T - | tar xf - -C "$src"
else
  tar cf - --exclude='./build*' --exclude=./.git . | tar xf - -C "$src"
fi

if ! unmet=$(cd "$src" && dpkg-checkbuilddeps 2>&1); then
  if [ "$(id -u)" -eq 0 ]; then
    run=""
  elif command -v sudo >/dev/null 2>&1; then
    run="sudo"
  else
    echo "build-deb: $unmet" >&2
    echo "build-deb: run as root or install sudo, or install them yourself with apt-get." >&2
    exit 1
  fi
  echo "build-deb: installing the build dependencies"
  export DEBIAN_FRONTEND=noninteractive
  if ! $run apt-get build-dep -y --no-install-recommends "$src"; then
    $run apt-get update
    $run apt-get build-dep -y --no-install-recommends "$src"
  fi
fi

(cd "$src" && DEB_BUILD_OPTIONS="parallel=${JOBS:-2} ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b)
rm -rf "$src"
echo "build-deb: packages in $out:"
ls -1 "$out"/*.deb
