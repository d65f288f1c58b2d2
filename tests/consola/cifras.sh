#!/usr/bin/env bash
# The figures docs/fijo.md gives for the console's consumers are what bench/consola/instrucciones.sh
# prints: run where the cross compiler is the GCC they were measured with, since another one
# makes other code.
#
#   cifras.sh SOURCE_DIR BUILD_DIR        (exit 77: skipped)
set -u
fuente=$1
build=$2
documento=$fuente/docs/fijo.md
marca='<!-- figures of bench/consola/instrucciones.sh -->'
medido=$(sed -n 's/.*the figures below are GCC \([0-9]*\)'"'"'s.*/\1/p' "$documento" | head -n 1)
[ -n "$medido" ] || { echo "FAIL: $documento does not say which GCC its figures are of"; exit 1; }
if ! command -v mipsel-linux-gnu-gcc > /dev/null; then
  echo "SKIPPED: no mipsel-linux-gnu-gcc"
  [ -n "${RUVEK_SIN_OMITIR:-}" ] && exit 1
  exit 77
fi
version=$(mipsel-linux-gnu-gcc -dumpversion | cut -d. -f1)
if [ "$version" != "$medido" ]; then
  echo "SKIPPED: the cross compiler is GCC $version, the figures are GCC $medido's"
  exit 77
fi
esperado=$(awk -v marca="$marca" '
  $0 == marca { visto = 1; next }
  visto && /^```text$/ { dentro = 1; next }
  dentro && /^```$/ { exit }
  dentro { print }' "$documento")
[ -n "$esperado" ] || { echo "FAIL: no figures block after '$marca' in $documento"; exit 1; }
errores=$(mktemp)
trap 'rm -f "$errores"' EXIT
salida=$("$fuente/bench/consola/instrucciones.sh" "$build" 2> "$errores")
estado=$?
if [ "$estado" -eq 2 ]; then # a tool the count needs is missing
  cat "$errores"
  [ -n "${RUVEK_SIN_OMITIR:-}" ] && exit 1
  exit 77
fi
if [ "$estado" -ne 0 ]; then echo "FAIL: instrucciones.sh ended with $estado"; exit 1; fi
if ! diff <(echo "$esperado") <(echo "$salida"); then
  echo "FAIL: the figures of $documento (<) are not what instrucciones.sh prints (>)"
  exit 1
fi
echo "the figures of $documento are what instrucciones.sh prints"
