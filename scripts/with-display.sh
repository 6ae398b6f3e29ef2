#!/usr/bin/env bash
# Runs a test on a real X server: the current one, or a private Xvfb.
# CTest holds the "xvfb" resource lock around these tests, so two
# xvfb-run -a of one suite never pick the same display number at once.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
    exec "$@"
fi
# Several checkouts may run their suites at once: each run starts its
# search for a free display number at a number of its own.
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
