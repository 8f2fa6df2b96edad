#!/usr/bin/env bash
# Measures the importers and exporters of the batch tool against the sqlite3 shell doing the
# least equivalent work, and prints wall and CPU (user+sys) seconds with the ratios:
#   import medline N  (zitavo-cli import medline)  vs  sqlite3 inserting the same rows in one transaction
#   export medline N  (zitavo-cli export medline)  vs  sqlite3 selecting them to a file
#   import pubmed, ris, bibtex of the first size (files made by the exports and a layout conversion)
# Builds in Release into $ZITAVO_BENCH_BUILD (default build-bench); generated files are cached in
# $ZITAVO_BENCH_DIR (default /tmp/zitavo-bench). Settings: ZITAVO_BENCH_SIZES (default
# "100000 1000000"), ZITAVO_BENCH_JOBS (build jobs, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZITAVO_BENCH_BUILD:-build-bench}
sizes=${ZITAVO_BENCH_SIZES:-100000 1000000}
jobs=${ZITAVO_BENCH_JOBS:-2}
export ZITAVO_BENCH_DIR=${ZITAVO_BENCH_DIR:-/tmp/zitavo-bench}
mkdir -p "$ZITAVO_BENCH_DIR"

for tool in cmake ninja sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "bench-exchange: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

if [ -z "${ZITAVO_BENCH_NO_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$jobs" --target zitavo-genlib zitavo-cli
fi
genlib="$build/bench/zitavo-genlib"
cli="$build/src/cli/zitavo-cli"

work=$(mktemp -d "$ZITAVO_BENCH_DIR/exchange-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$cli" create "$work/empty.mdb"

# time_cmd NAME COMMAND: runs COMMAND once through bash and appends "NAME wall cpu" to the table.
time_cmd() {
  local name=$1 cmd=$2 t
  t=$( { /usr/bin/time -f '%e %U %S' bash -c "$cmd" >/dev/null 2>/dev/null; } 2>&1 | tail -1)
  awk -v n="$name" -v t="$t" 'BEGIN { split(t, a, " "); printf "%s %.3f %.3f\n", n, a[1], a[2] + a[3] }' >>"$work/times"
  echo "$name: $cmd" >&2
}

fresh() { rm -f "$1" "$1-journal"; cp "$work/empty.mdb" "$1"; }

# PubMed layout from the MEDLINE layout: PMID first, AU "Smith JA" lines, TA, DP, MH per keyword, AB.
to_pubmed() {
  awk 'BEGIN { RS = "\r\n"; ORS = "\r\n"; n = 0 }
    /^TI: / { if (n) print ""; n++; print "PMID- " n; print "TI  - " substr($0, 5); next }
    /^AU: / { k = split(substr($0, 5), au, "; "); for (i = 1; i <= k; i++) { sub(/-/, " ", au[i]); gsub(/-/, "", au[i]); print "AU  - " au[i] } next }
    /^SO: / { s = substr($0, 5); p = index(s, ". "); print "TA  - " substr(s, 1, p - 1); next }
    /^PY: / { print "DP  - " substr($0, 5); next }
    /^MESH: / { print "MH  - " substr($0, 7); next }
    /^AB: / { print "AB  - " substr($0, 5); next }' "$1"
}

first=""
for n in $sizes; do
  medline=$("$genlib" --cached --format medline "$n")
  sql=$("$genlib" --cached --format sql "$n")
  cat "$medline" "$sql" >/dev/null
  lib="$work/medline-$n.mdb"
  fresh "$lib"
  time_cmd "import-medline-$n" "'$cli' import medline '$lib' '$medline'"
  fresh "$work/sql.mdb"
  time_cmd "sqlite3-insert-$n" "sqlite3 '$work/sql.mdb' <'$sql'"
  time_cmd "export-medline-$n" "'$cli' export medline '$lib' '$work/out-$n.txt'"
  time_cmd "sqlite3-select-$n" "sqlite3 '$work/sql.mdb' 'select * from Literature' >'$work/select-$n.txt'"
  rm -f "$work/out-$n.txt" "$work/select-$n.txt" "$work/sql.mdb"
  if [ -z "$first" ]; then
    first=$n
    "$cli" export ris "$lib" "$work/refs.ris"
    "$cli" export bibtex "$lib" "$work/refs.bib"
    to_pubmed "$medline" >"$work/refs.nbib"
    for f in pubmed:nbib ris:ris bibtex:bib; do
      fmt=${f%%:*} ext=${f##*:}
      fresh "$work/$fmt.mdb"
      time_cmd "import-$fmt-$n" "'$cli' import $fmt '$work/$fmt.mdb' '$work/refs.$ext'"
      rm -f "$work/$fmt.mdb"
    done
    time_cmd "export-ris-$n" "'$cli' export ris '$lib' '$work/out.ris'"
    time_cmd "export-bibtex-$n" "'$cli' export bibtex '$lib' '$work/out.bib'"
  fi
  rm -f "$lib"
done

echo
printf '%-22s %10s %10s\n' what wall_s cpu_s
awk '{ printf "%-22s %10.3f %10.3f\n", $1, $2, $3 }' "$work/times"
echo
echo "ratios zitavo/sqlite3 (target 3x), wall and CPU:"
awk '{ w[$1] = $2; c[$1] = $3 }
  END {
    for (k in w) {
      if (k ~ /^import-medline-/) { n = substr(k, 16); s = "sqlite3-insert-" n }
      else if (k ~ /^export-medline-/) { n = substr(k, 16); s = "sqlite3-select-" n }
      else continue
      printf "%-22s %7.2fx %7.2fx\n", k, w[k] / w[s], c[k] / c[s]
    }
  }' "$work/times" | sort
