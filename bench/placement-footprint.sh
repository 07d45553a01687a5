#!/usr/bin/env bash
# What the always-visible CPU graph costs: resident memory and CPU of the idle program over 60 s with the
# figures in the menu bar against the same with them nowhere, one after the other in the same run, measured
# as idle-footprint.sh measures. Goal: at most 0.1 % of one core and 3 MB more than "hidden".
# Run inside scripts/with-desktop (scripts/bench does): the tray is tint2's.
set -euo pipefail
binary=${1:?usage: placement-footprint.sh path/to/VezaZezudod}
seconds=${KUVO_FOOTPRINT_SECONDS:-60}
scratch=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; }; rm -rf "$scratch"' EXIT
ticks=$(getconf CLK_TCK)

# Prints "<resident kB> <CPU milliseconds>" of the program idle for $seconds with the placement $1.
measure() {
    local home=$scratch/$1
    mkdir -p "$home/.config/com.kelvorand.kuvo.control"
    printf '{"didFinishOnboarding": true, "performance.placement": "%s"}\n' "$1" \
        >"$home/.config/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
        "$binary" >/dev/null 2>&1 &
    pid=$!
    sleep 3 # start-up is not idle time
    local before after rss counted
    before=$(awk '{print $14 + $15}' /proc/$pid/stat)
    # perf's task clock counts every thread to the nanosecond, where whole clock ticks are 0.017 % of a
    # core over a minute: as coarse as the goal's difference.
    counted=$(perf stat -e task-clock -x, -p "$pid" -- sleep "$seconds" 2>&1 >/dev/null | awk -F, '/task-clock/ {print $1}') || true
    after=$(awk '{print $14 + $15}' /proc/$pid/stat)
    rss=$(awk '/^VmRSS:/ {print $2}' /proc/$pid/status)
    case $counted in
    '' | *[!0-9.]*) counted=$(awk -v d=$((after - before)) -v t="$ticks" 'BEGIN {print 1000 * d / t}') ;;
    esac
    kill $pid
    wait $pid 2>/dev/null || true
    pid=
    echo "$rss $counted"
}

read -r hidden_rss hidden_cpu < <(measure hidden)
read -r shown_rss shown_cpu < <(measure menuBar)
awk -v hr="$hidden_rss" -v hc="$hidden_cpu" -v sr="$shown_rss" -v sc="$shown_cpu" -v s="$seconds" 'BEGIN {
    hcpu = 100 * hc / 1000 / s; scpu = 100 * sc / 1000 / s
    printf "placement hidden:  resident %.1f MB, CPU %.3f %% of one core over %d s\n", hr / 1024, hcpu, s
    printf "placement menuBar: resident %.1f MB, CPU %.3f %% of one core over %d s\n", sr / 1024, scpu, s
    printf "menu-bar graph costs %+.1f MB and %+.3f %% of one core (goal: at most 3 MB and 0.1 %%)\n",
        (sr - hr) / 1024, scpu - hcpu }'
