#!/usr/bin/env bash
# A game built against the install alone, by its CMake package and by a plain Makefile: heights, rebuilds on a changed terrain, and a wrong terrain stopping the build.
#
#   juego.sh BUILD_DIR SOURCE_DIR
#
# The build is installed into a temporary prefix; examples/juego is copied beside it and built
# from there, with the float table and with FIJO, by every CMake generator found (Unix
# Makefiles, and Ninja where installed) and by its Makefile, and with FIJO COMPACTO by the
# first. Its terrain is a heightmap this script writes: 7 x 3 pixels, 6 x 2 cells of 10, whose -x ruvek's estimate misses, so that
# ruvek needs the one importar's JSON gives; its heights rise 10 a pixel eastward, so the ground at (25, -15) is 25 plus the
# darkest pixel. Nothing of the build or the sources may reach the game's build folders. Where
# the MIPS cross compiler and qemu-mipsel are installed, the game is also built for the console's
# CPU class and run there.
set -u
. "$(dirname "$0")/comun.sh" "$1" "$2" juego
# The consumers as they are in the sources, where a C build finds them.
for f in altura_suelo altura_suelo_fija altura_suelo_compacta; do
  if cmp -s "$fuente/examples/consumidor/$f.h" "$prefijo/include/ruvek/$f.h" &&
    cmp -s "$fuente/examples/consumidor/$f.c" "$prefijo/share/ruvek/consumidor/$f.c"; then bien; else
    fallo "the install's $f.h (include/ruvek) or $f.c (share/ruvek/consumidor) is not the source's"
  fi
done
cp "$fuente/tests/instalacion/torcida.ply" "$tmp/torcida.ply"

rampa() { # DARKEST: the heightmap, its columns DARKEST, DARKEST + 10, ... DARKEST + 60
  local f
  {
    echo P2
    echo 7 3
    echo 255
    for f in 1 2 3; do
      echo "$1 $(($1 + 10)) $(($1 + 20)) $(($1 + 30)) $(($1 + 40)) $(($1 + 50)) $(($1 + 60))"
    done
  } > "$tmp/suelo.pgm"
}

igual() { # WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then bien; else fallo "$1: expected '$2', got '$3'"; fi
}
# Neither the sources' nor the build's folder named anywhere in a game's build folder.
aislado() { # WHAT DIR
  local d
  for d in "$fuente" "$build"; do
    if grep -rlF -- "$d" "$2" > "$tmp/nombran"; then
      fallo "$1: $(head -n 3 "$tmp/nombran" | tr '\n' ' ')name $d"
    else bien; fi
  done
}

generadores=("Unix Makefiles")
command -v ninja > /dev/null && generadores+=(Ninja)

