#!/usr/bin/env python3
"""Signed NF-e documents for the signature tests, made by independent tools at build time: a test
certification authority and leaf certificates with ICP-Brasil's otherNames by openssl (an e-CNPJ
of the issuer, an e-CNPJ of another company, an e-CPF, the authority's own), and documents signed
by xmlsec1 --sign as issuers' systems sign them (enveloped signature, Canonical XML 1.0, RSA-SHA1,
the certificate in KeyInfo): an authorised note whose protocol the authority signed, a note signed
with SHA-256, a note of a person, a note signed with another company's certificate, a cancellation
with its answer, and an inutilização with its answer. Variants are made from these by the tests.

Usage: gerar_assinados.py PASTA
"""
import os
import subprocess
import sys
import tempfile

NS = "http://www.portalfiscal.inf.br/nfe"
DS = "http://www.w3.org/2000/09/xmldsig#"


def executar(*args, **kw):
    subprocess.run(args, check=True, capture_output=True, **kw)


def digito_chave(k43):
    soma, peso = 0, 2
    for c in reversed(k43):
        soma += (ord(c) - 48) * peso
        peso = 2 if peso == 9 else peso + 1
    resto = soma % 11
    return "0" if resto < 2 else str(11 - resto)


def chave(cnpj, numero, serie="001", modelo="55"):
    k = f"352607{cnpj}{modelo}{serie}{numero:09d}112345678"
    return k + digito_chave(k)


def modelo_assinatura(uri, sha256=False):
    resumo = "http://www.w3.org/2001/04/xmlenc#sha256" if sha256 else DS + "sha1"
    metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256" if sha256 else DS + "rsa-sha1"
    return (f'<Signature xmlns="{DS}"><SignedInfo>'
            '<CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>'
            f'<SignatureMethod Algorithm="{metodo}"/><Reference URI="#{uri}"><Transforms>'
            f'<Transform Algorithm="{DS}enveloped-signature"/>'
            '<Transform Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/></Transforms>'
            f'<DigestMethod Algorithm="{resumo}"/><DigestValue></DigestValue></Reference>'
            '</SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate/>'
            '</X509Data></KeyInfo></Signature>')


class Fabrica:
    def __init__(self, pasta, tmp):
        self.pasta, self.tmp = pasta, tmp
        self.ca = self.caminho("ca")
        executar("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                 self.ca + ".key", "-out", self.ca + ".pem", "-days", "3650", "-subj",
                 "/C=BR/O=ICP-Brasil/CN=AC DE TESTE")

    def caminho(self, nome):
        return os.path.join(self.tmp, nome)

    def certificado(self, nome, cn, san):
        base = self.caminho(nome)
        executar("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", base + ".key",
                 "-out", base + ".csr", "-subj", f"/C=BR/O=ICP-Brasil/CN={cn}")
        with open(base + ".ext", "w") as f:
            f.write(f"subjectAltName={san}\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=digitalSignature,nonRepudiation,keyEncipherment\n")
        executar("openssl", "x509", "-req", "-in", base + ".csr", "-CA", self.ca + ".pem",
                 "-CAkey", self.ca + ".key", "-CAcreateserial", "-out", base + ".pem",
                 "-days", "3650", "-extfile", base + ".ext")
        return base

    def assinar(self, xml, elemento, certificado):
        """xml with its Signature template filled by xmlsec1, the Id of elemento registered."""
        entrada, saida = self.caminho("entrada.xml"), self.caminho("saida.xml")
        with open(entrada, "w", encoding="utf-8") as f:
            f.write(xml)
        executar("xmlsec1", "--sign", "--privkey-pem", f"{certificado}.key,{certificado}.pem",
                 "--id-attr:Id", f"{NS}:{elemento}", "--output", saida, entrada)
        with open(saida, encoding="utf-8") as f:
            texto = f.read()
        # The declaration xmlsec1 writes goes: the documents are put together below.
        return texto[texto.index("?>") + 2:].strip() if texto.startswith("<?xml") else texto.strip()

    def gravar(self, nome, texto):
        with open(os.path.join(self.pasta, nome), "w", encoding="utf-8", newline="") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>' + texto)


