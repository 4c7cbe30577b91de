#!/usr/bin/env bash
# Runs every benchmark (each prints its own lines "<what>: median <value> <unit> ...") and ends
# with one table of the medians.
set -eu
dir="$1"
export QT_QPA_PLATFORM=offscreen VARNELO_SOURCE_DIR="$(pwd)" VARNELO_BUILD_DIR="$(realpath "$dir")"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
for b in "$dir"/bench/bench_*; do
  # only the programs: CMake keeps its generated folders beside them
  [ -f "$b" ] && [ -x "$b" ] || continue
  name="$(basename "$b")"
  echo "== $name"
  if ! "$b" 2>&1 | tee /dev/stderr | sed "s/^/$name\t/" >>"$out"; then
    echo "!! $name failed" >&2
    status=1
  fi
done 2>&1
echo
echo "Summary (medians)"
printf '%-18s %-60s %12s %s\n' "benchmark" "measure" "median" "unit"
grep -E ': +median ' "$out" | while IFS=$'\t' read -r name line; do
  # the measure may hold colons itself: split at the last ": median"
  printf '%s\n' "$line" | sed -E 's/^(.*): +median ([0-9.,]+) *([^ (]*).*/\1\t\2\t\3/' | {
    IFS=$'\t' read -r what value unit
    printf '%-18s %-60s %12s %s\n' "${name#bench_}" "$(echo "$what" | sed -E 's/ +$//')" "$value" "$unit"
  }
done
exit $status
