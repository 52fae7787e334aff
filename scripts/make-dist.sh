#!/bin/sh
# SPDX-License-Identifier: Zlib
# make dist: the committed sources of HEAD as OUT/pelgra-VERSION.tar.gz,
# everything under one pelgra-VERSION/ directory.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build}
version=$(sed -n 's/^#define PELGRA_VERSION_[A-Z]* \([0-9][0-9]*\)$/\1/p' include/pelgra.h | paste -sd. -)
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "make dist: needs a git checkout (it packs the committed sources of HEAD)" >&2
  exit 1
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "make dist: warning: uncommitted changes are not in the tarball" >&2
fi
mkdir -p "$out"
tarball="$out/pelgra-$version.tar.gz"
git archive --format=tar.gz --prefix="pelgra-$version/" -o "$tarball" HEAD
echo "make dist: $tarball"
