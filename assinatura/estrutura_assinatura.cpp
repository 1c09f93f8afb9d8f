#include "assinatura/estrutura_assinatura.h"

#include <algorithm>
#include <array>

#include "assinatura/canonico.h"
#include "assinatura/textos.h"
#include "conteudo/leitor_xml.h"
#include "conteudo/partes_xml.h"
#include "conteudo/reconhecer_xml.h"
#include "validation/especies.h"

namespace ordivax {

namespace {

// Far more than a certificate's base64 (2 to 3 KB); a longer text is cut and reads as wrong.
constexpr std::size_t kTextoMaximo = std::size_t{1} << 16;
constexpr std::size_t kProfundidadeMaxima = 64;

// What an open element is to the signatures.
enum class TPapel : std::uint8_t {
  Outro,
  Envoltorio,    // nfeProc, procEventoNFe, ProcInutNFe, enviNFe, envEvento
  RaizRecebida,  // NFe, evento, inutNFe
  Assinado,      // infNFe, infEvento, infInut in it
  Resposta,      // protNFe, retEvento, retInutNFe
  AssinadoResposta,
  Assinatura,  // ds:Signature after a signed element
  SignedInfo,
  Reference,
  Transforms,
  KeyInfo,
  X509Data,
  Ide,    // a note's ide, in its signed element
  Texto,  // an element whose text is captured
};

using TTipo = TEstruturaAssinatura::TTipo;

// What a family of documents names the parts of the profile, per kind of received root (a note,
// an event, an inutilização; empty where the family has none): the NF-e's, the CT-e's (its
// CT-e OS's root and answer besides) and the MDF-e's profiles are one, under other names.
struct TNomesFamilia {
  TEspecie especie;
  std::array<std::string_view, 3> raizes;             // NFe, evento, inutNFe
  std::array<std::string_view, 3> assinados;          // infNFe, infEvento, infInut
  std::array<std::string_view, 3> respostas;          // protNFe, retEvento, retInutNFe
  std::array<std::string_view, 3> assinadosResposta;  // infProt, infEvento, infInut
  std::string_view sRaizOS;  // the CT-e OS's note: CTeOS, answered by protCTeOS
  std::string_view sRespostaOS;
  std::array<std::string_view, 5> envoltorios;
  std::string_view sChave;  // the key in the answer: chNFe, chCTe, chMDFe
};

// The national NFS-e's is the other way round: the authority's element holds what it received.
// NFSe/infNFSe (the authority's, which generated the note) holds the provider's DPS/infDPS, and
// evento/infEvento (its registration of an event) the author's pedRegEvento/infPedReg.
constexpr std::array<TNomesFamilia, 4> kFamilias = {{
    {TEspecie::NFe,
     {"NFe", "evento", "inutNFe"},
     {"infNFe", "infEvento", "infInut"},
     {"protNFe", "retEvento", "retInutNFe"},
     {"infProt", "infEvento", "infInut"},
     {},
     {},
     {"nfeProc", "procEventoNFe", "ProcInutNFe", "enviNFe", "envEvento"},
     "chNFe"},
    {TEspecie::CTe,
     {"CTe", "eventoCTe", {}},
     {"infCte", "infEvento", {}},
     {"protCTe", "retEventoCTe", {}},
     {"infProt", "infEvento", {}},
     "CTeOS",
     "protCTeOS",
     {"cteProc", "cteOSProc", "procEventoCTe", {}, {}},
     "chCTe"},
    {TEspecie::MDFe,
     {"MDFe", "eventoMDFe", {}},
     {"infMDFe", "infEvento", {}},
     {"protMDFe", "retEventoMDFe", {}},
     {"infProt", "infEvento", {}},
     {},
     {},
     {"mdfeProc", "procEventoMDFe", {}, {}, {}},
     "chMDFe"},
    {TEspecie::NFSe,
     {"DPS", "pedRegEvento", {}},
     {"infDPS", "infPedReg", {}},
     {"NFSe", "evento", {}},
     {"infNFSe", "infEvento", {}},
     {},
     {},
     {},
     {}},
}};

const TNomesFamilia* FamiliaDoNamespace(std::string_view sNamespace) {
  for (const TNomesFamilia& f : kFamilias) {
    if (DadosDaEspecie(f.especie).sNamespace == sNamespace) {
      return &f;
    }
  }
  return nullptr;
}

std::size_t Indice(TTipo tipo) {
  return tipo == TTipo::Nota ? 0 : tipo == TTipo::Evento ? 1 : 2;
}

TTipo TipoDaRaiz(const TNomesFamilia& f, std::string_view sNome) {
  if (!f.sRaizOS.empty() && sNome == f.sRaizOS) {
    return TTipo::Nota;
  }
  for (std::size_t i = 0; i < f.raizes.size(); ++i) {
    if (!f.raizes[i].empty() && sNome == f.raizes[i]) {
      return i == 0 ? TTipo::Nota : i == 1 ? TTipo::Evento : TTipo::Inutilizacao;
    }
  }
  return TTipo::Nenhum;
}

bool EhResposta(const TNomesFamilia& f, std::string_view sNome) {
  return std::find(f.respostas.begin(), f.respostas.end(), sNome) != f.respostas.end() ||
         (!f.sRespostaOS.empty() && sNome == f.sRespostaOS);
}

bool EhEnvoltorio(const TNomesFamilia& f, std::string_view sNome) {
  return !sNome.empty() &&
         std::find(f.envoltorios.begin(), f.envoltorios.end(), sNome) != f.envoltorios.end();
}

class TLeitorEstrutura final : public xml::TReceptorXml {
 public:
  TLeitorEstrutura(TEstruturaAssinatura& e, TCanonicosNaLeitura* canonicos)
      : fE(e), fCanonicos(canonicos) {}

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml) override {
    if (fPilha.size() >= kProfundidadeMaxima) {
      return false;
    }
    const std::size_t i = fnElementos++;
    if (fPilha.empty()) {
      // The root's namespace names the family; elements of the others are nothing to it.
      fpFamilia = FamiliaDoNamespace(sNamespace);
      if (fpFamilia != nullptr) {
        fE.especie = fpFamilia->especie;
        fbNfse = fE.especie == TEspecie::NFSe;
      }
    }
    const bool bNfe = fpFamilia != nullptr && sNamespace == DadosDaEspecie(fE.especie).sNamespace;
    const TPapel pai = fPilha.empty() ? TPapel::Outro : fPilha.back().papel;
    // Anywhere in the document: one answer of the authority's, and no signature but the
    // issuer's and the answer's.
    if (bNfe && EhResposta(*fpFamilia, sNome)) {
      // (An NFS-e's answer is its root.)
      if (++fnRespostas > 1) {
        ForaDoPadrao(textos_assinatura::kSegundoProtocolo);
      } else if (fbNfse ? !fPilha.empty()
                        : pai != TPapel::Envoltorio || fE.tipo == TTipo::Nenhum ||
                              sNome != NomeResposta(fE.tipo)) {
        ForaDoPadrao(textos_assinatura::kProtocoloForaDoLugar);  // before the document, say
      }
    }
    if (sNamespace == kNamespaceAssinatura && sNome == "Signature") {
      const bool bDoEmitente =
          pai == TPapel::RaizRecebida && fE.emitente && !fE.emitente->assinatura;
      const bool bDaResposta = pai == TPapel::Resposta && fE.protocolo && !fE.protocolo->assinatura;
      if (!bDoEmitente && !bDaResposta) {
        ForaDoPadrao(textos_assinatura::kAssinaturaAMais);
      }
    }
    // The answer's infEvento or infInut is the authority's, not a second one of the issuer's.
    if (bNfe && pai != TPapel::Resposta) {
      for (std::size_t k = 0; k < fpFamilia->assinados.size(); ++k) {
        fnAssinaveis[k] += sNome == fpFamilia->assinados[k] ? 1 : 0;
      }
    }
    fpTexto = nullptr;
    if (pai == TPapel::Outro && fpAssinatura == nullptr && !fPilha.empty()) {
      fPilha.push_back({TPapel::Outro, nullptr});  // most of a note: nothing to the signatures
      return true;
    }
    const bool bDs = sNamespace == kNamespaceAssinatura;
    TPapel papel = TPapel::Outro;
    if (fPilha.empty() && fbNfse) {
      if (bNfe && EhResposta(*fpFamilia, sNome)) {
        papel = TPapel::Resposta;
        fE.iResposta = i;
        fE.tipo = sNome == fpFamilia->respostas[0] ? TTipo::Nota : TTipo::Evento;
      } else if (bNfe && TipoDaRaiz(*fpFamilia, sNome) != TTipo::Nenhum) {
        papel = Receber(sNome, i);  // what the authority received, alone: not its answer
      }
    } else if (fPilha.empty()) {
      if (bNfe && TipoDaRaiz(*fpFamilia, sNome) != TTipo::Nenhum) {
        papel = Receber(sNome, i);
      } else if (bNfe && EhEnvoltorio(*fpFamilia, sNome)) {
        papel = TPapel::Envoltorio;
      }
    } else if (pai == TPapel::Envoltorio && bNfe) {
      if (!fE.iRaizRecebida && TipoDaRaiz(*fpFamilia, sNome) != TTipo::Nenhum) {
        papel = Receber(sNome, i);
      } else if (fE.tipo != TTipo::Nenhum && !fE.iResposta && sNome == NomeResposta(fE.tipo)) {
        papel = TPapel::Resposta;
        fE.iResposta = i;
      } else if (TipoDaRaiz(*fpFamilia, sNome) != TTipo::Nenhum) {
        ForaDoPadrao(textos_assinatura::kSegundoDocumento);
      }
    } else if (pai == TPapel::AssinadoResposta && bNfe && fbNfse) {
      if (sNome == "dhProc") {
        fpTexto = &fE.sDataProtocolo;
      } else if (!fE.iRaizRecebida && sNome == fpFamilia->raizes[Indice(fE.tipo)]) {
        papel = TPapel::RaizRecebida;
        fE.iRaizRecebida = i;
      } else if (TipoDaRaiz(*fpFamilia, sNome) != TTipo::Nenhum) {
        ForaDoPadrao(textos_assinatura::kSegundoDocumento);
      }
    } else if (pai == TPapel::RaizRecebida) {
      if (bNfe && !fE.emitente && sNome == NomeAssinado(fE.tipo)) {
        papel = TPapel::Assinado;
        fE.emitente = TAssinado{i, Atributo(atributos, "Id"), std::nullopt};
        if (!fbNfse) {
          Apontar(kFormaAssinado);
        }
      } else if (bDs && sNome == "Signature" && fE.emitente && !fE.emitente->assinatura) {
        papel = TPapel::Assinatura;
        fpAssinatura = &fE.emitente->assinatura.emplace();
        fpAssinatura->iElemento = i;
      }
    } else if (pai == TPapel::Resposta) {
      if (bNfe && !fE.protocolo && sNome == NomeAssinadoResposta(fE.tipo)) {
        papel = TPapel::AssinadoResposta;
        fE.protocolo = TAssinado{i, Atributo(atributos, "Id"), std::nullopt};
        // An NFS-e's forms are made when asked: the provider's is inside the authority's.
        if (!fbNfse) {
          Apontar(kFormaProtocolo);
        }
      } else if (bDs && sNome == "Signature" && fE.protocolo && !fE.protocolo->assinatura) {
        papel = TPapel::Assinatura;
        fpAssinatura = &fE.protocolo->assinatura.emplace();
        fpAssinatura->iElemento = i;
      }
    } else if (pai == TPapel::Assinado && bNfe && fbNfse) {
      // The DPS's date; the request's date, author and type (its e<tpEvento> group).
      if (sNome == "dhEmi" || sNome == "dhEvento") {
        fpTexto = &fE.sDataDocumento;
      } else if (sNome == "CNPJAutor") {
        fpTexto = &fE.sCnpjAutor;
      } else if (sNome == "CPFAutor") {
        fpTexto = &fE.sCpfAutor;
      } else if (const std::optional<std::uint32_t> iTipo =
                     partes_xml::TipoDoGrupoEventoNfse(sNome);
                 iTipo && fE.tipo == TTipo::Evento && fE.sTipoEvento.empty()) {
        fE.sTipoEvento = std::string(sNome.substr(1));
      }
    } else if (pai == TPapel::Assinado && bNfe) {
      if (sNome == "ide" && fE.tipo == TTipo::Nota) {
        papel = TPapel::Ide;
      } else if (sNome == "dhEvento" && fE.tipo == TTipo::Evento) {
        fpTexto = &fE.sDataDocumento;
      } else if (sNome == "CNPJ") {
        fpTexto = &fE.sCnpjAutor;
      } else if (sNome == "CPF") {
        fpTexto = &fE.sCpfAutor;
      } else if (sNome == "tpEvento" && fE.tipo == TTipo::Evento) {
        fpTexto = &fE.sTipoEvento;
      } else if (sNome == "nSeqEvento" && fE.tipo == TTipo::Evento) {
        fpTexto = &fE.sSequenciaEvento;
      }
    } else if (pai == TPapel::Ide && bNfe) {
      if (sNome == "dhEmi" || (sNome == "dEmi" && fE.sDataDocumento.empty())) {
        fpTexto = &fE.sDataDocumento;
      }
    } else if (pai == TPapel::AssinadoResposta && bNfe) {
      if (sNome == "dhRecbto" || sNome == "dhRegEvento") {
        fpTexto = &fE.sDataProtocolo;
      } else if (sNome == fpFamilia->sChave) {
        fpTexto = &fE.sChaveProtocolo;
      } else if (sNome == "digVal" && fE.tipo == TTipo::Nota) {
        fpTexto = &fE.sResumoProtocolo.emplace();
      }
    } else if (bDs && fpAssinatura != nullptr) {
      papel = DentroDaAssinatura(pai, sNome, atributos, i);
    }
    if (fpTexto != nullptr) {
      fpTexto->clear();
      papel = TPapel::Texto;
    }
    fPilha.push_back({papel, fpTexto});
    return true;
  }

