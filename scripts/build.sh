#!/usr/bin/env bash
# Configures (once) and builds one preset: scripts/build.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}

scripts/setup.sh
if command -v ccache >/dev/null; then
    export ORV_COMPILER_LAUNCHER=ccache
fi
if [[ ! -f build/$preset/build.ninja ]]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
