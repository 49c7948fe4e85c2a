#!/usr/bin/env bash
# The Debian package on fresh machines. Needs root and the base root that
# ../shared/tools/fresh-debian.sh makes ("create"); not a CTest, for that reason.
#   test_package.sh          first builds the package with scripts/package.sh in a fresh root
#                            on a fresh clone of this checkout's committed HEAD
#   test_package.sh DEB      tests DEB as it is
# Then, in a second fresh root that holds nothing but DEB:
#   - apt-get install ./DEB pulls in what the programs need: every library they link
#     resolves and the program starts without anything else installed;
#   - vrn --version prints the version, vantorel-lfb and the manual pages are there;
#   - vrn, started headless by a fresh user, makes the user's folders from the templates and
#     opens the set-up wizard on the empty database; with an owner in the database it opens
#     the main window, a second copy ends silently, and a termination request saves vrn.ini
#     in the user's configuration folder;
#   - the updater of the package says that updates come through the package manager;
#   - apt-get remove and apt-get purge leave the user's data as they were.
# VRN_SCREENSHOT=FILE also starts the program from its installed desktop entry under Xvfb
# with openbox (installed in the root after the checks above) and saves a screenshot there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fresh="${FRESH_DEBIAN:-$here/../shared/tools/fresh-debian.sh}"
base="${FRESH_BASE:-/var/tmp/vrn-fresh-base}"
fail() { echo "test_package: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "run as root (it makes chroots)"
[ -x "$base/bin/bash" ] || fail "no base root at $base: run '$fresh create' first"

if [ $# -eq 0 ]; then
  [ -f "$fresh" ] || fail "cannot find fresh-debian.sh (set FRESH_DEBIAN)"
  log=$(mktemp)
  (cd "$here" && bash "$fresh" run 'VRN_SKIP_PACKAGE_TEST=1 bash scripts/package.sh') 2>&1 | tee "$log"
  built=$(sed -n 's/^exit 0 (the root is kept at \(.*\); remove it.*/\1/p' "$log")
  rm -f "$log"
  [ -n "$built" ] || fail "building the package in a fresh root failed"
  deb=$(ls "$built"/root/project/build/package/vantorel_*.deb)
  echo "== package built in a fresh root: $deb"
else
  deb="$1"
fi
[ -f "$deb" ] || fail "no package $deb"

root=$(mktemp -d /var/tmp/vrn-package-test.XXXXXX)
cp -a "$base/." "$root/"
cp "$deb" "$root/root/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount --bind /proc "$root/proc"
mount --bind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
trap 'umount "$root/tmp" "$root/dev" "$root/proc"' EXIT

set +e
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
  SCREENSHOT="${VRN_SCREENSHOT:+/root/screenshot.png}" DEB="$(basename "$deb")" /bin/bash -s <<'INNER'
set -euo pipefail
fail() { echo "FAILED: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
cd /root

echo "== apt-get install ./$DEB"
apt-get update -qq
apt-get install -y -qq "./$DEB" > /root/install.log || { cat /root/install.log; fail "install"; }
echo "packages installed with it: $(grep -c "^Setting up " /root/install.log)"
for p in /usr/bin/vrn /usr/bin/vantorel-lfb /usr/lib/vantorel/update; do
  [ -x "$p" ] || fail "$p missing"
  ! ldd "$p" | grep "not found" || fail "$p links a library that is not installed"
done
for m in vrn vantorel-lfb vantorel-update; do [ -f "/usr/share/man/man1/$m.1.gz" ] || fail "man page $m"; done
version=$(dpkg-query -W -f='${Version}' vantorel)

echo "== vrn --version"
out=$(vrn --version)
echo "$out"
[[ "$out" =~ ^Vantorel\ [0-9]+\.[0-9]+\ \(Build\ ${version//./\\.}\.[0-9]+\)$ ]] || fail "vrn --version: $out"
vantorel-lfb --help > /root/lfb.txt 2>&1 && grep -q "^Usage: lfb c SOURCE ARCHIVE" /root/lfb.txt || fail "vantorel-lfb --help"

echo "== a fresh user's first start"
useradd -m alice
home=/home/alice
data=$home/.local/share/Vantorel
run=/tmp/alice-run
install -d -m 700 -o alice -g alice "$run"
as_alice() {
  setpriv --reuid=alice --regid=alice --init-groups env -i HOME=$home PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$run "$@"
}
# start_alice CMD... &: the background job becomes the program itself, so $! is its own.
start_alice() { exec setpriv --reuid=alice --regid=alice --init-groups env -i HOME=$home PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$run "$@"; }
wait_trace() {  # wait_trace TEXT: until the trace holds TEXT (30 s at most)
  for _ in $(seq 1 300); do grep -q "$1" $home/trace.log 2>/dev/null && return 0; sleep 0.1; done
  cat $home/trace.log 2>/dev/null; fail "no '$1' in the trace"
}
start_alice VRN_TRACE_FILE=$home/trace.log vrn & pid=$!
wait_trace "Leaving Create Letters"  # the set-up wizard is up on the empty database
sleep 1
kill -0 $pid || fail "vrn ended on its first start"
kill -TERM $pid
wait $pid || fail "vrn did not end cleanly after the set-up wizard was cancelled"
cmp $data/data/five.add /usr/share/vantorel/five.add || fail "the database is not the template's copy"
cmp $data/data/mentor.add /usr/share/vantorel/mentor.add || fail "the knowledge base is not the template's copy"
[ "$(stat -c %a $data $data/data $data/data/five.add $data/data/mentor.add $home/.config/Vantorel | tr '\n' ' ')" = "700 700 600 600 700 " ] \
  || fail "the user's files are not the user's alone"
echo "made: $(cd $home && find .local/share/Vantorel .config/Vantorel -printf '%p (%m) ' )"

echo "== the smoke test: an owner, the main window, a second copy, termination"
apt-get install -y -qq --no-install-recommends sqlite3 > /dev/null  # only to write the owner
as_alice sqlite3 $data/data/five.add \
  "INSERT INTO people (id, c1_fname, c1_lname) VALUES (1, 'Ann', 'Lee');
   INSERT INTO groupmembers (contact_id, group_id) VALUES (1, 0);
   UPDATE lastvalues SET lastvalue = 1 WHERE tablename = 'people';"
rm -f $home/trace.log
start_alice VRN_TRACE_FILE=$home/trace.log vrn & pid=$!
wait_trace "leaving FormCreate"
as_alice timeout 20 vrn > /root/second.txt || fail "a second copy did not end silently"
[ ! -s /root/second.txt ] || fail "a second copy wrote: $(cat /root/second.txt)"
sleep 1
kill -TERM $pid
wait $pid || fail "vrn did not end cleanly on a termination request"
grep -q "^LastBuild=" $home/.config/Vantorel/vrn.ini || fail "vrn.ini not saved in the configuration folder"
[ "$(stat -c %a $home/.config/Vantorel/vrn.ini)" = 600 ] || fail "vrn.ini is not the user's alone"
echo "smoke test: ok"

if [ -n "$SCREENSHOT" ]; then
  echo "== the program started from its desktop entry (screenshot)"
  apt-get install -y -qq --no-install-recommends xvfb xauth openbox imagemagick libglib2.0-bin > /dev/null
  # As from a desktop: a display and a window manager, no offscreen platform.
  setpriv --reuid=alice --regid=alice --init-groups env -i HOME=$home PATH=/usr/bin:/bin XDG_RUNTIME_DIR=$run \
    xvfb-run -a -s '-screen 0 1366x768x24' sh -c '
      openbox & sleep 1
      gio launch /usr/share/applications/com.vantorel.Vantorel.desktop & sleep 8
      import -window root /tmp/alice-run/screenshot.png' < /dev/null || fail "screenshot"
  cp $run/screenshot.png "$SCREENSHOT"
  sleep 2  # the program ends with its display
fi

echo "== the updater of the package"
as_alice timeout 5 /usr/lib/vantorel/update build=1 > /dev/null 2>&1 || [ $? = 124 ] || fail "the updater failed to start"
grep -q "installed by the package manager" /usr/lib/vantorel/update || fail "the updater lacks its package message"

echo "== apt-get remove, apt-get purge"
sums() { (cd $home && find .local/share/Vantorel .config/Vantorel -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(sums)
apt-get remove -y -qq vantorel > /dev/null
[ ! -e /usr/bin/vrn ] || fail "vrn still installed after remove"
[ "$(sums)" = "$before" ] || fail "remove changed the user's data"
# Without configuration files nothing is left to purge after a remove: install it again.
apt-get install -y -qq "./$DEB" > /dev/null
apt-get purge -y -qq vantorel > /dev/null
[ ! -e /usr/bin/vrn ] || fail "vrn still installed after purge"
[ "$(sums)" = "$before" ] || fail "purge changed the user's data"
echo "user data after remove and purge: $(echo "$before" | wc -l) files, unchanged"
echo "== package test: ok"
INNER
rc=$?
set -e
# Whatever the test started in the root and left running (a window on the closed display).
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -TERM "${p#/proc/}" 2>/dev/null
done
sleep 1
[ -z "${VRN_SCREENSHOT:-}" ] || [ ! -f "$root/root/screenshot.png" ] || cp "$root/root/screenshot.png" "$VRN_SCREENSHOT"
if [ $rc = 0 ]; then
  umount "$root/tmp" "$root/dev" "$root/proc"; trap - EXIT
  rm -rf "$root"
  [ -z "${built:-}" ] || rm -rf "$built"
else
  echo "the root is kept at $root"
fi
exit $rc
