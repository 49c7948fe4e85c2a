#!/bin/sh
# Prints the include graph of the tracked sources by top-level folder, one edge a line:
# "from -> to (count)", counting the quoted includes of one folder that name another.
# Run from anywhere inside the repository.
cd "$(git rev-parse --show-toplevel)" || exit 1
git ls-files -- '*.cpp' '*.h' | while read -r f; do
  from=${f%%/*}
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/[^"]*".*/\1/p' "$f" |
    while read -r to; do
      [ "$to" != "$from" ] && echo "$from -> $to"
    done
done | sort | uniq -c | awk '{ printf "%s %s %s (%d)\n", $2, $3, $4, $1 }'
