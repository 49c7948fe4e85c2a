#!/usr/bin/env bash
# Installs what is missing, builds Vantorel, lays out the program folder and starts it.
#   Program folder: $VANTOREL_HOME, default ~/Vantorel (the programs vrn and lfb, vrn.ini,
#   data/five.add and data/mentor.add). An existing database is never touched.
#   VANTOREL_NO_START=1 lays everything out without starting the program.
#   The desktop entry and icon go to the user's applications and icon folders;
#   scripts/uninstall.sh removes the program and the entry (the data only when asked).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
home="${VANTOREL_HOME:-$HOME/Vantorel}"

bash "$here/scripts/deps.sh"

build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRN_BUILD_TESTS=OFF -DVRN_BUILD_BENCH=OFF
cmake --build "$build"

umask 077
mkdir -p "$home"
cmake --install "$build" --prefix "$home"
bash "$here/scripts/make-db.sh" "$home"
bash "$home/share/desktop-entry.sh" install "$home"

echo "Vantorel is installed in $home"
if [ "${VANTOREL_NO_START:-0}" != "1" ]; then
  exec "$home/vrn"
fi
