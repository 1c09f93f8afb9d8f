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
  # The deb-src twin of every "deb" entry the machine has for Debian's own suites (the ones named
  # after this release), with the same addresses, suites, components and keys: the addresses come
  # from the machine's configuration, never from here.
  mkdir -p "$tmp/lists/partial" "$tmp/fontes"
  local suite
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  python3 - "$suite" >"$tmp/fontes.sources" <<'PY'
import glob, re, sys

suite = sys.argv[1]
saida = []
def nossa(suites):
    return [s for s in suites if s == suite or s.startswith(suite + "-")]

for arquivo in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        linhas = open(arquivo, encoding="utf-8").read().splitlines()
    except OSError:
        continue
    for linha in linhas:
        m = re.match(r"\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.+)", linha.split("#")[0])
        if m and nossa([m.group(3)]):
            opcoes = (m.group(1) or "").strip()[1:-1].split()
            chave = [o.split("=", 1)[1] for o in opcoes if o.startswith("signed-by=")]
            estrofe = ["Types: deb-src", "URIs: " + m.group(2), "Suites: " + m.group(3),
                       "Components: " + m.group(4).strip()]
            if chave:
                estrofe.append("Signed-By: " + chave[0])
            saida.append("\n".join(estrofe))
for arquivo in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    texto = open(arquivo, encoding="utf-8").read()
    for bloco in re.split(r"\n\s*\n", texto):
        campos = {}
        for linha in bloco.splitlines():
            if linha.startswith("#") or ":" not in linha or linha[:1].isspace():
                continue
            nome, valor = linha.split(":", 1)
            campos[nome.strip().lower()] = valor.strip()
        suites = nossa(campos.get("suites", "").split())
        if "deb" not in campos.get("types", "").split() or not suites or \
                campos.get("enabled", "yes").lower() == "no":
            continue
        estrofe = ["Types: deb-src", "URIs: " + campos.get("uris", ""), "Suites: " + " ".join(suites),
                   "Components: " + campos.get("components", "")]
        if "signed-by" in campos:
            estrofe.append("Signed-By: " + campos["signed-by"])
        saida.append("\n".join(estrofe))
if not saida:
    sys.exit("nenhuma fonte do Debian configurada em /etc/apt")
print("\n\n".join(saida))
PY
  mkdir -p "$tmp/partes"
  mv "$tmp/fontes.sources" "$tmp/partes/fontes.sources"
  : >"$tmp/sources.list"
  local apt_opcoes=(-o "Dir::Etc::SourceList=$tmp/sources.list" -o "Dir::Etc::SourceParts=$tmp/partes"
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
