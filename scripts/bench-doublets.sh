#!/usr/bin/env bash
# Measures the doublet check (zitavo-cli doublets, initial boxes Source, Issue, Year) on
# generated libraries of 100 000 and 1 000 000 references, beside the sqlite3 shell grouping
# the same fields of the same records, and prints wall and CPU (user+sys) times with the two
# targets: within 3x of sqlite3, and linear (1 000 000 records no more than 12x 100 000).
# Builds in Release and generates the libraries once into $ZITAVO_BENCH_DIR (default /tmp/zitavo-bench).
# Settings: ZITAVO_BENCH_BUILD (build folder, default build-bench), ZITAVO_BENCH_RUNS (runs per
# command, default 3), ZITAVO_BENCH_JOBS (build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZITAVO_BENCH_BUILD:-build-bench}
runs=${ZITAVO_BENCH_RUNS:-3}
jobs=${ZITAVO_BENCH_JOBS:-$(nproc)}
export ZITAVO_BENCH_DIR=${ZITAVO_BENCH_DIR:-/tmp/zitavo-bench}

for tool in cmake ninja hyperfine sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "bench-doublets: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target zitavo-genlib zitavo-cli
genlib="$build/bench/zitavo-genlib"
cli="$build/src/cli/zitavo-cli"

work=$(mktemp -d "$ZITAVO_BENCH_DIR/doublets-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The records that take part (Source, Issue, Year and Page filled), grouped by the key of the
# initial boxes; the groups with more than one record are the doublets.
query="select Source||Issue||Year, count(*) from Literature where Source<>'' and Issue<>'' and Year<>'' and Page<>'' group by 1 having count(*)>1"

for size in 100000 1000000; do
  library=$("$genlib" --cached "$size")
  # Warm the page cache so that both commands read the same cached file.
  cat "$library" >/dev/null
  echo
  echo "== doublets, $size records"
  hyperfine --runs "$runs" --warmup 1 --style basic --export-csv "$work/$size.csv" \
    -n zitavo "'$cli' doublets '$library' >/dev/null 2>&1" \
    -n sqlite3 "sqlite3 '$library' \"$query\" >/dev/null"
  echo "groups: zitavo $("$cli" doublets "$library" 2>&1 >/dev/null), sqlite3 $(sqlite3 "$library" "$query" | wc -l)"
done

echo
printf '%-8s %10s %10s %8s %11s %11s %9s  %s\n' records zitavo_s sqlite3_s ratio zitavo_cpu sqlite3_cpu cpu_ratio 'cpu<=3x'
for size in 100000 1000000; do
  # hyperfine's CSV: command,mean,stddev,median,user,system,min,max
  awk -F, -v size="$size" '
    NR == 2 { zm = $2; zc = $5 + $6 }
    NR == 3 { sm = $2; sc = $5 + $6 }
    END {
      printf "%-8s %10.3f %10.3f %7.2fx %11.3f %11.3f %8.2fx  %s\n", size, zm, sm, zm / sm, zc, sc, zc / sc,
             (zc / sc <= 3 ? "ok" : "MISSED")
    }' "$work/$size.csv"
done
# Linear: the million against the hundred thousand, wall and CPU.
paste -d, <(sed -n 2p "$work/100000.csv") <(sed -n 2p "$work/1000000.csv") | awk -F, '{
  printf "linear: 1000000 / 100000 = %.2fx wall, %.2fx CPU (target 12x)  %s\n", $10 / $2, ($13 + $14) / ($5 + $6),
         (($13 + $14) / ($5 + $6) <= 12 ? "ok" : "MISSED")
}'