  bool Fim() override {
    if (!fPilha.empty()) {
      if (fPilha.back().papel == TPapel::Assinatura) {
        fpAssinatura = nullptr;
      }
      fPilha.pop_back();
    }
    fpTexto = nullptr;
    return true;
  }

  bool Texto(std::string_view sTexto) override {
    std::string* p = fPilha.empty() ? nullptr : fPilha.back().pTexto;
    if (p != nullptr && p->size() < kTextoMaximo) {
      p->append(sTexto.substr(0, kTextoMaximo - p->size()));
    }
    return true;
  }

  bool Doctype() override { return false; }

  // n elements inside the signed element, none a signed one, left out of the reading.
  void Pular(std::size_t n) { fnElementos += n; }

  // The element just started is a note's signed element (its content is nothing to the
  // structure but its count of elements).
  bool NoAssinadoDaNota() const {
    return fE.tipo == TTipo::Nota && !fPilha.empty() && fPilha.back().papel == TPapel::Assinado;
  }

  // The first thing met out of the standard.
  void ForaDoPadrao(std::string_view sQue) {
    if (fE.sForaDoPadrao.empty()) {
      fE.sForaDoPadrao = std::string(sQue);
    }
  }

  void Concluir() {
    if (fE.tipo != TTipo::Nenhum) {
      fE.nElementosAssinaveis = fnAssinaveis[Indice(fE.tipo)];
    }
  }

