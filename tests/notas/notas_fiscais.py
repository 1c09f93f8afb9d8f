"""Notes as issuers' systems write them, for the tests of the notes workbook.

Built here, independently of the program's own test documents: compact and pretty-printed, with
and without the .NET serializers' xmlns:xsi/xmlns:xsd, UTF-8 and ISO-8859-1, character
references, layouts 2.00, 3.10 and 4.00, NFC-e without a recipient, and notes of any size.
"""

NS = "http://www.portalfiscal.inf.br/nfe"


def digito_chave(chave43):
    pesos = [2, 3, 4, 5, 6, 7, 8, 9]
    soma = sum(int(c) * pesos[i % 8] for i, c in enumerate(reversed(chave43)))
    resto = soma % 11
    return "0" if resto < 2 else str(11 - resto)


def chave(cnpj="11222333000181", modelo="55", serie=1, numero=1, aamm="2607", uf="35", codigo="12345678"):
    k = f"{uf}{aamm}{cnpj}{modelo}{serie:03d}{numero:09d}1{codigo}"
    return k + digito_chave(k)


class X:
    """An element tree small enough to write by hand, written compact or indented."""

    def __init__(self, nome, *filhos, **atributos):
        self.nome, self.filhos, self.atributos = nome, [f for f in filhos if f is not None], atributos

    def escrever(self, indentar, nivel=0):
        atributos = "".join(f' {k.replace("__", ":")}="{v}"' for k, v in self.atributos.items())
        recuo = "\n" + "  " * nivel if indentar else ""
        if len(self.filhos) == 1 and isinstance(self.filhos[0], str):
            return f"{recuo}<{self.nome}{atributos}>{self.filhos[0]}</{self.nome}>"
        dentro = "".join(f.escrever(indentar, nivel + 1) for f in self.filhos)
        return f"{recuo}<{self.nome}{atributos}>{dentro}{recuo}</{self.nome}>"


def T(nome, texto):
    return X(nome, str(texto)) if texto is not None else None


def item(n, cst="00", csosn=None, qcom="2.5000", vun="40.1234", vprod="100.31", vdesc=None):
    icms = (X("ICMSSN102", T("orig", 0), T("CSOSN", csosn)) if csosn else
            X("ICMS00", T("orig", 0), T("CST", cst), T("modBC", 3), T("vBC", vprod), T("pICMS", "18.0000"),
              T("vICMS", "18.06")))
    return X("det",
             X("prod", T("cProd", f"000{n}"), T("cEAN", "SEM GTIN"), T("xProd", f"PRODUTO {n} &amp; CIA"),
               T("NCM", "84713012"), T("CFOP", "5102"), T("uCom", "UN"), T("qCom", qcom), T("vUnCom", vun),
               T("vProd", vprod), T("vDesc", vdesc), T("indTot", 1)),
             X("imposto", X("ICMS", icms),
               X("IPI", T("cEnq", "999"), X("IPITrib", T("CST", "50"), T("vBC", vprod), T("pIPI", "5.00"),
                                              T("vIPI", "5.02"))),
               X("PIS", X("PISAliq", T("CST", "01"), T("vBC", vprod), T("pPIS", "1.6500"), T("vPIS", "1.66"))),
               X("PISST", T("vBC", "1.00"), T("pPIS", "1.00"), T("vPIS", "9.99")),
               X("COFINS", X("COFINSAliq", T("CST", "01"), T("vBC", vprod), T("pCOFINS", "7.6000"),
                             T("vCOFINS", "7.62")))),
             nItem=n)


