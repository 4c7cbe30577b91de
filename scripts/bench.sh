#!/usr/bin/env bash
# Runs every benchmark; each prints its own medians.
set -eu
dir="$1"
export QT_QPA_PLATFORM=offscreen VARNELO_SOURCE_DIR="$(pwd)" VARNELO_BUILD_DIR="$(realpath "$dir")"
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
