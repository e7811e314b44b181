#!/usr/bin/env bash
# Times the case-folder work against the system's own tools on the same data, in one run:
#   fingerprint of a 1 GiB file     vs  openssl dgst -sha256
#   status of a tree of 100,000 files  vs  find -printf '%s' summed
#   text of a 200-page PDF          vs  pdftotext
# Prints each time (best of 5, warm cache) and the ratio ours/reference (below 1: we are faster).
# Usage: bench/drive-bench.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
ninja -C "$build" ozt-drive-bench brivel-ozt-pdf-text >/dev/null
bench="$build/ozt-drive-bench"
data=$(mktemp -d)
trap 'rm -rf "$data"; echo "load average at the end: $(cut -d" " -f1-3 /proc/loadavg)"' EXIT
# The 1 GiB file and the 100,000-file tree need about 1.2 GiB; stop before filling the disk.
free_kib=$(df -Pk "$data" | awk 'NR == 2 { print $4 }')
((free_kib > 2 * 1024 * 1024)) || { echo "less than 2 GiB free under $data" >&2; exit 1; }
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"

best_of_5() { # prints the best wall time in seconds of the command
  local best=""
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(awk -v a="$best" -v s="$start" -v e="$end" 'BEGIN { t = e - s; print (a == "" || t < a) ? t : a }')
  done
  echo "$best"
}

report() { # name ours reference
  awk -v n="$1" -v o="$2" -v r="$3" \
    'BEGIN { printf "%-12s ours %.3f s  reference %.3f s  ratio %.2f\n", n, o, r, o / r }'
}

sum_sizes() { find "$1" ! -type d -printf '%s\n' | awk '{ s += $1 } END { print s }'; }

# Fingerprint: the same bytes, both from the page cache.
head -c 1073741824 /dev/urandom >"$data/big.bin"
[[ "$("$bench" fingerprint "$data/big.bin")" == "$(openssl dgst -sha256 -r "$data/big.bin" | cut -d' ' -f1)" ]] ||
  { echo "fingerprints differ" >&2; exit 1; }
report fingerprint "$(best_of_5 "$bench" fingerprint "$data/big.bin")" \
  "$(best_of_5 openssl dgst -sha256 "$data/big.bin")"
rm "$data/big.bin"

# Status: 100,000 files; the byte sums must agree.
"$bench" make-tree "$data/tree" 100000
ours_bytes=$("$bench" status "$data/tree" | sed -E 's/.*"bytes":([0-9]+).*/\1/')
[[ "$ours_bytes" == "$(sum_sizes "$data/tree")" ]] || { echo "byte sums differ" >&2; exit 1; }
export -f sum_sizes
report status "$(best_of_5 "$bench" status "$data/tree")" \
  "$(best_of_5 bash -c 'sum_sizes "$0"' "$data/tree")"
rm -rf "$data/tree"

# Text: a 200-page PDF made by Ghostscript, 45 lines of text a page.
cat >"$data/pages.ps" <<'PS'
/Times-Roman findfont 11 scalefont setfont
1 1 200 {
  /page exch def
  1 1 45 {
    /line exch def
    72 760 line 15 mul sub moveto
    (Page ) show page 3 string cvs show ( line ) show line 3 string cvs show
    (: the witness stated that the ledger was kept in the back office until March.) show
  } for
  showpage
} for
PS
gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$data/brief.pdf" "$data/pages.ps"
report text "$(best_of_5 "$bench" text "$data/brief.pdf")" \
  "$(best_of_5 pdftotext "$data/brief.pdf" "$data/brief.txt")"
