#!/usr/bin/env bash
# Times what the check of the numbering (organizar --conferencia) and a folder per issuer
# (organizar --por-emitente) cost beyond the same run without them, on the tree of
# bench/organizar.sh: the three alternate run after run (bench/intercalar.py), each destination
# removed and the disk synced before each (untimed). Then the peak memory of the run with both.
#
#   bench/organizar-conferencia.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
src="$pasta/src-$n-$semente"
dst="$pasta/dst-conferencia"
gerar_uma_vez "$src" "$n" "$semente"

preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-conferencia-$n.json" \
  "--conferencia" "$preparo" "'$cli' organizar --conferencia '$pasta/conferencia.csv' '$src' '$dst'" \
  "--por-emitente" "$preparo" "'$cli' organizar --por-emitente '$src' '$dst'" \
  "organizar" "$preparo" "'$cli' organizar '$src' '$dst'"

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