 private:
  struct TNo {
    TPapel papel;
    std::string* pTexto;
  };

  void Apontar(TFormaLida forma) {
    if (fCanonicos != nullptr) {
      fCanonicos->Apontar(forma);
    }
  }

  static std::optional<std::string> Atributo(const xml::TAtributosXml& atributos,
                                             std::string_view sNome) {
    const std::optional<std::string_view> s = atributos.Valor(sNome);
    return s ? std::optional<std::string>(std::string(*s)) : std::nullopt;
  }

  TPapel Receber(std::string_view sNome, std::size_t i) {
    fE.tipo = TipoDaRaiz(*fpFamilia, sNome);
    fE.iRaizRecebida = i;
    fbOS = sNome == fpFamilia->sRaizOS;
    if (fbOS) {
      fE.especie = TEspecie::CTeOS;
    }
    return TPapel::RaizRecebida;
  }

  // The element the issuer signs in the received root, and the authority's answer.
  std::string_view NomeAssinado(TTipo tipo) const { return fpFamilia->assinados[Indice(tipo)]; }
  std::string_view NomeResposta(TTipo tipo) const {
    return fbOS && tipo == TTipo::Nota ? fpFamilia->sRespostaOS
                                       : fpFamilia->respostas[Indice(tipo)];
  }
  std::string_view NomeAssinadoResposta(TTipo tipo) const {
    return fpFamilia->assinadosResposta[Indice(tipo)];
  }

