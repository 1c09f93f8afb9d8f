#!/usr/bin/env bash
# Checks the built-in ICP-Brasil authorities (assinatura/icp-brasil) against their record,
# MANIFEST.tsv: every certificate listed is there with the SHA-256 the record gives, and nothing is
# there that the record does not list. openssl computes the digests, independently of our code.
set -euo pipefail
cd "$(dirname "$0")/../assinatura/icp-brasil"

falhou=0
listados=$(mktemp)
trap 'rm -f "$listados"' EXIT
while IFS=$'\t' read -r arquivo _ _ _ _ resumo _; do
  echo "$arquivo" >>"$listados"
  if [ ! -f "$arquivo" ]; then
    echo "falta $arquivo" >&2
    falhou=1
    continue
  fi
  calculado=$(openssl x509 -in "$arquivo" -noout -fingerprint -sha256 | sed 's/^.*=//')
  if [ "$calculado" != "$resumo" ]; then
    echo "$arquivo: SHA-256 $calculado, o registro diz $resumo" >&2
    falhou=1
  fi
done < <(tail -n +2 MANIFEST.tsv)
while read -r arquivo; do
  if ! grep -qxF "$arquivo" "$listados"; then
    echo "$arquivo não está no MANIFEST.tsv" >&2
    falhou=1
  fi
done < <(find raizes intermediarias -type f | sort)
[ $falhou = 0 ] && echo "$(wc -l <"$listados") certificados conferem com o MANIFEST.tsv"
exit $falhou
