#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# No include goes up the layers or from one module into another.
python3 scripts/check-layers.py

export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_BASEDIR="$PWD"
# Hash the shared precompiled headers once, not for every file that uses them;
# keep hits across checkouts in other folders.
export CCACHE_INODECACHE=true CCACHE_NOHASHDIR=true
BUILD_DIR="${LUMARO_BUILD_DIR:-build}"
JOBS="${LUMARO_JOBS:-$(nproc)}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${LUMARO_BUILD_TYPE:-Debug}" \
  -DLUMARO_SANITIZE="${LUMARO_SANITIZE:-OFF}"
cmake --build "$BUILD_DIR" --parallel "$JOBS"

# Some tests talk to a session bus; give the run one of its own.
if command -v dbus-run-session >/dev/null 2>&1 && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --no-tests=error
fi
exec ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --no-tests=error
