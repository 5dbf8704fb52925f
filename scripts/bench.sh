#!/usr/bin/env bash
# make bench: the three speed ratios and the peak memory, each measured side by side here.
#   BENCH_DOCUMENTS   documents of the large update (200000)
#   BENCH_LINEAR      documents of the linearity run (1000000; 0 leaves it out)
#   BENCH_VIEW_MB     size of the viewed text in MB (200)
#   BENCH_ROUNDS      rounds of each comparison (3)
#
# Each comparison runs its two sides in turn, round after round, and keeps the best time of
# each side: on a shared machine the best of a few runs is the one least disturbed by others.
# Before anything is timed the file system is synced, so that no run pays for writing out
# what an earlier step left waiting.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/linux
bench=$build/rv_bench
updater=$build/RV870B8L
python=/usr/bin/python3
documents=${BENCH_DOCUMENTS:-200000}
linear=${BENCH_LINEAR:-1000000}
view_mb=${BENCH_VIEW_MB:-200}
rounds=${BENCH_ROUNDS:-3}
tiny=10

work=$(mktemp -d "${TMPDIR:-/tmp}/rv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

settle() { sync -f "$work"; }

# Runs a command, keeping its seconds and peak memory (KB) in the variables seconds and peak.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; echo "bench: $* failed" >&2; exit 1; }
  read -r seconds peak <"$work/time"
}

# The smaller and the larger of two numbers; an empty first one counts as none yet.
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0 ? b : a) }'; }
most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 > a + 0 ? b : a) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

# A variant-1 database of that many documents, written and synced, in $work/src<count>.
make_source() {
  "$bench" database "$work/src$1" "$1" >/dev/null
  settle
}

# Rounds of: the copy of the source database timed as cp -r + sync -f, then a variant-1
# update timed over that fresh copy. Sets copy_seconds, update_seconds (both the best) and
# update_peak (the largest).
copy_and_update() {
  local copy=$work/copy$1
  copy_seconds="" update_seconds="" update_peak=""
  for ((round = 0; round < rounds; round++)); do
    measure bash -c "cp -r '$work/src$1' '$copy' && sync -f '$copy'"
    copy_seconds=$(best "$copy_seconds" "$seconds")
    (cd "$copy" && measure "$updater" /S </dev/null)
    read -r seconds peak <"$work/time"
    update_seconds=$(best "$update_seconds" "$seconds")
    update_peak=$(most "$update_peak" "$peak")
    rm -rf "$copy"
    settle
  done
}

echo "Update, variant 1 (the time of a $tiny-document database taken off):"
make_source $tiny
copy_and_update $tiny
tiny_seconds=$update_seconds
make_source "$documents"
copy_and_update "$documents"
large_work=$(minus "$update_seconds" "$tiny_seconds")
echo "  $documents documents: ${large_work} s against cp -r + sync -f ${copy_seconds} s:" \
  "ratio $(ratio "$large_work" "$copy_seconds") (at most 5); peak $(megabytes "$update_peak") MB (under 64)"
rm -rf "$work/src$documents"
if [ "$linear" -gt 0 ]; then
  make_source "$linear"
  copy_and_update "$linear"
  linear_work=$(minus "$update_seconds" "$tiny_seconds")
  per_large=$(awk -v s="$large_work" -v n="$documents" 'BEGIN { print s / n }')
  per_linear=$(awk -v s="$linear_work" -v n="$linear" 'BEGIN { print s / n }')
  echo "  $linear documents: ${linear_work} s; time a document against the smaller run:" \
    "ratio $(ratio "$per_linear" "$per_large") (1 is linear); peak $(megabytes "$update_peak") MB"
fi
rm -rf "$work"/src*

echo "Script loop of 3,000,000 passes:"
cat >"$work/loop.py" <<'PY'
i = 0
s = 0
while i < 3000000:
    i = i + 1
    if i % 2 == 0:
        s = s + i
PY
script_seconds="" python_seconds=""
for ((round = 0; round < rounds; round++)); do
  measure "$bench" script
  script_seconds=$(best "$script_seconds" "$seconds")
  measure "$python" "$work/loop.py"
  python_seconds=$(best "$python_seconds" "$seconds")
done
echo "  ${script_seconds} s against python3 ${python_seconds} s:" \
  "ratio $(ratio "$script_seconds" "$python_seconds") (at most 2)"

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
settle
view_seconds="" wc_seconds="" view_peak=""
for ((round = 0; round < rounds; round++)); do
  measure "$bench" view "$work/view.txt"
  view_seconds=$(best "$view_seconds" "$seconds")
  view_peak=$(most "$view_peak" "$peak")
  measure wc -l "$work/view.txt"
  wc_seconds=$(best "$wc_seconds" "$seconds")
done
echo "  ${view_seconds} s against wc -l ${wc_seconds} s: ratio $(ratio "$view_seconds" "$wc_seconds") (at most 30);" \
  "peak $(megabytes "$view_peak") MB (under 32)"
