#include "notas/ler_documento.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "conteudo/leitor_xml.h"
#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/preparar_xml.h"
#include "notas/textos.h"
#include "validation/chave_acesso.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

// Deeper than any NF-e (nfeProc/NFe/infNFe/det/imposto/ICMS/ICMS00/vBC is 8).
constexpr std::size_t kProfundidadeMaxima = 64;
// xProd holds 120 characters, natOp 60: a longer text is cut here.
constexpr std::size_t kTextoMaximo = 2000;

// A decimal number as the schemas write them: digits, at most one point with digits after it,
// and a minus sign where a value may be negative.
bool Decimal(std::string_view s) {
  if (!s.empty() && s.front() == '-') {
    s.remove_prefix(1);
  }
  // Without a point, find gives npos and the whole text is the integer part. "-12.50" gives "12"
  // and "50" and passes; "12." and ".5" fail for an empty part, and "1.2.3" because "2.3" is not
  // all digits.
  const std::size_t iPonto = s.find('.');
  const std::string_view sInteira = s.substr(0, iPonto);
  const std::string_view sFracao =
      iPonto == std::string_view::npos ? std::string_view() : s.substr(iPonto + 1);
  const auto digitos = [](std::string_view t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digitos(sInteira) && (iPonto == std::string_view::npos || digitos(sFracao));
}

// Where a field of a note, an item or an event is, from the element that anchors it (infNFe,
// det, infProt, infEvento), and the record field it fills.
template <typename TRegistro>
struct TCampo {
  std::string_view sCaminho;
  std::string TRegistro::*campo;
};

// Paths that exclude each other in a note share a field, as emit/CNPJ and emit/CPF do. For the
// recipient, Capturar keeps which of the three paths it was in tipoDestinatario.
constexpr std::array<TCampo<TDadosNota>, 19> kCamposNota = {{
    {"ide/mod", &TDadosNota::sModelo},
    {"ide/serie", &TDadosNota::sSerie},
    {"ide/nNF", &TDadosNota::sNumero},
    {"ide/dhEmi", &TDadosNota::sEmissao},
    {"ide/dEmi", &TDadosNota::sEmissao},
    {"ide/tpNF", &TDadosNota::sTipo},
    {"ide/finNFe", &TDadosNota::sFinalidade},
    {"ide/natOp", &TDadosNota::sNatureza},
    {"ide/tpAmb", &TDadosNota::sAmbiente},
    {"emit/CNPJ", &TDadosNota::sEmitente},
    {"emit/CPF", &TDadosNota::sEmitente},
    {"emit/xNome", &TDadosNota::sEmitenteNome},
    {"emit/IE", &TDadosNota::sEmitenteIe},
    {"emit/enderEmit/UF", &TDadosNota::sEmitenteUf},
    {"dest/CNPJ", &TDadosNota::sDestinatario},
    {"dest/CPF", &TDadosNota::sDestinatario},
    {"dest/idEstrangeiro", &TDadosNota::sDestinatario},
    {"dest/xNome", &TDadosNota::sDestinatarioNome},
    {"dest/enderDest/UF", &TDadosNota::sDestinatarioUf},
}};

// The totals by their path under infNFe, in TTotal's order.
constexpr std::array<std::string_view, kNumTotais> kCaminhosTotais = {
    "total/ICMSTot/vProd",       "total/ICMSTot/vDesc",       "total/ICMSTot/vFrete",
    "total/ICMSTot/vSeg",        "total/ICMSTot/vOutro",      "total/ICMSTot/vBC",
    "total/ICMSTot/vICMS",       "total/ICMSTot/vICMSDeson",  "total/ICMSTot/vFCP",
    "total/ICMSTot/vBCST",       "total/ICMSTot/vST",         "total/ICMSTot/vIPI",
    "total/ICMSTot/vPIS",        "total/ICMSTot/vCOFINS",     "total/ICMSTot/vNF",
    "total/IBSCBSTot/vBCIBSCBS", "total/IBSCBSTot/gIBS/vIBS", "total/IBSCBSTot/gCBS/vCBS",
};

// Under det; "*" stands for the group of the tax's situation (ICMS00, ICMSSN102, PISAliq...).
constexpr std::array<TCampo<TItemNota>, 18> kCamposItem = {{
    {"prod/cProd", &TItemNota::sCodigo},
    {"prod/xProd", &TItemNota::sDescricao},
    {"prod/NCM", &TItemNota::sNcm},
    {"prod/CFOP", &TItemNota::sCfop},
    {"prod/uCom", &TItemNota::sUnidade},
    {"prod/qCom", &TItemNota::sQuantidade},
    {"prod/vUnCom", &TItemNota::sValorUnitario},
    {"prod/vProd", &TItemNota::sValor},
    {"prod/vDesc", &TItemNota::sDesconto},
    {"imposto/ICMS/*/CST", &TItemNota::sCst},
    {"imposto/ICMS/*/CSOSN", &TItemNota::sCst},
    {"imposto/ICMS/*/vBC", &TItemNota::sBcIcms},
    {"imposto/ICMS/*/pICMS", &TItemNota::sAliquotaIcms},
    {"imposto/ICMS/*/vICMS", &TItemNota::sIcms},
    {"imposto/ICMS/*/vICMSST", &TItemNota::sIcmsSt},
    {"imposto/IPI/IPITrib/vIPI", &TItemNota::sIpi},
    {"imposto/PIS/*/vPIS", &TItemNota::sPis},
    {"imposto/COFINS/*/vCOFINS", &TItemNota::sCofins},
}};

// The item fields that are numbers, named as the XML names them for the observation.
constexpr std::array<std::pair<std::string_view, std::string TItemNota::*>, 12> kNumerosItem = {{
    {"nItem", &TItemNota::sItem},
    {"qCom", &TItemNota::sQuantidade},
    {"vUnCom", &TItemNota::sValorUnitario},
    {"vProd", &TItemNota::sValor},
    {"vDesc", &TItemNota::sDesconto},
    {"vBC", &TItemNota::sBcIcms},
    {"pICMS", &TItemNota::sAliquotaIcms},
    {"vICMS", &TItemNota::sIcms},
    {"vICMSST", &TItemNota::sIcmsSt},
    {"vIPI", &TItemNota::sIpi},
    {"vPIS", &TItemNota::sPis},
    {"vCOFINS", &TItemNota::sCofins},
}};

// Paths from infProt, whose fields lie directly below it.
constexpr std::array<TCampo<TDadosNota>, 4> kCamposProtocolo = {{
    {"chNFe", &TDadosNota::sChaveProtocolo},
    {"cStat", &TDadosNota::sStatusProtocolo},
    {"nProt", &TDadosNota::sProtocolo},
    {"dhRecbto", &TDadosNota::sAutorizacao},
}};

constexpr std::array<TCampo<TEventoNota>, 6> kCamposEvento = {{
    {"CNPJ", &TEventoNota::sAutorCnpj},
    {"CPF", &TEventoNota::sAutorCpf},
    {"chNFe", &TEventoNota::sChave},
    {"tpEvento", &TEventoNota::sTipo},
    {"nSeqEvento", &TEventoNota::sSequencia},
    {"dhEvento", &TEventoNota::sData},
}};

// Gives the address of the field inside registro, or null for a path not in the table. The address
// holds only while the record stays where it is.
template <typename TRegistro, std::size_t N>
std::string* Procurar(const std::array<TCampo<TRegistro>, N>& campos, std::string_view sCaminho,
                      TRegistro& registro) {
  for (const TCampo<TRegistro>& c : campos) {
    if (c.sCaminho == sCaminho) {
      return &(registro.*c.campo);
    }
  }
  return nullptr;
}

// The element that anchors the fields below it.
enum class TAncora : std::uint8_t { Nenhuma, InfNFe, Det, InfProt, InfEvento, RetInfEvento };

class TLeitor final : public xml::TReceptorXml {
 public:
  explicit TLeitor(TDocumentoLido& lido) : fLido(lido) {}

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml) override {
    if (fPilha.size() >= kProfundidadeMaxima) {
      fbFundoDemais = true;
      return false;
    }
    // The root's name alone sets the type. A root with a note's name but another namespace still
    // counts as a note, though nothing in it is followed, and LerDocumento then says that it has
    // no infNFe.
    if (fPilha.empty()) {
      if (sNome == "nfeProc" || sNome == "NFe") {
        fLido.tipo = TDocumentoLido::TTipo::Nota;
      } else if (sNome == "procEventoNFe" || sNome == "evento") {
        fLido.tipo = TDocumentoLido::TTipo::Evento;
      }
    }
    TNivel nivel;
    // Taken before this element adds its own name, so that Fim can cut the path back to its
    // parent's.
    nivel.nTamanhoCaminho = fsCaminho.size();
    // Only the national schemas' elements are followed: a signature's are passed over.
    if (sNamespace != kNamespaceNFe || (!fPilha.empty() && fPilha.back().bFora)) {
      // The mark passes down to all descendants, even one that returns to the NF-e namespace. They
      // add nothing to the path and cannot become anchors.
      nivel.bFora = true;
    } else {
      nivel.sNome = std::string(sNome);
      // Ancorar goes first because an anchor empties the path and adds no name of its own: paths
      // start with its children. Outside an anchor no path is kept.
      if (!Ancorar(sNome, atributos, nivel) && fAncora != TAncora::Nenhuma) {
        // Below an anchor: the path from it, with the tax's situation group as "*".
        const bool bGrupo = fPilha.size() >= 2 && fPilha[fPilha.size() - 2].sNome == "imposto" &&
                            (fPilha.back().sNome == "ICMS" || fPilha.back().sNome == "PIS" ||
                             fPilha.back().sNome == "COFINS");
        if (!fsCaminho.empty()) {
          fsCaminho.push_back('/');
        }
        fsCaminho.append(bGrupo ? std::string_view("*") : sNome);
        Capturar(nivel);
      }
    }
    fPilha.push_back(std::move(nivel));
    return true;
  }

  bool Fim() override {
    if (fPilha.empty()) {
      return true;
    }
    TNivel& nivel = fPilha.back();
    // Trimmed here and not in Texto, which may get one text in several pieces: a blank at the edge
    // of a piece can be in the middle of the value.
    if (nivel.pCampo != nullptr) {
      *nivel.pCampo = std::string(SemBrancosEmVolta(*nivel.pCampo));
    }
    // A det lies right below infNFe: the path is empty again at its end.
    if (nivel.ancora == TAncora::Det) {
      fAncora = TAncora::InfNFe;
    } else if (nivel.ancora != TAncora::Nenhuma) {
      fAncora = TAncora::Nenhuma;
    }
    // This never lengthens the path. Ancorar empties it only where it was empty already, outside
    // an anchor or at a det right below infNFe, so the length noted there is 0.
    fsCaminho.resize(nivel.nTamanhoCaminho);
    fPilha.pop_back();
    return true;
  }

  bool Texto(std::string_view sTexto) override {
    // Text goes to the innermost open element alone; when that one has no field, its text is
    // dropped and not added to a parent's.
    std::string* pCampo = fPilha.empty() ? nullptr : fPilha.back().pCampo;
    if (pCampo != nullptr && pCampo->size() < kTextoMaximo) {
      pCampo->append(sTexto.substr(0, kTextoMaximo - pCampo->size()));
    }
    return true;
  }

  bool Doctype() override { return false; }

  bool LeuNota() const { return fbLeuInfNFe; }
  // Nested deeper than any NF-e: the reading stopped there.
  bool FundoDemais() const { return fbFundoDemais; }

 private:
  struct TNivel {
    std::string sNome;  // empty outside the NF-e namespace
    std::size_t nTamanhoCaminho = 0;
    TAncora ancora = TAncora::Nenhuma;
    // Points into fLido. A field of an item stays valid while its det is open: itens grows only at
    // a new det, and Ancorar accepts none inside another.
    std::string* pCampo = nullptr;
    bool bFora = false;  // in another namespace: nothing below is read
  };

  // Whether the element anchors fields below it (and is then anchored).
  bool Ancorar(std::string_view sNome, const xml::TAtributosXml& atributos, TNivel& nivel) {
    const std::string_view sPai = fPilha.empty() ? std::string_view() : fPilha.back().sNome;
    const bool bNota = fLido.tipo == TDocumentoLido::TTipo::Nota;
    const bool bEvento = fLido.tipo == TDocumentoLido::TTipo::Evento;
    if (fAncora == TAncora::InfNFe) {
      if (sNome != "det" || sPai != "infNFe") {
        return false;
      }
      nivel.ancora = TAncora::Det;
      fLido.itens.emplace_back();
      if (const std::optional<std::string_view> sItem = atributos.Valor("nItem")) {
        fLido.itens.back().sItem = std::string(SemBrancosEmVolta(*sItem));
      }
    } else if (fAncora != TAncora::Nenhuma) {
      return false;
    } else if (sNome == "infNFe" && sPai == "NFe" && bNota && !fbLeuInfNFe) {
      // One note per document: a second infNFe (a batch) is not read into the first's row.
      fbLeuInfNFe = true;
      nivel.ancora = TAncora::InfNFe;
      if (const std::optional<std::string_view> sId = atributos.Valor("Id")) {
        const std::string_view s = SemBrancosEmVolta(*sId);
        fLido.nota.sChave = std::string(s.substr(0, 3) == "NFe" ? s.substr(3) : s);
      }
    } else if (sNome == "infProt" && sPai == "protNFe" && bNota && !fLido.nota.bProtocolo &&
               fbLeuInfNFe && fPilha.size() >= 2 && fPilha[fPilha.size() - 2].sNome == "nfeProc") {
      // The note's protocol is the one after it in its nfeProc, the one a signature check
      // binds to it; another anywhere else is not read.
      fLido.nota.bProtocolo = true;
      nivel.ancora = TAncora::InfProt;
    } else if (sNome == "infEvento" && sPai == "evento" && bEvento && !fbLeuEvento) {
      fbLeuEvento = true;
      nivel.ancora = TAncora::InfEvento;
    } else if (sNome == "infEvento" && sPai == "retEvento" && bEvento && !fbLeuRetorno) {
      fbLeuRetorno = true;
      nivel.ancora = TAncora::RetInfEvento;
    } else {
      return false;
    }
    fAncora = nivel.ancora;
    fsCaminho.clear();
    return true;
  }

  void Capturar(TNivel& nivel) {
    std::string* pCampo = nullptr;
    switch (fAncora) {
      case TAncora::InfNFe:
        // The note's fields first, then the totals: no path is in both tables.
        pCampo = Procurar(kCamposNota, fsCaminho, fLido.nota);
        if (pCampo == nullptr) {
          const auto it = std::find(kCaminhosTotais.begin(), kCaminhosTotais.end(), fsCaminho);
          if (it != kCaminhosTotais.end()) {
            // The place in kCaminhosTotais is the index in totais, so that table and TTotal must
            // change together. "total/ICMSTot/vICMS" is at 6, and TTotal::vICMS is 6.
            pCampo = &fLido.nota.totais[static_cast<std::size_t>(it - kCaminhosTotais.begin())];
          }
        } else if (pCampo == &fLido.nota.sDestinatario) {
          // Set at the same moment as the field, so if a note gives more than one identifier, type
          // and number both follow the last.
          fLido.nota.tipoDestinatario = fsCaminho == "dest/CNPJ"  ? TTipoDestinatario::Cnpj
                                        : fsCaminho == "dest/CPF" ? TTipoDestinatario::Cpf
                                                                  : TTipoDestinatario::Estrangeiro;
        }
        break;
      case TAncora::Det:
        // The det now open is the last one added.
        pCampo = Procurar(kCamposItem, fsCaminho, fLido.itens.back());
        break;
      case TAncora::InfProt:
        pCampo = Procurar(kCamposProtocolo, fsCaminho, fLido.nota);
        break;
      case TAncora::InfEvento:
        pCampo = Procurar(kCamposEvento, fsCaminho, fLido.evento);
        break;
      case TAncora::RetInfEvento:
        if (fsCaminho == "cStat") {
          pCampo = &fLido.evento.sStatus;
        }
        break;
      case TAncora::Nenhuma:
        break;
    }
    if (pCampo != nullptr) {
      pCampo->clear();  // the last of a repeated element is the one kept
      nivel.pCampo = pCampo;
    }
  }

  TDocumentoLido& fLido;
  std::vector<TNivel> fPilha;
  // The anchor in force, which chooses the table in Capturar. Ancorar sets it and Fim gives it
  // back: to InfNFe after a det, to Nenhuma after the others.
  TAncora fAncora = TAncora::Nenhuma;
  std::string fsCaminho;  // from the anchor to the element at hand
  bool fbLeuInfNFe = false;
  bool fbLeuEvento = false;
  bool fbLeuRetorno = false;
  bool fbFundoDemais = false;
};

