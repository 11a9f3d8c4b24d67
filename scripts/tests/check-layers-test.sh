#!/usr/bin/env bash
# The layer check against two small trees: one with an include up the layers,
# one into another module and a folder without a layer, which must fail with
# each place named; and the same tree without them, which must pass.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../check-layers.py"
fail() { echo "FAIL: $*"; exit 1; }

out="$(python3 "$check" "$here/layers/upward" 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "an upward include passed (exit $rc): $out"
expected=(
  "gadgets/: a folder with code but no layer"
  "platform/grid/Grid.cpp:2: includes datalib/Store.h, which is above it (datalib over platform)"
  "calendar/CalendarView.cpp:3: includes contacts/ContactList.h of another module"
)
for line in "${expected[@]}"; do
  grep -qF "$line" <<<"$out" || fail "missing \"$line\" in: $out"
done
[ "$(grep -c ': includes ' <<<"$out")" -eq 2 ] || fail "a downward include was reported: $out"

clean="$(mktemp -d)"
trap 'rm -rf "$clean"' EXIT
cp -r "$here/layers/upward/." "$clean"
rm -r "$clean/gadgets"
sed -i '/Store.h/d' "$clean/platform/grid/Grid.cpp"
sed -i '/ContactList.h/d' "$clean/calendar/CalendarView.cpp"
out="$(python3 "$check" "$clean" 2>&1)" || fail "the clean tree failed: $out"
echo "ok"
