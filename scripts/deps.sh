#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Vantorel.
# Both README commands and CI call this script; it is the one list of system packages.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  fonts-dejavu-core
  sqlite3 libsqlite3-dev openssl
  libcurl4-openssl-dev libsodium-dev libxlsxwriter-dev zlib1g-dev
  desktop-file-utils python3 python3-openpyxl python3-vobject python3-icalendar unzip
  poppler-utils
  radicale xandikos qtkeychain-qt6-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
