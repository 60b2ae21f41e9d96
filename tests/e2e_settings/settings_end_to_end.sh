#!/usr/bin/env bash
# settings_end_to_end.sh PROBE WORKDIR
# Configures the built saver as a person would, with real key presses and
# mouse clicks through the X server, and checks what it stores and that the
# next saver start runs with it.  The probe (a small Windows program) only
# reads where the controls are and what they show.
set -euo pipefail
probe_exe=$1
work=$2
# A test of a build's second Wine session runs on that session's display.
if [ -n "${YURAPON_DISPLAY_FILE:-}" ]; then
  export DISPLAY=:$(tr -dc 0-9 <"$YURAPON_DISPLAY_FILE")
fi
: "${YURAPON_SCR_UNIX:?}" "${YURAPON_SOURCE_DIR:?}" "${WINEPREFIX:?}" "${DISPLAY:?}"
mkdir -p "$work"
rm -f "$work"/*.png

# Control ids of dialog 2003, from the header the dialog is built with; OK is
# the window manager's own IDOK.
resource_id() {
  local id
  id=$(sed -n "s/^#define $1 \([0-9][0-9]*\)\b.*/\1/p" "$YURAPON_SOURCE_DIR/resources/resource.h")
  [ -n "$id" ] || { echo "FAIL: resources/resource.h defines no $1" >&2; exit 1; }
  echo "$id"
}
OK=1
VERSION=$(resource_id IDC_VERSION_BUTTON)
DRIFT_ON=$(resource_id IDC_DRIFT_ON)
TAIL_RANDOM=$(resource_id IDC_TAIL_RANDOM)
LINES_EDIT=$(resource_id IDC_LINE_COUNT_EDIT)
LINES_BAR=$(resource_id IDC_LINE_COUNT_BAR)
FINENESS_EDIT=$(resource_id IDC_FINENESS_EDIT)
CHANGE_EDIT=$(resource_id IDC_CHANGE_AMOUNT_EDIT)
CHANGE_BAR=$(resource_id IDC_CHANGE_AMOUNT_BAR)

# shellcheck source=../support/deliver-input.sh
. "$YURAPON_SOURCE_DIR/tests/support/deliver-input.sh"

wine_run() { "$YURAPON_SOURCE_DIR/scripts/wine-run" "$@"; }
fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null || true
  exit 1
}
step() { echo "--- $*"; }

# Programs left running by a failed step are ended with every process they
# started: each runs in a session of its own, so one signal reaches them all
# and none keeps ctest waiting on its output.
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# One probe answers every question of the run, through a pair of FIFOs: a
# program started under Wine for each would cost more than the questions.
# A write to a probe that has ended then fails instead of ending the script.
trap '' PIPE
rm -f "$work/probe.in" "$work/probe.out"
mkfifo "$work/probe.in" "$work/probe.out"
# Its end of each FIFO is opened in the background, after the fork.
setsid "$YURAPON_SOURCE_DIR/scripts/wine-run" "$probe_exe" serve <"$work/probe.in" >"$work/probe.out" &
pids+=($!)
exec 7>"$work/probe.in" 8<"$work/probe.out"
# probe COMMAND...: its output, and its status as the probe's exit status.
# Only one question may be open at a time: the answer is read from the
# FIFO a byte at a time, so two readers would take each other's bytes.
# Never run it where the script goes on before it has read the whole
# answer (a process substitution): the_point below takes a position.
probe() {
  echo "$*" >&7 || { echo "the probe has ended" >&2; return 1; }
  local line
  while IFS= read -r line <&8; do
    line=${line%$'\r'}
    case $line in
      =*) return "${line#=}" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
  echo "the probe has ended" >&2
  return 1
}

# Waits up to 60 s for a background Wine process to end.
wait_exit() {
  local pid=$1 what=$2
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; return 0; }
    sleep 0.1
  done
  fail "$what did not end"
}

# Polls the probe until a control reads as expected (30 s at most).
expect() {
  local what=$1 want=$2 got=
  shift 2
  for _ in $(seq 150); do
    got=$(probe "$@" || true)
    [ "$got" = "$want" ] && { echo "ok: $what = $got"; return 0; }
    sleep 0.2
  done
  fail "$what: got '$got', expected '$want'"
}

# Real input goes only to a dialog in front that answers, and is sent
# again until what it should do shows.
dialog_ready="probe wait-active 0"
about_ready="probe wait-about-active 0"
settings_closed="probe wait-no-settings 0"

# the_point COMMAND...: the "X Y" the probe answers, read once it has ended.
the_point() {
  local answer
  answer=$(probe "$@") || return 1
  read -r x y <<<"$answer"
  [ -n "$x" ] && [ -n "$y" ]
}

