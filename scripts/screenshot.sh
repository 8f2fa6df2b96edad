#!/usr/bin/env bash
# Retakes the screenshots of the desktop program with a small library open, inside a virtual
# X server: docs/screenshot.png at 100% and docs/screenshot-200.png at 200% scale, and the
# statistics chart of a larger library: docs/chart.png and docs/chart-200.png, each with its
# sources tab beside it (docs/chart-sources.png, docs/chart-200-sources.png).
# ZITAVO_BUILD_DIR chooses the build folder (default: build); ZITAVO_SCREENSHOT_NO_BUILD=1 uses
# the program already built there as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${ZITAVO_BUILD_DIR:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

[ "${ZITAVO_SCREENSHOT_NO_BUILD:-0}" = 1 ] || scripts/deps.sh
if ! command -v import >/dev/null || ! command -v xdotool >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends imagemagick xdotool
fi
if [ "${ZITAVO_SCREENSHOT_NO_BUILD:-0}" != 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZITAVO_TESTS=OFF -DZITAVO_BENCH=OFF >/dev/null
  cmake --build "$build" --target zitavo zitavo-cli -- -j2
fi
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

# A larger library for the chart: 600 references over 1980 to 2004 from journals of every
# length of name, the same on every run.
chartlib="$work/Cell biology.mdb"
"$cli" create "$chartlib"
awk 'BEGIN {
  n = split("J. Biol. Chem.|Nature|Cell|Proc. Natl. Acad. Sci. U.S.A.|EMBO J.|Mol. Cell. Biol.|J. Cell Biol.|Oncogene|Science|Cancer Res.|Biochem. Biophys. Res. Commun.|Proceedings of the Royal Society of London. Series B: Biological Sciences|J. Immunol.|Blood|FEBS Lett.|Genes Dev.|Curr. Biol.|Dev. Biol.|Neuron|Circ. Res.|Eur. J. Biochem.|Int. J. Cancer|Exp. Cell Res.|Mol. Biol. Cell", src, "|")
  k = split("apoptosis|p53|cell cycle|signal transduction|mice|human|rats|in vitro|gene expression|oxidative stress|DNA repair|caspase|mitochondria|tumor necrosis factor-alpha|NF-kappa B|insulin|breast cancer|cyclin D1|phosphorylation|transcription factors|zebrafish|Drosophila|ubiquitin|telomerase", kw, "|")
  seed = 1995
  for (i = 0; i < 600; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648; year = 1980 + int(25 * sqrt((seed % 10000) / 10000))
    seed = (seed * 1103515245 + 12345) % 2147483648; s = src[1 + int(n * ((seed % 1000) / 1000) ^ 2)]
    words = ""
    for (j = 0; j < 4; j++) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      words = words (j ? "; " : "") kw[1 + int(k * ((seed % 1000) / 1000) ^ 1.6)]
    }
    printf "{\"Author\":\"Author%d, A.\",\"Title\":\"Study %d\",\"Source\":\"%s\",\"Year\":\"%d\",\"Keywords\":\"%s\"}\n", i, i, s, year, words
  }
}' | "$cli" add "$chartlib" >/dev/null
sqlite3 "$chartlib" "DELETE FROM Literature WHERE PNum = 1"
"$cli" registers "$chartlib" >/dev/null || true

mkdir -p docs
shoot() { # scale, output file, library, with the chart (1) or the main window (0)
  local scale=$1 out=$2 library=$3 chart=$4
  # The window is laid out from twips at 96 dots per inch; the scale factor multiplies it. The
  # screen is grabbed once the window has painted, and cut to the window (the screen is black).
  # The chart opens by Alt+C ("Chart" on the menu bar) and is grabbed alone.
  QT_SCALE_FACTOR=$scale ZITAVO_FORMAT_FILE="$work/format.for" XDG_RUNTIME_DIR="$work" \
    ZITAVO_SETTINGS_FILE="$work/settings-$scale-$chart.ini" \
    timeout 120 xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" bash -c '
      "$1" "$2" &
      pid=$!
      for _ in $(seq 100); do
        sleep 0.2
        import -window root "$3" 2>/dev/null || continue
        [ "$(convert "$3" -format "%[fx:mean>0.01]" info:)" = 1 ] && break
      done
      sleep 1
      if [ "$4" = 1 ]; then
        main=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
        xdotool windowfocus --sync "$main" key alt+c
        chart=$(xdotool search --sync --onlyvisible --name "^Statistics Chart$" | head -1)
        sleep 1.5
        import -window "$chart" "$3"
        # The sources tab beside it (Alt+S).
        xdotool windowfocus --sync "$chart" key alt+s
        sleep 1
        import -window "$chart" "${3%.png}-sources.png"
      else
        import -window root "$3"
      fi
      kill "$pid"
    ' shoot "$app" "$library" "$root/$out" "$chart"
  local file
  for file in "$out" "${out%.png}-sources.png"; do
    [ -f "$root/$file" ] || continue
    convert "$root/$file" -bordercolor black -border 1 -trim +repage "$root/$file"
    echo "wrote $file ($(identify -format "%wx%h" "$root/$file"))"
  done
}
shoot 1 docs/screenshot.png "$lib" 0
shoot 2 docs/screenshot-200.png "$lib" 0
shoot 1 docs/chart.png "$chartlib" 1
shoot 2 docs/chart-200.png "$chartlib" 1

# The journal style chooser (Alt+E, J: Edit, "Journal style...") with three styles used last,
# set apart on top of all the others: docs/journal-style-chooser.png.
shoot_chooser() { # scale, output file
  local scale=$1 out=$2
  local ini="$work/settings-chooser-$scale.ini"
  printf '[output]\njournalStyle=apa\nrecentStyles=apa, vancouver, nature\n' >"$ini"
  QT_SCALE_FACTOR=$scale ZITAVO_FORMAT_FILE="$work/format.for" XDG_RUNTIME_DIR="$work" \
    ZITAVO_SETTINGS_FILE="$ini" \
    timeout 120 xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" bash -c '
      "$1" "$2" &
      pid=$!
      main=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
      sleep 2
      xdotool windowfocus --sync "$main" key alt+e
      sleep 0.5
      xdotool key j
      dialog=$(xdotool search --sync --onlyvisible --name "^Journal style$" | head -1)
      sleep 1.5
      import -window "$dialog" "$3"
      kill "$pid"
    ' shoot "$app" "$lib" "$root/$out"
  [ -f "$root/$out" ] && echo "wrote $out ($(identify -format "%wx%h" "$root/$out"))"
}
shoot_chooser 1 docs/journal-style-chooser.png
