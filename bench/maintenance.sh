#!/usr/bin/env bash
# Archive Maintenance beside the references:
#   restoring every entry and verifying the program's own backup of two trees (the mixed
#   corpus, MIXED_MB default 200 MB, and 50,000 small files), beside a tar.bz2 of the same files:
#       bzip2 -dc TAR.BZ2                   expanding, one thread, nothing written
#       tar -xf TAR.BZ2 -C DIR             expanding and writing the files, one thread
#       lbzip2 -dc -n CPUS TAR.BZ2         expanding on every CPU
#       tarnvel-cli restore ARCHIVE --to DIR, tarnvel-cli verify ARCHIVE
#     goal: restore and verify at most 0.60x bzip2 -dc on every core;
#   a 100,000-entry archive opened and its view model built (goal under 1 s), sorted by each
#   column with two header clicks (goal under 0.3 s each), peak memory (goal under 200 MB).
# The commands alternate run by run; medians of wall and CPU time (user + system) of RUNS runs
# (default 3), and the program's ratio to each reference.
#   bench/maintenance.sh [RUNS]        (BUILD_DIR, BENCH_DIR and MIXED_MB may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
bench_dir=${BENCH_DIR:-/tmp/tarnvel-bench}
work=$bench_dir/maintenance
mixed_mb=${MIXED_MB:-200}
cli="$build/tarnvel-cli"
view_bench="$build/bench/maintenance_view_bench"
[ -x "$cli" ] && [ -x "$view_bench" ] ||
  { echo "build first: cmake --build $build --target tarnvel-cli maintenance_view_bench" >&2; exit 1; }
timing_dir="$work/timing"
mkdir -p "$timing_dir"
source bench/timing.sh
ensure_parallel_peers
cpus=$(usable_cpus)

# archive_of NAME CORPUS: the program's backup of CORPUS as $work/NAME.all and a tar.bz2 of
# the same files as $work/NAME.tar.bz2, made once.
archive_of() {
  local name=$1 corpus=$2
  [ -f "$work/$name.all" ] && [ -f "$work/$name.tar.bz2" ] && return
  rm -rf "$work/program" "$work/target"
  mkdir -p "$work/program" "$work/target"
  "$cli" --program-folder "$work/program" backup --target "$work/target" --source "$corpus" \
    --this-time-only >"$work/backup.out"
  mv "$(tail -n 1 "$work/backup.out")" "$work/$name.all"
  tar -cf - -C "$corpus" . | bzip2 -9 >"$work/$name.tar.bz2"
  rm -rf "$work/program" "$work/target"
}

echo "restore and verify, medians of $runs alternating runs, $cpus CPUs"
bench/make_corpus.py mixed "$bench_dir/mixed-$mixed_mb" "$mixed_mb"
bench/make_corpus.py small "$bench_dir/small50k"
for corpus in "mixed-$mixed_mb" small50k; do
  archive_of "$corpus" "$bench_dir/$corpus"
  archive="$work/$corpus.all"
  tarball="$work/$corpus.tar.bz2"
  forget
  for _ in $(seq "$runs"); do
    timed bzip2_dc sh -c "bzip2 -dc '$tarball' >/dev/null"
    rm -rf "$work/untarred" && mkdir -p "$work/untarred"
    timed tar_x tar -xf "$tarball" -C "$work/untarred"
    rm -rf "$work/untarred"
    timed lbzip2_dc sh -c "lbzip2 -dc -n $cpus '$tarball' >/dev/null"
    rm -rf "$work/restored"
    timed restore "$cli" restore "$archive" --to "$work/restored"
    rm -rf "$work/restored"
    timed verify "$cli" verify "$archive"
  done
  echo "$corpus ($("$cli" info "$archive" | sed -n 2p | awk '{ print $1 }') entries," \
    "$(du -sm "$bench_dir/$corpus" | cut -f1) MB)"
  report_row "bzip2 -dc" bzip2_dc restore
  report_row "tar -xf" tar_x restore
  report_row "lbzip2 -dc -n $cpus" lbzip2_dc restore
  report_row "tarnvel-cli restore" restore
  report_row "bzip2 -dc (to verify)" bzip2_dc verify
  report_row "tarnvel-cli verify" verify
done

# The 100,000-entry archive and the view model.
[ -f "$work/entries-100000.all" ] || "$view_bench" make "$work/entries-100000.all" 100000
echo "view model of 100,000 entries (goals: open and build under 1 s, each sort under 0.3 s,"
echo "peak under 200 MB)"
"$view_bench" measure "$work/entries-100000.all" | sed 's/^/  /'
