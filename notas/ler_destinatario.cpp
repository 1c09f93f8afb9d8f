/*
 * Finds the party a fiscal XML document was addressed to or paid by. LerPreparado, shared by the
 * three public functions, prepares the text, runs a reader over it and turns a failure into a
 * result that carries only sMotivo. The NF-e and CT-e readers keep a stack with one entry per open
 * element: Inicio decides from the path what to capture, Texto gathers it, Fim trims it and pops
 * the entry. The NF-e reader fills the result as it goes and stops early, while the CT-e reader
 * collects the parties and picks the payer in Lido after the reading. The NFS-e is read by a list
 * of fixed paths.
 */
#include "notas/ler_destinatario.h"

#include <optional>
#include <vector>

#include "conteudo/leitor_xml.h"
#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/campos_xml.h"
#include "notas/preparar_xml.h"
#include "notas/textos.h"
#include "validation/especies.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

// nfeProc/NFe/infNFe/dest/CNPJ is five deep; what lies deeper is not looked at.
constexpr std::size_t kProfundidadeMaxima = 64;
// A CNPJ is 14 characters, an idEstrangeiro 20: a longer text is cut here and reads as wrong.
constexpr std::size_t kTextoMaximo = 64;

// A small state machine: a child's level follows only from its parent's level and its own name.
// Returning false from Inicio or Fim stops the reading, which LerPreparado does not take for an
// error.
class TLeitorDestinatario final : public xml::TReceptorXml {
 public:
  explicit TLeitorDestinatario(TDestinatarioLido& lido) : fLido(lido) {}

  bool Inicio(std::string_view sNamespace, std::string_view sNome, const xml::TAtributosXml&,
              xml::TPosicaoXml) override {
    if (fPilha.size() >= kProfundidadeMaxima) {
      fbFundoDemais = true;
      return false;
    }
    // Only the national schemas' elements count, on the note's own path.
    const bool bNfe = sNamespace == kNamespaceNFe;
    // Outro is the default and no branch below accepts it as a parent, so everything under an
    // unknown or foreign element is passed over: a CNPJ in a group nested inside dest is not taken
    // for the recipient's.
    TNivel nivel = TNivel::Outro;
    const TNivel pai = fPilha.empty() ? TNivel::Raiz : fPilha.back();
    if (bNfe) {
      if (pai == TNivel::Raiz && sNome == "nfeProc") {
        nivel = TNivel::NfeProc;
      } else if ((pai == TNivel::Raiz || pai == TNivel::NfeProc) && sNome == "NFe") {
        nivel = TNivel::NFe;
      } else if (pai == TNivel::NFe && sNome == "infNFe" && !fbInfNFe) {
        // LeuNota reports this flag. It tells a note with no dest, which gives Nenhum and an empty
        // sMotivo, from a document with no infNFe at all.
        fbInfNFe = true;
        nivel = TNivel::InfNFe;
      } else if (pai == TNivel::InfNFe && sNome == "dest") {
        nivel = TNivel::Dest;
      } else if (pai == TNivel::InfNFe && sNome == "det") {
        return false;  // the items: no dest came before them
      } else if (pai == TNivel::Dest) {
        if (sNome == "CNPJ") {
          Capturar(TTipoDestinatario::Cnpj);
        } else if (sNome == "CPF") {
          Capturar(TTipoDestinatario::Cpf);
        } else if (sNome == "idEstrangeiro") {
          Capturar(TTipoDestinatario::Estrangeiro);
        }
      }
    }
    // Pushed even for Outro: Fim pops one entry per element closed, and the capture compares
    // depths.
    fPilha.push_back(nivel);
    return true;
  }

