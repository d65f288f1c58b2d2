#!/usr/bin/env bash
# The Blender add-on in headless Blender: installed from its zip into a Blender configuration
# of its own, with this build's programs in the folder of its preferences.
#
#   complemento.sh BLENDER ZIP RUVEK RUVEK_TERRENO CONSUMIDOR MUESTREO
#   (exit 77: skipped, no Blender; exit 1 instead with RUVEK_SIN_OMITIR)
set -u
blender=$1
if [ -z "$blender" ] || [ ! -x "$blender" ]; then
  if [ -n "${RUVEK_SIN_OMITIR:-}" ]; then
    echo "FAIL: Blender is not installed (apt-get install blender), and RUVEK_SIN_OMITIR asks for every check"
    exit 1
  fi
  echo "SKIPPED: Blender is not installed (apt-get install blender)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ruvek-blender-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/programas"
ln -s "$3" "$work/programas/ruvek"
ln -s "$4" "$work/programas/ruvek-terreno"
export BLENDER_USER_CONFIG="$work/config" BLENDER_USER_SCRIPTS="$work/scripts"
aqui=$(cd "$(dirname "$0")" && pwd)
cd "$work"
"$blender" -b --factory-startup --python-exit-code 1 \
  --python "$aqui/complemento_test.py" -- "$2" "$work/programas" "$5" "$6"
