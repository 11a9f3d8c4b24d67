#!/usr/bin/env bash
# ./test.sh with everything built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of its own. Run by hand: it is
# slow, and ./test.sh never runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Any finding ends the test process with an error, so the test fails. Leaks are
# checked too; scripts/lsan.supp may name libraries outside this repository only.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

export LUMARO_SANITIZE=ON
export LUMARO_BUILD_TYPE=Debug
export LUMARO_BUILD_DIR="${LUMARO_SANITIZE_BUILD_DIR:-build-asan}"
export LUMARO_JOBS="${LUMARO_SANITIZE_JOBS:-4}"
exec ./test.sh
