#!/usr/bin/env bash
# Times the register rebuild (the refresh button of the "Key's" and "Source" tabs) as whole
# processes on generated libraries of 100 000 and 1 000 000 references, beside the sqlite3 shell
# reading the same column, and prints the times and ratios:
#   keywords  rebuild of the keyword register  vs  select Keywords from Literature
#   sources   rebuild of the source register   vs  select Source from Literature
# Targets: within 3x of sqlite3, and 1 000 000 records at most 12x the time of 100 000 (linear).
# Builds in Release, and generates the libraries once into $ZITAVO_BENCH_DIR (default /tmp/zitavo-bench).
# Settings: ZITAVO_BENCH_BUILD (build folder, default build-bench), ZITAVO_BENCH_RUNS (runs per
# command, default 5), ZITAVO_BENCH_JOBS (build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZITAVO_BENCH_BUILD:-build-bench}
runs=${ZITAVO_BENCH_RUNS:-5}
jobs=${ZITAVO_BENCH_JOBS:-$(nproc)}
export ZITAVO_BENCH_DIR=${ZITAVO_BENCH_DIR:-/tmp/zitavo-bench}

for tool in cmake ninja hyperfine sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "bench-registers: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target zitavo-genlib bench_registers
genlib="$build/bench/zitavo-genlib"
bench="$build/bench/bench_registers"

small=$("$genlib" --cached 100000)
large=$("$genlib" --cached 1000000)
mkdir -p "$ZITAVO_BENCH_DIR"
work=$(mktemp -d "$ZITAVO_BENCH_DIR/registers-XXXXXX")
trap 'rm -rf "$work"' EXIT

measure() { # name register column library
  local name=$1 register=$2 column=$3 library=$4
  # Warm the page cache so that both commands read the same cached file.
  cat "$library" >/dev/null
  echo
  echo "== $name"
  hyperfine --runs "$runs" --warmup 1 --export-csv "$work/$name.csv" --style basic \
    -n zitavo "'$bench' rebuild $register '$library'" \
    -n sqlite3 "sqlite3 '$library' 'select $column from Literature' >/dev/null"
}

measure keywords-100k keywords Keywords "$small"
measure keywords-1M keywords Keywords "$large"
measure sources-100k sources Source "$small"
measure sources-1M sources Source "$large"

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max
mean() { awk -F, -v row="$2" 'NR == row { print $2 }' "$work/$1.csv"; }
echo
echo "Libraries: $small, $large"
printf '%-14s %10s %10s %8s %7s  %s\n' what zitavo_s sqlite3_s ratio target result
for name in keywords-100k keywords-1M sources-100k sources-1M; do
  awk -v name="$name" -v z="$(mean "$name" 2)" -v s="$(mean "$name" 3)" 'BEGIN {
    r = z / s
    printf "%-14s %10.3f %10.3f %7.2fx %6sx  %s\n", name, z, s, r, 3, (r <= 3 ? "ok" : "MISSED") }'
done
for register in keywords sources; do
  awk -v name="$register 1M/100k" -v big="$(mean "$register-1M" 2)" -v small="$(mean "$register-100k" 2)" 'BEGIN {
    r = big / small
    printf "%-14s %10.3f %10.3f %7.2fx %6sx  %s\n", name, big, small, r, 12, (r <= 12 ? "ok" : "MISSED") }'
done