  bool Fim() override {
    if (fPilha.empty()) {
      return true;
    }
    const TNivel nivel = fPilha.back();
    fPilha.pop_back();
    // The entry is already popped, hence the + 1: for nfeProc/NFe/infNFe/dest/CNPJ the capture
    // depth is 5 and four entries remain here. The end of a child inside CNPJ leaves five, so it
    // does not close the capture.
    if (fCapturando && fPilha.size() + 1 == fnProfundidadeCaptura) {
      // The first of them counts: the schema allows one.
      if (fLido.tipo == TTipoDestinatario::Nenhum) {
        // The type is kept even when the text is empty, so an empty idEstrangeiro still says the
        // recipient is foreign.
        fLido.tipo = *fCapturando;
        fLido.sNumero = std::string(SemBrancosEmVolta(fsTexto));
      }
      fCapturando.reset();
    }
    // dest's end, or infNFe's: nothing after them says who received the note.
    return nivel != TNivel::Dest && nivel != TNivel::InfNFe;
  }

  bool Texto(std::string_view sTexto) override {
    // Only text directly in the captured element counts, not a child's. Pieces are joined up to
    // the limit: with 60 characters held and 10 arriving, 4 are taken.
    if (fCapturando && fPilha.size() == fnProfundidadeCaptura && fsTexto.size() < kTextoMaximo) {
      fsTexto.append(sTexto.substr(0, kTextoMaximo - fsTexto.size()));
    }
    return true;
  }

  bool Doctype() override { return false; }

  bool LeuNota() const { return fbInfNFe; }
  bool FundoDemais() const { return fbFundoDemais; }

 private:
  // Raiz is not pushed: it stands for the parent of the outermost element, when the stack is
  // empty.
  enum class TNivel : std::uint8_t { Raiz, NfeProc, NFe, InfNFe, Dest, Outro };

  // Called from Inicio before the element is pushed, so its depth will be the present size plus
  // one.
  void Capturar(TTipoDestinatario tipo) {
    fCapturando = tipo;
    fnProfundidadeCaptura = fPilha.size() + 1;
    fsTexto.clear();
  }

  TDestinatarioLido& fLido;
  std::vector<TNivel> fPilha;
  std::optional<TTipoDestinatario> fCapturando;
  std::size_t fnProfundidadeCaptura = 0;
  std::string fsTexto;
  bool fbInfNFe = false;
  bool fbFundoDemais = false;
};

// A recipient that could not be read, and why.
TDestinatarioLido Ilegivel(std::string sMotivo) {
  TDestinatarioLido lido;
  lido.sMotivo = std::move(sMotivo);
  return lido;
}

// The document prepared as the notes' data are (so ISO-8859-1 is read too), then read by ler
// with a reader of type TLeitor; a document that cannot be prepared or read whole says why. ler
// gives the reading's result from the reader once it read to the end.
template <typename TLeitor, typename TLer>
TDestinatarioLido LerPreparado(std::string_view sXml, TLeitor& leitor, const TLer& ler) {
  TXmlPreparado preparado;
  PrepararXml(sXml, preparado);
  if (preparado.sRecusa) {
    return Ilegivel(*preparado.sRecusa);
  }
  if (preparado.falha) {
    return Ilegivel(MotivoMalformado(preparado.falha->iLinha, preparado.falha->iColuna));
  }
  // On an error, whatever the reader had gathered is dropped, since Ilegivel starts from an empty
  // result.
  if (const std::optional<xml::TErroXml> erro = xml::LerXml(preparado.sXml, leitor)) {
    return Ilegivel(MotivoMalformado(erro->posicao.iLinha, erro->posicao.iColuna));
  }
  // A reader stopped by its depth limit ends without an error, so it has to be asked; otherwise a
  // partial reading would pass for a whole one.
  if (leitor.FundoDemais()) {
    return Ilegivel(std::string(textos_conteudo::kOutroTipo));
  }
  return ler();
}

}  // namespace

TDestinatarioLido LerDestinatario(std::string_view sXml) {
  TDestinatarioLido lido;
  TLeitorDestinatario leitor(lido);
  return LerPreparado(sXml, leitor, [&] {
    if (!leitor.LeuNota()) {
      lido.sMotivo = textos_notas::kSemInfNFe;
    }
    return lido;
  });
}

}  // namespace ordivax::notas

