#!/usr/bin/env bash
# A game on a world of tiles built against the install alone by ruvek_teselas(), float and integer: heights against the source's own plane, rebuilds, a world that grows by a column of tiles, teselar's refusal stopping the build, and a second world of one name or table of one kind refused.
#
#   teselas.sh BUILD_DIR SOURCE_DIR
#
# The build is installed into a temporary prefix; examples/juego_teselas is copied beside it and
# built from there. Its terrain is a heightmap this script writes: W x 7 pixels of 10 units, a
# pixel in column c and row r (row 0 the top, the north, which lies toward -Z) of value
# D + 10 c + 5 (6 - r), so that with --altura 255 the ground is the plane y = D + x - z / 2
# whatever the tiles: a tile read at another tile's place, or a border taken from the wrong
# side, gives another height. Tiles of 5 cells cut its 12 x 6 cells into 3 x 2 tiles (the last
# column and row of tiles narrower); 19 pixels across make a fourth column of tiles.
set -u
. "$(dirname "$0")/comun.sh" "$1" "$2" juego_teselas

plano() { # WIDTH DARKEST: the heightmap
  local c r linea
  {
    echo P2
    echo "$1 7"
    echo 255
    for r in 0 1 2 3 4 5 6; do
      linea=""
      for ((c = 0; c < $1; c++)); do linea+=" $(($2 + 10 * c + 5 * (6 - r)))"; done
      echo "$linea"
    done
  } > "$tmp/suelo.pgm"
}


# The game asked at every point of a table (x z), each answer held to the plane within the
# bound, or "sin suelo 1" (TESELA_FUERA) where the point lies outside the world.
alturas() { # WHAT GAME DARKEST BOUND WIDTH_CELLS: the points on standard input
  local puntos respuesta
  puntos=$(cat)
  respuesta=$(printf '%s\n' "$puntos" | "$2" | tail -n +2)
  if paste -d ' ' <(printf '%s\n' "$puntos") <(printf '%s\n' "$respuesta") |
    awk -v d="$3" -v cota="$4" -v ancho="$(($5 * 10))" '
      { fuera = ($1 < 0 || $1 > ancho || $2 > 0 || $2 < -60) }
      fuera && ($3 " " $4 " " $5) == "sin suelo 1" { next }
      !fuera && $3 == "altura" {
        e = d + $1 - $2 / 2; dif = $4 - e; if (dif < 0) dif = -dif
        if (dif <= cota) next
      }
      { print "    at (" $1 ", " $2 "): " $3 " " $4 " " $5 ", the plane " d + $1 - $2 / 2; mal = 1 }
      END { exit mal }' > "$tmp/mal"; then bien; else
    fallo "$1: heights off the plane:"
    cat "$tmp/mal"
  fi
}

# Points in each of the 3 x 2 tiles, on the borders between them (x = 50, 100; z = -50), their
# corners, the world's far corner and edges, and past them.
PUNTOS="2.5 -2.5
47.25 -13.5
50 -20
50 -50
77.75 -31.25
100 -49.5
110.5 -8.25
120 -60
0 -60
13.25 -55.75
62.5 -52.5
104 -57
120.25 -10
30 0.5
-0.5 -30
60 -60.25"
# Of the grown world: points in the fourth column of tiles and on its border.
PUNTOS_MAS="150 -50
172.5 -33.25
180 -60
155.5 -55.5
180.5 -10"

