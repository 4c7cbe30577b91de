#!/usr/bin/env bash
# Runs every benchmark (each prints its own lines "<what>: median <value> <unit> ...") and ends
# with one table of the medians. The database benchmarks measure both engines in one run: their
# lines start with "embutido " or "postgres ", and "postgres/embutido <what>: ratio <r>x" follows;
# those also come out as a table side by side (each of those programs starts and removes its own
# throwaway PostgreSQL cluster when PostgreSQL is installed; see bench/BenchEngines.h).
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
printf '%-18s %-70s %12s %s\n' "benchmark" "measure" "median" "unit"
grep -E ': +(median|ratio) ' "$out" | while IFS=$'\t' read -r name line; do
  # the measure may hold colons itself: split at the last ": median" / ": ratio"
  printf '%s\n' "$line" | sed -E 's/^(.*): +(median|ratio) ([0-9.,]+) *([^ (]*).*/\1\t\3\t\4/' | {
    IFS=$'\t' read -r what value unit
    printf '%-18s %-70s %12s %s\n' "${name#bench_}" "$(echo "$what" | sed -E 's/ +$//')" "$value" "$unit"
  }
done

# both engines side by side: one row per measure found on both
if grep -qE $'\t''postgres/embutido ' "$out"; then
  echo
  echo "Engines side by side (medians)"
  printf '%-18s %-62s %12s %12s %8s\n' "benchmark" "measure" "embutido" "postgres" "ratio"
  grep -E $'\t''(embutido|postgres|postgres/embutido) .*: +(median|ratio) ' "$out" |
    sed -E 's/^([^\t]*)\t(embutido|postgres|postgres\/embutido) (.*): +(median|ratio) ([0-9.,]+) *([^ (]*).*/\1\t\2\t\3\t\5\t\6/' |
    awk -F'\t' '
      { key = $1 "\t" $3 }
      $2 == "embutido" { e[key] = $4 " " $5; if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
      $2 == "postgres" { p[key] = $4 " " $5 }
      $2 == "postgres/embutido" { r[key] = $4 $5 }
      END {
        for (i = 1; i <= n; ++i) {
          k = order[i]; split(k, f, "\t"); sub(/^bench_/, "", f[1])
          printf "%-18s %-62s %12s %12s %8s\n", f[1], f[2], e[k], (k in p) ? p[k] : "-", (k in r) ? r[k] : "-"
        }
      }'
fi
exit $status
