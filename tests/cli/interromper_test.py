"""Ctrl+C and SIGTERM stop ordivax-cli as it goes: the real program, a real signal.

Usage: interromper_test.py CLI
A source of many notes is organized with --relatorio and --notas; once the first copies are in
the destination the process gets SIGINT (then, in a second round, SIGTERM). It must end with its
own code for it (130), every copy whole, no temporary left, the report written with the entries
it left alone as "interrompido", the workbook written for what was decided.
"""
import csv
import io
import os
import signal
import subprocess
import sys
import tempfile
import time

CLI = sys.argv[1:]
falhas = []


def conferir(condicao, mensagem):
    if not condicao:
        falhas.append(mensagem)


def modulo11(s):
    soma = sum(int(c) * (2 + i % 8) for i, c in enumerate(reversed(s)))
    resto = soma % 11
    return "0" if resto < 2 else str(11 - resto)


def chave(numero):
    base = f"3526071122233300018155001{numero:09d}1{numero % 100000000:08d}"
    return base + modulo11(base)


def copias(destino):
    """The files below the destination, its index (.ordivax, a cache of the run's own) left out."""
    for raiz, pastas, nomes in os.walk(destino):
        if raiz == destino and ".ordivax" in pastas:
            pastas.remove(".ordivax")
        for nome in nomes:
            yield os.path.join(raiz, nome)


def rodada(tmp, n, sinal):
    origem = os.path.join(tmp, f"origem-{n}-{sinal}")
    destino = os.path.join(tmp, f"destino-{n}-{sinal}")
    os.makedirs(destino)
    for i in range(1, n + 1):
        pasta = os.path.join(origem, f"{i // 1000:03d}")
        os.makedirs(pasta, exist_ok=True)
        with open(os.path.join(pasta, f"{chave(i)}-procNFe.xml"), "wb") as f:
            f.write((f"<nota {i}>" + "x" * 4000).encode())
    relatorio = os.path.join(tmp, f"relatorio-{n}-{sinal}.csv")
    notas = os.path.join(tmp, f"notas-{n}-{sinal}.csv")
    processo = subprocess.Popen(CLI + ["organizar", "--relatorio", relatorio, "--notas", notas,
                                       origem, destino],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    inicio = time.monotonic()
    enviado = False
    while processo.poll() is None and time.monotonic() - inicio < 120:
        if next(copias(destino), None) is not None and any(
                nome.endswith("-nfe.xml") for nome in copias(destino)):
            processo.send_signal(sinal)
            enviado = True
            break
        time.sleep(0.002)
    saida, erro = processo.communicate(timeout=300)
    if not enviado or processo.returncode == 0:
        return None  # over before the signal: a bigger source
    return origem, destino, relatorio, notas, processo.returncode, saida.decode(), erro.decode()


def conferir_rodada(sinal, resultado):
    origem, destino, relatorio, notas, codigo, saida, erro = resultado
    nome = signal.Signals(sinal).name
    conferir(codigo == 130, f"{nome}: código {codigo}, esperado 130 ({saida}{erro})")
    conferir("Organização interrompida" in saida, f"{nome}: saída {saida!r}")
    temporarios = [c for c in copias(destino) if not c.endswith("-nfe.xml")]
    conferir(temporarios == [], f"{nome}: sobras no destino {temporarios[:3]}")
    # The index of what was done stays, for the next run.
    conferir(os.path.isfile(os.path.join(destino, ".ordivax", "indice")),
             f"{nome}: índice do destino não gravado")
    feitas = 0
    for c in copias(destino):
        if c.endswith("-nfe.xml"):
            feitas += 1
            k = os.path.basename(c)[:44]
            numero = int(k[25:34])
            with open(c, "rb") as f, open(os.path.join(origem, f"{numero // 1000:03d}",
                                                       f"{k}-procNFe.xml"), "rb") as g:
                conferir(f.read() == g.read(), f"{nome}: cópia partida {c}")
    conferir(os.path.isfile(relatorio), f"{nome}: relatório não gravado")
    if not os.path.isfile(relatorio):
        return
    with open(relatorio, "rb") as f:
        linhas = list(csv.reader(io.StringIO(f.read()[3:].decode("utf-8"), newline=""), delimiter=";"))
    situacoes = [linha[1] for linha in linhas[1:]]
    conferir(situacoes.count("copiado") == feitas,
             f"{nome}: {situacoes.count('copiado')} copiados no relatório, {feitas} no destino")
    conferir(situacoes.count("interrompido") > 0, f"{nome}: nada interrompido no relatório")
    conferir(set(situacoes) <= {"copiado", "interrompido"}, f"{nome}: situações {set(situacoes)}")
    conferir(all(linha[4] == "interrompido pelo usuário" for linha in linhas[1:] if linha[1] == "interrompido"),
             f"{nome}: motivo do interrompido")
    conferir(os.path.isfile(notas), f"{nome}: notas não gravadas")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for sinal in (signal.SIGINT, signal.SIGTERM):
            n = 4000
            resultado = None
            while resultado is None and n <= 256000:
                resultado = rodada(tmp, n, sinal)
                n *= 4
            conferir(resultado is not None, f"{signal.Signals(sinal).name}: nunca interrompido a tempo")
            if resultado is not None:
                conferir_rodada(sinal, resultado)
    for f in falhas:
        print("FALHOU:", f)
    print(f"interromper: {0 if falhas else 1} passed, {1 if falhas else 0} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