for generador in "${generadores[@]}"; do
  for clase in float fijo; do
    caso="$generador, $clase"
    b=$tmp/b-${generador// /}-$clase
    if [ $clase = fijo ]; then
      mas=(-DFIJO=ON)
      tabla="ruvek-terreno fijo writes suelo.c"
      cual=fija
    else
      mas=()
      tabla="ruvek writes suelo.c"
      cual=aABCD
    fi
    rampa 0
    if ! cmake -S "$juego" -B "$b" -G "$generador" -DCMAKE_PREFIX_PATH="$prefijo" \
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DTERRENO="$tmp/suelo.pgm" -DLADO=10 \
      "-DOPCIONES=--altura;255" "${mas[@]}" > "$tmp/log" 2>&1; then
      fallo "$caso: configure"
      cat "$tmp/log"
      continue
    fi
    if cmake --build "$b" > "$tmp/log" 2>&1; then bien; else fallo "$caso: first build"; fi
    contiene "$caso: first build" "$tmp/log" "ruvek: the mesh of suelo from $tmp/suelo.pgm" \
      "ruvek: $tmp/suelo.pgm: 6 x 2 cells of side 10, -x4" "ruvek: revisar checks the mesh of suelo" \
      "$tabla"
    igual "$caso: height" "altura 25.0000 ($cual, 6 x 2 celdas)" "$("$b/juego" 25 -15)"
    igual "$caso: the far corner" "altura 60.0000 ($cual, 6 x 2 celdas)" "$("$b/juego" 60 -20)"
    igual "$caso: off the grid" "sin suelo" "$("$b/juego" 60.5 -15)"
    cp "$b/ruvek/suelo/suelo.c" "$tmp/antes.c"

    # Nothing changed: no step runs.
    cmake --build "$b" > "$tmp/log" 2>&1 || fallo "$caso: build again"
    sin "$caso: build again" "$tmp/log" "ruvek:"

    # The terrain 7 higher: every step again, another table, another height.
    rampa 7
    if cmake --build "$b" > "$tmp/log" 2>&1; then bien; else fallo "$caso: changed terrain"; fi
    contiene "$caso: changed terrain" "$tmp/log" "ruvek: the mesh of suelo" \
      "ruvek: revisar checks the mesh of suelo" "$tabla"
    if cmp -s "$tmp/antes.c" "$b/ruvek/suelo/suelo.c"; then
      fallo "$caso: the table is the one before the change"
    else bien; fi
    igual "$caso: changed height" "altura 32.0000 ($cual, 6 x 2 celdas)" "$("$b/juego" 25 -15)"

    # Touched alone: the steps run again on the same heights.
    touch "$tmp/suelo.pgm"
    cmake --build "$b" > "$tmp/log" 2>&1 || fallo "$caso: touched terrain"
    contiene "$caso: touched terrain" "$tmp/log" "ruvek: the mesh of suelo" "$tabla"
    igual "$caso: touched, height" "altura 32.0000 ($cual, 6 x 2 celdas)" "$("$b/juego" 25 -15)"
    aislado "$caso" "$b"

    # A mesh text revisar finds wrong (a cell split along the other diagonal): the build stops
    # with revisar's report, and no table is made.
    m=$b-torcida
    cmake -S "$juego" -B "$m" -G "$generador" -DCMAKE_PREFIX_PATH="$prefijo" \
      -DTERRENO="$tmp/torcida.ply" "${mas[@]}" > "$tmp/log" 2>&1 || fallo "$caso: configure, wrong mesh"
    if cmake --build "$m" > "$tmp/log" 2>&1; then fallo "$caso: a wrong mesh built"; else bien; fi
    contiene "$caso: wrong mesh" "$tmp/log" "ruvek: revisar checks the mesh of suelo" \
      "error [otra-diagonal]: la celda está partida por la otra diagonal" \
      "  celda de la fila 0, columna 0 (fila 0 del array), centroide pedido (3, -3): la celda de (0, 0)" \
      'veredicto: INCORRECTO: 0 de 4 celdas mal; ruvek no acabaría con "creado Ok!"' \
      "ruvek: ruvek-terreno revisar finds $m/ruvek/suelo/malla.ply, the mesh of $tmp/torcida.ply,"
    sin "$caso: wrong mesh" "$tmp/log" "$tabla"
    if [ -e "$m/ruvek/suelo/suelo.c" ] || [ -e "$m/ruvek/suelo/revisado.json" ] || [ -e "$m/juego" ]; then
      fallo "$caso: a wrong mesh left a table, a check's mark or a game"
    else bien; fi
    # The same again: the check runs again and stops again.
    if cmake --build "$m" > "$tmp/log" 2>&1; then fallo "$caso: a wrong mesh built the second time"; else bien; fi
    contiene "$caso: wrong mesh again" "$tmp/log" "veredicto: INCORRECTO"
  done
done

# A mesh text that is right, the import's own, 6 x 2 cells: with X its -x, built; without it
# ruvek's estimate of a square grid is wrong, and revisar says which -x to give.
b=$tmp/b-UnixMakefiles-float
cp "$b/ruvek/suelo/malla.ply" "$tmp/rampa.ply"
cmake -S "$juego" -B "$tmp/malla-x" -DCMAKE_PREFIX_PATH="$prefijo" -DTERRENO="$tmp/rampa.ply" \
  -DX=4 > "$tmp/log" 2>&1 || fallo "mesh text with X: configure"
cmake --build "$tmp/malla-x" > "$tmp/log" 2>&1 || { fallo "mesh text with X: build"; cat "$tmp/log"; }
sin "mesh text with X" "$tmp/log" "ruvek: $tmp/rampa.ply:" # copied, not imported
igual "mesh text with X: height" "altura 32.0000 (aABCD, 6 x 2 celdas)" "$("$tmp/malla-x/juego" 25 -15)"
cmake -S "$juego" -B "$tmp/malla-sin-x" -DCMAKE_PREFIX_PATH="$prefijo" -DTERRENO="$tmp/rampa.ply" \
  > "$tmp/log" 2>&1 || fallo "mesh text without X: configure"
if cmake --build "$tmp/malla-sin-x" > "$tmp/log" 2>&1; then fallo "mesh text without X built"; else bien; fi
contiene "mesh text without X" "$tmp/log" "veredicto: INCORRECTO" \
  "error [no-cuadrada]: la rejilla no es cuadrada (6 x 2 celdas): -x debe ser 2 · filas = 4, y es 6"

# A source importar refuses: the build stops with its message and the option that works.
cmake -S "$juego" -B "$tmp/lado" -DCMAKE_PREFIX_PATH="$prefijo" -DTERRENO="$tmp/suelo.pgm" \
  -DLADO=0.01 > "$tmp/log" 2>&1 || fallo "importar's refusal: configure"
if cmake --build "$tmp/lado" > "$tmp/log" 2>&1; then fallo "importar's refusal built"; else bien; fi
contiene "importar's refusal" "$tmp/log" \
  "ruvek-terreno: las celdas de lado 0.01 son demasiado pequeñas para los centroides enteros de ruvek: --lado 2 funciona" \
  "ruvek: ruvek-terreno importar did not import $tmp/suelo.pgm (exit status 1)"

# COMPACTO: fijo --compacto's table and its consumer, the import's -x left out (the compact table
# takes none). The ramp is the plane y = D + x, and the compact table promises the integer
# table's bound, (1 + L/2) / 2^F for cells of L = 10 and F = 12, to which four printed decimals
# add theirs; a rebuild on a changed terrain, and X or COMPACTO without FIJO refused.
b=$tmp/compacta
rampa 0
if cmake -S "$juego" -B "$b" -DCMAKE_PREFIX_PATH="$prefijo" -DTERRENO="$tmp/suelo.pgm" -DLADO=10 \
  "-DOPCIONES=--altura;255" -DFIJO=ON -DCOMPACTO=ON > "$tmp/log" 2>&1 &&
  cmake --build "$b" > "$tmp/log" 2>&1; then bien; else
  fallo "COMPACTO: build"
  cat "$tmp/log"
fi
contiene "COMPACTO: build" "$tmp/log" "ruvek: ruvek-terreno fijo --compacto writes suelo.c"
en_el_plano() { # WHAT DARKEST X Z
  local dicho
  dicho=$("$b/juego" "$3" "$4")
  if awk -v d="$2" -v x="$3" -v dicho="$dicho" 'BEGIN {
      split(dicho, p, " "); e = p[2] - (d + x); if (e < 0) e = -e
      exit !(p[1] == "altura" && p[3] == "(compacta," && e <= 6 / 4096 + 0.00005) }'; then bien; else
    fallo "$1: at ($3, $4): '$dicho', the plane $(awk -v d="$2" -v x="$3" 'BEGIN { print d + x }')"
  fi
}
for p in "25 -15" "3.5 -1.25" "57.5 -19" "60 -20" "0 0" "33.25 -7.75" "10 -10"; do
  en_el_plano "COMPACTO" 0 $p
