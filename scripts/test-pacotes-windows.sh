#!/usr/bin/env bash
# Builds the Windows releases and checks them as a user meets them, under the Wine that
# scripts/test-windows.sh set up (WINEPREFIX, a running wineserver and a display):
#   - the portable .zip holds ordivax.exe, ordivax-cli.exe and a LEIA-ME.txt that Notepad shows
#     right (UTF-8 with BOM, CRLF), and its ordivax-cli runs;
#   - the installer installs silently for the user alone, its ordivax-cli runs, a newer version
#     installs over it in place, and the uninstaller removes the program files, the shortcuts
#     and the uninstall entry.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
wine=/usr/lib/wine/wine64
chave=35260711222333000181550010000001231123456786
versao=$(sed -n 's/^project(Ordivax VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

falhas=0
falha() {
  echo "FALHOU: $*" >&2
  falhas=$((falhas + 1))
}
confere() {  # descrição, comando...
  local d=$1
  shift
  if "$@"; then echo "ok: $d"; else falha "$d"; fi
}

cmake --build --preset windows --target package >/dev/null
zip="build/windows/Ordivax-$versao-win64.zip"
setup="build/windows/Ordivax-$versao-setup.exe"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- the portable .zip
confere "zip com ordivax.exe, ordivax-cli.exe e LEIA-ME.txt" \
  test "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = "LEIA-ME.txt ordivax-cli.exe ordivax.exe "
unzip -q "$zip" -d "$tmp/portatil"
leia="$tmp/portatil/LEIA-ME.txt"
confere "LEIA-ME.txt começa com BOM" test "$(head -c 3 "$leia" | od -An -tx1 | tr -d ' ')" = "efbbbf"
confere "LEIA-ME.txt é UTF-8 válido" iconv -f UTF-8 -t UTF-8 "$leia" -o /dev/null
confere "LEIA-ME.txt só tem fins de linha CRLF" \
  test "$(tr -cd '\n' <"$leia" | wc -c)" -eq "$(grep -c $'\r$' "$leia")"
confere "ordivax-cli.exe do zip mostra a versão $versao" \
  test "$("$wine" "$tmp/portatil/ordivax-cli.exe" --version | tr -d '\r')" = "ordivax-cli $versao"
recursos=$(x86_64-w64-mingw32-windres -i "$tmp/portatil/ordivax.exe" -O rc 2>/dev/null)
confere "ordivax.exe: registro de versão $versao.0" \
  grep -q "VALUE \"FileVersion\", \"$versao.0\"" <<<"$recursos"
tem_tudo() {  # texto, trechos...
  local t=$1
  shift
  for p in "$@"; do grep -q -- "$p" <<<"$t" || return 1; done
}
confere "ordivax.exe: manifesto com DPI por monitor, caminhos longos e asInvoker" \
  tem_tudo "$recursos" PerMonitorV2 True/PM longPathAware asInvoker Common-Controls
confere "ordivax.exe: grupo de ícones MAINICON com cinco imagens" \
  test "$(sed -n '/MAINICON/,/^END/p' <<<"$recursos" | grep -c 'Element no')" -eq 5
# Only DLLs that ship with every Windows.
for exe in ordivax.exe ordivax-cli.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$tmp/portatil/$exe" | awk '/DLL Name/ {print toupper($3)}' |
    grep -v -E '^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|SHELL32|SHLWAPI|OLE32|ADVAPI32|MSVCRT|BCRYPT|CRYPT32)\.DLL$' || true)
  confere "$exe importa só DLLs do sistema" test -z "$dlls"
done

# --- the installer
confere "instalador de 64 bits" sh -c "file '$setup' | grep -q 'PE32+'"

winpath() { "$wine" winepath -u "$("$wine" cmd /c "echo $1" | tr -d '\r')" 2>/dev/null; }
programas="$(winpath '%LOCALAPPDATA%')/Programs/Ordivax"
menu="$(winpath '%APPDATA%')/Microsoft/Windows/Start Menu/Programs/Ordivax"
chave_desinstalar='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ordivax'
versao_registrada() {
  "$wine" reg query "$chave_desinstalar" /v DisplayVersion 2>/dev/null | tr -d '\r' |
    awk '/DisplayVersion/ {print $NF}'
}

"$wine" "$setup" /S
confere "instalado em %LOCALAPPDATA%\\Programs\\Ordivax" \
  test -f "$programas/ordivax.exe" -a -f "$programas/ordivax-cli.exe" -a -f "$programas/LEIA-ME.txt"
confere "atalhos Ordivax e Desinstalar Ordivax no menu Iniciar" \
  test -f "$menu/Ordivax.lnk" -a -f "$menu/Desinstalar Ordivax.lnk"
confere "desinstalador listado nos programas instalados" test "$(versao_registrada)" = "$versao"
confere "ordivax-cli.exe instalado valida uma chave" \
  test "$("$wine" "$programas/ordivax-cli.exe" chave "$chave" | tr -d '\r')" = "$chave	OK"

# A newer version goes over the installed one, in the same place, with one uninstall entry.
mkdir -p "$tmp/nova"
cp "$tmp/portatil/"* "$tmp/nova/"
makensis -V1 -INPUTCHARSET UTF8 -DVERSAO=99.0.0 -DVERSAO_ARQUIVO=99.0.0.0 \
  "-DORIGEM=$tmp/nova" "-DICONE=$raiz/app/icones/ordivax.ico" "-DSAIDA=$tmp/nova-setup.exe" \
  packaging/windows/ordivax.nsi
echo "versão antiga" >"$programas/marca.txt"
"$wine" "$tmp/nova-setup.exe" /S
confere "versão nova instalada no mesmo lugar" \
  test "$(versao_registrada)" = "99.0.0" -a -f "$programas/marca.txt" -a -f "$programas/ordivax.exe"
rm -f "$programas/marca.txt"

# The uninstaller copies itself away and returns at once: wait for it to finish.
"$wine" "$programas/Desinstalar.exe" /S
for _ in $(seq 120); do
  [ ! -e "$programas" ] && [ ! -e "$menu" ] && break
  sleep 0.5
done
confere "desinstalado: arquivos do programa removidos" test ! -e "$programas"
confere "desinstalado: atalhos removidos" test ! -e "$menu"
confere "desinstalado: entrada de desinstalação removida" \
  sh -c "! '$wine' reg query '$chave_desinstalar' >/dev/null 2>&1"

[ "$falhas" -eq 0 ] && echo "pacotes para Windows: ok"
exit "$falhas"
