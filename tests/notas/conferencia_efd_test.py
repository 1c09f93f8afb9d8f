"""The check against the books, run by the real program and read back by openpyxl: a client's
notes (notas_fiscais.py) against an EFD ICMS/IPI file written here from the practical guide's
layouts, in Latin-1, with differences planted; the CSV form; a file that is no EFD.

Usage: conferencia_efd_test.py CLI [ARG...]
"""
import csv
import datetime
import os
import subprocess
import sys
import tempfile

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_cli import CLI, caminho_da_cli, conferir, falhas, igual  # noqa: E402
import notas_fiscais as nf  # noqa: E402
import planilha_especies_test as pe  # noqa: E402

EMPRESA = "11222333000181"
CLIENTE = "99888777000166"


def organizar(origem, destino, *opcoes):
    os.makedirs(destino, exist_ok=True)
    comando = CLI + ["organizar", *opcoes, caminho_da_cli(origem), caminho_da_cli(destino)]
    r = subprocess.run(comando, capture_output=True, timeout=600)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def linha(n, campos):
    v = [""] * n
    for i, s in campos.items():
        v[i - 1] = s
    return "|" + "|".join(v) + "|"


def c100(k, vl_icms="180,00", ind_oper="1", cod_sit="00", dt_doc="10072026"):
    return [linha(29, {1: "C100", 2: ind_oper, 3: "0", 4: "CLI", 5: k[20:22], 6: cod_sit, 7: k[22:25],
                       8: str(int(k[25:34])), 9: k, 10: dt_doc, 11: dt_doc, 12: "1234,50", 14: "0,50",
                       16: "1234,50", 18: "10,00", 19: "0", 20: "0", 21: "1000,00", 22: vl_icms,
                       23: "0", 24: "0", 25: "5,02"}),
            linha(12, {1: "C190", 2: "000", 3: "5102", 5: "1234,50"})]


K = {n: nf.chave(numero=n) for n in range(1, 8)}
K_CTE = nf.chave(modelo="57", numero=21)
K_CTE_SEM = nf.chave(modelo="57", numero=22)


def d100(k, vl_icms):
    return [linha(25, {1: "D100", 2: "1", 3: "0", 4: "CLI", 5: "57", 6: "00", 7: "1", 9: str(int(k[25:34])),
                       10: k, 11: "10072026", 12: "10072026", 15: "1500,50", 19: "1500,50", 20: vl_icms}),
            linha(9, {1: "D190", 2: "000", 3: "5353"})]


def efd(registros):
    linhas = [linha(15, {1: "0000", 2: "019", 3: "0", 4: "01072026", 5: "31072026", 6: "MÁQUINAS AGRÍCOLAS",
                         7: EMPRESA, 9: "SP"}),
              linha(13, {1: "0150", 2: "CLI", 3: "CLIENTE DE TESTE", 4: "1058", 5: CLIENTE})]
    linhas += registros
    linhas.append(linha(2, {1: "9999", 2: str(len(linhas) + 1)}))
    return ("\r\n".join(linhas) + "\r\n").encode("latin-1")


def montar(tmp):
    origem = os.path.join(tmp, "origem")
    os.makedirs(origem)
    arquivos = {
        # Booked as it is.
        f"{K[1]}-procNFe.xml": nf.nota(K[1]),
        # Booked with another ICMS.
        f"{K[2]}-procNFe.xml": nf.nota(K[2]),
        # Not booked.
        f"{K[3]}-procNFe.xml": nf.nota(K[3]),
        # Cancelled, and booked as regular.
        f"{K[4]}-procNFe.xml": nf.nota(K[4]),
        f"{K[4]}_110111_01-procEventoNFe.xml": nf.evento(K[4], "110111"),
        # Booked on another day, and as an entry.
        f"{K[6]}-procNFe.xml": nf.nota(K[6]),
        # A CT-e for the client (its tomador, the recipient), booked with another ICMS; another
        # not booked.
        "frete.xml": pe.cte(K_CTE, "<toma3><toma>3</toma></toma3>",
                            pe.parte("rem", EMPRESA, "EMPRESA") + pe.parte("dest", CLIENTE, "CLIENTE")),
        "frete-2.xml": pe.cte(K_CTE_SEM, "<toma3><toma>3</toma></toma3>",
                              pe.parte("rem", EMPRESA, "EMPRESA") + pe.parte("dest", CLIENTE, "CLIENTE")),
    }
    for nome, conteudo in arquivos.items():
        with open(os.path.join(origem, nome), "wb") as f:
            f.write(conteudo)
    pasta_efd = os.path.join(tmp, "efd")
    os.makedirs(pasta_efd)
    registros = (c100(K[1]) + c100(K[2], vl_icms="181,00") + c100(K[4]) + c100(K[5]) +
                 c100(K[6], ind_oper="0", dt_doc="11072026") + d100(K_CTE, "180,00"))
    with open(os.path.join(pasta_efd, "SPED-202607.txt"), "wb") as f:
        f.write(efd(registros))
    return origem, pasta_efd


