#!/usr/bin/env bash
# Retakes the screenshots of the desktop program with a small library open, inside a virtual
# X server: docs/screenshot.png at 100% and docs/screenshot-200.png at 200% scale.
# ZITAVO_BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${ZITAVO_BUILD_DIR:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

scripts/deps.sh
if ! command -v import >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends imagemagick
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZITAVO_TESTS=OFF -DZITAVO_BENCH=OFF >/dev/null
cmake --build "$build" --target zitavo zitavo-cli -- -j2
cli="$build/src/cli/zitavo-cli"
app="$build/src/app/zitavo"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lib="$work/Neurobiology.mdb"
"$cli" create "$lib"
"$cli" add "$lib" >/dev/null <<'EOF'
{"Author":"Hartmann, K.L., Oduya, B., Lindqvist, M.","Title":"Caspase activation precedes mitochondrial swelling in hypoxic rat hippocampal neurons","Source":"J. Neurochem.","Year":"1997","Issue":"68","Page":"1021-1030","Keywords":"apoptosis; caspase; hippocampus; hypoxia; mitochondria; rat","Abstract":"Cultured hippocampal neurons were exposed to 2 h of hypoxia and followed for 48 h. Caspase-3-like activity rose within 4 h, well before mitochondrial swelling became visible by electron microscopy. A broad caspase inhibitor delayed but did not prevent cell death, which suggests that a second, caspase-independent pathway completes the process.","Storage":"A-112"}
{"Author":"Moreau, S., Tanaka, H.","Title":"Calcium buffering by parvalbumin shapes short-term facilitation at cerebellar synapses","Source":"Neuron","Year":"1999","Issue":"22","Page":"345-356","Keywords":"calcium; cerebellum; parvalbumin; synaptic plasticity","Abstract":"","Storage":"A-113"}
{"Author":"Okafor, N.","Title":"Glial glutamate transporters after spinal cord injury","Source":"Exp. Neurol.","Year":"2001","Issue":"170","Page":"77-88","Keywords":"astrocytes; glutamate; spinal cord injury","Abstract":"","Storage":"B-7"}
EOF
# The library starts with the one empty record that every new library has: drop it, so that
# the program shows the first reference.
sqlite3 "$lib" "DELETE FROM Literature WHERE PNum = 1"
"$cli" registers "$lib" >/dev/null || true

mkdir -p docs
shoot() { # scale, output file
  local scale=$1 out=$2
  # The window is laid out from twips at 96 dots per inch; the scale factor multiplies it. The
  # screen is grabbed once the window has painted, and cut to the window (the screen is black).
  QT_SCALE_FACTOR=$scale ZITAVO_FORMAT_FILE="$work/format.for" XDG_RUNTIME_DIR="$work" \
    timeout 120 xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" bash -c '
      "$1" "$2" &
      pid=$!
      for _ in $(seq 100); do
        sleep 0.2
        import -window root "$3" 2>/dev/null || continue
        [ "$(convert "$3" -format "%[fx:mean>0.01]" info:)" = 1 ] && break
      done
      sleep 1
      import -window root "$3"
      kill "$pid"
    ' shoot "$app" "$lib" "$root/$out"
  convert "$root/$out" -bordercolor black -border 1 -trim +repage "$root/$out"
  echo "wrote $out ($(identify -format "%wx%h" "$root/$out"))"
}
shoot 1 docs/screenshot.png
shoot 2 docs/screenshot-200.png
