#!/usr/bin/env bash
# What the chain to ICP-Brasil costs: the signature check (organizar --conteudo --assinaturas) of
# an earlier commit, which checked no chain, against the current build's, which chains every
# signer's certificate once (--cadeia with the bench's own root), on the same signed tree
# (bench/organizar-assinaturas.sh's), alternating the two programs run after run. Prints the
# medians and the ratio current / earlier with its spread (goal: at most 1.02).
#
#   bench/comparar-assinaturas.sh COMMIT [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
set -euo pipefail
source "$(dirname "$0")/comum.sh"
cmake --build --preset default --target assinar_arvore >/dev/null

commit=$1
n=${2:-100000}
execucoes=${3:-11}
semente=${4:-7}
src="$pasta/assinadas-$n-$semente"
anterior="$pasta/versao-$commit"

if [ ! -x "$anterior/b/cli/ordivax-cli" ]; then
  rm -rf "$anterior"
  git worktree add -f --detach "$anterior" "$commit" >/dev/null
  cmake -S "$anterior" -B "$anterior/b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORDIVAX_BUILD_TESTS=OFF -DORDIVAX_BUILD_APP=OFF -DORDIVAX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$anterior/b" --target ordivax-cli >/dev/null
fi
versao=$(cat bench/gerar_arvore.cpp bench/assinar_arvore.cpp tests/documentos_nfe.cpp | md5sum | cut -d' ' -f1)
if [ "$(cat "$src.pronto" 2>/dev/null)" != "$versao" ]; then
  rm -rf "$src" "$src.pronto"
  build/default/bench/gerar_arvore "$src" "$n" "$semente" --notas
  build/default/bench/assinar_arvore "$src" "$src.ac.pem"
  echo "$versao" >"$src.pronto"
fi

dst="$pasta/dst-assinaturas-comparacao"
preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/comparacao-assinaturas-$n.json" \
  atual "$preparo" "'$cli' organizar --conteudo --assinaturas --cadeia '$src.ac.pem' '$src' '$dst'" \
  "anterior ($commit)" "$preparo" \
  "'$anterior/b/cli/ordivax-cli' organizar --conteudo --assinaturas '$src' '$dst'"
"$cli" organizar --conteudo --assinaturas --cadeia "$src.ac.pem" "$src" "$dst" | tail -1
rm -rf "$dst"
