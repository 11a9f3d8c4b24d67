#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the suite.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_BASEDIR="$PWD"
BUILD_DIR="${LUMARO_BUILD_DIR:-build}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${LUMARO_BUILD_TYPE:-Debug}"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

# The suite's data: $LUMARO_HOME when set, else $XDG_DATA_HOME/Lumaro.
export LUMARO_HOME="${LUMARO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Lumaro}"
mkdir -p "$LUMARO_HOME" && chmod 700 "$LUMARO_HOME"

# The sidebar starts the suite once it exists; until then the main window directly.
if [ -x "$BUILD_DIR/bin/Sivane" ]; then
  exec "$BUILD_DIR/bin/Sivane" "$@"
fi
exec "$BUILD_DIR/bin/Corvane" Widget "$@"
