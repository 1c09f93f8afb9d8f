// What an NF-e document (a CT-e's, a CT-e OS's, an MDF-e's, under their own names: infCte in
// CTe, infMDFe in MDFe, protCTe, retEventoCTe...; a national NFS-e's the other way round, the
// authority's NFSe/infNFSe or evento/infEvento holding the provider's DPS/infDPS or the
// author's pedRegEvento/infPedReg) says of its signatures, read in one pass with
// our own reader: the element
// its issuer signed (infNFe in NFe, infEvento in evento, infInut in inutNFe; the NFe, evento or
// inutNFe as the document's root or right below a wrapper such as nfeProc, procEventoNFe,
// ProcInutNFe, enviNFe or envEvento), the ds:Signature that follows it in the same parent, and
// the authority's answer when the document carries it (protNFe's infProt, retEvento's
// infEvento, retInutNFe's infInut) with its own signature. Elements are known by their numbers
// in document order, which is how the canonical form asks for them. Nothing is judged here; the
// bytes must have passed recognition's checks. Nothing here throws except on exhausted memory.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assinatura/canonico.h"
#include "conteudo/leitor_xml.h"
#include "validation/especies.h"

namespace ordivax {

// One ds:Reference of a SignedInfo.
struct TReferenciaLida {
  std::optional<std::string> sUri;
  std::vector<std::string> transformacoes;  // the Transform Algorithms, in order
  bool bTransformacoes = false;             // a Transforms element was there
  std::string sMetodoResumo;
  std::string sResumo;  // DigestValue's text
};

// One ds:Signature.
struct TAssinaturaLida {
  std::size_t iElemento = 0;                       // the Signature
  std::optional<std::size_t> iInformacaoAssinada;  // its SignedInfo
  std::string sCanonicalizacao;
  std::string sMetodoAssinatura;
  std::vector<TReferenciaLida> referencias;
  std::string sValor;                     // SignatureValue's text
  std::vector<std::string> certificados;  // X509Certificate's texts
  // How many of each the Signature holds: the standard wants exactly one.
  std::size_t nInformacoes = 0;  // SignedInfo
  std::size_t nValores = 0;      // SignatureValue
  std::size_t nChaves = 0;       // KeyInfo
};

// A signed element and the signature over it.
struct TAssinado {
  std::size_t iElemento = 0;
  std::optional<std::string> sId;
  std::optional<TAssinaturaLida> assinatura;
};

struct TEstruturaAssinatura {
  enum class TTipo { Nenhum, Nota, Evento, Inutilizacao };
  TTipo tipo = TTipo::Nenhum;
  // The family by the root's namespace (the NF-e's serves the NFC-e; a CT-e OS by its root).
  TEspecie especie = TEspecie::NFe;
  // The NFe, evento or inutNFe: what the authority received.
  std::optional<std::size_t> iRaizRecebida;
  std::optional<TAssinado> emitente;  // the issuer's signed element
  // How many elements of the signed element's name the document holds anywhere.
  std::size_t nElementosAssinaveis = 0;
  // The author of an event or the issuer of an inutilização: infEvento's or infInut's CNPJ, or
  // CPF.
  std::string sCnpjAutor;
  std::string sCpfAutor;
  // An event's type and sequence, which its Id carries.
  std::string sTipoEvento;
  std::string sSequenciaEvento;
  // The authority's answer: its signed element (infProt, or the answer's infEvento or infInut),
  // the key it names and, for a note, the digest it says it received.
  std::optional<TAssinado> protocolo;
  std::optional<std::size_t> iResposta;  // protNFe, retEvento or retInutNFe
  std::string sChaveProtocolo;
  std::optional<std::string> sResumoProtocolo;  // infProt's digVal
  // The dates certificates are judged at: the note's dhEmi (or the 2.00 layout's dEmi), the
  // event's dhEvento; the answer's dhRecbto (dhRegEvento for an event).
  std::string sDataDocumento;
  std::string sDataProtocolo;
  // What the document holds beyond one document and one answer of the authority's, in their
  // places (a second answer, one before the document, a signature more...): the first such
  // thing met, as kForaDoPadrao names it; empty when nothing.
  std::string sForaDoPadrao;
};

// The forms the reading makes as it goes, in the document as it is.
enum TFormaLida : std::size_t {
  kFormaAssinado,             // the issuer's signed element
  kFormaInformacao,           // its signature's SignedInfo
  kFormaProtocolo,            // the authority's signed element
  kFormaInformacaoProtocolo,  // its signature's SignedInfo
  kNumFormasLidas,
};

// What one reading of a document gathers for its signatures: the structure and the canonical
// forms. It is the reading's receiver, alone (LerXmlProprio) or beside recognition's, which hands
// it every event of the same reading; its own answers never stop that reading, and once it has
// seen enough (nesting deeper than any NF-e document) it ignores the rest. A note's infNFe that
// the document already writes in canonical form is taken as its bytes, and the events inside it
// cost next to nothing. The start tags must be whole, as our own reader gives them.
class TLeituraAssinatura final : public xml::TReceptorXml {
 public:
  TLeituraAssinatura();
  ~TLeituraAssinatura();
  TLeituraAssinatura(const TLeituraAssinatura&) = delete;
  TLeituraAssinatura& operator=(const TLeituraAssinatura&) = delete;

  // Whether the reading reached the end of the root element (not when it stopped early).
  bool Lida() const;
  // Whether the structure saw all of it: not when the document nests deeper than any NF-e
  // document, where what lies deeper is unknown.
  bool Completa() const;
  // After the reading, when the document was read to its end.
  const TEstruturaAssinatura& Estrutura();
  const TCanonicosNaLeitura& Formas() const;

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) override;
  bool Fim() override;
  bool Texto(std::string_view sTexto) override;
  bool Instrucao(std::string_view sAlvo, std::string_view sDados) override;
  bool Doctype() override;

 private:
  class TLeitor;
  std::unique_ptr<TLeitor> fLeitor;
};

// The structure alone, read with our own reader; nothing is known of a document that is not
// well-formed.
TEstruturaAssinatura LerEstruturaAssinatura(std::string_view sXml);

}  // namespace ordivax
