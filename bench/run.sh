#!/usr/bin/env bash
# Builds the player and the benchmarks in release mode (build/bench), runs
# them all once, measures the player's peak memory, and prints each figure
# against its reference measured in the same run, with the target and a
# verdict. Exits non-zero when a figure misses its target or could not be
# measured. See bench/README.md.
#   bench/run.sh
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
cmake --build "$out" --target storyplayer storybench -j "$(nproc)" >"$out/build.log" 2>&1 ||
  { tail -40 "$out/build.log"; exit 2; }

json="$out/bench.json"
echo "bench: running the benchmarks (about a minute and a half)..."
SDL_AUDIODRIVER=dummy "$out/bench/storybench" --benchmark_out="$json" --benchmark_out_format=json \
  >"$out/bench.log" 2>&1 || echo "bench: storybench ended with an error (see $out/bench.log)"
echo "bench: measuring the player's memory under Xvfb (about 15 s)..."
mem="$("$root/bench/bench_memory.sh" "$out/storyplayer" 2>&1)"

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

# Masked pair (AND then OR of a 500 x 350 figure) against memcpy of the same bytes.
pair=$(get BM_MaskedPairVsMemcpy pair_us); same=$(get BM_MaskedPairVsMemcpy ratio_same_bytes)
two=$(awk -v p="$pair" -v s="$same" 'BEGIN { if (p != "" && s > 0) printf "%.1f", p / s }')
row "masked blit pair, 500x350" "$(fmt '%.1f us' "$pair") (x$(fmt '%.2f' "$same"))" "$(fmt '%s us' "$two") memcpy, same bytes" \
  "<= 2x" "m <= 2" "$same" ""

# A stage refresh against a bare upload and present of the whole window.
ref=$(get BM_StageRefreshVsBarePresent refresh_us); bare=$(get BM_StageRefreshVsBarePresent bare_us)
row "stage refresh" "$(fmt '%.0f us' "$ref") (x$(ratio "$ref" "$bare"))" "$(fmt '%.0f us' "$bare") bare present" \
  "<= 1.25x" "m / r <= 1.25" "$ref" "$bare"

# The event loop with a window shown and nothing to do.
idle=$(get BM_IdleLoopCpu cpu_pct); wall=$(get BM_IdleLoopCpu wall_s)
row "idle CPU" "$(fmt '%.3f %%' "$idle")" "$(fmt '%.1f s' "$wall") of wall time" "< 0.5 %" "m < 0.5" "$idle" ""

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

# The fine battle blackout and the fine interlaced reveal in the real
# window, against as many bare presents as they made refreshes.
for b in "FineBlackout:fine battle blackout" "FineReveal:fine interlaced reveal"; do
  name="BM_${b%%:*}VsBarePresents"; label="${b#*:}"
  t=$(get_time "$name"); bms=$(get "$name" bare_ms); n=$(get "$name" refreshes)
  row "$label" "$(fmt '%.0f ms' "$t") (x$(ratio "$t" "$bms"))" "$(fmt '%.0f ms' "$bms") = $(fmt '%.0f' "$n") bare presents" \
    "<= 1.25x" "m / r <= 1.25" "$t" "$bms"
done

# The load step's 70 table pictures (the story's own), and the window
# designs' stored pictures drawn at start-up.
load=$(get_time BM_LoadPictureTablesStoryAssets); fixture=$(get_time "BM_LoadPictureTables")
row "load step, 70 story pictures" "$(fmt '%.1f ms' "$load")" "$(fmt '%.1f ms' "$fixture") test pictures, same sizes" "<= 50 ms" \
  "m <= 50" "$load" ""
design=$(get_time BM_DesignPictures)
row "stored design pictures" "$(fmt '%.1f ms' "$design")" "-" "<= 50 ms" "m <= 50" "$design" ""

# Music looping as the program drives it (done, close, open, play).
cpu1=$(get BM_MusicLoop/400000 cpu_pct); cpu2=$(get BM_MusicLoop/400557 cpu_pct)
cpu=$(awk -v a="$cpu1" -v b="$cpu2" 'BEGIN { if (a == "" && b == "") exit; print (a > b ? a : b) }')
row "CPU while music loops" "$(fmt '%.2f %%' "$cpu")" "$(fmt '%.3f %%' "$idle") idle loop" "<= 10 %" "m <= 10" "$cpu" ""
seam1=$(get BM_MusicLoop/400000 seam_ms); seam2=$(get BM_MusicLoop/400557 seam_ms)
seam=$(awk -v a="$seam1" -v b="$seam2" 'BEGIN { if (a == "" && b == "") exit; print (a > b ? a : b) }')
sil=$(awk -v a="$(get BM_MusicLoop/400000 silence_ms)" -v b="$(get BM_MusicLoop/400557 silence_ms)" \
  'BEGIN { if (a == "" && b == "") exit; print (a > b ? a : b) }')
buffer=$(awk 'BEGIN { printf "%.1f", 1000 * 1024 / 44100 }')
row "MIDI loop gap (worst seam)" "$(fmt '%.1f ms' "$seam") (silence $(fmt '%.1f ms' "$sil"))" "$buffer ms = one audio buffer" \
  "<= 2 buffers" "m <= 2 * r" "$seam" "$buffer"

# A run-time error from a 1 MB bad item, from its event to the error box drawn.
box=$(awk -v a="$(get BM_ErrorBoxForMegabyteItem/0 box_ms)" -v b="$(get BM_ErrorBoxForMegabyteItem/1 box_ms)" \
  'BEGIN { if (a == "" || b == "") exit; print (a > b ? a : b) }')
short=$(awk -v a="$(get BM_ErrorBoxForMegabyteItem/0 short_item_box_ms)" -v b="$(get BM_ErrorBoxForMegabyteItem/1 short_item_box_ms)" \
  'BEGIN { if (a == "" || b == "") exit; print (a > b ? a : b) }')
row "error box, 1 MB bad line or save item" "$(fmt '%.1f ms' "$box")" "$(fmt '%.1f ms' "$short") same error, 1-character item" \
  "<= 100 ms" "m <= 100" "$box" ""

# Peak resident memory of the real program.
hwm=$(sed -n 's/.*VmHWM_kB=\([0-9]*\).*/\1/p' <<<"$mem"); music=$(sed -n 's/.*music=\([a-z]*\).*/\1/p' <<<"$mem")
assets=$(( $(cat kiv/*.bmp kiv/*.BMP 2>/dev/null | wc -c) / 1024 ))
sf=$(readlink -f /usr/share/sounds/sf2/default-GM.sf2 2>/dev/null || true)
[ -n "$sf" ] && [ -f "$sf" ] && assets=$((assets + $(stat -c %s "$sf") / 1024))
[ "$music" = yes ] || hwm=""
row "peak resident memory (VmHWM)" "$(fmt '%.1f MB' "$(awk -v k="$hwm" 'BEGIN { if (k != "") print k / 1024 }')")" \
  "$(awk -v k="$assets" 'BEGIN { printf "%.1f MB", k / 1024 }') pictures + soundfont on disk" "<= 64 MB" "m <= 64 * 1024" "$hwm" ""
[ -n "$hwm" ] || echo "bench: memory not measured: $mem"

echo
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
echo
echo "bench: details in $out/bench.log and $json"
[ "$failures" -eq 0 ] || { echo "bench: $failures figure(s) miss their target or were not measured"; exit 1; }
