#!/usr/bin/env bash
# The shell blocks of the README, of docs/ and of bench/README.md, run as written in a
# temporary copy of the repository, and their relative links followed.
#
#   bloques.sh SOURCE_DIR        (exit 77: skipped, inside a run of its own)
#
# The files are read in this order: README.md, then each file of docs/ in the order the README
# first links it (a file of docs/ the README does not link is a failure, and read after them),
# then bench/README.md. Every ```sh block runs from the copy's root, in that order, as one bash
# script with -e and pipefail, HOME inside the copy, and may use what the blocks before it
# built (the Quick start's build above all). A ```console block is one "$ command" line and the
# lines it must print. Two kinds of line are held against .ci/run instead of being run: an
# apt-get line, whose packages .ci/run must install, and a "cmake --workflow" line (a whole
# suite, which would run this test inside itself), which must be one of .ci/run's lines.
# A block after the comment "<!-- readme-test: needs A B ... -->" is skipped, saying so, where
# one of them is missing (a path, relative to the root or absolute, where a pattern stands for
# any file it matches; a command; or the word libFuzzer, for clang's fuzzer runtime); with
# RUVEK_SIN_OMITIR set (.ci/run sets it) a skip is a failure. At the end no file of the
# repository may differ from the copy's.
#
# Before any block runs, every relative link of those files, outside code blocks ("[text](path)",
# "![picture](path)"), must lead to a file or folder of the repository, from the folder of the
# file that holds it; one with "#anchor" into a Markdown file (or "#anchor" alone, into its own)
# must name one of that file's headings as GitHub makes their anchors (lower case, spaces as
# hyphens, other punctuation dropped).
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

comprobar_instalacion() { # LINE FILE_LINE (FILE_LINE: "README.md line 12")
  local resto=${1#*apt-get install}
  [ "$resto" = "$1" ] && return 0 # apt-get update alone
  resto=${resto%%&&*}
  local p
  # A name made at install time ("gcc-$(gcc -dumpversion)-source") is the one it makes here.
  while IFS= read -r p; do
    case $p in -* | '') continue ;; esac
    grep -qxF "$p" <<< "$paquetes_ci" ||
      fallo "$2 installs $p, which .ci/run does not install"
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

ejecutar_sh() { # BLOCK MD_FILE LINE
  local script=$tmp/script.sh linea numero=$3
  : > "$script"
  while IFS= read -r linea; do
    numero=$((numero + 1))
    case $linea in
      *apt-get*) comprobar_instalacion "$linea" "$2 line $numero" ;;
      "cmake --workflow"*)
        grep -qxF "$linea" "$fuente/.ci/run" ||
          fallo "$2 line $numero: '$linea' is not a line of .ci/run" ;;
      *) printf '%s\n' "$linea" >> "$script" ;;
    esac
  done < "$1"
  local antes=$SECONDS
  if ! (cd "$copia" && HOME=$tmp/home bash -e -o pipefail "$script") > "$tmp/salida" 2>&1; then
    fallo "the block at $2 line $3 failed; its last output:"
    tail -n 30 "$tmp/salida"
  fi
  echo "== $2 line $3: sh block, $((SECONDS - antes)) s"
}

ejecutar_console() { # BLOCK MD_FILE LINE
  local orden esperado
  orden=$(head -n 1 "$1")
  case $orden in
    '$ '*) orden=${orden#'$ '} ;;
    *) fallo "the console block at $2 line $3 does not start with '\$ '"; return ;;
  esac
  echo "== $2 line $3: \$ $orden"
  (cd "$copia" && HOME=$tmp/home bash -c "$orden") > "$tmp/salida" 2> "$tmp/errores"
  if ! tail -n +2 "$1" | diff - "$tmp/salida" > "$tmp/diferencias"; then
    fallo "$2 line $3: '$orden' prints other lines (< $2, > program):"
    cat "$tmp/diferencias" "$tmp/errores"
  fi
}

fuera_de_bloques() { # MD_FILE: its lines outside code blocks, each as "NUMBER:LINE"
  awk '/^ *```/ { dentro = !dentro; next } !dentro { print NR ":" $0 }' "$1"
}

