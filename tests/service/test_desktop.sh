#!/usr/bin/env bash
# The desktop entry installs valid for a program folder whose path needs quoting (a "%"
# there is doubled, or "%f" would take a file's name in its place), is removed
# again, and uninstall.sh keeps the user's data unless told otherwise.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg" HOME="$work/home"
folder="$work/My \$Programs \"x\" & y 100%f"
mkdir -p "$folder/share" "$folder/data"
cp "$src/desktop/vantorel.desktop.in" "$src/desktop/vantorel.svg" "$src/scripts/desktop-entry.sh" "$folder/share/"
bash "$folder/share/desktop-entry.sh" install "$folder"
entry="$XDG_DATA_HOME/applications/vantorel.desktop"
desktop-file-validate "$entry"
grep -qx 'Exec="'"$work"'/My \\\\$Programs \\\\"x\\\\" & y 100%%f/vrn"' "$entry" || { echo "bad Exec line: $(grep Exec "$entry")"; exit 1; }
test -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/vantorel.svg"

touch "$folder/vrn" "$folder/update" "$folder/lfb" "$folder/vrn.ini" "$folder/data/five.add"
VANTOREL_HOME="$folder" bash "$src/scripts/uninstall.sh" </dev/null >/dev/null
test ! -e "$entry"
test ! -e "$folder/vrn" && test ! -e "$folder/update" && test ! -e "$folder/share"
test -f "$folder/data/five.add" && test -f "$folder/vrn.ini"
VANTOREL_HOME="$folder" VANTOREL_REMOVE_DATA=yes bash "$src/scripts/uninstall.sh" >/dev/null
test ! -e "$folder"
echo ok
