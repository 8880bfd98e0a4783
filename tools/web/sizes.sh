#!/usr/bin/env bash
# Prints what the page downloads, uncompressed and gzip-compressed, and fails
# when it passes the budget a phone on a slow link can take
# (25 MB uncompressed, 10 MB gzip).
set -euo pipefail
dir=$1
raw=0 gz=0
for f in index.html shell.js parcel.js parcel.wasm parcel.data; do
    [ -f "$dir/$f" ] || { echo "sizes: $dir/$f is missing" >&2; exit 1; }
    r=$(stat -c %s "$dir/$f"); z=$(gzip -9 -c "$dir/$f" | wc -c)
    printf 'web: %-12s %10d bytes, %10d gzip\n' "$f" "$r" "$z"
    raw=$((raw + r)) gz=$((gz + z))
done
printf 'web: %-12s %10d bytes, %10d gzip\n' total "$raw" "$gz"
(( raw <= 25000000 && gz <= 10000000 )) || { echo "web: over the download budget (25 MB, 10 MB gzip)" >&2; exit 1; }
