#!/usr/bin/env bash
# Lays the page's files beside the program in the build folder, as a server
# hands them out: the page, its script, the app manifest and icons, the
# service worker stamped with this build's version and file list, and a
# brotli and a gzip twin (NAME.br, NAME.gz) of every file that compresses,
# which the server sends to a browser that takes them (tools/web/serve.mjs).
# usage: publish.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 out=$2
mkdir -p "$out/icons"
for f in index.html shell.js manifest.webmanifest icons/icon-192.png icons/icon-512.png; do
    cmp -s "$src/web/$f" "$out/$f" || cp "$src/web/$f" "$out/$f"
done
# What the service worker keeps for offline play: everything the page loads.
files=(index.html shell.js parcel.js parcel.wasm parcel.data manifest.webmanifest icons/icon-192.png icons/icon-512.png)
version=$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|${files[*]}|" "$src/web/sw.js" > "$out/sw.js.new"
cmp -s "$out/sw.js.new" "$out/sw.js" && rm "$out/sw.js.new" || mv "$out/sw.js.new" "$out/sw.js"
# -n: no name or time in the header, so an unchanged file gives the same bytes.
# Brotli's larger window also finds the glyphs that the faces of a font
# collection share: the packed assets take less than half their gzip size.
for f in index.html shell.js parcel.js parcel.wasm parcel.data sw.js manifest.webmanifest; do
    [ "$out/$f.gz" -nt "$out/$f" ] || gzip -9 -n -c "$out/$f" > "$out/$f.gz"
    [ "$out/$f.br" -nt "$out/$f" ] || { brotli -q 11 -n -f -o "$out/$f.br" "$out/$f" && chmod 644 "$out/$f.br"; }
done