def nota(k, emitente_tag="CNPJ", emitente=None):
    emitente = emitente or k[6:20]
    return (f'<NFe xmlns="{NS}"><infNFe versao="4.00" Id="NFe{k}"><ide><cUF>35</cUF>'
            f'<natOp>VENDA DE AÇÚCAR</natOp><mod>{k[20:22]}</mod><serie>{int(k[22:25])}</serie>'
            f'<nNF>{int(k[25:34])}</nNF><dhEmi>2026-07-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF>'
            f'<tpAmb>1</tpAmb></ide><emit><{emitente_tag}>{emitente}</{emitente_tag}>'
            '<xNome>USINA DE AÇÚCAR &amp; ÁLCOOL LTDA</xNome></emit><dest><CNPJ>99888777000100'
            '</CNPJ><xNome>CLIENTE</xNome></dest><det nItem="1"><prod><cProd>1</cProd>'
            '<xProd>AÇÚCAR CRISTAL</xProd><vProd>1234.50</vProd></prod></det><total><ICMSTot>'
            '<vNF>1234.50</vNF></ICMSTot></total></infNFe>')


def protocolo(k, digval):
    return (f'<protNFe xmlns="{NS}" versao="4.00"><infProt Id="ID135260000000001">'
            '<tpAmb>1</tpAmb><verAplic>SP_NFE_PL009</verAplic>'
            f'<chNFe>{k}</chNFe><dhRecbto>2026-07-10T10:00:05-03:00</dhRecbto>'
            f'<nProt>135260000000001</nProt><digVal>{digval}</digVal><cStat>100</cStat>'
            '<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>')


def digest_value(xml):
    i = xml.index("<DigestValue>") + len("<DigestValue>")
    return xml[i:xml.index("</DigestValue>", i)]


