#!/usr/bin/env bash
# make bench: the three speed ratios and the peak memory, each measured side by side here.
#   BENCH_DOCUMENTS   documents of the large update (200000)
#   BENCH_LINEAR      documents of the linearity run (1000000; 0 leaves it out)
#   BENCH_VIEW_MB     size of the viewed text in MB (200)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/linux
bench=$build/rv_bench
updater=$build/RV870B8L
python=/usr/bin/python3
documents=${BENCH_DOCUMENTS:-200000}
linear=${BENCH_LINEAR:-1000000}
view_mb=${BENCH_VIEW_MB:-200}
tiny=10

work=$(mktemp -d "${TMPDIR:-/tmp}/rv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a command, keeping its seconds and peak memory (KB) in the variables seconds and peak.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; echo "bench: $* failed" >&2; exit 1; }
  read -r seconds peak <"$work/time"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

# One variant-1 update over a fresh database of that many documents: seconds and peak.
update_of() {
  local folder=$work/db$1
  "$bench" database "$folder" "$1" >/dev/null
  (cd "$folder" && measure "$updater" /S </dev/null && echo "$seconds $peak")
}

copy_of() {
  local folder=$work/copy$1
  "$bench" database "$work/src$1" "$1" >/dev/null
  measure bash -c "cp -r '$work/src$1' '$folder' && sync -f '$folder'"
  echo "$seconds"
}

echo "Update, variant 1 (the time of a $tiny-document database taken off):"
read -r tiny_seconds _ < <(update_of $tiny)
read -r large_seconds large_peak < <(update_of "$documents")
copy_seconds=$(copy_of "$documents")
large_work=$(minus "$large_seconds" "$tiny_seconds")
echo "  $documents documents: ${large_work} s against cp -r + sync -f ${copy_seconds} s:" \
  "ratio $(ratio "$large_work" "$copy_seconds") (at most 5); peak $(megabytes "$large_peak") MB (under 64)"
if [ "$linear" -gt 0 ]; then
  read -r linear_seconds linear_peak < <(update_of "$linear")
  linear_work=$(minus "$linear_seconds" "$tiny_seconds")
  per_large=$(awk -v s="$large_work" -v n="$documents" 'BEGIN { print s / n }')
  per_linear=$(awk -v s="$linear_work" -v n="$linear" 'BEGIN { print s / n }')
  echo "  $linear documents: ${linear_work} s; time a document against the smaller run:" \
    "ratio $(ratio "$per_linear" "$per_large") (1 is linear); peak $(megabytes "$linear_peak") MB"
fi
rm -rf "$work"/db* "$work"/src* "$work"/copy*

echo "Script loop of 3,000,000 passes:"
measure "$bench" script
script_seconds=$seconds
cat >"$work/loop.py" <<'PY'
i = 0
s = 0
while i < 3000000:
    i = i + 1
    if i % 2 == 0:
        s = s + i
PY
measure "$python" "$work/loop.py"
echo "  ${script_seconds} s against python3 ${seconds} s: ratio $(ratio "$script_seconds" "$seconds") (at most 2)"

echo "Viewer to the end of a ${view_mb} MB text:"
"$python" - "$work/view.txt" "$view_mb" <<'PY'
import sys
line = b"Document %08d  Numar bonuri fiscale: 12  Livrare conform comenzii 45  TVA 19%%\r\n"
with open(sys.argv[1], "wb") as out:
    n, size, limit = 0, 0, int(sys.argv[2]) * 1024 * 1024
    while size < limit:
        chunk = b"".join(line % (n + k) for k in range(10000))
        out.write(chunk)
        n += 10000
        size += len(chunk)
PY
measure "$bench" view "$work/view.txt"
view_seconds=$seconds view_peak=$peak
measure wc -l "$work/view.txt"
echo "  ${view_seconds} s against wc -l ${seconds} s: ratio $(ratio "$view_seconds" "$seconds") (at most 30);" \
  "peak $(megabytes "$view_peak") MB (under 32)"
