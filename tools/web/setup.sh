#!/usr/bin/env bash
# Installs what the browser build and its tests need on top of scripts/setup:
# the compiler, the font subsetter, the browser, dpkg-dev for `apt-get
# source`, and brotli for the compressed twins of the page's files. Only asks
# dpkg when everything is there.
set -euo pipefail
packages=(emscripten node-acorn chromium dpkg-dev python3-fonttools tcl brotli)
missing=()
for pkg in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" = "install ok installed" ] || missing+=("$pkg")
done
# npm may come with a nodejs of its own; Debian's npm only where there is none.
command -v npm >/dev/null 2>&1 || missing+=(npm)
(( ${#missing[@]} == 0 )) && exit 0
sudo=()
(( EUID == 0 )) || sudo=(sudo)
echo "web setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