namespace ordivax::notas {

namespace {

constexpr std::string_view kNamespaceCTe = "http://www.portalfiscal.inf.br/cte";

// The CT-e's parties by the path below infCte; the first CNPJ or CPF of each counts.
class TLeitorPartesCte final : public xml::TReceptorXml {
 public:
  bool Inicio(std::string_view sNamespace, std::string_view sNome, const xml::TAtributosXml&,
              xml::TPosicaoXml) override {
    if (fPilha.size() >= kProfundidadeMaxima) {
      fbFundoDemais = true;
      return false;
    }
    // An element of another namespace is stored as an empty name: it matches no path, yet keeps
    // the depth right for Fim.
    fPilha.push_back(sNamespace == kNamespaceCTe ? std::string(sNome) : std::string());
    const std::size_t n = fPilha.size();
    // Below the root and the document: infCte is the third level (the second without cteProc).
    std::size_t iInf = 0;
    // iInf is a position counted from 1, with 0 for not found: cteProc/CTe/infCte gives 3,
    // CTe/infCte gives 2.
    for (std::size_t i = 0; i < n && i < 3; ++i) {
      if (fPilha[i] == "infCte") {
        iInf = i + 1;
      }
    }
    if (iInf == 0) {
      return true;
    }
    fbInfCte = true;
    // True when the element just opened lies exactly at this path below infCte. With iInf 3,
    // rem/CNPJ needs n to be 5 and compares entries 3 and 4 of the stack.
    const auto abaixo = [&](std::initializer_list<std::string_view> caminho) {
      if (n != iInf + caminho.size()) {
        return false;
      }
      std::size_t i = iInf;
      for (std::string_view s : caminho) {
        if (fPilha[i++] != s) {
          return false;
        }
      }
      return true;
    };
    // A child opening inside a captured element ends that capture, so its text cannot be mixed in.
    fpCaptura = nullptr;
    if (abaixo({"ide", "toma3", "toma"}) || abaixo({"ide", "toma03", "toma"}) ||
        abaixo({"ide", "toma4", "toma"})) {
      fpCaptura = &fsCodigo;
    }
    const std::pair<std::string_view, TTipoDestinatario> kDocumentos[] = {
        {"CNPJ", TTipoDestinatario::Cnpj}, {"CPF", TTipoDestinatario::Cpf}};
    const std::pair<std::string_view, TParteLida*> kPartes[] = {{"rem", &fRemetente},
                                                                {"exped", &fExpedidor},
                                                                {"receb", &fRecebedor},
                                                                {"dest", &fDestinatario},
                                                                {"toma", &fTomadorProprio}};
    for (const auto& [sDoc, tipo] : kDocumentos) {
      for (const auto& [sGrupo, parte] : kPartes) {
        // The type is set when the element opens, before its text comes. A second document in the
        // same group then finds it taken and is ignored, even if the first turns out empty.
        if (parte->tipo == TTipoDestinatario::Nenhum && abaixo({sGrupo, sDoc})) {
          parte->tipo = tipo;
          fpCaptura = &parte->sNumero;
        }
      }
      // Handled apart from kPartes because its document lies one level deeper, under ide.
      if (fTomador4.tipo == TTipoDestinatario::Nenhum && abaixo({"ide", "toma4", sDoc})) {
        fTomador4.tipo = tipo;
        fpCaptura = &fTomador4.sNumero;
      }
    }
    fnProfundidadeCaptura = n;
    return true;
  }

  bool Fim() override {
    if (fpCaptura != nullptr && fPilha.size() == fnProfundidadeCaptura) {
      *fpCaptura = std::string(SemBrancosEmVolta(*fpCaptura));
      fpCaptura = nullptr;
    }
    if (!fPilha.empty()) {
      fPilha.pop_back();
    }
    return true;
  }

