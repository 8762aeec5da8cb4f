#!/usr/bin/env bash
# Archive Maintenance beside the references:
#   restoring every entry of a large archive (the program's own backup of the 200 MB mixed
#   corpus, one stream per file):
#       reference   bzip2 -dc STREAMS > FILE     (the archive's data section, end to end)
#       program     tarnvel-cli restore ARCHIVE --to DIR
#     goal: program/reference at most 1.10;
#   a 100,000-entry archive opened and its view model built (goal under 1 s), sorted by each
#   column with two header clicks (goal under 0.3 s each), peak memory (goal under 200 MB).
# Restore runs alternate between reference and program; medians of RUNS runs (default 3).
#   bench/maintenance.sh [RUNS]        (BUILD_DIR and BENCH_DIR may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
work=${BENCH_DIR:-/tmp/tarnvel-bench}/maintenance
cli="$build/tarnvel-cli"
view_bench="$build/bench/maintenance_view_bench"
[ -x "$cli" ] && [ -x "$view_bench" ] ||
  { echo "build first: cmake --build $build --target tarnvel-cli maintenance_view_bench" >&2; exit 1; }
mkdir -p "$work"

# seconds_and_peak COMMAND...: one timed run, prints "wall_seconds peak_kb cpu_seconds" (cpu:
# user + system of the command and its children; on a busy machine the steadier figure).
seconds_and_peak() {
  /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; exit 1; }
  awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time.txt"
}
median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

# The large archive: the program's own backup of the mixed corpus, and its data section.
corpus=${BENCH_DIR:-/tmp/tarnvel-bench}/mixed
[ -d "$corpus" ] || bench/make_corpus.py mixed "$corpus"
if [ ! -f "$work/mixed.all" ] || [ ! -f "$work/mixed.streams" ]; then
  rm -rf "$work/program" "$work/target"
  mkdir -p "$work/program" "$work/target"
  "$cli" --program-folder "$work/program" backup --target "$work/target" --source "$corpus" \
    --this-time-only >"$work/backup.out"
  mv "$(tail -n 1 "$work/backup.out")" "$work/mixed.all"
  catalogue_length=$(od -An -tu4 -N4 "$work/mixed.all" | tr -d ' ')
  tail -c +$((9 + catalogue_length)) "$work/mixed.all" >"$work/mixed.streams"
  rm -rf "$work/program" "$work/target"
fi
entries=$("$cli" info "$work/mixed.all" | sed -n 2p | awk '{ print $1 }')

ref_times=(); our_times=(); ref_cpus=(); our_cpus=(); our_peak=0
for _ in $(seq "$runs"); do
  rm -f "$work/reference.out"
  read -r s _ c < <(seconds_and_peak sh -c "bzip2 -dc '$work/mixed.streams' > '$work/reference.out'")
  ref_times+=("$s"); ref_cpus+=("$c")
  rm -f "$work/reference.out"
  rm -rf "$work/restored"
  read -r s kb c < <(seconds_and_peak "$cli" restore "$work/mixed.all" --to "$work/restored")
  our_times+=("$s"); our_cpus+=("$c"); [ "$kb" -gt "$our_peak" ] && our_peak=$kb
  rm -rf "$work/restored"
done
ref=$(printf '%s\n' "${ref_times[@]}" | median)
our=$(printf '%s\n' "${our_times[@]}" | median)
ref_cpu=$(printf '%s\n' "${ref_cpus[@]}" | median)
our_cpu=$(printf '%s\n' "${our_cpus[@]}" | median)
echo "restore every entry ($entries files, $(du -sm "$corpus" | cut -f1) MB), medians of $runs runs"
printf '  reference bzip2 -dc     %6.2f s   (cpu %6.2f s)\n' "$ref" "$ref_cpu"
printf '  tarnvel-cli restore     %6.2f s   (cpu %6.2f s)   peak %d MB\n' "$our" "$our_cpu" \
  $((our_peak / 1024))
printf '  ratio                   %6.2f     (cpu %6.2f)     goal at most 1.10\n' \
  "$(echo "$our / $ref" | bc -l)" "$(echo "$our_cpu / $ref_cpu" | bc -l)"

# The 100,000-entry archive and the view model.
[ -f "$work/entries-100000.all" ] || "$view_bench" make "$work/entries-100000.all" 100000
echo "view model of 100,000 entries (goals: open and build under 1 s, each sort under 0.3 s,"
echo "peak under 200 MB)"
"$view_bench" measure "$work/entries-100000.all" | sed 's/^/  /'
