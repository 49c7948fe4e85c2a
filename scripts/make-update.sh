#!/usr/bin/env bash
# Turns a build into a signed installer for the updater.
#
#   make-update.sh keygen KEY_FILE
#       Writes a new Ed25519 private key (PEM, readable by the user only) and prints its
#       public key as the hexadecimal text that "update/public_key" of install.ini takes.
#   make-update.sh BUILD_DIR KEY_FILE OUT_DIR
#       Builds nothing: lays out what BUILD_DIR installs, packs it into the self-extracting
#       installer OUT_DIR/vrnUpdate and writes its signed manifest OUT_DIR/vrnUpdate.manifest
#       (the build it installs, the file name and its SHA-256 digest, then a "signature="
#       line: the Ed25519 signature of the lines above it). The updater installs only a
#       build newer than the running one, so an older signed installer cannot be served
#       again. OUT_DIR/vrnUpdate.sig (a raw 64-byte Ed25519 signature of the whole file) is
#       still written for updaters that check only that. Prints the public key as above.
#
# To try the whole update path on one machine: serve OUT_DIR and a file
# downloads/latest.php holding "Get <url of vrnUpdate>" and "Run" with any web server
# (python3 -m http.server), point "update/server" of install.ini at it, and put the
# printed key into "update/public_key".
#
# The installer installs into the folder given as its argument (the updater passes the
# folder of the running installation), else $VANTOREL_HOME (default ~/Vantorel): it replaces the programs,
# creates missing databases, never touches existing data, and adds the desktop entry.
set -euo pipefail
umask 077
me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command -v openssl >/dev/null || die "the openssl program is needed"

public_hex() {
  openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | od -An -v -tx1 | tr -d ' \n'
  echo
}

if [ "${1:-}" = keygen ]; then
  [ $# -eq 2 ] || die "usage: $me keygen KEY_FILE"
  [ ! -e "$2" ] || die "$2 exists; a key is never overwritten"
  openssl genpkey -algorithm ed25519 -out "$2"
  chmod 600 "$2"
  public_hex "$2"
  exit 0
fi

[ $# -eq 3 ] || die "usage: $me BUILD_DIR KEY_FILE OUT_DIR  |  $me keygen KEY_FILE"
build="$1" key="$2" out="$3"
[ -f "$build/CMakeCache.txt" ] || die "$build is not a build folder"
[ -r "$key" ] || die "cannot read the key $key"
mkdir -p "$out"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
[ -x "$stage/vrn" ] || die "the build holds no vrn program"
# "Vantorel 1.0 (Build 1.0.0.7)": the build the manifest names.
build_no=$("$stage/vrn" --version | sed -n 's/.*(Build \([0-9.]*\)).*/\1/p')
[ -n "$build_no" ] || die "cannot read the build number of $stage/vrn"
mkdir -p "$stage/scripts" "$stage/data"
cp "$here/scripts/make-db.sh" "$stage/scripts/"
cp "$here"/data/*.sql "$stage/data/"
mkdir -p "$stage/data/triggers"
cp "$here"/data/triggers/*.sql "$stage/data/triggers/"
tar -C "$stage" -czf "$work/payload.tar.gz" .

installer="$out/vrnUpdate"
cat > "$work/head.sh" <<'HEAD'
#!/bin/sh
# Vantorel installer: unpacks the programs into the folder given as its argument (the
# updater passes the folder of the installation it updates), else into $VANTOREL_HOME
# (default ~/Vantorel).
set -eu
umask 077
home="${1:-${VANTOREL_HOME:-$HOME/Vantorel}}"
# An output that has gone away (a pipe whose reader ended) must not end the installation
# half way: writes to it fail instead of killing the script, and once the first message
# cannot be written, all further output is dropped.
trap '' PIPE
if ! { echo "Installing Vantorel in $home"; } 2>/dev/null; then
  exec >/dev/null
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
line=$(awk '/^__PAYLOAD_BELOW__$/ { print NR + 1; exit }' "$0")
tail -n +"$line" "$0" | tar -xzf - -C "$tmp"
mkdir -p "$home"
# Each program is copied beside the old one and renamed over it, so a running copy keeps
# its file and nothing is left half written.
for f in vrn update lfb; do
  if [ -f "$tmp/$f" ]; then
    cp "$tmp/$f" "$home/.$f.new"
    chmod 700 "$home/.$f.new"
    mv -f "$home/.$f.new" "$home/$f"
  fi
done
rm -rf "$home/share"
cp -R "$tmp/share" "$home/share"
# Databases are made only when missing; existing data are never touched.
if command -v sqlite3 >/dev/null 2>&1; then
  bash "$tmp/scripts/make-db.sh" "$home"
fi
bash "$home/share/desktop-entry.sh" install "$home" || true
echo "Vantorel was installed in $home" || true
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${VANTOREL_NO_START:-0}" != 1 ]; then
  nohup "$home/vrn" >/dev/null 2>&1 &
fi
exit 0
__PAYLOAD_BELOW__
HEAD
cat "$work/head.sh" "$work/payload.tar.gz" > "$installer.tmp"
chmod 700 "$installer.tmp"
mv -f "$installer.tmp" "$installer"
openssl pkeyutl -sign -rawin -inkey "$key" -in "$installer" -out "$installer.sig"
digest=$(sha256sum "$installer" | cut -d' ' -f1)
printf 'build=%s\nfile=%s\nsha256=%s\n' "$build_no" "$(basename "$installer")" "$digest" > "$work/manifest"
openssl pkeyutl -sign -rawin -inkey "$key" -in "$work/manifest" -out "$work/manifest.sig"
{ cat "$work/manifest"; printf 'signature=%s\n' "$(od -An -v -tx1 "$work/manifest.sig" | tr -d ' \n')"; } \
  > "$installer.manifest"
chmod 644 "$installer" "$installer.sig" "$installer.manifest"
echo "$installer, its manifest (build $build_no) and $installer.sig written; public key:" >&2
public_hex "$key"