def main():
    pasta = sys.argv[1]
    os.makedirs(pasta, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        f = Fabrica(pasta, tmp)
        empresa = f.certificado("empresa", "EMPRESA DE TESTE LTDA:11222333000181",
                                "otherName:2.16.76.1.3.4;PRINTABLESTRING:"
                                "01011980529982247250000000000000000000000000000SSPSP,"
                                "otherName:2.16.76.1.3.3;PRINTABLESTRING:11222333000181")
        filial = f.certificado("matriz", "EMPRESA DE TESTE LTDA:11222333000262",
                               "otherName:2.16.76.1.3.3;UTF8:11222333000262")
        outra = f.certificado("outra", "OUTRA EMPRESA LTDA:99888777000100",
                              "otherName:2.16.76.1.3.3;PRINTABLESTRING:99888777000100")
        pessoa = f.certificado("pessoa", "PRODUTOR RURAL:52998224725",
                               "otherName:2.16.76.1.3.1;PRINTABLESTRING:"
                               "01011980529982247250000000000000000000000000000SSPSP")
        sefaz = f.certificado("sefaz", "SECRETARIA DA FAZENDA:46377222000129",
                              "otherName:2.16.76.1.3.3;PRINTABLESTRING:46377222000129")
        chaves = {}

        def nota_autorizada(nome, k, certificado, sha256=False, emit=("CNPJ", None)):
            chaves[nome] = k
            assinada = f.assinar(nota(k, *emit) + modelo_assinatura(f"NFe{k}", sha256) + "</NFe>",
                                 "infNFe", certificado)
            prot = f.assinar(protocolo(k, digest_value(assinada)) +
                             modelo_assinatura("ID135260000000001") + "</protNFe>", "infProt",
                             sefaz)
            f.gravar(nome, f'<nfeProc xmlns="{NS}" versao="4.00">{assinada}{prot}</nfeProc>')

        k = chave("11222333000181", 123)
        nota_autorizada("nota.xml", k, empresa)
        nota_autorizada("nota-sha256.xml", chave("11222333000181", 124), empresa, sha256=True)
        # A branch's note signed with the head office's certificate, as the authority accepts.
        nota_autorizada("nota-filial.xml", chave("11222333000181", 125), filial)
        nota_autorizada("nota-outra-empresa.xml", chave("11222333000181", 126), outra)
        nota_autorizada("nota-pessoa.xml", chave("00052998224725", 7, serie="890"), pessoa,
                        emit=("CPF", "52998224725"))
        # The note alone, as the issuer sent it (no wrapper, no protocol).
        chaves["nota-sem-protocolo.xml"] = k
        f.gravar("nota-sem-protocolo.xml",
                 f.assinar(nota(k) + modelo_assinatura(f"NFe{k}") + "</NFe>", "infNFe", empresa))
        # xmlsec1 itself verifies what it signed, against the test authority.
        executar("xmlsec1", "--verify", "--trusted-pem", f.ca + ".pem", "--id-attr:Id",
                 f"{NS}:infNFe", os.path.join(pasta, "nota-sem-protocolo.xml"))

        # A cancellation of the note, with the authority's answer.
        evento = (f'<evento xmlns="{NS}" versao="1.00"><infEvento Id="ID110111{k}01">'
                  f'<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>{k}</chNFe>'
                  '<dhEvento>2026-07-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>'
                  '<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao="1.00">'
                  '<descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>'
                  '<xJust>Erro na digitação dos valores</xJust></detEvento></infEvento>')
        evento = f.assinar(evento + modelo_assinatura(f"ID110111{k}01") + "</evento>", "infEvento",
                           empresa)
        ret = (f'<retEvento xmlns="{NS}" versao="1.00"><infEvento><tpAmb>1</tpAmb>'
               '<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>'
               f'<xMotivo>Evento registrado</xMotivo><chNFe>{k}</chNFe><tpEvento>110111</tpEvento>'
               '<nSeqEvento>1</nSeqEvento><nProt>135260000000002</nProt></infEvento></retEvento>')
        chaves["cancelamento.xml"] = k
        f.gravar("cancelamento.xml",
                 f'<procEventoNFe xmlns="{NS}" versao="1.00">{evento}{ret}</procEventoNFe>')

        # An inutilização with its answer.
        ident = "3526" + "11222333000181" + "55" + "001" + "000000010" + "000000015"
        inut = (f'<inutNFe xmlns="{NS}" versao="4.00"><infInut Id="ID{ident}"><tpAmb>1</tpAmb>'
                '<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ>'
                '<mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>15</nNFFin>'
                '<xJust>Falha no sistema emissor</xJust></infInut>')
        inut = f.assinar(inut + modelo_assinatura(f"ID{ident}") + "</inutNFe>", "infInut", empresa)
        ret = (f'<retInutNFe xmlns="{NS}" versao="4.00"><infInut><tpAmb>1</tpAmb>'
               '<verAplic>SP_NFE_PL009</verAplic><cStat>102</cStat>'
               '<xMotivo>Inutilização de número homologado</xMotivo><cUF>35</cUF><ano>26</ano>'
               '<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>'
               '<nNFFin>15</nNFFin><dhRecbto>2026-07-20T14:30:00-03:00</dhRecbto>'
               '<nProt>135260000000003</nProt></infInut></retInutNFe>')
        chaves["inutilizacao.xml"] = ident
        f.gravar("inutilizacao.xml",
                 f'<ProcInutNFe xmlns="{NS}" versao="4.00">{inut}{ret}</ProcInutNFe>')
        # What the run would read as each document's key: "name key" a line.
        with open(os.path.join(pasta, "chaves.txt"), "w") as s:
            s.write("".join(f"{n} {c}\n" for n, c in chaves.items()))


if __name__ == "__main__":
    main()
