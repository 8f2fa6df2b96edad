#!/usr/bin/env bash
# Measures the importers and exporters of the batch tool against the sqlite3 shell doing the
# least equivalent work on the same rows, and prints the times with the ratios:
#   import medline N  (zitavo-cli import medline)   vs  sqlite3 inserting the same rows in one transaction
#   export medline N  (zitavo-cli export medline)   vs  sqlite3 selecting them to a file
#   import pubmed, ris, bibtex of the first size    vs  the same sqlite3 insert (files made by the
#                                                       exports and a layout conversion)
#   export ris, bibtex, csljson of the first size   vs  the same sqlite3 select
#   import csljson, wos, endnote of the first size  vs  the MEDLINE import of the same records (1.5x),
#                                                       with the peak memory of both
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

# The Web of Science layout from the MEDLINE layout: PT J, one AU "Smith, JA" line per author
# (continued by three blanks), TI, SO, PY, VL, IS, BP, EP, DE, AB, ER.
to_wos() {
  awk 'BEGIN { RS = "\r\n"; ORS = "\r\n"; print "FN Clarivate Analytics Web of Science"; print "VR 1.0"; n = 0 }
    function flush() { if (n) { print "ER"; print "" } }
    /^TI: / { flush(); n++; print "PT J"; print "TI " substr($0, 5); next }
    /^AU: / { k = split(substr($0, 5), au, "; "); for (i = 1; i <= k; i++) { sub(/-/, ", ", au[i]); gsub(/-/, "", au[i]); print (i == 1 ? "AU " : "   ") au[i] } next }
    /^SO: / {
      s = substr($0, 5); p = index(s, ". "); print "SO " substr(s, 1, p - 1)
      split(substr(s, p + 2), q, "; "); print "PY " q[1]
      c = index(q[2], ": "); issue = substr(q[2], 1, c - 1)
      o = index(issue, "(")
      if (o) { print "VL " substr(issue, 1, o - 1); print "IS " substr(issue, o + 1, length(issue) - o - 1) }
      else if (issue != "") print "VL " issue
      pg = substr(q[2], c + 2); d = index(pg, "-")
      if (d) { print "BP " substr(pg, 1, d - 1); print "EP " substr(pg, d + 1) } else if (pg != "") print "BP " pg
      next }
    /^MESH: / { print "DE " substr($0, 7); next }
    /^AB: / { print "AB " substr($0, 5); next }
    END { flush(); print "EF" }' "$1"
}

# EndNote XML from the MEDLINE layout, one <record> a line, the text inside <style> elements.
to_endnote() {
  awk 'BEGIN { RS = "\r\n"; ORS = "\n"; printf "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><xml><records>\n"; n = 0 }
    function esc(t) { gsub(/&/, "\\&amp;", t); gsub(/</, "\\&lt;", t); gsub(/>/, "\\&gt;", t); return t }
    function st(t) { return "<style face=\"normal\" font=\"default\" size=\"100%\">" esc(t) "</style>" }
    function flush() { if (n) print "<record><ref-type name=\"Journal Article\">17</ref-type><contributors><authors>" au "</authors></contributors><titles><title>" st(ti) "</title><secondary-title>" st(so) "</secondary-title></titles><pages>" st(pg) "</pages><volume>" vo "</volume><number>" nu "</number><keywords>" kw "</keywords><dates><year>" st(yr) "</year></dates><abstract>" st(ab) "</abstract></record>" }
    /^TI: / { flush(); n++; ti = substr($0, 5); au = ""; so = ""; pg = ""; vo = ""; nu = ""; kw = ""; yr = ""; ab = ""; next }
    /^AU: / { k = split(substr($0, 5), a, "; "); for (i = 1; i <= k; i++) { sub(/-/, ", ", a[i]); gsub(/-/, "", a[i]); au = au "<author>" st(a[i]) "</author>" } next }
    /^SO: / {
      s = substr($0, 5); p = index(s, ". "); so = substr(s, 1, p - 1)
      split(substr(s, p + 2), q, "; "); yr = q[1]
      c = index(q[2], ": "); issue = substr(q[2], 1, c - 1)
      o = index(issue, "(")
      if (o) { vo = substr(issue, 1, o - 1); nu = substr(issue, o + 1, length(issue) - o - 1) } else vo = issue
      pg = substr(q[2], c + 2); next }
    /^MESH: / { kw = kw "<keyword>" st(substr($0, 7)) "</keyword>"; next }
    /^AB: / { ab = substr($0, 5); next }
    END { flush(); print "</records></xml>" }' "$1" | iconv -f WINDOWS-1252 -t UTF-8
}

# measure_against NAME COMMAND MEDLINE-COMMAND PREPARE MEDLINE-PREPARE: a new import against the
# MEDLINE import of the same records (target 1.5x), with the peak memory of each.
measure_against() {
  local name=$1
  echo
  echo "== $name"
  hyperfine --runs "$runs" --export-csv "$work/$name.csv" --style basic --prepare "$4" --prepare "$5" \
    -n zitavo "$2" -n medline "$3"
  echo "$name" >>"$work/vs-medline"
  eval "$4"
  local kb
  kb=$( { /usr/bin/time -f '%M' bash -c "$2" ; } 2>&1 | tail -1)
  echo "$name peak memory: $kb KB" | tee -a "$work/memory"
  eval "$5"
  kb=$( { /usr/bin/time -f '%M' bash -c "$3" ; } 2>&1 | tail -1)
  echo "$name medline peak memory: $kb KB" | tee -a "$work/memory"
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
    "$cli" export csljson "$lib" "$work/refs.json"
    to_wos "$medline" >"$work/refs.wos.txt"
    to_endnote "$medline" >"$work/refs.xml"
    for f in csljson:json wos:wos.txt endnote:xml; do
      fmt=${f%%:*} ext=${f##*:}
      measure_against "import-$fmt-vs-medline-$n" \
        "'$cli' import $fmt '$work/$fmt.mdb' '$work/refs.$ext' >/dev/null 2>&1" \
        "'$cli' import medline '$work/m.mdb' '$medline' >/dev/null 2>&1" "$(fresh "$work/$fmt.mdb")" \
        "$(fresh "$work/m.mdb")"
      rm -f "$work/$fmt.mdb" "$work/m.mdb"
    done
    for fmt in ris bibtex csljson; do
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

if [ -f "$work/vs-medline" ]; then
  echo
  printf '%-34s %10s %10s %8s  %s\n' what zitavo_s medline_s ratio 'result (1.5x)'
  while read -r name; do
    awk -F, -v name="$name" '
      NR == 2 { zm = $2 }
      NR == 3 { mm = $2 }
      END { printf "%-34s %10.3f %10.3f %7.2fx  %s\n", name, zm, mm, zm / mm, (zm / mm <= 1.5 ? "ok" : "MISSED") }' \
      "$work/$name.csv"
  done <"$work/vs-medline"
  cat "$work/memory"
fi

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
