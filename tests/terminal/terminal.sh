#!/usr/bin/env bash
# ruvek in a real terminal (tmux): the banner's characters under a UTF-8 locale, the key of -v
# taken without Enter, and the cursor and terminal mode put back after C-c.
#
#   terminal.sh RUVEK MALLA      (exit 77: skipped, no tmux; exit 1 instead with RUVEK_SIN_OMITIR)
set -u
ruvek=$1
malla=$2
omitir() {
  if [ -n "${RUVEK_SIN_OMITIR:-}" ]; then
    echo "FAIL: $1, and RUVEK_SIN_OMITIR asks for every check"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}
if ! command -v tmux >/dev/null 2>&1; then
  omitir "tmux is not installed"
fi
# A machine where tmux cannot start a server at all (no pseudo-terminals, say) cannot run
# these checks.
if ! tmux -L "ruvek-sonda-$$" -f /dev/null new-session -d -s sonda "sleep 1" 2>/dev/null; then
  omitir "tmux cannot start a server on this machine"
fi
tmux -L "ruvek-sonda-$$" kill-server 2>/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/ruvek-terminal-XXXXXX")
# One server per window: killing a server's last session makes it exit while the next
# new-session may still reach it ("server exited unexpectedly"), so no server is reused.
lanzados=0
socket="ruvek-prueba-$$-0"
cleanup() {
  for n in $(seq 0 "$lanzados"); do tmux -L "ruvek-prueba-$$-$n" kill-server 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$malla" "$work/malla.ply"
fallos=0
falla() { echo "FAIL: $*"; fallos=$((fallos + 1)); }

# Runs a command in a new window of 100 x 40 under a UTF-8 locale; the window stays after it.
lanzar() {
  tmux -L "$socket" kill-server 2>/dev/null
  lanzados=$((lanzados + 1))
  socket="ruvek-prueba-$$-$lanzados"
  tmux -L "$socket" -f /dev/null new-session -d -s prueba -x 100 -y 40 \
    "cd '$work' && LC_ALL=C.UTF-8 LANG=C.UTF-8 $1; sleep 30"
}
pantalla() { tmux -L "$socket" capture-pane -p -t prueba; }
# Waits until the screen shows the text, up to 10 seconds.
esperar() {
  for _ in $(seq 100); do
    pantalla | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# 1. The banner in UTF-8: squares and rules as intended.
lanzar "'$ruvek'"
if esperar "Falta fichero de entrada"; then
  pantalla | grep -qF "■ RUVEK SURFACE 3D ■    Mapeador-Ordenador de superficies 3D   ■ PlayStation ■" ||
    falla "banner line not shown in UTF-8"
  pantalla | grep -qF "$(printf '─%.0s' $(seq 78))" || falla "rule not shown in UTF-8"
  pantalla | grep -qF "■ Parámetros: -i<fichero.ply>" || falla "accented text not shown in UTF-8"
else
  falla "no banner on the terminal"
fi

# 2. -v: one key, no Enter, and the run goes on.
lanzar "'$ruvek' -imalla.ply -osalida.c -v; echo estado=\$?"
if esperar "Pulsa una tecla para continuar"; then
  tmux -L "$socket" send-keys -t prueba x
  esperar "estado=0" || falla "-v did not go on after one key"
  pantalla | grep -qF "Archivo salida.c creado Ok!" || falla "no verdict after the key"
  [ -f "$work/salida.c" ] || falla "no output file after the key"
else
  falla "-v showed no prompt"
fi

# 3. C-c while the cursor is hidden and the terminal waits for a key: cursor visible again,
#    terminal mode as before, status 130.
lanzar "antes=\$(stty -g); '$ruvek' -imalla.ply -osalida2.c -v; echo estado=\$?; [ \"\$(stty -g)\" = \"\$antes\" ] && echo modo=igual"
if esperar "Pulsa una tecla para continuar"; then
  [ "$(tmux -L "$socket" display -p -t prueba '#{cursor_flag}')" = 0 ] || falla "cursor not hidden during the run"
  tmux -L "$socket" send-keys -t prueba C-c
  esperar "estado=130" || falla "C-c did not end the run with status 130"
  esperar "modo=igual" || falla "terminal mode not restored"
  [ "$(tmux -L "$socket" display -p -t prueba '#{cursor_flag}')" = 1 ] || falla "cursor still hidden"
else
  falla "no prompt to interrupt"
fi

if [ "$fallos" -gt 0 ]; then
  pantalla
  exit 1
fi
echo "terminal checks passed"
