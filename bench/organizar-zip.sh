#!/usr/bin/env bash
# Times organizing a month of notes that arrive as .zip batches (organizar --zip, the archives
# read in place) against what users do by hand today before organizing: `unzip -q` of the same
# archives into an empty folder. 100 archives of 1,000 documents each by default (notes and events
# named as the portal names them, deflated by Info-ZIP). The two alternate run after run, each
# destination removed and the disk synced before each (untimed). Then the run's peak memory.
#
#   bench/organizar-zip.sh [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
set -euo pipefail
source "$(dirname "$0")/comum.sh"

n=${1:-100000}
execucoes=${2:-11}
semente=${3:-7}
fontes="$pasta/portal-$n-$semente"
zips="$pasta/zips-$n-$semente"
dst="$pasta/dst-zip"

gerar_uma_vez "$fontes" "$n" "$semente" --zip
if ! cmp -s "$zips.pronto" "$fontes.pronto"; then  # packed from this very tree
  rm -rf "$zips" && mkdir -p "$zips"
  for lote in "$fontes"/*/; do
    (cd "$lote" && zip -q -r -X "$zips/$(basename "$lote").zip" .)
  done
  cp "$fontes.pronto" "$zips.pronto"
fi
echo "$(find "$zips" -name '*.zip' | wc -l) arquivos .zip, $(du -sh "$zips" | cut -f1)"

preparo="rm -rf '$dst' && mkdir -p '$dst' && sync"
python3 bench/intercalar.py "$execucoes" "$pasta/tempos-zip-$n.json" \
  "organizar --zip" "$preparo" "'$cli' organizar --zip '$zips' '$dst'" \
  "unzip -q" "$preparo" "unzip -q -o '$zips/*.zip' -d '$dst'"

rm -rf "$dst" && mkdir -p "$dst"
/usr/bin/time -v "$cli" organizar --zip "$zips" "$dst" 2>"$pasta/memoria-zip-$n.txt" \
  >"$pasta/saida-zip-$n.txt"
rm -rf "$dst"
tail -1 "$pasta/saida-zip-$n.txt"
pico_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$pasta/memoria-zip-$n.txt")
# The listed texts: each archive's path, the separator and the member's path inside it.
caracteres=$(python3 - "$zips" <<'PY'
import os, sys, zipfile
total = 0
for nome in os.listdir(sys.argv[1]):
    caminho = os.path.join(sys.argv[1], nome)
    for membro in zipfile.ZipFile(caminho).namelist():
        if not membro.endswith("/"):
            total += len((caminho + "/" + membro).encode())
print(total)
PY
)
python3 -c "
pico, c = $pico_kb / 1024, $caracteres / 2**20
print(f'pico de memoria: {pico:.1f} MB (limite 2 x {c:.1f} MB de textos listados + 32 MB = {2 * c + 32:.1f} MB)')"
