#!/usr/bin/env bash
# Prints what the page downloads, uncompressed and as sent (the gzip twin
# that publish.sh writes, where there is one), and fails when it passes the
# budget a phone on a slow link can take (25 MB uncompressed, 4 MB sent).
set -euo pipefail
dir=$1
raw=0 sent=0
for f in index.html shell.js parcel.js parcel.wasm parcel.data sw.js manifest.webmanifest icons/icon-192.png icons/icon-512.png; do
    [ -f "$dir/$f" ] || { echo "sizes: $dir/$f is missing" >&2; exit 1; }
    r=$(stat -c %s "$dir/$f")
    if [ -f "$dir/$f.gz" ]; then z=$(stat -c %s "$dir/$f.gz"); else z=$r; fi
    printf 'web: %-22s %10d bytes, %10d sent\n' "$f" "$r" "$z"
    raw=$((raw + r)) sent=$((sent + z))
done
printf 'web: %-22s %10d bytes, %10d sent\n' total "$raw" "$sent"
(( raw <= 25000000 && sent <= 4000000 )) || { echo "web: over the download budget (25 MB, 4 MB sent)" >&2; exit 1; }
