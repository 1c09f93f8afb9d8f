"""What the tests that run ordivax-cli and read its outputs back share: the command (from the
test's arguments: the Linux program, or wine with the Windows one), the paths as it sees them,
and the findings gathered, reported at the end."""
import sys

CLI = sys.argv[1:]
falhas = []


def conferir(condicao, mensagem):
    if not condicao:
        falhas.append(mensagem)


def igual(obtido, esperado, onde):
    conferir(obtido == esperado, f"{onde}: {obtido!r}, esperado {esperado!r}")


def caminho_da_cli(caminho):
    # The Windows program under Wine sees the Linux folders through drive Z:.
    if any(p.endswith(".exe") for p in CLI):
        return "Z:" + caminho.replace("/", "\\")
    return caminho
