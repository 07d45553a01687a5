#!/usr/bin/env bash
# The Debian package of this build (made by make_package.sh as scripts/package makes it): it holds the
# executable, the library, the launcher, the icons, the metadata, the manual page and the documents under
# /usr with Debian's modes, root as owner and one date, has no maintainer scripts, depends on what its
# files link, and installs with dpkg into a scratch root whose executable still finds its library.
#
#   package_test.sh PACKAGE_FOLDER
set -euo pipefail

package=$(ls "$1"/kuvo-control_*.deb)
repo=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "package_test: $*" >&2
    exit 1
}

id=com.kelvorand.kuvo.control
dpkg-deb -c "$package" >"$scratch/listing"
listing=$(awk '{print $6}' "$scratch/listing")
for file in ./usr/bin/VezaZezudod ./usr/lib/kuvo-control/libkuvo_app.so \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/man/man1/VezaZezudod.1.gz \
    ./usr/share/doc/kuvo-control/copyright ./usr/share/doc/kuvo-control/changelog.gz; do
    grep -qxF "$file" <<<"$listing" || fail "the package lacks $file"
done
for side in 16 22 24 32 48 64 128 256 512; do
    file=./usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    grep -qxF "$file" <<<"$listing" || fail "the package lacks $file"
done

# Folders and the program 0755, every other file 0644, whatever the umask it was made under; root owns
# everything; every entry carries the newest release's date, midnight UTC.
newest=$(grep -m1 -oE '^## [0-9.]+ — [0-9-]+' "$repo/resources/CHANGELOG.en.md" | grep -oE '[0-9-]+$')
odd=$(TZ=UTC dpkg-deb -c "$package" | awk -v date="$newest 00:00" '
    ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
    ($6 == "./usr/bin/VezaZezudod" && $1 != "-rwxr-xr-x") ||
    ($1 ~ /^-/ && $6 != "./usr/bin/VezaZezudod" && $1 != "-rw-r--r--") ||
    $2 != "root/root" || $4 " " $5 != date')
[ -z "$odd" ] || fail "entries with another mode, owner or date than $newest:"$'\n'"$(head -n 10 <<<"$odd")"

# No maintainer scripts: the library is private, found by RUNPATH, so nothing needs ldconfig.
control=$(dpkg-deb --ctrl-tarfile "$package" | tar -t | sort | tr '\n' ' ')
[ "$control" = "./ ./control ./md5sums " ] || fail "the control archive holds $control"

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
