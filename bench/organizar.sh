#!/usr/bin/env bash
# Times the organizing run against `cp -r` of the same generated tree, then a second run and a
# preview over the tree the first one organized, again against `cp -r`; the commands alternate
# run after run (bench/intercalar.py), each destination removed (the copy's; the organized tree
# stays for the re-run and the preview) and the disk synced before each, untimed, so that no run
# pays for the write-back of the one before. Then the run's peak memory with /usr/bin/time.
#
#   bench/organizar.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7] [--grandes]
#
# --grandes: the same tree with contents of 4 to 16 KB (gerar_arvore --grandes).
# The tree and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
modo=${4:-}
src="$pasta/src-$n-$semente${modo:+-grandes}"
dst="$pasta/dst"
copia="$pasta/dst-copia"

gerar_uma_vez "$src" "$n" "$semente" $modo
echo "$n arquivos, $(du -sh "$src" | cut -f1)"

limpar_copia="rm -rf '$copia' && sync"
echo "primeira execução (destino vazio):"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-primeira-$n$modo.json" \
  organizar "rm -rf '$dst' && mkdir -p '$dst' && sync" "'$cli' organizar '$src' '$dst'" \
  "cp -r" "$limpar_copia" "cp -r '$src' '$copia'"

rm -rf "$dst" "$copia" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar "$src" "$dst" 2>"$pasta/memoria-$n$modo.txt" | tail -1
echo "sobre o destino já organizado (nada a gravar):"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-reexecucao-$n$modo.json" \
  reexecutar sync "'$cli' organizar '$src' '$dst'" \
  simular sync "'$cli' organizar --simular '$src' '$dst'" \
  "cp -r" "$limpar_copia" "cp -r '$src' '$copia'"
rm -rf "$dst" "$copia"

pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-$n$modo.txt")
# The listed paths are exactly what find prints, one per line.
caracteres=$(find "$src" -type f | wc -c)
caracteres=$((caracteres - $(find "$src" -type f | wc -l)))
python3 - "$pasta/tempos-primeira-$n$modo.json" "$pasta/tempos-reexecucao-$n$modo.json" \
  "$n" "$pico_kb" "$caracteres" <<'PY'
import json, sys
primeira, reexecucao = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
n, pico_kb, caracteres = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
def por_arquivo(r):
    return (f"{r['mediana'] / n * 1e6:.1f} µs de relógio, "
            f"{(r['usuario'] + r['sistema']) / n * 1e6:.1f} µs de processador por arquivo")
for nome, r in [("organizar", primeira["organizar"]), ("cp -r", primeira["cp -r"]),
                ("reexecutar", reexecucao["reexecutar"]), ("simular", reexecucao["simular"]),
                ("cp -r (2ª rodada)", reexecucao["cp -r"])]:
    print(f"{nome}: {por_arquivo(r)}")
limite_mb = 2 * caracteres / 2**20 + 32
print(f"pico de memoria: {pico_kb / 1024:.1f} MB (limite {limite_mb:.1f} MB = 2 x "
      f"{caracteres / 2**20:.1f} MB de caminhos + 32 MB)")
PY
