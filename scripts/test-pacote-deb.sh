#!/usr/bin/env bash
# Builds the .deb and checks it as a Debian user meets it: "apt-get install ./ordivax_*.deb"
# installs it with the dependencies dpkg-shlibdeps computed, /usr/bin/ordivax-cli validates a
# key, and the package is removed again. Needs root, like the installation itself.
set -euo pipefail
cd "$(dirname "$0")/.."
chave=35260711222333000181550010000001231123456786
versao=$(sed -n 's/^project(Ordivax VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$PWD/build/default/ordivax_${versao}_amd64.deb"

cmake --build --preset default --target package >/dev/null
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n || {
  echo "FALHOU: o .deb não depende das traduções do Qt" >&2
  exit 1
}
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || {
  echo "FALHOU: o .deb não declara as dependências calculadas" >&2
  exit 1
}
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
trap 'apt-get remove -y -qq ordivax >/dev/null 2>&1 || true' EXIT
saida=$(/usr/bin/ordivax-cli chave "$chave")
[ "$saida" = "$chave	OK" ] || {
  echo "FALHOU: /usr/bin/ordivax-cli chave respondeu: $saida" >&2
  exit 1
}
[ "$(/usr/bin/ordivax-cli --version)" = "ordivax-cli $versao" ]
test -x /usr/bin/ordivax -a -f /usr/share/applications/ordivax.desktop
apt-get remove -y -qq ordivax >/dev/null
trap - EXIT
if dpkg-query -W -f='${Status}' ordivax 2>/dev/null | grep -q 'install ok installed'; then
  echo "FALHOU: o pacote continua instalado" >&2
  exit 1
fi
echo "pacote .deb: ok (instalado, usado e removido)"
