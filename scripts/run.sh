#!/usr/bin/env bash
# Installs what is missing, builds and starts Ordivax.
#   scripts/run.sh                   opens the window
#   scripts/run.sh ORIGEM DESTINO    organizes headless, on the command line
#   scripts/run.sh chave CHAVE...    validates access keys on the command line
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
source scripts/dependencias.sh

# shellcheck disable=SC2086
instalar_pacotes $PACOTES_BASE $PACOTES_JANELA
cmake --preset default >/dev/null
alvos="ordivax-cli"
[ -f app/qt/main.cpp ] && alvos="$alvos ordivax"
# shellcheck disable=SC2086
cmake --build --preset default -j "$(nproc)" --target $alvos >/dev/null

cd "$OLDPWD"
bin="$raiz/build/default"
if [ $# -eq 0 ]; then
  exec "$bin/app/ordivax"
elif [ $# -eq 2 ] && [ "$1" != "chave" ]; then
  exec "$bin/cli/ordivax-cli" organizar "$1" "$2"
else
  exec "$bin/cli/ordivax-cli" "$@"
fi
