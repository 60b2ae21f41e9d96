#!/usr/bin/env bash
# installer_failed_write_test.sh PROGRAM SCR: runs the test program PROGRAM
# under Wine with a limit on the size of the files it, and every program it
# starts, may write: smaller than the saver SCR, so that the installer can
# move the old saver aside but not write the new one.  Beside System32, on
# the same file system, it leaves the test old savers (SCR with bytes after
# its image) that the program moves into place without writing them.
set -euo pipefail
program=${1:?usage: installer_failed_write_test.sh PROGRAM SCR}
scr=${2:?usage: installer_failed_write_test.sh PROGRAM SCR}
: "${WINEPREFIX:?}"
here=$(cd "$(dirname "$0")" && pwd)
limit_kb=200
size=$(stat -c %s "$scr")
[ "$size" -gt $((limit_kb * 1024)) ] || { echo "$scr is not larger than the limit of $limit_kb KiB" >&2; exit 1; }
scratch=$WINEPREFIX/drive_c/yurapon-failed-write-test
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
for name in nothing-in-use preview-running; do
  { cat "$scr"; printf 'an older version of the saver'; } >"$scratch/old-$name.scr"
done
export YURAPON_FAILED_WRITE_SCRATCH='C:\yurapon-failed-write-test' YURAPON_FILE_SIZE_LIMIT=$((limit_kb * 1024))
# A write past the limit then fails (EFBIG) instead of ending the process.
trap '' XFSZ
ulimit -f "$limit_kb"
"$here/../run-windows-test" "$program"
