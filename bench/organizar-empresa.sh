#!/usr/bin/env bash
# Times the client's folder (organizar --empresa) on the content benchmark's mix of documents,
# its notes those of a client as an accountant gets them (a third issued by the company, half
# received by it, the rest neither; the notes of real ones), alternating the commands run after
# run (bench/intercalar.py):
#   - organizar --conteudo --empresa DOC   (goal: at most 1.1 x organizar --conteudo)
#   - organizar --conteudo --empresa DOC --por-emitente and organizar --conteudo --por-emitente:
#     every note copied in both, so that the cost of reading the recipients is not hidden by the
#     copies the company's run leaves out
#   - organizar --empresa DOC and organizar alone on the same documents named as a state's portal
#     names them, recognised by name: the recipient read where nothing else is
#   - organizar --conteudo                 (the reference)
# and the peak memory of the first with /usr/bin/time.
#
#   bench/organizar-empresa.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
#
# The trees and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
empresa=11222333000181  # gerar_arvore's
src="$pasta/empresa-$n-$semente"
nomes="$pasta/empresa-nomes-$n-$semente"
dst="$pasta/dst-empresa"

gerar_uma_vez "$src" "$n" "$semente" --empresa
gerar_uma_vez "$nomes" "$n" "$semente" --empresa-nomes

preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-empresa-$n.json" \
  "--conteudo --empresa" "$preparo" "'$cli' organizar --conteudo --empresa $empresa '$src' '$dst'" \
  "--empresa (pelo nome)" "$preparo" "'$cli' organizar --empresa $empresa '$nomes' '$dst'" \
  "(pelo nome)" "$preparo" "'$cli' organizar '$nomes' '$dst'" \
  "--conteudo --empresa --por-emitente" "$preparo" "'$cli' organizar --conteudo --empresa $empresa --por-emitente '$src' '$dst'" \
  "--conteudo --por-emitente" "$preparo" "'$cli' organizar --conteudo --por-emitente '$src' '$dst'" \
  "--conteudo" "$preparo" "'$cli' organizar --conteudo '$src' '$dst'"

rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar --conteudo --empresa "$empresa" "$src" "$dst" \
  2>"$pasta/memoria-empresa-$n.txt" >"$pasta/saida-empresa-$n.txt"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-empresa-$n.txt")
emitidas=$(find "$dst/$empresa/NFe" "$dst/$empresa/NFCe" -name '*-nfe.xml' | wc -l)
recebidas=$(find "$dst/$empresa/Recebidas" -name '*-nfe.xml' | wc -l)
rm -rf "$dst"

python3 - "$pasta/tempos-empresa-$n.json" "$n" "$pico_kb" <<'PY'
import json, sys
tempos = json.load(open(sys.argv[1]))
n, pico_kb = int(sys.argv[2]), int(sys.argv[3])
print(f"arquivos: {n}")
for nome, r in tempos.items():
    print(f"{nome}: {r['mediana']:.3f} s de relógio, {r['usuario'] + r['sistema']:.3f} s de processador")
print(f"pico de memória com --conteudo --empresa: {pico_kb / 1024:.1f} MB")
PY
echo "notas emitidas: $emitidas, recebidas: $recebidas"
tail -1 "$pasta/saida-empresa-$n.txt"
