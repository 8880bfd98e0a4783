#!/usr/bin/env bash
# Lays out the file tree the page's program sees: the assets folder at
# /assets and every font a scene, data asset or the debug console names, at the
# same absolute path as on the desktop, cut down to the characters the game
# draws (subset-fonts.py: the assets' texts and the sources' string literals).
# Rebuilt only when an asset or a source is newer than the tree.
# usage: pack-assets.sh SOURCE_DIR OUT_ROOT
set -euo pipefail
src=$1 root=$2
stamp=$root/.stamp
if [ -f "$stamp" ] && [ -z "$(find "$src/assets" "$src/tools/web" "$src/src" "$src/engine" "$src/app" -newer "$stamp" -print -quit)" ]; then
    exit 0
fi
rm -rf "$root" && mkdir -p "$root"
cp -r "$src/assets" "$root/assets"
mapfile -t fonts < <(grep -rhoE '/usr/share/fonts/[^"]+\.tt[fc]' "$src/assets" "$src/engine/ui/Gui.cpp" | sort -u)
/usr/bin/python3 "$src/tools/web/subset-fonts.py" "$src" "$root" "${fonts[@]}"
touch "$stamp"
