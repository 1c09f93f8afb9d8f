"""Re-runs over a destination whose index a killed run left behind: never a wrong "igual".

Usage: reexecutar_test.py CLI...   (the Linux program, or wine and the Windows one)
A source of notes is organized again and again. Runs are killed (SIGKILL: no time to finish a
block of the index) at random points; between runs, behind the index's back, sources are edited
with their size and modification time given back (touch -r), targets are edited the same way or
replaced by another file of the same size and time, and the index is cut or a byte of it changed.
After every complete run each target must hold its source's bytes and time, and the run must have
said "igual ao existente" only of targets that did. Rounds wait for the next second now and then,
so that the index is trusted when the changes come.
"""
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "notas"))
from apoio_cli import CLI, caminho_da_cli, conferir, falhas  # noqa: E402

N = 1500
# Windows keeps times in units of 100 ns.
RESOLUCAO = 100 if any(p.endswith(".exe") for p in CLI) else 1


def modulo11(s):
    soma = sum(int(c) * (2 + i % 8) for i, c in enumerate(reversed(s)))
    resto = soma % 11
    return "0" if resto < 2 else str(11 - resto)


def chave(numero):
    base = f"3526071122233300018155001{numero:09d}1{numero % 100000000:08d}"
    return base + modulo11(base)


def organizar(origem, destino, matar_depois=None):
    comando = CLI + ["organizar", caminho_da_cli(origem), caminho_da_cli(destino)]
    processo = subprocess.Popen(comando, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if matar_depois is not None:
        time.sleep(matar_depois)
        processo.kill()
    saida, erro = processo.communicate(timeout=600)
    return processo.returncode, saida.decode("utf-8", "replace"), erro.decode("utf-8", "replace")


def proximo_segundo():
    time.sleep(1.05 - time.time() % 1)


class Arvore:
    def __init__(self, tmp):
        self.origem = os.path.join(tmp, "origem")
        self.destino = os.path.join(tmp, "destino")
        os.makedirs(self.destino)
        self.fontes = []
        for i in range(1, N + 1):
            pasta = os.path.join(self.origem, f"{i % 7}")
            os.makedirs(pasta, exist_ok=True)
            k = chave(i)
            fonte = os.path.join(pasta, f"{k}-procNFe.xml")
            with open(fonte, "wb") as f:
                f.write((f"<nota {i:06d}>" + "x" * (500 + i % 3000)).encode())
            alvo = os.path.join(self.destino, "11222333000181", "NFe", "202607", f"{k}-nfe.xml")
            self.fontes.append((fonte, alvo))
        self.indice = os.path.join(self.destino, ".ordivax", "indice")

    def conferir_tudo(self, onde):
        erradas = []
        for fonte, alvo in self.fontes:
            with open(fonte, "rb") as f:
                bytes_fonte = f.read()
            try:
                with open(alvo, "rb") as g:
                    bytes_alvo = g.read()
            except FileNotFoundError:
                erradas.append(f"{alvo}: ausente")
                continue
            if bytes_alvo != bytes_fonte:
                erradas.append(f"{alvo}: bytes diferentes da origem")
            elif os.stat(alvo).st_mtime_ns // RESOLUCAO != os.stat(fonte).st_mtime_ns // RESOLUCAO:
                erradas.append(f"{alvo}: data diferente da origem")
        conferir(erradas == [], f"{onde}: {len(erradas)} cópias erradas, p.ex. {erradas[:3]}")


def mesmo_tamanho_e_data(caminho, rnd):
    """Rewrites a file with other bytes of the same size and gives its time back (touch -r)."""
    st = os.stat(caminho)
    with open(caminho, "rb") as f:
        dados = bytearray(f.read())
    i = rnd.randrange(len(dados))
    dados[i] = ord("A") if dados[i] != ord("A") else ord("B")
    with open(caminho, "wb") as f:
        f.write(dados)
    os.utime(caminho, ns=(st.st_atime_ns, st.st_mtime_ns))


def substituir(caminho, rnd):
    """Another file of the same size and time renamed over this one."""
    st = os.stat(caminho)
    with open(caminho, "rb") as f:
        dados = bytearray(f.read())
    dados[rnd.randrange(len(dados))] ^= 0x01
    outro = caminho + ".outro"
    with open(outro, "wb") as f:
        f.write(dados)
    os.utime(outro, ns=(st.st_atime_ns, st.st_mtime_ns))
    os.replace(outro, caminho)


def mexer(arvore, rnd, onde):
    """Changes behind the index's back: sources, targets and the index itself."""
    for _ in range(rnd.randrange(1, 6)):
        mesmo_tamanho_e_data(rnd.choice(arvore.fontes)[0], rnd)
    existentes = [alvo for _, alvo in arvore.fontes if os.path.isfile(alvo)]
    for _ in range(min(len(existentes), rnd.randrange(0, 4))):
        mesmo_tamanho_e_data(rnd.choice(existentes), rnd)
    for _ in range(min(len(existentes), rnd.randrange(0, 3))):
        substituir(rnd.choice(existentes), rnd)
    if os.path.isfile(arvore.indice) and rnd.random() < 0.3:
        tamanho = os.path.getsize(arvore.indice)
        if rnd.random() < 0.5:
            os.truncate(arvore.indice, rnd.randrange(tamanho))
        else:
            with open(arvore.indice, "r+b") as f:
                f.seek(rnd.randrange(tamanho))
                b = f.read(1)
                f.seek(-1, os.SEEK_CUR)
                f.write(bytes([b[0] ^ 0x10]))


def main():
    rnd = random.Random(int(os.environ.get("ORDIVAX_SEMENTE", "31")))
    with tempfile.TemporaryDirectory() as tmp:
        arvore = Arvore(tmp)
        # How long a whole first run takes, to kill later ones anywhere within it.
        medida = os.path.join(tmp, "medida")
        os.makedirs(medida)
        inicio = time.monotonic()
        organizar(arvore.origem, medida)
        duracao = max(time.monotonic() - inicio, 0.05)
        for rodada in range(12):
            onde = f"rodada {rodada}"
            # Killed somewhere in the run (sometimes before it wrote anything at all).
            organizar(arvore.origem, arvore.destino, matar_depois=rnd.uniform(0, duracao))
            if rodada % 3 == 0:
                proximo_segundo()
            mexer(arvore, rnd, onde)
            codigo, saida, erro = organizar(arvore.origem, arvore.destino)
            conferir(codigo == 0, f"{onde}: código {codigo} ({saida}{erro})")
            arvore.conferir_tudo(onde)
            # Settled, then changed once more: the index is trusted and must not be fooled.
            proximo_segundo()
            organizar(arvore.origem, arvore.destino)
            mexer(arvore, rnd, onde + ", depois de assentado")
            codigo, saida, erro = organizar(arvore.origem, arvore.destino)
            conferir(codigo == 0, f"{onde}, depois de assentado: código {codigo} ({saida}{erro})")
            arvore.conferir_tudo(onde + ", depois de assentado")
            conferir(f"{N} listados:" in saida, f"{onde}: resumo {saida!r}")
    for f in falhas:
        print("FALHOU:", f)
    print(f"reexecutar: {0 if falhas else 1} passed, {1 if falhas else 0} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
