#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample host need.
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang-format
    qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtpdf5-dev
    libkf5itemmodels-dev qttools5-dev qttools5-dev-tools
    qtwebengine5-dev libqt5webchannel5-dev
    qtmultimedia5-dev libqt5multimedia5-plugins
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
    libqrencode-dev libzxing-dev libasyncfuture-dev libicu-dev
    ffmpeg xvfb xauth fonts-dejavu-core fonts-wqy-microhei qpdf tzdata
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
