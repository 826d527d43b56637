#!/usr/bin/env bash
# tapir1-decode in each format beside the Python yardstick (beacons_csv.py) on
# the same generated 64 MB capture: CPU time (user + system) and peak resident
# memory of the whole process, the median of three runs, output to /dev/null.
#   bench/side_by_side.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
capture=$(mktemp --suffix=.kss)
trap 'rm -f "$capture"' EXIT
"$build/tools/kss_generator/kss-generate" --size 64M "$capture"
size_mb=$(($(stat -c %s "$capture") / 1048576))

# Prints "CPU_SECONDS PEAK_MIB", the medians of three runs of the command.
measure() {
  local runs
  runs=$(for _ in 1 2 3; do
    /usr/bin/time -f '%U %S %M' "$@" 2>&1 >/dev/null | tail -1
  done)
  local cpu rss
  cpu=$(awk '{ printf "%.2f\n", $1 + $2 }' <<<"$runs" | sort -n | sed -n 2p)
  rss=$(awk '{ printf "%.0f\n", $3 / 1024 }' <<<"$runs" | sort -n | sed -n 2p)
  echo "$cpu $rss"
}

read -r python_cpu python_rss < <(measure python3 bench/beacons_csv.py "$capture")
echo "capture: ${size_mb} MiB"
printf '%-22s %8s %9s %12s\n' run "CPU s" "peak MiB" "CPU/python"
printf '%-22s %8s %9s %12s\n' "python beacons_csv.py" "$python_cpu" "$python_rss" 1.00
for format in csv text jsonl; do
  read -r cpu rss < <(measure "$build/app/tapir1-decode" --format "$format" "$capture")
  printf '%-22s %8s %9s %12s\n' "tapir1-decode $format" "$cpu" "$rss" \
    "$(awk -v a="$cpu" -v b="$python_cpu" 'BEGIN { printf "%.3f", a / b }')"
done
