# The display and the Wine that the window tests and the pictures share, sourced by them:
#   iniciar_tela [LARGURAxALTURA]   a virtual display of our own (Xvfb) on a free number, in
#                                   DISPLAY, stopped when the script ends
#   iniciar_wine                    the project's Wine prefix (build/wineprefix), one persistent
#                                   wineserver on that display, in Brazilian Portuguese (the
#                                   common dialogs say what a Brazilian Windows says), with the
#                                   Marlett font the title bars draw their buttons with
#   wine_br COMANDO...              a Windows program under that Wine
# Needs scripts/dependencias.sh sourced before, and $raiz.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$raiz/build/wineprefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers, and no menu entries or file associations written outside the
# Wine folder when an installer makes its shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

_encerrar_tela() {
  "$wineserver" -k 2>/dev/null || true
  [ -n "${_xvfb:-}" ] && kill "$_xvfb" 2>/dev/null || true
}

iniciar_tela() {
  local tamanho=${1:-1280x800} n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 "${tamanho}x24" -nolisten tcp >/dev/null 2>&1 &
  _xvfb=$!
  export DISPLAY=":$n"
  trap _encerrar_tela EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
}

iniciar_wine() {
  gerar_locale pt_BR.UTF-8
  mkdir -p "$WINEPREFIX"
  "$wineserver" -k 2>/dev/null || true  # a server left running would still use its old display
  LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8 "$wineserver" -p
  wine_br wineboot -i >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}

wine_br() {
  LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8 "$wine" "$@"
}
