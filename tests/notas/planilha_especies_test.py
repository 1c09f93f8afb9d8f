"""The workbook's sheets of the other kinds (CT-e and CT-e OS, MDF-e, the national NFS-e) read back
by an independent reader (openpyxl), cell types included, and their CSV files.

Usage: planilha_especies_test.py CLI [ARG...]
  CLI is the command that runs ordivax-cli: the Linux program, or wine with the Windows one.
Documents written here from the kinds' layouts (none taken from a third party) are organized
with --conteudo --notas, as .xlsx and as .csv; every row and cell that matters is checked.
"""
import csv
import datetime
import io
import os
import re
import subprocess
import sys
import tempfile

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_cli import CLI, caminho_da_cli, conferir, falhas, igual  # noqa: E402
import notas_fiscais as nf  # noqa: E402

NS_CTE = "http://www.portalfiscal.inf.br/cte"
NS_MDFE = "http://www.portalfiscal.inf.br/mdfe"
NS_NFSE = "http://www.sped.fazenda.gov.br/nfse"
EMITENTE = "11222333000181"
OUTRA = "12345678000195"


def organizar(origem, destino, planilha, *opcoes):
    comando = CLI + ["organizar", "--conteudo", "--por-emitente", "--notas", caminho_da_cli(planilha), *opcoes,
                     caminho_da_cli(origem), caminho_da_cli(destino)]
    r = subprocess.run(comando, capture_output=True, timeout=600)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def parte(grupo, doc, nome):
    tag = "CPF" if len(doc) == 11 else "CNPJ"
    return f"<{grupo}><{tag}>{doc}</{tag}><xNome>{nome}</xNome></{grupo}>"


def cte(k, toma, partes, raiz="cteProc", documento="CTe", prot="protCTe", icms="ICMS00", tpcte="0",
        cstat="100"):
    return (f'<?xml version="1.0" encoding="UTF-8"?><{raiz} xmlns="{NS_CTE}" versao="4.00"><{documento}>'
            f'<infCte Id="CTe{k}" versao="4.00"><ide><cUF>35</cUF><CFOP>5353</CFOP>'
            f'<natOp>PRESTAÇÃO DE SERVIÇO DE TRANSPORTE</natOp><mod>{k[20:22]}</mod><serie>{int(k[22:25])}</serie>'
            f'<nCT>{int(k[25:34])}</nCT><dhEmi>2026-07-10T10:00:00-03:00</dhEmi><tpAmb>1</tpAmb>'
            f'<tpCTe>{tpcte}</tpCTe><xMunIni>Campinas</xMunIni><UFIni>SP</UFIni><xMunFim>Curitiba</xMunFim>'
            f'<UFFim>PR</UFFim>{toma}</ide><emit><CNPJ>{k[6:20]}</CNPJ><xNome>TRANSPORTES &amp; CIA</xNome>'
            f'<enderEmit><UF>SP</UF></enderEmit></emit>{partes}<vPrest><vTPrest>1500.50</vTPrest>'
            f'<vRec>1450.00</vRec></vPrest><imp><ICMS><{icms}><CST>00</CST><vBC>1500.50</vBC><pICMS>12.00</pICMS>'
            f'<vICMS>180.06</vICMS></{icms}></ICMS></imp></infCte></{documento}><{prot} versao="4.00"><infProt>'
            f'<tpAmb>1</tpAmb><chCTe>{k}</chCTe><dhRecbto>2026-07-10T10:00:05-03:00</dhRecbto>'
            f'<nProt>135260000000077</nProt><cStat>{cstat}</cStat></infProt></{prot}></{raiz}>').encode()


def mdfe(k):
    return (f'<?xml version="1.0" encoding="UTF-8"?><mdfeProc xmlns="{NS_MDFE}" versao="3.00"><MDFe>'
            f'<infMDFe Id="MDFe{k}" versao="3.00"><ide><cUF>35</cUF><tpAmb>1</tpAmb><mod>58</mod>'
            f'<serie>{int(k[22:25])}</serie><nMDF>{int(k[25:34])}</nMDF><dhEmi>2026-07-12T08:00:00-03:00</dhEmi>'
            f'<UFIni>SP</UFIni><UFFim>PR</UFFim></ide><emit><CNPJ>{k[6:20]}</CNPJ></emit></infMDFe></MDFe>'
            f'<protMDFe versao="3.00"><infProt><tpAmb>1</tpAmb><chMDFe>{k}</chMDFe><cStat>100</cStat>'
            f'</infProt></protMDFe></mdfeProc>').encode()


