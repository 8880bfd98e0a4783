#!/usr/bin/env bash
# Prints what the page downloads: each file uncompressed and its gzip and
# brotli twins (written by publish.sh; the server sends the brotli one to a
# browser that takes it, else the gzip one), and fails when the page passes
# the budget a phone on a slow link can take: 25 MB uncompressed, 4 MB sent
# as brotli or as gzip.
set -euo pipefail
dir=$1
raw=0 gz=0 br=0
for f in index.html shell.js parcel.js parcel.wasm parcel.data sw.js manifest.webmanifest icons/icon-192.png icons/icon-512.png; do
    [ -f "$dir/$f" ] || { echo "sizes: $dir/$f is missing" >&2; exit 1; }
    r=$(stat -c %s "$dir/$f") z=$r b=$r
    [ -f "$dir/$f.gz" ] && z=$(stat -c %s "$dir/$f.gz")
    [ -f "$dir/$f.br" ] && b=$(stat -c %s "$dir/$f.br")
    printf 'web: %-22s %10d bytes, %10d gzip, %10d brotli\n' "$f" "$r" "$z" "$b"
    raw=$((raw + r)) gz=$((gz + z)) br=$((br + b))
done
printf 'web: %-22s %10d bytes, %10d gzip, %10d brotli\n' total "$raw" "$gz" "$br"
(( raw <= 25000000 && gz <= 4000000 && br <= 4000000 )) ||
    { echo "web: over the download budget (25 MB, 4 MB sent as gzip or brotli)" >&2; exit 1; }
