#!/usr/bin/env bash
# Times the check against the books (organizar --conteudo --efd X --conferencia-efd Y) on a
# client's folder of real notes (gerar_arvore --empresa) with an EFD of the same notes (written by
# bench/escrever-efd.py from the notes workbook of one run), against organizar --conteudo alone,
# alternating the two run after run (bench/intercalar.py); then the EFD reader alone on a file of
# about a gigabyte (bench/ler_efd: its speed on a warm cache and its peak memory).
#
#   bench/organizar-efd.sh [QUANTIDADE=100000] [EXECUCOES=7] [SEMENTE=7] [MB=1024]
#
# The trees and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"
cmake --build --preset default --target ler_efd >/dev/null

n=${1:-100000}
execucoes=${2:-7}
semente=${3:-7}
mb=${4:-1024}
src="$pasta/empresa-$n-$semente"
dst="$pasta/dst-efd"
efd="$pasta/efd-$n-$semente.txt"

gerar_uma_vez "$src" "$n" "$semente" --empresa
if [ ! -s "$efd" ] || [ "$efd" -ot "$src.pronto" ] || [ "$efd" -ot bench/escrever-efd.py ]; then
  rm -rf "$dst" && mkdir -p "$dst"
  "$cli" organizar --conteudo --notas "$pasta/efd-notas.csv" "$src" "$dst" >/dev/null
  python3 bench/escrever-efd.py "$pasta/efd-notas.csv" 11222333000181 "$efd"
fi

preparo="rm -rf '$dst' '$pasta/conferencia-efd.xlsx' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-efd-$n.json" \
  "--conteudo --efd --conferencia-efd" "$preparo" \
  "'$cli' organizar --conteudo --efd '$efd' --conferencia-efd '$pasta/conferencia-efd.xlsx' '$src' '$dst'" \
  "--conteudo" "$preparo" "'$cli' organizar --conteudo '$src' '$dst'"
rm -rf "$dst"

/usr/bin/time -v build/default/bench/ler_efd "$pasta/efd-grande.txt" "$mb" 2>"$pasta/memoria-ler-efd.txt"
awk -F': ' '/Maximum resident set size/ {printf "pico de memória da leitura: %.1f MB\n", $2 / 1024}' \
  "$pasta/memoria-ler-efd.txt"
