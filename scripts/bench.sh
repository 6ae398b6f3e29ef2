#!/usr/bin/env bash
# Builds the optimised preset and runs every benchmark (or the named ones):
#   scripts/bench.sh [bench_name ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [[ $# -eq 0 ]]; then
    set -- $(cd build/default/bin && ls bench_* 2>/dev/null || true)
fi
for b in "$@"; do
    echo "== $b"
    "build/default/bin/$b"
done
