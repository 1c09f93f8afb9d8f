#!/usr/bin/env python3
"""Times commands against each other, alternating them run after run (a shared machine drifts;
alternating keeps the drift out of the comparison), each after its own preparation (untimed).
Prints each command's median wall time with its median processor time (user and system), and
the ratio of each median to the last command's with the spread of the per-round ratios (their
25th to 75th percentile, and the whole range).

    bench/intercalar.py EXECUCOES JSON  NOME PREPARO COMANDO  [NOME PREPARO COMANDO ...]

Commands and preparations are shell commands; the last command is the reference."""

import json
import os
import statistics
import subprocess
import sys
import time


def executar(comando):
    """Wall, user and system seconds of one run of a shell command (its children included)."""
    t = time.perf_counter()
    processo = subprocess.Popen(comando, shell=True, stdout=subprocess.DEVNULL)
    _, estado, uso = os.wait4(processo.pid, 0)
    parede = time.perf_counter() - t
    processo.returncode = os.waitstatus_to_exitcode(estado)
    if processo.returncode != 0:
        raise subprocess.CalledProcessError(processo.returncode, comando)
    return parede, uso.ru_utime, uso.ru_stime


def main():
    execucoes, saida = int(sys.argv[1]), sys.argv[2]
    resto = sys.argv[3:]
    comandos = [resto[i:i + 3] for i in range(0, len(resto), 3)]
    tempos = {nome: [] for nome, _, _ in comandos}
    usuario = {nome: [] for nome, _, _ in comandos}
    sistema = {nome: [] for nome, _, _ in comandos}
    for rodada in range(execucoes + 1):  # the first round warms the caches and is not kept
        ordem = comandos if rodada % 2 == 0 else list(reversed(comandos))
        for nome, preparo, comando in ordem:
            subprocess.run(preparo, shell=True, check=True)
            parede, u, s = executar(comando)
            if rodada > 0:
                tempos[nome].append(parede)
                usuario[nome].append(u)
                sistema[nome].append(s)
    referencia = comandos[-1][0]
    resultado = {}
    for nome, _, _ in comandos:
        mediana = statistics.median(tempos[nome])
        razoes = sorted(a / b for a, b in zip(tempos[nome], tempos[referencia]))
        q = statistics.quantiles(razoes, n=4) if len(razoes) > 1 else [razoes[0]] * 3
        resultado[nome] = {"mediana": mediana, "tempos": tempos[nome],
                           "usuario": statistics.median(usuario[nome]),
                           "sistema": statistics.median(sistema[nome]),
                           "razao": mediana / statistics.median(tempos[referencia]),
                           "razao_q1": q[0], "razao_q3": q[2],
                           "razao_min": razoes[0], "razao_max": razoes[-1]}
        r = resultado[nome]
        print(f"{nome}: mediana {mediana:.3f} s (usuário {r['usuario']:.3f} s, sistema "
              f"{r['sistema']:.3f} s)", end="")
        if nome != referencia:
            print(f", / {referencia} = {r['razao']:.3f} (rodadas: {r['razao_q1']:.3f} a "
                  f"{r['razao_q3']:.3f}, extremos {r['razao_min']:.3f} a {r['razao_max']:.3f})",
                  end="")
        print()
    with open(saida, "w") as f:
        json.dump(resultado, f, indent=1)


if __name__ == "__main__":
    main()
