#!/usr/bin/env bash
# Installs what is missing, builds and starts the sample host.
# Arguments go to the host, e.g. scripts/run-demo.sh --screenshot shot.png
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh default
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run-demo: no display found; rendering offscreen (use --screenshot FILE to see it)" >&2
    export QT_QPA_PLATFORM=offscreen
fi
exec build/default/bin/orvdemo "$@"
