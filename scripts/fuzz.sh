#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a while, as many at once as there are cores.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target defaults to $ZITAVO_FUZZ_SECONDS, else 20; TARGET names a target with or
# without its "fuzz_" prefix (default: all). The build lives in $ZITAVO_FUZZ_BUILD (default
# build-fuzz); each target's corpus grows in <build>/corpus/<target>, seeded from tests/data and
# fuzz/seeds. A crash, hang, leak or sanitizer report makes the script exit 1 after the other
# targets have run, naming the reproducer and the command that replays it.
# $ZITAVO_FUZZ_SEED fixes libFuzzer's random seed: CI sets it, so that a run there tries the same
# inputs as the same run here and fails only on a fault the change brought, never by chance; an
# exploring run leaves it unset (a new seed each time) and runs longer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${ZITAVO_FUZZ_SECONDS:-20}
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
build=${ZITAVO_FUZZ_BUILD:-build-fuzz}
[[ $build = /* ]] || build=$root/$build

# Each target and its seed folders.
declare -A seeds=(
  [fuzz_textfile]="tests/data/medline tests/data/format tests/data/registers tests/data/ba"
  [fuzz_criteria]="fuzz/seeds/criteria"
  [fuzz_searchindex]="fuzz/seeds/searchindex"
  [fuzz_formatfile]="tests/data/format resources"
  [fuzz_citation]="fuzz/seeds/citation"
  [fuzz_registers]="fuzz/seeds/registers"
  [fuzz_medline]="tests/data/medline"
  [fuzz_ba]="tests/data/ba"
  [fuzz_medlars]="tests/data/medlars"
  [fuzz_www]="tests/data/www"
  [fuzz_fields]="fuzz/seeds/fields"
  [fuzz_ascii]="fuzz/seeds/ascii"
  [fuzz_pubmed]="tests/data/pubmed"
  [fuzz_ris]="tests/data/ris"
  [fuzz_bibtex]="tests/data/bibtex"
  [fuzz_csljson]="tests/data/csljson"
  [fuzz_endnote]="tests/data/endnote"
  [fuzz_wos]="tests/data/wos"
  [fuzz_cslstyle]="fuzz/seeds/cslstyle"
)
all=(fuzz_textfile fuzz_criteria fuzz_searchindex fuzz_formatfile fuzz_citation fuzz_registers fuzz_medline fuzz_ba
     fuzz_medlars fuzz_www fuzz_fields fuzz_ascii fuzz_pubmed fuzz_ris fuzz_bibtex fuzz_csljson fuzz_endnote fuzz_wos
     fuzz_cslstyle)
targets=()
for t in "$@"; do
  [[ $t = fuzz_* ]] || t=fuzz_$t
  [[ -n ${seeds[$t]+set} ]] || { echo "fuzz.sh: unknown target $t (known: ${all[*]})" >&2; exit 2; }
  targets+=("$t")
done
[[ ${#targets[@]} -gt 0 ]] || targets=("${all[@]}")

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DZITAVO_FUZZ=ON -DZITAVO_TESTS=OFF -DZITAVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts" "$build/logs"

# Runs one target for its seconds and writes its verdict to <logs>/<target>.result: first line
# "ok" or "finding", then the lines to show.
fuzz_one() {
  local t=$1 corpus=$build/corpus/$1 log=$build/logs/$1.log result=$build/logs/$1.result
  local seedDirs rc=0 runs artifact
  mkdir -p "$corpus"
  read -r -a seedDirs <<<"${seeds[$t]}"
  local seed=()
  [[ -z ${ZITAVO_FUZZ_SEED:-} ]] || seed=(-seed="$ZITAVO_FUZZ_SEED")
  "$build/fuzz/$t" "${seed[@]}" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$corpus" "${seedDirs[@]/#/$root/}" >"$log" 2>&1 || rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  if [[ $rc -eq 0 ]]; then
    printf 'ok\n%s: %s s, %s runs, corpus %s inputs\n' "$t" "$seconds" "$runs" "$(ls "$corpus" | wc -l)" >"$result"
    return
  fi
  {
    echo finding
    echo "$t: FINDING (exit $rc); log $log"
    grep -E 'ERROR:|SUMMARY:|check failed|runtime error|Test unit written' "$log" | head -n 10 || true
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    if [[ -n $artifact ]]; then
      echo "  reproducer: $artifact"
      echo "  replay:     $build/fuzz/$t $artifact"
    fi
  } >"$result"
}

# Each target is one process on one core, so as many run at once as there are cores
# ($ZITAVO_FUZZ_JOBS overrides); each still gets its full time.
parallel=${ZITAVO_FUZZ_JOBS:-$(nproc)}
running=0
for t in "${targets[@]}"; do
  rm -f "$build/logs/$t.result"
  if [[ $running -ge $parallel ]]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait || true

failed=0
for t in "${targets[@]}"; do
  result=$build/logs/$t.result
  if [[ ! -f $result ]]; then
    failed=1
    echo "$t: did not finish; log $build/logs/$t.log" >&2
  elif [[ $(head -n 1 "$result") = ok ]]; then
    tail -n +2 "$result"
  else
    failed=1
    tail -n +2 "$result" >&2
  fi
done
exit $failed
