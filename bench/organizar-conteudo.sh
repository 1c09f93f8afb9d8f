#!/usr/bin/env bash
# Times the run that recognises files by their XML content (organizar --conteudo) against `cp -r`
# of the same tree of real documents (notes named "<chave>.xml", events named
# "<chave>-<tpEvento>-<nSeqEvento>.xml"), with hyperfine (median of several runs), and measures
# the run's peak memory with /usr/bin/time.
#
#   bench/organizar-conteudo.sh [QUANTIDADE=100000] [EXECUCOES=5] [SEMENTE=7]
#
# The tree and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-5}
semente=${3:-7}
src="$pasta/xml-$n-$semente"
dst="$pasta/dst-xml"

gerar_uma_vez "$src" "$n" "$semente" --conteudo

# The previous run's output is removed and everything written so far reaches the disk before each
# run, so that no run pays for the write-back of the one before.
hyperfine --style basic --warmup 1 --runs "$execucoes" \
  --prepare "rm -rf '$dst' && mkdir -p '$dst' && sync" \
  -n conteudo "'$cli' organizar --conteudo '$src' '$dst'" \
  -n "cp -r" "cp -r '$src' '$dst/copia'" \
  --export-json "$pasta/tempos-conteudo-$n.json" >&2

rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar --conteudo "$src" "$dst" 2>"$pasta/memoria-conteudo-$n.txt" \
  >"$pasta/saida-conteudo-$n.txt"
rm -rf "$dst"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-conteudo-$n.txt")
bytes=$(du -sb "$src" | cut -f1)

python3 - "$pasta/tempos-conteudo-$n.json" "$n" "$pico_kb" "$bytes" <<'PY'
import json, sys
med = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
n, pico_kb, total = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
org, cp = med["conteudo"], med["cp -r"]
print(f"arquivos: {n}  ({total / 2**20:.0f} MB)")
print(f"mediana organizar --conteudo: {org:.3f} s  ({org / n * 1e6:.1f} us/arquivo)")
print(f"mediana cp -r:                {cp:.3f} s")
print(f"organizar --conteudo / cp -r: {org / cp:.3f}  (meta <= 1.0)")
print(f"pico de memoria:              {pico_kb / 1024:.1f} MB")
PY
tail -1 "$pasta/saida-conteudo-$n.txt"
