#!/usr/bin/env bash
# Backup speed and memory beside the references, on two generated corpora: a mixed tree
# (MIXED_MB, default 200 MB, files of 1 KB to 4 MB) and 50,000 small files of 1-4 KB.
#   tar+bzip2    tar -cf - SRC | bzip2 -9             the everyday tool, one thread
#   tar+lbzip2   tar -cf - SRC | lbzip2 -9 -n CPUS     multi-threaded peers on the same CPUs
#   tar+pbzip2   tar -cf - SRC | pbzip2 -9 -p CPUS
#   ideal        ideal_bzip2_bench SRC                each file its own bzip2 stream, in memory
#   tarnvel      tarnvel-cli backup                   the program
# The commands alternate run by run (RUNS rounds, default 3); for each: the median wall time, the
# median CPU time (user + system) and peak memory, and the program's ratio to it. Then, unless
# SKIP_HUGE=1, a tree holding a 1 GiB file is backed up once for the program's peak memory.
#   bench/backup.sh [RUNS]        (BUILD_DIR, BENCH_DIR, MIXED_MB, SKIP_HUGE may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
work=${BENCH_DIR:-/tmp/tarnvel-bench}
mixed_mb=${MIXED_MB:-200}
cli="$build/tarnvel-cli"
ideal="$build/bench/ideal_bzip2_bench"
[ -x "$cli" ] && [ -x "$ideal" ] || { echo "build first: scripts/build" >&2; exit 1; }
timing_dir="$work/timing"
mkdir -p "$timing_dir"
source bench/timing.sh
ensure_parallel_peers
cpus=$(usable_cpus)

bench/make_corpus.py mixed "$work/mixed-$mixed_mb" "$mixed_mb"
bench/make_corpus.py small "$work/small50k"

tarnvel_backup() {
  rm -rf "$work/program" "$work/target"
  mkdir -p "$work/program" "$work/target"
  "$cli" --program-folder "$work/program" backup --target "$work/target" --source "$1" \
    --this-time-only
}
export -f tarnvel_backup
export cli work

echo "backup, medians of $runs alternating runs, $cpus CPUs"
for corpus in "mixed-$mixed_mb" small50k; do
  src="$work/$corpus"
  forget
  for _ in $(seq "$runs"); do
    timed tar_bzip2 sh -c "tar -cf - -C '$src' . | bzip2 -9 > '$work/out.tar.bz2'"
    timed tar_lbzip2 sh -c "tar -cf - -C '$src' . | lbzip2 -9 -n $cpus > '$work/out.tar.bz2'"
    timed tar_pbzip2 sh -c "tar -cf - -C '$src' . | pbzip2 -9 -p$cpus > '$work/out.tar.bz2'"
    timed ideal "$ideal" "$src"
    timed tarnvel bash -c "tarnvel_backup '$src'"
  done
  rm -f "$work/out.tar.bz2"
  echo "$corpus ($(find "$src" -type f | wc -l) files, $(du -sm "$src" | cut -f1) MB)"
  report_row "tar | bzip2 -9" tar_bzip2 tarnvel
  report_row "tar | lbzip2 -9 -n $cpus" tar_lbzip2 tarnvel
  report_row "tar | pbzip2 -9 -p$cpus" tar_pbzip2 tarnvel
  report_row "ideal (one thread)" ideal tarnvel
  report_row "tarnvel-cli backup" tarnvel
done

[ "${SKIP_HUGE:-0}" = 1 ] && exit 0
bench/make_corpus.py huge "$work/huge"
forget
timed tarnvel_huge bash -c "tarnvel_backup '$work/huge'"
echo "huge (a 1 GiB file), one run"
report_row "tarnvel-cli backup" tarnvel_huge
