#include "conteudo/reconhecer_xml.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "conteudo/bytes_xml.h"
#include "conteudo/leitor_xml.h"
#include "conteudo/partes_xml.h"
#include "conteudo/textos.h"
#include "validation/chave_acesso.h"
#include "validation/chave_nfse.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

using partes_xml::Elemento;
using partes_xml::FamiliaDoNamespace;
using partes_xml::TElemento;
using partes_xml::TFamilia;

// An NF-e nests a dozen levels at most; a document nesting deeper is of another kind.
constexpr std::size_t kProfundidadeMaxima = 64;
// More nodes than a document of kMaximoXml bytes can hold: a parser going round in circles.
constexpr std::size_t kNosMaximos = std::size_t{1} << 21;
// A key is 44 characters; what is kept of a longer text still reads as too long.
constexpr std::size_t kTextoMaximo = 256;
constexpr std::string_view kPrefixoId = "NFe";
// The longest path read below the root but one: procEventoNFe/evento/infEvento/chNFe. The one
// deeper path, nfeProc/NFe/infNFe/ide/tpAmb, is looked at below ide only.
constexpr std::size_t kProfundidadeCaminhos = 4;

TReconhecimentoXml Recusa(std::string_view sMotivo) {
  TReconhecimentoXml r;
  r.sMotivo = sMotivo;
  return r;
}

TReconhecimentoXml Malformado(const xml::TPosicaoXml& posicao) {
  return Recusa(MotivoMalformado(posicao.iLinha, posicao.iColuna));
}

bool ComecaCom(std::string_view s, std::string_view sInicio) {
  return s.substr(0, sInicio.size()) == sInicio;
}

// A value the document may repeat: the first is kept, and a different later one is noted.
struct TValor {
  std::optional<std::string> s;
  bool bDivergente = false;

  void Definir(std::string sNovo) {
    if (!s) {
      s = std::move(sNovo);
    } else if (*s != sNovo) {
      bDivergente = true;
    }
  }
};

