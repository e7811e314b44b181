#!/usr/bin/env bash
# Signature check of an update package: the facility's minisign verification (OpenSSL) against
# the minisign tool's own `minisign -V` on the same 64 MiB package, both timed in this run.
# Prints seconds per check for each and the ratio ours / minisign (below 1: ours is faster).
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

ours=$("$build/update_verify" "$work/key.pub" "$work/package.minisig" "$work/package" "$runs")
start=$(date +%s.%N)
for _ in $(seq "$runs"); do
  minisign -V -q -p "$work/key.pub" -m "$work/package" >/dev/null
done
end=$(date +%s.%N)
theirs=$(awk -v s="$start" -v e="$end" -v n="$runs" 'BEGIN { printf "%.6f", (e - s) / n }')
echo "update verify: ours ${ours}s, minisign ${theirs}s per 64 MiB package"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio %.2f\n", a / b }'
