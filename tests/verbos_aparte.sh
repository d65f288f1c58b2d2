#!/usr/bin/env bash
# The companion's verbs share code through comun/ alone: importar, revisar and fijo include no
# header of another verb (importar, revisar, fijo, vista, ordenes), and vista only revisar's,
# whose findings it draws.
#
#   verbos_aparte.sh SOURCE_DIR
set -u
cd "$1/terreno" || exit 1
fallos=0
for verbo in importar revisar fijo vista; do
  propios="$verbo"
  [ "$verbo" = vista ] && propios="vista|revisar"
  otros=$(grep -rnE '#include "(importar|revisar|fijo|vista|ordenes)/' --include='*.cpp' \
            --include='*.h' "$verbo" | grep -vE "#include \"($propios)/")
  if [ -n "$otros" ]; then
    echo "FAIL: $verbo includes another verb's headers:"
    echo "$otros"
    fallos=1
  fi
done
[ "$fallos" -eq 0 ] && echo "the verbs share comun/ alone"
exit "$fallos"
