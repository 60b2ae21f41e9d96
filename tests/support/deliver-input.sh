# Sourced by shell tests that drive a program with real input (xdotool).
# Input sent before its window can take it is lost, so a test sends it only
# once the window is ready, checks its effect and sends it again until a
# deadline.

# Milliseconds since the epoch.
_deliver_now_ms() { date +%s%3N; }

# deliver_input WHAT READY SEND ARRIVED [DEADLINE_SECONDS]
# READY, SEND and ARRIVED are commands, run with eval: READY says whether the
# window can take the input now, SEND sends it, ARRIVED whether its effect
# has shown.  SEND runs again after RESEND_MS (5000) without the effect:
# long enough that input which was only slow is not sent twice.
# Returns 0 once ARRIVED holds; otherwise prints what it waited for to
# standard error and returns 1.
deliver_input() {
  local what=$1 ready=$2 send=$3 arrived=$4 deadline_s=${5:-60}
  local resend_ms=${RESEND_MS:-5000}
  local start now last=0 sends=0
  start=$(_deliver_now_ms)
  while :; do
    now=$(_deliver_now_ms)
    if [ "$sends" -gt 0 ] && eval "$arrived"; then return 0; fi
    [ $((now - start)) -lt $((deadline_s * 1000)) ] || break
    if [ "$sends" -eq 0 ] || [ $((now - last)) -ge "$resend_ms" ]; then
      if eval "$ready"; then
        eval "$send"
        sends=$((sends + 1))
        last=$(_deliver_now_ms)
      fi
    fi
    sleep 0.05
  done
  if [ "$sends" -eq 0 ]; then
    echo "$what: never sent in ${deadline_s} s: the window was never ready ($ready)" >&2
  else
    echo "$what: sent $sends times in ${deadline_s} s and its effect ($arrived) never came" >&2
  fi
  return 1
}