def evento(ns, sufixo, k, tipo, autor, data):
    ch = "ch" + sufixo
    return (f'<?xml version="1.0" encoding="UTF-8"?><procEvento{sufixo} xmlns="{ns}" versao="4.00">'
            f'<evento{sufixo} versao="4.00"><infEvento Id="ID{tipo}{k}001"><cOrgao>35</cOrgao><tpAmb>1</tpAmb>'
            f'<CNPJ>{autor}</CNPJ><{ch}>{k}</{ch}><dhEvento>{data}</dhEvento><tpEvento>{tipo}</tpEvento>'
            f'<nSeqEvento>1</nSeqEvento></infEvento></evento{sufixo}><retEvento{sufixo} versao="4.00"><infEvento>'
            f'<tpAmb>1</tpAmb><cStat>135</cStat><{ch}>{k}</{ch}><tpEvento>{tipo}</tpEvento></infEvento>'
            f'</retEvento{sufixo}></procEvento{sufixo}>').encode()


def chave_nfse(prestador, numero, aamm="2605", inscricao="2"):
    k = f"41058052{inscricao}{prestador}{numero:013d}{aamm}720385812"
    soma = 0
    for i, c in enumerate(reversed(k)):
        soma += (ord(c) - 48) * (2 + i % 8)
    resto = soma % 11
    return k + ("0" if resto < 2 else str(11 - resto))


def nfse(k, toma, retencao="2"):
    return (f'<?xml version="1.0" encoding="UTF-8"?><NFSe xmlns="{NS_NFSE}" versao="1.00"><infNFSe Id="NFS{k}">'
            f'<nNFSe>{int(k[23:36])}</nNFSe><cLocIncid>4105805</cLocIncid><dhProc>2026-05-20T14:01:02-03:00</dhProc>'
            f'<emit><CNPJ>{k[9:23]}</CNPJ><xNome>CONSULTORIA ÁGIL LTDA</xNome></emit><valores><vBC>2000.00</vBC>'
            f'<pAliqAplic>2.50</pAliqAplic><vISSQN>50.00</vISSQN><vLiq>1950.00</vLiq></valores>'
            f'<DPS versao="1.00"><infDPS Id="DPS1"><tpAmb>1</tpAmb><dhEmi>2026-05-20T14:00:00-03:00</dhEmi>'
            f'<dCompet>2026-05-01</dCompet><prest><CNPJ>{k[9:23]}</CNPJ></prest>{toma}<serv><cServ>'
            f'<cTribNac>010701</cTribNac><xDescServ>Suporte técnico em informática</xDescServ></cServ></serv>'
            f'<valores><vServPrest><vServ>2000.00</vServ></vServPrest><trib><tribMun><tribISSQN>1</tribISSQN>'
            f'<tpRetISSQN>{retencao}</tpRetISSQN></tribMun></trib></valores></infDPS></DPS></infNFSe></NFSe>').encode()


def evento_nfse(k, tipo, autor, data="2026-05-22T10:00:00-03:00"):
    return (f'<?xml version="1.0" encoding="UTF-8"?><evento xmlns="{NS_NFSE}" versao="1.00">'
            f'<infEvento Id="EVT{k}{tipo}001"><nSeqEvento>1</nSeqEvento><dhProc>{data}</dhProc><pedRegEvento '
            f'versao="1.00"><infPedReg Id="PRE{k}{tipo}"><tpAmb>1</tpAmb><dhEvento>{data}</dhEvento>'
            f'<CNPJAutor>{autor}</CNPJAutor><chNFSe>{k}</chNFSe><e{tipo}><xDesc>Cancelamento de NFS-e</xDesc>'
            f'</e{tipo}></infPedReg></pedRegEvento></infEvento></evento>').encode()


K_CTE = nf.chave(modelo="57", numero=11)
K_CTE_CANC = nf.chave(modelo="57", numero=12)
K_CTEOS = nf.chave(modelo="67", numero=13)
K_MDFE = nf.chave(modelo="58", numero=14)
K_NFSE = chave_nfse("30977176000169", 6581)
K_NFSE_CANC = chave_nfse("30977176000169", 6582)
K_NFE = nf.chave(numero=1)


