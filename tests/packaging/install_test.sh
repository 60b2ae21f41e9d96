#!/usr/bin/env bash
# install_test.sh BUILD_DIR SCR_NAME: `cmake --install` puts the build's .scr
# in the install folder.
set -euo pipefail
build=${1:?} name=${2:?}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
if ! cmp -s "$prefix/$name" "$build/$name"; then
  echo "FAIL: $prefix/$name is not the built $name; installed:" >&2
  (cd "$prefix" && find . -type f) >&2
  exit 1
fi
echo "installed $name"
