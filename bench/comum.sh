# What the benchmark scripts share, sourced by each: the project's root, the packages, the build
# of ordivax-cli and of the tree generator, and the generated trees, made once and kept.
#   $pasta   where trees and results go ($ORDIVAX_BENCH_DIR, default /tmp/ordivax-bench)
#   $cli     the ordivax-cli being measured
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"
source scripts/dependencias.sh
# The default preset also builds the window, so its packages are needed too.
# shellcheck disable=SC2086
instalar_pacotes $PACOTES_BASE $PACOTES_JANELA $PACOTES_BENCH python3 zip unzip

pasta=${ORDIVAX_BENCH_DIR:-/tmp/ordivax-bench}
mkdir -p "$pasta"
cmake --preset default >/dev/null
cmake --build --preset default --target ordivax-cli gerar_arvore >/dev/null
cli="$raiz/build/default/cli/ordivax-cli"

# gerar_uma_vez PASTA QUANTIDADE SEMENTE [--conteudo|--zip|--grandes]: the tree of gerar_arvore,
# made only when it is not there yet, or was made by another version of the generator.
gerar_uma_vez() {
  local versao
  versao=$(cat bench/gerar_arvore.cpp tests/documentos_nfe.cpp tests/documentos_especies.cpp | md5sum | cut -d' ' -f1)
  if [ "$(cat "$1.pronto" 2>/dev/null)" != "$versao" ]; then
    rm -rf "$1" "$1.pronto"
    build/default/bench/gerar_arvore "$@"
    echo "$versao" >"$1.pronto"
  fi
}