// "NFe" (a CT-e's "CTe", an MDF-e's "MDFe") followed by 44 characters: the key of the Id.
std::optional<std::string> ChaveDoId(const std::optional<std::string>& sId,
                                     std::string_view sPrefixo = kPrefixoId) {
  if (!sId || !ComecaCom(*sId, sPrefixo)) {
    return std::nullopt;
  }
  std::string sChave = sId->substr(sPrefixo.size());
  std::size_t nCaracteres = 0;
  for (char c : sChave) {
    nCaracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  if (nCaracteres != kTamanhoChave) {
    return std::nullopt;
  }
  return sChave;
}

// The fields of an inutilização that its request (inutNFe) and its answer (retInutNFe) both carry,
// and those of one only.
struct TCamposInutilizacao {
  TValor tpAmb, cUF, ano, cnpj, cpf, mod, serie, nNFIni, nNFFin, cStat, dhRecbto;

  TValor* Campo(TElemento elemento) {
    switch (elemento) {
      case TElemento::TpAmb:
        return &tpAmb;
      case TElemento::CUF:
        return &cUF;
      case TElemento::Ano:
        return &ano;
      case TElemento::Cnpj:
        return &cnpj;
      case TElemento::Cpf:
        return &cpf;
      case TElemento::Mod:
        return &mod;
      case TElemento::Serie:
        return &serie;
      case TElemento::NNFIni:
        return &nNFIni;
      case TElemento::NNFFin:
        return &nNFFin;
      case TElemento::CStat:
        return &cStat;
      case TElemento::DhRecbto:
        return &dhRecbto;
      default:
        return nullptr;
    }
  }

  bool Divergente() const {
    for (const TValor* v :
         {&tpAmb, &cUF, &ano, &cnpj, &cpf, &mod, &serie, &nNFIni, &nNFFin, &cStat, &dhRecbto}) {
      if (v->bDivergente) {
        return true;
      }
    }
    return false;
  }

  // The CNPJ, or "000" and the CPF, as a key carries the issuer; none when it has neither, or
  // both.
  std::optional<std::string> Emitente() const {
    if (cnpj.s && !cpf.s) {
      return *cnpj.s;
    }
    if (cpf.s && !cnpj.s) {
      return "000" + *cpf.s;
    }
    return std::nullopt;
  }
};

// The value of a text of decimal digits that fits nine of them; none otherwise.
std::optional<std::uint32_t> Numero(const std::optional<std::string>& s) {
  if (!s || s->empty() || s->size() > 9) {
    return std::nullopt;
  }
  std::uint32_t n = 0;
  for (char c : *s) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return n;
}

std::string_view SemZerosAEsquerda(std::string_view s) {
  const std::size_t i = s.find_first_not_of('0');
  return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

std::string ComZeros(std::uint32_t n, std::size_t nDigitos) {
  std::string s = std::to_string(n);
  return s.size() >= nDigitos ? s : std::string(nDigitos - s.size(), '0') + s;
}

class TReconhecedor final : public xml::TReceptorXml {
 public:
  explicit TReconhecedor(xml::TReceptorXml* acompanhante) : fpAcompanhante(acompanhante) {}

  TReconhecimentoXml Executar(std::string_view sDocumento) {
    const std::optional<xml::TErroXml> erro = fpAcompanhante != nullptr
                                                  ? xml::LerXmlProprio(sDocumento, *this)
                                                  : xml::LerXml(sDocumento, *this);
#ifdef _WIN32
    if (erro && fpAcompanhante != nullptr) {
      // Where the error lies is told as the system's reader tells it, as without a companion.
      return TReconhecedor(nullptr).Executar(sDocumento);
    }
#endif
    if (fVeredito) {
      return *fVeredito;  // settled before the end
    }
    if (erro) {
      return Malformado(erro->posicao);
    }
    if (!fRaiz || !fPilha.empty()) {
      return Malformado({});
    }
    if (fRecusa) {
      return *fRecusa;
    }
    if (*fRaiz == TElemento::ProcInutNFe) {
      return Inutilizacao();
    }
    if (*fRaiz == TElemento::RaizNfse) {
      return NotaNfse();
    }
    if (*fRaiz == TElemento::EventoNfse) {
      return EventoNfse();
    }
    return *fRaiz == TElemento::NfeProc ? Nota() : Evento();
  }

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) override {
    if (fpAcompanhante != nullptr) {
      fpAcompanhante->Inicio(sNamespace, sNome, atributos, posicao);
    }
    if (!Contar(posicao)) {
      return false;
    }
    // Nesting deeper than an NF-e's settles it at once, as does a second root.
    if (fPilha.size() >= kProfundidadeMaxima) {
      return Decidir(Recusa(textos_conteudo::kOutroTipo));
    }
    // No path that matters is deeper than kProfundidadeCaminhos but ide's: what lies below (a
    // note's items) is not looked at.
    // (An NFS-e's DPS and event request are as deep as an NF-e's ide.)
    const bool bOlhar = fPilha.size() < kProfundidadeCaminhos ||
                        (fPilha.size() == kProfundidadeCaminhos &&
                         (fPilha.back() == TElemento::Ide || fPilha.back() == TElemento::InfDps ||
                          fPilha.back() == TElemento::InfPedReg));
    // Only the root's family is followed: a CT-e's elements inside an NF-e are not its own.
    TElemento elemento = bOlhar ? Elemento(sNamespace, sNome) : TElemento::Outro;
    if (elemento != TElemento::Outro && !fPilha.empty() &&
        FamiliaDoNamespace(sNamespace) != fFamilia) {
      elemento = TElemento::Outro;
    }
    if (fPilha.empty()) {
      if (fRaiz) {
        return Decidir(Malformado(posicao));  // should the parser let it by
      }
      fFamilia = FamiliaDoNamespace(sNamespace);
      fbOS = sNome == "cteOSProc" || sNome == "CTeOS";
      fRaiz = elemento;
      switch (elemento) {
        case TElemento::NfeProc:
        case TElemento::ProcEventoNFe:
        case TElemento::ProcInutNFe:
        case TElemento::RaizNfse:
        case TElemento::EventoNfse:
          break;
        case TElemento::NFe:
        case TElemento::Evento:
        case TElemento::InutNFe:
        case TElemento::Dps:
        case TElemento::PedRegEvento:
          fRecusa = Recusa(textos_conteudo::kSemProtocolo);
          break;
        case TElemento::ResNFe:
        case TElemento::ResEvento:
          fRecusa = Recusa(textos_conteudo::kResumo);
          break;
        default:
          fRecusa = Recusa(textos_conteudo::kOutroTipo);
          break;
      }
    }
    fPilha.push_back(elemento);
    if (elemento == TElemento::Outro || fRecusa) {
      return true;
    }
    if (fFamilia == TFamilia::NFSe) {
      OlharNfse(elemento, sNome, atributos);
      return true;
    }
    if (Caminho({TElemento::NfeProc, TElemento::NFe, TElemento::InfNFe})) {
      if (std::optional<std::string_view> sId = atributos.Valor("Id")) {
        fId.Definir(std::string(*sId));
      } else {
        fbIdAusente = true;
      }
    } else if (Caminho({TElemento::NfeProc, TElemento::NFe, TElemento::InfNFe, TElemento::Ide,
                        TElemento::TpAmb}) ||
               Caminho({TElemento::NfeProc, TElemento::ProtNFe, TElemento::InfProt,
                        TElemento::TpAmb})) {
      Capturar(fAmbienteNota);
    } else if (Caminho({TElemento::NfeProc, TElemento::ProtNFe})) {
      fbProtocolo = true;
    } else if (Caminho({TElemento::NfeProc, TElemento::ProtNFe, TElemento::InfProt,
                        TElemento::ChNFe})) {
      Capturar(fChaveProtocolo);
    } else if (Caminho({TElemento::NfeProc, TElemento::ProtNFe, TElemento::InfProt,
                        TElemento::CStat})) {
      Capturar(fStatusProtocolo);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::RetEvento, TElemento::InfEvento,
                        TElemento::CStat})) {
      Capturar(fStatusEvento);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::Evento, TElemento::InfEvento,
                        TElemento::ChNFe})) {
      Capturar(fChaveEvento);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::Evento, TElemento::InfEvento,
                        TElemento::TpEvento})) {
      Capturar(fTipoEvento);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::Evento, TElemento::InfEvento,
                        TElemento::Cnpj})) {
      Capturar(fAutorCnpj);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::Evento, TElemento::InfEvento,
                        TElemento::Cpf})) {
      Capturar(fAutorCpf);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::RetEvento, TElemento::InfEvento,
                        TElemento::ChNFe})) {
      Capturar(fChaveRetorno);
    } else if (Caminho({TElemento::ProcInutNFe, TElemento::InutNFe, TElemento::InfInut})) {
      if (std::optional<std::string_view> sId = atributos.Valor("Id")) {
        fIdInutilizacao.Definir(std::string(*sId));
      }
    } else if (Caminho({TElemento::ProcInutNFe, TElemento::RetInutNFe})) {
      fbProtocolo = true;
    } else if (fPilha.size() == 4 && fPilha[0] == TElemento::ProcInutNFe &&
               fPilha[2] == TElemento::InfInut) {
      TCamposInutilizacao* campos = fPilha[1] == TElemento::InutNFe      ? &fPedido
                                    : fPilha[1] == TElemento::RetInutNFe ? &fRetorno
                                                                         : nullptr;
      if (TValor* valor = campos != nullptr ? campos->Campo(elemento) : nullptr) {
        Capturar(*valor);
      }
    }
    return true;
  }

  bool Fim() override {
    if (fpAcompanhante != nullptr) {
      fpAcompanhante->Fim();
    }
    if (!Contar({})) {
      return false;
    }
    if (fpCaptura != nullptr && fPilha.size() == fnProfundidadeCaptura) {
      fpCaptura->Definir(std::move(fsCapturado));
      fsCapturado.clear();
      fpCaptura = nullptr;
    }
    if (!fPilha.empty()) {
      fPilha.pop_back();
    }
    return true;
  }

  bool Texto(std::string_view sTexto) override {
    if (fpAcompanhante != nullptr) {
      fpAcompanhante->Texto(sTexto);
    }
    if (!Contar({})) {
      return false;
    }
    if (fpCaptura != nullptr && fPilha.size() == fnProfundidadeCaptura &&
        fsCapturado.size() < kTextoMaximo) {
      fsCapturado.append(sTexto.substr(0, kTextoMaximo - fsCapturado.size()));
    }
    return true;
  }

  bool Doctype() override {
    return Decidir(Recusa(textos_conteudo::kOutroTipo));
  }

  bool Instrucao(std::string_view sAlvo, std::string_view sDados) override {
    if (fpAcompanhante != nullptr) {
      fpAcompanhante->Instrucao(sAlvo, sDados);
    }
    return true;
  }

 private:
  // Stops the reading with this verdict.
  bool Decidir(TReconhecimentoXml veredito) {
    fVeredito = std::move(veredito);
    return false;
  }

  // More nodes than the document can hold mean a parser going round in circles.
  bool Contar(xml::TPosicaoXml posicao) {
    if (++fnNos > kNosMaximos) {
      return Decidir(Malformado(posicao));
    }
    return true;
  }

  bool Caminho(std::initializer_list<TElemento> caminho) const {
    return fPilha.size() == caminho.size() &&
           std::equal(caminho.begin(), caminho.end(), fPilha.begin());
  }

  void Capturar(TValor& valor) {
    fpCaptura = &valor;
    fnProfundidadeCaptura = fPilha.size();
    fsCapturado.clear();
  }

  // The national NFS-e's paths: its Id, number, issuer and environment; an event's key, author,
  // environment and type.
  void OlharNfse(TElemento elemento, std::string_view sNome, const xml::TAtributosXml& atributos) {
    using E = TElemento;
    if (Caminho({E::RaizNfse, E::InfNfse})) {
      if (std::optional<std::string_view> sId = atributos.Valor("Id")) {
        fId.Definir(std::string(*sId));
      } else {
        fbIdAusente = true;
      }
    } else if (Caminho({E::RaizNfse, E::InfNfse, E::NNfse})) {
      Capturar(fNumeroNfse);
    } else if (Caminho({E::RaizNfse, E::InfNfse, E::Emit, E::Cnpj})) {
      Capturar(fEmitenteCnpj);
    } else if (Caminho({E::RaizNfse, E::InfNfse, E::Emit, E::Cpf})) {
      Capturar(fEmitenteCpf);
    } else if (Caminho({E::RaizNfse, E::InfNfse, E::Dps, E::InfDps, E::TpAmb}) ||
               Caminho({E::EventoNfse, E::InfEvento, E::PedRegEvento, E::InfPedReg, E::TpAmb})) {
      Capturar(fAmbienteNota);
    } else if (Caminho({E::EventoNfse, E::InfEvento, E::PedRegEvento, E::InfPedReg})) {
      if (std::optional<std::string_view> sId = atributos.Valor("Id")) {
        fIdPedido.Definir(std::string(*sId));
      }
    } else if (Caminho({E::EventoNfse, E::InfEvento, E::PedRegEvento, E::InfPedReg, E::ChNfse})) {
      Capturar(fChaveEvento);
    } else if (Caminho(
                   {E::EventoNfse, E::InfEvento, E::PedRegEvento, E::InfPedReg, E::CnpjAutor})) {
      Capturar(fAutorCnpj);
    } else if (Caminho({E::EventoNfse, E::InfEvento, E::PedRegEvento, E::InfPedReg, E::CpfAutor})) {
      Capturar(fAutorCpf);
    } else if (elemento == E::GrupoEventoNfse &&
               Caminho({E::EventoNfse, E::InfEvento, E::PedRegEvento, E::InfPedReg,
                        E::GrupoEventoNfse})) {
      fTipoEvento.Definir(std::string(sNome.substr(1)));
    }
  }

  // A national NFS-e: generated by the authority's system, it has no protocol of its own; its
  // key is its Id's, and its number and issuer, where written, must be the key's.
  TReconhecimentoXml NotaNfse() const {
    // A key of another length is the key's validator's to refuse, with its reason (an NFS-e has
    // no other copy of its key to tell a cut Id from another document).
    const std::optional<std::string> sChave =
        fId.s && ComecaCom(*fId.s, "NFS") && fId.s->size() > 3 && fId.s->size() <= kTextoMaximo
            ? std::optional<std::string>(fId.s->substr(3))
            : std::nullopt;
    if (!sChave || fbIdAusente) {
      return Recusa(textos_conteudo::kChaveAusente);
    }
    const std::optional<TCamposChaveNfse> campos = CamposChaveNfse(*sChave);
    if (fId.bDivergente || fNumeroNfse.bDivergente || fEmitenteCnpj.bDivergente ||
        fEmitenteCpf.bDivergente) {
      return Recusa(textos_conteudo::kChavesDiferentes);
    }
    // (A key of other characters is left to the key's validator, which says what is wrong.)
    if (campos && ((fNumeroNfse.s &&
                    SemZerosAEsquerda(*fNumeroNfse.s) != SemZerosAEsquerda(campos->sNumero)) ||
                   (fEmitenteCnpj.s && *fEmitenteCnpj.s != campos->sPrestador) ||
                   (fEmitenteCpf.s && "000" + *fEmitenteCpf.s != campos->sPrestador))) {
      return Recusa(textos_conteudo::kChavesDiferentes);
    }
    if (fAmbienteNota.s == "2" || fAmbienteNota.bDivergente) {
      return Recusa(textos_conteudo::kHomologacao);
    }
    TReconhecimentoXml r;
    r.documento = TDocumentoXml::Nota;
    r.sChave = *sChave;
    r.especie = TEspecie::NFSe;
    return r;
  }

  // An event of a national NFS-e as the national system registered it: its cancellation
  // (101101) or cancellation by substitution (105102), by the provider only, or another.
  TReconhecimentoXml EventoNfse() const {
    if (!fChaveEvento.s || fChaveEvento.s->empty()) {
      return Recusa(textos_conteudo::kChaveAusente);
    }
    // The request's Id: "PRE", the key, the type.
    const std::string& sId = fIdPedido.s.value_or(std::string());
    if (fChaveEvento.bDivergente || fIdPedido.bDivergente || fTipoEvento.bDivergente ||
        (fIdPedido.s &&
         (!ComecaCom(sId, "PRE") || sId.substr(3, fChaveEvento.s->size()) != *fChaveEvento.s))) {
      return Recusa(textos_conteudo::kChavesDiferentes);
    }
    if (fAmbienteNota.s == "2" || fAmbienteNota.bDivergente) {
      return Recusa(textos_conteudo::kHomologacao);
    }
    const std::uint32_t iTipo = Numero(fTipoEvento.s).value_or(0);
    const bool bCancela = iTipo == kEventoCancelamentoNfse || iTipo == kEventoSubstituicaoNfse;
    const std::optional<TCamposChaveNfse> campos = CamposChaveNfse(*fChaveEvento.s);
    if (bCancela && (!campos ||
                     !AutorEhOEmitente(campos->sPrestador, fAutorCnpj.s.value_or(std::string()),
                                       fAutorCpf.s.value_or(std::string())) ||
                     fAutorCnpj.bDivergente || fAutorCpf.bDivergente)) {
      return Recusa(textos_conteudo::kOutroAutor);
    }
    TReconhecimentoXml r;
    r.documento = bCancela ? TDocumentoXml::Cancelamento : TDocumentoXml::Evento;
    r.sChave = *fChaveEvento.s;
    r.bCancelaNota = bCancela;
    r.especie = TEspecie::NFSe;
    r.iEvento = iTipo;
    return r;
  }

  TReconhecimentoXml Nota() const {
    if (!fbProtocolo) {
      return Recusa(textos_conteudo::kSemProtocolo);
    }
    const std::optional<std::string> sChave =
        ChaveDoId(fId.s, fFamilia == TFamilia::CTe    ? std::string_view("CTe")
                         : fFamilia == TFamilia::MDFe ? std::string_view("MDFe")
                                                      : kPrefixoId);
    if (!sChave || fbIdAusente || !fChaveProtocolo.s || fChaveProtocolo.s->empty()) {
      return Recusa(textos_conteudo::kChaveAusente);
    }
    if (fId.bDivergente || fChaveProtocolo.bDivergente || *fChaveProtocolo.s != *sChave) {
      return Recusa(textos_conteudo::kChavesDiferentes);
    }
    // A note of the authorities' test environment has no value for the Fisco: filed among the
    // real ones, its number would hide a gap in the numbering.
    if (fAmbienteNota.s == "2" || fAmbienteNota.bDivergente) {
      return Recusa(textos_conteudo::kHomologacao);
    }
    // The other families' documents only as authorised (100, or 150 out of time).
    if (fFamilia != TFamilia::NFe &&
        (fStatusProtocolo.bDivergente ||
         (fStatusProtocolo.s != "100" && fStatusProtocolo.s != "150"))) {
      return Recusa(
          Formatar(textos_conteudo::kNaoAutorizado, {fStatusProtocolo.s.value_or(std::string())}));
    }
    TReconhecimentoXml r;
    r.documento = TDocumentoXml::Nota;
    r.sChave = *sChave;
    r.especie = Especie();
    return r;
  }

  TReconhecimentoXml Evento() const {
    if (!fChaveEvento.s || fChaveEvento.s->empty()) {
      return Recusa(textos_conteudo::kChaveAusente);
    }
    if (fChaveEvento.bDivergente || fChaveRetorno.bDivergente ||
        (fChaveRetorno.s && *fChaveRetorno.s != *fChaveEvento.s)) {
      return Recusa(textos_conteudo::kChavesDiferentes);
    }
    const bool bCancelamento = fTipoEvento.s && *fTipoEvento.s == kEventoCancelamento;
    // The NF-e's 110112 is a cancellation by substitution; the MDF-e's, its encerramento.
    const bool bCancelaNota = bCancelamento || (fFamilia == TFamilia::NFe && fTipoEvento.s &&
                                                *fTipoEvento.s == kEventoCancelamentoSubstituicao);
    if (fFamilia != TFamilia::NFe &&
        (fStatusEvento.bDivergente ||
         (fStatusEvento.s != "135" && fStatusEvento.s != "136" && fStatusEvento.s != "155"))) {
      return Recusa(Formatar(textos_conteudo::kEventoNaoRegistrado,
                             {fStatusEvento.s.value_or(std::string())}));
    }
    if (bCancelaNota && (!AutorEhOEmitente(std::string_view(*fChaveEvento.s).substr(6, 14),
                                           fAutorCnpj.s.value_or(std::string()),
                                           fAutorCpf.s.value_or(std::string())) ||
                         fAutorCnpj.bDivergente || fAutorCpf.bDivergente)) {
      return Recusa(textos_conteudo::kOutroAutor);
    }
    TReconhecimentoXml r;
    r.documento = bCancelamento ? TDocumentoXml::Cancelamento : TDocumentoXml::Evento;
    r.sChave = *fChaveEvento.s;
    r.bCancelaNota = bCancelaNota;
    r.especie = Especie();
    if (fFamilia != TFamilia::NFe) {
      r.iEvento = Numero(fTipoEvento.s).value_or(0);
    }
    return r;
  }

  // An inutilização counts only as the authority accepted it, in production, with its request
  // and its answer agreeing on the range, and its identifier naming that range.
  TReconhecimentoXml Inutilizacao() const {
    if (!fbProtocolo) {
      return Recusa(textos_conteudo::kSemProtocolo);
    }
    if (fPedido.tpAmb.s == "2" || fRetorno.tpAmb.s == "2") {
      return Recusa(textos_conteudo::kHomologacao);
    }
    if (fRetorno.cStat.s != kInutilizacaoHomologada) {
      return Recusa(Formatar(textos_conteudo::kInutilizacaoRecusada,
                             {fRetorno.cStat.s.value_or(std::string())}));
    }
    const auto divergente = [] { return Recusa(textos_conteudo::kInutilizacaoDivergente); };
    const std::optional<std::string> sEmitente = fPedido.Emitente();
    const std::optional<std::uint32_t> iModelo = Numero(fPedido.mod.s);
    const std::optional<std::uint32_t> iSerie = Numero(fPedido.serie.s);
    const std::optional<std::uint32_t> iDe = Numero(fPedido.nNFIni.s);
    const std::optional<std::uint32_t> iAte = Numero(fPedido.nNFFin.s);
    const std::optional<std::uint32_t> iUF = Numero(fPedido.cUF.s);
    const std::optional<std::uint32_t> iAnoPedido = Numero(fPedido.ano.s);
    if (fPedido.Divergente() || fRetorno.Divergente() || fIdInutilizacao.bDivergente ||
        !sEmitente || sEmitente->size() != 14 || !iModelo || !iSerie || iSerie > 999u || !iDe ||
        !iAte || *iDe == 0 || *iDe > *iAte || !iUF || iUF > 99u || !iAnoPedido ||
        iAnoPedido > 99u) {
      return divergente();
    }
    // The answer repeats the range: the same, read as numbers where the schema allows zeros.
    const std::optional<std::string> sEmitenteRetorno = fRetorno.Emitente();
    if ((sEmitenteRetorno && sEmitenteRetorno != sEmitente) ||
        (fRetorno.mod.s && Numero(fRetorno.mod.s) != iModelo) ||
        (fRetorno.serie.s && Numero(fRetorno.serie.s) != iSerie) ||
        Numero(fRetorno.nNFIni.s) != iDe || Numero(fRetorno.nNFFin.s) != iAte) {
      return divergente();
    }
    // The issuer names the inutilização's folder: only a CNPJ or CPF as its rules write one.
    if (!(fPedido.cnpj.s ? CnpjNaForma(*fPedido.cnpj.s) : CpfNaForma(*fPedido.cpf.s))) {
      return Recusa(textos_conteudo::kEmitenteInvalido);
    }
    if (*iModelo != static_cast<std::uint32_t>(kNumeroModeloNFe) &&
        *iModelo != static_cast<std::uint32_t>(kNumeroModeloNFCe)) {
      return Recusa(textos_conteudo::kOutroTipo);
    }
    TInutilizacaoXml inutilizacao;
    inutilizacao.sEmitente = *sEmitente;
    inutilizacao.sModelo = ComZeros(*iModelo, 2);
    inutilizacao.sSerie = ComZeros(*iSerie, 3);
    inutilizacao.iDe = *iDe;
    inutilizacao.iAte = *iAte;
    // dhRecbto: "AAAA-MM-DDThh:mm:ss" and the zone.
    const std::string& sRecebido = fRetorno.dhRecbto.s.value_or(std::string());
    const std::uint32_t iAno = Numero(sRecebido.substr(0, 4)).value_or(0);
    const std::uint32_t iMes = sRecebido.size() >= 7 && sRecebido[4] == '-'
                                   ? Numero(sRecebido.substr(5, 2)).value_or(0)
                                   : 0;
    if (iAno < 2000 || iAno > 2099 || iMes < 1 || iMes > 12) {
      return divergente();
    }
    inutilizacao.iAno = static_cast<int>(iAno);
    inutilizacao.iMes = static_cast<int>(iMes);
    const std::string sId = ComZeros(*iUF, 2) + ComZeros(*iAnoPedido, 2) + *sEmitente +
                            inutilizacao.sModelo + inutilizacao.sSerie + ComZeros(*iDe, 9) +
                            ComZeros(*iAte, 9);
    if (!fIdInutilizacao.s || *fIdInutilizacao.s != "ID" + sId) {
      return divergente();
    }
    TReconhecimentoXml r;
    r.documento = TDocumentoXml::Inutilizacao;
    r.sChave = sId;
    r.inutilizacao = std::move(inutilizacao);
    return r;
  }

  // The family's kind: the NF-e's (the key's model then tells the NFC-e); the CT-e's from its
  // root, or for an event from its key's model; the MDF-e's.
  TEspecie Especie() const {
    switch (fFamilia.value_or(TFamilia::NFe)) {
      case TFamilia::NFe:
        return TEspecie::NFe;
      case TFamilia::MDFe:
        return TEspecie::MDFe;
      case TFamilia::NFSe:
        return TEspecie::NFSe;
      case TFamilia::CTe:
        break;
    }
    const std::string& sChave = fChaveEvento.s ? *fChaveEvento.s : std::string();
    const bool bOSPelaChave = sChave.size() >= 22 && sChave.substr(20, 2) == "67";
    return fbOS || bOSPelaChave ? TEspecie::CTeOS : TEspecie::CTe;
  }

  xml::TReceptorXml* fpAcompanhante;
  std::optional<TFamilia> fFamilia;
  bool fbOS = false;                       // cteOSProc or CTeOS
  TValor fStatusProtocolo, fStatusEvento;  // the answers' cStat
  std::optional<TReconhecimentoXml> fVeredito;
  std::size_t fnNos = 0;
  std::optional<TElemento> fRaiz;
  // The verdict a root other than nfeProc or procEventoNFe gives, should the document be
  // well-formed to its end: what a parser reports of a malformed document before its error
  // differs between parsers, the error itself does not.
  std::optional<TReconhecimentoXml> fRecusa;
  std::vector<TElemento> fPilha;
  TValor* fpCaptura = nullptr;
  std::size_t fnProfundidadeCaptura = 0;
  std::string fsCapturado;
  TValor fId, fChaveProtocolo, fChaveEvento, fTipoEvento, fChaveRetorno, fIdInutilizacao;
  TValor fAutorCnpj, fAutorCpf;                                // the event's author
  TValor fNumeroNfse, fEmitenteCnpj, fEmitenteCpf, fIdPedido;  // an NFS-e's
  TValor fAmbienteNota;          // the note's and its protocol's tpAmb
  TCamposInutilizacao fPedido;   // inutNFe/infInut
  TCamposInutilizacao fRetorno;  // retInutNFe/infInut
  bool fbIdAusente = false;
  bool fbProtocolo = false;
};

}  // namespace