def nota(k, versao="4.00", xsi=False, indentar=False, latin1=False, protocolo=True, cstat="100",
         tpamb="1", tpnf="1", finnfe="1", dest=("CNPJ", "99888777000166"), itens=None, ibscbs=False,
         natop="VENDA DE MERCADORIA", emit_nome="MÁQUINAS AGRÍCOLAS &#xC7;&#xC3;O &amp; CIA LTDA",
         vprod="1234.50", vnf="1234.50", chave_protocolo=None):
    itens = itens if itens is not None else [item(1), item(2, csosn="102", vdesc="0.50")]
    ide = [T("cUF", k[:2]), T("cNF", k[35:43]), T("natOp", natop), T("mod", k[20:22]),
           T("serie", int(k[22:25])), T("nNF", int(k[25:34]))]
    if versao == "2.00":
        ide += [T("dEmi", "2010-05-03")]
    else:
        ide += [T("dhEmi", "2026-07-10T10:15:30-03:00")]
    ide += [T("tpNF", tpnf), T("idDest", 1), T("tpImp", 1), T("tpEmis", 1), T("cDV", k[43]), T("tpAmb", tpamb),
            T("finNFe", finnfe)]
    destinatario = None
    if dest:
        tipo, valor = dest
        destinatario = X("dest", T(tipo, valor), T("xNome", "CLIENTE DE TESTE"),
                         X("enderDest", T("xLgr", "RUA B"), T("UF", "RJ" if tipo != "idEstrangeiro" else "EX")))
    total = [X("ICMSTot", T("vBC", "1000.00"), T("vICMS", "180.00"), T("vICMSDeson", "0.00"), T("vFCP", "0.00"),
               T("vBCST", "0.00"), T("vST", "0.00"), T("vProd", vprod), T("vFrete", "10.00"), T("vSeg", "0.00"),
               T("vDesc", "0.50"), T("vIPI", "5.02"), T("vPIS", "1.66"), T("vCOFINS", "7.62"),
               T("vOutro", "0.00"), T("vNF", vnf))]
    if ibscbs:
        total.append(X("IBSCBSTot", T("vBCIBSCBS", "1000.00"), X("gIBS", T("vIBS", "1.00")),
                       X("gCBS", T("vCBS", "9.00"))))
    inf = X("infNFe", X("ide", *ide),
            X("emit", T("CNPJ", k[6:20]), T("xNome", emit_nome),
              X("enderEmit", T("xLgr", "RUA A"), T("xMun", "S&#xC3;O PAULO"), T("UF", "SP")),
              T("IE", "012345678901")),
            destinatario, *itens, X("total", *total), Id="NFe" + k, versao=versao)
    assinatura = X("Signature", X("SignedInfo", T("DigestValue", "q0Yw7LhWm1O1yTz8b6C6hOe6qC0=")),
                   xmlns="http://www.w3.org/2000/09/xmldsig#")
    nfe = X("NFe", inf, assinatura, xmlns=NS)
    ns = {"xmlns": NS}
    if xsi:
        ns.update(xmlns__xsi="http://www.w3.org/2001/XMLSchema-instance",
                  xmlns__xsd="http://www.w3.org/2001/XMLSchema")
    if protocolo:
        prot = X("protNFe", X("infProt", T("tpAmb", tpamb), T("verAplic", "SP_NFE_PL009"),
                              T("chNFe", chave_protocolo or k), T("dhRecbto", "2026-07-10T10:15:35-03:00"),
                              T("nProt", "135260000000001"), T("digVal", "q0Yw7LhWm1O1yTz8b6C6hOe6qC0="),
                              T("cStat", cstat), T("xMotivo", "Autorizado")), versao=versao)
        raiz = X("nfeProc", nfe, prot, versao=versao, **ns)
    else:
        raiz = nfe
    codificacao = "ISO-8859-1" if latin1 else "UTF-8"
    texto = f'<?xml version="1.0" encoding="{codificacao}"?>' + raiz.escrever(indentar)
    return texto.encode("latin-1" if latin1 else "utf-8")


def evento(k, tipo, seq=1, cstat="135", data="2026-07-11T09:00:00-03:00"):
    ident = f"ID{tipo}{k}{seq:02d}"
    texto = (f'<?xml version="1.0" encoding="UTF-8"?><procEventoNFe xmlns="{NS}" versao="1.00">'
             f'<evento versao="1.00"><infEvento Id="{ident}"><cOrgao>35</cOrgao><tpAmb>1</tpAmb>'
             f"<CNPJ>{k[6:20]}</CNPJ><chNFe>{k}</chNFe><dhEvento>{data}</dhEvento><tpEvento>{tipo}</tpEvento>"
             f"<nSeqEvento>{seq}</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
             f"<descEvento>Evento</descEvento></detEvento></infEvento></evento>"
             f'<retEvento versao="1.00"><infEvento><tpAmb>1</tpAmb><cStat>{cstat}</cStat>'
             f"<chNFe>{k}</chNFe><tpEvento>{tipo}</tpEvento><nSeqEvento>{seq}</nSeqEvento>"
             f"<dhRegEvento>2026-07-11T09:00:05-03:00</dhRegEvento>"
             f"<nProt>135260000000002</nProt></infEvento></retEvento></procEventoNFe>")
    return texto.encode("utf-8")
