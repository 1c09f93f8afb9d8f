#!/usr/bin/env python3
"""Writes the EFD ICMS/IPI of a company's notes, from the CSV of the notes workbook of a run
(ordivax-cli organizar --notas X.csv): one C100 with its C190 per note the company issued or
received, with the notes' own values, the way its books would hold them. For the benchmark of the
check against the books.

    bench/escrever-efd.py NOTAS.csv CNPJ SAIDA.txt
"""
import csv
import sys


def linha(n, campos):
    v = [""] * n
    for i, s in campos.items():
        v[i - 1] = s
    return "|" + "|".join(v) + "|"


def sem_formula(s):
    # The workbook's CSV writes codes as ="...".
    return s[2:-1] if s.startswith('="') and s.endswith('"') else s


def main():
    notas, cnpj, saida = sys.argv[1], sys.argv[2], sys.argv[3]
    linhas = [linha(15, {1: "0000", 2: "019", 3: "0", 4: "01012021", 5: "31122026", 6: "EMPRESA",
                         7: cnpj, 9: "SP"})]
    participantes = {}
    documentos = []
    with open(notas, encoding="utf-8-sig", newline="") as f:
        for r in csv.DictReader(f, delimiter=";"):
            chave = sem_formula(r["chave"])
            emitente = sem_formula(r["emitente"])
            destinatario = sem_formula(r["destinatario"])
            if len(chave) != 44 or cnpj not in (emitente, destinatario):
                continue
            outro = destinatario if emitente == cnpj else emitente
            participantes.setdefault(outro, f"P{len(participantes) + 1}")
            data = r["emissao"][:10].split("/")
            dt = "".join(data) if len(data) == 3 else ""
            emitida = emitente == cnpj
            modelo, serie, numero = chave[20:22], chave[22:25], str(int(chave[25:34]))
            if r["situacao"] == "Cancelada":
                # A cancelled note: its identity only, as the guide asks.
                documentos.append(linha(29, {1: "C100", 2: "1" if emitida else "0", 3: "0" if emitida else "1",
                                             5: modelo, 6: "02", 7: serie, 8: numero, 9: chave}))
                continue
            documentos.append(linha(29, {
                1: "C100", 2: "1" if emitida else "0", 3: "0" if emitida else "1", 4: participantes[outro],
                5: modelo, 6: "00", 7: serie, 8: numero, 9: chave, 10: dt, 11: dt,
                12: r["valor"], 14: r["desconto"], 16: r["produtos"], 18: r["frete"], 19: r["seguro"],
                20: r["outras"], 21: r["bc_icms"], 22: r["icms"], 23: r["bc_icms_st"], 24: r["icms_st"],
                25: r["ipi"]}))
            # The items' CFOP, mirrored in a received note's books.
            documentos.append(linha(12, {1: "C190", 2: "000", 3: "5102" if emitida else "1102", 5: r["valor"]}))
    for doc, codigo in participantes.items():
        linhas.append(linha(13, {1: "0150", 2: codigo, 3: "PARTICIPANTE", 4: "1058",
                                 5 if len(doc) == 14 else 6: doc}))
    linhas += documentos
    linhas.append(linha(2, {1: "9999", 2: str(len(linhas) + 1)}))
    with open(saida, "wb") as f:
        f.write(("\r\n".join(linhas) + "\r\n").encode("latin-1", "replace"))
    print(f"{sum(1 for d in documentos if d.startswith('|C100|'))} C100 em {saida}")


if __name__ == "__main__":
    main()
