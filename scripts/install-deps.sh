#!/bin/sh
# SPDX-License-Identifier: Zlib
# Installs the Debian packages a make target needs, when they are missing.
# Usage: scripts/install-deps.sh GROUP...   (groups: build test demo bench fuzz valgrind tsan deb deb-test)
set -eu

# SDL 1.2: either implementation will do, classic SDL 1.2.15 (libsdl1.2-dev)
# or sdl12-compat (libsdl1.2-compat-dev, which conflicts with it). Whichever
# pkg-config finds is kept; classic SDL is installed only when neither is.
sdl="libsdl1.2-dev"
if command -v pkg-config >/dev/null 2>&1 && pkg-config --exists sdl; then
  sdl=""
elif dpkg-query -W -f='${Status}' libsdl1.2-compat-dev 2>/dev/null | grep -q "ok installed"; then
  sdl=""
fi

pkgs=""
for group in "$@"; do
  case "$group" in
    build) pkgs="$pkgs make cmake g++ pkg-config $sdl python3" ;;
    test)  pkgs="$pkgs make cmake g++ pkg-config binutils $sdl libgtest-dev python3 abigail-tools" ;;
    demo)  pkgs="$pkgs make cmake g++ pkg-config $sdl libpng-dev xvfb x11-apps" ;;
    bench) pkgs="$pkgs make cmake g++ pkg-config $sdl libbenchmark-dev libpixman-1-dev libcairo2-dev libstb-dev libagg-dev" ;;
    fuzz)  pkgs="$pkgs make cmake clang libclang-rt-14-dev pkg-config $sdl" ;;
    valgrind) pkgs="$pkgs valgrind" ;;
    tsan)  pkgs="$pkgs g++ libtsan2" ;;
    deb)   pkgs="$pkgs make dpkg-dev" ;;
    deb-test) pkgs="$pkgs make cmake g++ pkgconf lintian man-db" ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=""
for p in $pkgs; do
  case " $missing " in *" $p "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "install-deps: missing packages:$missing" >&2
  echo "install-deps: run as root or install sudo, or install them yourself with apt-get." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! $run apt-get install -y --no-install-recommends $missing; then
  $run apt-get update
  $run apt-get install -y --no-install-recommends $missing
fi
