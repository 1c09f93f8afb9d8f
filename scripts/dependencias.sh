# Installs the Debian packages the project needs, only those that are missing.
# Sourced by the other scripts; needs root (or sudo) when something must be installed.

pacotes_faltando() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

instalar_pacotes() {
  local faltando
  faltando=$(pacotes_faltando "$@")
  [ -z "$faltando" ] && return 0
  echo "Instalando pacotes: $faltando"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $faltando
}

# Generates a locale of the system (pt_BR.UTF-8 for Wine's Brazilian dialogs) when missing.
gerar_locale() {
  locale -a 2>/dev/null | grep -qi "^${1%%.*}\.utf-\?8$" && return 0
  instalar_pacotes locales
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo sed -i "s/^# *\($1 UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$1 UTF-8" /etc/locale.gen || echo "$1 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
}

# What every build needs (libxml2 only for the tests, which compare our XML reader with it;
# OpenSSL's libcrypto for the signatures on Linux).
PACOTES_BASE="cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libcli11-dev
  libxml2-dev zlib1g-dev libxlsxwriter-dev libssl-dev"
# The window, with Qt's own texts in Brazilian Portuguese.
PACOTES_JANELA="qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core qt6-translations-l10n"
# Checks, the fuzzers (Clang with its libFuzzer and sanitizer runtimes, which clang only
# recommends), the Windows cross build (with zlib for MinGW) and its window under Wine on a
# virtual display, the release packages (NSIS installer, .deb with its computed dependencies),
# the tools that make the test archives (Info-ZIP, Python's zipfile, bsdtar, 7-Zip), and the
# independent reader of the notes workbook (openpyxl), and the tools that make the signed test
# documents (openssl, xmlsec1), and valgrind, which watches the Qt window's memory. libxlsxwriter
# for the Windows programs is built from Debian's source package (scripts/xlsxwriter-mingw.sh),
# which dpkg-dev fetches.
PACOTES_TESTE="clang-format clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine64 googletest xvfb xauth fonts-wine nsis unzip dpkg-dev file zip python3 libarchive-tools
  7zip locales python3-openpyxl openssl xmlsec1 valgrind"
# Benchmarks.
PACOTES_BENCH="hyperfine time libbenchmark-dev"