def montar(origem, nfe=True):
    arquivos = {
        # toma3 names the sender (0); the sender a person, masked in the workbook.
        "frete.xml": cte(K_CTE, "<toma3><toma>0</toma></toma3>",
                         parte("rem", "52998224725", "PRODUTOR") + parte("dest", OUTRA, "DESTINO LTDA")),
        # toma4 carries its own party; ICMS of another state's group; cancelled below.
        "frete-cancelado.xml": cte(K_CTE_CANC,
                                   "<toma4><toma>4</toma><CNPJ>99888777000100</CNPJ><xNome>PAGADOR SA</xNome></toma4>",
                                   parte("rem", OUTRA, "REM") + parte("dest", OUTRA, "DEST"), icms="ICMSOutraUF",
                                   tpcte="1"),
        "frete-cancelado-evento.xml": evento(NS_CTE, "CTe", K_CTE_CANC, "110111", EMITENTE,
                                             "2026-07-11T09:00:00-03:00"),
        # A CT-e OS, whose tomador has a group of its own.
        "passageiros.xml": cte(K_CTEOS, "", parte("toma", "99888777000100", "ESCOLA"), raiz="cteOSProc",
                               documento="CTeOS", prot="protCTeOS"),
        "manifesto.xml": mdfe(K_MDFE),
        "manifesto-encerrado.xml": evento(NS_MDFE, "MDFe", K_MDFE, "110112", EMITENTE,
                                          "2026-07-13T18:30:00-03:00"),
        "servico.xml": nfse(K_NFSE, parte("toma", "99888777000100", "CLIENTE DE SERVIÇOS")),
        # Cancelled by its provider; a cancellation by another author counts for nothing.
        "servico-cancelado.xml": nfse(K_NFSE_CANC, "", retencao="1"),
        "servico-cancelado-evento.xml": evento_nfse(K_NFSE_CANC, "101101", "30977176000169"),
        "servico-evento-alheio.xml": evento_nfse(K_NFSE, "101101", OUTRA),
    }
    if nfe:
        arquivos[f"{K_NFE}-procNFe.xml"] = nf.nota(K_NFE)
    for nome, conteudo in arquivos.items():
        with open(os.path.join(origem, nome), "wb") as f:
            f.write(conteudo)


def linhas(aba):
    cabecalho = [c.value for c in aba[1]]
    return cabecalho, {linha[0].value: dict(zip(cabecalho, linha)) for linha in aba.iter_rows(min_row=2)}


