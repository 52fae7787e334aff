#!/bin/sh
# SPDX-License-Identifier: Zlib
# What make install and make uninstall do beyond CMake's own install.
#   scripts/install-tree.sh installed BUILD   after `cmake --install BUILD`:
#       refresh the loader's cache when the library went into a directory the
#       dynamic loader searches, else say what a private prefix needs
#   scripts/install-tree.sh uninstall BUILD   remove the files of BUILD's last
#       install (its install_manifest.txt) and the directories left empty
# DESTDIR, when set, is a staging root: nothing is asked of the loader then.
set -eu

action=$1
build=$2
cache="$build/CMakeCache.txt"
if [ ! -f "$cache" ]; then
  echo "install-tree: $build is not configured; nothing was installed from it" >&2
  exit 1
fi
cached() { sed -n "s|^$1:[A-Z]*=||p" "$cache"; }
prefix=$(cached CMAKE_INSTALL_PREFIX)
libdir=$(cached CMAKE_INSTALL_LIBDIR)
case "$libdir" in /*) ;; *) libdir="$prefix/$libdir" ;; esac
destdir=${DESTDIR:-}

# True when the dynamic loader searches $libdir without help.
loader_searches() {
  command -v ldconfig >/dev/null 2>&1 || return 1
  ldconfig -v -N -X 2>/dev/null | sed -n 's|^\(/[^:]*\):.*|\1|p' | grep -qx "$libdir"
}

refresh_loader() {
  [ -z "$destdir" ] || return 0
  loader_searches || return 1
  if [ "$(id -u)" -eq 0 ]; then
    ldconfig
  else
    echo "install-tree: run 'sudo ldconfig' so that programs find the new library"
  fi
}

case "$action" in
  installed)
    if ! refresh_loader && [ -z "$destdir" ]; then
      cat <<EOF
Installed into $prefix, which the dynamic loader and pkg-config do not search.
To build and run against it:
  export PKG_CONFIG_PATH=$libdir/pkgconfig\${PKG_CONFIG_PATH:+:\$PKG_CONFIG_PATH}
  cc app.c \$(pkg-config --cflags --libs pelgra) -Wl,-rpath,$libdir
or, with CMake: cmake -DCMAKE_PREFIX_PATH=$prefix ... (and an rpath, or
LD_LIBRARY_PATH=$libdir when running).
EOF
    fi
    ;;
  uninstall)
    manifest="$build/install_manifest.txt"
    if [ ! -f "$manifest" ]; then
      echo "install-tree: no $manifest: nothing was installed from $build" >&2
      exit 1
    fi
    dirs=""
    while IFS= read -r f || [ -n "$f" ]; do
      [ -n "$f" ] || continue
      if [ -e "$destdir$f" ] || [ -L "$destdir$f" ]; then
        rm -f "$destdir$f"
        echo "removed $destdir$f"
      fi
      dirs="$dirs
$(dirname "$f")"
    done < "$manifest"
    # The library's own directories (include/pelgra, lib/cmake/Pelgra) go
    # too when empty; shared ones like share/man/man3 stay.
    echo "$dirs" | sort -u | while IFS= read -r d; do
      case "$(basename "$d")" in
        [Pp]elgra*) rmdir "$destdir$d" 2>/dev/null || true ;;
      esac
    done
    rm -f "$manifest"
    refresh_loader || true
    ;;
  *)
    echo "usage: $0 installed|uninstall BUILD" >&2
    exit 2
    ;;
esac
