#!/usr/bin/env bash
# Times the signature check (organizar --conteudo --assinaturas) on the notes workbook's tree (the
# content benchmark's mix, each note with the items and totals of a real one), its notes and
# events signed for real by bench/assinar_arvore.cpp, against the content run alone, alternating
# the commands run after run (bench/intercalar.py):
#   - organizar --conteudo --assinaturas   (goal: at most 1.3 x organizar --conteudo)
#   - organizar --conteudo                 (the reference)
# and the peak memory of the first with /usr/bin/time.
#
#   bench/organizar-assinaturas.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
#
# The trees and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"
cmake --build --preset default --target assinar_arvore >/dev/null

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
src="$pasta/assinadas-$n-$semente"
dst="$pasta/dst-assinadas"

# The tree of --notas, signed once (again when the generator or the signer changes).
# The bench's own root, which signed the issuers' certificates: the run is told of it, as a user
# adds ITI's bundle.
cadeia="--cadeia '$src.ac.pem'"
versao=$(cat bench/gerar_arvore.cpp bench/assinar_arvore.cpp tests/documentos_nfe.cpp | md5sum | cut -d' ' -f1)
if [ "$(cat "$src.pronto" 2>/dev/null)" != "$versao" ]; then
  rm -rf "$src" "$src.pronto"
  build/default/bench/gerar_arvore "$src" "$n" "$semente" --notas
  build/default/bench/assinar_arvore "$src" "$src.ac.pem"
  echo "$versao" >"$src.pronto"
fi

preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-assinaturas-$n.json" \
  "--conteudo --assinaturas" "$preparo" "'$cli' organizar --conteudo --assinaturas $cadeia '$src' '$dst'" \
  "--conteudo" "$preparo" "'$cli' organizar --conteudo '$src' '$dst'"

rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar --conteudo --assinaturas --cadeia "$src.ac.pem" "$src" "$dst" \
  2>"$pasta/memoria-assinaturas-$n.txt" >"$pasta/saida-assinaturas-$n.txt" || true
rm -rf "$dst"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-assinaturas-$n.txt")
echo "pico de memória com --conteudo --assinaturas: $((pico_kb / 1024)) MB"
tail -1 "$pasta/saida-assinaturas-$n.txt"
