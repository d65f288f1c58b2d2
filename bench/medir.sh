#!/usr/bin/env bash
# Whole-process measurements: ruvek on square grids of 20, 40, 80 and 158 cells a side, console
# and output file written to files, beside the floor (one strtof pass over the numbers of the
# largest mesh, as a process of its own). Prints wall time (median of the runs) and peak memory
# for each, and the ratio of the largest run to the floor.
#
#   bench/medir.sh [RUNS]        (after: cmake --preset bench && cmake --build --preset bench)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}
build=build/bench
ruvek=$PWD/$build/ruvek
suelo=$PWD/$build/bench/suelo_malla
generar=$PWD/$build/generar_malla
for programa in "$ruvek" "$suelo" "$generar"; do
  [ -x "$programa" ] || { echo "missing $programa: cmake --preset bench && cmake --build --preset bench" >&2; exit 2; }
done
# Files go to memory (/dev/shm) where there is one, so that disk write-back does not blur the
# measurement of the tool's own cost.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
# ruvek lower-cases the file names it is given: run it inside the folder, on lower-case names.
cd "$work"

# Median wall time in milliseconds of running "$@" $runs times, output to files in $work.
median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    # EPOCHREALTIME is read by the shell itself: no process is started to take the time.
    local start end
    start=${EPOCHREALTIME/[.,]/}
    "$@" > consola.txt
    end=${EPOCHREALTIME/[.,]/}
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)] / 1000}'
}

peak_kb() {
  /usr/bin/time -f '%M' -o time.txt "$@" > consola.txt
  cat time.txt
}

printf '| cells a side | triangles | mesh bytes | wall ms | ms per 1000 triangles | peak memory KB |\n'
printf '|---:|---:|---:|---:|---:|---:|\n'
for side in 20 40 80 158; do
  "$generar" "$side" "$side" relieve 25 > "malla$side.ply"
  triangles=$((2 * side * side))
  ms=$(median_ms "$ruvek" "-imalla$side.ply" "-osalida$side.c")
  kb=$(peak_kb "$ruvek" "-imalla$side.ply" "-osalida$side.c")
  grep -q "creado Ok" consola.txt || { echo "ruvek failed on the $side grid" >&2; exit 1; }
  bytes=$(stat -c %s "malla$side.ply")
  per=$(awk -v m="$ms" -v t="$triangles" 'BEGIN {printf "%.3f", m * 1000 / t}')
  printf '| %d | %d | %d | %s | %s | %s |\n' "$side" "$triangles" "$bytes" "$ms" "$per" "$kb"
done
# The floor and the largest run alternate, so that both meet the same machine; the ratio is the
# median of the ratios of the pairs.
pares=()
for ((i = 0; i < runs; i++)); do
  s=${EPOCHREALTIME/[.,]/}; "$suelo" malla158.ply > consola.txt; m=${EPOCHREALTIME/[.,]/}
  "$ruvek" -imalla158.ply -osalida158.c > consola.txt; e=${EPOCHREALTIME/[.,]/}
  pares+=("$((m - s)) $((e - m))")
done
mediana() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
suelo_ms=$(printf '%s\n' "${pares[@]}" | awk '{print $1 / 1000}' | mediana)
ruvek_ms=$(printf '%s\n' "${pares[@]}" | awk '{print $2 / 1000}' | mediana)
razon=$(printf '%s\n' "${pares[@]}" | awk '{printf "%.3f\n", $2 / $1}' | mediana)
printf '\nfloor (one strtof pass over the 158 x 158 mesh): %s ms; largest run: %s ms; ratio %s (median of %d pairs)\n' \
  "$suelo_ms" "$ruvek_ms" "$razon" "$runs"
