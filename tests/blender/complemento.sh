#!/usr/bin/env bash
# The Blender add-on in headless Blender: installed from its zip into a Blender configuration
# of its own, with this build's programs in the folder of its preferences; once as a legacy
# add-on and, on Blender 4.2 and later, once more as an extension from the same zip.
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
# "Blender 4.3.2" is the first line of its own; some builds print warnings before it.
version=$("$blender" --version 2>/dev/null | sed -n 's/^Blender \([0-9]*\)\.\([0-9]*\).*/\1 \2/p' | head -n 1)
if [ -z "$version" ]; then
  echo "FAIL: $blender --version gives no Blender version"
  exit 1
fi
read -r mayor menor <<< "$version"
modos=heredado
sin_red=()
if [ "$mayor" -gt 4 ] || { [ "$mayor" -eq 4 ] && [ "$menor" -ge 2 ]; }; then
  modos="heredado extension"
  # An install from a file must not need the extensions' online repository.
  sin_red=(--offline-mode)
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ruvek-blender-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/programas"
ln -s "$3" "$work/programas/ruvek"
ln -s "$4" "$work/programas/ruvek-terreno"
aqui=$(cd "$(dirname "$0")" && pwd)
fallo=0
for modo in $modos; do
  echo "== Blender $mayor.$menor, $modo"
  # Each way in a Blender of its own: nothing the other installed is seen.
  mkdir "$work/$modo"
  (cd "$work/$modo" &&
   BLENDER_USER_CONFIG="$work/$modo/config" BLENDER_USER_SCRIPTS="$work/$modo/scripts" \
   BLENDER_USER_EXTENSIONS="$work/$modo/extensions" \
   "$blender" -b --factory-startup "${sin_red[@]}" --python-exit-code 1 \
     --python "$aqui/complemento_test.py" -- "$2" "$work/programas" "$5" "$6" "$modo") || fallo=1
done
exit $fallo