click_at() { xdotool mousemove --sync "$1" "$2" click 1; }
# click_control ID ARRIVED: a click on a control of the settings dialog.
click_control() {
  local x y
  the_point centre "$1" || fail "no control $1"
  deliver_input "a click on control $1" "$dialog_ready" "click_at $x $y" "$2" || fail "a click on control $1 was lost"
}
# press_key KEY ARRIVED: a key pressed in the settings dialog.
press_key() {
  deliver_input "the key $1" "$dialog_ready" "xdotool key $1" "$2" || fail "the key $1 was lost"
}
text_is() { [ "$(probe text "$1" || true)" = "$2" ]; }
focus_left() { local id; id=$(probe focus) && [ "$id" != "$1" ]; }

# Replaces an edit box's text by typing, as a person does: click into it,
# select what is there, type.  All of it again if the text did not come.
type_into() {
  local x y
  the_point centre "$1" || fail "no control $1"
  deliver_input "typing $2 into control $1" "$dialog_ready" \
    "click_at $x $y; xdotool key --delay 60 End shift+Home; xdotool type --delay 80 $2" "text_is $1 $2" ||
    fail "typing $2 into control $1 was lost"
}

# start_saver ARGUMENT SHOWN: starts the built saver with ARGUMENT in the
# background (its process in started_pid) and waits until SHOWN, a command
# polled meanwhile, holds.  On a busy machine Wine now and then cannot load
# a program's image at all: it hands the file to start.exe instead, which
# says "ShellExecuteEx failed" and ends.  None of the saver ran then, so it
# is started again, saying so; anything else that ends it is a failure.
start_saver() {
  local argument=$1 shown=$2 attempt log deadline
  for attempt in 1 2 3; do
    log=$(mktemp "$work/start.XXXXXX.log")
    setsid "$YURAPON_SOURCE_DIR/scripts/wine-run" "$YURAPON_SCR_UNIX" "$argument" >"$log" 2>&1 &
    started_pid=$!
    pids+=("$started_pid")
    deadline=$((SECONDS + 60))
    until eval "$shown"; do
      if ! kill -0 "$started_pid" 2>/dev/null; then
        wait "$started_pid" || true
        if grep -q 'ShellExecuteEx' "$log"; then
          echo "Wine could not start the saver $argument ($(tr -d '\r' <"$log" | grep ShellExecuteEx)); starting it again" >&2
          continue 2
        fi
        cat "$log" >&2
        fail "the saver $argument ended before it showed"
      fi
      [ $SECONDS -lt $deadline ] || { cat "$log" >&2; fail "the saver $argument did not show within 60 s"; }
    done
    return 0
  done
  fail "Wine could not start the saver $argument three times"
}

open_dialog() {
  start_saver /c "probe wait-settings 1000" || fail "the settings dialog did not appear"
  dialog_pid=$started_pid
  probe wait-active 30000 || fail "the settings dialog did not take the keyboard"
}

