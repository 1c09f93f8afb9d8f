#!/usr/bin/env bash
# The peak memory of the notes workbook over notes with many items (a supermarket's): QUANTIDADE
# notes of ITENS items each, made by the tests' builder of notes as issuers write them
# (tests/notas/notas_fiscais.py), organized with --notas as .xlsx and as .csv under
# /usr/bin/time. What is read ahead of the writing is bounded by its bytes, so the peak must not
# grow with the notes' size.
#
#   bench/notas-grandes.sh [QUANTIDADE=400] [ITENS=990]
set -euo pipefail
source "$(dirname "$0")/comum.sh"
instalar_pacotes python3-openpyxl

n=${1:-400}
itens=${2:-990}
src="$pasta/notas-grandes-$n-$itens"
dst="$pasta/dst-notas-grandes"
if [ ! -f "$src.pronto" ]; then
  rm -rf "$src" && mkdir -p "$src"
  /usr/bin/python3 - "$src" "$n" "$itens" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "notas"))
import notas_fiscais as nf
pasta, n, nitens = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
itens = [nf.item(i, vprod="1.00", qcom="1.0000", vun="1.0000") for i in range(1, nitens + 1)]
for numero in range(1, n + 1):
    k = nf.chave(numero=numero)
    with open(os.path.join(pasta, f"{k}-procNFe.xml"), "wb") as f:
        f.write(nf.nota(k, itens=itens))
PY
  touch "$src.pronto"
fi
echo "$n notas de $itens itens: $(du -sh "$src" | cut -f1)"
for forma in xlsx csv; do
  rm -rf "$dst" && mkdir -p "$dst"
  /usr/bin/time -v "$cli" organizar --notas "$pasta/notas-grandes.$forma" "$src" "$dst" \
    2>"$pasta/memoria-notas-grandes.txt" >/dev/null
  pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-notas-grandes.txt")
  echo "--notas X.$forma: pico de memória $((pico_kb / 1024)) MB"
done
rm -rf "$dst"
