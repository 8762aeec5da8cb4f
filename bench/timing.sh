# Timing helpers shared by the bench scripts (sourced, not run). Each run is timed as a whole
# process by /usr/bin/time: wall seconds, CPU seconds (user + system, children included) and
# peak memory. Callers alternate their commands run by run, so a machine that speeds up or
# slows down during the bench weighs on every command alike; the medians are quoted.
#   $timing_dir   where the figures of each label are collected (set before use)

# timed LABEL COMMAND...: one run; appends "wall cpu peak_kb" to the label's figures.
timed() {
  local label=$1
  shift
  sync
  /usr/bin/time -f "%e %U %S %M" -o "$timing_dir/time.txt" "$@" >/dev/null 2>"$timing_dir/stderr.txt" ||
    { echo "$label failed:" >&2; cat "$timing_dir/stderr.txt" >&2; exit 1; }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$timing_dir/time.txt" >>"$timing_dir/$label.times"
}

# median LABEL COLUMN: the median of one column (1 wall, 2 cpu, 3 peak_kb) of the label's runs.
median() {
  local values
  values=$(cut -d' ' -f"$2" "$timing_dir/$1.times" | sort -n)
  local count
  count=$(echo "$values" | wc -l)
  echo "$values" | sed -n "$(( (count + 1) / 2 ))p"
}

forget() { rm -f "$timing_dir"/*.times; }

# report_row NAME LABEL [REFERENCE_LABEL]: medians of wall and CPU, peak memory, and against a
# reference label the ratios of the medians.
report_row() {
  local name=$1 label=$2 reference=${3:-}
  local wall cpu peak
  wall=$(median "$label" 1); cpu=$(median "$label" 2); peak=$(median "$label" 3)
  printf '  %-28s wall %7.2f s   cpu %7.2f s   peak %5d MB' "$name" "$wall" "$cpu" $((peak / 1024))
  if [ -n "$reference" ]; then
    printf '   program/this: wall %5.2f  cpu %5.2f' \
      "$(echo "$(median "$reference" 1) / $wall" | bc -l)" \
      "$(echo "$(median "$reference" 2) / $cpu" | bc -l)"
  fi
  printf '\n'
}

# The multi-threaded bzip2 peers, installed here (they are bench tools, not build needs).
ensure_parallel_peers() {
  command -v lbzip2 >/dev/null && command -v pbzip2 >/dev/null && return
  echo "installing lbzip2 and pbzip2" >&2
  apt-get install -y -qq lbzip2 pbzip2 >/dev/null
}

# The CPUs this shell may run on: every peer gets as many threads as the program would.
usable_cpus() { nproc; }