  // The parts of a ds:Signature that the check reads.
  TPapel DentroDaAssinatura(TPapel pai, std::string_view sNome, const xml::TAtributosXml& atributos,
                            std::size_t i) {
    TAssinaturaLida& a = *fpAssinatura;
    const std::string sAlgoritmo = Atributo(atributos, "Algorithm").value_or(std::string());
    if (pai == TPapel::Assinatura) {
      if (sNome == "SignedInfo" && ++a.nInformacoes == 1) {
        a.iInformacaoAssinada = i;
        const bool bEmitente =
            fE.emitente && fE.emitente->assinatura && &a == &*fE.emitente->assinatura;
        Apontar(bEmitente ? kFormaInformacao : kFormaInformacaoProtocolo);
        return TPapel::SignedInfo;
      }
      if (sNome == "SignatureValue" && ++a.nValores == 1) {
        fpTexto = &a.sValor;
      } else if (sNome == "KeyInfo" && ++a.nChaves == 1) {
        return TPapel::KeyInfo;
      }
    } else if (pai == TPapel::SignedInfo) {
      if (sNome == "CanonicalizationMethod") {
        a.sCanonicalizacao = sAlgoritmo;
      } else if (sNome == "SignatureMethod") {
        a.sMetodoAssinatura = sAlgoritmo;
      } else if (sNome == "Reference") {
        a.referencias.emplace_back().sUri = Atributo(atributos, "URI");
        return TPapel::Reference;
      }
    } else if (pai == TPapel::Reference) {
      TReferenciaLida& r = a.referencias.back();
      if (sNome == "Transforms") {
        r.bTransformacoes = true;
        return TPapel::Transforms;
      }
      if (sNome == "DigestMethod") {
        r.sMetodoResumo = sAlgoritmo;
      } else if (sNome == "DigestValue") {
        fpTexto = &r.sResumo;
      }
    } else if (pai == TPapel::Transforms && sNome == "Transform") {
      a.referencias.back().transformacoes.push_back(sAlgoritmo);
    } else if (pai == TPapel::KeyInfo && sNome == "X509Data") {
      return TPapel::X509Data;
    } else if (pai == TPapel::X509Data && sNome == "X509Certificate") {
      fpTexto = &a.certificados.emplace_back();
    }
    return TPapel::Outro;
  }

