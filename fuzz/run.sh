#!/usr/bin/env bash
# Builds the fuzzers with clang (build/fuzz) and runs each for the given
# number of seconds (default 20), all at once. Starts from the seed corpus
# in fuzz/corpus/ plus what earlier runs found (build/fuzz/corpus/); an
# input that crashes, trips a sanitizer, leaks or hangs is kept in
# build/fuzz/artifacts/<target>/ and makes the script fail.
#   fuzz/run.sh [seconds]
# FUZZ_CORPUS=seeds: start from the seeds only (a scratch corpus, so that the
#   time stays what was asked for; the smoke test uses this).
# FUZZ_JOBS=n: n worker processes per target (libFuzzer's fork mode).
set -uo pipefail
secs="${1:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="$root/build/fuzz"
targets=(scenario_store save_file script_step numbers bmp midi_file sf2)
corpus="$out/corpus"
[ "${FUZZ_CORPUS:-}" = seeds ] && corpus="$out/smoke-corpus"

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing"; exit 1; }
mkdir -p "$out"
# One run at a time in this folder (two test runs may start it at once).
exec 9>"$out/.lock"
flock 9
if [ ! -f "$out/build.ninja" ]; then
  CXX=clang++ cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
cmake --build "$out" -j "$(nproc)" >"$out/build.log" 2>&1 || { tail -40 "$out/build.log"; exit 1; }
[ "$corpus" = "$out/smoke-corpus" ] && rm -rf "$corpus"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:symbolize=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t" "$out/artifacts/$t"
  args=(-max_total_time="$secs" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$out/artifacts/$t/" "$corpus/$t" "$here/corpus/$t")
  [ -n "${FUZZ_JOBS:-}" ] && args+=(-fork="$FUZZ_JOBS" -ignore_crashes=0)
  case $t in
    script_step) args+=(-dict="$here/script.dict" -max_len=8192) ;;
    numbers) args+=(-dict="$here/numbers.dict" -max_len=256) ;;
    save_file) args+=(-max_len=512) ;;
    scenario_store) args+=(-dict="$here/script.dict") ;;
    # A picture at the cap takes 16 MB; a reader that allocates far more is a finding.
    bmp) args+=(-max_len=65536 -malloc_limit_mb=64) ;;
    midi_file) args+=(-dict="$here/midi.dict" -max_len=65536 -malloc_limit_mb=512) ;;
    sf2) args+=(-dict="$here/sf2.dict" -max_len=16384 -malloc_limit_mb=256) ;;
  esac
  "$out/fuzz_$t" "${args[@]}" >"$out/$t.log" 2>&1 &
  pids+=($!)
done

status=0
printf '%-16s %12s %8s %8s %10s  %s\n' target executions cov ft "exec/s" result
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  wait "${pids[$i]}"
  rc=$?
  log="$out/$t.log"
  last="$(grep -aE '^#[0-9]+' "$log" | tail -1)"
  runs="$(grep -aoE 'stat::number_of_executed_units: *[0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$')"
  [ -n "$runs" ] || runs="$(grep -oE '^#[0-9]+' <<<"$last" | tr -d '#')"
  cov="$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+')"
  ft="$(grep -oE 'ft: [0-9]+' <<<"$last" | grep -oE '[0-9]+')"
  eps="$(grep -aoE 'stat::average_exec_per_sec: *[0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$')"
  [ -n "$eps" ] || eps="$(grep -oE 'exec/s: [0-9]+' <<<"$last" | grep -oE '[0-9]+')"
  if [ "$rc" -eq 0 ]; then result=ok; else result="FAILED (see $log)"; status=1; fi
  printf '%-16s %12s %8s %8s %10s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${eps:-?}" "$result"
  if [ "$rc" -ne 0 ]; then
    grep -aE -m3 -A12 '==== finding|ERROR: (Address|Leak|Undefined)|runtime error|ERROR: libFuzzer' "$log" | head -30
    ls "$out/artifacts/$t/" 2>/dev/null | sed 's/^/    kept: /'
  fi
done
exit $status
