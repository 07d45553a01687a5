#!/usr/bin/env bash
# The notch following the pointer, on the running program with the default settings: the program's CPU time
# while the pointer sweeps outside the hover zones for 10 s, as a ratio to the least client that reads the
# same raw XInput2 events and prints nothing (xi2-listener, built beside the benchmarks), then, for context,
# to `xinput test-xi2 --root` (which selects every event and prints each), all three in the same sweep
# (goal: below 1 against xinput test-xi2). CPU times are the kernel's nanoseconds per thread. The sweep is a device's motion through XTest
# (xdotool mousemove_relative), which brings raw events as a hand's does; a warp (xdotool mousemove) brings
# none. Run inside scripts/with-desktop (scripts/bench does).
set -euo pipefail
binary=${1:?usage: notch-pointer.sh path/to/VezaZezudod}
listener=$(dirname "$binary")/bench/xi2-listener
[ -x "$listener" ] || {
    echo "notch-pointer.sh: $listener is not built" >&2
    exit 1
}

home=$(mktemp -d)
config=$home/.config/com.kelvorand.kuvo.control
mkdir -p "$config"
echo '{"didFinishOnboarding": true}' >"$config/com.kelvorand.kuvo.control.json"
xdotool mousemove 200 500
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    "$binary" >/dev/null 2>&1 &
pid=$!
xi=
least=
trap 'kill $pid $xi $least 2>/dev/null || true; wait $pid $xi $least 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^Kuvo Control notch$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 2 # start-up is not pointer following

# Nanoseconds on a CPU, all of the process's threads.
cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%d\n", ns}'; }
# Back and forth across the middle of the screen, 8 px a step, about 250 steps a second for 10 s.
sweep=()
for step in $(seq 0 2499); do
    if (((step / 150) % 2 == 0)); then dx=8; else dx=-8; fi
    if ((step % 2 == 0)); then dy=3; else dy=-3; fi
    sweep+=(mousemove_relative -- "$dx" "$dy" sleep 0.004)
done
xinput test-xi2 --root >/dev/null &
xi=$!
"$listener" &
least=$!
sleep 1
program_before=$(cpu $pid)
xinput_before=$(cpu $xi)
least_before=$(cpu $least)
start=$(date +%s.%N)
xdotool "${sweep[@]}"
end=$(date +%s.%N)
sleep 0.2 # what is still queued
program=$(($(cpu $pid) - program_before))
reference=$(($(cpu $xi) - xinput_before))
floor=$(($(cpu $least) - least_before))
kill $xi $least
wait $xi $least 2>/dev/null || true
xi=
least=
awk -v p="$program" -v r="$reference" -v l="$floor" -v s="$start" -v e="$end" 'BEGIN {
    printf "pointer following, like for like: program %.1f ms CPU / a client reading the same raw events, printing nothing, %.1f ms over a %.1f s sweep: %.1f\n",
        p / 1e6, l / 1e6, e - s, (l > 0 ? p / l : 0)
    ratio = r > 0 ? p / r : 0
    printf "  context: / xinput test-xi2 --root %.1f ms: %.2f; goal below 1: %s\n",
        r / 1e6, ratio, (r > 0 && ratio < 1) ? "met" : "missed" }'
