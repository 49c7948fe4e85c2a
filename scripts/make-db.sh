#!/usr/bin/env bash
# make-db.sh FOLDER
#
# Creates the databases of a program folder when they are missing:
#   FOLDER/data/five.add    main database (schema and the rows that come with it)
#   FOLDER/data/mentor.add  knowledge base (tables only)
# An existing database is never touched. Each file is built under a temporary name and then
# linked into place, so an interrupted run leaves no half-made database behind. Files are
# readable by the user only (0600, data folder 0700). Running it again changes nothing.
set -euo pipefail
umask 077

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }

[ $# -eq 1 ] && [ -n "$1" ] || die "usage: $me PROGRAM-FOLDER"
command -v sqlite3 >/dev/null 2>&1 || die "the sqlite3 program is needed (Debian package sqlite3)"

src=$(cd "$(dirname "$0")/../data" && pwd) || die "cannot find the data folder of the sources"
for f in schema.sql seed.sql mentor_schema.sql; do
  [ -r "$src/$f" ] || die "missing $src/$f"
done

data="$1/data"
if [ ! -d "$data" ]; then
  mkdir -p "$data" || die "cannot create $data"
  chmod 700 "$data"
fi

tmp=""
cleanup() { if [ -n "$tmp" ]; then rm -f "$tmp" "$tmp-journal"; fi; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# make_db TARGET SQL-FILE...
make_db() {
  local target="$1"; shift
  if [ -e "$target" ]; then
    echo "$me: $target exists, left as it is"
    return 0
  fi
  tmp=$(mktemp "$data/.$(basename "$target").XXXXXX") || die "cannot create a file in $data"
  rm -f "$tmp"  # sqlite3 creates it
  if ! cat "$@" | sqlite3 -bail "$tmp" >/dev/null; then
    die "building $target failed"
  fi
  chmod 600 "$tmp"
  # A hard link never replaces an existing file, even one that appeared meanwhile.
  if ! ln "$tmp" "$target" 2>/dev/null; then
    [ -e "$target" ] && { echo "$me: $target appeared meanwhile, left as it is"; return 0; }
    die "cannot create $target"
  fi
  rm -f "$tmp"; tmp=""
  echo "$me: created $target"
}

make_db "$data/five.add" "$src/schema.sql" "$src/seed.sql"
make_db "$data/mentor.add" "$src/mentor_schema.sql"