done
igual "COMPACTO: off the grid" "sin suelo" "$("$b/juego" 60.5 -15)"
rampa 7
cmake --build "$b" > "$tmp/log" 2>&1 || fallo "COMPACTO: changed terrain"
contiene "COMPACTO: changed terrain" "$tmp/log" "ruvek: ruvek-terreno fijo --compacto writes suelo.c"
en_el_plano "COMPACTO, changed" 7 25 -15
for mal in "-DX=4;X is ruvek's -x, and the compact table does not follow" \
  "-DFIJO=OFF;COMPACTO is the compact integer table: give FIJO too"; do
  if cmake -S "$juego" -B "$tmp/compacta-mal" -DCMAKE_PREFIX_PATH="$prefijo" \
    -DTERRENO="$tmp/rampa.ply" -DFIJO=ON -DCOMPACTO=ON "${mal%%;*}" > "$tmp/log" 2>&1; then
    fallo "COMPACTO with ${mal%%;*}: configured"
  else bien; fi
  contiene "COMPACTO with ${mal%%;*}" "$tmp/log" "${mal#*;}"
  rm -rf "$tmp/compacta-mal"
done

# The game for the console's CPU class, cross-built by a toolchain file that keeps find_package
# in the target's root: ruvek_DIR names the host's package, whose programs run on the host while
# the game's compiler builds the table and the consumer; its heights under qemu-mipsel are the
# host's.
if command -v mipsel-linux-gnu-gcc > /dev/null && command -v qemu-mipsel > /dev/null; then
  cat > "$tmp/mipsel.cmake" << 'FIN'
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/mipsel-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_C_FLAGS_INIT "-march=r3000 -mfp32 -mno-abicalls -fno-pic -G0")
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
FIN
  rampa 7
  for clase in float fijo; do
    caso="MIPS I, $clase"
    b=$tmp/mips-$clase
    if [ $clase = fijo ]; then mas=(-DFIJO=ON) cual=fija; else mas=() cual=aABCD; fi
    if cmake -S "$juego" -B "$b" --toolchain "$tmp/mipsel.cmake" \
      -Druvek_DIR="$prefijo/share/ruvek/cmake" -DTERRENO="$tmp/suelo.pgm" -DLADO=10 \
      "-DOPCIONES=--altura;255" "${mas[@]}" > "$tmp/log" 2>&1 &&
      cmake --build "$b" > "$tmp/log" 2>&1; then bien; else
      fallo "$caso: build"
      cat "$tmp/log"
      continue
    fi
    igual "$caso: height" "altura 32.0000 ($cual, 6 x 2 celdas)" "$(qemu-mipsel "$b/juego" 25 -15)"
  done
