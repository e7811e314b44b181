#!/usr/bin/env bash
# Signature check of an update package: the facility's minisign verification (OpenSSL) against
# the minisign tool's own `minisign -V` on the same 64 MiB package, both timed in this run.
# Prints seconds per check for each and the ratios ours / minisign (below 1: ours is faster):
# ours with the package in memory, as the facility checks it after a download, and ours reading
# it from the file each time, as minisign does.
#   bench/update-verify.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ninja -C "$build" update_verify >/dev/null
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
minisign -G -W -p "$work/key.pub" -s "$work/key.sec" >/dev/null 2>&1 </dev/null
head -c $((64 << 20)) /dev/urandom >"$work/package"
minisign -S -s "$work/key.sec" -m "$work/package" >/dev/null 2>&1 </dev/null
cat "$work/package" >/dev/null # both read it from the page cache

read -r ours ours_file < <("$build/update_verify" "$work/key.pub" "$work/package.minisig" \
  "$work/package" "$runs")
[[ -n ${ours_file:-} ]] || { echo "update_verify failed" >&2; exit 1; }
start=$(date +%s.%N)
for _ in $(seq "$runs"); do
  minisign -V -q -p "$work/key.pub" -m "$work/package" >/dev/null
done
end=$(date +%s.%N)
theirs=$(awk -v s="$start" -v e="$end" -v n="$runs" 'BEGIN { printf "%.6f", (e - s) / n }')
echo "update verify, seconds per 64 MiB package ($runs runs, load $(cut -d' ' -f1 /proc/loadavg)):"
echo "  ours in memory ${ours}, ours read from the file ${ours_file}, minisign -V ${theirs}"
awk -v a="$ours" -v f="$ours_file" -v b="$theirs" \
  'BEGIN { printf "ratio %.2f in memory, %.2f from the file (ours / minisign)\n", a / b, f / b }'
