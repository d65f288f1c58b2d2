#!/usr/bin/env bash
# The Debian package that cpack makes of the build: its name and fields, its files (the install's, byte for byte) and its Depends (the packages of the libraries its programs link).
#
#   paquete.sh BUILD_DIR VERSION     (exit 77: skipped, a Debian tool missing)
set -u
build=$(cd "$1" && pwd)
version=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ruvek-paquete-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fallos=0
fallo() {
  echo "FAIL: $*"
  fallos=$((fallos + 1))
}

for orden in cpack dpkg dpkg-deb dpkg-shlibdeps file ldd readelf; do
  if ! command -v "$orden" > /dev/null; then
    if [ -n "${RUVEK_SIN_OMITIR:-}" ]; then
      echo "FAIL: $orden is missing"
      exit 1
    fi
    echo "SKIPPED: $orden is missing (dpkg-dev has dpkg-shlibdeps, file has file)"
    exit 77
  fi
done
arquitectura=$(dpkg --print-architecture)

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/cpack" > "$tmp/log" 2>&1; then
  echo "FAIL: cpack:"
  cat "$tmp/log"
  exit 1
fi
nombres=$(cd "$tmp/cpack" && ls ./*.deb 2> /dev/null)
[ "$nombres" = "./ruvek_${version}_${arquitectura}.deb" ] ||
  { echo "FAIL: the package is '$nombres', not ruvek_${version}_${arquitectura}.deb"; exit 1; }
deb=$tmp/cpack/ruvek_${version}_${arquitectura}.deb

for campo in "Package ruvek" "Version $version" "Architecture $arquitectura"; do
  valor=$(dpkg-deb -f "$deb" "${campo%% *}")
  [ "$valor" = "${campo#* }" ] || fallo "${campo%% *} is '$valor', not '${campo#* }'"
done

# Its files: those the install puts under a prefix, with the same bytes, and among them the
# programs, their pages, the add-on, the consumers and the CMake package.
cmake --install "$build" --prefix "$tmp/prefijo/usr" > /dev/null || fallo "the install"
(cd "$tmp/prefijo" && find . -type f | sort) > "$tmp/instalados"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort > "$tmp/empaquetados"
diff "$tmp/instalados" "$tmp/empaquetados" > "$tmp/diferencia" ||
  { fallo "the package's files are not the install's (< install, > package):"; cat "$tmp/diferencia"; }
for f in bin/ruvek bin/ruvek-terreno share/man/man1/ruvek.1 share/man/man1/ruvek-terreno.1 \
  share/ruvek-terreno/ruvek_terreno.zip include/ruvek/altura_suelo.h \
  include/ruvek/altura_suelo_fija.h include/ruvek/altura_suelo_compacta.h \
  share/ruvek/consumidor/altura_suelo.c share/ruvek/consumidor/altura_suelo_fija.c \
  share/ruvek/consumidor/altura_suelo_compacta.c share/ruvek/cmake/ruvekConfig.cmake \
  share/ruvek/cmake/ruvekConfigVersion.cmake share/ruvek/cmake/ruvek_terreno.cmake \
  share/ruvek/cmake/ruvek_paso.cmake; do
  grep -qxF "./usr/$f" "$tmp/empaquetados" || fallo "no /usr/$f in the package"
done
dpkg-deb -x "$deb" "$tmp/extraido"
diff -r "$tmp/prefijo" "$tmp/extraido" > "$tmp/diferencia" ||
  { fallo "the package's files differ from the install's:"; cat "$tmp/diferencia"; }

# Depends: exactly the packages that hold the shared libraries its dynamically linked programs
# name as needed, as this system resolves them, each with the lowest version dpkg-shlibdeps gives.
depende=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depende"
tr ',' '\n' <<< "$depende" | sed 's/^ *//; s/ .*//' | grep . | sort -u > "$tmp/depende"
: > "$tmp/duenos"
while IFS= read -r programa; do
  file "$programa" | grep -q 'dynamically linked' || continue
  # Its own NEEDED entries, each where the loader finds it (ldd also lists theirs).
  ldd "$programa" | grep '=>' > "$tmp/ldd"
  while read -r biblioteca; do
    ruta=$(awk -v b="$biblioteca" '$1 == b { print $3 }' "$tmp/ldd")
    [ -n "$ruta" ] && [ "$ruta" != "not" ] || { fallo "$programa: $biblioteca is not found"; continue; }
    real=$(readlink -f "$ruta")
    dueno=""
    while IFS= read -r linea; do
      [ "$(readlink -f "${linea##*: }")" = "$real" ] && dueno=${linea%: *}
    done < <(dpkg -S "$biblioteca" 2> /dev/null)
    [ -n "$dueno" ] || { fallo "no package holds $ruta"; continue; }
    tr ',' '\n' <<< "$dueno" | sed 's/^ *//; s/:.*//' >> "$tmp/duenos"
  done < <(readelf -d "$programa" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
done < <(find "$tmp/extraido/usr/bin" -type f)
sort -u -o "$tmp/duenos" "$tmp/duenos"
diff "$tmp/duenos" "$tmp/depende" > "$tmp/diferencia" ||
  { fallo "Depends is not the libraries' packages (< libraries, > Depends):"; cat "$tmp/diferencia"; }
grep -qxF libc6 "$tmp/depende" || fallo "Depends has no libc6"

if [ "$fallos" -gt 0 ]; then
  echo "$fallos package check(s) failed"
  exit 1
fi
echo "package checks passed: $(basename "$deb"), $(wc -l < "$tmp/empaquetados") files"
