#!/usr/bin/env bash
# Compares the organizing run of an earlier commit with the current build on the same generated
# tree, alternating the two programs run after run (a shared machine drifts; alternating keeps the
# drift out of the comparison), for the first run into an empty destination and the re-run over
# the organized one. Prints the medians and the ratio current / earlier with its spread.
#
#   bench/comparar-versoes.sh COMMIT [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
set -euo pipefail
source "$(dirname "$0")/comum.sh"

commit=$1
n=${2:-100000}
execucoes=${3:-11}
semente=${4:-7}
src="$pasta/src-$n-$semente"
anterior="$pasta/versao-$commit"

if [ ! -x "$anterior/b/cli/ordivax-cli" ]; then
  rm -rf "$anterior"
  git worktree add -f --detach "$anterior" "$commit" >/dev/null
  cmake -S "$anterior" -B "$anterior/b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORDIVAX_BUILD_TESTS=OFF -DORDIVAX_BUILD_APP=OFF -DORDIVAX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$anterior/b" --target ordivax-cli >/dev/null
fi
gerar_uma_vez "$src" "$n" "$semente"

dst="$pasta/dst-comparacao"
echo "primeira execução (destino vazio, disco sincronizado antes de cada uma):"
python3 bench/intercalar.py "$execucoes" "$pasta/comparacao-primeira-$n.json" \
  atual "rm -rf '$dst' && mkdir -p '$dst' && sync" "'$cli' organizar '$src' '$dst'" \
  "anterior ($commit)" "rm -rf '$dst' && mkdir -p '$dst' && sync" \
  "'$anterior/b/cli/ordivax-cli' organizar '$src' '$dst'"
echo "reexecução (sobre o destino já organizado):"
python3 bench/intercalar.py "$execucoes" "$pasta/comparacao-reexecucao-$n.json" \
  atual true "'$cli' organizar '$src' '$dst'" \
  "anterior ($commit)" true "'$anterior/b/cli/ordivax-cli' organizar '$src' '$dst'"
rm -rf "$dst"
