#!/usr/bin/env bash
# Builds the normal preset and makes its Debian packages in build/default:
# orvcommon (the shared libraries and catalogues) and orvcommon-dev (the
# headers and the CMake package).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default
cd build/default
cpack -G DEB
ls -1 "$PWD"/orvcommon*.deb
