#!/usr/bin/env bash
# The real player under a private Xvfb of the given size (1024x768 unless
# told): its CPU while the main window waits for a click, then its peak
# resident memory (VmHWM) and its CPU once every table picture is loaded and
# the first piece of music plays. Starts the player from the repository
# root, waits for the main window (a window as large as the screen),
# measures the idle CPU, presses Space twice to run the story's first steps
# (title line; music, first background), waits, measures the CPU again,
# reads /proc/<pid>/status and ends the player.
#   bench/bench_memory.sh path/to/storyplayer [WxH]
# Prints "VmHWM_kB=<n> VmRSS_kB=<n> music=<yes|no> idle_cpu_pct=<x>
# music_cpu_pct=<x> screen=<WxH> waited_s=<n>" on success.
set -uo pipefail
player="${1:?usage: bench_memory.sh path/to/storyplayer [WxH]}"
size="${2:-1024x768}"
root="$(cd "$(dirname "$0")/.." && pwd)"
W="${size%x*}" H="${size#*x}"
span=5

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "memory: $tool is missing"; exit 2; }
done

display=""
for n in $(seq 91 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "memory: no free X display"; exit 2; }

Xvfb "$display" -screen 0 "${W}x${H}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$raw"
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The sound goes to a file (SDL's disk driver, at the pace of a sound card),
# which tells whether music plays.
raw="$(mktemp /tmp/storymem-XXXXXX.raw)"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
cd "$root"
"$player" >/dev/null 2>&1 &
pid=$!

# The main window is maximized: the only window as large as the screen.
main_up() {
  xwininfo -root -children 2>/dev/null | grep -E "^ +0x[0-9a-f]+ " | awk '{print $1}' | while read -r id; do
    if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
      geo="$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w"x"h}')"
      [ "$geo" = "${W}x${H}" ] && { echo "$id"; break; }
    fi
  done
}
start=$SECONDS
win=""
while [ $((SECONDS - start)) -lt 40 ]; do
  kill -0 "$pid" 2>/dev/null || { echo "memory: the player ended early"; exit 1; }
  win="$(main_up)"
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "memory: no main window after 40 s"; exit 1; }
sleep 1

# CPU of the whole process (every thread) over `span` seconds, in percent of one core.
cpu_pct() {
  local t0 t1 hz
  hz="$(getconf CLK_TCK)"
  t0="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  sleep "$span"
  t1="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$span" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'
}
# The main window waits for a click, with the notice screen on the stage.
idle_cpu="$(cpu_pct)"
# The first step shows the title line; the second starts the music and the
# black wipe (1.3 s) to the first background.
xdotool key --clearmodifiers space
sleep 1
xdotool key --clearmodifiers space
sleep 4
# The window waits for the next click while the piece plays.
music_cpu="$(cpu_pct)"

# Music plays: the last second of the output is not silent.
music=no
if [ "$(tail -c 176400 "$raw" | tr -d '\0' | wc -c)" -gt 0 ]; then music=yes; fi
hwm="$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status")"
rss="$(awk '/^VmRSS:/{print $2}' "/proc/$pid/status")"
echo "VmHWM_kB=$hwm VmRSS_kB=$rss music=$music idle_cpu_pct=$idle_cpu music_cpu_pct=$music_cpu screen=$size waited_s=$((SECONDS - start))"
