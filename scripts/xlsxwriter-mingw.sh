# Builds libxlsxwriter for the Windows programs, static, from Debian's own source package of the
# version Debian ships for Linux (libxlsxwriter-dev), with Debian's MinGW-w64 and its static zlib
# for MinGW: Debian has no MinGW build of it. The source is fetched with apt-get source through a
# source list kept in a temporary folder (the machine's own lists are not touched) and never kept
# in the repository. Sourced by the scripts that build for Windows; installs into
# build/mingw-deps, which the windows preset searches, and does nothing when the same version is
# there already. Numbers are written by the library's own conversion (USE_DTOA_LIBRARY), never by
# the C runtime's printf, whose decimal separator follows the locale.
construir_xlsxwriter_mingw() {
  local raiz=$PWD
  local prefixo=$raiz/build/mingw-deps
  # The version, and what the build below changes: a different one is built anew.
  local versao
  versao="$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev) dtoa"
  if [ -f "$prefixo/lib/libxlsxwriter.a" ] && [ "$(cat "$prefixo/versao-xlsxwriter" 2>/dev/null)" = "$versao" ]; then
    return 0
  fi
  echo "Compilando libxlsxwriter $versao para Windows (fonte do Debian)"
  local tmp
  tmp=$(mktemp -d)
  # The deb-src twin of every "deb" entry the machine has for Debian itself.
  mkdir -p "$tmp/lists/partial" "$tmp/fontes"
  local suite
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  {
    echo "deb-src http://deb.debian.org/debian $suite main"
    echo "deb-src http://deb.debian.org/debian $suite-updates main"
    echo "deb-src http://deb.debian.org/debian-security $suite-security main"
  } >"$tmp/sources.list"
  local apt_opcoes=(-o "Dir::Etc::SourceList=$tmp/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$tmp/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
  apt-get "${apt_opcoes[@]}" update -qq
  (cd "$tmp/fontes" && apt-get "${apt_opcoes[@]}" source -qq "libxlsxwriter=${versao%% *}" >/dev/null)
  local fonte
  fonte=$(find "$tmp/fontes" -mindepth 1 -maxdepth 1 -type d | head -1)
  cmake -S "$fonte" -B "$tmp/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefixo" \
    -DBUILD_SHARED_LIBS=OFF -DZLIB_USE_STATIC_LIBS=ON -DUSE_SYSTEM_MINIZIP=OFF \
    -DUSE_DTOA_LIBRARY=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >/dev/null
  cmake --build "$tmp/build" -j "$(nproc)" >/dev/null
  cmake --install "$tmp/build" >/dev/null
  echo "$versao" >"$prefixo/versao-xlsxwriter"
  rm -rf "$tmp"
}
