#!/usr/bin/env bash
# Builds the libFuzzer targets with Clang under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each for a bounded time (seconds; 60 by default) from the seed corpus in tests/corpus.
# New inputs go to build/fuzz/corpus, never into the repository. A crash, a leak or an input
# slower than 10 s fails the run and leaves the input beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target reconhecer_xml_fuzz leitor_xml_fuzz \
  chave_acesso_fuzz leitor_zip_fuzz titular_certificado_fuzz canonico_fuzz arvore_destino_fuzz \
  leitor_efd_fuzz indice_destino_fuzz

alvos="reconhecer_xml_fuzz:xml leitor_xml_fuzz:xml chave_acesso_fuzz:chave leitor_zip_fuzz:zip
  titular_certificado_fuzz:der canonico_fuzz:xml arvore_destino_fuzz:xml leitor_efd_fuzz:efd
  indice_destino_fuzz:indice"
mkdir -p build/fuzz/achados

# First every seed once, in a fixed order: the findings kept as seeds must still pass, whatever
# the timed part below happens to reach.
for par in $alvos; do
  alvo=${par%%:*}
  echo "-- $alvo: sementes"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/tests/fuzz/$alvo" "tests/corpus/${par##*:}" -runs=0 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix=build/fuzz/achados/ >build/fuzz/sementes.log 2>&1; then
    grep -E '==[0-9]+==ERROR|SUMMARY|Test unit written' build/fuzz/sementes.log >&2 || true
    echo "uma semente do $alvo falhou (build/fuzz/sementes.log)" >&2
    exit 1
  fi
done

for par in $alvos; do
  alvo=${par%%:*}
  sementes=tests/corpus/${par##*:}
  corpus=build/fuzz/corpus/${par##*:}
  mkdir -p "$corpus" build/fuzz/achados
  echo "-- $alvo ($segundos s)"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/tests/fuzz/$alvo" "$corpus" "$sementes" -max_total_time="$segundos" -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -artifact_prefix=build/fuzz/achados/ -print_final_stats=1 \
    2>&1 | grep -E '^(#[0-9]+ +DONE|Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' || true
  # The pipe hides the status: a finding leaves an artifact.
  if compgen -G "build/fuzz/achados/*" >/dev/null; then
    echo "achado do $alvo em build/fuzz/achados" >&2
    exit 1
  fi
done
