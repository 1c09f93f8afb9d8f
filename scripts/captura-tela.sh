#!/usr/bin/env bash
# Photographs the real Ordivax windows under Xvfb: the Qt window on Linux, with a window
# manager so that the title bar shows (docs/janela.png), and the native Windows window under
# Wine, in a Wine desktop that draws Windows' own frame (docs/janela-windows.png), as a
# Brazilian Windows shows it.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
source scripts/dependencias.sh
# shellcheck disable=SC2086
instalar_pacotes $PACOTES_BASE $PACOTES_JANELA $PACOTES_TESTE xvfb xauth openbox imagemagick \
  x11-utils
source scripts/tela.sh

cmake --preset default >/dev/null
cmake --build --preset default --target ordivax >/dev/null
source scripts/xlsxwriter-mingw.sh
construir_xlsxwriter_mingw
cmake --preset windows >/dev/null
cmake --build --preset windows --target ordivax >/dev/null

iniciar_tela 800x500
sleep 1
mkdir -p docs

# Linux, Qt.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
QT_QPA_PLATFORM=xcb build/default/app/ordivax >/dev/null 2>&1 &
qt=$!
for _ in $(seq 50); do
  xwininfo -name Ordivax >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1
/usr/bin/import -window "$(xwininfo -name Ordivax | awk '/Window id/ {print $4}')" -frame docs/janela.png
kill "$qt" "$wm" 2>/dev/null || true
sleep 1

# Windows, Win32 under Wine: the window is centred in a 640x360 Wine desktop.
iniciar_wine
wine_br explorer /desktop=Ordivax,640x360 \
  "$("$wine" winepath -w build/windows/app/ordivax.exe 2>/dev/null)" >/dev/null 2>&1 &
for _ in $(seq 100); do
  xwininfo -name "Ordivax - Wine desktop" >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 4
/usr/bin/import -window "$(xwininfo -name 'Ordivax - Wine desktop' | awk '/Window id/ {print $4}')" \
  /tmp/ordivax-wine.png
/usr/bin/convert /tmp/ordivax-wine.png -gravity center -crop 472x212+0+0 +repage \
  docs/janela-windows.png
rm -f /tmp/ordivax-wine.png
echo "docs/janela.png docs/janela-windows.png"
