#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the `fuzz` preset, which also compiles the whole client
# with clang) and runs each for FUZZ_SECONDS (20 by default) from the seeds in fuzz/corpus.
# FUZZ_RUNS instead bounds the number of runs per target; FUZZ_TARGETS picks some of the targets
# (for a long campaign, two lists in two shells keep both cores busy). Fails on any crash or
# sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
seconds="${FUZZ_SECONDS:-20}"
jobs="${PORTAL_JOBS:-$(nproc)}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Allocation stacks are kept five frames deep: deeply nested JSON gives ever new full stacks, and
# remembering every one of them slows a long run down many times over. A finding is re-run from
# its saved input with full stacks.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:malloc_context_size=5"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in ${FUZZ_TARGETS:-json segment file_name multipart}; do
  mkdir -p "$work/$target"
  limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  echo "fuzz: $target"
  # New inputs go to the scratch folder; the seeds in the repository stay as they are.
  status=0
  "build/fuzz/fuzz/fuzz_$target" "${limit[@]}" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1 ||
    status=$?
  grep -E "^stat::number_of_executed_units|ERROR|SUMMARY" "$work/$target.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/$target.log" >&2
    echo "fuzz: $target failed" >&2
    exit 1
  fi
done
echo "fuzz: ok"
