#!/usr/bin/env bash
# The bulk jobs on the large database of bench_interactive, each beside the sqlite3 shell
# doing the same work, as whole processes:
#   group   loading the group "All" (the program's query and reading of every row) vs the
#           very same SELECT in sqlite3 (the stored sort keys make it plain SQL)
#   backup  the program's backup script vs sqlite3 .dump
#   restore the program's restore of that script (into a copy of the large program folder)
#           vs sqlite3 reading the dump into an empty file
#   search  the contact search (last name contains "son", group "All") and the transaction
#           search (purchases over 1000) vs the same SELECTs in sqlite3, with UPPER and
#           NOCASE in place of the program's own FOLDCASE and NAMEORDER
#
# The group and the searches are also paired as the job itself, "xK": each side runs the same
# job K times in one process (the program loops over its own load or search on one
# connection, the shell reads the statement K times from one file), so that the start of a
# process, which a user pays once a session, weighs 1/K on both sides. What a repetition
# finds ready from the one before is what a second load or search in a session finds on both
# sides: the open connection with its parsed schema and SQLite's own page cache (the default
# size on both), and the program's SQL functions, registered once per connection. Each
# repetition prepares its statements again, reads the search fields again, checks for pending
# name keys (none) and builds a new result; the shell parses and runs its statement again.
#
#   bulk.sh FOLDER [RUNS] [K]  runs each pair RUNS times (default 5) in turn, A B A B ..., and
#                              prints the median wall and processor seconds and the ratio A/B;
#                              K (default 10) repetitions in the "xK" pairs
#   bulk.sh FOLDER --list [K]  prints the pairs, "name<TAB>A<TAB>B", for an outside timer
# BULK_JOBS=PATTERN runs only the pairs whose names match it (grep -E), e.g. 'x10|search'.
# FOLDER is the folder given to bench_interactive (its large/ must have been built);
# BUILD (default build/test under the repository) holds the built benchmarks.
set -euo pipefail

folder=$(cd "${1:?usage: bulk.sh FOLDER [RUNS|--list]}" && pwd)
mode=${2:-5}
times=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../../build/test}
large=$folder/large
db=$large/data/five.add
work=$folder/bulk
interactive=$build/bench/interactive/bench_interactive
backup=$build/bench/backup/bench_backup
search=$build/bench/search/bench_search

for tool in "$interactive" "$backup" "$search" sqlite3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (build the benchmarks first)" >&2; exit 1; }
done
[ -f "$large/.complete" ] || { echo "no complete large database in $large: run bench_interactive $folder large" >&2; exit 1; }

# The files the restores read, and the folder a restore may overwrite, made once.
mkdir -p "$work"
if [ ! -f "$work/backup.sql" ]; then
    "$backup" backup "$large" "$work/backup.sql" >/dev/null
fi
[ -f "$work/dump.sql" ] || sqlite3 "$db" .dump >"$work/dump.sql"
if [ ! -f "$work/restore/.complete" ]; then
    rm -rf "$work/restore"
    cp -rL "$large" "$work/restore"
fi

# The shell's statements, kept in files so that no quoting stands between them and sqlite3.
"$interactive" sql group >"$work/group.sql"
"$search" sql text >"$work/text.sql"
"$search" sql totals >"$work/totals.sql"
"$interactive" sql group "$times" >"$work/group-x$times.sql"
"$search" sql text "$times" >"$work/text-x$times.sql"
"$search" sql totals "$times" >"$work/totals-x$times.sql"
# Both sides of a reading job write what they print to /dev/null themselves, so that an
# outside timer that reads a command's output charges neither side for a pipe.
shell() { echo "sh -c 'exec sqlite3 $db <$work/$1.sql >/dev/null'"; }
program() { echo "sh -c 'exec $* >/dev/null'"; }

pairs=(
    "group"$'\t'"$(program "$interactive" group "$large")"$'\t'"$(shell group)"
    "backup"$'\t'"$backup backup $large $work/out.sql"$'\t'"sh -c 'exec sqlite3 $db .dump >$work/out-dump.sql'"
    "restore"$'\t'"$backup restore $work/restore $work/backup.sql"$'\t'"sh -c 'rm -f $work/fresh.db && exec sqlite3 $work/fresh.db <$work/dump.sql'"
    "search text"$'\t'"$(program "$search" text "$large")"$'\t'"$(shell text)"
    "search totals"$'\t'"$(program "$search" totals "$large")"$'\t'"$(shell totals)"
    "group x$times"$'\t'"$(program "$interactive" group "$large" "$times")"$'\t'"$(shell group-x$times)"
    "text x$times"$'\t'"$(program "$search" text "$large" "$times")"$'\t'"$(shell text-x$times)"
    "totals x$times"$'\t'"$(program "$search" totals "$large" "$times")"$'\t'"$(shell totals-x$times)"
)

if [ "$mode" = "--list" ]; then
    printf '%s\n' "${pairs[@]}"
    exit 0
fi

# Runs one command (a shell word list) with its output thrown away; prints "wall cpu".
run_one() {
    local out
    out=$(mktemp)
    /usr/bin/time -f '%e %U %S' -o "$out" sh -c "$1" >/dev/null 2>&1 || true
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$out"
    rm -f "$out"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-14s | %9s %9s | %9s %9s | %8s %8s\n' job "A wall s" "A cpu s" "B wall s" "B cpu s" "wall A/B" "cpu A/B"
for pair in "${pairs[@]}"; do
    IFS=$'\t' read -r name a b <<<"$pair"
    [ -z "${BULK_JOBS:-}" ] || grep -Eq -- "$BULK_JOBS" <<<"$name" || continue
    aw=() ac=() bw=() bc=()
    for ((i = 0; i < mode; i++)); do
        read -r w c < <(run_one "$a"); aw+=("$w"); ac+=("$c")
        read -r w c < <(run_one "$b"); bw+=("$w"); bc+=("$c")
    done
    maw=$(printf '%s\n' "${aw[@]}" | median); mac=$(printf '%s\n' "${ac[@]}" | median)
    mbw=$(printf '%s\n' "${bw[@]}" | median); mbc=$(printf '%s\n' "${bc[@]}" | median)
    printf '%-14s | %9s %9s | %9s %9s | %8.2f %8.2f\n' "$name" "$maw" "$mac" "$mbw" "$mbc" \
        "$(awk -v a="$maw" -v b="$mbw" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
        "$(awk -v a="$mac" -v b="$mbc" 'BEGIN { print (b > 0 ? a / b : 0) }')"
done
