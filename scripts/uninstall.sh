#!/usr/bin/env bash
# Removes Vantorel: the programs, their installation files and the desktop entry. The
# user's data (the databases, vrn.ini, backups) stay unless the user says to remove them.
#   Program folder: $VANTOREL_HOME, default ~/Vantorel.
#   VANTOREL_REMOVE_DATA=yes or no answers the question without asking.
set -euo pipefail
home="${VANTOREL_HOME:-$HOME/Vantorel}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [ -x "$home/share/desktop-entry.sh" ]; then
  bash "$home/share/desktop-entry.sh" remove
elif [ -f "$here/desktop-entry.sh" ]; then
  bash "$here/desktop-entry.sh" remove
fi

rm -f "$home/vrn" "$home/update" "$home/lfb" "$home/install.ini" "$home/portable"
rm -rf "$home/share"

data=("$home/data" "$home/vrn.ini" "$home/backups" "$home/newbackup.sql" "$home/backup.lfb")
present=()
for f in "${data[@]}"; do [ -e "$f" ] && present+=("$f"); done

if [ ${#present[@]} -gt 0 ]; then
  answer="${VANTOREL_REMOVE_DATA:-}"
  if [ -z "$answer" ]; then
    if [ -t 0 ]; then
      echo "Your contact data are still in $home:"
      printf '  %s\n' "${present[@]}"
      read -r -p "Remove your data too? This cannot be undone. [y/N] " answer
    else
      answer=no
    fi
  fi
  case "$answer" in
    y|Y|yes|YES) rm -rf "${present[@]}"; echo "Your data were removed." ;;
    *) echo "Your data were kept in $home." ;;
  esac
fi
rmdir "$home" 2>/dev/null || true
echo "Vantorel was removed."