void Observar(TDadosNota& nota, const std::string& sObservacao) {
  if (!nota.sObservacao.empty()) {
    nota.sObservacao += "; ";
  }
  nota.sObservacao += sObservacao;
}

// A number that is not one is not shown as one: the field is emptied and the observation says
// what it held.
void ConferirNumero(TDadosNota& nota, std::string_view sNome, std::string& sValor) {
  if (!sValor.empty() && !Decimal(sValor)) {
    Observar(nota, Formatar(textos_notas::kNaoNumerico, {sNome, sValor}));
    sValor.clear();
  }
}

// Goes over the whole document once it is read. What an item's number held is told in the note's
// observation, as items have none. An event leaves these fields empty, and empty ones pass.
void ConferirNumeros(TDocumentoLido& lido) {
  TDadosNota& nota = lido.nota;
  ConferirNumero(nota, "serie", nota.sSerie);
  ConferirNumero(nota, "nNF", nota.sNumero);
  for (std::size_t i = 0; i < kNumTotais; ++i) {
    const std::string_view sCaminho = kCaminhosTotais[i];
    // The observation names the last element of the path: "total/IBSCBSTot/gIBS/vIBS" is told as
    // "vIBS".
    ConferirNumero(nota, sCaminho.substr(sCaminho.rfind('/') + 1), nota.totais[i]);
  }
  for (TItemNota& item : lido.itens) {
    for (const auto& [sNome, campo] : kNumerosItem) {
      ConferirNumero(nota, sNome, item.*campo);
    }
  }
}

