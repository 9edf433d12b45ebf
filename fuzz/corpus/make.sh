#!/usr/bin/env bash
# Makes the seed corpus and the dictionaries from the bundled story's lines
# and from save files as the player writes them. Run from anywhere; writes
# into the folders beside this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
story="$here/../../scenario"
cd "$here"
rm -rf numbers scenario_store save_file script_step bmp
mkdir -p numbers scenario_store save_file script_step bmp

sjis() { iconv -f UTF-8 -t CP932; }
# Lines a..b of a chapter's code page 932 file (CR LF kept).
lines() { sed -n "$2,$3p" "$story/$1.txt"; }
rep() { local i; for ((i = 0; i < $2; i++)); do printf "$1"; done; }

# ---- number readers: UTF-8 text ----
n=0
for t in '１２' '3２' '  120 ' '1.5e2' '－１' '99999' '１２月' '256' '+0' '0.5' '2.5' '1e400' '-32768' '３２７６８'; do
  printf '%s' "$t" > numbers/seed$((n++))
done

# ---- scenario store: slot byte, then a chapter file ----
{ printf '\x01'; lines 01 1 30; } > scenario_store/chapter01
{ printf '\x07'; cat "$story/07.txt"; } > scenario_store/chapter07
{ printf '\x0c'; lines 12 1 20; } > scenario_store/chapter12
{ printf '\x00'; lines 00 1 3; printf 'bad \x82\x20 byte\r\n'; lines 00 4 5; } > scenario_store/badbyte
{ printf '\x03'; lines 03 1 4 | tr -d '\r'; } > scenario_store/lf_only

# ---- save file ----
notice="$(printf 'セーブ用のファイルです書き換えないでください' | sjis)"
save() { # score chapter flags1..9
  local s="\"$notice\"\r\n$1\r\n$2\r\n"; shift 2
  for f in "$@"; do s+="$f\r\n"; done
  printf '%b' "$s"
}
save 40 3 1 1 0 0 0 0 0 0 0 > save_file/chapter3
save 95 8 1 0 1 0 0 0 0 0 0 > save_file/chapter8
save 0 6 0 0 0 0 0 0 0 0 0 | head -c 60 > save_file/cut_short
save 256 1 0 0 0 0 0 0 0 0 0 > save_file/overflow
save 10 5 0 0 0 0 0 0 0 0 0 > save_file/short_chapter
printf '"nodate"\r\n' > save_file/nodate
printf '"nodate"' > save_file/nodate_no_line_end

# ---- script step: script, NUL, actions ----
# Actions: 0x00 click the message text, 0x70 the same after 280 ms, 0x07 and
# 0x08 the options, 0x04 Space, 0x0d n wait n x 20 ms, 0x0e the piece ends.
clicks() { rep '\x00\x70\x70' "$1"; }
{ lines 01 1 40; printf '\0\x01'; clicks 3; printf '\x07'; clicks 20; printf '\x0d\xff\x0e'; clicks 10; } > script_step/save_point
{ lines 02 20 50; printf '\0\x01'; clicks 10; printf '\x0d\xc8'; clicks 10; printf '\x0d\xc8'; clicks 10; } > script_step/battle
{ lines 03 54 109; printf '\x01'; lines 04 1 20; printf '\0\x00'; clicks 4; printf '\x08'; clicks 12; printf '\x06\x04'; clicks 20; } > script_step/choices
{ cat "$story/07.txt"; printf '\0\x00'; clicks 6; printf '\x0d\xff'; clicks 10; printf '\x0d\xff'; clicks 10; } > script_step/dark_slide
{ lines 11 85 104; rep '\x01' 12; cat "$story/12.txt"; printf '\0\x01'; clicks 30; printf '\x0d\xff'; clicks 20; } > script_step/ending
{ lines 10 1 30; printf '\0\x00'; clicks 4; printf '\x0d\xff\x0d\xff'; clicks 10; printf '\x8a\x00\x80\x0b\x01\x00'; clicks 5; } > script_step/pan_and_menu
{ lines 00 18 30; printf '\0\x01\x80\x00\x80\x00\x00'; printf '\x8c\x00\x0c\x01'; clicks 5; printf '\x0f\x03\x0f\x04'; } > script_step/shake_and_continue

