#!/usr/bin/env python3
"""Writes, without Ordivax, the files of a destination tree: the file system's own cost of a
layout. Each path of LISTA (relative, one per line) gets 3,000 bytes the way the run writes a
copy (an unnamed file in its folder, named when complete), folders made as they are first
needed, by two processes. The files go in an order fixed by their names alone, unrelated to
their folders, as the run meets them in a source folder; so two lists of the same names in two
layouts are written in the same order.

    bench/escrever-arvore.py LISTA DESTINO"""

import ctypes
import hashlib
import os
import sys

AT_FDCWD = -100
AT_SYMLINK_FOLLOW = 0x400
CONTEUDO = b"x" * 3000


def escrever(destino, caminhos):
    libc = ctypes.CDLL(None, use_errno=True)
    feitas = set()
    for caminho in caminhos:
        alvo = os.path.join(destino, caminho)
        pasta = os.path.dirname(alvo)
        if pasta not in feitas:
            os.makedirs(pasta, exist_ok=True)
            feitas.add(pasta)
        fd = os.open(pasta, os.O_TMPFILE | os.O_WRONLY, 0o644)
        os.write(fd, CONTEUDO)
        if libc.linkat(AT_FDCWD, f"/proc/self/fd/{fd}".encode(), AT_FDCWD, alvo.encode(),
                       AT_SYMLINK_FOLLOW) != 0:
            raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()), alvo)
        os.close(fd)


def main():
    lista, destino = sys.argv[1], sys.argv[2]
    with open(lista) as f:
        caminhos = [linha.rstrip("\n") for linha in f if linha.strip()]
    caminhos.sort(key=lambda c: hashlib.md5(os.path.basename(c).encode()).digest())
    filhos = []
    for i in range(2):
        pid = os.fork()
        if pid == 0:
            escrever(destino, caminhos[i::2])
            os._exit(0)
        filhos.append(pid)
    falhou = False
    for pid in filhos:
        _, estado = os.waitpid(pid, 0)
        falhou = falhou or estado != 0
    sys.exit(1 if falhou else 0)


if __name__ == "__main__":
    main()
