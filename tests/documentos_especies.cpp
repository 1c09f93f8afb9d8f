/*
 * Builds the XML text of sample fiscal documents and their events by plain concatenation, with no
 * escaping. Three small functions describe a kind of document, and DocumentoEspecie and
 * EventoEspecie join such a description to a key. For service notes, ChaveNfse makes the key, and
 * DocumentoNfse and EventoNfse cut from it, by position, what the caller leaves empty.
 */
#include "tests/documentos_especies.h"

namespace ordivax::teste {

TDocumentoEspecie CTe() {
  return {};
}

// The namespace stays the default one, so EventoEspecie writes the same events for this kind as
// for CTe().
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

// Issuer and model are cut from the key at positions 6 and 20: one starting 3526071122233300018155
// gives 11222333000181 and 55. The state and the dates are fixed, whatever the key says.
std::string DocumentoEspecie(const TDocumentoEspecie& d, const std::string& sChave,
                             const std::string& sChaveProtocolo) {
  // Passing another key here gives a protocol that does not belong to the document.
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
  // Any namespace not ending in mdfe gets the CTe element names. Of d only the namespace is used:
  // tpAmb is 1 here even when d.sTpAmb differs.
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

// The caller's parts must have 14, 13 and 4 characters: with 9 before and 9 after they make 49,
// and the check digit makes 50. Another length would shift the positions 9 and 23 that
// DocumentoNfse reads.
std::string ChaveNfse(const std::string& sPrestador, const std::string& sNumero,
                      const std::string& sAnoMes, char cInscricao) {
  std::string s =
      "4105805" + std::string("2") + cInscricao + sPrestador + sNumero + sAnoMes + "720385812";
  int iSoma = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const int v = c >= 'A' && c <= 'Z' ? c - 48 : c - '0';
    // Weights go from 2 to 9 starting at the last character and moving left, then begin again at
    // 2. A letter weighs in by its code less 48, so A counts 17.
    iSoma += v * static_cast<int>(2 + (s.size() - 1 - i) % 8);
  }
  // Remainders 0 and 1 both give 0, because 11 or 10 would not fit in one digit; a remainder of 4
  // gives 7.
  const int iResto = iSoma % 11;
  return s + static_cast<char>('0' + (iResto < 2 ? 0 : 11 - iResto));
}

std::string DocumentoNfse(const TNfse& n) {
  const std::string sPrestador = n.sEmitente.empty() ? n.sChave.substr(9, 14) : n.sEmitente;
  // The trip through a number drops the filling zeros: 0000000000042 becomes 42.
  const std::string sNumero =
      n.sNumero.empty() ? std::to_string(std::stoll(n.sChave.substr(23, 13))) : n.sNumero;
  // An issuer starting with 000 is written as a CPF: the three filling zeros are cut and 11 of the
  // 14 digits remain.
  const std::string sDocPrest = sPrestador.starts_with("000")
                                    ? "<CPF>" + sPrestador.substr(3) + "</CPF>"
                                    : "<CNPJ>" + sPrestador + "</CNPJ>";
  // The Id carries the whole key, so a sEmitente or sNumero set by the caller can make the note
  // disagree with it. The amounts are fixed: 2.50% of 1000.00 is 25.00.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFSe "
         "xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infNFSe Id=\"" +
         n.sIdPrefixo + n.sChave + "\"><xLocEmi>Guarapuava</xLocEmi><nNFSe>" + sNumero +
         "</nNFSe><cLocIncid>4105805</cLocIncid><xLocIncid>Guarapuava</xLocIncid>"
         "<dhProc>2026-05-20T14:01:02-03:00</dhProc><ambGer>2</ambGer><tpEmis>1</tpEmis>"
         "<cStat>100</cStat><emit>" +
         sDocPrest +
         "<xNome>Prestadora de Servicos Ltda</xNome></emit><valores><vBC>1000.00</vBC>"
         "<pAliqAplic>2.50</pAliqAplic><vISSQN>25.00</vISSQN><vTotalRet>0.00</vTotalRet>"
         "<vLiq>1000.00</vLiq></valores><DPS versao=\"1.00\"><infDPS "
         "Id=\"DPS410580520000000000000100001000000000000042\">"
         "<tpAmb>" +
         n.sTpAmb +
         "</tpAmb><dhEmi>2026-05-20T14:00:00-03:00</dhEmi><serie>1</serie><nDPS>42</nDPS>"
         "<dCompet>2026-05-20</dCompet><tpEmit>1</tpEmit><cLocEmi>4105805</cLocEmi><prest>" +
         sDocPrest + "</prest>" + n.sToma +
         "<serv><locPrest><cLocPrestacao>4105805</cLocPrestacao></locPrest><cServ>"
         "<cTribNac>010101</cTribNac><xDescServ>Análise e desenvolvimento de sistemas"
         "</xDescServ></cServ></serv><valores><vServPrest><vServ>1000.00</vServ></vServPrest>"
         "<trib><tribMun><tribISSQN>1</tribISSQN><tpRetISSQN>" +
         n.sRetencao +
         "</tpRetISSQN></tribMun></trib></valores></infDPS></DPS></infNFSe>"
         "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></NFSe>";
}

// sChaveId changes only the Id of the inner request, so that it can differ from chNFSe and the
// outer Id, which keep sChave. The type also names the element around the reason: 101101 gives
// e101101.
std::string EventoNfse(const std::string& sChave, const std::string& sTpEvento,
                       const std::string& sAutor, const std::string& sChaveId) {
  const std::string sQuem = sAutor.empty() ? sChave.substr(9, 14) : sAutor;
  const std::string sDocAutor = sQuem.starts_with("000")
                                    ? "<CPFAutor>" + sQuem.substr(3) + "</CPFAutor>"
                                    : "<CNPJAutor>" + sQuem + "</CNPJAutor>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><evento "
         "xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infEvento Id=\"EVT" +
         sChave + sTpEvento +
         "001\"><verAplic>SefinNac</verAplic><ambGer>2</ambGer><nSeqEvento>1</nSeqEvento>"
         "<dhProc>2026-05-21T10:00:00-03:00</dhProc><nDFSe>1</nDFSe><pedRegEvento "
         "versao=\"1.00\"><infPedReg Id=\"PRE" +
         (sChaveId.empty() ? sChave : sChaveId) + sTpEvento +
         "\"><tpAmb>1</tpAmb><verAplic>Emissor</verAplic><dhEvento>2026-05-21T09:59:00-03:00"
         "</dhEvento>" +
         sDocAutor + "<chNFSe>" + sChave + "</chNFSe><nPedRegEvento>1</nPedRegEvento><e" +
         sTpEvento +
         "><xDesc>Cancelamento de NFS-e</xDesc><cMotivo>1</cMotivo><xMotivo>Erro na emissão"
         "</xMotivo></e" +
         sTpEvento + "></infPedReg></pedRegEvento></infEvento></evento>";
}

}  // namespace ordivax::teste
