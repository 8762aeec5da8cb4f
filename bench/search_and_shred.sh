#!/usr/bin/env bash
# Find in Files and secure shredding beside the references:
#   Find in Files over a large archive (the 200 MB mixed corpus, one stream per file) with a
#     phrase that occurs nowhere, so every file is expanded and scanned to its end:
#       reference   bzip2 -dc STREAMS | grep -c PHRASE    (the archive's data section)
#       program     tarnvel-cli find-in-files ARCHIVE PHRASE
#   the same over an archive holding one 1 GiB file, with the program's peak memory;
#   a nine-pass shred of a SHRED_MB file (default 256):
#       reference   nine times dd if=/dev/zero of=FILE bs=2048 conv=notrunc,fsync
#       program     tarnvel-cli shred --secure --yes FILE
# Runs alternate between reference and program; prints the median of RUNS runs (default 3),
# peak memory and the ratio program/reference (goal: at most 1.10; peak under 64 MB).
#   bench/search_and_shred.sh [RUNS]        (BUILD_DIR, BENCH_DIR, SHRED_MB may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
work=${BENCH_DIR:-/tmp/tarnvel-bench}/search-and-shred
shred_mb=${SHRED_MB:-256}
cli="$build/tarnvel-cli"
[ -x "$cli" ] || { echo "build first: scripts/build" >&2; exit 1; }
mkdir -p "$work"
phrase="a phrase that occurs nowhere at all"

# seconds_and_peak COMMAND...: one timed run, prints "seconds peak_kb".
seconds_and_peak() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; exit 1; }
  cat "$work/time.txt"
}
median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

# archive_of NAME CORPUS: the program's own backup of CORPUS as $work/NAME.all, and its data
# section alone as $work/NAME.streams (the bzip2 streams end to end), made once.
archive_of() {
  local name=$1 corpus=$2
  [ -f "$work/$name.all" ] && [ -f "$work/$name.streams" ] && return
  rm -rf "$work/program" "$work/target"
  mkdir -p "$work/program" "$work/target"
  "$cli" --program-folder "$work/program" backup --target "$work/target" --source "$corpus" \
    --this-time-only >"$work/backup.out"
  mv "$(tail -n 1 "$work/backup.out")" "$work/$name.all"
  local catalogue_length
  catalogue_length=$(od -An -tu4 -N4 "$work/$name.all" | tr -d ' ')
  tail -c +$((9 + catalogue_length)) "$work/$name.all" >"$work/$name.streams"
  rm -rf "$work/program" "$work/target"
}

# compare_search NAME: alternates the reference and the program, prints the table lines.
compare_search() {
  local name=$1 ref_times=() our_times=() ref_peak=0 our_peak=0 s kb
  for _ in $(seq "$runs"); do
    read -r s kb < <(seconds_and_peak sh -c \
      "bzip2 -dc '$work/$name.streams' | grep -c '$phrase' || true")
    ref_times+=("$s"); [ "$kb" -gt "$ref_peak" ] && ref_peak=$kb
    read -r s kb < <(seconds_and_peak "$cli" find-in-files "$work/$name.all" "$phrase" --yes)
    our_times+=("$s"); [ "$kb" -gt "$our_peak" ] && our_peak=$kb
  done
  local ref our
  ref=$(printf '%s\n' "${ref_times[@]}" | median)
  our=$(printf '%s\n' "${our_times[@]}" | median)
  printf '%-22s %-24s %9s %9d\n' "$name" "bzip2 -dc | grep -c" "$ref" $((ref_peak / 1024))
  printf '%-22s %-24s %9s %9d\n' "$name" "tarnvel find-in-files" "$our" $((our_peak / 1024))
  printf '%-22s program/reference = %.3f\n' "$name" "$(echo "$our / $ref" | bc -l)"
}

bench/make_corpus.py mixed "${BENCH_DIR:-/tmp/tarnvel-bench}/mixed"
bench/make_corpus.py huge "$work/huge"
archive_of mixed "${BENCH_DIR:-/tmp/tarnvel-bench}/mixed"
archive_of huge "$work/huge"

printf '%-22s %-24s %9s %9s\n' case tool seconds peak_MB
compare_search mixed
compare_search huge

# Shredding: a fresh file of the same bytes before every run, flushed before the clock starts.
fresh_file() {
  head -c $((shred_mb * 1024 * 1024)) /dev/urandom >"$work/victim.all"
  sync "$work/victim.all"
}
nine_dd_passes() {
  for _ in 1 2 3 4 5 6 7 8 9; do
    dd if=/dev/zero of="$1" bs=2048 count=$(( ($(stat -c %s "$1") + 2047) / 2048 )) \
      conv=notrunc,fsync status=none
  done
}
export -f nine_dd_passes
ref_times=() our_times=()
for _ in $(seq "$runs"); do
  fresh_file
  read -r s _ < <(seconds_and_peak bash -c "nine_dd_passes '$work/victim.all'")
  ref_times+=("$s")
  fresh_file
  read -r s _ < <(seconds_and_peak "$cli" shred --secure --yes "$work/victim.all")
  our_times+=("$s")
  [ ! -e "$work/victim.all" ] || { echo "shred left the file behind" >&2; exit 1; }
done
rm -f "$work/victim.all"
ref=$(printf '%s\n' "${ref_times[@]}" | median)
our=$(printf '%s\n' "${our_times[@]}" | median)
printf '%-22s %-24s %9s\n' "shred ${shred_mb} MB x9" "9 x dd bs=2048 fsync" "$ref"
printf '%-22s %-24s %9s\n' "shred ${shred_mb} MB x9" "tarnvel shred --secure" "$our"
printf '%-22s program/reference = %.3f\n' "shred ${shred_mb} MB x9" "$(echo "$our / $ref" | bc -l)"
