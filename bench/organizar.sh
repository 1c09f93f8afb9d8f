#!/usr/bin/env bash
# Times the organizing run against `cp -r` and `find` on the same generated tree, with
# hyperfine (median of several runs), then a second run and a preview over the tree the first
# one organized, and measures the run's peak memory with /usr/bin/time.
#
#   bench/organizar.sh [QUANTIDADE=100000] [EXECUCOES=5] [SEMENTE=7]
#
# The tree and the results go to $ORDIVAX_BENCH_DIR (default /tmp/ordivax-bench).
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-5}
semente=${3:-7}
src="$pasta/src-$n-$semente"
dst="$pasta/dst"

gerar_uma_vez "$src" "$n" "$semente"

hyperfine --style basic --warmup 1 --runs "$execucoes" \
  --prepare "rm -rf '$dst' && mkdir -p '$dst'" \
  -n organizar "'$cli' organizar '$src' '$dst'" \
  -n "cp -r" "cp -r '$src' '$dst/copia'" \
  -n find "find '$src' -type f" \
  --export-json "$pasta/tempos-$n.json" >&2

# Over an organized destination: the daily re-run writes nothing, the preview neither.
rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar "$src" "$dst" 2>"$pasta/memoria-$n.txt" >/dev/null
hyperfine --style basic --warmup 1 --runs "$execucoes" \
  -n reexecutar "'$cli' organizar '$src' '$dst'" \
  -n simular "'$cli' organizar --simular '$src' '$dst'" \
  --export-json "$pasta/tempos-reexecucao-$n.json" >&2
rm -rf "$dst"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-$n.txt")
# The listed paths are exactly what find prints, one per line.
caracteres=$(find "$src" -type f | wc -c)
caracteres=$((caracteres - $(find "$src" -type f | wc -l)))

python3 - "$pasta/tempos-$n.json" "$n" "$pico_kb" "$caracteres" "$pasta/tempos-reexecucao-$n.json" <<'PY'
import json, sys
dados = json.load(open(sys.argv[1]))
n, pico_kb, caracteres = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
med = {r["command"]: r["median"] for r in dados["results"]}
med.update({r["command"]: r["median"] for r in json.load(open(sys.argv[5]))["results"]})
org, cp, find = med["organizar"], med["cp -r"], med["find"]
reexec, simular = med["reexecutar"], med["simular"]
limite_mb = 2 * caracteres / 2**20 + 32
print(f"arquivos: {n}")
print(f"mediana organizar: {org:.3f} s  ({org / n * 1e6:.1f} us/arquivo)")
print(f"mediana cp -r:     {cp:.3f} s")
print(f"mediana find:      {find:.3f} s")
print(f"mediana reexecutar: {reexec:.3f} s  (sobre o destino já organizado)")
print(f"mediana simular:   {simular:.3f} s  (sobre o destino já organizado)")
print(f"organizar / cp -r: {org / cp:.3f}  (meta <= 0.8)")
print(f"reexecutar / cp -r: {reexec / cp:.3f}  (meta <= 0.25)")
print(f"pico de memoria:   {pico_kb / 1024:.1f} MB  (meta <= {limite_mb:.1f} MB = 2 x {caracteres / 2**20:.1f} MB de caminhos + 32 MB)")
PY
