#!/usr/bin/env bash
# Builds the Debian package build/package/vantorel_<version>_<arch>.deb and checks it:
# lintian (no error, no warning), appstreamcli on its metainfo and desktop-file-validate on
# its desktop entry; then, as root on a machine that has the fresh Debian root
# (../shared/tools/fresh-debian.sh create), tests/package/test_package.sh installs it in a
# fresh root and runs it there. VRN_SKIP_PACKAGE_TEST=1 skips that last step.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What packaging needs besides the build's own packages (scripts/deps.sh).
PACKAGE_TOOLS=(dpkg-dev file lintian appstream desktop-file-utils librsvg2-bin)

bash "$here/scripts/deps.sh"
missing=()
for p in "${PACKAGE_TOOLS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's compiler and linker flags (hardening among them), as a Debian build uses them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

build="$here/build/package"
rm -f "$build"/vantorel_*.deb
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRN_LAYOUT=system \
  -DCMAKE_INSTALL_PREFIX=/usr -DVRN_BUILD_TESTS=OFF -DVRN_BUILD_BENCH=OFF
cmake --build "$build" -j"${VRN_JOBS:-6}"
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/vantorel_*.deb)

echo "== lintian"
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$deb"
echo "lintian: no errors, no warnings"

tree="$build/deb-tree"
rm -rf "$tree"
dpkg-deb -x "$deb" "$tree"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.metainfo.xml
echo "== desktop-file-validate"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
echo "desktop-file-validate: ok"
rm -rf "$tree"

echo "built $deb"
if [ "${VRN_SKIP_PACKAGE_TEST:-0}" != "1" ]; then
  if [ "$(id -u)" = 0 ] && [ -x "${FRESH_BASE:-/var/tmp/vrn-fresh-base}/bin/bash" ]; then
    bash "$here/tests/package/test_package.sh" "$deb"
  else
    echo "not tested on a fresh root: that needs root and the base root of fresh-debian.sh (create)"
  fi
fi
