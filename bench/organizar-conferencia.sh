#!/usr/bin/env bash
# Times what the check of the numbering (organizar --conferencia) and a folder per issuer
# (organizar --por-emitente) cost beyond the same run without them, on the tree of
# bench/organizar.sh: the three alternate run after run (bench/intercalar.py), each destination
# removed and the disk synced before each (untimed). Then the peak memory of the run with both.
# With PASTAS_PRONTAS=1 each destination gets, untimed, the folders its run makes: what is left
# is the cost of the copies alone, without that of making the folders. With SO_DISCO=1 the
# script then times the file system alone writing the files of both layouts, one folder per
# issuer against the run's one issuer (bench/escrever-arvore.py), in the same order.
#
#   [PASTAS_PRONTAS=1] [SO_DISCO=1] bench/organizar-conferencia.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
src="$pasta/src-$n-$semente"
dst="$pasta/dst-conferencia"
gerar_uma_vez "$src" "$n" "$semente"

# preparo [PASTAS]: the preparation of a destination, with the folders listed in PASTAS made.
preparo() {
  local comando="rm -rf '$dst' && mkdir -p '$dst'"
  [ -n "${1:-}" ] && comando+=" && (cd '$dst' && xargs -d '\\n' mkdir -p < '$1')"
  echo "$comando && sync"
}
preparo_um=$(preparo)
preparo_emitentes=$(preparo)
# The folders and files of the run's destination in each layout, relative to it.
listar_destinos() {
  for modo in um emitentes; do
    rm -rf "$dst" && mkdir -p "$dst"
    opcao=$([ $modo = emitentes ] && echo --por-emitente || true)
    "$cli" organizar $opcao "$src" "$dst" >/dev/null
    (cd "$dst" && find . -type d) >"$pasta/pastas-$modo-$n.txt"
    (cd "$dst" && find . -type f) >"$pasta/arquivos-$modo-$n.txt"
  done
}
if [ "${PASTAS_PRONTAS:-0}" = 1 ] || [ "${SO_DISCO:-0}" = 1 ]; then
  listar_destinos
fi
if [ "${PASTAS_PRONTAS:-0}" = 1 ]; then
  preparo_um=$(preparo "$pasta/pastas-um-$n.txt")
  preparo_emitentes=$(preparo "$pasta/pastas-emitentes-$n.txt")
fi
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-conferencia-$n.json" \
  "--conferencia" "$preparo_um" "'$cli' organizar --conferencia '$pasta/conferencia.csv' '$src' '$dst'" \
  "--por-emitente" "$preparo_emitentes" "'$cli' organizar --por-emitente '$src' '$dst'" \
  "organizar" "$preparo_um" "'$cli' organizar '$src' '$dst'"

rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar --por-emitente --conferencia "$pasta/conferencia.csv" "$src" \
  "$dst" 2>"$pasta/memoria-conferencia-$n.txt" | tail -2
rm -rf "$dst"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-conferencia-$n.txt")
caracteres=$(find "$src" -type f | wc -c)
caracteres=$((caracteres - $(find "$src" -type f | wc -l)))
python3 -c "
pico, c = $pico_kb / 1024, $caracteres / 2**20
print(f'pico de memoria: {pico:.1f} MB (limite 2 x {c:.1f} MB de caminhos + 32 MB = {2 * c + 32:.1f} MB)')"

if [ "${SO_DISCO:-0}" = 1 ]; then
  echo "Só o sistema de arquivos, os mesmos nomes nas duas árvores:"
  python3 bench/intercalar.py "$execucoes" "$pasta/tempos-so-disco-$n.json" \
    "uma pasta por emitente" "$(preparo)" "python3 bench/escrever-arvore.py '$pasta/arquivos-emitentes-$n.txt' '$dst'" \
    "um emitente" "$(preparo)" "python3 bench/escrever-arvore.py '$pasta/arquivos-um-$n.txt' '$dst'"
  rm -rf "$dst"
fi
