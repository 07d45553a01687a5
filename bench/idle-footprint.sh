#!/usr/bin/env bash
# Resident memory and CPU of the running program after 10 s idle with the default settings.
# Run inside scripts/with-desktop (scripts/bench does): a fresh HOME means default settings.
set -euo pipefail
binary=${1:?usage: idle-footprint.sh path/to/VezaZezudod}
"$binary" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
sleep 3 # start-up is not idle time
ticks=$(getconf CLK_TCK)
cpu_before=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep 10
cpu_after=$(awk '{print $14 + $15}' /proc/$pid/stat)
rss_kb=$(awk '/^VmRSS:/ {print $2}' /proc/$pid/status)
awk -v rss="$rss_kb" -v d=$((cpu_after - cpu_before)) -v t="$ticks" 'BEGIN {
    printf "idle footprint: resident %.1f MB, CPU %.3f %% of one core over 10 s\n", rss / 1024, 100 * d / t / 10 }'