  TEstruturaAssinatura& fE;
  const TNomesFamilia* fpFamilia = nullptr;  // the root's; none for any other namespace
  bool fbNfse = false;                       // the root is a national NFS-e's
  bool fbOS = false;                         // a CT-e OS's note
  TCanonicosNaLeitura* fCanonicos;
  std::vector<TNo> fPilha;
  std::size_t fnElementos = 0;
  std::array<std::size_t, 3> fnAssinaveis{};
  std::size_t fnRespostas = 0;
  TAssinaturaLida* fpAssinatura = nullptr;  // the ds:Signature being read
  std::string* fpTexto = nullptr;           // set while an element is started
};

}  // namespace

class TLeituraAssinatura::TLeitor {
 public:
  TEstruturaAssinatura e;
  TCanonicosNaLeitura formas{kNumFormasLidas};
  TLeitorEstrutura estrutura{e, &formas};
  bool bParado = false;
  bool bConcluido = false;
  // While inside a note's signed element whose form was taken as written: 1 + the depth below it.
  std::size_t nCalado = 0;
  std::size_t nAbertos = 0;  // elements open in the reading
  bool bRaizFechada = false;
};

bool TLeituraAssinatura::Lida() const {
  return fLeitor->bRaizFechada;
}

bool TLeituraAssinatura::Completa() const {
  return !fLeitor->bParado;
}

