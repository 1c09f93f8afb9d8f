#!/usr/bin/env bash
# Cross-builds Ordivax for 64-bit Windows with MinGW-w64 and tests it under Wine, with one
# persistent wineserver: the unit tests, the native window on a virtual display (Xvfb), and the
# release packages (the portable .zip and the installer, installed, used and uninstalled).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

source scripts/dependencias.sh
source scripts/tela.sh
source scripts/xlsxwriter-mingw.sh

construir_xlsxwriter_mingw
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

# A display of our own for the window: without one MessageBoxW returns at once and the window
# tests fail, as they should.
iniciar_tela
iniciar_wine

falhou=0
for t in ordivax_validation_tests ordivax_assinatura_tests ordivax_cli_tests ordivax_organize_tests \
  ordivax_formulario_tests ordivax_janela_tests; do
  echo "-- $t.exe (Wine)"
  # The window's tests see what a Brazilian Windows shows; the others, the system's own texts.
  executar=("$wine")
  [ "$t" = ordivax_janela_tests ] && executar=(wine_br)
  if ! "${executar[@]}" "build/windows/tests/$t.exe" --gtest_brief=1; then
    falhou=1
  fi
done

echo "-- planilha de notas do ordivax-cli.exe (Wine), lida pelo openpyxl"
if ! /usr/bin/python3 tests/notas/planilha_notas_test.py "$wine" build/windows/cli/ordivax-cli.exe; then
  falhou=1
fi

echo "-- planilha das outras espécies do ordivax-cli.exe (Wine), lida pelo openpyxl"
if ! /usr/bin/python3 tests/notas/planilha_especies_test.py "$wine" build/windows/cli/ordivax-cli.exe; then
  falhou=1
fi

echo "-- conferência com a EFD do ordivax-cli.exe (Wine), lida pelo openpyxl"
if ! /usr/bin/python3 tests/notas/conferencia_efd_test.py "$wine" build/windows/cli/ordivax-cli.exe; then
  falhou=1
fi

echo "-- reexecuções do ordivax-cli.exe (Wine) mortas e retomadas sobre o índice do destino"
if ! /usr/bin/python3 tests/cli/reexecutar_test.py "$wine" build/windows/cli/ordivax-cli.exe; then
  falhou=1
fi

echo "-- pacotes para Windows"
if ! scripts/test-pacotes-windows.sh; then
  falhou=1
fi
exit $falhou