def conferir_memoria(tmp, origem):
    # A file of 200 MB (a supermarket's items), made here and never stored: read in bounded
    # memory, whatever its size. The peak of the program alone, measured from a process of its own.
    if any(p.endswith(".exe") for p in CLI):
        return  # under Wine the peak is the emulator's
    grande = os.path.join(tmp, "grande.txt")
    c170 = linha(38, {1: "C170", 2: "1", 3: "7891000100103", 4: "ARROZ TIPO 1 5KG", 5: "2,00000", 6: "UN",
                      7: "25,90", 10: "000", 11: "5102"}) + "\r\n"
    bloco = "".join(c100(K[1])[0] + "\r\n" + c170 * 300 for _ in range(10)).encode("latin-1")
    n_blocos = 200 * 2**20 // len(bloco) + 1
    with open(grande, "wb") as f:
        f.write(efd([])[:-len("|9999|3|\r\n")])
        for _ in range(n_blocos):
            f.write(bloco)
    medir = ("import resource, subprocess, sys\n"
             "r = subprocess.run(sys.argv[1:], capture_output=True)\n"
             "print(r.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    destino = os.path.join(tmp, "d-memoria")
    os.makedirs(destino, exist_ok=True)
    r = subprocess.run([sys.executable, "-c", medir, *CLI, "organizar", "--efd", grande, "--conferencia-efd",
                        os.path.join(tmp, "c-memoria.csv"), origem, destino], capture_output=True, timeout=600)
    codigo, pico_kb = (int(x) for x in r.stdout.split())
    print(f"pico de memória com {os.path.getsize(grande) / 2**20:.0f} MB de EFD: {pico_kb / 1024:.0f} MB")
    igual(codigo, 0, "código com o arquivo de 200 MB (incompleto, sem 9999, não é erro)")
    conferir(pico_kb < 120 * 1024, f"pico de memória com 200 MB de EFD: {pico_kb / 1024:.0f} MB")
    os.remove(grande)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        origem, pasta_efd = montar(tmp)
        destino = os.path.join(tmp, "destino")
        saida = os.path.join(tmp, "conferencia.xlsx")
        codigo, out, err = organizar(origem, destino, "--efd", caminho_da_cli(pasta_efd), "--conferencia-efd",
                                     caminho_da_cli(saida))
        igual(codigo, 0, f"código de saída ({out}{err})")
        conferir("reconhecimento pelo conteúdo foi ligado" in out, f"aviso do --conteudo: {out!r}")
        conferir("8 divergências com a EFD" in out, f"linha do resumo: {out!r}")
        livro = openpyxl.load_workbook(saida)
        igual(livro.sheetnames, ["Conferência EFD", "Resumo EFD"], "abas")
        aba = livro["Conferência EFD"]
        cab = [c.value for c in aba[1]]
        igual(cab, ["divergencia", "chave", "modelo", "serie", "numero", "operacao", "participante",
                    "participante_nome", "campo", "valor_xml", "valor_efd", "situacao_xml", "cod_sit",
                    "arquivo_xml", "arquivo_efd", "linha_efd"], "colunas")
        linhas = [dict(zip(cab, r)) for r in aba.iter_rows(min_row=2)]
        achado = {(r["divergencia"].value, r["chave"].value, r["campo"].value) for r in linhas}
        igual(achado, {("Valor diferente", K[2], "VL_ICMS"), ("XML sem escrituração", K[3], None),
                       ("Cancelada e escriturada como regular", K[4], None), ("Escriturada sem XML", K[5], None),
                       ("Data diferente", K[6], "DT_DOC"), ("Indicador diferente", K[6], "IND_OPER"),
                       ("Valor diferente", K_CTE, "VL_ICMS"), ("XML sem escrituração", K_CTE_SEM, None)},
              "divergências")
        for r in linhas:
            if r["campo"].value == "VL_ICMS" and r["chave"].value == K[2]:
                igual((r["valor_xml"].value, r["valor_efd"].value), (180, 181), "valores como números")
                igual(r["valor_xml"].number_format, "#,##0.00", "formato de dinheiro")
                igual((r["operacao"].value, r["participante"].value, r["participante_nome"].value,
                       r["situacao_xml"].value, r["cod_sit"].value),
                      ("Emitida", CLIENTE, "CLIENTE DE TESTE", "Autorizada", "00"), "a linha da nota")
                conferir(isinstance(r["linha_efd"].value, int) and r["linha_efd"].value > 2,
                         f"linha da EFD: {r['linha_efd'].value!r}")
                conferir(r["arquivo_efd"].value.endswith("SPED-202607.txt"), "arquivo da EFD")
            if r["campo"].value == "DT_DOC":
                igual((r["valor_xml"].value, r["valor_efd"].value),
                      (datetime.datetime(2026, 7, 10), datetime.datetime(2026, 7, 11)), "datas como datas")
        resumo = livro["Resumo EFD"]
        rcab = [c.value for c in resumo[1]]
        rlinhas = [dict(zip(rcab, [c.value for c in r])) for r in resumo.iter_rows(min_row=2)]
        igual({(r["divergencia"], r["quantidade"]) for r in rlinhas},
              {("Valor diferente", 2), ("XML sem escrituração", 2), ("Cancelada e escriturada como regular", 1),
               ("Escriturada sem XML", 1), ("Data diferente", 1), ("Indicador diferente", 1)}, "resumo")
        igual({(r["empresa"], r["inicio"], r["fim"], r["documentos_efd"], r["documentos_xml"]) for r in rlinhas},
              {(EMPRESA, datetime.datetime(2026, 7, 1), datetime.datetime(2026, 7, 31), 6, 7)}, "período")
        for r in linhas:
            if r["chave"].value == K_CTE:
                igual((r["modelo"].value, r["valor_xml"].value, r["valor_efd"].value, r["participante"].value),
                      ("57", 180.06, 180, CLIENTE), "o CT-e")

        # The CSV form: the summary beside it; a preview makes the same check.
        saida_csv = os.path.join(tmp, "conferencia.csv")
        codigo, out, err = organizar(origem, os.path.join(tmp, "previa"), "--simular", "--efd",
                                     caminho_da_cli(os.path.join(pasta_efd, "SPED-202607.txt")),
                                     "--conferencia-efd", caminho_da_cli(saida_csv))
        igual(codigo, 0, f"código da prévia ({out}{err})")
        with open(saida_csv, encoding="utf-8-sig") as f:
            igual(len(list(csv.reader(f, delimiter=";"))), 9, "linhas do CSV")
        conferir(os.path.exists(os.path.join(tmp, "conferencia-resumo.csv")), "CSV do resumo")

        # What is no EFD: said, and the exit code says it.
        falso = os.path.join(tmp, "falso.txt")
        with open(falso, "wb") as f:
            f.write(b"%PDF-1.4\n")
        codigo, out, err = organizar(origem, os.path.join(tmp, "d3"), "--efd", caminho_da_cli(falso),
                                     "--conferencia-efd", caminho_da_cli(os.path.join(tmp, "c3.xlsx")))
        igual(codigo, 1, "código com um arquivo que não é EFD")
        conferir("não é um arquivo da EFD ICMS/IPI" in err, f"mensagem: {err!r}")
        # Each option asks for the other.
        codigo, out, err = organizar(origem, os.path.join(tmp, "d4"), "--efd", caminho_da_cli(falso))
        conferir(codigo != 0 and "--conferencia-efd" in err, f"--efd sozinho: {codigo} {err!r}")
        conferir_memoria(tmp, origem)
    for f in falhas:
        print("FALHOU:", f)
    print(f"conferência com a EFD: {0 if falhas else 1} passed, {1 if falhas else 0} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
