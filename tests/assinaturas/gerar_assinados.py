#!/usr/bin/env python3
"""Signed NF-e documents for the signature tests, made by independent tools at build time: a test
certification authority and leaf certificates with ICP-Brasil's otherNames by openssl (an e-CNPJ
of the issuer, an e-CNPJ of another company, an e-CPF, the authority's own), and documents signed
by xmlsec1 --sign as issuers' systems sign them (enveloped signature, Canonical XML 1.0, RSA-SHA1,
the certificate in KeyInfo): an authorised note whose protocol the authority signed, a note signed
with SHA-256, a note of a person, a note signed with another company's certificate, a cancellation
with its answer, an inutilização with its answer; a CT-e, a CT-e OS and an MDF-e with theirs. Variants are made from these by the tests.

Usage: gerar_assinados.py PASTA
"""
import base64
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


CONFIGURACAO_AC = """[ ca ]
default_ca = ac
[ ac ]
database = {pasta}/index.txt
new_certs_dir = {pasta}/novos
serial = {pasta}/serial
default_md = sha256
policy = politica
preserve = yes
unique_subject = no
[ politica ]
countryName = optional
organizationName = optional
commonName = supplied
[ ext ]
{extensoes}
"""

EXTENSOES_AC = ("basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
                "subjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid\n")


class Fabrica:
    """A hierarchy shaped as ICP-Brasil's: a self-signed root (the anchor the tests give the
    checker, as a user gives ITI's bundle), an authority below it (signed with SHA-512, as
    ICP-Brasil's are), and the holders' certificates below that, valid from 2020 to 2039 so that
    the documents' 2026 dates fall inside them."""

    def __init__(self, pasta, tmp):
        self.pasta, self.tmp = pasta, tmp
        self.raiz = self.emitir("raiz", "AC RAIZ DE TESTE", EXTENSOES_AC, None, md="sha512")
        self.ca = self.emitir("ca", "AC DE TESTE", EXTENSOES_AC, self.raiz, md="sha512")
        # Another root, which the checker is never told of.
        self.pirata = self.emitir("pirata", "AC PIRATA", EXTENSOES_AC, None)
        for nome in ("raiz", "ca"):
            with open(self.caminho(nome) + ".pem") as e, \
                    open(os.path.join(pasta, f"ac-{nome}.pem"), "w") as s:
                s.write(e.read())

    def caminho(self, nome):
        return os.path.join(self.tmp, nome)

    def emitir(self, nome, cn, extensoes, emissor, bits=2048, md="sha256",
               inicio="20200101000000Z", fim="20391231235959Z"):
        """A certificate for a new key, issued by emissor (a base path), or self-signed."""
        base = self.caminho(nome)
        executar("openssl", "req", "-newkey", f"rsa:{bits}", "-nodes", "-keyout", base + ".key",
                 "-out", base + ".csr", "-subj", f"/C=BR/O=ICP-Brasil/CN={cn}")
        banco = self.caminho("banco-" + (os.path.basename(emissor) if emissor else nome))
        os.makedirs(banco + "/novos", exist_ok=True)
        if not os.path.exists(banco + "/serial"):
            open(banco + "/index.txt", "w").close()
            with open(banco + "/serial", "w") as f:
                f.write("1000\n")
        with open(base + ".cnf", "w") as f:
            f.write(CONFIGURACAO_AC.format(pasta=banco, extensoes=extensoes))
        emissao = ["-cert", emissor + ".pem", "-keyfile", emissor + ".key"] if emissor else \
            ["-selfsign", "-keyfile", base + ".key"]
        executar("openssl", "ca", "-config", base + ".cnf", "-batch", "-notext", "-in",
                 base + ".csr", "-out", base + ".pem", "-startdate", inicio, "-enddate", fim,
                 "-extensions", "ext", "-md", md, *emissao)
        return base

    def certificado(self, nome, cn, san, emissor=None, bits=2048):
        return self.emitir(nome, cn, f"subjectAltName={san}\nbasicConstraints=CA:FALSE\n"
                           "keyUsage=digitalSignature,nonRepudiation,keyEncipherment\n"
                           "subjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid\n",
                           emissor or self.ca, bits=bits)

    def assinar(self, xml, elemento, certificado, ns=NS, da_raiz=False):
        """xml with its Signature template filled by xmlsec1, the Id of elemento registered; with
        da_raiz, the root's own Signature (another, already filled, lies deeper)."""
        entrada, saida = self.caminho("entrada.xml"), self.caminho("saida.xml")
        with open(entrada, "w", encoding="utf-8") as f:
            f.write(xml)
        no = ["--node-xpath", "/*/*[local-name()='Signature']"] if da_raiz else []
        executar("xmlsec1", "--sign", "--privkey-pem", f"{certificado}.key,{certificado}.pem",
                 "--id-attr:Id", f"{ns}:{elemento}", *no, "--output", saida, entrada)
        with open(saida, encoding="utf-8") as f:
            texto = f.read()
        # The declaration xmlsec1 writes goes: the documents are put together below.
        return texto[texto.index("?>") + 2:].strip() if texto.startswith("<?xml") else texto.strip()

    def gravar(self, nome, texto):
        with open(os.path.join(self.pasta, nome), "w", encoding="utf-8", newline="") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>' + texto)