// A key field's digits as a number is written: without its leading zeros.
std::string SemZeros(std::string_view s) {
  // "000000123" gives "123"; all zeros, as in series "000", give "0" and not an empty text.
  const std::size_t i = s.find_first_not_of('0');
  return i == std::string_view::npos ? std::string("0") : std::string(s.substr(i));
}

}  // namespace

// Fills what a faulty reading left empty from the access key, which itself states model, series,
// number and issuer. sChave is taken only when the note gave no key, and a field already read is
// not replaced.
void CompletarPelaChave(TDadosNota& nota, std::string_view sChave) {
  if (nota.sChave.empty()) {
    nota.sChave = std::string(sChave);
  }
  // Without an observation the reading was complete, and an empty field is what the document says.
  // The length and digit checks come before the cuts below and keep std::stoi from being given
  // anything but digits.
  if (nota.sObservacao.empty() || nota.sChave.size() != kTamanhoChave ||
      !std::all_of(nota.sChave.begin(), nota.sChave.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return;
  }
  const auto campo = [&](const TCampoChave& c) {
    return std::string_view(nota.sChave).substr(c.iInicio, c.nTamanho);
  };
  if (nota.sModelo.empty()) {
    nota.sModelo = std::string(campo(kCampoModelo));
  }
  if (nota.sSerie.empty()) {
    nota.sSerie = SemZeros(campo(kCampoSerie));
  }
  if (nota.sNumero.empty()) {
    nota.sNumero = SemZeros(campo(kCampoNumero));
  }
  if (nota.sEmitente.empty()) {
    const std::string_view sEmitente = campo(kCampoEmitente);
    // The key's issuer field is as wide as a CNPJ, and a CPF stands in it after "000". A CNPJ can
    // begin with "000" too, so the series must also be one for natural persons and the remaining
    // digits a valid CPF; otherwise the field is kept whole.
    const bool bCpf = SerieDePessoaFisica(std::stoi(std::string(campo(kCampoSerie)))) &&
                      sEmitente.substr(0, 3) == "000" &&
                      ValidaCPF(Utf8ParaUtf16(sEmitente.substr(3)));
    nota.sEmitente = std::string(bCpf ? sEmitente.substr(3) : sEmitente);
  }
}

TDocumentoLido LerDocumento(std::string_view sDocumento) {
  TDocumentoLido lido;
  TXmlPreparado preparado;
  PrepararXml(sDocumento, preparado);
  // Nothing was read, so there are no numbers to check; the type stays Outro.
  if (preparado.sRecusa) {
    lido.nota.sObservacao = *preparado.sRecusa;
    return lido;
  }
  const std::optional<xml::TPosicaoXml> falha = preparado.falha;
  TLeitor leitor(lido);
  std::optional<xml::TErroXml> erro;
  // A fault found while preparing leaves the XML unread, and the records stay empty. TLeitor fills
  // lido as it goes, so a fault met in the reading itself leaves the fields before it.
  if (!falha) {
    erro = xml::LerXml(preparado.sXml, leitor);
  }
  if (falha || erro) {
    // What was read before the fault stays: the row shows what could be read.
    const xml::TPosicaoXml posicao = falha ? *falha : erro->posicao;
    lido.nota.sObservacao = MotivoMalformado(posicao.iLinha, posicao.iColuna);
  } else if (leitor.FundoDemais()) {
    lido.nota.sObservacao = textos_conteudo::kOutroTipo;
  } else if (lido.tipo == TDocumentoLido::TTipo::Nota && !leitor.LeuNota()) {
    lido.nota.sObservacao = textos_notas::kSemInfNFe;
  }
  // Last, because the reasons above are assigned and would wipe out what Observar adds; this way
  // the numbers follow them after "; ". It runs after a fault as well, since the fields kept are
  // shown too.
  ConferirNumeros(lido);
  return lido;
}

}  // namespace ordivax::notas
