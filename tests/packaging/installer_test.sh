#!/usr/bin/env bash
# installer_test.sh SETUP SCR E2E_TEST: the installer under Wine, silently, as
# an administrator's script would run it.  Installs with /S /CURRENT, checks
# the saver, the uninstall entry and the current saver, runs the installed
# saver with /s, then uninstalls with /S and checks that everything but the
# user's settings is gone.
set -euo pipefail
setup=${1:?usage: installer_test.sh SETUP SCR E2E_TEST}
# SCR: the saver this prefix's Windows should get, the 64-bit one in a
# 64-bit prefix, the 32-bit one in a 32-bit prefix.
scr=$2 e2e=$3
: "${WINEPREFIX:?}"
run() { "$YURAPON_SOURCE_DIR/scripts/wine-run" "$@"; }
fail() { echo "FAIL: $*" >&2; status=1; }
status=0
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\yurapon'
desktop='HKCU\Control Panel\Desktop'
# reg prints in the console's code page (932); /reg:64 reads the 64-bit view,
# where Add/Remove Programs looks, even from the 32-bit reg that wine starts.
value() {
  run reg query "$1" /v "$2" /reg:64 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
has_key() { run reg query "$1" /reg:64 >/dev/null 2>&1; }
# Waits for a shell condition, up to two minutes: Wine lets a program's
# files go only once it has quite ended, which a busy machine makes slow.
wait_for() {
  local deadline=$((SECONDS + 120))
  until eval "$1"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Windows lists screen savers from the native System32, which Wine keeps in
# system32; in a 64-bit prefix SysWOW64 is the 32-bit programs' view of it.
system32=$WINEPREFIX/drive_c/windows/system32
syswow64=$WINEPREFIX/drive_c/windows/syswow64
installed=$system32/yurapon.scr
settings_dir=$(run cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
settings_unix=$(run winepath -u "$settings_dir\\ゆらぽん" 2>/dev/null)
rm -f "$installed" "$syswow64/yurapon.scr"
run reg delete "$desktop" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true

# The installer asks to run as administrator, so Wine starts it apart and
# returns at once: wait for what it leaves.
run "$setup" /S /CURRENT
wait_for '[ -f "$installed" ] && [ -n "$(value "$desktop" SCRNSAVE.EXE)" ]' || fail "no yurapon.scr in System32"
cmp -s "$installed" "$scr" || fail "System32's yurapon.scr is not $(basename "$scr")"
[ ! -e "$syswow64/yurapon.scr" ] || fail "the saver went to SysWOW64"
[ "$(value "$key" DisplayName)" = "ゆらぽん" ] || fail "uninstall entry: DisplayName is '$(value "$key" DisplayName)'"
[ "$(value "$key" DisplayVersion)" = "$YURAPON_VERSION" ] || fail "uninstall entry: DisplayVersion is '$(value "$key" DisplayVersion)'"
[ -n "$(value "$key" Publisher)" ] || fail "uninstall entry: no Publisher"
icon=$(value "$key" DisplayIcon)
[ -n "$icon" ] || fail "uninstall entry: no DisplayIcon"
uninstaller=$(value "$key" UninstallString | tr -d '"')
[ -n "$uninstaller" ] || fail "uninstall entry: no UninstallString"
[ -f "$(run winepath -u "$uninstaller" 2>/dev/null)" ] || fail "the uninstaller $uninstaller is missing"
current=$(value "$desktop" SCRNSAVE.EXE)
# Windows paths compare without regard to case.
[ "${current,,}" = 'c:\windows\system32\yurapon.scr' ] || fail "SCRNSAVE.EXE is '$current', not the installed saver"

# The installed saver runs as Windows runs it.
YURAPON_SCR='C:\windows\system32\yurapon.scr' run "$e2e" \
  --gtest_filter=SaverEndToEnd.CoversTheScreenTopmostAndDraws || fail "the installed saver does not run /s"

# A user's settings, to outlive the uninstall.
mkdir -p "$settings_unix"
printf '[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n' >"$settings_unix/ゆらぽん.ini"
cp "$settings_unix/ゆらぽん.ini" "$settings_unix/kept.bytes"

run "$uninstaller" /S
wait_for '[ ! -e "$installed" ] && ! has_key "$key"' || fail "uninstall left the saver or its entry"
wait_for '[ ! -e "$(run winepath -u "$uninstaller" 2>/dev/null)" ]' || fail "uninstall left the uninstaller $uninstaller for two minutes"
[ -z "$(value "$desktop" SCRNSAVE.EXE)" ] || fail "uninstall left SCRNSAVE.EXE pointing at the removed saver"
cmp -s "$settings_unix/ゆらぽん.ini" "$settings_unix/kept.bytes" || fail "uninstall touched the user's settings"
rm -rf "$settings_unix"

# Without /CURRENT the current saver is left alone.
run reg add "$desktop" /v SCRNSAVE.EXE /d 'C:\windows\system32\other.scr' /f >/dev/null 2>&1
run "$setup" /S
wait_for '[ -f "$installed" ] && [ -n "$(value "$key" NoRepair)" ]' || fail "second install did not finish"
[ "$(value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\other.scr' ] || fail "install without /CURRENT changed the current saver"
run "$(value "$key" UninstallString | tr -d '"')" /S
wait_for '[ ! -e "$installed" ]' || fail "second uninstall left the saver"
[ "$(value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\other.scr' ] || fail "uninstall removed another saver's SCRNSAVE.EXE"
run reg delete "$desktop" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true

[ $status -eq 0 ] && echo "installer: all checks passed"
exit $status
