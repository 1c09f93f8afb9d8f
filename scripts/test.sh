#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: formatting, the normal build and its
# .deb, the AddressSanitizer + UndefinedBehaviorSanitizer build, the ThreadSanitizer build of the
# run's tests, the fuzzers for a minute each, and the Windows build under Wine with its window and
# its packages.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencias.sh

# shellcheck disable=SC2086
instalar_pacotes $PACOTES_BASE $PACOTES_JANELA $PACOTES_TESTE

registro=$(mktemp)
trap 'rm -f "$registro"' EXIT

export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=America/Sao_Paulo
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== Formatação"
scripts/formatar.sh --verificar

echo "== As ACs da ICP-Brasil embutidas conferem com o seu registro"
scripts/conferir-icp-brasil.sh

echo "== Build normal"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs" | tee -a "$registro"

echo "== Pacote .deb"
scripts/test-pacote-deb.sh

echo "== Build com AddressSanitizer e UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan -j "$jobs" | tee -a "$registro"

# The window's tests again under valgrind: what Qt itself (not built with AddressSanitizer) does
# with memory already freed, a menu deleted while its item's work went on, say.
echo "== A janela Qt sob o valgrind"
valgrind --error-exitcode=9 -q build/default/tests/ordivax_app_tests >/dev/null

echo "== Build com ThreadSanitizer: os testes da execução, cujas cópias rodam em outras threads"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target ordivax_organize_tests ordivax_formulario_tests \
  ordivax_cli_tests
for t in ordivax_organize_tests ordivax_formulario_tests ordivax_cli_tests; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "build/tsan/tests/$t" --gtest_brief=1 |
    tee -a "$registro"
done

echo "== Fuzzing (libFuzzer, ASan e UBSan): os leitores do que vem de fora e a forma canônica"
scripts/fuzz.sh 60

if [ -x scripts/test-windows.sh ]; then
  echo "== Build para Windows (MinGW-w64) com testes no Wine"
  scripts/test-windows.sh | tee -a "$registro"
fi

# One closing line for the whole suite: CTest's counts plus those of the Windows programs.
total=$(awk '/tests passed, 0 tests failed out of/ {n += $NF} /^\[  PASSED  \]/ {n += $4} END {print n + 0}' "$registro")
echo "testes: $total passed, 0 failed"
