#!/usr/bin/env bash
# Adds or removes Vantorel's desktop entry and icon for the current user, so the program
# starts from the desktop's menu.
#   desktop-entry.sh install PROGRAM_FOLDER   (the folder holding vrn and share/)
#   desktop-entry.sh remove
set -euo pipefail
data="${XDG_DATA_HOME:-$HOME/.local/share}"
entry="$data/applications/vantorel.desktop"
icon="$data/icons/hicolor/scalable/apps/vantorel.svg"

case "${1:-}" in
  install)
    folder="$(cd "${2:?program folder}" && pwd)"
    mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
    # Exec takes the program's path in double quotes; inside them \ " ` $ are escaped
    # with a backslash, and every backslash is then doubled as in any value of the file.
    # A "%" starts a field code there ("%f" is a file's name): it is written "%%".
    quoted="$(printf '%s' "$folder/vrn" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"
    # The same text made safe as a sed replacement.
    replacement="$(printf '%s' "\"$quoted\"" | sed -e 's/[\\&|]/\\&/g')"
    sed -e "s|@PROGRAM@|$replacement|" "$folder/share/vantorel.desktop.in" > "$entry.tmp"
    mv "$entry.tmp" "$entry"
    install -m 644 "$folder/share/vantorel.svg" "$icon"
    if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
    command -v update-desktop-database >/dev/null && update-desktop-database -q "$data/applications" || true
    ;;
  remove)
    rm -f "$entry" "$icon"
    command -v update-desktop-database >/dev/null && update-desktop-database -q "$data/applications" || true
    ;;
  *)
    echo "usage: $0 install PROGRAM_FOLDER | remove" >&2
    exit 2
    ;;
esac