# ---- BMP reader: small pictures of every depth and coding ----
b16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
b32() { b16 $(($1 & 65535)); b16 $((($1 >> 16) & 65535)); }
# bmp w h bpp compression palette-entries pixel-bytes(printf escapes) [header size]
bmp() {
  local hs="${7:-40}" pal="" i
  for ((i = 0; i < $5; i++)); do pal+="$(b32 $((i * 0x112233 & 0xFFFFFF)))"; done
  local off=$((14 + hs + 4 * $5)) px
  px="$(printf '%b' "$6" | wc -c)"
  local head="BM$(b32 $((off + px)))$(b32 0)$(b32 $off)$(b32 "$hs")$(b32 "$1")$(b32 "$2")$(b16 1)$(b16 "$3")"
  head+="$(b32 "$4")$(b32 "$px")$(b32 3780)$(b32 3780)$(b32 "$5")$(b32 0)"
  for ((i = 40; i < hs; i++)); do head+='\x00'; done
  printf '%b' "$head$pal$6"
}
bmp 2 2 24 0 0 '\x01\x02\x03\x04\x05\x06\x00\x00\x07\x08\x09\x0a\x0b\x0c\x00\x00' > bmp/rgb24
bmp 3 2 8 0 4 '\x00\x01\x02\x00\x03\x02\x01\x00' > bmp/pal8
bmp 9 2 1 0 2 '\xa5\x80\x00\x00\x5a\x00\x00\x00' > bmp/mono
bmp 5 1 4 0 16 '\x12\x34\x50\x00' > bmp/pal4
bmp 2 1 32 0 0 '\x10\x20\x30\x00\x40\x50\x60\x00' > bmp/rgb32
bmp 6 3 8 1 4 '\x03\x01\x00\x03\x01\x02\x02\x00\x00\x00\x00\x02\x01\x01\x00\x00\x00\x01' > bmp/rle8
bmp 7 2 4 2 16 '\x05\x12\x00\x00\x00\x04\x34\x56\x00\x01' > bmp/rle4
bmp 4 -2 24 0 0 "$(rep '\x11\x22\x33' 8)" 108 > bmp/top_down_v4
bmp 3 1 16 0 0 '\x1f\x00\xe0\x03\x00\x7c\x00\x00' > bmp/rgb555

# ---- dictionaries ----
hex() { od -An -tx1 | tr -d ' \n' | sed 's/\(..\)/\\x\1/g'; }
{
  for w in ＿＿＿ ひょうじＬ ひょうじＲ ひょうじＤ ひょうじＫ ひょうじＢ はいけいＬ はいけいＲ せんとうＢ せんたくＳ \
           せんたくおわり せんたく１おわり ぐらぐら ほぞんん おんがく おときり ふふらぐＵ ふふらぐＣ ふふらぐＥ０ \
           うえいぶ えをだす まじわる こうかん せつめい みわたす みあげる ふぁいる さいごに かいとう うそつく \
           ０ １ ２ ９ １２月１７日 ＜ ＞ ・ 　; do
    printf '"%s"\n' "$(printf '%s' "$w" | sjis | hex)"
  done
  printf '"\\x0d\\x0a"\n"\\x01"\n"\\x00"\n"kiv\\\\1.mid"\n"kiv\\\\nami1.wav"\n'
} > ../script.dict
{
  for w in ０ １ ５ ９ ＋ － ． Ｅ ｅ Ｄ '　' ' ' 'e+' 'E-' '&H' '1e4' '255' '256' '32767' '32768'; do
    printf '"%s"\n' "$(printf '%s' "$w" | hex)"
  done
} > ../numbers.dict

# ---- music files: standard MIDI files ----
rm -rf midi_file
mkdir -p midi_file
# Format 0: one note, running status, a program change and a pitch bend.
printf 'MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\x17\0\xc0\x10\0\x90\x3c\x64\x60\x3e\x64\x60\xe0\0\x40\x83\x60\x80\x3c\0\0\xff\x2f\0' \
  > midi_file/format0
# Format 1: a conductor (tempo, metre) and a track with a sysex and a text.
printf 'MThd\0\0\0\6\0\1\0\2\1\xe0MTrk\0\0\0\x13\0\xff\x51\3\7\xa1\x20\0\xff\x58\4\4\2\x18\x08\0\xff\x2f\0' > midi_file/format1
printf 'MTrk\0\0\0\x1c\0\xf0\5\x7e\x7f\x09\1\xf7\0\xff\1\3abc\0\x91\x40\x50\x83\x60\x91\x40\0\0\xff\x2f\0' >> midi_file/format1
# Two of the story's own pieces, when they have been made.
for p in 6 13; do
  [ -f "$here/../../kiv/$p.mid" ] && cp "$here/../../kiv/$p.mid" "midi_file/piece$p"
done
true