anclas() { # MD_FILE: the anchors of its headings, one a line
  fuera_de_bloques "$1" | sed -nE 's/^[0-9]+:#+ +//p' | sed -E 's/ +$//' |
    LC_ALL=C tr '[:upper:]' '[:lower:]' | LC_ALL=C sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

enlaces() { # MD_FILE: its links' targets outside code blocks, each as "NUMBER:TARGET"
  fuera_de_bloques "$1" | while IFS= read -r linea; do
    local n=${linea%%:*} resto=${linea#*:} destino
    while [[ $resto == *']('* ]]; do
      resto=${resto#*']('}
      destino=${resto%%')'*}
      printf '%s:%s\n' "$n" "${destino%% *}"
    done
  done
}

comprobar_enlaces() { # MD_FILE (relative to the root)
  local carpeta n destino ruta ancla real
  carpeta=$(dirname "$copia/$1")
  while IFS= read -r linea; do
    n=${linea%%:*} destino=${linea#*:}
    case $destino in http://* | https://* | mailto:*) continue ;; esac
    enlaces_vistos=$((enlaces_vistos + 1))
    ruta=${destino%%#*} ancla=""
    [[ $destino == *'#'* ]] && ancla=${destino#*#}
    if [ -z "$ruta" ]; then
      real=$copia/$1
    else
      real=$(realpath -m "$carpeta/$ruta")
      if [[ $real != "$copia"/* ]] || [ ! -e "$real" ]; then
        fallo "$1 line $n: the link to $destino leads to no file of the repository"
        continue
      fi
    fi
    if [ -n "$ancla" ] && [[ $real == *.md ]] && ! anclas "$real" | grep -qxF "$ancla"; then
      fallo "$1 line $n: the link to $destino names no heading of ${real#"$copia"/}"
    fi
  done < <(enlaces "$copia/$1")
}

# The files, in their order: the README, the files of docs/ as the README first links them,
# bench/README.md.
[ -f "$copia/README.md" ] || fallo "no README.md"
textos=(README.md)
while IFS= read -r destino; do
  destino=${destino#*:} destino=${destino%%#*}
  case $destino in docs/*.md) ;; *) continue ;; esac
  [ -f "$copia/$destino" ] || continue # comprobar_enlaces names it
  printf '%s\n' "${textos[@]}" | grep -qxF "$destino" || textos+=("$destino")
done < <(enlaces "$copia/README.md")
for f in "$copia"/docs/*.md; do
  [ -e "$f" ] || continue
  f=${f#"$copia"/}
  if ! printf '%s\n' "${textos[@]}" | grep -qxF "$f"; then
    fallo "$f is not linked from README.md"
    textos+=("$f")
  fi
done
[ -f "$copia/bench/README.md" ] && textos+=(bench/README.md)

enlaces_vistos=0
for texto in "${textos[@]}"; do
  comprobar_enlaces "$texto"
done

# Cut each file into its blocks, each with its file, the line it starts on and what it needs.
bloques=0
for texto in "${textos[@]}"; do
  dentro="" necesita="" numero=0 archivo="" antes=$bloques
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
          printf '%s\n' "$texto" > "$archivo.texto"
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
  done < "$copia/$texto"
  if [ "$texto" = README.md ] && [ "$bloques" -eq "$antes" ]; then
    fallo "no shell block found in README.md"
  fi
done

for archivo in "$tmp"/bloques/*.sh "$tmp"/bloques/*.console; do
  [ -e "$archivo" ] || continue
  echo "$archivo"
done | sort > "$tmp/orden"
while IFS= read -r archivo; do
  texto=$(cat "$archivo.texto")
  linea=$(cat "$archivo.linea")
  # shellcheck disable=SC2046
  ausente=$(falta $(cat "$archivo.necesita"))
  if [ -n "$ausente" ]; then
    if [ -n "${RUVEK_SIN_OMITIR:-}" ]; then
      fallo "the block at $texto line $linea needs $ausente, which is missing"
    else
      echo "SKIPPED: the block at $texto line $linea needs $ausente, which is missing"
    fi
    continue
  fi
  case $archivo in
    *.sh) ejecutar_sh "$archivo" "$texto" "$linea" ;;
    *.console) ejecutar_console "$archivo" "$texto" "$linea" ;;
  esac
done < "$tmp/orden"

# What the blocks make of the repository's own files (a picture drawn again, say) must be
# what the repository holds.
while IFS= read -r -d '' f; do
  cmp -s "$fuente/$f" "$copia/$f" || fallo "after the blocks, $f is not the repository's"
done < "$tmp/lista"

if [ "$fallos" -gt 0 ]; then
  echo "$fallos README check(s) failed"
  exit 1
fi
echo "README and docs: ${#textos[@]} files, $bloques blocks and $enlaces_vistos links checked"
