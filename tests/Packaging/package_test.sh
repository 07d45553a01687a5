#!/usr/bin/env bash
# The Debian package of this build: made by CPack as scripts/package makes it, it holds the executable,
# the library, the launcher, the icons and the metadata under /usr, depends on what its files link, and
# installs with dpkg into a scratch root whose executable still finds its library.
#
#   package_test.sh BUILD_FOLDER
set -euo pipefail

build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "package_test: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -D CPACK_INSTALL_PREFIX=/usr -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
}
package=$(ls "$scratch"/out/kuvo-control_*.deb)
[ -f "$package" ] || fail "no package in $scratch/out"

id=com.kelvorand.kuvo.control
listing=$(dpkg-deb -c "$package" | awk '{print $6}')
for file in ./usr/bin/VezaZezudod ./usr/lib/kuvo-control/libkuvo_app.so \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg; do
    grep -qxF "$file" <<<"$listing" || fail "the package lacks $file"
done
for side in 16 22 24 32 48 64 128 256 512; do
    file=./usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    grep -qxF "$file" <<<"$listing" || fail "the package lacks $file"
done

# The launcher starts the installed executable by its path.
dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/applications/$id.desktop | grep -qx 'Exec=/usr/bin/VezaZezudod' ||
    fail "the launcher does not start /usr/bin/VezaZezudod"

[ "$(dpkg-deb -f "$package" Package)" = kuvo-control ] || fail "wrong package name"
depends=$(dpkg-deb -f "$package" Depends)
# dpkg-shlibdeps found what the library links; the platform plugin is named by hand.
for needed in libqt6widgets6 libxcb1 libpulse0 qt6-qpa-plugins; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# Installed by dpkg into a scratch root (its own empty database); the dependencies are the host's.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless -i "$package" \
    >"$scratch/dpkg.log" 2>&1 || {
    cat "$scratch/dpkg.log" >&2
    fail "dpkg -i failed"
}
[ -x "$root/usr/bin/VezaZezudod" ] || fail "dpkg installed no executable"
dpkg --root="$root" -s kuvo-control | grep -q '^Status: install ok installed' || fail "not recorded as installed"
# The executable's RUNPATH leads to the library in the tree dpkg made.
readelf -d "$root/usr/bin/VezaZezudod" | grep -qF 'Library runpath: [$ORIGIN/../lib/kuvo-control:$ORIGIN]' ||
    fail "unexpected RUNPATH: $(readelf -d "$root/usr/bin/VezaZezudod" | grep -i path)"
echo "package_test: $package holds and installs what it should"
