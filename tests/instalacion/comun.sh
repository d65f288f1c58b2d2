# What the tests of a game built against the install share, sourced with the build and source
# folders and the example game's folder name: both folders made absolute, a temporary folder
# removed at the end, the build installed into a prefix there and the game copied beside it,
# and the checks counted.
#
#   . comun.sh BUILD_DIR SOURCE_DIR EXAMPLE    (sets build, fuente, tmp, prefijo, juego)
build=$(cd "$1" && pwd)
fuente=$(cd "$2" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ruvek-$3-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefijo=$tmp/prefijo
juego=$tmp/juego
fallos=0
pruebas=0
fallo() {
  echo "FAIL: $*"
  fallos=$((fallos + 1))
}
bien() { pruebas=$((pruebas + 1)); }
contiene() { # WHAT FILE TEXT...: every TEXT a line, or part of one, of FILE
  local t
  for t in "${@:3}"; do
    if grep -qF -- "$t" "$2"; then bien; else
      fallo "$1: no '$t' in:"
      sed 's/^/    /' "$2"
    fi
  done
}
sin() { # WHAT FILE TEXT: no TEXT in FILE
  if grep -qF -- "$3" "$2"; then
    fallo "$1: '$3' in:"
    sed 's/^/    /' "$2"
  else bien; fi
}

cmake --install "$build" --prefix "$prefijo" > /dev/null || { echo "FAIL: the install"; exit 1; }
cp -R "$fuente/examples/$3" "$juego"
