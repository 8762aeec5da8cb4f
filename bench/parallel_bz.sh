#!/usr/bin/env bash
# One big file compressed on one thread and on two (parallel_bz_bench), runs alternating:
# median wall and CPU time, the cut pass alone, and a check that all runs wrote the same bytes.
# The file (SIZE_MB, default 64) is the system's shared libraries followed by generated text,
# so it has binary and text blocks; bzip2 -9 of it is compared once with the bench's output.
#   bench/parallel_bz.sh [RUNS]        (BUILD_DIR, BENCH_DIR, SIZE_MB may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
work=${BENCH_DIR:-/tmp/tarnvel-bench}
size_mb=${SIZE_MB:-64}
bench="$build/bench/parallel_bz_bench"
[ -x "$bench" ] || { echo "build first: scripts/build" >&2; exit 1; }
mkdir -p "$work"
file="$work/big-$size_mb.bin"
if [ ! -f "$file" ]; then
  half=$((size_mb * 1024 * 1024 / 2))
  { { find /usr/lib -name '*.so*' -type f -print0 | xargs -0 cat 2>/dev/null || true; } |
      head -c "$half"
    python3 -c "
import random, sys
random.seed(5)
words = 'backup archive stream block file restore catalogue the of a to and 42 1999'.split()
out = sys.stdout
n = 0
while n < $half:
    line = ' '.join(random.choice(words) for _ in range(random.randint(3, 14))) + '\n'
    out.write(line); n += len(line)
" | head -c "$half"; } >"$file"
fi
echo "CPUs: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" "$file" "$runs"
