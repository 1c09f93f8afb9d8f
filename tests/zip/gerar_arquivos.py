#!/usr/bin/env python3
"""Makes the archives of the .zip verdict table with the tools users' archives come from:
Info-ZIP zip, Python's zipfile, bsdtar and 7-Zip; and, from those, the damaged and hostile ones
no tool writes (cut, a flipped byte, bombs, overlapping members, a self-extractor's prefix...).

    TZ=America/Sao_Paulo tests/zip/gerar_arquivos.py PASTA

(DOS times are local: the table expects them written, and read, in São Paulo's time.)

Every source file has the same contents and modification time on every run, so the table's
sizes, CRCs and times are fixed. The table itself is tests/leitor_zip_test.cpp."""

import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

K1 = "35260711222333000181550010000001231123456786"  # NF-e, July 2026
K2 = "35260811222333000181550010000004561123456787"  # NF-e, August 2026
K3 = "35260711222333000181650010000001231123456789"  # NFC-e, July 2026
# 2026-07-15 12:00:00 UTC: the time of every source file.
MTIME = 1784116800

# The folder every tool packs: two notes and a cancellation in "lote/", one note in a folder whose
# name needs more than ASCII.
ARVORE = {
    "lote/" + K1 + "-procNFe.xml": ("<nfeProc>" + K1 + "</nfeProc>\n") * 40,
    "lote/" + K1 + "_110111_01-procEventoNFe.xml": "<procEventoNFe>" + K1 + "</procEventoNFe>\n",
    "São Paulo/Março/" + K2 + "-procNFe.xml": ("<nfeProc>" + K2 + "</nfeProc>\n") * 40,
    K3 + "-procNFe.xml": "<nfeProc>" + K3 + "</nfeProc>\n",
}


def info(nome, metodo=zipfile.ZIP_DEFLATED):
    """A member of 2026-07-15 09:00:00 (a DOS time: local, with no zone)."""
    i = zipfile.ZipInfo(nome, (2026, 7, 15, 9, 0, 0))
    i.compress_type = metodo
    return i


