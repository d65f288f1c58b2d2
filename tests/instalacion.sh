#!/usr/bin/env bash
# The install: into a temporary prefix, the binary and its manual page (the page renders
# without warnings where man is installed), and the companion with its page and its Blender
# add-on where it is built.
#
#   instalacion.sh BUILD_DIR SOURCE_DIR CON_TERRENO
#
# CON_TERRENO (ON or OFF) says whether this configuration builds the companion: a build folder
# configured again without it may still hold an old ruvek-terreno.
set -eu
build=$1
fuente=$2
con_terreno=$3
prefijo=$(mktemp -d "${TMPDIR:-/tmp}/ruvek-prefijo-XXXXXX")
trap 'rm -rf "$prefijo"' EXIT
cmake --install "$build" --prefix "$prefijo" > /dev/null
[ -x "$prefijo/bin/ruvek" ] || { echo "FAIL: no bin/ruvek in the prefix"; exit 1; }
[ -f "$prefijo/share/man/man1/ruvek.1" ] || { echo "FAIL: no share/man/man1/ruvek.1 in the prefix"; exit 1; }
cmp -s "$fuente/ruvek.1" "$prefijo/share/man/man1/ruvek.1" || { echo "FAIL: installed page differs"; exit 1; }
if command -v man >/dev/null 2>&1; then
  avisos=$(man --warnings -l "$fuente/ruvek.1" 2>&1 > /dev/null)
  [ -z "$avisos" ] || { echo "FAIL: man warnings:"; echo "$avisos"; exit 1; }
fi
# The companion, where it is built.
if [ "$con_terreno" = ON ]; then
  [ -x "$prefijo/bin/ruvek-terreno" ] || { echo "FAIL: no bin/ruvek-terreno in the prefix"; exit 1; }
  cmp -s "$fuente/terreno/ruvek-terreno.1" "$prefijo/share/man/man1/ruvek-terreno.1" ||
    { echo "FAIL: installed ruvek-terreno page differs"; exit 1; }
  if command -v man >/dev/null 2>&1; then
    avisos=$(man --warnings -l "$fuente/terreno/ruvek-terreno.1" 2>&1 > /dev/null)
    [ -z "$avisos" ] || { echo "FAIL: man warnings:"; echo "$avisos"; exit 1; }
  fi
  # The Blender add-on's zip, holding the package as it is in the sources.
  zip="$prefijo/share/ruvek-terreno/ruvek_terreno.zip"
  [ -f "$zip" ] || { echo "FAIL: no share/ruvek-terreno/ruvek_terreno.zip in the prefix"; exit 1; }
  mkdir "$prefijo/zip"
  (cd "$prefijo/zip" && cmake -E tar xf "$zip")
  for archivo in "$fuente"/terreno/blender/ruvek_terreno/*.py; do
    cmp -s "$archivo" "$prefijo/zip/ruvek_terreno/$(basename "$archivo")" ||
      { echo "FAIL: the zip's $(basename "$archivo") differs from the source"; exit 1; }
  done
fi
echo "install checks passed"
