#!/usr/bin/env bash
# Backup speed and memory beside the references, on two generated corpora:
#   (a) tar -cf - SRC | bzip2 -9 > out           the everyday tool
#   (b) ideal_bzip2_bench SRC                    each file its own bzip2 stream, in memory
#   (c) tarnvel-cli backup                       the program
# Prints the median wall time of RUNS runs (default 3), peak memory, and the ratios c/b, c/a.
# Then backs up a tree holding a 1 GiB file once and reports the program's peak memory.
#   bench/backup.sh [RUNS]        (BUILD_DIR, BENCH_DIR may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
work=${BENCH_DIR:-/tmp/tarnvel-bench}
mkdir -p "$work"
cli="$build/tarnvel-cli"
ideal="$build/bench/ideal_bzip2_bench"
[ -x "$cli" ] && [ -x "$ideal" ] || { echo "build first: scripts/build" >&2; exit 1; }

for corpus in mixed small; do bench/make_corpus.py "$corpus" "$work/$corpus"; done

# measure NAME COMMAND...: runs the command $runs times, prints "median_seconds peak_kb".
measure() {
  local times=() peak=0
  for _ in $(seq "$runs"); do
    sync
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
      { cat "$work/stderr.txt" >&2; exit 1; }
    read -r seconds kb <"$work/time.txt"
    times+=("$seconds")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")" "$peak"
}

tarnvel_backup() {
  local corpus=$1
  rm -rf "$work/program" "$work/target"
  mkdir -p "$work/program" "$work/target"
  "$cli" --program-folder "$work/program" backup --target "$work/target" --source "$corpus" --this-time-only
}

printf '%-8s %-10s %10s %10s\n' corpus tool seconds peak_MB
for corpus in mixed small; do
  src="$work/$corpus"
  read -r a_s a_kb < <(measure sh -c "tar -cf - -C '$src' . | bzip2 -9 > '$work/out.tar.bz2'")
  read -r b_s b_kb < <(measure "$ideal" "$src")
  export -f tarnvel_backup; export cli work
  read -r c_s c_kb < <(measure bash -c "tarnvel_backup '$src'")
  printf '%-8s %-10s %10s %10d\n' "$corpus" "tar+bzip2" "$a_s" $((a_kb / 1024))
  printf '%-8s %-10s %10s %10d\n' "$corpus" "ideal" "$b_s" $((b_kb / 1024))
  printf '%-8s %-10s %10s %10d\n' "$corpus" "tarnvel" "$c_s" $((c_kb / 1024))
  printf '%-8s tarnvel/ideal = %.3f   tarnvel/tar+bzip2 = %.3f\n' "$corpus" \
    "$(echo "$c_s / $b_s" | bc -l)" "$(echo "$c_s / $a_s" | bc -l)"
done

bench/make_corpus.py huge "$work/huge"
runs=1
read -r h_s h_kb < <(measure bash -c "tarnvel_backup '$work/huge'")
printf 'huge     tarnvel with a 1 GiB file: %s s, peak %d MB\n' "$h_s" $((h_kb / 1024))