elif [ -n "${RUVEK_SIN_OMITIR:-}" ]; then
  fallo "mipsel-linux-gnu-gcc or qemu-mipsel is missing"
else
  echo "SKIPPED: the MIPS I build (mipsel-linux-gnu-gcc or qemu-mipsel is missing)"
fi

# The Makefile, float and fijo: the same heights, the same rebuilds, the same stop.
for clase in float fijo; do
  caso="Makefile, $clase"
  s=$tmp/make-$clase
  if [ $clase = fijo ]; then mas=(FIJO=1) cual=fija; else mas=() cual=aABCD; fi
  hacer() { make -C "$juego" RUVEK="$prefijo" SALIDA="$s" TERRENO="$1" OPCIONES="--lado 10 --altura 255" \
    "${mas[@]}" > "$tmp/log" 2>&1; }
  rampa 0
  hacer "$tmp/suelo.pgm" || { fallo "$caso: first make"; cat "$tmp/log"; }
  igual "$caso: height" "altura 25.0000 ($cual, 6 x 2 celdas)" "$("$s/juego" 25 -15)"
  hacer "$tmp/suelo.pgm" || fallo "$caso: make again"
  sin "$caso: make again" "$tmp/log" "ruvek_paso.cmake"
  rampa 7
  hacer "$tmp/suelo.pgm" || fallo "$caso: changed terrain"
  contiene "$caso: changed terrain" "$tmp/log" "-DPASO=malla" "-DPASO=revisar" "-DPASO=tabla"
  igual "$caso: changed height" "altura 32.0000 ($cual, 6 x 2 celdas)" "$("$s/juego" 25 -15)"
  aislado "$caso" "$s"
  rm -rf "$s"
  if make -C "$juego" RUVEK="$prefijo" SALIDA="$s" TERRENO="$tmp/torcida.ply" "${mas[@]}" \
    > "$tmp/log" 2>&1; then fallo "$caso: a wrong mesh made"; else bien; fi
  contiene "$caso: wrong mesh" "$tmp/log" "error [otra-diagonal]" "veredicto: INCORRECTO"
  [ -e "$s/ruvek/suelo/suelo.c" ] && fallo "$caso: a wrong mesh left a table"
done

echo "game builds: $pruebas checks right, $fallos wrong"
[ "$fallos" -eq 0 ]
