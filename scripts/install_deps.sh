#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need;
# with --run only those that building and running zpaint need; with --web
# those that build the page for the browser, with --web-test those that
# also test it in headless Chromium.
# As root it installs what is missing; otherwise it prints the one command
# that would, and stops.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    libsdl2-dev libx11-dev libpng-dev zlib1g-dev
)
case "${1:-}" in
    --web) packages=(emscripten dpkg-dev python3) ;;
    --web-test) packages=(emscripten dpkg-dev python3 python3-pil chromium) ;;
esac
if [ "${1:-}" != "--run" ] && [ "${1:-}" != "--web" ] && [ "${1:-}" != "--web-test" ]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        netpbm imagemagick ghostscript xvfb xdotool x11-apps x11-utils openbox
        python3-pil hershey-fonts-data clang libclang-rt-14-dev
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages; install them with:"
    echo "sudo apt-get install -y ${missing[*]}"
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
