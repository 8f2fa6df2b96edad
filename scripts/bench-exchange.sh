#!/usr/bin/env bash
# Measures the importers and exporters of the batch tool against the sqlite3 shell doing the
# least equivalent work on the same rows, and prints the times with the ratios:
#   import medline N  (zitavo-cli import medline)   vs  sqlite3 inserting the same rows in one transaction
#   export medline N  (zitavo-cli export medline)   vs  sqlite3 selecting them to a file
#   import pubmed, ris, bibtex of the first size    vs  the same sqlite3 insert (files made by the
#                                                       exports and a layout conversion)
#   export ris, bibtex of the first size            vs  the same sqlite3 select
# Targets: every ratio within 3x; from the first size to a size ten times larger, no more than 12x.
# Builds in Release into $ZITAVO_BENCH_BUILD (default build-bench); generated files are cached in
# $ZITAVO_BENCH_DIR (default /tmp/zitavo-bench). Settings: ZITAVO_BENCH_SIZES (default
# "100000 1000000"), ZITAVO_BENCH_RUNS (runs per command, default 3), ZITAVO_BENCH_JOBS (build jobs,
# default 2), ZITAVO_BENCH_NO_BUILD (set: use the build as it is).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZITAVO_BENCH_BUILD:-build-bench}
sizes=${ZITAVO_BENCH_SIZES:-100000 1000000}
runs=${ZITAVO_BENCH_RUNS:-3}
jobs=${ZITAVO_BENCH_JOBS:-2}
export ZITAVO_BENCH_DIR=${ZITAVO_BENCH_DIR:-/tmp/zitavo-bench}
mkdir -p "$ZITAVO_BENCH_DIR"

for tool in cmake ninja hyperfine sqlite3 awk; do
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
fresh() { echo "rm -f '$1' '$1-journal' && cp '$work/empty.mdb' '$1'"; }

# measure NAME ZITAVO-COMMAND SQLITE3-COMMAND [ZITAVO-PREPARE SQLITE3-PREPARE]: one hyperfine
# table, kept as NAME.csv.
measure() {
  local name=$1 ours=$2 theirs=$3
  local args=(--runs "$runs" --export-csv "$work/$name.csv" --style basic)
  [ $# -gt 3 ] && args+=(--prepare "$4" --prepare "$5")
  echo
  echo "== $name"
  echo "zitavo:  $ours"
  echo "sqlite3: $theirs"
  hyperfine "${args[@]}" -n zitavo "$ours" -n sqlite3 "$theirs"
  echo "$name" >>"$work/names"
}

# The PubMed layout from the MEDLINE layout: PMID first, one AU "Smith JA" line per author, and
# from the source line TA, DP, VI, IP and PG; one MH line per keyword, AB.
to_pubmed() {
  awk 'BEGIN { RS = "\r\n"; ORS = "\r\n"; n = 0 }
    /^TI: / { if (n) print ""; n++; print "PMID- " n; print "TI  - " substr($0, 5); next }
    /^AU: / { k = split(substr($0, 5), au, "; "); for (i = 1; i <= k; i++) { sub(/-/, " ", au[i]); gsub(/-/, "", au[i]); print "AU  - " au[i] } next }
    /^SO: / {
      s = substr($0, 5); p = index(s, ". "); print "TA  - " substr(s, 1, p - 1)
      split(substr(s, p + 2), q, "; "); print "DP  - " q[1]
      c = index(q[2], ": "); issue = substr(q[2], 1, c - 1)
      o = index(issue, "(")
      if (o) { print "VI  - " substr(issue, 1, o - 1); print "IP  - " substr(issue, o + 1, length(issue) - o - 1) }
      else if (issue != "") print "VI  - " issue
      print "PG  - " substr(q[2], c + 2); next }
    /^MESH: / { print "MH  - " substr($0, 7); next }
    /^AB: / { print "AB  - " substr($0, 5); next }' "$1"
}

first=""
for n in $sizes; do
  medline=$("$genlib" --cached --format medline "$n")
  sql=$("$genlib" --cached --format sql "$n")
  # Warm the page cache so that both sides read cached files.
  cat "$medline" "$sql" >/dev/null
  lib="$work/medline-$n.mdb" db="$work/sql-$n.mdb"
  measure "import-medline-$n" "'$cli' import medline '$lib' '$medline' >/dev/null" "sqlite3 '$db' <'$sql' >/dev/null" \
    "$(fresh "$lib")" "$(fresh "$db")"
  measure "export-medline-$n" "'$cli' export medline '$lib' '$work/out.txt'" \
    "sqlite3 '$db' 'select * from Literature' >'$work/out.txt'"
  if [ -z "$first" ]; then
    first=$n
    "$cli" export ris "$lib" "$work/refs.ris"
    "$cli" export bibtex "$lib" "$work/refs.bib"
    to_pubmed "$medline" >"$work/refs.nbib"
    for f in pubmed:nbib ris:ris bibtex:bib; do
      fmt=${f%%:*} ext=${f##*:}
      measure "import-$fmt-$n" "'$cli' import $fmt '$work/$fmt.mdb' '$work/refs.$ext' >/dev/null 2>&1" \
        "sqlite3 '$db' <'$sql' >/dev/null" "$(fresh "$work/$fmt.mdb")" "$(fresh "$db")"
      rm -f "$work/$fmt.mdb"
    done
    for fmt in ris bibtex; do
      measure "export-$fmt-$n" "'$cli' export $fmt '$lib' '$work/out.txt'" \
        "sqlite3 '$db' 'select * from Literature' >'$work/out.txt'"
    done
    rm -f "$work"/refs.*
  fi
  rm -f "$lib" "$db" "$work/out.txt"
done

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max
echo
printf '%-22s %10s %10s %8s %10s %10s %8s  %s\n' what zitavo_s sqlite3_s ratio zit_cpu sql_cpu cpu_ratio 'result (3x)'
while read -r name; do
  awk -F, -v name="$name" '
    NR == 2 { zm = $2; zc = $5 + $6 }
    NR == 3 { sm = $2; sc = $5 + $6 }
    END {
      printf "%-22s %10.3f %10.3f %7.2fx %10.3f %10.3f %7.2fx  %s\n", name, zm, sm, zm / sm, zc, sc, zc / sc,
             (zm / sm <= 3 ? "ok" : "MISSED")
    }' "$work/$name.csv"
done <"$work/names"

echo
echo "growth from $first records (target: no more than 12x for ten times the records):"
for n in $sizes; do
  [ "$n" = "$first" ] && continue
  for what in import-medline export-medline; do
    awk -F, -v what="$what" -v n="$n" -v first="$first" '
      FNR == 2 { if (FILENAME ~ ("-" first ".csv$")) a = $2; else b = $2 }
      END { printf "%-22s %10.3f s -> %10.3f s  %7.2fx for %gx the records\n", what, a, b, b / a, n / first }' \
      "$work/$what-$first.csv" "$work/$what-$n.csv"
  done
done
