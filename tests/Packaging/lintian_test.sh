#!/usr/bin/env bash
# The Debian package judged as the archive judges its packages: lintian --pedantic finds no error and no
# warning. Debian's hardening flags are the Release build's (scripts/package): a sanitizer build cannot be
# fortified (the sanitizers put their own checks where the fortified functions would go) and is linked
# as the tests want it, so for it the two hardening tags are left out.
#
#   lintian_test.sh PACKAGE_FOLDER SANITIZED(0|1)
set -euo pipefail

package=$(ls "$1"/kuvo-control_*.deb)
suppress=()
[ "$2" = 1 ] && suppress=(--suppress-tags hardening-no-fortify-functions,hardening-no-bindnow)
lintian --pedantic --display-info --fail-on error,warning "${suppress[@]}" "$package"
echo "lintian_test: $package is clean"
