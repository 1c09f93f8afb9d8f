#!/usr/bin/env bash
# How fast a small writer of our own over zlib (the sheets deflated in blocks on several threads)
# would write the notes workbook, against libxlsxwriter on the same cells: the notes bench's tree
# (bench/organizar-notas.sh) is organized once with --notas X.csv, its cells read back, and both
# writers time the writing alone (bench/planilha_propria.cpp). The two workbooks are then read by
# openpyxl and compared row by row (a few minutes on the 100,000-file tree).
#
#   bench/planilha-propria.sh [QUANTIDADE=100000] [SEMENTE=7] [THREADS...]
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
semente=${2:-7}
shift 2 || true
src="$pasta/notas-$n-$semente"
dst="$pasta/dst-planilha-propria"
gerar_uma_vez "$src" "$n" "$semente" --notas
cmake --build --preset default --target planilha_propria >/dev/null

rm -rf "$dst" && mkdir -p "$dst"
"$cli" organizar --conteudo --notas "$pasta/celulas.csv" "$src" "$dst" >/dev/null
rm -rf "$dst"
build/default/bench/planilha_propria "$pasta/celulas.csv" "$pasta/propria.xlsx" \
  "$pasta/biblioteca.xlsx" "$@"
/usr/bin/python3 - "$pasta/propria.xlsx" "$pasta/biblioteca.xlsx" <<'PY'
import itertools, sys, warnings
import openpyxl
warnings.simplefilter("ignore")
a = openpyxl.load_workbook(sys.argv[1], read_only=True)
b = openpyxl.load_workbook(sys.argv[2], read_only=True)
assert a.sheetnames == b.sheetnames, (a.sheetnames, b.sheetnames)
def sem_vazias(linha):
    linha = tuple(linha or ())
    while linha and linha[-1] is None:
        linha = linha[:-1]
    return linha
for nome in a.sheetnames:
    n = 0
    for la, lb in itertools.zip_longest(a[nome].iter_rows(values_only=True), b[nome].iter_rows(values_only=True)):
        n += 1
        if sem_vazias(la) != sem_vazias(lb):
            sys.exit(f"{nome}, linha {n}: {la!r} e {lb!r}")
    print(f"{nome}: {n} linhas, iguais nas duas")
PY
