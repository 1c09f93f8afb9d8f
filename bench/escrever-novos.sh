#!/usr/bin/env bash
# Times what the file system alone charges for the new files of a first run with --conteudo, in
# the shape of the destination of bench/organizar-conteudo.sh (94,421 files of ~6 KB in 144
# month folders), one thread, without Ordivax (bench/escrever_novos.cpp): written the way the run
# writes them (unnamed, named when complete) or created under their name (as cp does), and met in
# the order of the source (folders scattered) or folder by folder (as cp -r writes). Alternated
# run after run (bench/intercalar.py), the destination removed and the disk synced before each.
#
#   bench/escrever-novos.sh [EXECUCOES=11] [QUANTIDADE=94421] [PASTAS=144] [BYTES=6096]
set -euo pipefail
source "$(dirname "$0")/comum.sh"
cmake --build --preset default --target escrever_novos >/dev/null

execucoes=${1:-11}
n=${2:-94421}
pastas=${3:-144}
bytes=${4:-6096}
dst="$pasta/dst-novos"
preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
escrever() { echo "'$raiz/build/default/bench/escrever_novos' '$dst' $n $pastas $bytes $1 $2"; }

python3 bench/intercalar.py "$execucoes" "$pasta/tempos-novos.json" \
  "com nome, pasta por pasta (como o cp -r)" "$preparo" "$(escrever com-nome pasta)" \
  "sem nome, pasta por pasta" "$preparo" "$(escrever sem-nome pasta)" \
  "sem nome, em janelas de 1.024 por pasta" "$preparo" "$(escrever sem-nome janela:1024)" \
  "com nome, na ordem da origem" "$preparo" "$(escrever com-nome fonte)" \
  "sem nome, na ordem da origem (como a execução)" "$preparo" "$(escrever sem-nome fonte)"
rm -rf "$dst"
