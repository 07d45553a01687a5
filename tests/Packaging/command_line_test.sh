#!/usr/bin/env bash
# The executable's command line as Linux programs have it, and its manual page kept true to it: --help
# prints the usage and exits 0, --version prints the name and the build's version, an option it does not
# know gets one line naming it and the usage hint on standard error and status 2; the manual page
# describes exactly the options --help lists.
#
#   command_line_test.sh BUILD_FOLDER VERSION
set -euo pipefail

program=$1/VezaZezudod
page=$1/packaging/VezaZezudod.1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "command_line_test: $*" >&2
    exit 1
}

"$program" --help >"$scratch/out" 2>"$scratch/err" || fail "--help exits $?"
[ ! -s "$scratch/err" ] || fail "--help wrote to standard error: $(cat "$scratch/err")"
head -n 1 "$scratch/out" | grep -qx 'Usage: VezaZezudod \[OPTION\]\.\.\.' || fail "no usage line: $(head -n 1 "$scratch/out")"
help=$(cat "$scratch/out")

[ "$("$program" --version)" = "Kuvo Control $version" ] || fail "--version says $("$program" --version)"

status=0
"$program" --bogus >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 2 ] || fail "--bogus exits $status"
[ ! -s "$scratch/out" ] || fail "--bogus wrote to standard output"
[ "$(cat "$scratch/err")" = "VezaZezudod: unknown option '--bogus'
Try 'VezaZezudod --help' for more information." ] || fail "--bogus says: $(cat "$scratch/err")"

# The options of the usage's option lines, and those the page's OPTIONS section tags (.TP lines' next).
listed=$(grep -E '^  +-' <<<"$help" | sed -E 's/^ +//; s/  .*//' | grep -oE -- '(^|[ ,])-{1,2}[a-z][a-z-]*' |
    tr -d ' ,' | sort -u)
described=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed 's/\\-/-/g' | awk 'tag {print; tag = 0} /^\.TP/ {tag = 1}' |
    grep -oE -- '(^|[ "])-{1,2}[a-z][a-z-]*' | tr -d ' "' | sort -u)
[ -n "$listed" ] || fail "no options in --help"
[ "$listed" = "$described" ] || fail "--help and the manual page differ:"$'\n'"$(diff <(echo "$listed") <(echo "$described"))"
echo "command_line_test: --help, --version, --bogus and the manual page agree"