  bool Texto(std::string_view sTexto) override {
    if (fpCaptura != nullptr && fPilha.size() == fnProfundidadeCaptura &&
        fpCaptura->size() < kTextoMaximo) {
      fpCaptura->append(sTexto.substr(0, kTextoMaximo - fpCaptura->size()));
    }
    return true;
  }

  bool Doctype() override { return false; }

  // Turns the payer's code into a party, so it is called only after the reading: the code and the
  // group it points to may then come in any order. A code whose group is absent gives tipo Nenhum,
  // with no sMotivo.
  TDestinatarioLido Lido() const {
    TDestinatarioLido lido;
    lido.bTomador = true;
    const TParteLida* tomador = nullptr;
    const std::string_view sCodigo = SemBrancosEmVolta(fsCodigo);
    if (sCodigo == "0") {
      tomador = &fRemetente;
    } else if (sCodigo == "1") {
      tomador = &fExpedidor;
    } else if (sCodigo == "2") {
      tomador = &fRecebedor;
    } else if (sCodigo == "3") {
      tomador = &fDestinatario;
    } else if (sCodigo == "4") {
      tomador = &fTomador4;
    } else if (fTomadorProprio.tipo != TTipoDestinatario::Nenhum) {
      tomador = &fTomadorProprio;  // a CT-e OS's own group
    }
    if (tomador != nullptr) {
      lido.tipo = tomador->tipo;
      lido.sNumero = tomador->sNumero;
    }
    // The payer is not left out here: with code 3 the recipient is both the main party and one of
    // outros.
    for (const TParteLida* p : {&fRemetente, &fDestinatario}) {
      if (p->tipo != TTipoDestinatario::Nenhum) {
        lido.outros.push_back(*p);
      }
    }
    return lido;
  }

  bool LeuCte() const { return fbInfCte; }
  bool FundoDemais() const { return fbFundoDemais; }

 private:
  std::vector<std::string> fPilha;  // names in the CT-e's namespace; empty for any other
  // Points at fsCodigo or at a party's sNumero inside this object, so the reader must not be
  // copied or moved during a capture.
  std::string* fpCaptura = nullptr;
  std::size_t fnProfundidadeCaptura = 0;
  std::string fsCodigo;  // toma3/toma
  TParteLida fRemetente, fExpedidor, fRecebedor, fDestinatario, fTomador4, fTomadorProprio;
  bool fbInfCte = false;
  bool fbFundoDemais = false;
};

}  // namespace

TDestinatarioLido LerTomadorNfse(std::string_view sXml) {
  // Presente and Valor below take positions in this list, so its order and those numbers must
  // change together.
  static constexpr std::string_view kCaminhos[] = {
      "NFSe/infNFSe", "NFSe/infNFSe/DPS/infDPS/toma/CNPJ", "NFSe/infNFSe/DPS/infDPS/toma/CPF"};
  TLeitorCampos leitor(DadosDaEspecie(TEspecie::NFSe).sNamespace, kCaminhos);
  return LerPreparado(sXml, leitor, [&] {
    if (!leitor.Presente(0)) {
      return Ilegivel(std::string(textos_notas::kSemInfNfse));
    }
    TDestinatarioLido lido;
    lido.bTomador = true;
    // The CNPJ wins if both are there.
    if (leitor.Presente(1)) {
      lido.tipo = TTipoDestinatario::Cnpj;
      lido.sNumero = *leitor.Valor(1);
    } else if (leitor.Presente(2)) {
      lido.tipo = TTipoDestinatario::Cpf;
      lido.sNumero = *leitor.Valor(2);
    }
    return lido;
  });
}

TDestinatarioLido LerTomadorCte(std::string_view sXml) {
  TLeitorPartesCte leitor;
  return LerPreparado(sXml, leitor, [&] {
    return leitor.LeuCte() ? leitor.Lido() : Ilegivel(std::string(textos_notas::kSemInfCte));
  });
}

}  // namespace ordivax::notas
