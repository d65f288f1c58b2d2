#!/bin/sh
# A fuzz campaign: each target of the fuzz build (cmake --preset fuzz) run for SECONDS with its
# dictionary, in parallel, new inputs in OUT/TARGET and finds in OUT/hallazgos; at the end the
# executions of each target, and the new inputs merged into the committed corpus (only those
# that add coverage). With PROCESOS=N each target runs as N processes sharing its folder.
#   tests/fuzz/campana.sh SECONDS OUT TARGET...   (TARGET: revisar, modelo_obj, ...)
set -eu
segundos=$1 salida=$2
procesos=${PROCESOS:-1}
shift 2
raiz=$(cd "$(dirname "$0")/../.." && pwd)
programas=$raiz/build/fuzz/tests/fuzz
mkdir -p "$salida/hallazgos"
salida=$(cd "$salida" && pwd)
# The library's known leaks only; the model read's child allocates within what a sanitized
# process can take instead of an address-space limit, which the sanitizers cannot run under.
export LSAN_OPTIONS="suppressions=$raiz/tests/fuzz/fugas_biblioteca.supp:print_suppressions=0"
export ASAN_OPTIONS="allocator_may_return_null=1:max_allocation_size_mb=2048:detect_leaks=1"

# The dictionary of a target, as an option, where there is one.
diccionario() {
    case $1 in
    modelo_* | imagen_* | raster_* | raw_*) d="$raiz/tests/fuzz/diccionarios/${1#*_}.dict" ;;
    *) d="$raiz/tests/fuzz/diccionarios/$1.dict" ;;
    esac
    [ -f "$d" ] && echo "-dict=$d"
}

# The model targets without libFuzzer's memory thread: the child of a process of one thread
# checks its own leaks (see the model read's child), and its allocations are bounded above.
# The rasters read in this process (dem_*) keep GDAL's caches from one run to the next, which
# the leak check after each run takes for leaks, at a full scan a run: leaks are looked for by
# the raster targets through the child instead.
limite() {
    case $1 in
    modelo_* | raster_*) echo "-rss_limit_mb=0" ;;
    dem_*) echo "-rss_limit_mb=4096 -detect_leaks=0" ;;
    *) echo "-rss_limit_mb=4096" ;;
    esac
}

# Run from the output folder: whatever a job writes where it runs stays there.
cd "$salida"
for objetivo in "$@"; do
    mkdir -p "$salida/$objetivo"
    p=1
    while [ "$p" -le "$procesos" ]; do
        # shellcheck disable=SC2046 # the options are words or nothing
        "$programas/fuzz_$objetivo" $(diccionario "$objetivo") $(limite "$objetivo") \
            -max_total_time="$segundos" -timeout=300 -print_final_stats=1 -close_fd_mask=3 \
            -artifact_prefix="$salida/hallazgos/$objetivo-" "$salida/$objetivo" \
            "$raiz/tests/fuzz/corpus/$objetivo" >"$salida/$objetivo.$p.log" 2>&1 &
        p=$((p + 1))
    done
done
wait

total=0
for objetivo in "$@"; do
    n=$(cat "$salida/$objetivo".*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
        awk '{ s += $1 } END { print s + 0 }')
    total=$((total + n))
    hallazgos=$(ls "$salida/hallazgos" | grep -c "^$objetivo-" || true)
    echo "$objetivo: $n ejecuciones, $hallazgos hallazgos"
done
echo "total: $total ejecuciones"
for objetivo in "$@"; do
    "$programas/fuzz_$objetivo" -merge=1 "$raiz/tests/fuzz/corpus/$objetivo" "$salida/$objetivo" \
        >>"$salida/$objetivo.merge.log" 2>&1 || echo "$objetivo: la mezcla falló"
done
