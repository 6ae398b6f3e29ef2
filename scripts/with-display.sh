#!/usr/bin/env bash
# Runs a test on a real X server: the current one, or a private Xvfb.
# CTest holds the "xvfb" resource lock around these tests, so two
# xvfb-run -a never pick the same display number at once.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
