#!/usr/bin/env bash
# corvane-start.sh <Corvane> <ipc_test_peer>
# Starts the main program under a virtual X server with a fresh home folder:
# the first start makes the sample account, logs in by itself (automatic
# login of the empty password), shows the main window; the sidebar's close
# message ends it, and the account is left cleanly closed.
set -euo pipefail
corvane="$1"
peer="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMARO_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$LUMARO_HOME/Config" && mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[UserOperation]\nAutoLogin=1\n' > "$LUMARO_HOME/Config/LastCondition.ini"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" -Widget & pid=$!
  if ! "$2" wait TFmOperatotMain 60; then kill $pid; echo "no main window"; exit 1; fi
  "$2" post TFmOperatotMain 2115
  wait $pid
' _ "$corvane" "$peer"

grep -q '^例子帐户=' "$LUMARO_HOME/Config/UserConfig.ini" || { echo "sample account not listed"; exit 1; }
grep -q '^nbpJovToday=' "$LUMARO_HOME/Config/LastCondition.ini" || { echo "layout not saved"; exit 1; }
[ ! -e "$XDG_RUNTIME_DIR/JovTime-Operator-1.0.lock" ] || { echo "mutex left behind"; exit 1; }
echo "Corvane started, showed its main window and ended cleanly"
