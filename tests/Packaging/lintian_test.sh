#!/usr/bin/env bash
# The Debian package judged as the archive judges its packages: lintian --pedantic finds no error and no
# warning. A sanitizer build cannot be fortified (the sanitizers put their own checks where the fortified
# functions would go), so for it that one tag is left to the Release build of scripts/package.
#
#   lintian_test.sh PACKAGE_FOLDER SANITIZED(0|1)
set -euo pipefail

package=$(ls "$1"/kuvo-control_*.deb)
suppress=()
[ "$2" = 1 ] && suppress=(--suppress-tags hardening-no-fortify-functions)
lintian --pedantic --info --display-info --fail-on error,warning,pedantic "${suppress[@]}" "$package"
echo "lintian_test: $package is clean"
