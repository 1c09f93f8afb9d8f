#!/usr/bin/env bash
# Times the run that recognises files by their XML content (organizar --conteudo) against `cp -r`
# of the same tree of real documents (notes named "<chave>.xml", events named
# "<chave>-<tpEvento>-<nSeqEvento>.xml"), alternating the two run after run
# (bench/intercalar.py), and measures the run's peak memory with /usr/bin/time.
#
#   bench/organizar-conteudo.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
#
# The tree and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
src="$pasta/xml-$n-$semente"
dst="$pasta/dst-xml"

gerar_uma_vez "$src" "$n" "$semente" --conteudo

# The previous run's output is removed and everything written so far reaches the disk before each
# run, so that no run pays for the write-back of the one before.
preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-conteudo-$n.json" \
  "organizar --conteudo" "$preparo" "'$cli' organizar --conteudo '$src' '$dst'" \
  "cp -r" "$preparo" "cp -r '$src' '$dst/copia'"

rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar --conteudo "$src" "$dst" 2>"$pasta/memoria-conteudo-$n.txt" \
  >"$pasta/saida-conteudo-$n.txt"
rm -rf "$dst"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-conteudo-$n.txt")
bytes=$(du -sb "$src" | cut -f1)

python3 - "$pasta/tempos-conteudo-$n.json" "$n" "$pico_kb" "$bytes" <<'PY'
import json, sys
tempos = json.load(open(sys.argv[1]))
n, pico_kb, total = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
print(f"arquivos: {n}  ({total / 2**20:.0f} MB)")
for nome, r in tempos.items():
    print(f"{nome}: {r['mediana'] / n * 1e6:.1f} µs de relógio, "
          f"{(r['usuario'] + r['sistema']) / n * 1e6:.1f} µs de processador por arquivo")
print(f"pico de memoria: {pico_kb / 1024:.1f} MB")
PY
tail -1 "$pasta/saida-conteudo-$n.txt"
