#!/usr/bin/env bash
# Times organizar --conteudo over a folder where a third of the documents are CT-e and national
# NFS-e (gerar_arvore --especies) against the same over a folder of as many documents of the
# NF-e only (gerar_arvore --conteudo), alternating the two run after run (bench/intercalar.py).
# Both trees hold the same number of documents: the ratio of the medians is the ratio per
# document.
#
#   bench/organizar-especies.sh [QUANTIDADE=100000] [EXECUCOES=7] [SEMENTE=7]
#
# The trees and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-7}
semente=${3:-7}
nfe="$pasta/xml-$n-$semente"
especies="$pasta/especies-$n-$semente"
dst="$pasta/dst-especies"

gerar_uma_vez "$nfe" "$n" "$semente" --conteudo
gerar_uma_vez "$especies" "$n" "$semente" --especies

preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-especies-$n.json" \
  "um terço CT-e e NFS-e" "$preparo" "'$cli' organizar --conteudo '$especies' '$dst'" \
  "só NF-e" "$preparo" "'$cli' organizar --conteudo '$nfe' '$dst'"

rm -rf "$dst" && mkdir -p "$dst"
"$cli" organizar --conteudo "$especies" "$dst" | tail -1
rm -rf "$dst"
