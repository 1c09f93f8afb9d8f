"""The notes workbook read back by an independent reader (openpyxl), cell types included.

Usage: planilha_notas_test.py CLI [ARG...]
  CLI is the command that runs ordivax-cli: the Linux program, or wine with the Windows one.
A folder of notes as issuers' systems write them (notas_fiscais.py) is organized with --notas,
as .xlsx and as .csv, and by a preview; every row and cell that matters is checked.
"""
import csv
import datetime
import io
import os
import subprocess
import sys
import tempfile

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_cli import CLI, caminho_da_cli, conferir, falhas, igual  # noqa: E402
import notas_fiscais as nf  # noqa: E402


def organizar(origem, destino, planilha, *opcoes):
    # Each issuer its folder: the listing's order (the system's) then decides nothing.
    comando = CLI + ["organizar", "--conteudo", "--por-emitente", "--notas", caminho_da_cli(planilha), *opcoes,
                     caminho_da_cli(origem), caminho_da_cli(destino)]
    r = subprocess.run(comando, capture_output=True, timeout=600)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


K = {nome: nf.chave(numero=n) for n, nome in enumerate(
    ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"], start=1)}
K["D"] = nf.chave(numero=4, modelo="65")
K["C"] = nf.chave(numero=3, aamm="1607")
K["E"] = nf.chave(numero=5, aamm="1005")


def montar(origem):
    arquivos = {
        # 4.00, compact, UTF-8, xmlns:xsi on nfeProc, the tax reform's totals; by its name.
        f"{K['A']}-procNFe.xml": nf.nota(K["A"], xsi=True, ibscbs=True),
        # Pretty-printed ISO-8859-1 to a person (CPF), by its name (recognition by content takes
        # UTF-8 only); cancelled below, by an event recognised by content.
        f"{K['B']}-procNFe.xml": nf.nota(K["B"], indentar=True, latin1=True, dest=("CPF", "12345678901"),
                                            tpnf="0", finnfe="4", natop="DEVOLUÇÃO DE VENDA"),
        # 3.10 to a foreigner, recognised by content.
        "NFe" + K["C"] + ".xml": nf.nota(K["C"], versao="3.10", dest=("idEstrangeiro", "PASS12345"),
                                        indentar=True, xsi=True),
        # An NFC-e with no recipient and 990 items.
        f"{K['D']}-procNFe.xml": nf.nota(K["D"], dest=None,
                                         itens=[nf.item(i, vprod="1.00", qcom="1.0000", vun="1.0000")
                                                for i in range(1, 991)]),
        # 2.00's dEmi.
        f"{K['E']}-procNFe.xml": nf.nota(K["E"], versao="2.00"),
        # The test environment, filed by its name: the workbook still says what it is.
        f"{K['F']}-procNFe.xml": nf.nota(K["F"], tpamb="2"),
        # Cut short: the row keeps the key and says why.
        f"{K['G']}-procNFe.xml": nf.nota(K["G"])[:700],
        # A total that is no number.
        f"{K['H']}-procNFe.xml": nf.nota(K["H"], vprod="12,50"),
        # Twenty items whose vProd is 1,990 characters of no number: an observation longer than a
        # cell holds, cut to fit.
        f"{K['N']}-procNFe.xml": nf.nota(K["N"], itens=[nf.item(i, vprod="9" * 1000 + "," + "9" * 989)
                                                         for i in range(1, 21)]),
        f"{K['I']}-procNFe.xml": nf.nota(K["I"], cstat="302"),
        f"{K['J']}-procNFe.xml": nf.nota(K["J"], cstat="204"),
        # No protocol, but named as authorised; and a protocol of another key.
        f"{K['K']}-procNFe.xml": nf.nota(K["K"], protocolo=False),
        f"{K['L']}-procNFe.xml": nf.nota(K["L"], cstat="101"),
        f"{K['M']}-procNFe.xml": nf.nota(K["M"], chave_protocolo=K["A"]),
        # Events: B cancelled (by content), two correction letters of A, one of them twice.
        "cancelamento B.xml": nf.evento(K["B"], "110111", data="2026-07-12T08:30:00-03:00"),
        f"{K['A']}_110110_01-procEventoNFe.xml": nf.evento(K["A"], "110110", 1),
        f"backup/{K['A']}_110110_01-procEventoNFe.xml": nf.evento(K["A"], "110110", 1),
        f"{K['A']}_110110_02-procEventoNFe.xml": nf.evento(K["A"], "110110", 2),
        # A test-environment note recognised by content is not filed (nor in the workbook).
        "homologacao.xml": nf.nota(nf.chave(numero=99), tpamb="2"),
    }
    for nome, conteudo in arquivos.items():
        caminho = os.path.join(origem, nome)
        os.makedirs(os.path.dirname(caminho), exist_ok=True)
        with open(caminho, "wb") as f:
            f.write(conteudo)


def linhas_por_chave(aba):
    cabecalho = [c.value for c in aba[1]]
    return cabecalho, {linha[0].value: dict(zip(cabecalho, linha)) for linha in aba.iter_rows(min_row=2)}


def conferir_xlsx(caminho, origem, destino, simulado):
    livro = openpyxl.load_workbook(caminho)
    igual(livro.sheetnames, ["Notas", "Itens"], "abas")
    notas = livro["Notas"]
    cab, n = linhas_por_chave(notas)
    igual(cab[:5], ["chave", "modelo", "serie", "numero", "emissao"], "cabeçalho de Notas")
    igual(cab[-8:], ["autorizacao", "situacao", "cancelamento", "cartas_correcao", "arquivo", "organizacao",
                     "assinatura", "observacao"], "fim do cabeçalho de Notas")
    igual(len(cab), 43, "colunas de Notas")
    igual(cab.index("operacao"), cab.index("tipo") + 1, "operacao logo depois de tipo")
    igual({linha["operacao"].value for linha in n.values()}, {None}, "operacao vazia sem empresa")
    conferir(notas["A1"].font.b, "cabeçalho em negrito")
    igual(notas.freeze_panes, "A2", "cabeçalho congelado")
    conferir(notas.auto_filter.ref is not None and notas.auto_filter.ref.startswith("A1:"), "autofiltro")
    igual(sorted(n), sorted(k for nome, k in K.items()), "uma linha por nota")

    a = n[K["A"]]
    igual(a["chave"].data_type, "s", "chave como texto")
    igual(a["modelo"].value, "55", "modelo")
    igual((a["serie"].value, a["numero"].value), (1, 1), "série e número")
    igual(a["emissao"].value, datetime.datetime(2026, 7, 10, 10, 15, 30), "emissão sem o fuso")
    igual(a["emissao"].number_format, "dd/mm/yyyy hh:mm", "formato da emissão")
    igual(a["emitente"].value, K["A"][6:20], "emitente")
    igual(a["emitente_nome"].value, "MÁQUINAS AGRÍCOLAS ÇÃO & CIA LTDA", "nome com referências")
    igual(a["emitente_ie"].value, "012345678901", "IE com o zero")
    igual(a["destinatario"].value, "99888777000166", "CNPJ do destinatário inteiro")
    igual((a["tipo"].value, a["finalidade"].value), ("Saída", "Normal"), "tipo e finalidade")
    igual(a["produtos"].value, 1234.5, "vProd")
    igual(a["produtos"].number_format, "#,##0.00", "formato de dinheiro")
    igual(a["icms_desonerado"].value, 0, "vICMSDeson zero")
    igual((a["bc_ibs_cbs"].value, a["ibs"].value, a["cbs"].value), (1000, 1, 9), "totais da reforma")
    igual(a["protocolo"].value, "135260000000001", "protocolo como texto")
    igual(a["autorizacao"].value, datetime.datetime(2026, 7, 10, 10, 15, 35), "autorização")
    igual(a["situacao"].value, "Autorizada", "situação de A")
    igual(a["cartas_correcao"].value, 2, "cartas de correção, a repetida uma vez")
    igual(a["cancelamento"].value, None, "sem cancelamento")
    igual(a["observacao"].value, None, "sem observação")

    b = n[K["B"]]
    igual(b["destinatario"].value, "***.456.789-**", "CPF mascarado")
    igual((b["tipo"].value, b["finalidade"].value), ("Entrada", "Devolução"), "entrada de devolução")
    igual(b["natureza"].value, "DEVOLUÇÃO DE VENDA", "natureza em ISO-8859-1")
    igual(b["situacao"].value, "Cancelada", "cancelada pelo evento")
    igual(b["cancelamento"].value, datetime.datetime(2026, 7, 12, 8, 30), "data do cancelamento")

    c = n[K["C"]]
    igual(c["destinatario"].value, "PASS12345", "idEstrangeiro")
    igual(c["bc_ibs_cbs"].value, None, "sem os totais da reforma")
    d = n[K["D"]]
    igual((d["modelo"].value, d["destinatario"].value, d["destinatario_nome"].value), ("65", None, None),
          "NFC-e sem destinatário")
    igual(n[K["E"]]["emissao"].value, datetime.datetime(2010, 5, 3), "dEmi de 2.00")
    igual(n[K["E"]]["emissao"].number_format, "dd/mm/yyyy", "formato de data só")
    # What the run did with each file, in the report's words; a refused one says why.
    igual(a["organizacao"].value, "a copiar" if simulado else "copiado", "organização de A")
    igual(a["assinatura"].value, None, "assinatura sem a conferência")
    igual(n[K["E"]]["organizacao"].value, "chave inválida", "organização de E")
    conferir((n[K["E"]]["observacao"].value or "").startswith("não organizada: chave inválida ("),
             f"observação de E: {n[K['E']]['observacao'].value!r}")
    igual(n[K["F"]]["situacao"].value, "Sem valor fiscal (homologação)", "homologação")
    g = n[K["G"]]
    conferir(g["observacao"].value and g["observacao"].value.startswith("XML malformado"),
             f"nota cortada: {g['observacao'].value!r}")
    igual(g["modelo"].value, "55", "o que pôde ser lido da nota cortada")
    h = n[K["H"]]
    igual(h["produtos"].value, None, "vProd que não é número")
    igual(h["observacao"].value, 'vProd não é um número: "12,50"', "observação de H")
    igual(h["valor"].value, 1234.5, "o resto de H")
    observacao_n = n[K["N"]]["observacao"].value or ""
    igual(len(observacao_n), 32767, "observação cortada ao que a célula guarda")
    conferir(observacao_n.startswith('vProd não é um número: "999') and observacao_n.endswith("…"),
             f"observação de N: {observacao_n[:40]!r}…{observacao_n[-10:]!r}")
    igual(n[K["N"]]["valor"].value, 1234.5, "o resto de N")
    igual(n[K["I"]]["situacao"].value, "Denegada", "denegada")
    igual(n[K["J"]]["situacao"].value, "Rejeitada (cStat 204)", "rejeitada")
    igual(n[K["K"]]["situacao"].value, "Sem protocolo", "sem protocolo")
    igual(n[K["L"]]["situacao"].value, "Cancelada", "cancelada pelo protocolo 101")
    igual(n[K["M"]]["situacao"].value, "Sem protocolo", "protocolo de outra chave")

    arquivo = a["arquivo"].value
    if simulado:
        igual(arquivo, caminho_da_cli(os.path.join(origem, f"{K['A']}-procNFe.xml")), "arquivo na simulação")
    else:
        igual(arquivo, caminho_da_cli(os.path.join(destino, K["A"][6:20], "NFe", "202607", f"{K['A']}-nfe.xml"))
              .replace("/", "\\" if "\\" in arquivo else "/"), "arquivo: a cópia")

    itens = livro["Itens"]
    cab_itens = [x.value for x in itens[1]]
    igual(cab_itens, ["chave", "organizacao", "numero", "item", "codigo", "descricao", "ncm", "cfop", "unidade", "quantidade",
                      "valor_unitario", "valor", "desconto", "cst", "bc_icms", "aliquota_icms", "icms", "icms_st",
                      "ipi", "pis", "cofins"], "cabeçalho de Itens")
    linhas = list(itens.iter_rows(min_row=2, values_only=True))
    por_nota = {}
    for linha in linhas:
        por_nota.setdefault(linha[0], []).append(linha)
    igual(len(por_nota.get(K["D"], [])), 990, "990 itens")
    igual([x[3] for x in por_nota[K["D"]]][:3], [1, 2, 3], "itens em ordem")
    a1, a2 = por_nota[K["A"]]
    igual(a1[1], "a copiar" if simulado else "copiado", "organização do item")
    igual(a1[4:9], ("0001", "PRODUTO 1 & CIA", "84713012", "5102", "UN"), "código, descrição, NCM, CFOP")
    igual((a1[9], a1[10], a1[11]), (2.5, 40.1234, 100.31), "quantidade, unitário, valor")
    igual((a1[13], a1[14], a1[15], a1[16]), ("00", 100.31, 18, 18.06), "CST e ICMS")
    igual((a1[18], a1[19], a1[20]), (5.02, 1.66, 7.62), "IPI, PIS (não o do ST) e COFINS")
    igual((a2[12], a2[13], a2[14]), (0.5, "102", None), "CSOSN e desconto; sem base")
    igual(itens.cell(2, 10).number_format, "#,##0.00##", "formato da quantidade")
    igual(itens.cell(2, 1).data_type, "s", "chave do item como texto")
    igual(itens.freeze_panes, "A2", "Itens congelado")


def conferir_csv(caminho):
    with open(caminho, "rb") as f:
        bruto = f.read()
    conferir(bruto.startswith(b"\xef\xbb\xbf"), "CSV com BOM")
    conferir(b"\r\n" in bruto, "CSV com CRLF")
    linhas = list(csv.reader(io.StringIO(bruto[3:].decode("utf-8"), newline=""), delimiter=";"))
    cab = linhas[0]
    igual(len(cab), 43, "colunas do CSV")
    n = {linha[0]: dict(zip(cab, linha)) for linha in linhas[1:]}
    a = n['="' + K["A"] + '"']
    igual(a["produtos"], "1234,50", "vírgula decimal")
    igual(a["emissao"], "10/07/2026 10:15:30", "data à brasileira")
    igual(a["emitente_ie"], '="012345678901"', "IE como texto")
    igual(a["numero"], "1", "número")
    itens = os.path.splitext(caminho)[0] + "-itens.csv"
    with open(itens, "rb") as f:
        linhas_itens = list(csv.reader(io.StringIO(f.read()[3:].decode("utf-8"), newline=""), delimiter=";"))
    igual(sum(1 for x in linhas_itens[1:] if x[0] == '="' + K["D"] + '"'), 990, "itens no CSV")


def conferir_empresa(tmp):
    """A client's folder: the workbook says which notes it issued and which it received."""
    origem, destino = os.path.join(tmp, "empresa"), os.path.join(tmp, "destino-empresa")
    os.makedirs(origem)
    os.makedirs(destino)
    empresa, fornecedor, outra = "11222333000181", "99888777000100", "12345678000195"
    emitida = nf.chave(cnpj=empresa, numero=1)
    recebida = nf.chave(cnpj=fornecedor, numero=2)
    alheia = nf.chave(cnpj=fornecedor, numero=3)
    arquivos = {
        f"{emitida}-procNFe.xml": nf.nota(emitida, tpnf="0", dest=("CNPJ", outra)),
        # ISO-8859-1, by its name: its recipient is read all the same.
        f"{recebida}-procNFe.xml": nf.nota(recebida, latin1=True, dest=("CNPJ", empresa)),
        f"{alheia}-procNFe.xml": nf.nota(alheia, dest=("CNPJ", outra)),
    }
    for nome, conteudo in arquivos.items():
        with open(os.path.join(origem, nome), "wb") as f:
            f.write(conteudo)
    planilha = os.path.join(tmp, "empresa.xlsx")
    codigo, saida, erro = organizar(origem, destino, planilha, "--empresa", "11.222.333/0001-81")
    igual(codigo, 0, f"saída com empresa ({saida}{erro})")
    _, n = linhas_por_chave(openpyxl.load_workbook(planilha)["Notas"])
    igual({k: n[k]["operacao"].value for k in n},
          {emitida: "Emitida", recebida: "Recebida", alheia: None}, "operacao com empresa")
    for caminho in [f"{empresa}/NFe/202607/{emitida}-nfe.xml",
                    f"{empresa}/Recebidas/NFe/202607/{recebida}-nfe.xml",
                    f"{fornecedor}/NFe/202607/{alheia}-nfe.xml"]:
        conferir(os.path.isfile(os.path.join(destino, caminho)), f"cópia em {caminho}")
    codigo, saida, erro = organizar(origem, destino, planilha, "--empresa", "11.222.333/0001-82")
    igual(codigo, 2, "empresa inválida")
    igual(erro.strip(), "CNPJ ou CPF da empresa inválido: 11.222.333/0001-82", "mensagem da empresa inválida")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        origem, destino = os.path.join(tmp, "origem"), os.path.join(tmp, "destino")
        os.makedirs(origem)
        os.makedirs(destino)
        montar(origem)
        planilha = os.path.join(tmp, "notas.xlsx")
        codigo, saida, erro = organizar(origem, destino, planilha, "--simular")
        # E's key, of 2010, is refused by the validator's window of years: it still has its row.
        igual(codigo, 0, f"saída da simulação ({saida}{erro})")
        conferir_xlsx(planilha, origem, destino, simulado=True)
        codigo, saida, erro = organizar(origem, destino, planilha)
        igual(codigo, 0, f"saída da conversão ({saida}{erro})")
        conferir_xlsx(planilha, origem, destino, simulado=False)
        sobra = [x for x in os.listdir(tmp) if "ordivax-tmp" in x]
        igual(sobra, [], "temporários deixados")
        planilha_csv = os.path.join(tmp, "notas.csv")
        codigo, saida, erro = organizar(origem, destino, planilha_csv)
        igual(codigo, 0, f"saída com CSV ({saida}{erro})")
        conferir_csv(planilha_csv)
        # A folder that cannot take the workbook is refused before the run.
        codigo, saida, erro = organizar(origem, destino, os.path.join(tmp, "nao", "existe.xlsx"))
        igual(codigo, 1, "pasta que não existe")
        conferir("Não foi possível gravar as notas" in erro, f"mensagem da recusa: {erro!r}")
        conferir_empresa(tmp)
    for f in falhas:
        print("FALHOU:", f)
    print(f"planilha de notas: {0 if falhas else 1} passed, {1 if falhas else 0} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