TLeituraAssinatura::TLeituraAssinatura() : fLeitor(std::make_unique<TLeitor>()) {}
TLeituraAssinatura::~TLeituraAssinatura() = default;

const TEstruturaAssinatura& TLeituraAssinatura::Estrutura() {
  if (!fLeitor->bConcluido) {
    fLeitor->estrutura.Concluir();
    fLeitor->bConcluido = true;
  }
  return fLeitor->e;
}

const TCanonicosNaLeitura& TLeituraAssinatura::Formas() const {
  return fLeitor->formas;
}

bool TLeituraAssinatura::Inicio(std::string_view sNamespace, std::string_view sNome,
                                const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) {
  TLeitor& l = *fLeitor;
  ++l.nAbertos;
  if (l.nCalado != 0) {
    ++l.nCalado;
    return true;
  }
  if (!l.bParado) {
    // The structure first: it names the forms' elements before the forms see them.
    l.bParado = !l.estrutura.Inicio(sNamespace, sNome, atributos, posicao);
    if (!l.bParado) {
      l.formas.Inicio(sNamespace, sNome, atributos, posicao);
      // A note's infNFe taken as its bytes: what is inside it (most of the note) is nothing to
      // the forms, and to the structure only its count of elements.
      if (const std::optional<std::size_t> n = l.formas.Tomados();
          n && l.estrutura.NoAssinadoDaNota()) {
        l.estrutura.Pular(*n);
        l.nCalado = 1;
      }
    }
  }
  return true;
}

bool TLeituraAssinatura::Fim() {
  TLeitor& l = *fLeitor;
  if (l.nAbertos != 0 && --l.nAbertos == 0) {
    l.bRaizFechada = true;
  }
  if (l.nCalado != 0 && --l.nCalado != 0) {
    return true;
  }
  if (!l.bParado) {
    l.estrutura.Fim();
    l.formas.Fim();
  }
  return true;
}

bool TLeituraAssinatura::Texto(std::string_view sTexto) {
  TLeitor& l = *fLeitor;
  if (l.nCalado == 0 && !l.bParado) {
    l.estrutura.Texto(sTexto);
    l.formas.Texto(sTexto);
  }
  return true;
}

bool TLeituraAssinatura::Instrucao(std::string_view sAlvo, std::string_view sDados) {
  TLeitor& l = *fLeitor;
  if (l.nCalado == 0 && !l.bParado) {
    l.formas.Instrucao(sAlvo, sDados);
  }
  return true;
}

bool TLeituraAssinatura::Doctype() {
  return false;  // no NF-e document has one, and our reader reads none
}

TEstruturaAssinatura LerEstruturaAssinatura(std::string_view sXml) {
  TLeituraAssinatura leitura;
  if (xml::LerXmlProprio(sXml, leitura)) {
    return TEstruturaAssinatura{};  // not well-formed: nothing is known
  }
  return leitura.Estrutura();
}

}  // namespace ordivax
