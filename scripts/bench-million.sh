#!/usr/bin/env bash
# Times every whole-library walk of the batch tool on generated libraries of 100 000 and
# 1 000 000 references beside the sqlite3 shell doing the least equivalent work on the same
# file, and prints one table (wall seconds, user and system seconds, ratios, goals):
#   search    "apoptosis and not p53" in Title, Keywords   vs  the same LIKE scan        goal 1.0x
#   doublets  Source, Issue, Year                          vs  GROUP BY of the same key  goal 1.2x
#   registers both registers rebuilt                       vs  select Keywords, Source   goal 1.5x
#   export    export medline                               vs  select * to a file        goal 1.2x
#   open      dump --where "[PNum] = 1"                    vs  count(*)                  goal 0.2 s
#   open+pk   the same on the library with its PrimaryKey index
#   index     "zitavo-cli index" building the search index vs  export medline (ours)     goal 3x
#   indexed   "apoptosis" in Title, Keywords with the index (on the copy with PrimaryKey)    goal 0.1 s
# With ZITAVO_BENCH_GUI=1, the desktop program (zitavo-guibench, the real window offscreen):
#   guisearch the search "apoptosis" into the found list   vs  zitavo-cli search          goal 1.3x
#   guicopy   the same, the found list on the clipboard    vs  zitavo-cli cite of them    goal 1.5x
#   guiout    the same, the found list on Out, Out shown   vs  zitavo-cli cite of them    goal 1.5x
#   (and a second table of the copy and Out steps alone, without the window's start and search,
#   also with the one-citation-per-line format of the default format file)
#   guifilter the filter "apoptosis" on and off            vs  zitavo-cli search          goal 1.3x
# (each step's wall and processor time is on standard error of zitavo-guibench)
# The walks run on a copy of each library without the PrimaryKey index, as a library copied
# from another tool may be. The last column compares 1 000 000 with 100 000 records (goal 11x).
# Builds in Release; the libraries are generated once into $ZITAVO_BENCH_DIR (default
# /tmp/zitavo-bench; the million and its copies take about 8 GB).
# Settings: ZITAVO_BENCH_BUILD (build folder, default build-bench), ZITAVO_BENCH_SIZES (default
# "100000 1000000"), ZITAVO_BENCH_RUNS (runs per command, default 2), ZITAVO_BENCH_JOBS (build
# jobs, default 2), ZITAVO_BENCH_NO_BUILD=1 (use the build as it is), ZITAVO_BENCH_GENLIB (the generator
# to use instead of the build's), ZITAVO_BENCH_NO_INDEX=1
# (leave out the rows of the search index), ZITAVO_BENCH_GUI=1 (add the desktop rows).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZITAVO_BENCH_BUILD:-build-bench}
sizes=${ZITAVO_BENCH_SIZES:-"100000 1000000"}
runs=${ZITAVO_BENCH_RUNS:-2}
jobs=${ZITAVO_BENCH_JOBS:-2}
export ZITAVO_BENCH_DIR=${ZITAVO_BENCH_DIR:-/tmp/zitavo-bench}
mkdir -p "$ZITAVO_BENCH_DIR"

for tool in cmake ninja hyperfine sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "bench-million: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