std::string MotivoMalformado(std::uint32_t iLinha, std::uint32_t iColuna) {
  std::string sMotivo(textos_conteudo::kMalformado);
  if (iLinha > 0 && iColuna > 0) {
    sMotivo += Formatar(textos_conteudo::kNaLinhaColuna,
                        {std::to_string(iLinha), std::to_string(iColuna)});
  } else if (iLinha > 0) {
    sMotivo += Formatar(textos_conteudo::kNaLinha, {std::to_string(iLinha)});
  }
  return sMotivo;
}

TReconhecimentoXml ReconhecerXml(std::string_view sDocumento, xml::TReceptorXml* acompanhante) {
  if (sDocumento.size() > kMaximoXml) {
    return Recusa(textos_conteudo::kGrandeDemais);
  }
  if (ComecaCom(sDocumento, "\xEF\xBB\xBF")) {
    sDocumento.remove_prefix(3);  // UTF-8's byte order mark
  }
  const TPrologo prologo = LerPrologo(sDocumento);
  if (prologo.bOutroTipo) {
    return Recusa(textos_conteudo::kOutroTipo);
  }
  if (prologo.iSemRaiz) {
    return Malformado(PosicaoDoByte(sDocumento, *prologo.iSemRaiz));
  }
  if (const std::optional<xml::TPosicaoXml> falha = FalhaNosBytes(sDocumento)) {
    return Malformado(*falha);
  }
  return TReconhecedor(acompanhante).Executar(sDocumento);
}

}  // namespace ordivax
