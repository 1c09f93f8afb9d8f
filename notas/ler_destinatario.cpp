/*
 * Finds a note's recipient by following the XML's elements on a stack of levels, each level
 * decided by its parent's. LerDestinatario prepares the text and hands it to the XML reader, which
 * calls the receiver back at each start, text and end; the receiver fills the result directly and
 * returns false to stop. Afterwards the flags it kept tell a finished reading from one that went
 * too deep or met no note.
 */
#include "notas/ler_destinatario.h"

#include <optional>
#include <vector>

#include "conteudo/leitor_xml.h"
#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/preparar_xml.h"
#include "notas/textos.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

// nfeProc/NFe/infNFe/dest/CNPJ is five deep; what lies deeper is not looked at.
constexpr std::size_t kProfundidadeMaxima = 64;
// A CNPJ is 14 characters, an idEstrangeiro 20: a longer text is cut here and reads as wrong.
constexpr std::size_t kTextoMaximo = 64;

class TLeitorDestinatario final : public xml::TReceptorXml {
 public:
  explicit TLeitorDestinatario(TDestinatarioLido& lido) : fLido(lido) {}

  bool Inicio(std::string_view sNamespace, std::string_view sNome, const xml::TAtributosXml&,
              xml::TPosicaoXml) override {
    // Stopping is not an error to the XML reader, so a flag has to tell this stop from the
    // ordinary one at dest's end.
    if (fPilha.size() >= kProfundidadeMaxima) {
      fbFundoDemais = true;
      return false;
    }
    // Only the national schemas' elements count, on the note's own path.
    const bool bNfe = sNamespace == kNamespaceNFe;
    TNivel nivel = TNivel::Outro;
    const TNivel pai = fPilha.empty() ? TNivel::Raiz : fPilha.back();
    if (bNfe) {
      if (pai == TNivel::Raiz && sNome == "nfeProc") {
        nivel = TNivel::NfeProc;
      } else if ((pai == TNivel::Raiz || pai == TNivel::NfeProc) && sNome == "NFe") {
        nivel = TNivel::NFe;
      } else if (pai == TNivel::NFe && sNome == "infNFe" && !fbInfNFe) {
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
    // Elements that do not matter are pushed too, as Outro: Fim pops one level for each end, and a
    // child of Outro matches no path above.
    fPilha.push_back(nivel);
    return true;
  }

  bool Fim() override {
    if (fPilha.empty()) {
      return true;
    }
    const TNivel nivel = fPilha.back();
    fPilha.pop_back();
    // The stack is already one shorter here. For nfeProc/NFe/infNFe/dest/CNPJ, Capturar noted 4 +
    // 1 = 5; at CNPJ's end the pop leaves 4, and 4 + 1 matches.
    if (fCapturando && fPilha.size() + 1 == fnProfundidadeCaptura) {
      // The first of them counts: the schema allows one.
      if (fLido.tipo == TTipoDestinatario::Nenhum) {
        fLido.tipo = *fCapturando;
        fLido.sNumero = std::string(SemBrancosEmVolta(fsTexto));
      }
      fCapturando.reset();
    }
    // dest's end, or infNFe's: nothing after them says who received the note.
    return nivel != TNivel::Dest && nivel != TNivel::InfNFe;
  }

  bool Texto(std::string_view sTexto) override {
    // The depth check leaves out the text of elements nested in the captured one. The text may
    // come in pieces: with 60 bytes held, a piece of 10 adds its first 4.
    if (fCapturando && fPilha.size() == fnProfundidadeCaptura && fsTexto.size() < kTextoMaximo) {
      fsTexto.append(sTexto.substr(0, kTextoMaximo - fsTexto.size()));
    }
    return true;
  }

  bool Doctype() override { return false; }

  bool LeuNota() const { return fbInfNFe; }
  bool FundoDemais() const { return fbFundoDemais; }

 private:
  enum class TNivel : std::uint8_t { Raiz, NfeProc, NFe, InfNFe, Dest, Outro };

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

}  // namespace

TDestinatarioLido LerDestinatario(std::string_view sXml) {
  TDestinatarioLido lido;
  TXmlPreparado preparado;
  PrepararXml(sXml, preparado);
  if (preparado.sRecusa) {
    lido.sMotivo = *preparado.sRecusa;
    return lido;
  }
  if (preparado.falha) {
    lido.sMotivo = MotivoMalformado(preparado.falha->iLinha, preparado.falha->iColuna);
    return lido;
  }
  TLeitorDestinatario leitor(lido);
  const std::optional<xml::TErroXml> erro = xml::LerXml(preparado.sXml, leitor);
  if (erro) {
    // A number may have been taken before the fault, inside dest; the record is emptied so that a
    // reason never comes with a recipient.
    lido = TDestinatarioLido{};
    lido.sMotivo = MotivoMalformado(erro->posicao.iLinha, erro->posicao.iColuna);
  } else if (leitor.FundoDemais()) {
    lido = TDestinatarioLido{};
    lido.sMotivo = textos_conteudo::kOutroTipo;
  } else if (!leitor.LeuNota()) {
    // With infNFe read and no dest, the reason stays empty and tipo stays Nenhum: the note names
    // nobody, which is an answer and not a failure.
    lido.sMotivo = textos_notas::kSemInfNFe;
  }
  return lido;
}

}  // namespace ordivax::notas
