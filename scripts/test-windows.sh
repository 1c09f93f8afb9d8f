#!/usr/bin/env bash
# Cross-builds Ordivax for 64-bit Windows with MinGW-w64 and tests it under Wine, with one
# persistent wineserver: the unit tests, the native window on a virtual display (Xvfb), and the
# release packages (the portable .zip and the installer, installed, used and uninstalled).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$raiz/build/wineprefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers, and no menu entries or file associations written outside the
# Wine folder when the installer makes its shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

# A display of our own for the window: without one MessageBoxW returns at once and the window
# tests fail, as they should.
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$n"

mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true  # a server left running would still use its old display
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  sleep 0.1
done
"$wine" wineboot -i >/dev/null 2>&1 || true

falhou=0
for t in ordivax_validation_tests ordivax_cli_tests ordivax_organize_tests \
  ordivax_formulario_tests ordivax_janela_tests; do
  echo "-- $t.exe (Wine)"
  if ! "$wine" "build/windows/tests/$t.exe" --gtest_brief=1; then
    falhou=1
  fi
done

echo "-- pacotes para Windows"
if ! scripts/test-pacotes-windows.sh; then
  falhou=1
fi
exit $falhou
