#!/usr/bin/env bash
# The whole update path with the real pieces: make-update.sh makes a key, the installer and
# its signed manifest; a local web server serves them with the update reply; the updater,
# its own output a pipe that has already closed, fetches, verifies and starts the
# installer, which installs the programs and makes the databases and writes to the log in
# the program folder. The installation lies outside ~/Vantorel and no VANTOREL_HOME is set
# (as for a program started from the menu): the update goes into that installation and no
# second copy appears. Then the installer alone, its output closed, still installs fully.
set -euo pipefail
src="$1" build="$2"
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/srv/downloads" "$work/prog" "$work/tmp" "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/xdg" TMPDIR="$work/tmp"
export VANTOREL_NO_START=1 QT_QPA_PLATFORM=offscreen
unset VANTOREL_HOME
installed="$work/prog"
unset DISPLAY WAYLAND_DISPLAY

bash "$src/scripts/make-update.sh" keygen "$work/key.pem" > "$work/public.hex"
bash "$src/scripts/make-update.sh" "$build" "$work/key.pem" "$work/srv" > /dev/null 2>&1
test -s "$work/srv/vrnUpdate" && test "$(stat -c %s "$work/srv/vrnUpdate.sig")" = 64
build_no=$("$build/mainwindow/vrn" --version | sed -n 's/.*(Build \([0-9.]*\)).*/\1/p')
grep -qx "build=$build_no" "$work/srv/vrnUpdate.manifest"
grep -qx "sha256=$(sha256sum "$work/srv/vrnUpdate" | cut -d' ' -f1)" "$work/srv/vrnUpdate.manifest"

# A web server on a free loopback port; it writes the port once it listens.
python3 - "$work/srv" "$work/port" > "$work/http.log" 2>&1 <<'PY' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
httpd = http.server.HTTPServer(("127.0.0.1", 0), handler)
with open(sys.argv[2] + ".tmp", "w") as f:
    f.write(str(httpd.server_address[1]))
import os; os.rename(sys.argv[2] + ".tmp", sys.argv[2])
httpd.serve_forever()
PY
server=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"
printf 'Get\nhttp://127.0.0.1:%s/vrnUpdate\nRun\n' "$port" > "$work/srv/downloads/latest.php"

cp "$build/updater/update" "$work/prog/update"
touch "$work/prog/portable"  # a portable program folder: its updater installs
printf '[update]\nserver=http://127.0.0.1:%s\npublic_key=%s\n' "$port" "$(cat "$work/public.hex")" \
  > "$work/prog/install.ini"

# Runs a program with its output a pipe whose reader has already gone, as when vrn was
# started from a pipeline that has ended; SIGPIPE has its default action there.
with_closed_output() {
  python3 -c 'import os, subprocess, sys
r, w = os.pipe(); os.close(r)
sys.exit(subprocess.call(sys.argv[1:], stdout=w, stderr=w))' "$@"
}

# Started with an older build, the updater asks at once and closes itself after starting
# the installer; a window still open after the time limit means it did not.
with_closed_output timeout 60 "$work/prog/update" build=1 || {
  echo "the updater did not finish:"; cat "$work/http.log"; exit 1; }
for f in GET\ /downloads/latest.php?build=1 GET\ /vrnUpdate\  GET\ /vrnUpdate.manifest; do
  grep -qF "\"$f" "$work/http.log" || { echo "no request \"$f\""; cat "$work/http.log"; exit 1; }
done

# The installer runs detached: wait for it to finish.
for _ in $(seq 1 300); do [ -f "$installed/data/mentor.add" ] && [ -f "$XDG_DATA_HOME/applications/vantorel.desktop" ] && break; sleep 0.1; done
for f in vrn update lfb share/desktop-entry.sh data/five.add data/mentor.add; do
  test -e "$installed/$f" || { echo "not installed: $f"; ls -R "$installed" || true; exit 1; }
done
cmp "$build/mainwindow/vrn" "$installed/vrn"
test "$(sqlite3 "$installed/data/five.add" 'PRAGMA integrity_check')" = ok
test ! -e "$HOME/Vantorel" || { echo "a second copy was installed in ~/Vantorel"; exit 1; }
grep -qF "$installed/vrn" "$XDG_DATA_HOME/applications/vantorel.desktop" || {
  echo "the menu entry does not start the updated installation:"; cat "$XDG_DATA_HOME/applications/vantorel.desktop"; exit 1; }
for _ in $(seq 1 100); do grep -q "Vantorel was installed in" "$work/prog/update.log" 2>/dev/null && break; sleep 0.1; done
grep -q "Vantorel was installed in $installed" "$work/prog/update.log" || {
  echo "no installer log in the program folder:"; cat "$work/prog/update.log" || true; exit 1; }

# The installer itself survives a closed output and finishes every step.
rm -f "$XDG_DATA_HOME/applications/vantorel.desktop"
VANTOREL_HOME="$work/direct" with_closed_output sh "$work/srv/vrnUpdate" || {
  echo "the installer failed with its output closed"; exit 1; }
for f in vrn update lfb data/five.add data/mentor.add; do
  test -e "$work/direct/$f" || { echo "not installed with the output closed: $f"; exit 1; }
done
test -f "$XDG_DATA_HOME/applications/vantorel.desktop"
echo ok
