#!/usr/bin/env bash
# FTP upload speed beside the reference: a 200 MB archive sent to a loopback FTP server
# (tests/ftp/ftp_test_server.py, pyftpdlib) by
#   (a) curl -P - -T FILE ftp://...     active mode, the reference
#   (b) tarnvel-cli upload FILE --yes   the program (active mode, 64 KiB pieces)
# The runs alternate between the two; each uploaded file is compared with the original.
# Prints the median wall time of RUNS runs (default 11), the median CPU time of the client
# (user + system), peak memory, and the ratio b/a of the wall times (goal: at most 1.10).
# The single-threaded Python server sets the pace, so the wall times swing with the load of
# the machine: run it on an otherwise idle machine. The files live in /dev/shm when it has
# room, so the disk does not set the pace either.
#   bench/ftp_upload.sh [RUNS] [SIZE_MB]      (BUILD_DIR, BENCH_DIR may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}
size_mb=${2:-200}
build=$(realpath "${BUILD_DIR:-build}")
cli="$build/tarnvel-cli"
[ -x "$cli" ] || { echo "build first: scripts/build" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl is missing: scripts/bootstrap" >&2; exit 1; }
bench_dir=${BENCH_DIR:-}
if [ -z "$bench_dir" ]; then
  bench_dir=${TMPDIR:-/tmp}
  shm_free_mb=$(df -Pm /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
  [ -n "$shm_free_mb" ] && [ "$shm_free_mb" -gt $((size_mb * 3)) ] && bench_dir=/dev/shm
fi
work=$(mktemp -d "$bench_dir/tarnvel-ftp-bench.XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root" "$work/program"
archive="$work/bench.all"
head -c "$((size_mb * 1024 * 1024))" /dev/urandom >"$archive"

/usr/bin/python3 tests/ftp/ftp_test_server.py --root "$work/root" --log "$work/commands.log" \
  --user bench --password bench >"$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -1 "$work/port")
[ -n "$port" ] || { echo "the FTP server did not start" >&2; exit 1; }

"$cli" --program-folder "$work/program" settings set --ftp-host "127.0.0.1:$port" \
  --ftp-user bench --ftp-password bench --ftp-folder /

# timed NAME COMMAND...: one run; appends its wall time, CPU time and peak memory to
# $work/NAME.times, NAME.cpu and NAME.kb.
timed() {
  local name=$1; shift
  rm -f "$work/root/bench.all"
  sync
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; exit 1; }
  cmp -s "$archive" "$work/root/bench.all" || { echo "$name: the uploaded file differs" >&2; exit 1; }
  read -r seconds user system kb <"$work/time.txt"
  echo "$seconds" >>"$work/$name.times"
  echo "$user + $system" | bc -l >>"$work/$name.cpu"
  echo "$kb" >>"$work/$name.kb"
}

median() { sort -n "$1" | sed -n "$(( ($(wc -l <"$1") + 1) / 2 ))p"; }
peak_mb() { echo $(( $(sort -n "$1" | tail -1) / 1024 )); }

run_curl() { timed curl curl -sS -P - -T "$archive" "ftp://bench:bench@127.0.0.1:$port/"; }
run_tarnvel() { timed tarnvel "$cli" --program-folder "$work/program" upload "$archive" --yes; }
# Each tool goes first in every other round, so neither always meets the disk after the other.
for round in $(seq "$runs"); do
  if [ $((round % 2)) -eq 1 ]; then run_curl; run_tarnvel; else run_tarnvel; run_curl; fi
done

a=$(median "$work/curl.times")
b=$(median "$work/tarnvel.times")
printf '%s MB to a loopback server in %s, %s runs each, load average %s\n' \
  "$size_mb" "$work" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'wall seconds: curl %s| tarnvel %s\n' "$(tr '\n' ' ' <"$work/curl.times")" \
  "$(tr '\n' ' ' <"$work/tarnvel.times")"
printf '%-10s %12s %10s %14s %10s\n' tool median_wall_s MB_per_s median_cpu_s peak_MB
for tool in curl tarnvel; do
  wall=$(median "$work/$tool.times")
  printf '%-10s %12s %10.1f %14.2f %10d\n' "$tool" "$wall" "$(echo "$size_mb / $wall" | bc -l)" \
    "$(median "$work/$tool.cpu")" "$(peak_mb "$work/$tool.kb")"
done
printf 'tarnvel/curl = %.3f (goal <= 1.10)\n' "$(echo "$b / $a" | bc -l)"
