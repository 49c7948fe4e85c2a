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
#   bulk.sh FOLDER [RUNS]   runs each pair RUNS times (default 5) in turn, A B A B ..., and
#                           prints the median wall and processor seconds and the ratio A/B
#   bulk.sh FOLDER --list   prints the pairs, "name<TAB>A<TAB>B", for an outside timer
# FOLDER is the folder given to bench_interactive (its large/ must have been built);
# BUILD (default build/test under the repository) holds the built benchmarks.
set -euo pipefail

folder=$(cd "${1:?usage: bulk.sh FOLDER [RUNS|--list]}" && pwd)
mode=${2:-5}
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
shell() { echo "sh -c 'exec sqlite3 $db <$work/$1.sql'"; }

pairs=(
    "group"$'\t'"$interactive group $large"$'\t'"$(shell group)"
    "backup"$'\t'"$backup backup $large $work/out.sql"$'\t'"sh -c 'exec sqlite3 $db .dump >$work/out-dump.sql'"
    "restore"$'\t'"$backup restore $work/restore $work/backup.sql"$'\t'"sh -c 'rm -f $work/fresh.db && exec sqlite3 $work/fresh.db <$work/dump.sql'"
    "search text"$'\t'"$search text $large"$'\t'"$(shell text)"
    "search totals"$'\t'"$search totals $large"$'\t'"$(shell totals)"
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
