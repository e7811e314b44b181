#!/usr/bin/env bash
# Size of the page's main bundle and style sheet, raw and brotli-compressed as the program embeds
# them (quality 11, window 22). The reference is the same files compressed with gzip -9 in the
# same run; the ratio says how much smaller the embedded form is.
set -euo pipefail
cd "$(dirname "$0")/../web"
[[ -f dist/index.html ]] || npm run --silent build >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%-34s %10s %10s %10s %8s\n' file raw brotli gzip-9 br/gz
for f in dist/assets/index-*.js dist/assets/index-*.css; do
  raw=$(stat -c %s "$f")
  brotli -q 11 -w 22 -c "$f" >"$tmp/b"
  gzip -9 -c "$f" >"$tmp/g"
  br=$(stat -c %s "$tmp/b")
  gz=$(stat -c %s "$tmp/g")
  printf '%-34s %10d %10d %10d %8.3f\n' "$(basename "$f")" "$raw" "$br" "$gz" "$(awk -v b="$br" -v g="$gz" 'BEGIN { print b / g }')"
done
