#!/usr/bin/env bash
# The README's shell blocks, run as written in a temporary copy of the repository.
#
#   bloques.sh SOURCE_DIR        (exit 77: skipped, inside a run of its own)
#
# Every ```sh block runs from the copy's root, in the README's order, as one bash script with
# -e and pipefail, HOME inside the copy. A ```console block is one "$ command" line and the
# lines it must print. Two kinds of line are held against .ci/run instead of being run: an
# apt-get line, whose packages .ci/run must install, and a "cmake --workflow" line (a whole
# suite, which would run this test inside itself), which must be one of .ci/run's lines.
# A block after the comment "<!-- readme-test: needs A B ... -->" is skipped, saying so, where
# one of them is missing (a path, relative to the root or absolute, where a pattern stands for
# any file it matches; a command; or the word libFuzzer, for clang's fuzzer runtime); with
# RUVEK_SIN_OMITIR set (.ci/run sets it) a skip is a failure. At the end no file of the
# repository may differ from the copy's.
set -u
fuente=$(cd "$1" && pwd)
if [ -n "${RUVEK_PRUEBA_README:-}" ]; then
  echo "SKIPPED: already inside the README test's own run"
  exit 77
fi
export RUVEK_PRUEBA_README=1

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ruvek-readme-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
copia=$tmp/repositorio
mkdir -p "$copia" "$tmp/home" "$tmp/bloques"

# The repository's files as they stand, without the build folders.
if git -C "$fuente" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git -C "$fuente" ls-files -z --cached --others --exclude-standard > "$tmp/lista"
else
  (cd "$fuente" && find . -path ./build -prune -o -path ./.git -prune -o -type f -print0) > "$tmp/lista"
fi
(cd "$fuente" && tar --null -T "$tmp/lista" -cf - 2> /dev/null) | (cd "$copia" && tar -xf -) ||
  { echo "FAIL: the repository could not be copied"; exit 1; }

fallos=0
fallo() {
  echo "FAIL: $*"
  fallos=$((fallos + 1))
}

# The packages .ci/run installs on this distribution, as it lists them itself.
paquetes_ci=$("$fuente/.ci/run" --paquetes) || fallo ".ci/run --paquetes failed"

comprobar_instalacion() { # LINE README_LINE
  local resto=${1#*apt-get install}
  [ "$resto" = "$1" ] && return 0 # apt-get update alone
  resto=${resto%%&&*}
  local p
  # A name made at install time ("gcc-$(gcc -dumpversion)-source") is the one it makes here.
  while IFS= read -r p; do
    case $p in -* | '') continue ;; esac
    grep -qxF "$p" <<< "$paquetes_ci" ||
      fallo "README line $2 installs $p, which .ci/run does not install"
  done < <(bash -c "printf '%s\\n' $resto")
}

hay_libfuzzer() { # whether clang++ links a fuzz target
  printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
    clang++ -fsanitize=fuzzer -x c++ - -o "$tmp/libfuzzer" > /dev/null 2>&1
}

falta() { # NEED...: prints the first one missing
  local n
  for n in "$@"; do
    case $n in
      libFuzzer) hay_libfuzzer || { echo "clang's libFuzzer runtime"; return; } ;;
      /*) [ -e "$n" ] || { echo "$n"; return; } ;;
      */*) [ -e "$copia/$n" ] || { echo "$n"; return; } ;;
      *) command -v "$n" > /dev/null 2>&1 || { echo "$n"; return; } ;;
    esac
  done
}

ejecutar_sh() { # FILE README_LINE
  local script=$tmp/script.sh linea numero=$2
  : > "$script"
  while IFS= read -r linea; do
    numero=$((numero + 1))
    case $linea in
      *apt-get*) comprobar_instalacion "$linea" "$numero" ;;
      "cmake --workflow"*)
        grep -qxF "$linea" "$fuente/.ci/run" ||
          fallo "README line $numero: '$linea' is not a line of .ci/run" ;;
      *) printf '%s\n' "$linea" >> "$script" ;;
    esac
  done < "$1"
  local antes=$SECONDS
  if ! (cd "$copia" && HOME=$tmp/home bash -e -o pipefail "$script") > "$tmp/salida" 2>&1; then
    fallo "the block at README line $2 failed; its last output:"
    tail -n 30 "$tmp/salida"
  fi
  echo "== README line $2: sh block, $((SECONDS - antes)) s"
}

ejecutar_console() { # FILE README_LINE
  local orden esperado
  orden=$(head -n 1 "$1")
  case $orden in
    '$ '*) orden=${orden#'$ '} ;;
    *) fallo "the console block at README line $2 does not start with '\$ '"; return ;;
  esac
  echo "== README line $2: \$ $orden"
  (cd "$copia" && HOME=$tmp/home bash -c "$orden") > "$tmp/salida" 2> "$tmp/errores"
  if ! tail -n +2 "$1" | diff - "$tmp/salida" > "$tmp/diferencias"; then
    fallo "README line $2: '$orden' prints other lines (< README, > program):"
    cat "$tmp/diferencias" "$tmp/errores"
  fi
}

# Cut the README into its blocks, each with the line it starts on and what it needs.
bloques=0 dentro="" necesita="" numero=0 inicio=0 archivo=""
while IFS= read -r linea; do
  numero=$((numero + 1))
  if [ -z "$dentro" ]; then
    case $linea in
      '<!-- readme-test: needs '*' -->')
        necesita=${linea#'<!-- readme-test: needs '}
        necesita=${necesita%' -->'} ;;
      '```sh' | '```console')
        dentro=${linea#'```'}
        bloques=$((bloques + 1))
        archivo=$(printf '%s/%03d.%s' "$tmp/bloques" "$bloques" "$dentro")
        : > "$archivo"
        printf '%s\n' "$numero" > "$archivo.linea"
        printf '%s\n' "$necesita" > "$archivo.necesita"
        necesita="" ;;
      '') ;;
      *) necesita="" ;;
    esac
  elif [ "$linea" = '```' ]; then
    dentro=""
  else
    printf '%s\n' "$linea" >> "$archivo"
  fi
done < "$fuente/README.md"
[ "$bloques" -gt 0 ] || fallo "no shell block found in README.md"

for archivo in "$tmp"/bloques/*.sh "$tmp"/bloques/*.console; do
  [ -e "$archivo" ] || continue
  echo "$archivo"
done | sort > "$tmp/orden"
while IFS= read -r archivo; do
  linea=$(cat "$archivo.linea")
  # shellcheck disable=SC2046
  ausente=$(falta $(cat "$archivo.necesita"))
  if [ -n "$ausente" ]; then
    if [ -n "${RUVEK_SIN_OMITIR:-}" ]; then
      fallo "the block at README line $linea needs $ausente, which is missing"
    else
      echo "SKIPPED: the block at README line $linea needs $ausente, which is missing"
    fi
    continue
  fi
  case $archivo in
    *.sh) ejecutar_sh "$archivo" "$linea" ;;
    *.console) ejecutar_console "$archivo" "$linea" ;;
  esac
done < "$tmp/orden"

# What the blocks make of the repository's own files (a picture drawn again, say) must be
# what the repository holds.
while IFS= read -r -d '' f; do
  cmp -s "$fuente/$f" "$copia/$f" || fallo "after the README's blocks, $f is not the repository's"
done < "$tmp/lista"

if [ "$fallos" -gt 0 ]; then
  echo "$fallos README check(s) failed"
  exit 1
fi
echo "README: $bloques blocks checked"