def conferir_xlsx(caminho):
    livro = openpyxl.load_workbook(caminho)
    igual(livro.sheetnames, ["Notas", "Itens", "CTe", "MDFe", "NFSe"], "abas")
    cab, c = linhas(livro["CTe"])
    igual(cab, ["chave", "modelo", "serie", "numero", "emissao", "cfop", "natureza", "tipo", "emitente",
                "emitente_nome", "emitente_uf", "tomador", "tomador_nome", "remetente", "destinatario",
                "municipio_inicio", "municipio_fim", "valor", "a_receber", "bc_icms", "icms", "protocolo",
                "autorizacao", "situacao", "cancelamento", "operacao", "arquivo", "observacao"], "colunas de CTe")
    igual(sorted(c), sorted([K_CTE, K_CTE_CANC, K_CTEOS]), "uma linha por CT-e")
    a = c.get(K_CTE, {})
    if a:
        igual(a["chave"].data_type, "s", "chave do CT-e como texto")
        igual((a["modelo"].value, a["serie"].value, a["numero"].value), ("57", 1, 11), "modelo, série e número")
        igual(a["emissao"].value, datetime.datetime(2026, 7, 10, 10, 0, 0), "emissão do CT-e")
        igual(a["cfop"].value, "5353", "CFOP como texto")
        igual(a["natureza"].value, "PRESTAÇÃO DE SERVIÇO DE TRANSPORTE", "natureza")
        igual(a["tipo"].value, "Normal", "tpCTe 0")
        igual((a["emitente"].value, a["emitente_nome"].value, a["emitente_uf"].value),
              (EMITENTE, "TRANSPORTES & CIA", "SP"), "emitente")
        igual((a["tomador"].value, a["tomador_nome"].value), ("***.982.247-**", "PRODUTOR"), "tomador remetente")
        igual((a["remetente"].value, a["destinatario"].value), ("***.982.247-**", OUTRA), "partes")
        igual((a["municipio_inicio"].value, a["municipio_fim"].value), ("Campinas/SP", "Curitiba/PR"), "municípios")
        igual((a["valor"].value, a["a_receber"].value, a["bc_icms"].value, a["icms"].value),
              (1500.5, 1450, 1500.5, 180.06), "valores como números")
        igual(a["valor"].number_format, "#,##0.00", "formato do valor")
        igual(a["protocolo"].value, "135260000000077", "protocolo como texto")
        igual(a["autorizacao"].value, datetime.datetime(2026, 7, 10, 10, 0, 5), "autorização")
        igual((a["situacao"].value, a["cancelamento"].value), ("Autorizado", None), "situação")
        conferir(a["arquivo"].value.endswith(K_CTE + "-cte.xml"), f"arquivo do CT-e: {a['arquivo'].value}")
        igual(a["observacao"].value, None, "sem observação")
    b = c.get(K_CTE_CANC, {})
    if b:
        igual((b["tomador"].value, b["tomador_nome"].value), ("99888777000100", "PAGADOR SA"), "tomador toma4")
        igual((b["bc_icms"].value, b["icms"].value), (1500.5, 180.06), "ICMS de outro grupo")
        igual(b["tipo"].value, "Complemento", "tpCTe 1")
        igual((b["situacao"].value, b["cancelamento"].value),
              ("Cancelado", datetime.datetime(2026, 7, 11, 9, 0, 0)), "cancelado pelo evento")
    o = c.get(K_CTEOS, {})
    if o:
        igual((o["modelo"].value, o["tomador"].value, o["tomador_nome"].value), ("67", "99888777000100", "ESCOLA"),
              "tomador do CT-e OS")
        conferir(o["arquivo"].value.endswith("-cteos.xml"), f"arquivo do CT-e OS: {o['arquivo'].value}")

    cab, m = linhas(livro["MDFe"])
    igual(cab, ["chave", "serie", "numero", "emissao", "emitente", "uf_inicio", "uf_fim", "situacao",
                "encerramento", "arquivo", "observacao"], "colunas de MDFe")
    d = m.get(K_MDFE, {})
    igual(sorted(m), [K_MDFE], "uma linha por MDF-e")
    if d:
        igual((d["serie"].value, d["numero"].value, d["emitente"].value), (1, 14, EMITENTE), "MDF-e")
        igual((d["uf_inicio"].value, d["uf_fim"].value), ("SP", "PR"), "UFs do percurso")
        igual((d["situacao"].value, d["encerramento"].value),
              ("Encerrado", datetime.datetime(2026, 7, 13, 18, 30, 0)), "encerrado")

    cab, s = linhas(livro["NFSe"])
    igual(cab, ["chave", "numero", "emissao", "competencia", "municipio", "prestador", "prestador_nome", "tomador",
                "tomador_nome", "servico", "descricao", "valor_servico", "bc_iss", "aliquota", "iss", "retido",
                "valor_liquido", "situacao", "cancelamento", "operacao", "arquivo", "observacao"], "colunas de NFSe")
    igual(sorted(s), sorted([K_NFSE, K_NFSE_CANC]), "uma linha por NFS-e")
    e = s.get(K_NFSE, {})
    if e:
        igual(e["numero"].value, 6581, "número da NFS-e")
        igual((e["emissao"].value, e["competencia"].value),
              (datetime.datetime(2026, 5, 20, 14, 0, 0), datetime.datetime(2026, 5, 1)), "emissão e competência")
        igual(e["competencia"].number_format, "dd/mm/yyyy", "competência é uma data")
        igual((e["municipio"].value, e["servico"].value), ("4105805", "010701"), "códigos como texto")
        igual((e["prestador"].value, e["prestador_nome"].value), ("30977176000169", "CONSULTORIA ÁGIL LTDA"),
              "prestador")
        igual((e["tomador"].value, e["tomador_nome"].value), ("99888777000100", "CLIENTE DE SERVIÇOS"), "tomador")
        igual(e["descricao"].value, "Suporte técnico em informática", "descrição")
        igual((e["valor_servico"].value, e["bc_iss"].value, e["aliquota"].value, e["iss"].value,
               e["valor_liquido"].value), (2000, 2000, 2.5, 50, 1950), "valores")
        igual(e["retido"].value, "Sim", "ISS retido")
        # The cancellation by another company counts for nothing.
        igual((e["situacao"].value, e["cancelamento"].value), ("Autorizada", None), "evento alheio ignorado")
    f = s.get(K_NFSE_CANC, {})
    if f:
        igual(f["retido"].value, "Não", "ISS não retido")
        igual((f["tomador"].value, f["situacao"].value), (None, "Cancelada"), "cancelada, sem tomador")
        igual(f["cancelamento"].value, datetime.datetime(2026, 5, 22, 10, 0, 0), "data do cancelamento")