# Pixels that are not black on the whole X screen.
lit_pixels() {
  convert "$1" -fill white +opaque black -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# Starts the saver, waits until it has drawn at least LIT pixels and gone on
# through CHANGES more pictures, photographs the screen and ends it with the
# mouse; says the most lit pixels of up to ten photographs.  A photograph
# can fall between a frame's erasing and its drawing, which with one line
# leaves nothing lit, so one that shows nothing is taken again.
saver_lit_pixels() {
  local shot=$work/saver-$1.png
  start_saver /s "probe wait-drawn 1 0 1000"
  local pid=$started_pid
  probe wait-drawn "$2" "$3" 60000 || fail "the saver with $1 lines did not draw"
  kill -0 "$pid" 2>/dev/null || fail "the saver ended by itself"
  local most=0 lit grab=$work/grab-$1.png
  for _ in $(seq 10); do
    import -window root "$grab"
    lit=$(lit_pixels "$grab")
    [ "$lit" -gt "$most" ] && { most=$lit; mv "$grab" "$shot"; }
    [ "$most" -gt 0 ] && break
  done
  deliver_input "pointer travel over the saver" "kill -0 $pid 2>/dev/null" "xdotool mousemove_relative --sync 40 40" \
    "! kill -0 $pid 2>/dev/null" || fail "the saver did not end on pointer travel"
  wait_exit "$pid" "the saver"
  echo "$most"
}

# Every setting after the first five, at its default, as "key=value" lines
# from the settings table (the run never changes them).
later_settings=$(probe later-settings) || fail "the probe lists no settings"

# The file as the profile functions write it, in code page 932: the five
# keys of the original design with the values given, then the later ones.
expected_file() {
  {
    printf '[ゆらぽん]\r\n線の数=%s\r\n細かさ=%s\r\n先頭色=%s\r\n最後尾色=%s\r\n変化量=%s\r\n' "$1" "$2" "$3" "$4" "$5"
    while IFS= read -r line; do printf '%s\r\n' "${line%$'\r'}"; done <<<"$later_settings"
  } | iconv -f UTF-8 -t CP932
}

ini=$(winepath -u "$(probe ini-path)" 2>/dev/null | tr -d '\r')
[ -n "$ini" ] || fail "no settings path"
echo "settings file: $ini (locale ${YURAPON_LANG:-})"
rm -f "$ini" "$WINEPREFIX/drive_c/windows/ゆらぽん.ini"

step "no file: the defaults"
open_dialog
import -window root "$work/dialog-defaults.png"
expect "線の数" 150 text $LINES_EDIT
expect "細かさ" 900 text $FINENESS_EDIT
expect "変化量" 8 text $CHANGE_EDIT
expect "あり" 1 checked $DRIFT_ON
expect "ランダム" 1 checked $TAIL_RANDOM

step "1200 typed into 線の数, then Tab"
type_into $LINES_EDIT 1200
expect "線の数 before the focus moves" 1200 text $LINES_EDIT
press_key Tab "text_is $LINES_EDIT 999"
expect "線の数 after Tab" 999 text $LINES_EDIT
expect "線の数 bar (position min max)" "999 1 999" bar $LINES_BAR
import -window root "$work/dialog-999.png"

step "OK with the mouse writes all five keys"
click_control $OK "$settings_closed"
wait_exit "$dialog_pid" "configuration mode"
cmp <(expected_file 999 900 1 1 8) "$ini" || fail "the file is not the settings' keys in code page 932"
echo "ok: file holds 線の数=999 and the other four keys"

step "the saver starts with 999 lines"
# More than the check below asks of it.
many=$(saver_lit_pixels 999 30000 5)
echo "lit pixels with 999 lines: $many"

step "the About box from the dialog, with the mouse"
open_dialog
expect "線の数 read back" 999 text $LINES_EDIT
expect "線の数 bar read back" "999 1 999" bar $LINES_BAR
click_control $VERSION "probe wait-about 0"
echo "ok: the About box is open, owned by the dialog"
import -window root "$work/about.png"
the_point about-ok || fail "the About box has no OK button"
deliver_input "a click on the About box's OK" "$about_ready" "click_at $x $y" "probe wait-no-about 0" ||
  fail "the About box's OK did not close it"
probe wait-settings 1000 || fail "the settings dialog went with the About box"
echo "ok: its OK closed it; the settings dialog is still open"

step "1 typed into 線の数, Enter"
type_into $LINES_EDIT 1
press_key Tab "focus_left $LINES_EDIT"
expect "線の数 after Tab" 1 text $LINES_EDIT
expect "線の数 bar" "1 1 999" bar $LINES_BAR
press_key Return "$settings_closed"
wait_exit "$dialog_pid" "configuration mode"
cmp <(expected_file 1 900 1 1 8) "$ini" || fail "the file does not hold 線の数=1"

step "the saver starts with 1 line"
# Thirty pictures on, a trail of more than one line would show.
one=$(saver_lit_pixels 1 1 30)
echo "lit pixels with 1 line: $one"
# One line on a 1024 x 768 screen lights at most about 1300 pixels; a long
# trail lights many times that.
[ "$one" -gt 0 ] || fail "the saver with one line drew nothing"
[ "$one" -le 2600 ] || fail "one line lit $one pixels: more than one line is on screen"
[ "$many" -ge $((one * 10)) ] && [ "$many" -ge 20000 ] ||
  fail "999 lines lit $many pixels, not clearly more than one line's $one"

step "Esc after edits leaves the file untouched"
cp "$ini" "$work/before-cancel.ini"
open_dialog
type_into $LINES_EDIT 500
press_key Tab "focus_left $LINES_EDIT"
expect "線の数" 500 text $LINES_EDIT
the_point centre $CHANGE_BAR || fail "no control $CHANGE_BAR"
# The trough right of the thumb.
deliver_input "a click in the trough of 変化量" "$dialog_ready" "click_at $((x + 20)) $y" "text_is $CHANGE_EDIT 12" ||
  fail "the click in the trough of 変化量 was lost"
expect "変化量 after a trough click" 12 text $CHANGE_EDIT
press_key Escape "$settings_closed"
wait_exit "$dialog_pid" "configuration mode"
cmp "$work/before-cancel.ini" "$ini" || fail "Esc changed the file"
echo "ok: file byte for byte as before"
echo PASS
