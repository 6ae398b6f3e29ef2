#!/usr/bin/env bash
# Installs what is missing, builds and runs every test of one preset:
#   scripts/test.sh            the normal build
#   scripts/test.sh asan       address and undefined-behaviour sanitizers
#   scripts/test.sh tsan       thread sanitizer (tests labelled "threads")
# Extra arguments go to ctest, e.g. scripts/test.sh default -L contacts
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true

scripts/build.sh "$preset"
ctest --preset "$preset" "$@"