targets=(zitavo-genlib zitavo-cli)
[ "${ZITAVO_BENCH_GUI:-0}" = 1 ] && targets+=(zitavo-guibench)
if [ "${ZITAVO_BENCH_NO_BUILD:-0}" != 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
fi
genlib=${ZITAVO_BENCH_GENLIB:-$build/bench/zitavo-genlib}
cli="$build/src/cli/zitavo-cli"
guibench="$build/bench/zitavo-guibench"
has_index=0
[ "${ZITAVO_BENCH_NO_INDEX:-0}" != 1 ] && "$cli" index --help >/dev/null 2>&1 && has_index=1

work=$(mktemp -d "$ZITAVO_BENCH_DIR/million-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The citations come from the default formats, never from the user's format file.
export ZITAVO_FORMAT_FILE="$work/none/format.for"
# A format file whose first format is the default file's one-citation-per-line list.
lines_format="$work/lines/format.for"
mkdir -p "$work/lines"
printf '%s\r\n' '*** formats ***' '*** printer settings ***' '-1 ' 2 2.5 2.5 2.5 2.5 1 '*** output formats ***' '{' \
  'Reference list, one citation per line' '[Au1, A., Au2, B. & Au3, C.] ([Year]) [Title]. [Source] [Issue]: [Page].' \
  '' '}' >"$lines_format"

search_query="SELECT * FROM Literature WHERE Title || Keywords LIKE '%apoptosis%' AND NOT Title || Keywords LIKE '%p53%'"
doublet_query="select Source||Issue||Year, count(*) from Literature where Source<>'' and Issue<>'' and Year<>'' and Page<>'' group by 1 having count(*)>1"

warmup=1
measure() { # csv-name zitavo-command [sqlite3-command] [prepare]
  local name=$1 ours=$2 theirs=${3:-} prepare=${4:-}
  local args=(--runs "$runs" --warmup "$warmup" --export-csv "$work/$name.csv" --style basic)
  [ -n "$prepare" ] && args+=(--prepare "$prepare")
  echo "== $name" >&2
  if [ -n "$theirs" ]; then
    hyperfine "${args[@]}" -n zitavo "$ours" -n sqlite3 "$theirs" >&2
  else
    hyperfine "${args[@]}" -n zitavo "$ours" >&2
  fi
}

for size in $sizes; do
  library=$("$genlib" --cached "$size")
  nopk="$ZITAVO_BENCH_DIR/$(basename "$library" .mdb)-nopk.mdb"
  if [ ! -f "$nopk" ]; then
    cp "$library" "$nopk.part"
    sqlite3 "$nopk.part" "DROP INDEX PrimaryKey"
    mv "$nopk.part" "$nopk"
  fi
  cat "$library" "$nopk" >/dev/null # the page cache warm for every command
  echo "Library of $size: $nopk (without the PrimaryKey index), $library (with it)" >&2
  measure "search-$size" "'$cli' search '$nopk' --fields Title,Keywords 'apoptosis and not p53' >/dev/null" \
    "sqlite3 '$nopk' \"$search_query\" >/dev/null"
  measure "doublets-$size" "'$cli' doublets '$nopk' >/dev/null 2>&1" "sqlite3 '$nopk' \"$doublet_query\" >/dev/null"
  measure "registers-$size" "'$cli' registers '$nopk' >/dev/null" \
    "sqlite3 '$nopk' 'select Keywords, Source from Literature' >/dev/null"
  measure "export-$size" "'$cli' export medline '$nopk' '$work/out.txt'" \
    "sqlite3 '$nopk' 'select * from Literature' >'$work/out.sql'"
  measure "open-$size" "'$cli' dump '$nopk' --where '[PNum] = 1' >/dev/null" \
    "sqlite3 '$nopk' 'select count(*) from Literature' >/dev/null"
  measure "openpk-$size" "'$cli' dump '$library' --where '[PNum] = 1' >/dev/null" \
    "sqlite3 '$library' 'select count(*) from Literature' >/dev/null"
  rm -f "$work/out.txt" "$work/out.sql"
  if [ "$has_index" = 1 ]; then
    indexed="$work/indexed-$size.mdb"
    # On the library with its PrimaryKey index: a search's positions come from the list of numbers.
    # One build without warm-up: each builds the whole index of a fresh copy.
    saved_runs=$runs
    runs=1 warmup=0 measure "index-$size" "'$cli' index '$indexed'" "" "cp '$library' '$indexed'"
    runs=$saved_runs
    measure "indexed-$size" "'$cli' search '$indexed' --fields Title,Keywords apoptosis >/dev/null"
    echo "file size without / with the index: $(stat -c %s "$library") / $(stat -c %s "$indexed")" >&2
    rm -f "$indexed"
  fi
  if [ "${ZITAVO_BENCH_GUI:-0}" = 1 ]; then
    measure "guisearch-$size" "QT_QPA_PLATFORM=offscreen '$guibench' search '$nopk' apoptosis" \
      "'$cli' search '$nopk' --fields Title,Keywords apoptosis >/dev/null"
    # The window's citations use the first format of the default format file.
    cite="'$cli' cite '$nopk' --format 'Journal (Au1, Au2 & Au3)' --where \"Title LIKE '*apoptosis*' OR Keywords LIKE '*apoptosis*'\" >/dev/null"
    measure "guicopy-$size" "QT_QPA_PLATFORM=offscreen '$guibench' copy '$nopk' apoptosis" "$cite"
    measure "guiout-$size" "QT_QPA_PLATFORM=offscreen '$guibench' out '$nopk' apoptosis" "$cite"
    measure "guifilter-$size" "QT_QPA_PLATFORM=offscreen '$guibench' filter '$nopk' apoptosis" \
      "'$cli' search '$nopk' --fields Title,Keywords apoptosis >/dev/null"
    # The list steps alone, as zitavo-guibench times them (without the window's start, the
    # opening and the search before them), for the table of list steps below.
    for what in copy out; do
      QT_QPA_PLATFORM=offscreen "$guibench" "$what" "$nopk" apoptosis 2>&1 >/dev/null |
        sed -n 's/^\(copy\|to Out\|Out tab\) \([0-9]*\) ms.*/\2/p' | awk '{ s += $1 } END { print s }' \
        >"$work/step-$what-$size.txt"
    done
    # The same Out steps with the default file's format "Reference list, one citation per line"
    # (a template that ends in a line break) as the window's first format: the first format runs
    # the citations together into one paragraph, which the text box lays out whole.
    lines_cite="'$cli' cite '$nopk' --format 'Reference list, one citation per line' --where \"Title LIKE '*apoptosis*' OR Keywords LIKE '*apoptosis*'\" >/dev/null"
    measure "citelines-$size" "$lines_cite"
    ZITAVO_FORMAT_FILE="$lines_format" QT_QPA_PLATFORM=offscreen "$guibench" out "$nopk" apoptosis 2>&1 >/dev/null |
      sed -n 's/^\(to Out\|Out tab\) \([0-9]*\) ms.*/\2/p' | awk '{ s += $1 } END { print s }' \
      >"$work/step-outlines-$size.txt"
  fi
done

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max; row 1 ours, row 2 theirs.
field() { awk -F, -v r="$2" -v c="$3" 'NR == r + 1 { print $c }' "$work/$1.csv" 2>/dev/null; }
echo
printf '%-10s %8s %9s %6s %6s %9s %6s %6s %7s %7s %6s %7s\n' operation size zitavo_s user sys sqlite3_s user sys ratio cpu_rat goal growth
row() { # name goal [reference-name: ratio against our time of that row instead of sqlite3's]
  local name=$1 goal=$2 reference=${3:-} previous=""
  for size in $sizes; do
    [ -f "$work/$name-$size.csv" ] || continue
    local zw zu zs ow ou os
    zw=$(field "$name-$size" 1 2); zu=$(field "$name-$size" 1 5); zs=$(field "$name-$size" 1 6)
    if [ -n "$reference" ]; then
      ow=$(field "$reference-$size" 1 2); ou=$(field "$reference-$size" 1 5); os=$(field "$reference-$size" 1 6)
    else
      ow=$(field "$name-$size" 2 2); ou=$(field "$name-$size" 2 5); os=$(field "$name-$size" 2 6)
    fi
    awk -v n="$name" -v s="$size" -v zw="$zw" -v zu="$zu" -v zs="$zs" -v ow="$ow" -v ou="$ou" -v os="$os" \
      -v g="$goal" -v p="$previous" 'BEGIN {
        if (ow == "") { printf "%-10s %8d %9.3f %6.2f %6.2f %9s %6s %6s %7s %7s %6s", n, s, zw, zu, zs, "-", "", "", "", "", g }
        else printf "%-10s %8d %9.3f %6.2f %6.2f %9.3f %6.2f %6.2f %6.2fx %6.2fx %6s", n, s, zw, zu, zs, ow, ou, os, zw / ow, (zu + zs) / (ou + os), g
        if (p != "") printf " %6.1fx", zw / p
        printf "\n" }'
    previous=$zw
  done
}
row search 1.0x
row doublets 1.2x
row registers 1.5x
row export 1.2x
row open 0.2s
row openpk 0.2s
if [ "$has_index" = 1 ]; then
  row index 3x export
  row indexed 0.1s
fi
if [ "${ZITAVO_BENCH_GUI:-0}" = 1 ]; then
  row guisearch 1.3x
  row guicopy 1.5x
  row guiout 1.5x
  row guifilter 1.3x
fi
echo "(ratio: zitavo / sqlite3 wall time, cpu_rat: the same of user + system time; for index: / our export"
echo " medline; growth: wall time at this size / at the size before)"
if [ "${ZITAVO_BENCH_GUI:-0}" = 1 ]; then
  echo
  echo "List steps of the window alone (wall ms, one run) against zitavo-cli cite of the same records"
  echo "(the whole process, mean wall ms); goal 1.5x:"
  echo "(lines: the Out steps with the one-citation-per-line format, against cite with that format)"
  printf '%-8s %8s %10s %10s %8s %8s %9s %9s %8s\n' size cite_ms copy_ms out_ms copy out lcite_ms lout_ms lines
  for size in $sizes; do
    [ -f "$work/step-copy-$size.txt" ] || continue
    cite_ms=$(awk -v w="$(field "guicopy-$size" 2 2)" 'BEGIN { printf "%.0f", w * 1000 }')
    copy_ms=$(cat "$work/step-copy-$size.txt")
    out_ms=$(cat "$work/step-out-$size.txt")
    lcite_ms=$(awk -v w="$(field "citelines-$size" 1 2)" 'BEGIN { printf "%.0f", w * 1000 }')
    lout_ms=$(cat "$work/step-outlines-$size.txt")
    awk -v s="$size" -v c="$cite_ms" -v p="$copy_ms" -v o="$out_ms" -v lc="$lcite_ms" -v lo="$lout_ms" \
      'BEGIN { printf "%-8d %8d %10d %10d %7.2fx %7.2fx %9d %9d %7.2fx\n", s, c, p, o, p / c, o / c, lc, lo, lo / lc }'
  done
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
