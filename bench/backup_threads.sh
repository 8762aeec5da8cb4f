#!/usr/bin/env bash
# Backup on one thread and on two beside the everyday and the parallel bzip2 tools, on three
# trees: mixed (text, random, repetitive files of 1 KB-4 MB, MIXED_MB), one big file (half
# shared libraries, half text, BIG_MB) and SMALL_FILES text files of 0.5-4 KB. Commands:
#   t1 / t2     tarnvel-cli backup --threads 1 / --threads 2
#   bzip2       tar -cf - SRC | bzip2 -9
#   lbzip2      tar -cf - SRC | lbzip2 -9 -n 2
#   pbzip2      tar -cf - SRC | pbzip2 -9 -p2
# Runs alternate (t1 t2 bzip2 lbzip2 pbzip2, RUNS times); prints per tree and command the median
# wall and CPU (user + system) seconds and the peak memory, the ratios t2/t1 and t2/bzip2, the
# load average before and after, and whether t1 and t2 wrote the same archive (cmp).
#   bench/backup_threads.sh [RUNS]   (BUILD_DIR, BENCH_DIR, MIXED_MB, BIG_MB, SMALL_FILES, TREES)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(realpath "${BUILD_DIR:-build}")
work=${BENCH_DIR:-/tmp/tarnvel-threads-bench}
mixed_mb=${MIXED_MB:-200}
big_mb=${BIG_MB:-300}
small_files=${SMALL_FILES:-50000}
trees=${TREES:-mixed big small}
cli="$build/tarnvel-cli"
[ -x "$cli" ] || { echo "build first: scripts/build" >&2; exit 1; }
for tool in lbzip2 pbzip2; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install $tool)" >&2; exit 1; }
done
mkdir -p "$work"

make_tree() {  # make_tree KIND FOLDER
  [ -d "$2" ] && return
  python3 - "$1" "$2" "$mixed_mb" "$big_mb" "$small_files" <<'PY'
import os, random, subprocess, sys
sys.path.insert(0, "bench")
from make_corpus import text, write
kind, folder, mixed_mb, big_mb, small_files = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
rng = random.Random(1)
if kind == "mixed":
    total, index = 0, 0
    while total < mixed_mb << 20:
        size = int(rng.choice([1, 4, 16, 64, 256, 1024, 4096]) * 1024 * rng.uniform(0.5, 1.0))
        kind_of_file = index % 4
        if kind_of_file == 0:
            data = text(rng, size)
        elif kind_of_file == 1:
            data = rng.randbytes(size)
        elif kind_of_file == 2:
            block = rng.randbytes(rng.randint(16, 256))
            data = (block * (size // len(block) + 1))[:size]
        else:
            data = text(rng, size // 2) + rng.randbytes(size - size // 2)
        write(os.path.join(folder, "d%02d" % (index % 37), "f%05d.dat" % index), data)
        total += size
        index += 1
elif kind == "big":
    half = big_mb << 19
    libraries = subprocess.run("find /usr/lib -name '*.so*' -type f -print0 | xargs -0 cat",
                               shell=True, capture_output=True).stdout[:half]
    os.makedirs(folder)
    with open(os.path.join(folder, "big.bin"), "wb") as f:
        f.write(libraries)
        while f.tell() < big_mb << 20:
            f.write(text(rng, min(1 << 20, (big_mb << 20) - f.tell())))
else:
    for index in range(small_files):
        write(os.path.join(folder, "d%03d" % (index // 500), "f%05d.txt" % index),
              text(rng, rng.randint(512, 4096)))
PY
}

# run NAME TREE: one timed run; appends "wall cpu peak_kb" to $work/NAME.times.
run() {
  local name=$1 tree=$2 out="$work/out"
  rm -rf "$out" && mkdir -p "$out/program" "$out/target"
  local command
  case $name in
    t1|t2) command=("$cli" --program-folder "$out/program" backup --target "$out/target"
                    --source "$tree" --this-time-only --threads "${name#t}") ;;
    bzip2) command=(sh -c "tar -cf - -C '$tree' . | bzip2 -9 > '$out/target/a.tar.bz2'") ;;
    lbzip2) command=(sh -c "tar -cf - -C '$tree' . | lbzip2 -9 -n 2 > '$out/target/a.tar.bz2'") ;;
    pbzip2) command=(sh -c "tar -cf - -C '$tree' . | pbzip2 -9 -p2 > '$out/target/a.tar.bz2'") ;;
  esac
  sync
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "${command[@]}" >"$work/stdout.txt" \
    2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
  read -r wall user system kb <"$work/time.txt"
  echo "$wall $(echo "$user + $system" | bc) $kb" >>"$work/$name.times"
  if [ "$name" = t1 ] || [ "$name" = t2 ]; then
    cp "$(find "$out/target" -name '*.all')" "$work/$name.all"
  fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for tree_kind in $trees; do
  tree="$work/tree-$tree_kind"
  make_tree "$tree_kind" "$tree"
  echo "== $tree_kind: $(find "$tree" -type f | wc -l) files, $(du -sm "$tree" | cut -f1) MB;" \
       "CPUs $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  rm -f "$work"/*.times
  for _ in $(seq "$runs"); do
    for name in t1 t2 bzip2 lbzip2 pbzip2; do run "$name" "$tree"; done
  done
  declare -A wall
  for name in t1 t2 bzip2 lbzip2 pbzip2; do
    wall[$name]=$(cut -d' ' -f1 "$work/$name.times" | median)
    printf "%-7s wall %7.2f s  cpu %7.2f s  peak %6d KB   (walls: %s)\n" "$name" "${wall[$name]}" \
      "$(cut -d' ' -f2 "$work/$name.times" | median)" \
      "$(cut -d' ' -f3 "$work/$name.times" | sort -n | tail -1)" \
      "$(cut -d' ' -f1 "$work/$name.times" | tr '\n' ' ')"
  done
  echo "t2/t1 $(echo "scale=2; ${wall[t2]} / ${wall[t1]}" | bc)" \
       " t2/bzip2 $(echo "scale=2; ${wall[t2]} / ${wall[bzip2]}" | bc)" \
       " cmp t1 t2: $(cmp "$work/t1.all" "$work/t2.all" && echo same)" \
       " load after: $(cut -d' ' -f1-3 /proc/loadavg)"
done
