# Sourced by the scripts that draw without a screen (tests, benchmarks): when no display is set,
# starts a private Xvfb on a free display number, exports DISPLAY and stops it when the script
# exits. Tests that draw need a display; a machine without one (CI, a server) gets this one.
private_display() {
  [[ -z "${DISPLAY:-}" ]] || return 0
  command -v Xvfb >/dev/null || { echo "$(basename "$0"): no display and no Xvfb; run scripts/setup" >&2; exit 1; }
  local n
  for n in $(seq 90 120); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
      Xvfb ":$n" -screen 0 1280x1440x24 -nolisten tcp >"/tmp/orvanta-xvfb-$n.log" 2>&1 &
      PRIVATE_XVFB_PID=$!
      trap 'kill "$PRIVATE_XVFB_PID" 2>/dev/null || true' EXIT
      export DISPLAY=":$n"
      for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
      return 0
    fi
  done
  echo "$(basename "$0"): no free display number for Xvfb between :90 and :120" >&2
  exit 1
}
