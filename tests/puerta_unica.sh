#!/usr/bin/env bash
# The companion reaches the core through its door alone (ruvek/puerta.h): no core header of
# src/ included, no table or counter of the core named. The build's include path keeps the same
# wall; this is its backstop for a path added by hand.
#
#   puerta_unica.sh SOURCE_DIR
set -u
cd "$1/terreno" || exit 1
fallos=0
otros=$(grep -rnE '#include "(tables|console|codegen|ordering|analysis|mesh|diagnostics|run)/' \
          --include='*.cpp' --include='*.h' .)
if [ -n "$otros" ]; then
  echo "FAIL: core headers behind the door:"
  echo "$otros"
  fallos=1
fi
nombres='aVertices|aNormales|aPoligonos|aPlanos|aMediasX|aMediasZ|nVertices|nNormales|nPoligonos|nMediasX|nLado|nErrores|pEntrada|szSalida|bVerbose|VerticeDe|NormalDe'
globales=$(grep -rnwE "$nombres" --include='*.cpp' --include='*.h' .)
if [ -n "$globales" ]; then
  echo "FAIL: the core's tables or counters named:"
  echo "$globales"
  fallos=1
fi
[ "$fallos" -eq 0 ] && echo "the companion uses the door alone"
exit "$fallos"