def conferir_csv(caminho):
    base = caminho[:-4]
    for sufixo, chaves in (("-cte", {K_CTE, K_CTE_CANC, K_CTEOS}), ("-mdfe", {K_MDFE}),
                           ("-nfse", {K_NFSE, K_NFSE_CANC})):
        arquivo = base + sufixo + ".csv"
        if not os.path.exists(arquivo):
            falhas.append(f"CSV ausente: {arquivo}")
            continue
        with open(arquivo, "rb") as f:
            bruto = f.read()
        conferir(bruto.startswith(b"\xef\xbb\xbf"), f"BOM em {sufixo}")
        conferir(b"\r\n" in bruto, f"CRLF em {sufixo}")
        linhas_csv = list(csv.reader(io.StringIO(bruto.decode("utf-8-sig")), delimiter=";"))
        igual({l[0] for l in linhas_csv[1:]}, {f'="{k}"' for k in chaves}, f"chaves em {sufixo}")
    with open(base + "-cte.csv", encoding="utf-8-sig") as f:
        linhas_cte = list(csv.reader(f, delimiter=";"))
    cab = linhas_cte[0]
    por_chave = {l[0]: dict(zip(cab, l)) for l in linhas_cte[1:]}
    a = por_chave.get(f'="{K_CTE}"', {})
    igual((a.get("valor"), a.get("emissao")), ("1500,50", "10/07/2026 10:00:00"), "valor e data no CSV")


def na_pasta(caminho, *pastas):
    # The Windows program writes its paths with backslashes.
    return re.search(r"[\\/]".join(re.escape(p) for p in pastas), caminho or "") is not None


def conferir_empresa(tmp):
    # For a company: what it pays for (a CT-e's toma4, a CT-e OS's toma), the services it takes
    # (an NFS-e's tomador) are received, and filed among its received documents.
    origem, destino = os.path.join(tmp, "origem"), os.path.join(tmp, "destino-empresa")
    os.makedirs(destino)
    planilha = os.path.join(tmp, "empresa.xlsx")
    codigo, saida, erro = organizar(origem, destino, planilha, "--empresa", "99.888.777/0001-00")
    conferir(codigo in (0, 3), f"saída com empresa ({codigo}: {saida}{erro})")
    livro = openpyxl.load_workbook(planilha)
    _, c = linhas(livro["CTe"])
    _, s = linhas(livro["NFSe"])
    for nome, linha, esperado in (("CT-e pago pela empresa", c.get(K_CTE_CANC), "Recebida"),
                                  ("CT-e OS da empresa", c.get(K_CTEOS), "Recebida"),
                                  ("NFS-e tomada", s.get(K_NFSE), "Recebida"),
                                  ("CT-e de outra empresa", c.get(K_CTE), None)):
        igual(linha["operacao"].value if linha else "(sem linha)", esperado, nome)
    # (each issuer its folder: another company's goes to its own issuer's)
    outra = c.get(K_CTE)
    if outra:
        conferir(na_pasta(outra["arquivo"].value, EMITENTE, "CTe"),
                 f"arquivo do CT-e de outra empresa: {outra['arquivo'].value!r}")
    recebida = s.get(K_NFSE)
    if recebida:
        conferir(na_pasta(recebida["arquivo"].value, "99888777000100", "Recebidas", "NFSe"),
                 f"arquivo da NFS-e tomada: {recebida['arquivo'].value!r}")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        origem, destino = os.path.join(tmp, "origem"), os.path.join(tmp, "destino")
        os.makedirs(origem)
        os.makedirs(destino)
        montar(origem)
        planilha = os.path.join(tmp, "notas.xlsx")
        codigo, saida, erro = organizar(origem, destino, planilha)
        igual(codigo, 0, f"saída da conversão ({saida}{erro})")
        conferir_xlsx(planilha)
        planilha_csv = os.path.join(tmp, "notas.csv")
        codigo, saida, erro = organizar(origem, destino, planilha_csv)
        igual(codigo, 0, f"saída com CSV ({saida}{erro})")
        conferir_csv(planilha_csv)
        conferir_empresa(tmp)
        sobra = [x for x in os.listdir(tmp) if "ordivax-tmp" in x]
        igual(sobra, [], "temporários deixados")
    for f in falhas:
        print("FALHOU:", f)
    print(f"planilha das outras espécies: {0 if falhas else 1} passed, {1 if falhas else 0} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
