#!/usr/bin/env bash
# Builds the fuzz targets and runs each for FUZZ_SECONDS (60 by default), FUZZ_JOBS at a time
# (2 by default). The corpora grow in build/fuzz/corpus/<target>, seeded from the sample
# databases and the stored scripts; an input that crashes, hangs or allocates too much is kept
# in build/fuzz/findings/<target>. Exits non-zero when any target found one.
# Usage: scripts/fuzz.sh [target...]   (expression script dbf memo ntx submemo)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-2}
targets=("${@:-expression script dbf memo ntx submemo}")
read -r -a targets <<<"${targets[*]}"
build=build/fuzz
# A damaged size field must never make a reader take more than this.
malloc_limit_mb=512

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target make_samples "${targets[@]/%/_fuzz}"

samples="$build/samples"
[ -d "$samples" ] || "$build/make_samples" "$samples" >/dev/null

copy_found() {  # copy_found CORPUS FIND-ARGS...: files of the samples, named for their folder
  local corpus=$1 f
  shift
  find "$samples" "$@" | while read -r f; do cp "$f" "$corpus/$(basename "$(dirname "$f")")_$(basename "$f")"; done
}

seed() {  # seed TARGET: fills the target's corpus when it is still empty
  local corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  [ -z "$(ls -A "$corpus")" ] || return 0
  case "$1" in
    dbf) copy_found "$corpus" -iname '*.dbf' -size -64k ;;
    ntx) copy_found "$corpus" -iname '*.ntx' -size -16k ;;
    memo)  # the first byte chooses the kind: even DBT, odd FPT
      local n=0 f
      for f in $(find "$samples" -iname '*.dbt' -size -32k); do
        { printf '\0'; cat "$f"; } >"$corpus/dbt$((n += 1))"
      done
      python3 fuzz/fpt_seed.py >"$corpus/fpt1" ;;
    script) cp src/payloads/*.txt "$corpus/" ;;
    expression)
      local n=0 line
      while IFS= read -r line; do printf '%s' "$line" >"$corpus/e$((n += 1))"; done <fuzz/expression_seeds.txt ;;
    submemo)
      printf 'QSUBMEMO\r\nS_PARAM    31    0\r\nabc' >"$corpus/one"
      printf 'QSUBMEMO\r\nA          51    0\r\nB          52    0\r\nxy' >"$corpus/two"
      printf 'PgDescr:Titlu                           ' >"$corpus/older" ;;
  esac
}

run() {  # run TARGET
  # Errors unwind often here; the fake stacks of that check would cost most of the time.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=0}
  local target=$1 dict=()
  case "$target" in
    expression) dict=(-dict=fuzz/expression.dict) ;;
    script) cat fuzz/script.dict fuzz/expression.dict >"$build/script.dict"; dict=(-dict="$build/script.dict") ;;
  esac
  mkdir -p "$build/findings/$target"
  "$build/fuzz/${target}_fuzz" "$build/corpus/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -malloc_limit_mb="$malloc_limit_mb" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target/" >"$build/findings/$target.log" 2>&1
}

for target in "${targets[@]}"; do seed "$target"; done

failed=()
running=0
declare -A pids
for target in "${targets[@]}"; do
  run "$target" &
  pids[$target]=$!
  if ((++running >= jobs)); then wait -n || true; ((running--)); fi
done
for target in "${targets[@]}"; do
  if wait "${pids[$target]}" 2>/dev/null; then :; fi
  if ls "$build/findings/$target"/* >/dev/null 2>&1; then failed+=("$target"); fi
done
for target in "${targets[@]}"; do
  printf '%-11s %s\n' "$target" "$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$build/findings/$target.log" | cut -d' ' -f2) runs"
done
if ((${#failed[@]})); then
  echo "findings in: ${failed[*]} (see $build/findings/)" >&2
  exit 1
fi
echo "no findings"
