#include "tests/documentos_especies.h"

namespace ordivax::teste {

TDocumentoEspecie CTe() {
  return {};
}

TDocumentoEspecie CTeOS() {
  TDocumentoEspecie d;
  d.sRaiz = "cteOSProc";
  d.sDocumento = "CTeOS";
  return d;
}

TDocumentoEspecie MDFe() {
  TDocumentoEspecie d;
  d.sRaiz = "mdfeProc";
  d.sDocumento = "MDFe";
  d.sInf = "infMDFe";
  d.sProtocolo = "protMDFe";
  d.sChaveProtocolo = "chMDFe";
  d.sPrefixoId = "MDFe";
  d.sNamespace = "http://www.portalfiscal.inf.br/mdfe";
  return d;
}

std::string DocumentoEspecie(const TDocumentoEspecie& d, const std::string& sChave,
                             const std::string& sChaveProtocolo) {
  const std::string& sProt = sChaveProtocolo.empty() ? sChave : sChaveProtocolo;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + d.sRaiz + " xmlns=\"" + d.sNamespace +
         "\" versao=\"4.00\"><" + d.sDocumento + "><" + d.sInf + " Id=\"" + d.sPrefixoId + sChave +
         "\" versao=\"4.00\"><ide><cUF>35</cUF><mod>" + sChave.substr(20, 2) + "</mod><tpAmb>" +
         d.sTpAmb + "</tpAmb><dhEmi>2026-07-10T10:00:00-03:00</dhEmi>" + d.sToma +
         "</ide><emit><CNPJ>" + sChave.substr(6, 14) + "</CNPJ></emit>" + d.sPartes + "</" +
         d.sInf + "><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></" + d.sDocumento +
         "><" + d.sProtocolo + " versao=\"4.00\"><infProt><tpAmb>" + d.sTpAmb + "</tpAmb><" +
         d.sChaveProtocolo + ">" + sProt + "</" + d.sChaveProtocolo +
         "><dhRecbto>2026-07-10T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt><cStat>" +
         d.sCStat + "</cStat></infProt></" + d.sProtocolo + "></" + d.sRaiz + ">";
}

std::string EventoEspecie(const TDocumentoEspecie& d, const std::string& sChave,
                          const std::string& sTpEvento, const std::string& sCStat) {
  const std::string sSufixo = d.sNamespace.ends_with("mdfe") ? "MDFe" : "CTe";
  const std::string sCh = "ch" + sSufixo;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEvento" + sSufixo + " xmlns=\"" +
         d.sNamespace + "\" versao=\"4.00\"><evento" + sSufixo +
         " versao=\"4.00\"><infEvento Id=\"ID" + sTpEvento + sChave +
         "001\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>" + sChave.substr(6, 14) + "</CNPJ><" +
         sCh + ">" + sChave + "</" + sCh +
         "><dhEvento>2026-07-11T09:00:00-03:00</dhEvento><tpEvento>" + sTpEvento +
         "</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></evento" + sSufixo + "><retEvento" +
         sSufixo + " versao=\"4.00\"><infEvento><tpAmb>1</tpAmb><cStat>" + sCStat + "</cStat><" +
         sCh + ">" + sChave + "</" + sCh + "><tpEvento>" + sTpEvento +
         "</tpEvento></infEvento></retEvento" + sSufixo + "></procEvento" + sSufixo + ">";
}

}  // namespace ordivax::teste
