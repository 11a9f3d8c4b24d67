#!/usr/bin/env bash
# sivane-start.sh <Sivane> <ipc_test_peer>
# The suite's real start under a virtual X server with a window manager: the
# sidebar shows the login, the user logs in there once, the sidebar starts
# the main program, which opens the account without asking again. A third
# program that holds a copy of the sidebar's lock file (but is not the
# sidebar) gets no such pass: the main program started beside it asks for
# the login. The updater's close message to the sidebar ends all of them.
set -euo pipefail
sivane="$1"
peer="$2"
bin="$(cd "$(dirname "$sivane")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMARO_HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
mkdir -p "$LUMARO_HOME/Config" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# No automatic login: the user logs in at the sidebar, once.
printf '[UserOperation]\nAutoLogin=0\n' > "$LUMARO_HOME/Config/LastCondition.ini"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  sivane="$1"; peer="$2"; bin="$3"
  openbox >/dev/null 2>&1 & wm=$!
  "$sivane" & sidebar=$!
  other=""
  fail() { echo "$1"; kill $sidebar $wm $other 2>/dev/null; exit 1; }
  # The sample account has no password: the user presses Enter in the login.
  login=$(timeout 60 xdotool search --sync --name "^登录$" | head -1) || fail "the sidebar showed no login"
  # On a busy machine the window manager may not manage windows yet when the
  # login shows: press again until the login is taken and the main window is up.
  up=0
  for i in $(seq 1 30); do
    timeout 5 xdotool windowactivate --sync "$login" key Return 2>/dev/null || true
    if "$peer" wait TFmOperatotMain 2 2>/dev/null; then up=1; break; fi
  done
  [ $up = 1 ] || fail "the main program did not come up"
  if xdotool search --name "^登录$" >/dev/null; then fail "the main program asked for the login again"; fi

  # A third program holding a copy of the sidebar lock file.
  third="$XDG_RUNTIME_DIR-third"; mkdir -m 700 "$third"
  cp "$XDG_RUNTIME_DIR/JovTime-Sidebar-1.0.lock" "$third/"
  XDG_RUNTIME_DIR="$third" "$bin/Corvane" -Widget & other=$!
  timeout 60 xdotool search --sync --name "^登录$" >/dev/null || fail "the copied lock file opened the account"
  if XDG_RUNTIME_DIR="$third" "$peer" wait TFmOperatotMain 1 2>/dev/null; then fail "a second main window came up"; fi
  kill $other; wait $other 2>/dev/null

  "$peer" post TFmSidebar 2117
  wait $sidebar || fail "the sidebar did not end cleanly"
  # The sidebar told the main program that it closed: it ends too.
  gone=0
  for i in $(seq 1 100); do
    if ! "$peer" wait TFmOperatotMain 0 2>/dev/null; then gone=1; break; fi
    sleep 0.1
  done
  [ $gone = 1 ] || fail "the main program did not end with the sidebar"
  kill $wm 2>/dev/null
  exit 0
' _ "$sivane" "$peer" "$bin"

[ ! -e "$XDG_RUNTIME_DIR/JovTime-Sidebar-1.0.lock" ] || { echo "sidebar mutex left behind"; exit 1; }
echo "Sivane logged in, started the main program which opened the account without a second login; a copied lock file opened nothing"
