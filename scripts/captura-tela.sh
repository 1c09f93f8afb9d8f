#!/usr/bin/env bash
# Takes a screenshot of the real Ordivax window under Xvfb, with a window manager so that the
# title bar shows, and writes it to docs/janela.png.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
source scripts/dependencias.sh
# shellcheck disable=SC2086
instalar_pacotes $PACOTES_BASE $PACOTES_JANELA xvfb xauth openbox imagemagick x11-utils

cmake --preset default >/dev/null
cmake --build --preset default --target ordivax >/dev/null

export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 800x500x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
sleep 1
openbox >/dev/null 2>&1 &
sleep 1
QT_QPA_PLATFORM=xcb build/default/app/ordivax >/dev/null 2>&1 &
for _ in $(seq 50); do
  xwininfo -name Ordivax >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1
mkdir -p docs
/usr/bin/import -window "$(xwininfo -name Ordivax | awk '/Window id/ {print $4}')" -frame docs/janela.png
kill "$xvfb" 2>/dev/null || true
echo "docs/janela.png"
