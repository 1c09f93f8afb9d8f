#!/usr/bin/env bash
# Compares the organizing run of an earlier commit with the current build on the same generated
# tree, alternating the two programs run after run (a shared machine drifts; alternating keeps the
# drift out of the comparison), for the first run into an empty destination and the re-run over
# the organized one. Prints the medians and the ratio current / earlier.
#
#   bench/comparar-versoes.sh COMMIT [QUANTIDADE=100000] [EXECUCOES=11] [SEMENTE=7]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
source scripts/dependencias.sh
# shellcheck disable=SC2086
instalar_pacotes $PACOTES_BASE python3

commit=$1
n=${2:-100000}
execucoes=${3:-11}
semente=${4:-7}
pasta=${ORDIVAX_BENCH_DIR:-/tmp/ordivax-bench}
src="$pasta/src-$n-$semente"
anterior="$pasta/versao-$commit"

cmake --preset default >/dev/null
cmake --build --preset default --target ordivax-cli gerar_arvore >/dev/null
if [ ! -x "$anterior/b/cli/ordivax-cli" ]; then
  rm -rf "$anterior"
  git worktree add -f --detach "$anterior" "$commit" >/dev/null
  cmake -S "$anterior" -B "$anterior/b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORDIVAX_BUILD_TESTS=OFF -DORDIVAX_BUILD_APP=OFF -DORDIVAX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$anterior/b" --target ordivax-cli >/dev/null
fi
mkdir -p "$pasta"
if [ ! -f "$src.pronto" ]; then
  rm -rf "$src"
  build/default/bench/gerar_arvore "$src" "$n" "$semente"
  touch "$src.pronto"
fi

python3 - "$anterior/b/cli/ordivax-cli" "$raiz/build/default/cli/ordivax-cli" "$src" \
  "$pasta/dst-comparacao" "$execucoes" <<'PY'
import shutil, statistics, subprocess, sys, time
anterior, atual, src, dst, n = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])

def rodar(cli, vazio):
    if vazio:
        shutil.rmtree(dst, ignore_errors=True)
        subprocess.run(["mkdir", "-p", dst], check=True)
    t = time.perf_counter()
    subprocess.run([cli, "organizar", src, dst], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t

for nome, vazio in (("primeira execucao", True), ("reexecucao", False)):
    tempos = {anterior: [], atual: []}
    rodar(atual, True)  # warm-up, and the organized tree for the re-runs
    for i in range(n):
        for cli in ((anterior, atual) if i % 2 == 0 else (atual, anterior)):
            tempos[cli].append(rodar(cli, vazio))
    a, b = statistics.median(tempos[anterior]), statistics.median(tempos[atual])
    print(f"{nome}: anterior {a:.3f} s, atual {b:.3f} s, atual / anterior {b / a:.3f}")
shutil.rmtree(dst, ignore_errors=True)
PY