# A float world's bound: ruvek's six decimals and float arithmetic on heights under 300.
# An integer one's: the integer table's (1 + L/2) / 2^F, L = 10 and F = 12, and the six
# decimals printed.
for clase in flotante fija; do
  caso="Unix Makefiles, $clase"
  b=$tmp/b-$clase
  # teselar's JSON names an integer world's tables by their kind, the compact one.
  if [ $clase = fija ]; then mas=(-DFIJO=ON) cota=0.001466 dicha=compacta; else mas=() cota=0.001 dicha=flotante; fi
  plano 13 0
  if ! cmake -S "$juego" -B "$b" -DCMAKE_PREFIX_PATH="$prefijo" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DTERRENO="$tmp/suelo.pgm" -DLADO=10 \
    "-DOPCIONES=--altura;255" -DCELDAS_POR_TESELA=5 "${mas[@]}" > "$tmp/log" 2>&1; then
    fallo "$caso: configure"
    cat "$tmp/log"
    continue
  fi
  if cmake --build "$b" > "$tmp/log" 2>&1; then bien; else fallo "$caso: first build"; cat "$tmp/log"; continue; fi
  contiene "$caso: first build" "$tmp/log" \
    "ruvek: ruvek-terreno teselar cuts $tmp/suelo.pgm into the tiles of suelo" \
    "ruvek: $tmp/suelo.pgm: 12 x 6 cells in 3 x 2 tiles, $dicha"
  todas=$b/ruvek_teselas/suelo/suelo_teselas.c
  if [ "$(grep -c '^#include "mundo/f00[01]c00[012]\.c"$' "$todas")" = 6 ]; then bien; else
    fallo "$caso: $todas does not include the 6 tiles"
    cat "$todas"
  fi
  alturas "$caso" "$b/juego" 0 $cota 12 <<< "$PUNTOS"
  mundo_dicho=$(echo | "$b/juego")
  if [ "$mundo_dicho" = "mundo: 3 x 2 teselas de hasta 5 celdas, 12 x 6 celdas" ]; then bien; else
    fallo "$caso: the game's world: $mundo_dicho"
  fi

  # Nothing changed: no step runs.
  cmake --build "$b" > "$tmp/log" 2>&1 || fallo "$caso: build again"
  sin "$caso: build again" "$tmp/log" "ruvek:"

  # 7 higher and 6 columns wider: teselar again, 4 x 2 tiles, the new ones linked in.
  plano 19 7
  if cmake --build "$b" > "$tmp/log" 2>&1; then bien; else fallo "$caso: grown terrain"; cat "$tmp/log"; fi
  contiene "$caso: grown terrain" "$tmp/log" "ruvek: $tmp/suelo.pgm: 18 x 6 cells in 4 x 2 tiles, $dicha"
  if [ "$(grep -c '^#include "mundo/f00[01]c00[0-3]\.c"$' "$todas")" = 8 ]; then bien; else
    fallo "$caso: $todas does not include the 8 tiles"
  fi
  alturas "$caso, grown" "$b/juego" 7 $cota 18 <<< "$PUNTOS
$PUNTOS_MAS"

  # Cells too small for ruvek's centroids: teselar's refusal, with the side that works, stops
  # the build; no world is left behind, and the next build tries again.
  r=$b-lado
  cmake -S "$juego" -B "$r" -DCMAKE_PREFIX_PATH="$prefijo" -DTERRENO="$tmp/suelo.pgm" \
    -DLADO=0.01 -DCELDAS_POR_TESELA=5 "${mas[@]}" > "$tmp/log" 2>&1 || fallo "$caso: configure, refusal"
  for vez in 1 2; do
    if cmake --build "$r" > "$tmp/log" 2>&1; then fallo "$caso: a refused terrain built ($vez)"; else bien; fi
    contiene "$caso: refusal ($vez)" "$tmp/log" \
      "ruvek-terreno: la tesela f000c000: las celdas de lado 0.01 son demasiado pequeñas para los centroides enteros de ruvek: --lado 2 funciona" \
      "ruvek: ruvek-terreno teselar did not cut $tmp/suelo.pgm into tiles (exit status 1)"
  done
  if [ -e "$r/ruvek_teselas/suelo/mundo" ] || [ -e "$r/ruvek_teselas/suelo/suelo_teselas.c" ] || [ -e "$r/juego" ]; then
    fallo "$caso: a refused terrain left a world or a game"
  else bien; fi
done

# What a target may have once: a second world of one name, or a second table of one kind, stops
# the configure with the reason.
mkdir -p "$tmp/dos"
echo 'int main(void) { return 0; }' > "$tmp/dos/j.c"
cat > "$tmp/dos/CMakeLists.txt" << FIN
cmake_minimum_required(VERSION 3.16)
project(dos LANGUAGES C)
find_package(ruvek REQUIRED)
add_executable(j j.c)
if(DOBLE STREQUAL "mundo")
  ruvek_teselas(TARGET j SOURCE "$tmp/suelo.pgm" NAME suelo)
  ruvek_teselas(TARGET j SOURCE "$tmp/suelo.pgm" NAME suelo)
else()
  ruvek_terreno(TARGET j SOURCE "$tmp/suelo.pgm" NAME uno)
  ruvek_terreno(TARGET j SOURCE "$tmp/suelo.pgm" NAME otro)
endif()
FIN
for doble in mundo tabla; do
  if cmake -S "$tmp/dos" -B "$tmp/dos-$doble" -DCMAKE_PREFIX_PATH="$prefijo" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DDOBLE=$doble > "$tmp/log" 2>&1; then
    fallo "two of a kind ($doble): configured"
  else bien; fi
  # CMake folds a message's lines: the words are compared with the log's lines joined.
  tr -s ' \n' ' ' < "$tmp/log" > "$tmp/log1"
  if [ $doble = mundo ]; then
    contiene "two worlds of one name" "$tmp/log1" "ruvek_teselas: j already has a world named suelo: give the other one another NAME"
  else
    contiene "two float tables" "$tmp/log1" "ruvek_terreno: j already has a float table, and a second one would define its array again"
  fi
done

echo "tiled game builds: $pruebas checks right, $fallos wrong"
[ "$fallos" -eq 0 ]
