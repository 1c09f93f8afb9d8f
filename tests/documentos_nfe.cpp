/*
 * Builds whole NF-e XML documents in memory as single-line strings, joining fixed markup with
 * values from the arguments. Notes and events cut the state, issuer and model or other fields out
 * of the access key by position, so the XML agrees with its key by construction; number-voiding
 * documents take theirs from a struct. Each document pairs a request with the authority's answer,
 * and an optional argument can make the two disagree on one value. Nothing is kept between calls,
 * so equal arguments give equal text. Arguments are inserted without XML escaping or validation,
 * so callers pass text that is already valid markup content.
 */
#include "tests/documentos_nfe.h"

namespace ordivax::teste {

namespace {

// Only the URI depends on the argument; the digest and signature values are constants, not
// computed from the content. The caller passes the signed element's Id without the "#", which is
// added here, and the two must match for the reference to resolve. The digest is the same text
// that the notes repeat as digVal in their protocol, so a comparison of the two succeeds.
std::string Assinatura(const std::string& sReferencia) {
  return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
         "<Reference URI=\"#" +
         sReferencia +
         "\"><DigestValue>q0Yw7LhWm1O1yTz8b6C6hOe6qC0=</DigestValue></Reference></SignedInfo>"
         "<SignatureValue>SGVsbG8gTkYtZSBzaWduYXR1cmU=</SignatureValue></Signature>";
}

}  // namespace

// The key goes into infNFe's Id and the signature reference, while the protocol's chNFe takes
// sChaveProtocolo. Passing a different second key therefore gives a note whose authorisation
// belongs to another one.
std::string NotaAutorizada(const std::string& sChave, const std::string& sChaveProtocolo,
                           int nItens) {
  const std::string sProt = sChaveProtocolo.empty() ? sChave : sChaveProtocolo;
  std::string sItens;
  // Item 1 is part of the main template below, so the loop adds only the items from 2 on: nItens =
  // 3 appends 2 and 3, while 1, 0 or a negative count leaves the single fixed item.
  for (int i = 1; i < nItens; ++i) {
    const std::string n = std::to_string(i + 1);
    sItens += "<det nItem=\"" + n + "\"><prod><cProd>" + n + "</cProd><xProd>ITEM " + n +
              " DE TESTE</xProd><NCM>84713012</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000"
              "</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd></prod><imposto><ICMS><ICMS00>"
              "<orig>0</orig><CST>00</CST><vBC>10.00</vBC><pICMS>18.00</pICMS><vICMS>1.80</vICMS>"
              "</ICMS00></ICMS></imposto></det>";
  }
  // With key 35260711222333000181550010000001231123456786 the slices give cUF 35, CNPJ
  // 11222333000181 and mod 55. A key shorter than 20 characters makes substr throw
  // std::out_of_range. Series, number and vNF are constants: they follow neither the key nor
  // nItens. The first product's name holds an escaped ampersand and the city an accented letter,
  // so readers must handle entities and UTF-8.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" +
         sChave + "\"><ide><cUF>" + sChave.substr(0, 2) +
         "</cUF><natOp>VENDA DE MERCADORIA</natOp><mod>" + sChave.substr(20, 2) +
         "</mod><serie>1</serie><nNF>123</nNF><dhEmi>2026-07-10T10:00:00-03:00</dhEmi></ide>"
         "<emit><CNPJ>" +
         sChave.substr(6, 14) +
         "</CNPJ><xNome>EMPRESA DE TESTE LTDA</xNome><enderEmit><xMun>SÃO PAULO</xMun>"
         "</enderEmit></emit><det nItem=\"1\"><prod><xProd>PRODUTO &amp; CIA</xProd>"
         "<vProd>10.00</vProd></prod></det>" +
         sItens + "<total><ICMSTot><vNF>10.00</vNF></ICMSTot></total></infNFe>" +
         Assinatura("NFe" + sChave) +
         "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009</verAplic>"
         "<chNFe>" +
         sProt +
         "</chNFe><dhRecbto>2026-07-10T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt>"
         "<digVal>q0Yw7LhWm1O1yTz8b6C6hOe6qC0=</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

std::string DestinatarioPadrao() {
  return "<dest><CNPJ>99888777000166</CNPJ><xNome>CLIENTE DE TESTE LTDA</xNome><enderDest>"
         "<xLgr>RUA B</xLgr><nro>200</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun><xMun>RIO DE"
         " JANEIRO</xMun><UF>RJ</UF><CEP>20010000</CEP></enderDest><indIEDest>1</indIEDest><IE>"
         "987654321</IE></dest>";
}

// sElemento becomes both the opening and the closing tag, so it must be a bare element name.
// Unlike the default recipient, this one has no IE or CEP and carries indIEDest 9.
std::string Destinatario(const std::string& sElemento, const std::string& sNumero) {
  return "<dest><" + sElemento + ">" + sNumero + "</" + sElemento +
         "><xNome>DESTINATARIO DE TESTE</xNome><enderDest><xLgr>RUA C</xLgr><nro>1</nro>"
         "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
         "</enderDest><indIEDest>9</indIEDest></dest>";
}

// sDest is inserted as it stands between emit and the first item, so an empty string leaves the
// note with no dest at all. With nItens at 0 or below there are no det elements and the totals
// read 0.00.
std::string NotaCompleta(const std::string& sChave, int nItens, unsigned iSemente,
                         const std::string& sDest) {
  std::string sItens;
  // Summing whole centavos keeps the total exactly equal to the sum of the printed item values,
  // which floating point would not guarantee. Where long has 32 bits, up to 4294 items are sure to
  // fit.
  long nTotal = 0;  // centavos
  for (int i = 1; i <= nItens; ++i) {
    // Gives a repeatable value from 1.00 to 5000.99, never zero. With seed 0, item 1 is 104729 +
    // 100 = 104829 centavos, or 1048.29, and item 2 is 2095.58. The arithmetic is unsigned, so a
    // large seed wraps around instead of overflowing.
    const long nCentavos =
        100 + static_cast<long>((iSemente * 7919u + static_cast<unsigned>(i) * 104729u) % 500000u);
    nTotal += nCentavos;
    // The extra "0" keeps two decimals when the centavos are below ten: 1205 becomes 12.05, not
    // 12.5.
    const std::string sValor = std::to_string(nCentavos / 100) + "." +
                               (nCentavos % 100 < 10 ? "0" : "") + std::to_string(nCentavos % 100);
    const std::string n = std::to_string(i);
    // The quantity is fixed at 1, so unit price, product value and the tax bases can all share
    // sValor.
    sItens += "<det nItem=\"" + n + "\"><prod><cProd>" + n +
              "</cProd><cEAN>SEM GTIN</cEAN><xProd>"
              "PRODUTO " +
              n +
              " DE TESTE</xProd><NCM>84713012</NCM><CFOP>5102</CFOP><uCom>UN"
              "</uCom><qCom>1.0000</qCom><vUnCom>" +
              sValor + "</vUnCom><vProd>" + sValor +
              "</vProd><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00"
              "</CST><modBC>3</modBC><vBC>" +
              sValor +
              "</vBC><pICMS>18.00</pICMS><vICMS>0.00"
              "</vICMS></ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vBC>" +
              sValor +
              "</vBC><pPIS>1.65</pPIS><vPIS>0.00</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01"
              "</CST><vBC>" +
              sValor +
              "</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.00</vCOFINS>"
              "</COFINSAliq></COFINS></imposto></det>";
  }
  // Same two-decimal form as the items; with seed 0 and two items it is 3143.87. It fills vBC,
  // vProd, vNF and vPag, which agree because freight, discount and the other amounts are zero.
  const std::string sTotal = std::to_string(nTotal / 100) + "." + (nTotal % 100 < 10 ? "0" : "") +
                             std::to_string(nTotal % 100);
  // Here the key must have at least 43 characters, or substr throws. Its last digit, at position
  // 43, becomes cDV, and positions 35 to 42 become cNF. The number passes through stol to drop
  // leading zeros, 000000123 becoming 123; stol throws if that slice does not start with a number.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" +
         sChave + "\"><ide><cUF>" + sChave.substr(0, 2) + "</cUF><cNF>" + sChave.substr(35, 8) +
         "</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>" + sChave.substr(20, 2) +
         "</mod><serie>1</serie><nNF>" + std::to_string(std::stol(sChave.substr(25, 9))) +
         "</nNF><dhEmi>2026-07-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
         "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>" +
         sChave.substr(43) +
         "</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres>"
         "<procEmi>0</procEmi><verProc>ERP 1.0</verProc></ide><emit><CNPJ>" +
         sChave.substr(6, 14) +
         "</CNPJ><xNome>EMPRESA DE TESTE LTDA</xNome><xFant>TESTE</xFant><enderEmit><xLgr>RUA A"
         "</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SÃO PAULO"
         "</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit><IE>123456789012</IE><CRT>3</CRT>"
         "</emit>" +
         sDest + sItens + "<total><ICMSTot><vBC>" + sTotal +
         "</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00"
         "</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST>"
         "<vFCPSTRet>0.00</vFCPSTRet><vProd>" +
         sTotal +
         "</vProd><vFrete>0.00</vFrete><vSeg>0.00"
         "</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol>"
         "<vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>" +
         sTotal +
         "</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01"
         "</tPag><vPag>" +
         sTotal +
         "</vPag></detPag></pag><infAdic><infCpl>DOCUMENTO EMITIDO "
         "PARA TESTE</infCpl></infAdic></infNFe>" +
         Assinatura("NFe" + sChave) +
         "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009</verAplic>"
         "<chNFe>" +
         sChave +
         "</chNFe><dhRecbto>2026-07-10T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt>"
         "<digVal>q0Yw7LhWm1O1yTz8b6C6hOe6qC0=</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

// sChaveRetorno reaches only the chNFe of retEvento; the request, its Id and its signature keep
// sChave. That allows an answer that names another note.
std::string EventoAutorizado(const std::string& sChave, const std::string& sTipo, int nSequencia,
                             const std::string& sChaveRetorno) {
  const std::string sRet = sChaveRetorno.empty() ? sChave : sChaveRetorno;
  const std::string sSeq = std::to_string(nSequencia);
  // The Id holds the sequence with at least two digits, while nSeqEvento is written without
  // padding: sequence 1 ends the Id in 01 but appears as 1 in the element.
  const std::string sId = "ID" + sTipo + sChave + (nSequencia < 10 ? "0" : "") + sSeq;
  // Any type other than 110111 gets the correction letter's description, so a new event type needs
  // its own case here.
  const std::string sDescricao = sTipo == "110111" ? "Cancelamento" : "Carta de Correção";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
         "<evento versao=\"1.00\"><infEvento Id=\"" +
         sId + "\"><cOrgao>" + sChave.substr(0, 2) + "</cOrgao><tpAmb>1</tpAmb><CNPJ>" +
         sChave.substr(6, 14) + "</CNPJ><chNFe>" + sChave +
         "</chNFe><dhEvento>2026-07-11T09:00:00-03:00</dhEvento><tpEvento>" + sTipo +
         "</tpEvento><nSeqEvento>" + sSeq +
         "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>" +
         sDescricao + "</descEvento></detEvento></infEvento>" + Assinatura(sId) +
         "</evento><retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><cStat>135</cStat>"
         "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" +
         sRet + "</chNFe><tpEvento>" + sTipo + "</tpEvento><nSeqEvento>" + sSeq +
         "</nSeqEvento><nProt>135260000000002</nProt></infEvento></retEvento></procEventoNFe>";
}

namespace {

// Pads on the left and never truncates. The size test must come first, because n - s.size() is
// unsigned and would wrap to a huge count for a longer string.
std::string Zeros(const std::string& s, std::size_t n) {
  return s.size() >= n ? s : std::string(n - s.size(), '0') + s;
}

}  // namespace

// The defaults give 35, 26, 11222333000181, 55, 001, 000000010 and 000000015, 41 digits in all.
// Only the series and the two numbers are padded; the other fields must already have their full
// width.
std::string IdInutilizacao(const TInutilizacaoDeTeste& d) {
  return d.sUF + d.sAno + d.sEmitente + d.sModelo + Zeros(d.sSerie, 3) + Zeros(d.sDe, 9) +
         Zeros(d.sAte, 9);
}

std::string InutilizacaoAceita(const TInutilizacaoDeTeste& d) {
  // A given sId is used whole, "ID" included, and also becomes the signature reference, so an Id
  // that contradicts the fields still matches its own signature.
  const std::string sId = d.sId.empty() ? "ID" + IdInutilizacao(d) : d.sId;
  // Both conditions matter: 00012345678909 is written as CPF 12345678909, but an 11-character
  // value starting with 000 stays in the CNPJ element.
  const std::string sEmitente = d.sEmitente.rfind("000", 0) == 0 && d.sEmitente.size() == 14
                                    ? "<CPF>" + d.sEmitente.substr(3) + "</CPF>"
                                    : "<CNPJ>" + d.sEmitente + "</CNPJ>";
  // Affects only the answer's nNFFin, so the answer can cover a different range from the one
  // requested.
  const std::string sAteRetorno = d.sAteNoRetorno.empty() ? d.sAte : d.sAteNoRetorno;
  // Series and numbers appear here as given, unpadded, unlike in the Id. The answer repeats the
  // request's fields, and its xMotivo text stays the same whatever sCStat says.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<ProcInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
         "<inutNFe versao=\"4.00\"><infInut Id=\"" +
         sId + "\"><tpAmb>" + d.sTpAmb + "</tpAmb><xServ>INUTILIZAR</xServ><cUF>" + d.sUF +
         "</cUF><ano>" + d.sAno + "</ano>" + sEmitente + "<mod>" + d.sModelo + "</mod><serie>" +
         d.sSerie + "</serie><nNFIni>" + d.sDe + "</nNFIni><nNFFin>" + d.sAte +
         "</nNFFin><xJust>Falha no sistema emissor ao gerar a numeracao</xJust></infInut>" +
         Assinatura(sId) + "</inutNFe><retInutNFe versao=\"4.00\"><infInut><tpAmb>" + d.sTpAmb +
         "</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" + d.sCStat +
         "</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>" + d.sUF +
         "</cUF><ano>" + d.sAno + "</ano>" + sEmitente + "<mod>" + d.sModelo + "</mod><serie>" +
         d.sSerie + "</serie><nNFIni>" + d.sDe + "</nNFIni><nNFFin>" + sAteRetorno +
         "</nNFFin><dhRecbto>" + d.sDhRecbto +
         "</dhRecbto><nProt>135260000000009</nProt></infInut></retInutNFe></ProcInutNFe>";
}

}  // namespace ordivax::teste
