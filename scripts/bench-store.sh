#!/usr/bin/env bash
# Measures the record store against the sqlite3 shell doing the least equivalent work on the
# same files, in one run, and prints the times and ratios:
#   open  a 1 000 000-record library and show its first record  vs  select PNum from Literature
#   add   100 000 records with "zitavo-cli add" (JSON lines)      vs  the same rows as INSERTs in one transaction
#   walk  1 000 000 records with MoveNext, reading nine fields    vs  select * from Literature
# Builds in Release, and generates the libraries once into $ZITAVO_BENCH_DIR (default /tmp/zitavo-bench).
# Settings: ZITAVO_BENCH_BUILD (build folder, default build-bench), ZITAVO_BENCH_SIZE (library size,
# default 1000000), ZITAVO_BENCH_ADD (records added, default 100000), ZITAVO_BENCH_RUNS (runs per
# command, default 5; the walk uses at most 3), ZITAVO_BENCH_JOBS (build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZITAVO_BENCH_BUILD:-build-bench}
size=${ZITAVO_BENCH_SIZE:-1000000}
add=${ZITAVO_BENCH_ADD:-100000}
runs=${ZITAVO_BENCH_RUNS:-5}
walk_runs=$(( runs < 3 ? runs : 3 ))
jobs=${ZITAVO_BENCH_JOBS:-$(nproc)}
export ZITAVO_BENCH_DIR=${ZITAVO_BENCH_DIR:-/tmp/zitavo-bench}

for tool in cmake ninja hyperfine sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "bench-store: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target zitavo-genlib zitavo-storebench zitavo-cli
genlib="$build/bench/zitavo-genlib"
storebench="$build/bench/zitavo-storebench"
cli="$build/src/cli/zitavo-cli"

library=$("$genlib" --cached "$size")
json=$("$genlib" --cached --format json "$add")
sql=$("$genlib" --cached --format sql "$add")

work=$(mktemp -d "$ZITAVO_BENCH_DIR/store-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$cli" create "$work/empty.mdb"
target="$work/add.mdb"
fresh="rm -f '$target' '$target-journal' && cp '$work/empty.mdb' '$target'"

# Warm the page cache so that every command reads the same cached file.
cat "$library" >/dev/null

measure() { # name runs warmup-runs zitavo-command sqlite3-command [prepare]
  local name=$1 n=$2 warmup=$3 ours=$4 theirs=$5 prepare=${6:-}
  local args=(--runs "$n" --warmup "$warmup" --export-csv "$work/$name.csv" --style basic)
  [ -n "$prepare" ] && args+=(--prepare "$prepare")
  echo
  echo "== $name"
  echo "zitavo:  $ours"
  echo "sqlite3: $theirs"
  hyperfine "${args[@]}" -n zitavo "$ours" -n sqlite3 "$theirs"
}

measure open "$runs" 1 "'$storebench' open '$library'" "sqlite3 '$library' 'select PNum from Literature' >/dev/null"
measure add "$runs" 1 "'$cli' add '$target' <'$json' >/dev/null" "sqlite3 '$target' <'$sql' >/dev/null" "$fresh"
measure walk "$walk_runs" 0 "'$storebench' walk '$library'" "sqlite3 '$library' 'select * from Literature' >/dev/null"

echo
echo "Library: $library ($size records); added: $add records"
printf '%-6s %12s %12s %8s %12s %12s %8s %7s  %s\n' what zitavo_s sqlite3_s ratio zitavo_cpu sqlite3_cpu cpu_ratio target result
for name in open add walk; do
  case $name in open) goal=2 ;; add) goal=3 ;; walk) goal=2 ;; esac
  # hyperfine's CSV: command,mean,stddev,median,user,system,min,max
  awk -F, -v name="$name" -v goal="$goal" '
    NR == 2 { zm = $2; zc = $5 + $6 }
    NR == 3 { sm = $2; sc = $5 + $6 }
    END {
      r = zm / sm; rc = zc / sc
      printf "%-6s %12.3f %12.3f %7.2fx %12.3f %12.3f %7.2fx %6sx  %s\n", name, zm, sm, r, zc, sc, rc, goal,
             (r <= goal ? "ok" : "MISSED")
    }' "$work/$name.csv"
done
