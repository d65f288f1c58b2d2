#!/usr/bin/env bash
# Instructions executed per ground-height query on MIPS I (the console's R3000 class), for the
# float consumer built with -msoft-float, for the integer one and for the compact one (its heights
# in one table, and in blocks), and the code size of each.
# Counted under qemu-mipsel in single-step mode, where every executed instruction (a branch's
# delay slot too) is one line of its exec log: the lines from the consumer's entry until control
# is back in main, over 2000 queries at points spread over the largest grid the tables hold.
# The float routines are those of GCC's own soft-fp sources (Debian's and Ubuntu's gcc-N-source,
# the cross compiler's version where it is installed, else the newest), built for MIPS I with
# -msoft-float, since the cross toolchain's libgcc only has hard-float ones.
#
#   bench/consola/instrucciones.sh [BUILD]      (BUILD: build/release unless given)
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$raiz/build/release}" && pwd)
consumidor=$raiz/examples/consumidor
for herramienta in mipsel-linux-gnu-gcc mipsel-linux-gnu-nm mipsel-linux-gnu-size qemu-mipsel; do
  command -v "$herramienta" >/dev/null || { echo "missing $herramienta (gcc-mipsel-linux-gnu, qemu-user)" >&2; exit 2; }
done
version=$(mipsel-linux-gnu-gcc -dumpversion | cut -d. -f1)
fuentes=$(ls /usr/src/gcc-"$version"/gcc-*.tar.* 2> /dev/null | head -n 1 || true)
[ -n "$fuentes" ] || fuentes=$(ls /usr/src/gcc-*/gcc-*.tar.* 2> /dev/null | sort -V | tail -n 1 || true)
[ -n "$fuentes" ] || { echo "missing GCC's sources (gcc-$version-source)" >&2; exit 2; }
command -v xz > /dev/null || { echo "missing xz (xz-utils), which unpacks $fuentes" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/generar_malla" 158 158 relieve 25 > suelo.ply
"$build/ruvek" -isuelo.ply -osuelo.c > /dev/null
"$build/terreno/ruvek-terreno" fijo suelo.ply -o alturas.c > /dev/null
"$build/terreno/ruvek-terreno" fijo --compacto suelo.ply -o compacta.c > /dev/null
# The same grid over a slope of 0.75 m a metre, whose relief only blocks of 8 cells hold in 16 bits.
mkdir bloques
"$build/generar_malla" 158 158 pendiente 25 > bloques/suelo.ply
"$build/terreno/ruvek-terreno" fijo --compacto bloques/suelo.ply -o bloques/compacta.c > /dev/null

# A console has no stack protector's runtime, which Ubuntu's cross compiler turns on by default.
consola="mipsel-linux-gnu-gcc -march=r3000 -mno-abicalls -fno-pic -G0 -fno-stack-protector -O2"
consola="$consola -std=c89 -I. -I$consumidor"
tar -xf "$fuentes" --wildcards '*/libgcc/soft-fp/*' '*/libgcc/config/mips/sfp-machine.h' \
  '*/include/longlong.h'
gcc_=$(ls -d gcc-*/ | head -n 1)
rutinas=()
for rutina in addsf3 subsf3 mulsf3 divsf3 eqsf2 gesf2 lesf2 fixsfsi floatsisf; do
  $consola -std=gnu11 -msoft-float -I"${gcc_}libgcc/config/mips" -I"${gcc_}libgcc/soft-fp" \
    -I"${gcc_}include" -c "${gcc_}libgcc/soft-fp/$rutina.c" -o "$rutina.o"
  rutinas+=("$rutina.o")
done
$consola -msoft-float -c "$consumidor/altura_suelo.c" -o flotante.o
$consola -mfp32 -c "$consumidor/altura_suelo.c" -o flotante_fpu.o
$consola -mfp32 -c "$consumidor/altura_suelo_fija.c" -o fija.o
$consola -mfp32 -c "$consumidor/altura_suelo_compacta.c" -o compacta.o
# The C library is the hard-float one: the linker's note on mixing the two is expected, and
# nothing of the library handles a float here.
$consola -msoft-float -static "$raiz/bench/consola/consultas.c" suelo.c flotante.o "${rutinas[@]}" \
  -o flotante 2> /dev/null
$consola -mfp32 -static "$raiz/bench/consola/consultas.c" suelo.c flotante_fpu.o -o flotante_fpu
$consola -mfp32 -DFIJA -static "$raiz/bench/consola/consultas.c" alturas.c fija.o -o fija
$consola -mfp32 -DCOMPACTA -static "$raiz/bench/consola/consultas.c" compacta.c compacta.o \
  -o compacta
$consola -mfp32 -DCOMPACTA -Ibloques -static "$raiz/bench/consola/consultas.c" bloques/compacta.c \
  compacta.o -o bloques/compacta

# One instruction a translated block, so that the exec log has a line for each: QEMU 8.1 named
# the option -one-insn-per-tb, and QEMU 9 took the old -singlestep away.
if qemu-mipsel -h | grep -q -- '-one-insn-per-tb'; then paso=-one-insn-per-tb; else paso=-singlestep; fi
# The instructions from the consumer's entry until main runs again, and the queries.
contar() { # PROGRAM FUNCTION
  local programa=$1 funcion=$2 entrada main fin
  entrada=$(mipsel-linux-gnu-nm "$programa" | awk -v f="$funcion" '$3 == f { print $1 }')
  read -r main fin < <(mipsel-linux-gnu-nm -S "$programa" | awk '$4 == "main" { print $1, $2 }')
  qemu-mipsel "$paso" -d nochain,exec -D exec.log "./$programa" > salida.txt
  awk -v entrada="$entrada" -v main="$main" -v largo="$fin" '
    function numero(h,   i, n) { n = 0; h = tolower(h); for (i = 1; i <= length(h); i++) n = n * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1; return n }
    BEGIN { e = numero(entrada); m0 = numero(main); m1 = m0 + numero(largo) }
    /^Trace/ { split($0, partes, "/"); pc = numero(partes[2])
               if (pc == e) { dentro = 1; consultas++ }
               else if (dentro && pc >= m0 && pc < m1) dentro = 0
               if (dentro) instrucciones++ }
    END { printf "%d %d %.1f\n", consultas, instrucciones, instrucciones / consultas }' exec.log
}
# Code: the consumer's own text, and the routines it calls.
texto() { mipsel-linux-gnu-size -A "$@" | awk '$1 == ".text" { s += $2 } END { print s }'; }

read -r nf tf pf < <(contar flotante AlturaSuelo)
read -r nh th ph < <(contar flotante_fpu AlturaSuelo)
read -r ni ti pi < <(contar fija AlturaSueloFija)
read -r nc tc pc < <(contar compacta AlturaSueloCompacta)
read -r nb tb pb < <(contar bloques/compacta AlturaSueloCompacta)
hallf=$(qemu-mipsel ./flotante) hallh=$(qemu-mipsel ./flotante_fpu) halli=$(qemu-mipsel ./fija)
hallc=$(qemu-mipsel ./compacta) hallb=$(qemu-mipsel ./bloques/compacta)
printf 'consumer      queries  instructions  per query  code bytes (own + routines)  found, checksum\n'
printf 'float, soft   %7d  %12d  %9s  %d + %d  %s\n' "$nf" "$tf" "$pf" "$(texto flotante.o)" "$(texto "${rutinas[@]}")" "$hallf"
printf 'float, FPU    %7d  %12d  %9s  %d + 0  %s\n' "$nh" "$th" "$ph" "$(texto flotante_fpu.o)" "$hallh"
printf 'integer       %7d  %12d  %9s  %d + 0  %s\n' "$ni" "$ti" "$pi" "$(texto fija.o)" "$halli"
printf 'compact       %7d  %12d  %9s  %d + 0  %s\n' "$nc" "$tc" "$pc" "$(texto compacta.o)" "$hallc"
printf 'compact, blocks %5d  %12d  %9s  %d + 0  %s\n' "$nb" "$tb" "$pb" "$(texto compacta.o)" "$hallb"
awk -v f="$pf" -v i="$pi" 'BEGIN { printf "soft float against integer: %.1f times the instructions\n", f / i }'
awk -v c="$pc" -v i="$pi" 'BEGIN { printf "compact against integer: %.2f times the instructions\n", c / i }'
awk -v c="$pb" -v i="$pi" 'BEGIN { printf "compact in blocks against integer: %.2f times the instructions\n", c / i }'
# The tables as the linker placed them, in bytes.
tamano() {
  mipsel-linux-gnu-nm -S "$1" | awk -v s="$2" '$4 == s { n = 0; h = tolower($2)
    for (i = 1; i <= length(h); i++) n = n * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
    print n }'
}
printf 'table at capacity: aAlturasFijas %d bytes (and rejillaFija %d), aABCD %d bytes\n' \
  "$(tamano fija aAlturasFijas)" "$(tamano fija rejillaFija)" "$(tamano flotante aABCD)"
# 158 x 158 cells, two triangles each.
awk -v b="$(tamano compacta alturasCompactas)" 'BEGIN {
  printf "compact table at capacity: alturasCompactas %d bytes, %.3f a triangle\n", b, b / 49928 }'
awk -v b="$(tamano bloques/compacta alturasCompactas)" 'BEGIN {
  printf "in blocks: alturasCompactas %d bytes, %.3f a triangle\n", b, b / 49928 }'
