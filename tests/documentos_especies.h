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

// A national NFS-e as the national system generates it: the note (NFSe/infNFSe) with the
// provider's DPS inside; sToma is the DPS's toma group ("<toma><CNPJ>…</CNPJ>…</toma>").
struct TNfse {
  std::string sChave;
  std::string sIdPrefixo = "NFS";
  std::string sNumero;    // nNFSe; the key's when empty
  std::string sEmitente;  // emit's CNPJ; the key's provider when empty
  std::string sTpAmb = "1";
  std::string sToma = "<toma><CNPJ>11222333000181</CNPJ><xNome>Tomadora Ltda</xNome></toma>";
  std::string sRetencao = "1";  // tpRetISSQN: 1 not retained, 2 retained by the tomador
};
std::string DocumentoNfse(const TNfse& n);

// Its event as the national system registered it: e<sTpEvento>, by sAutor (CNPJ or 14 chars of
// "000" and a CPF; the key's provider when empty).
std::string EventoNfse(const std::string& sChave, const std::string& sTpEvento,
                       const std::string& sAutor = {}, const std::string& sChaveId = {});

// A valid national NFS-e key (its check digit computed) for the provider, number and month.
std::string ChaveNfse(const std::string& sPrestador = "30977176000169",
                      const std::string& sNumero = "0000000006581",
                      const std::string& sAnoMes = "2605", char cInscricao = '2');

}  // namespace ordivax::teste
