#!/usr/bin/env bash
# The notch following the pointer, on the running program with the default settings: the program's CPU time
# while the pointer sweeps outside the hover zones for 10 s, as a ratio to `xinput test-xi2 --root`
# receiving the same events in the same run (goal: below 1). The sweep is a device's motion through XTest
# (xdotool mousemove_relative), which brings raw events as a hand's does; a warp (xdotool mousemove) brings
# none. Run inside scripts/with-desktop (scripts/bench does).
set -euo pipefail
binary=${1:?usage: notch-pointer.sh path/to/VezaZezudod}

home=$(mktemp -d)
config=$home/.config/com.kelvorand.kuvo.control
mkdir -p "$config"
echo '{"didFinishOnboarding": true}' >"$config/com.kelvorand.kuvo.control.json"
xdotool mousemove 200 500
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    "$binary" >/dev/null 2>&1 &
pid=$!
xi=
trap 'kill $pid $xi 2>/dev/null || true; wait $pid $xi 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^Kuvo Control notch$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 2 # start-up is not pointer following

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Back and forth across the middle of the screen, 8 px a step, about 250 steps a second for 10 s.
sweep=()
for step in $(seq 0 2499); do
    if (((step / 150) % 2 == 0)); then dx=8; else dx=-8; fi
    if ((step % 2 == 0)); then dy=3; else dy=-3; fi
    sweep+=(mousemove_relative -- "$dx" "$dy" sleep 0.004)
done
xinput test-xi2 --root >/dev/null &
xi=$!
sleep 1
program_before=$(cpu $pid)
xinput_before=$(cpu $xi)
start=$(date +%s.%N)
xdotool "${sweep[@]}"
end=$(date +%s.%N)
sleep 0.2 # what is still queued
program=$(($(cpu $pid) - program_before))
reference=$(($(cpu $xi) - xinput_before))
kill $xi
wait $xi 2>/dev/null || true
xi=
ticks=$(getconf CLK_TCK)
awk -v p="$program" -v r="$reference" -v t="$ticks" -v s="$start" -v e="$end" 'BEGIN {
    ratio = r > 0 ? p / r : 0
    printf "pointer following: program %.2f s CPU, xinput test-xi2 %.2f s, over a %.1f s sweep: ratio %.2f; goal below 1: %s\n",
        p / t, r / t, e - s, ratio, (r > 0 && ratio < 1) ? "met" : "missed" }'
