#!/usr/bin/env bash
# The open catalogue at scale: generated generation-3 archives of 200,000 and 1,000,000
# entries (goal: a 1,000,000-entry archive opens, lists and sorts in under 2 s, and an open
# catalogue costs at most 250 bytes per entry).
#   tarnvel-cli list ARCHIVE      wall and processor seconds, peak RSS, bytes per entry
#   maintenance_view_bench        open and build the view, then each column sorted twice
# Medians of RUNS runs (default 3).   bench/catalogue.sh [RUNS]   (BUILD_DIR, BENCH_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
work=${BENCH_DIR:-/tmp/tarnvel-bench}/catalogue
cli="$build/tarnvel-cli"
view_bench="$build/bench/maintenance_view_bench"
[ -x "$cli" ] && [ -x "$view_bench" ] ||
  { echo "build first: cmake --build $build --target tarnvel-cli maintenance_view_bench" >&2; exit 1; }
mkdir -p "$work"
median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

# The process that holds nothing but the program: its peak RSS is subtracted per entry.
/usr/bin/time -v "$cli" --help >/dev/null 2>"$work/idle.txt" || true
idle_kb=$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/idle.txt")

for entries in 200000 1000000; do
  archive="$work/entries-$entries.all"
  [ -f "$archive" ] || "$view_bench" make "$archive" "$entries"
  walls=() cpus=() peaks=()
  for _ in $(seq "$runs"); do
    /usr/bin/time -v "$cli" list "$archive" >/dev/null 2>"$work/time.txt"
    walls+=("$(awk -F': ' '/Elapsed \(wall/ { n = split($2, p, ":"); print p[n] + (n > 1 ? 60 * p[n-1] : 0) }' "$work/time.txt")")
    cpus+=("$(awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } END { printf "%.2f", u + s }' "$work/time.txt")")
    peaks+=("$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time.txt")")
  done
  wall=$(printf '%s\n' "${walls[@]}" | median)
  cpu=$(printf '%s\n' "${cpus[@]}" | median)
  peak=$(printf '%s\n' "${peaks[@]}" | median)
  echo "list $entries entries: wall ${wall} s, cpu ${cpu} s, peak RSS $((peak / 1024)) MB," \
       "$(( (peak - idle_kb) * 1024 / entries )) bytes per entry"
  "$view_bench" measure "$archive" | grep -E 'open_and_build|sort_column_[0-7]_click_1|peak' |
    sed "s/^/  view $entries: /"
done
