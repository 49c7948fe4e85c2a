#!/usr/bin/env bash
# Kill test of the restore, run by hand (not by the tests):
#   bench/backup/kill_test.sh BENCH_BACKUP [RUNS] [CONTACTS] [ACTIVITIES]
# Builds two databases of different content ("old" and "new") and their backup scripts,
# then RUNS times starts a restore of the script of the other content into the database
# and kills it with SIGKILL at a random moment of its run. After every kill the database
# must pass PRAGMA integrity_check, keep its schema (tables and indexes) and hold exactly the
# old or exactly the new content.
set -euo pipefail
BIN=${1:?path of bench_backup}
RUNS=${2:-200}
CONTACTS=${3:-20000}
ACTIVITIES=${4:-200000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$BIN" make "$WORK/old" "$CONTACTS" "$ACTIVITIES" 1 >/dev/null
"$BIN" make "$WORK/new" "$((CONTACTS + 1000))" "$((ACTIVITIES + 5000))" 2 >/dev/null
"$BIN" backup "$WORK/old" "$WORK/old.vrn" >/dev/null
"$BIN" backup "$WORK/new" "$WORK/new.vrn" >/dev/null
OLD=$("$BIN" fingerprint "$WORK/old")
NEW=$("$BIN" fingerprint "$WORK/new")
[ "$OLD" != "$NEW" ] || { echo "old and new content are alike"; exit 1; }

# The database under test starts with the old content (a restored copy, so that both
# contents come from a restore).
DB="$WORK/old"
"$BIN" restore "$DB" "$WORK/old.vrn" >/dev/null
[ "$("$BIN" fingerprint "$DB")" = "$OLD" ] || { echo "restore of old.vrn differs"; exit 1; }

# The restore drops and rebuilds indexes inside its transaction: the schema must come back too.
SCHEMA=$(sqlite3 "$DB/data/five.add" 'SELECT type, name, sql FROM sqlite_master ORDER BY name')

# How long one whole restore takes: the kills fall anywhere in 0 .. 1.1 x that.
start=$(date +%s%N)
"$BIN" restore "$DB" "$WORK/new.vrn" >/dev/null
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
state=new
echo "one restore: ${full_ms} ms; $RUNS kills follow"

passed=0; unchanged=0; changed=0; finished=0
for i in $(seq 1 "$RUNS"); do
  if [ $state = old ]; then script="$WORK/new.vrn"; else script="$WORK/old.vrn"; fi
  delay_ms=$(( RANDOM * 32768 + RANDOM ))
  delay_ms=$(( delay_ms % (full_ms * 11 / 10 + 1) ))
  "$BIN" restore "$DB" "$script" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then :; fi
  wait "$pid" 2>/dev/null && finished=$((finished + 1)) || true
  check=$(sqlite3 "$DB/data/five.add" 'PRAGMA integrity_check')
  if [ "$check" != ok ]; then echo "run $i: integrity_check: $check"; exit 1; fi
  if [ "$(sqlite3 "$DB/data/five.add" 'SELECT type, name, sql FROM sqlite_master ORDER BY name')" != "$SCHEMA" ]; then
    echo "run $i: the schema changed"; exit 1
  fi
  now=$("$BIN" fingerprint "$DB")
  if [ "$now" = "$OLD" ]; then now_state=old
  elif [ "$now" = "$NEW" ]; then now_state=new
  else
    echo "run $i (kill after ${delay_ms} ms): content is neither old nor new"; echo "$now"; exit 1
  fi
  if [ $now_state = $state ]; then unchanged=$((unchanged + 1)); else changed=$((changed + 1)); fi
  state=$now_state
  passed=$((passed + 1))
done
echo "$passed of $RUNS kills: integrity ok and complete old or new content"
echo "  kept the content it had: $unchanged; holds the restored content: $changed (of which finished before the kill: $finished)"
