#!/usr/bin/env bash
# Installs what is missing, builds Zitavo once with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test in that build.
# One build serves all: a plain build would compile everything a second time to run the same tests.
#   ZITAVO_SKIP_SANITIZERS=1  build and test without the sanitizers (folder build-test)
#   ZITAVO_SKIP_CHECKS=1      leave out clang-tidy over the core and the batch tool (it runs last;
#                             files found clean before are remembered in ~/.cache/zitavo-tidy, so
#                             only changed files are checked again: a first run on a new machine
#                             takes about half an hour on two cores, later runs seconds)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
SECONDS=0
phase() { echo "== $1 (${SECONDS} s)"; }

# The layout check takes seconds, so a file out of .clang-format fails the run before the build.
phase "format"
scripts/format.sh --check
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
jobs=$(nproc)

if [ "${ZITAVO_SKIP_SANITIZERS:-0}" != 1 ]; then
  build=build-asan
  sanitize=ON
else
  build=build-test
  sanitize=OFF
fi

phase "build ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZITAVO_WERROR=ON -DZITAVO_SANITIZE=$sanitize -DZITAVO_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

phase "tests"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp"
# The core and the batch tool are checked for leaks too; the GUI tests switch the leak check off
# for themselves (tests/CMakeLists.txt), since the platform libraries under the widgets keep
# caches that the sanitizer reports as leaks.
(cd "$build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --output-on-failure -j "$jobs")

if [ "${ZITAVO_SKIP_CHECKS:-0}" != 1 ]; then
  phase "clang-tidy"
  scripts/tidy.py "$build"
fi
phase "done"
