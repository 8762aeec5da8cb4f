#!/usr/bin/env bash
# The Archive Maintenance window with a 100,000-entry archive, offscreen: opening it until its
# rows are painted (goal: within 1.5 s) and each header click until the re-sorted rows are
# painted (goal: within 0.5 s each), beside the core's own view-model figures.
#   bench/log_view.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
window_bench="$build/bench/log_view_bench"
view_bench="$build/bench/maintenance_view_bench"
[ -x "$window_bench" ] && [ -x "$view_bench" ] ||
  { echo "build first: cmake --build $build --target log_view_bench maintenance_view_bench" >&2
    exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$view_bench" make "$work/entries-100000.all" 100000
echo "core view model (open and build, each sort):"
"$view_bench" measure "$work/entries-100000.all" | sed 's/^/  /'
echo "window, offscreen (goals: rows shown within 1.5 s, each sort within 0.5 s):"
QT_QPA_PLATFORM=offscreen "$window_bench" "$work/entries-100000.all" 2>/dev/null |
  awk '{ goal = ($1 ~ /^open/) ? 1.5 : 0.5
         printf "  %-34s %6.3f s  %s\n", $1, $2, ($2 <= goal ? "ok" : "OVER GOAL") }'
