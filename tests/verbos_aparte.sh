#!/usr/bin/env bash
# The companion's import and check share code through comun/ alone: neither includes a header
# of another verb (importar, revisar, fijo, vista, ordenes).
#
#   verbos_aparte.sh SOURCE_DIR
set -u
cd "$1/terreno" || exit 1
fallos=0
for verbo in importar revisar; do
  otros=$(grep -rnE '#include "(importar|revisar|fijo|vista|ordenes)/' --include='*.cpp' \
            --include='*.h' "$verbo" | grep -v "#include \"$verbo/")
  if [ -n "$otros" ]; then
    echo "FAIL: $verbo includes another verb's headers:"
    echo "$otros"
    fallos=1
  fi
done
[ "$fallos" -eq 0 ] && echo "importar and revisar share comun/ alone"
exit "$fallos"
