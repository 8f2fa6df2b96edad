#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Zitavo need,
# only those that are missing. Works as root or through sudo.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6 qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
          libsqlite3-dev sqlite3 libbenchmark-dev poppler-utils xvfb xauth fontconfig fonts-dejavu-core
          fonts-liberation clang libclang-rt-14-dev lld mold clang-format clang-tidy hyperfine ccache
          citation-style-language-styles citation-style-language-locales xclip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
