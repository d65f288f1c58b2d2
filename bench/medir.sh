#!/usr/bin/env bash
# Whole-process measurements: ruvek on square grids of 20, 40, 80 and 158 cells a side (polygon
# lines shuffled), console and output file written to files, beside the floor (one strtof pass
# over the numbers of the largest mesh, bench/suelo_strtof.c, built here)
# and beside the literal design (the same tool with the linear-scan lookup). Prints wall time
# (median of the runs) and peak memory for each grid, the ratio of the largest run to the floor
# and the literal design's factor, each the median of the ratios of alternating pairs.
#
#   bench/medir.sh [RUNS]        (after: cmake --preset bench && cmake --build --preset bench)
#
# RUNS is 21 unless given. SUELO names another floor source (the shared one beside the
# repository, ../shared/perf/suelo_strtof.c, is the same program).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
build=build/bench
ruvek=$PWD/$build/ruvek
lineal=$PWD/$build/bench/ruvek_lineal
generar=$PWD/$build/generar_malla
for programa in "$ruvek" "$lineal" "$generar"; do
  [ -x "$programa" ] || { echo "missing $programa: cmake --preset bench && cmake --build --preset bench" >&2; exit 2; }
done
fuente_suelo=${SUELO:-bench/suelo_strtof.c}
suelo=$PWD/$build/suelo_strtof
cc -O2 -o "$suelo" "$fuente_suelo"
# Files go to memory (/dev/shm) where there is one, so that disk write-back does not blur the
# measurement of the tool's own cost.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
# ruvek lower-cases the file names it is given: run it inside the folder, on lower-case names.
cd "$work"

# Wall time in microseconds of one run of "$@", console to a file. EPOCHREALTIME is read by the
# shell itself: no process is started to take the time.
microsegundos() {
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@" > consola.txt
  end=${EPOCHREALTIME/[.,]/}
  echo $((end - start))
}

mediana() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# Median wall time in milliseconds of $runs runs of "$@".
median_ms() {
  for ((i = 0; i < runs; i++)); do microsegundos "$@"; done | mediana | awk '{printf "%.2f", $1 / 1000}'
}

peak_kb() {
  /usr/bin/time -f '%M' -o time.txt "$@" > consola.txt
  cat time.txt
}

# Alternating runs of two commands, "$1" and "$2" (each a whole command line), $3 pairs: the
# median time of each and the median of the ratios second / first, the pairs meeting the same
# machine.
PARES=()
pares() {
  local i
  PARES=()
  for ((i = 0; i < $3; i++)); do
    local a b
    a=$(microsegundos $1)
    b=$(microsegundos $2)
    PARES+=("$a $b")
  done
}
columna() { printf '%s\n' "${PARES[@]}" | awk -v c="$1" '{print $c / 1000}' | mediana; }
razon() { printf '%s\n' "${PARES[@]}" | awk '{printf "%.3f\n", $2 / $1}' | mediana; }

printf '| cells a side | triangles | mesh bytes | wall ms | ms per 1000 triangles | peak memory KB |\n'
printf '|---:|---:|---:|---:|---:|---:|\n'
for side in 20 40 80 158; do
  "$generar" "$side" "$side" relieve 25 1 > "malla$side.ply"
  triangles=$((2 * side * side))
  ms=$(median_ms "$ruvek" "-imalla$side.ply" "-osalida$side.c")
  kb=$(peak_kb "$ruvek" "-imalla$side.ply" "-osalida$side.c")
  grep -q "creado Ok" consola.txt || { echo "ruvek failed on the $side grid" >&2; exit 1; }
  bytes=$(stat -c %s "malla$side.ply")
  per=$(awk -v m="$ms" -v t="$triangles" 'BEGIN {printf "%.3f", m * 1000 / t}')
  printf '| %d | %d | %d | %s | %s | %s |\n' "$side" "$triangles" "$bytes" "$ms" "$per" "$kb"
done

# The literal design must write the same bytes, or the comparison means nothing.
"$ruvek" -imalla158.ply -osalida158.c > consola_ruvek.txt
mv salida158.c ruvek158.c
"$lineal" -imalla158.ply -osalida158.c > consola.txt
cmp -s ruvek158.c salida158.c && cmp -s consola_ruvek.txt consola.txt ||
  { echo "the literal design's output differs from ruvek's" >&2; exit 1; }

pares "$suelo malla158.ply" "$ruvek -imalla158.ply -osalida158.c" "$runs"
printf '\nfloor (%s, one strtof pass over the 158 x 158 mesh): %s ms; largest run: %s ms; ratio %s (median of %d pairs)\n' \
  "${fuente_suelo##*/}" "$(columna 1)" "$(columna 2)" "$(razon)" "$runs"
pares "$ruvek -imalla158.ply -osalida158.c" "$lineal -imalla158.ply -osalida158.c" "$runs"
printf 'literal design (linear-scan lookup) on the 158 x 158 mesh: %s ms; %s times the largest run (median of %d pairs)\n' \
  "$(columna 2)" "$(razon)" "$runs"