def executar(*args, cwd=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def escrever_arvore(pasta):
    for nome, conteudo in ARVORE.items():
        caminho = os.path.join(pasta, nome)
        os.makedirs(os.path.dirname(caminho), exist_ok=True)
        with open(caminho, "w", encoding="utf-8") as f:
            f.write(conteudo)
        os.utime(caminho, (MTIME, MTIME))


def ler(caminho):
    with open(caminho, "rb") as f:
        return f.read()


def gravar(caminho, dados):
    with open(caminho, "wb") as f:
        f.write(dados)


def offsets_locais(dados):
    """(offset of each local header, in central order) of a plain archive."""
    fim = dados.rindex(b"PK\x05\x06")
    n, _, inicio = struct.unpack_from("<HIL", dados, fim + 10)
    p = inicio
    r = []
    for _ in range(n):
        nn, ne, nc = struct.unpack_from("<HHH", dados, p + 28)
        r.append((p, struct.unpack_from("<L", dados, p + 42)[0]))
        p += 46 + nn + ne + nc
    return r


def main():
    destino = os.path.abspath(sys.argv[1])
    os.makedirs(destino, exist_ok=True)
    tmp = tempfile.mkdtemp()
    try:
        fonte = os.path.join(tmp, "fonte")
        escrever_arvore(fonte)
        d = lambda nome: os.path.join(destino, nome)  # noqa: E731

        # Info-ZIP: stored (with -X, only the DOS time), deflated (with its extended timestamp),
        # with a password, ZIP64 forced, a symbolic link.
        executar("zip", "-q", "-X", "-0", "-r", d("infozip-armazenado.zip"), ".", cwd=fonte)
        executar("zip", "-q", "-9", "-r", d("infozip-deflate.zip"), ".", cwd=fonte)
        executar("zip", "-q", "-X", "-r", "-P", "segredo", d("infozip-senha.zip"), ".", cwd=fonte)
        executar("zip", "-q", "-X", "-fz", "-r", d("infozip-zip64.zip"), ".", cwd=fonte)
        ligacao = os.path.join(tmp, "ligacao")
        os.makedirs(ligacao)
        os.symlink("/etc/passwd", os.path.join(ligacao, K1 + "-procNFe.xml"))
        shutil.copy2(os.path.join(fonte, K3 + "-procNFe.xml"), ligacao)
        executar("zip", "-q", "-X", "-y", "-r", d("infozip-link.zip"), ".", cwd=ligacao)

        # Python: written to a stream that cannot seek (data descriptors after every member), and
        # 65,536 members (the end record then needs ZIP64).
        class Fluxo(io.RawIOBase):
            def __init__(self):
                self.partes = []

            def writable(self):
                return True

            def write(self, b):
                self.partes.append(bytes(b))
                return len(b)

        fluxo = Fluxo()
        with zipfile.ZipFile(fluxo, "w", zipfile.ZIP_DEFLATED) as z:
            for nome, conteudo in ARVORE.items():
                z.writestr(info(nome), conteudo)
        gravar(d("python-fluxo.zip"), b"".join(fluxo.partes))
        with zipfile.ZipFile(d("python-65536.zip"), "w", zipfile.ZIP_STORED) as z:
            for i in range(65536):
                z.writestr(info("n%05d.txt" % i, zipfile.ZIP_STORED), str(i))
        # A name with control characters, and names a careless extractor would follow out.
        with zipfile.ZipFile(d("python-nomes.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            for nome in ["linha\nnova/" + K1 + "-procNFe.xml", "../../fora/" + K2 + "-procNFe.xml",
                         "/absoluto/" + K3 + "-procNFe.xml",
                         "C:\\Windows\\" + K1 + "_110111_01-procEventoNFe.xml"]:
                z.writestr(info(nome), nome)

        # bsdtar: names in code page 850 with neither the UTF-8 flag nor a Unicode field.
        executar("bsdtar", "--format", "zip", "--options", "zip:hdrcharset=CP850", "-cf",
                 d("bsdtar-cp850.zip"), ".", cwd=fonte)

        # 7-Zip: its NTFS time field, and AES (method 99).
        executar("7zz", "a", "-tzip", "-bd", d("7zz.zip"), ".", cwd=fonte)
        executar("7zz", "a", "-tzip", "-bd", "-mem=AES256", "-psegredo", d("7zz-aes.zip"), ".",
                 cwd=fonte)
        # A method Ordivax does not inflate.
        executar("7zz", "a", "-tzip", "-bd", "-mm=BZip2", d("7zz-bzip2.zip"), ".", cwd=fonte)

        base = ler(d("infozip-deflate.zip"))
        # Cut in the middle; not a ZIP at all; empty.
        gravar(d("cortado.zip"), base[: len(base) // 2])
        gravar(d("nao-zip.zip"), "isto não é um .zip\n".encode())
        gravar(d("vazio.zip"), b"PK\x05\x06" + b"\0" * 18)
        # A flipped byte in the first note's compressed data.
        locais = offsets_locais(base)
        nota = next(l for c, l in locais
                    if base[c + 46:c + 46 + 70].startswith(("lote/" + K1 + "-procNFe").encode()))
        nn, ne = struct.unpack_from("<HH", base, nota + 26)
        dados = bytearray(base)
        dados[nota + 30 + nn + ne + 10] ^= 0xFF
        gravar(d("byte-trocado.zip"), bytes(dados))
        # A self-extractor: a program before the archive, its offsets left as they were.
        gravar(d("autoextraivel.zip"), b"MZ" + b"\x90" * 4094 + base)
        # Split over several volumes: the end record says this is disk 1.
        fim = base.rindex(b"PK\x05\x06")
        dados = bytearray(base)
        struct.pack_into("<H", dados, fim + 4, 1)
        gravar(d("volumes.zip"), bytes(dados))

        # Bombs. Members that declare a thousand times the archive; one that inflates beyond what
        # it declares; two central entries on the same bytes (the "non-recursive" bomb).
        zeros = b"\0" * (32 << 20)
        with zipfile.ZipFile(d("bomba.zip"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
            z.writestr(info(K1 + "-procNFe.xml"), zeros)
        mentira = io.BytesIO()
        conteudo = b"<nfeProc/>" * 1000
        with zipfile.ZipFile(mentira, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr(info(K1 + "-procNFe.xml"), conteudo)
        dados = bytearray(mentira.getvalue())
        central = dados.rindex(b"PK\x01\x02")
        pequeno = 100
        struct.pack_into("<L", dados, 22, pequeno)  # the local header's size
        struct.pack_into("<L", dados, central + 24, pequeno)
        crc = zlib.crc32(conteudo[:pequeno])
        struct.pack_into("<L", dados, 14, crc)
        struct.pack_into("<L", dados, central + 16, crc)
        gravar(d("mentiroso.zip"), bytes(dados))
        sobre = io.BytesIO()
        with zipfile.ZipFile(sobre, "w", zipfile.ZIP_STORED) as z:
            z.writestr(info(K1 + "-procNFe.xml", zipfile.ZIP_STORED), "a" * 200)
            z.writestr(info(K2 + "-procNFe.xml", zipfile.ZIP_STORED), "b" * 200)
        dados = bytearray(sobre.getvalue())
        centrais = [p for p, _ in offsets_locais(bytes(dados))]
        struct.pack_into("<L", dados, centrais[1] + 42, 0)  # the second on the first's bytes
        gravar(d("sobrepostos.zip"), bytes(dados))
        # A local header that names another member than its central entry.
        dados = bytearray(ler(d("infozip-armazenado.zip")))
        l = next(l for c, l in offsets_locais(bytes(dados))
                 if dados[c + 46:c + 46 + 70].startswith(("lote/" + K1 + "-procNFe").encode()))
        dados[l + 30 + 6] ^= 0x01
        gravar(d("local-diferente.zip"), bytes(dados))

        # Archives inside archives: one level with notes, and a chain five deep.
        interno = io.BytesIO()
        with zipfile.ZipFile(interno, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr(info("dia1/" + K1 + "-procNFe.xml"), ARVORE["lote/" + K1 + "-procNFe.xml"])
        with zipfile.ZipFile(d("aninhado.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr(info("dias.ZIP"), interno.getvalue())
            z.writestr(info(K3 + "-procNFe.xml"), ARVORE[K3 + "-procNFe.xml"])
        camada = ARVORE[K3 + "-procNFe.xml"].encode()
        nome = K3 + "-procNFe.xml"
        for nivel in range(5, 0, -1):
            b = io.BytesIO()
            with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr(info(nome), camada)
            camada, nome = b.getvalue(), "n%d.zip" % nivel
        gravar(d("profundo.zip"), camada)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
