#!/usr/bin/env bash
# The re-run over a destination its index knows, against `cp -r` of the same tree; beside them,
# the re-run of an earlier commit, which compares every pair byte by byte (it never reads the
# index), and a walk that only asks the file system for the size and times of every file of both
# trees (`find -printf`), what the index's re-run cannot go below. The commands alternate run
# after run (bench/intercalar.py), the disk synced before each, untimed. Before them the tree is
# organized once and re-run once a second later, so that the index holds every pair as settled
# (what the day after finds); the first re-run right after a run, which still compares the copies
# of that run's last second, is timed once on its own.
#
#   bench/organizar-indice.sh [QUANTIDADE=100000] [EXECUCOES=11] [NUCLEOS] [COMMIT=d7b60b2]
#
# NUCLEOS: run every command on that many processors (taskset), e.g. 2; all of them by default.
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
nucleos=${3:-}
commit=${4:-d7b60b2}
src="$pasta/src-$n-7"
dst="$pasta/dst-indice"
copia="$pasta/dst-copia"
anterior="$pasta/versao-$commit"
prefixo=""
if [ -n "$nucleos" ]; then
  prefixo="taskset -c 0-$((nucleos - 1)) "
fi

if [ ! -x "$anterior/b/cli/ordivax-cli" ]; then
  rm -rf "$anterior"
  git worktree add -f --detach "$anterior" "$commit" >/dev/null
  cmake -S "$anterior" -B "$anterior/b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORDIVAX_BUILD_TESTS=OFF -DORDIVAX_BUILD_APP=OFF -DORDIVAX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$anterior/b" --target ordivax-cli >/dev/null
fi
gerar_uma_vez "$src" "$n" 7
echo "$n arquivos, $(du -sh "$src" | cut -f1)${nucleos:+, $nucleos núcleos}"

rm -rf "$dst" "$copia" && mkdir -p "$dst"
"$cli" organizar "$src" "$dst" | tail -1
/usr/bin/time -f "primeira reexecução, logo depois: %e s (usuário %U s, sistema %S s)" \
  $prefixo"$cli" organizar "$src" "$dst" | tail -1
sleep 1
"$cli" organizar "$src" "$dst" >/dev/null
echo "índice: $(du -h "$dst/.ordivax/indice" | cut -f1)"
/usr/bin/time -v "$cli" organizar "$src" "$dst" 2>"$pasta/memoria-indice-$n.txt" >/dev/null
echo "pico de memória da reexecução: $(awk -F': ' '/Maximum resident set size/ {printf "%.1f MB", $2 / 1024}' "$pasta/memoria-indice-$n.txt")"

python3 bench/intercalar.py "$execucoes" "$pasta/tempos-indice-$n${nucleos:+-$nucleos}.json" \
  "reexecutar (índice)" sync "$prefixo'$cli' organizar '$src' '$dst'" \
  "reexecutar ($commit, bytes)" sync "$prefixo'$anterior/b/cli/ordivax-cli' organizar '$src' '$dst'" \
  "find -printf (as duas árvores)" sync \
  "${prefixo}find '$src' '$dst' -type f -printf '%s %T@ %C@ %i\n' >/dev/null" \
  "cp -r" "rm -rf '$copia' && sync" "$prefixo"'cp -r '"'$src' '$copia'"
rm -rf "$copia"
