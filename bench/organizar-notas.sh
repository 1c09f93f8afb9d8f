#!/usr/bin/env bash
# Times the notes workbook (organizar --notas) on the content benchmark's mix of documents, each
# note with the items and totals of a real one (1 to 30 items, about 4 to 12 KB), against the
# content run alone, alternating the commands run after run (bench/intercalar.py):
#   - organizar --conteudo --notas X.xlsx   (goal: at most 1.2 x organizar --conteudo)
#   - organizar --notas X.xlsx on the same documents named as a state's portal names them, so
#     recognised by name                    (goal: at most 1.2 x organizar --conteudo)
#   - organizar --conteudo --notas X.csv    (the CSV form, for comparison)
#   - organizar --conteudo                  (the reference)
# and the peak memory of the first with /usr/bin/time (goal: within the content tree's bound of
# bench/README.md + 16 MB).
#
#   bench/organizar-notas.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
#
# The trees and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
src="$pasta/notas-$n-$semente"
nomes="$pasta/notas-nomes-$n-$semente"
dst="$pasta/dst-notas"

gerar_uma_vez "$src" "$n" "$semente" --notas
gerar_uma_vez "$nomes" "$n" "$semente" --notas-nomes

preparo="rm -rf '$dst' '$pasta/notas.xlsx' '$pasta/notas.csv' '$pasta/notas-itens.csv' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-notas-$n.json" \
  "--conteudo --notas X.xlsx" "$preparo" "'$cli' organizar --conteudo --notas '$pasta/notas.xlsx' '$src' '$dst'" \
  "--notas X.xlsx (pelo nome)" "$preparo" "'$cli' organizar --notas '$pasta/notas.xlsx' '$nomes' '$dst'" \
  "--conteudo --notas X.csv" "$preparo" "'$cli' organizar --conteudo --notas '$pasta/notas.csv' '$src' '$dst'" \
  "--conteudo" "$preparo" "'$cli' organizar --conteudo '$src' '$dst'"

rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar --conteudo --notas "$pasta/notas.xlsx" "$src" "$dst" \
  2>"$pasta/memoria-notas-$n.txt" >"$pasta/saida-notas-$n.txt"
rm -rf "$dst"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-notas-$n.txt")
bytes=$(du -sb "$src" | cut -f1)
linhas=$(python3 -c "import zipfile,re,sys; z=zipfile.ZipFile(sys.argv[1]); print(' '.join(f'{n}: {len(re.findall(rb\"<row \", z.read(n)))-1}' for n in sorted(z.namelist()) if n.startswith('xl/worksheets/')))" "$pasta/notas.xlsx")
tamanho=$(du -b "$pasta/notas.xlsx" | cut -f1)

python3 - "$pasta/tempos-notas-$n.json" "$n" "$pico_kb" "$bytes" "$tamanho" <<'PY'
import json, sys
tempos = json.load(open(sys.argv[1]))
n, pico_kb, total, planilha = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
print(f"arquivos: {n}  ({total / 2**20:.0f} MB); planilha: {planilha / 2**20:.1f} MB")
for nome, r in tempos.items():
    print(f"{nome}: {r['mediana']:.3f} s de relógio, {r['usuario'] + r['sistema']:.3f} s de processador")
print(f"pico de memória com --conteudo --notas X.xlsx: {pico_kb / 1024:.1f} MB")
PY
echo "linhas por aba: $linhas"
