// CT-e, CT-e OS and MDF-e documents and events as the authorities' systems return them, written
// from their layouts for the tests (minimal: the elements recognition and the tree look at).
#pragma once

#include <string>

namespace ordivax::teste {

struct TDocumentoEspecie {
  std::string sRaiz = "cteProc";          // cteProc, cteOSProc, mdfeProc
  std::string sDocumento = "CTe";         // CTe, CTeOS, MDFe
  std::string sInf = "infCte";            // infCte, infMDFe
  std::string sProtocolo = "protCTe";     // protCTe, protMDFe
  std::string sChaveProtocolo = "chCTe";  // chCTe, chMDFe
  std::string sPrefixoId = "CTe";         // CTe, MDFe
  std::string sNamespace = "http://www.portalfiscal.inf.br/cte";
  std::string sCStat = "100";
  std::string sTpAmb = "1";
  std::string sToma;    // inside ide: "<toma3><toma>3</toma></toma3>", or a toma4
  std::string sPartes;  // after emit: rem, exped, receb, dest
};

// The authorised document of that key (its protocol's key may differ: sChaveProtocolo).
std::string DocumentoEspecie(const TDocumentoEspecie& d, const std::string& sChave,
                             const std::string& sChaveProtocolo = {});
TDocumentoEspecie CTe();
TDocumentoEspecie CTeOS();
TDocumentoEspecie MDFe();

// An event of that family (CTe or MDFe) with its answer.
std::string EventoEspecie(const TDocumentoEspecie& d, const std::string& sChave,
                          const std::string& sTpEvento, const std::string& sCStat = "135");

}  // namespace ordivax::teste
