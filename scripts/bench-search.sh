#!/usr/bin/env bash
# Measures the search window's work on generated libraries of 100 000 and 1 000 000 references
# and prints the times (wall and CPU) and ratios:
#   search   "zitavo-cli search" of "apoptosis and not p53" over Title and Keywords (every match
#            made current and formatted)  vs  the sqlite3 shell running the same case-insensitive
#            LIKE query and printing the matching rows                            goal: within 2x
#   scaling  the search at 1 000 000 against the search at 100 000                goal: at most 12x
#   replace  "zitavo-cli replace" ("Replace all") changing about 10 000 records, in one transaction
# and then bench_search (Google Benchmark) for runSearch, the filter and "Replace all" in-process.
# The machine may be shared and loaded: the CPU time (user + sys) is the steadier figure.
# Builds in Release and generates the libraries once into $ZITAVO_BENCH_DIR (default /tmp/zitavo-bench).
# Settings: ZITAVO_BENCH_BUILD (build folder, default build-bench), ZITAVO_BENCH_RUNS (runs per
# command, default 3), ZITAVO_BENCH_JOBS (build jobs, default nproc), ZITAVO_BENCH_SKIP_GBENCH=1
# leaves out bench_search.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZITAVO_BENCH_BUILD:-build-bench}
runs=${ZITAVO_BENCH_RUNS:-3}
jobs=${ZITAVO_BENCH_JOBS:-$(nproc)}
export ZITAVO_BENCH_DIR=${ZITAVO_BENCH_DIR:-/tmp/zitavo-bench}
mkdir -p "$ZITAVO_BENCH_DIR"

for tool in cmake ninja hyperfine sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "bench-search: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target zitavo-genlib zitavo-cli bench_search
genlib="$build/bench/zitavo-genlib"
cli="$build/src/cli/zitavo-cli"

small=$("$genlib" --cached 100000)
large=$("$genlib" --cached 1000000)
work=$(mktemp -d "$ZITAVO_BENCH_DIR/search-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The citations come from the default formats, never from the user's format file.
export ZITAVO_FORMAT_FILE="$work/none/format.for"

query="SELECT * FROM Literature WHERE Title || Keywords LIKE '%apoptosis%' AND NOT Title || Keywords LIKE '%p53%'"
search() { echo "'$cli' search '$1' --fields Title,Keywords 'apoptosis and not p53' >/dev/null"; }

measure() { # name runs zitavo-command [sqlite3-command] [prepare]
  local name=$1 n=$2 ours=$3 theirs=${4:-} prepare=${5:-}
  local args=(--runs "$n" --warmup 1 --export-csv "$work/$name.csv" --style basic)
  [ -n "$prepare" ] && args+=(--prepare "$prepare")
  echo
  echo "== $name"
  if [ -n "$theirs" ]; then
    hyperfine "${args[@]}" -n zitavo "$ours" -n sqlite3 "$theirs"
  else
    hyperfine "${args[@]}" -n zitavo "$ours"
  fi
}

for library in "$small" "$large"; do
  cat "$library" >/dev/null # the same cached file for every command
done
measure search-100k "$runs" "$(search "$small")" "sqlite3 '$small' \"$query\" >/dev/null"
measure search-1m "$runs" "$(search "$large")" "sqlite3 '$large' \"$query\" >/dev/null"

# Each run appends "+" to the keyword in the same ~10 000 records of a working copy.
cp "$small" "$work/replace-100k.mdb"
cp "$large" "$work/replace-1m.mdb"
replace() { echo "'$cli' replace '$1' --fields Keywords --case-sensitive '$2' '$2+' 2>'$work/count.txt'"; }
measure replace-100k "$runs" "$(replace "$work/replace-100k.mdb" mice)"
echo "changed: $(cat "$work/count.txt")"
measure replace-1m "$runs" "$(replace "$work/replace-1m.mdb" HIV)"
echo "changed: $(cat "$work/count.txt")"

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max
row() { awk -F, -v r="$2" 'NR == r + 1 { printf "%s %s", $2, $5 + $6 }' "$work/$1.csv"; }
echo
echo "Libraries: $small, $large"
printf '%-16s %9s %9s %8s %11s %11s %9s %6s  %s\n' what zitavo_s other_s ratio zitavo_cpu other_cpu cpu_ratio goal "result (wall, cpu)"
compare() { # label zitavo-wall zitavo-cpu other-wall other-cpu goal
  awk -v l="$1" -v zw="$2" -v zc="$3" -v ow="$4" -v oc="$5" -v g="$6" 'BEGIN {
    r = zw / ow; rc = zc / oc
    printf "%-16s %9.3f %9.3f %7.2fx %11.3f %11.3f %8.2fx %5sx  %s, %s\n", l, zw, ow, r, zc, oc, rc, g,
           (r <= g ? "ok" : "MISSED"), (rc <= g ? "ok" : "MISSED") }'
}
read -r s_zw s_zc <<<"$(row search-100k 1)"
read -r s_ow s_oc <<<"$(row search-100k 2)"
read -r l_zw l_zc <<<"$(row search-1m 1)"
read -r l_ow l_oc <<<"$(row search-1m 2)"
compare "search 100k" "$s_zw" "$s_zc" "$s_ow" "$s_oc" 2
compare "search 1M" "$l_zw" "$l_zc" "$l_ow" "$l_oc" 2
compare "1M vs 100k" "$l_zw" "$l_zc" "$s_zw" "$s_zc" 12
read -r r_sw r_sc <<<"$(row replace-100k 1)"
read -r r_lw r_lc <<<"$(row replace-1m 1)"
printf '%-16s %9.3f %9s %8s %11.3f\n' "replace 100k" "$r_sw" - - "$r_sc"
printf '%-16s %9.3f %9s %8s %11.3f\n' "replace 1M" "$r_lw" - - "$r_lc"
compare "replace 1M/100k" "$r_lw" "$r_lc" "$r_sw" "$r_sc" 12

if [ "${ZITAVO_BENCH_SKIP_GBENCH:-0}" != 1 ]; then
  echo
  echo "== bench_search (in-process: runSearch, toggleFilter on, replaceAll)"
  "$build/bench/bench_search"
fi
