#!/usr/bin/env bash
# Cross-builds the libraries, ordivax-cli and the unit tests for 64-bit Windows with MinGW-w64
# and runs the tests under Wine, with one persistent wineserver for the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
# The window needs Qt for Windows, which Debian does not ship; its resources (icon group,
# version record, manifest) are still compiled here so that they stay valid.
(cd app && x86_64-w64-mingw32-windres ordivax.rc -O coff -o ../build/windows/ordivax.res)

mkdir -p "$WINEPREFIX"
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1 || true

falhou=0
for t in ordivax_validation_tests ordivax_cli_tests ordivax_organize_tests; do
  echo "-- $t.exe (Wine)"
  if ! "$wine" "build/windows/tests/$t.exe" --gtest_brief=1; then
    falhou=1
  fi
done
exit $falhou
