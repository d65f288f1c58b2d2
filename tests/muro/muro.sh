#!/usr/bin/env bash
# The compiler keeps the wall between the companion and the core: with the companion's include
# path the door's header builds and a core header behind it is not found.
#
#   muro.sh BUILD_DIR
set -u
if ! salida=$(cmake --build "$1" --target muro_con_la_puerta 2>&1); then
  echo "FAIL: the door's header does not build with the companion's include path:"
  echo "$salida"
  exit 1
fi
if salida=$(cmake --build "$1" --target muro_tras_la_puerta 2>&1); then
  echo "FAIL: a core header behind the door builds with the companion's include path"
  exit 1
fi
if ! grep -q 'tables/tablas.h' <<<"$salida"; then
  echo "FAIL: the core header failed for another reason than not being found:"
  echo "$salida"
  exit 1
fi
echo "the companion's include path holds the door alone"
