#!/usr/bin/env bash
# Installs what is missing, builds Zitavo and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZITAVO_TESTS=OFF >/dev/null
cmake --build build --target zitavo zitavo-cli
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Zitavo inside a virtual X server (xvfb-run)."
  exec xvfb-run -a build/src/app/zitavo "$@"
fi
exec build/src/app/zitavo "$@"
