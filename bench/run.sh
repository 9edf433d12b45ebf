#!/usr/bin/env bash
# Builds the player and the benchmarks in release mode (build/bench), and at
# each display size (1024x768 and 1920x1080, each its own Xvfb) runs them all
# once and measures the real player's CPU and peak memory; prints for each
# size each figure against its reference measured in the same run, with the
# target and a verdict. Exits non-zero when a figure misses its target or
# could not be measured. See bench/README.md.
#   bench/run.sh                      (BENCH_SIZES="1024x768" for one size,
#                                      BENCH_JOBS=n for the build's jobs)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/bench"
cd "$root"

for tool in cmake ninja jq awk; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing"; exit 2; }
done
mkdir -p "$out"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTORY_TESTS=OFF -DSTORY_BENCH=ON >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log"; exit 2; }
cmake --build "$out" --target storyplayer storybench -j "${BENCH_JOBS:-6}" >"$out/build.log" 2>&1 ||
  { tail -40 "$out/build.log"; exit 2; }

sizes="${BENCH_SIZES:-1024x768 1920x1080}"
declare -A mem handover ahead
for size in $sizes; do
  echo "bench: $size: running the benchmarks (about two minutes)..."
  STORY_OWN_XVFB=1 STORY_BENCH_SCREEN="$size" SDL_AUDIODRIVER=dummy "$out/bench/storybench" --benchmark_filter=-BM_HandOver \
    --benchmark_out="$out/bench-$size.json" --benchmark_out_format=json >"$out/bench-$size.log" 2>&1 ||
    echo "bench: storybench ended with an error (see $out/bench-$size.log)"
  # The hand-over runs once a process, as in the program: the median of 5.
  # Each line: the hand-over and the decoding done ahead in the wait, in ms.
  runs="$(for _ in 1 2 3 4 5; do
    STORY_OWN_XVFB=1 STORY_BENCH_SCREEN="$size" SDL_AUDIODRIVER=dummy "$out/bench/storybench" --benchmark_filter=^BM_HandOver \
      --benchmark_format=json 2>/dev/null | jq -r '.benchmarks[0] | select(.handover_ms != null) | "\(.handover_ms) \(.decoded_ahead_ms)"'
  done)"
  median() { awk -v c="$1" 'NF { print $c }' <<<"$runs" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
  handover[$size]="$(median 1)"
  ahead[$size]="$(median 2)"
  echo "bench: $size: measuring the player's CPU and memory under Xvfb (about 25 s)..."
  mem[$size]="$("$root/bench/bench_memory.sh" "$out/storyplayer" "$size" 2>&1)"
done

# get <benchmark name prefix> <counter>: the counter of the first match, or empty.
get() {
  [ -f "$json" ] || return 0
  jq -r --arg n "$1" --arg c "$2" \
    '[.benchmarks[] | select(.name | startswith($n)) | select(.error_occurred != true) | .[$c]] | map(select(. != null)) | first // empty' \
    "$json"
}
# get_time <benchmark name prefix>: real time per iteration in its unit.
get_time() { get "$1" real_time; }

failures=0
rows=()
# row <figure> <measured> <reference> <target> <verdict: awk condition on m, r> <m> <r>
row() {
  local figure="$1" measured="$2" reference="$3" target="$4" cond="$5" m="$6" r="$7" verdict
  if [ -z "$m" ] || { [[ "$cond" == *r* ]] && [ -z "$r" ]; }; then
    verdict="NOT MEASURED"
  elif awk -v m="$m" -v r="$r" "BEGIN { exit !($cond) }"; then
    verdict="pass"
  else
    verdict="FAIL"
  fi
  [ "$verdict" = pass ] || failures=$((failures + 1))
  rows+=("$figure|$measured|$reference|$target|$verdict")
}
fmt() { [ -n "$2" ] && printf "$1" "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) exit; printf "%.2f", a / b }'; }

# figures <display size>: one row per figure of that run. A row compares a
# figure with its reference from the same run; add rows here.
figures() {
local size="$1" json="$out/bench-$1.json" m="${mem[$1]}"
# The real player at this size: CPU and memory.
mval() { sed -n "s/.*$1=\([0-9.a-z]*\).*/\1/p" <<<"$m"; }

# Masked pair (AND then OR of a 500 x 350 figure) against memcpy of the same bytes.
pair=$(get BM_MaskedPairVsMemcpy pair_us); same=$(get BM_MaskedPairVsMemcpy ratio_same_bytes)
two=$(awk -v p="$pair" -v s="$same" 'BEGIN { if (p != "" && s > 0) printf "%.1f", p / s }')
row "masked blit pair, 500x350" "$(fmt '%.1f us' "$pair") (x$(fmt '%.2f' "$same"))" "$(fmt '%s us' "$two") memcpy, same bytes" \
  "<= 2x" "m <= 2" "$same" ""

# A stage refresh in the main window against a bare present of the same
# rectangle in that window.
ref=$(get BM_StageRefreshVsBarePresent refresh_us); bare=$(get BM_StageRefreshVsBarePresent bare_us)
row "stage refresh" "$(fmt '%.0f us' "$ref") (x$(ratio "$ref" "$bare"))" "$(fmt '%.0f us' "$bare") bare present, same rect" \
  "<= 1.1x" "m / r <= 1.1" "$ref" "$bare"

# The fine battle blackout and the fine interlaced reveal in the main
# window, against as many bare presents of the stage's rectangle as they
# made refreshes.
for b in "FineBlackout:fine battle blackout" "FineReveal:fine interlaced reveal"; do
  name="BM_${b%%:*}VsBarePresents"; label="${b#*:}"
  t=$(get_time "$name"); bms=$(get "$name" bare_ms); n=$(get "$name" refreshes)
  row "$label" "$(fmt '%.0f ms' "$t") (x$(ratio "$t" "$bms"))" "$(fmt '%.0f ms' "$bms") = $(fmt '%.0f' "$n") bare presents" \
    "<= 1.1x" "m / r <= 1.1" "$t" "$bms"
done

# The real main window waiting for a click: no music yet, then with the
# first piece playing.
idle=$(mval idle_cpu_pct); mcpu=$(mval music_cpu_pct)
row "idle CPU, main window" "$(fmt '%.2f %%' "$idle")" "5 s waiting for a click, no music" "< 0.5 %" "m < 0.5" "$idle" ""
row "CPU, main window + music" "$(fmt '%.2f %%' "$mcpu")" "5 s waiting, first piece playing" "<= 1.8 %" "m <= 1.8" "$mcpu" ""

# The pause after a music stop: CPU of the UI thread over its 0.3 s.
pc=$(get BM_MusicStopPauseCpu pause_cpu_ms); pw=$(get BM_MusicStopPauseCpu pause_wall_ms)
row "music-stop pause CPU" "$(fmt '%.1f ms' "$pc")" "$(fmt '%.0f ms' "$pw") of wall time" "< 5 ms" "m < 5" "$pc" ""

# A 50 ms timer: 100 ticks against 5 s of the real clock.
tot=$(get BM_TimerPeriod50ms total_s); err=$(get BM_TimerPeriod50ms error_pct)
row "timer period, 100 x 50 ms" "$(fmt '%.3f s' "$tot") ($(fmt '%+.2f %%' "$err"))" "5.000 s real clock" "within +-1 %" \
  "m >= -1 && m <= 1" "$err" ""

# The speed probe's turn (count, caption, pending events) in 3 s.
turns=$(get BM_CaptionTurnsIn3s turns)
row "probe loop turns in 3 s" "$(fmt '%.0f' "$turns")" "2400 (fast-drawing threshold)" ">= 30000" "m >= 30000" "$turns" ""

# A 100 000-character line in the message text: wrapped and painted after a
# change of caption, and painted again, each against one display frame.
frame=$(get BM_LongLineWrapAndPaint frame_ms); wp=$(get BM_LongLineWrapAndPaint wrap_paint_ms)
row "100 000-char line, wrap + paint" "$(fmt '%.2f ms' "$wp")" "$(fmt '%.1f ms' "$frame") = one display frame" \
  "<= 1/4 frame" "m <= r / 4" "$wp" "$frame"
rp=$(get BM_LongLineRepaint repaint_ms); short=$(get BM_LongLineRepaint short_repaint_ms)
row "100 000-char line, repaint" "$(fmt '%.2f ms' "$rp") (one-line caption $(fmt '%.2f ms' "$short"))" \
  "$(fmt '%.1f ms' "$frame") = one display frame" "<= 1/4 frame" "m <= r / 4" "$rp" "$frame"

# From the start-up window's result text to the main window painted.
# The 70 table pictures are decoded while the start-up window waits: shown
# beside it, measured in the same processes.
ho="${handover[$size]}"; load=$(get_time BM_LoadPictureTablesStoryAssets)
row "hand-over to the main window" "$(fmt '%.1f ms' "$ho") (median of 5)" "$(fmt '%.1f ms' "${ahead[$size]}") before it, decoding the 70 pictures in the wait" "<= 60 ms" \
  "m <= 60" "$ho" ""

# The load step's 70 table pictures (the story's own), and the window
# designs' stored pictures drawn at start-up.
fixture=$(get_time "BM_LoadPictureTables")
row "load step, 70 story pictures" "$(fmt '%.1f ms' "$load")" "$(fmt '%.1f ms' "$fixture") test pictures, same sizes" "<= 50 ms" \
  "m <= 50" "$load" ""
design=$(get_time BM_DesignPictures)
row "stored design pictures" "$(fmt '%.1f ms' "$design")" "-" "<= 50 ms" "m <= 50" "$design" ""

# CPU of the process while the story's busiest piece plays, against the
# same process with the audio device open and no music.
pcpu=$(get BM_PieceCpu cpu_pct); pdev=$(get BM_PieceCpu device_only_cpu_pct)
row "CPU while a piece plays (kiv/6.mid)" "$(fmt '%.2f %%' "$pcpu")" "$(fmt '%.2f %%' "$pdev") device open, no music" \
  "<= 1.8 %" "m <= 1.8" "$pcpu" ""
# Music looping as the program drives it (done, close, open, play).
cpu1=$(get BM_MusicLoop/400000 cpu_pct); cpu2=$(get BM_MusicLoop/400557 cpu_pct)
cpu=$(awk -v a="$cpu1" -v b="$cpu2" 'BEGIN { if (a == "" && b == "") exit; print (a > b ? a : b) }')
row "CPU while music loops" "$(fmt '%.2f %%' "$cpu")" "$(fmt '%.2f %%' "$idle") idle main window" "<= 10 %" "m <= 10" "$cpu" ""
seam1=$(get BM_MusicLoop/400000 seam_ms); seam2=$(get BM_MusicLoop/400557 seam_ms)
seam=$(awk -v a="$seam1" -v b="$seam2" 'BEGIN { if (a == "" && b == "") exit; print (a > b ? a : b) }')
sil=$(awk -v a="$(get BM_MusicLoop/400000 silence_ms)" -v b="$(get BM_MusicLoop/400557 silence_ms)" \
  'BEGIN { if (a == "" && b == "") exit; print (a > b ? a : b) }')
buffer=$(awk 'BEGIN { printf "%.1f", 1000 * 1024 / 32000 }')
row "MIDI loop gap (worst seam)" "$(fmt '%.1f ms' "$seam") (silence $(fmt '%.1f ms' "$sil"))" "$buffer ms = one audio buffer" \
  "< 50 ms" "m < 50" "$seam" ""

# A run-time error from a 1 MB bad item, from its event to the error box drawn.
box=$(awk -v a="$(get BM_ErrorBoxForMegabyteItem/0 box_ms)" -v b="$(get BM_ErrorBoxForMegabyteItem/1 box_ms)" \
  'BEGIN { if (a == "" || b == "") exit; print (a > b ? a : b) }')
short=$(awk -v a="$(get BM_ErrorBoxForMegabyteItem/0 short_item_box_ms)" -v b="$(get BM_ErrorBoxForMegabyteItem/1 short_item_box_ms)" \
  'BEGIN { if (a == "" || b == "") exit; print (a > b ? a : b) }')
row "error box, 1 MB bad line or save item" "$(fmt '%.1f ms' "$box")" "$(fmt '%.1f ms' "$short") same error, 1-character item" \
  "<= 100 ms" "m <= 100" "$box" ""

# Peak resident memory of the real program with music playing.
hwm=$(mval VmHWM_kB); music=$(mval music)
assets=$(( $(cat kiv/*.bmp kiv/*.BMP 2>/dev/null | wc -c) / 1024 ))
# The soundfont the player loads: the cut one the build makes, else the installed one.
sf=kiv/music.sf2
[ -f "$sf" ] || sf=$(readlink -f /usr/share/sounds/sf2/default-GM.sf2 2>/dev/null || true)
[ -n "$sf" ] && [ -f "$sf" ] && assets=$((assets + $(stat -c %s "$sf") / 1024))
[ "$music" = yes ] || hwm=""
case "$size" in 1024x768) cap=56 ;; *) cap=64 ;; esac
row "peak resident memory (VmHWM)" "$(fmt '%.1f MB' "$(awk -v k="$hwm" 'BEGIN { if (k != "") print k / 1024 }')")" \
  "$(awk -v k="$assets" 'BEGIN { printf "%.1f MB", k / 1024 }') pictures + soundfont on disk" "<= $cap MB" "m <= $cap * 1024" "$hwm" ""
[ -n "$hwm" ] || echo "bench: $size: memory not measured: $m"
}

for size in $sizes; do
  rows=()
  figures "$size"
  echo
  echo "display $size"
  {
    echo "figure|measured|reference|target|verdict"
    echo "---|---|---|---|---"
    printf '%s\n' "${rows[@]}"
  } | awk -F'|' '
    { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n = NR }
    END {
      for (r = 1; r <= n; ++r) {
        line = ""
        for (i = 1; i <= 5; ++i) {
          c = cell[r, i]
          if (r == 2) { c = ""; while (length(c) < w[i]) c = c "-" }
          while (length(c) < w[i]) c = c " "
          line = line (i > 1 ? " | " : "") c
        }
        print line
      }
    }'
done

echo "bench: details in $out/bench-<size>.log and $out/bench-<size>.json"
[ "$failures" -eq 0 ] || { echo "bench: $failures figure(s) miss their target or were not measured"; exit 1; }
