#!/usr/bin/env bash
# The Debian package of this build, made as scripts/package makes it (packaging/make-deb) for the other
# packaging tests. Made a second time under a group-writable umask, it must come out byte for byte the
# same: nothing of the moment, the order on disk or the umask gets into it.
#
#   make_package.sh BUILD_FOLDER OUTPUT_FOLDER
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
make_deb=$(dirname "$(dirname "$here")")/packaging/make-deb
build=$1
output=$2
rm -rf "$output"
mkdir -p "$output/again"

first=$(umask 022 && "$make_deb" "$build" "$output")
second=$(umask 002 && "$make_deb" "$build" "$output/again")
cmp "$first" "$second" || {
    echo "make_package: two packages of one build differ: $first $second" >&2
    exit 1
}
rm -rf "$output/again"
echo "make_package: $first, the same twice"
