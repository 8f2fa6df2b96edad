#!/usr/bin/env bash
# Keeps the C++ sources in the layout of .clang-format.
#   scripts/format.sh --check   lists the files that differ from it and exits 1 if there are any
#   scripts/format.sh --apply   rewrites every C++ file under src/ tests/ bench/ fuzz/ in place
# Only files known to git are touched (build folders and scratch files stay out). The
# clang-format binary can be chosen with $CLANG_FORMAT.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case $mode in
  --check | --apply) ;;
  *)
    echo "usage: scripts/format.sh --check|--apply" >&2
    exit 2
    ;;
esac

formatter=${CLANG_FORMAT:-clang-format}
command -v "$formatter" >/dev/null || { echo "format.sh: $formatter not found (apt-get install clang-format)" >&2; exit 2; }

mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- \
  'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
# A file deleted from the work tree but not yet from the index is not there to format.
existing=()
for f in "${files[@]}"; do
  [[ -f $f ]] && existing+=("$f")
done
[[ ${#existing[@]} -gt 0 ]] || exit 0

if [[ $mode = --apply ]]; then
  printf '%s\0' "${existing[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i --style=file
  exit 0
fi

# --dry-run names every differing file in its warnings; one file name per line, each once.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
rc=0
printf '%s\0' "${existing[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" --dry-run --style=file 2>"$report" || rc=$?
if [[ $rc -ne 0 ]]; then
  cat "$report" >&2
  echo "format.sh: $formatter failed (exit $rc)" >&2
  exit 2
fi
differing=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' "$report" | sort -u)
if [[ -n $differing ]]; then
  echo "These files differ from .clang-format (run scripts/format.sh --apply):" >&2
  echo "$differing" >&2
  exit 1
fi