def nota(k, emitente_tag="CNPJ", emitente=None, emissao="2026-07-10T10:00:00-03:00"):
    emitente = emitente or k[6:20]
    return (f'<NFe xmlns="{NS}"><infNFe versao="4.00" Id="NFe{k}"><ide><cUF>35</cUF>'
            f'<natOp>VENDA DE AÇÚCAR</natOp><mod>{k[20:22]}</mod><serie>{int(k[22:25])}</serie>'
            f'<nNF>{int(k[25:34])}</nNF><dhEmi>{emissao}</dhEmi><tpNF>1</tpNF>'
            f'<tpAmb>1</tpAmb></ide><emit><{emitente_tag}>{emitente}</{emitente_tag}>'
            '<xNome>USINA DE AÇÚCAR &amp; ÁLCOOL LTDA</xNome></emit><dest><CNPJ>99888777000100'
            '</CNPJ><xNome>CLIENTE</xNome></dest><det nItem="1"><prod><cProd>1</cProd>'
            '<xProd>AÇÚCAR CRISTAL</xProd><vProd>1234.50</vProd></prod></det><total><ICMSTot>'
            '<vNF>1234.50</vNF></ICMSTot></total></infNFe>')


def protocolo(k, digval, recebimento="2026-07-10T10:00:05-03:00"):
    return (f'<protNFe xmlns="{NS}" versao="4.00"><infProt Id="ID135260000000001">'
            '<tpAmb>1</tpAmb><verAplic>SP_NFE_PL009</verAplic>'
            f'<chNFe>{k}</chNFe><dhRecbto>{recebimento}</dhRecbto>'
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

        def nota_autorizada(nome, k, certificado, sha256=False, emit=("CNPJ", None),
                            autoridade=None, emissao="2026-07-10T10:00:00-03:00"):
            chaves[nome] = k
            assinada = f.assinar(nota(k, *emit, emissao=emissao) +
                                 modelo_assinatura(f"NFe{k}", sha256) + "</NFe>", "infNFe",
                                 certificado)
            prot = f.assinar(protocolo(k, digest_value(assinada), emissao[:18] + "5" + emissao[19:]) +
                             modelo_assinatura("ID135260000000001") + "</protNFe>", "infProt",
                             autoridade or sefaz)
            f.gravar(nome, f'<nfeProc xmlns="{NS}" versao="4.00">{assinada}{prot}</nfeProc>')

        k = chave("11222333000181", 123)
        nota_autorizada("nota.xml", k, empresa)
        nota_autorizada("nota-sha256.xml", chave("11222333000181", 124), empresa, sha256=True)
        # A branch's note signed with the head office's certificate, as the authority accepts.
        nota_autorizada("nota-filial.xml", chave("11222333000181", 125), filial)
        nota_autorizada("nota-outra-empresa.xml", chave("11222333000181", 126), outra)
        nota_autorizada("nota-pessoa.xml", chave("00052998224725", 7, serie="890"), pessoa,
                        emit=("CPF", "52998224725"))
        # What a forger makes with openssl: certificates that carry the issuer's CNPJ but were
        # never issued by ICP-Brasil (self-signed, or by an authority the checker is not told
        # of), a 768-bit key, and an authority's answer signed by the issuer itself.
        cnpj = "otherName:2.16.76.1.3.3;PRINTABLESTRING:11222333000181"
        autoassinado = f.emitir("autoassinado", "EMPRESA DE TESTE LTDA:11222333000181",
                                f"subjectAltName={cnpj}\nbasicConstraints=CA:FALSE\n", None)
        sefaz_falsa = f.emitir("sefaz-falsa", "SECRETARIA DA FAZENDA:46377222000129",
                               "subjectAltName=otherName:2.16.76.1.3.3;PRINTABLESTRING:"
                               "46377222000129\nbasicConstraints=CA:FALSE\n", None)
        nota_autorizada("nota-autoassinada.xml", chave("11222333000181", 130), autoassinado,
                        autoridade=sefaz_falsa)
        pirata = f.certificado("da-pirata", "EMPRESA DE TESTE LTDA:11222333000181", cnpj,
                               emissor=f.pirata)
        nota_autorizada("nota-ac-desconhecida.xml", chave("11222333000181", 131), pirata)
        curta = f.certificado("curta", "EMPRESA DE TESTE LTDA:11222333000181", cnpj, bits=768)
        nota_autorizada("nota-chave-curta.xml", chave("11222333000181", 132), curta)
        nota_autorizada("nota-protocolo-do-emitente.xml", chave("11222333000181", 133), empresa,
                        autoridade=empresa)
        # Issued in 2015, before the certificate (2020 to 2039) existed.
        nota_autorizada("nota-antes-do-certificado.xml", chave("11222333000181", 134), empresa,
                        emissao="2015-07-10T10:00:00-03:00")

        # The note alone, as the issuer sent it (no wrapper, no protocol).
        chaves["nota-sem-protocolo.xml"] = k
        f.gravar("nota-sem-protocolo.xml",
                 f.assinar(nota(k) + modelo_assinatura(f"NFe{k}") + "</NFe>", "infNFe", empresa))
        # xmlsec1 itself verifies what it signed, against the test authority.
        executar("xmlsec1", "--verify", "--trusted-pem", f.raiz + ".pem", "--untrusted-pem",
                 f.ca + ".pem", "--id-attr:Id",
                 f"{NS}:infNFe", os.path.join(pasta, "nota-sem-protocolo.xml"))

        # A cancellation of the note, with the authority's answer.
        evento = (f'<evento xmlns="{NS}" versao="1.00"><infEvento Id="ID110111{k}01">'
                  f'<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>{k}</chNFe>'
                  '<dhEvento>2026-07-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>'
                  '<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao="1.00">'
                  '<descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>'
                  '<xJust>Erro na digitação dos valores</xJust></detEvento></infEvento>')
        evento_alheio = evento.replace("<CNPJ>11222333000181</CNPJ>", "<CNPJ>99888777000100</CNPJ>")
        evento = f.assinar(evento + modelo_assinatura(f"ID110111{k}01") + "</evento>", "infEvento",
                           empresa)
        ret = (f'<retEvento xmlns="{NS}" versao="1.00"><infEvento><tpAmb>1</tpAmb>'
               '<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>'
               f'<xMotivo>Evento registrado</xMotivo><chNFe>{k}</chNFe><tpEvento>110111</tpEvento>'
               '<nSeqEvento>1</nSeqEvento><nProt>135260000000002</nProt></infEvento></retEvento>')
        chaves["cancelamento.xml"] = k
        f.gravar("cancelamento.xml",
                 f'<procEventoNFe xmlns="{NS}" versao="1.00">{evento}{ret}</procEventoNFe>')
        # A correction letter of the note, by its issuer, with the authority's answer.
        carta = (f'<evento xmlns="{NS}" versao="1.00"><infEvento Id="ID110110{k}01">'
                 f'<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ>'
                 f'<chNFe>{k}</chNFe><dhEvento>2026-07-12T09:00:00-03:00</dhEvento>'
                 '<tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>'
                 '<detEvento versao="1.00"><descEvento>Carta de Correcao</descEvento>'
                 '<xCorrecao>Endereço do destinatário corrigido</xCorrecao></detEvento>'
                 '</infEvento>')
        carta = f.assinar(carta + modelo_assinatura(f"ID110110{k}01") + "</evento>", "infEvento",
                          empresa)
        ret_carta = ret.replace("<tpEvento>110111</tpEvento>", "<tpEvento>110110</tpEvento>")
        chaves["carta-de-correcao.xml"] = k
        f.gravar("carta-de-correcao.xml",
                 f'<procEventoNFe xmlns="{NS}" versao="1.00">{carta}{ret_carta}</procEventoNFe>')
        # The same cancellation authored and signed by another company.
        alheio = f.assinar(evento_alheio.replace("ID110111", "ID110111") +
                           modelo_assinatura(f"ID110111{k}01") + "</evento>", "infEvento", outra)
        chaves["cancelamento-de-outro-autor.xml"] = k
        f.gravar("cancelamento-de-outro-autor.xml",
                 f'<procEventoNFe xmlns="{NS}" versao="1.00">{alheio}{ret}</procEventoNFe>')

        # The note with its signer's certificate edited (a letter of its name): the note's
        # signature still holds with its key, the authority's over the certificate does not.
        with open(os.path.join(pasta, "nota.xml"), encoding="utf-8") as e:
            texto = e.read()
        i = texto.index("<X509Certificate>") + len("<X509Certificate>")
        fim = texto.index("</X509Certificate>", i)
        der = base64.b64decode(texto[i:fim])
        der = der.replace(b"EMPRESA DE TESTE LTDA", b"EMPRESA DE TESTE LTDB", 1)
        chaves["nota-certificado-alterado.xml"] = chaves["nota.xml"]
        with open(os.path.join(pasta, "nota-certificado-alterado.xml"), "w", encoding="utf-8",
                  newline="") as s:
            s.write(texto[:i] + base64.b64encode(der).decode() + texto[fim:])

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
        # A CT-e, a CT-e OS and an MDF-e, with their protocols; a CT-e's cancellation and an
        # MDF-e's encerramento (their Ids with three digits of sequence), all of the same profile
        # under the families' own names and namespaces.
        def outra_familia(nome, ns, raiz, documento, inf, prot, ch, prefixo, modelo, numero,
                          certificado=empresa):
            kf = chave("11222333000181", numero, modelo=modelo)
            chaves[nome] = kf
            corpo = (f'<{documento} xmlns="{ns}"><{inf} versao="4.00" Id="{prefixo}{kf}"><ide>'
                     f'<cUF>35</cUF><mod>{modelo}</mod><serie>1</serie><dhEmi>2026-07-10T10:00:00'
                     f'-03:00</dhEmi><tpAmb>1</tpAmb></ide><emit><CNPJ>11222333000181</CNPJ>'
                     f'<xNome>TRANSPORTES DE TESTE</xNome></emit></{inf}>')
            assinada = f.assinar(corpo + modelo_assinatura(f"{prefixo}{kf}") + f"</{documento}>",
                                 inf, certificado, ns)
            resposta = (f'<{prot} xmlns="{ns}" versao="4.00"><infProt Id="ID135260000000009">'
                        f'<tpAmb>1</tpAmb><{ch}>{kf}</{ch}><dhRecbto>2026-07-10T10:00:05-03:00'
                        f'</dhRecbto><nProt>135260000000009</nProt><digVal>'
                        f'{digest_value(assinada)}</digVal><cStat>100</cStat></infProt>')
            resposta = f.assinar(resposta + modelo_assinatura("ID135260000000009") + f"</{prot}>",
                                 "infProt", sefaz, ns)
            f.gravar(nome, f'<{raiz} xmlns="{ns}" versao="4.00">{assinada}{resposta}</{raiz}>')
            return kf

        def evento_familia(nome, ns, sufixo, ch, kf, tipo):
            chaves[nome] = kf
            ident = f"ID{tipo}{kf}001"
            ev = (f'<evento{sufixo} xmlns="{ns}" versao="4.00"><infEvento Id="{ident}">'
                  f'<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ><{ch}>{kf}'
                  f'</{ch}><dhEvento>2026-07-11T09:00:00-03:00</dhEvento><tpEvento>{tipo}'
                  '</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versaoEvento="4.00"/>'
                  '</infEvento>')
            ev = f.assinar(ev + modelo_assinatura(ident) + f"</evento{sufixo}>", "infEvento",
                           empresa, ns)
            ret = (f'<retEvento{sufixo} xmlns="{ns}" versao="4.00"><infEvento><tpAmb>1</tpAmb>'
                   f'<cStat>135</cStat><{ch}>{kf}</{ch}><tpEvento>{tipo}</tpEvento>'
                   '<dhRegEvento>2026-07-11T09:00:05-03:00</dhRegEvento></infEvento>'
                   f'</retEvento{sufixo}>')
            f.gravar(nome, f'<procEvento{sufixo} xmlns="{ns}" versao="4.00">{ev}{ret}'
                           f'</procEvento{sufixo}>')

        NS_CTE = "http://www.portalfiscal.inf.br/cte"
        NS_MDFE = "http://www.portalfiscal.inf.br/mdfe"
        kcte = outra_familia("cte.xml", NS_CTE, "cteProc", "CTe", "infCte", "protCTe", "chCTe",
                             "CTe", "57", 201)
        outra_familia("cteos.xml", NS_CTE, "cteOSProc", "CTeOS", "infCte", "protCTeOS", "chCTe",
                      "CTe", "67", 202)
        kmdfe = outra_familia("mdfe.xml", NS_MDFE, "mdfeProc", "MDFe", "infMDFe", "protMDFe",
                              "chMDFe", "MDFe", "58", 203)
        outra_familia("cte-outra-empresa.xml", NS_CTE, "cteProc", "CTe", "infCte", "protCTe",
                      "chCTe", "CTe", "57", 204, outra)
        evento_familia("cte-cancelamento.xml", NS_CTE, "CTe", "chCTe", kcte, "110111")
        evento_familia("mdfe-encerramento.xml", NS_MDFE, "MDFe", "chMDFe", kmdfe, "110112")
        executar("xmlsec1", "--verify", "--trusted-pem", f.raiz + ".pem", "--untrusted-pem",
                 f.ca + ".pem", "--id-attr:Id", f"{NS_CTE}:infCte",
                 os.path.join(pasta, "cte.xml"))

        # A national NFS-e: the provider's DPS signed by it alone, then the note the national
        # system generated around it, signed by the system's certificate; its cancellation: the
        # provider's request, inside the system's registration.
        NS_NFSE = "http://www.sped.fazenda.gov.br/nfse"

        def chave_nfse(prestador, numero):
            kn = f"355030822{prestador}{numero:013d}2607123456789"  # município, ambGer, tpInsc
            soma = sum((ord(c) - 48) * (2 + i % 8) for i, c in enumerate(reversed(kn)))
            resto = soma % 11
            return kn + ("0" if resto < 2 else str(11 - resto))

        def nfse(nome, numero, prestador_cert=empresa, sistema=sefaz, dps_assinada=True):
            kn = chave_nfse("11222333000181", numero)
            chaves[nome] = kn
            ident = f"DPS3550308211222333000181000010{numero:015d}"
            dps = (f'<DPS xmlns="{NS_NFSE}" versao="1.00"><infDPS Id="{ident}"><tpAmb>1</tpAmb>'
                   '<dhEmi>2026-07-10T10:00:00-03:00</dhEmi><serie>1</serie>'
                   f'<nDPS>{numero}</nDPS><dCompet>2026-07-10</dCompet><prest><CNPJ>11222333000181'
                   '</CNPJ></prest><toma><CNPJ>99888777000100</CNPJ><xNome>CLIENTE</xNome></toma>'
                   '<serv><cServ><cTribNac>010701</cTribNac><xDescServ>Suporte técnico'
                   '</xDescServ></cServ></serv><valores><vServPrest><vServ>2000.00</vServ>'
                   '</vServPrest></valores></infDPS>')
            if dps_assinada:
                dps = f.assinar(dps + modelo_assinatura(ident) + "</DPS>", "infDPS", prestador_cert,
                                NS_NFSE)
            else:
                dps += "</DPS>"
            nota_nfse = (f'<NFSe xmlns="{NS_NFSE}" versao="1.00"><infNFSe Id="NFS{kn}">'
                         f'<nNFSe>{numero}</nNFSe><cLocIncid>3550308</cLocIncid>'
                         '<dhProc>2026-07-10T10:00:05-03:00</dhProc><emit><CNPJ>11222333000181'
                         '</CNPJ><xNome>EMPRESA DE TESTE LTDA</xNome></emit><valores><vBC>2000.00'
                         f'</vBC><vLiq>2000.00</vLiq></valores>{dps}</infNFSe>')
            f.gravar(nome, f.assinar(nota_nfse + modelo_assinatura(f"NFS{kn}") + "</NFSe>",
                                     "infNFSe", sistema, NS_NFSE, da_raiz=True))
            return kn

        kn = nfse("nfse.xml", 6581)
        nfse("nfse-gerada-pelo-prestador.xml", 6582, sistema=empresa)
        nfse("nfse-dps-de-outro.xml", 6583, prestador_cert=outra)
        # What any holder of a certificate could make: a note of this provider, with no signature
        # of the provider's, signed as if generated.
        nfse("nfse-dps-sem-assinatura.xml", 6584, sistema=outra, dps_assinada=False)
        pedido = (f'<pedRegEvento xmlns="{NS_NFSE}" versao="1.00"><infPedReg Id="PRE{kn}101101">'
                  '<tpAmb>1</tpAmb><dhEvento>2026-07-11T09:00:00-03:00</dhEvento>'
                  f'<CNPJAutor>11222333000181</CNPJAutor><chNFSe>{kn}</chNFSe>'
                  '<nPedRegEvento>1</nPedRegEvento><e101101><xDesc>Cancelamento de NFS-e</xDesc>'
                  '<cMotivo>1</cMotivo><xMotivo>Erro na emissão</xMotivo></e101101></infPedReg>')
        pedido = f.assinar(pedido + modelo_assinatura(f"PRE{kn}101101") + "</pedRegEvento>",
                           "infPedReg", empresa, NS_NFSE)
        registro = (f'<evento xmlns="{NS_NFSE}" versao="1.00"><infEvento Id="EVT{kn}101101001">'
                    '<nSeqEvento>1</nSeqEvento><dhProc>2026-07-11T09:00:05-03:00</dhProc>'
                    f'{pedido}</infEvento>')
        chaves["nfse-cancelamento.xml"] = kn
        f.gravar("nfse-cancelamento.xml",
                 f.assinar(registro + modelo_assinatura(f"EVT{kn}101101001") + "</evento>",
                           "infEvento", sefaz, NS_NFSE, da_raiz=True))
        # The authority's signature and the provider's, each by xmlsec1.
        executar("xmlsec1", "--verify", "--trusted-pem", f.raiz + ".pem", "--untrusted-pem",
                 f.ca + ".pem", "--id-attr:Id", f"{NS_NFSE}:infNFSe", "--node-xpath",
                 "/*/*[local-name()='Signature']", os.path.join(pasta, "nfse.xml"))
        executar("xmlsec1", "--verify", "--trusted-pem", f.raiz + ".pem", "--untrusted-pem",
                 f.ca + ".pem", "--id-attr:Id", f"{NS_NFSE}:infDPS",
                 os.path.join(pasta, "nfse.xml"))

        # What the run would read as each document's key: "name key" a line.
        with open(os.path.join(pasta, "chaves.txt"), "w") as s:
            s.write("".join(f"{n} {c}\n" for n, c in chaves.items()))


if __name__ == "__main__":
    main()
