#!/bin/sh
# Builds the chapter files the player reads (scenario/NN.txt, code page 932,
# CR LF after every line) from the UTF-8 sources in scenario/src/.
# Running it again on unchanged sources gives the same bytes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
status=0
for src in "$here"/src/[0-9][0-9].txt; do
    name=$(basename "$src")
    out="$here/$name"
    tmp="$out.tmp.$$"
    # Drop any CR already there, make sure the last line has its newline,
    # then end every line with CR LF and convert.
    if ! { tr -d '\r' < "$src"; [ -z "$(tail -c 1 "$src")" ] || echo; } \
        | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$tmp"; then
        echo "encode.sh: $name has a character with no CP932 form" >&2
        rm -f "$tmp"
        status=1
        continue
    fi
    if [ -f "$out" ] && cmp -s "$tmp" "$out"; then
        rm -f "$tmp"
    else
        mv "$tmp" "$out"
        echo "wrote $name"
    fi
done
exit $status
