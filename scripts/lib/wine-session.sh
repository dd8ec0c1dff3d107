# Sourced by the scripts that run the Windows build: sets up Wine's
# environment with its prefix in the build folder, starts a private X display
# (Xvfb) for Direct3D and one persistent wineserver, and stops both when the
# sourcing script exits. Wine's own diagnostics are off.
#
#   . scripts/lib/wine-session.sh
#   start_wine_session build/windows      # or an absolute folder

start_wine_session() {
  local build=$1
  # Wine takes only an absolute prefix; a build folder may be given either way.
  WINEPREFIX=$(realpath -m "$build/wineprefix")
  export WINEPREFIX
  export WINEARCH=win32
  export WINEDEBUG=-all
  # No prompts to install .NET or the HTML engine when the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # One rasteriser thread per device, as in wine-run.sh, which says why.
  export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"

  wine_session_xvfb_pid=
  trap stop_wine_session EXIT

  # Xvfb picks a free display itself and tells its number through -displayfd.
  local display_file="$build/xvfb-display"
  mkdir -p "$build"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
    >"$build/xvfb.log" 2>&1 &
  wine_session_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    if ! kill -0 "$wine_session_xvfb_pid" 2>/dev/null; then
      echo "error: Xvfb did not start; its log ($build/xvfb.log):" >&2
      cat "$build/xvfb.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    echo "error: Xvfb named no display within 10 seconds" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$display_file")"

  # The prefix is made once. Every Wine process then talks to one
  # wineserver, kept running (with Wine's services) until the end.
  mkdir -p "$WINEPREFIX"
  start_persistent_wineserver "$build"
  # On a machine under very heavy load the first wineboot has been seen to
  # fail with the prefix half made; a second one is tried before giving up.
  if ! wineboot --init >"$build/wineboot.log" 2>&1 </dev/null &&
    ! wineboot --init >>"$build/wineboot.log" 2>&1 </dev/null; then
    echo "error: wineboot could not prepare $WINEPREFIX (two attempts); its output ($build/wineboot.log):" >&2
    cat "$build/wineboot.log" >&2
    exit 1
  fi
}

# A wineserver of the prefix may still be running when the session starts:
# the one an earlier session stopped, while its last Wine processes end, or
# one that a Wine process outside a session started and that lingers a few
# seconds after its last client. --persistent then fails at once, so this
# waits (at most 10 seconds each time) for that server to end and tries again.
start_persistent_wineserver() {
  local build=$1
  for _ in 1 2 3 4 5; do
    if wineserver --persistent 2>"$build/wineserver.log"; then
      return 0
    fi
    timeout 10 wineserver -w 2>/dev/null || sleep 0.5
  done
  echo "error: no wineserver could be started for $WINEPREFIX (5 attempts); its last words:" >&2
  cat "$build/wineserver.log" >&2
  exit 1
}

stop_wine_session() {
  wineserver -k 2>/dev/null || true
  # Gone before the next session of the prefix starts its own.
  timeout 10 wineserver -w 2>/dev/null || true
  if [ -n "${wine_session_xvfb_pid:-}" ]; then
    kill "$wine_session_xvfb_pid" 2>/dev/null || true
    wait "$wine_session_xvfb_pid" 2>/dev/null || true
  fi
}
