#!/usr/bin/env bash
# make-db.sh FOLDER
#
# Creates the databases of a program folder when they are missing:
#   FOLDER/data/five.add    main database (schema and the rows that come with it)
#   FOLDER/data/mentor.add  knowledge base (tables and topics)
# An existing main database is never touched. The knowledge base is read only and carries a
# content version: an existing one is replaced only when its version is older than the one
# shipped here, never when it is the same or newer. Each file is built under a temporary name and then
# linked into place, so an interrupted run leaves no half-made database behind. Files are
# readable by the user only (0600, data folder 0700). Running it again changes nothing.
set -euo pipefail
umask 077

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }

[ $# -eq 1 ] && [ -n "$1" ] || die "usage: $me PROGRAM-FOLDER"
command -v sqlite3 >/dev/null 2>&1 || die "the sqlite3 program is needed (Debian package sqlite3)"

src=$(cd "$(dirname "$0")/../data" && pwd) || die "cannot find the data folder of the sources"
for f in schema.sql plans.sql seed.sql plan_presets.sql mentor_schema.sql mentor_content.sql; do
  [ -r "$src/$f" ] || die "missing $src/$f"
done
compgen -G "$src/triggers/*.sql" >/dev/null || die "missing $src/triggers/*.sql"

data="$1/data"
if [ ! -d "$data" ]; then
  mkdir -p "$data" || die "cannot create $data"
  chmod 700 "$data"
fi

tmp=""
cleanup() { if [ -n "$tmp" ]; then rm -f "$tmp" "$tmp-journal"; fi; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# build_tmp TARGET SQL-FILE...: builds the database in a temporary file beside TARGET ($tmp).
build_tmp() {
  local target="$1"; shift
  tmp=$(mktemp "$data/.$(basename "$target").XXXXXX") || die "cannot create a file in $data"
  rm -f "$tmp"  # sqlite3 creates it
  if ! cat "$@" | sqlite3 -bail "$tmp" >/dev/null; then
    die "building $target failed"
  fi
  chmod 600 "$tmp"
}

# make_db TARGET SQL-FILE...
make_db() {
  local target="$1"
  if [ -e "$target" ]; then
    echo "$me: $target exists, left as it is"
    return 0
  fi
  build_tmp "$@"
  # A hard link never replaces an existing file, even one that appeared meanwhile.
  if ! ln "$tmp" "$target" 2>/dev/null; then
    [ -e "$target" ] && { echo "$me: $target appeared meanwhile, left as it is"; return 0; }
    die "cannot create $target"
  fi
  rm -f "$tmp"; tmp=""
  echo "$me: created $target"
}

# content_version DATABASE: the knowledge base's content version; 0 when it has none or
# cannot be read.
content_version() {
  local v
  v=$(sqlite3 -readonly "$1" "SELECT MAX(version) FROM content_version" 2>/dev/null) || v=""
  case "$v" in
    ''|*[!0-9]*) echo 0 ;;
    *) echo "$v" ;;
  esac
}

# make_mentor TARGET SQL-FILE...: creates the knowledge base, or replaces an older one.
make_mentor() {
  local target="$1"
  if [ ! -e "$target" ]; then
    make_db "$@"
    return 0
  fi
  local have ship
  have=$(content_version "$target")
  build_tmp "$@"
  ship=$(content_version "$tmp")
  if [ "$have" -ge "$ship" ]; then
    rm -f "$tmp"; tmp=""
    echo "$me: $target holds content version $have (this installation: $ship), left as it is"
    return 0
  fi
  # rename() replaces the old file in one step; a program reading it keeps its open copy.
  mv -f "$tmp" "$target" || die "cannot replace $target"
  tmp=""
  echo "$me: updated $target from content version $have to $ship"
}

# The triggers, one family a file, go in after the tables in file-name order; the plans'
# tables and rows are the files the upgrade to version 11 runs too.
make_db "$data/five.add" "$src/schema.sql" "$src"/triggers/*.sql "$src/plans.sql" "$src/seed.sql" "$src/plan_presets.sql"
make_mentor "$data/mentor.add" "$src/mentor_schema.sql" "$src/mentor_content.sql"
