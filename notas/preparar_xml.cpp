#include "notas/preparar_xml.h"

#include "conteudo/bytes_xml.h"
#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/textos.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

constexpr std::string_view kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The XML declaration at the start of the document: its length (0 when there is none) and the
// encoding it names.
struct TDeclaracao {
  std::size_t nTamanho = 0;
  std::string_view sCodificacao;
};

TDeclaracao LerDeclaracao(std::string_view s) {
  TDeclaracao d;
  // "<?xml" and a blank, up to its own "?>", with no markup inside: "<?xml0…" or a declaration
  // left open is none (a later "?>" must not make the text up to it a declaration, to be
  // dropped when the rest is converted).
  const bool bDeclaracao = s.size() > 5 && s.substr(0, 5) == "<?xml" &&
                           (s[5] == ' ' || s[5] == '\t' || s[5] == '\r' || s[5] == '\n');
  std::size_t iFim = bDeclaracao ? s.find("?>") : std::string_view::npos;
  if (iFim != std::string_view::npos && s.substr(1, iFim).find('<') != std::string_view::npos) {
    iFim = std::string_view::npos;
  }
  if (iFim != std::string_view::npos) {
    d.nTamanho = iFim + 2;
    d.sCodificacao = CodificacaoDeclarada(s.substr(0, iFim)).value_or(std::string_view());
  }
  return d;
}

// Latin-1 bytes as UTF-8: each byte is the code point of its value.
std::string Latin1ParaUtf8(std::string_view s) {
  std::string r;
  r.reserve(s.size() + s.size() / 8);
  for (const char c : s) {
    AcrescentarUtf8(r, static_cast<unsigned char>(c));
  }
  return r;
}

}  // namespace

void PrepararXml(std::string_view sXml, TXmlPreparado& preparado) {
  if (sXml.size() > kMaximoXml) {
    preparado.sRecusa = textos_conteudo::kGrandeDemais;
    return;
  }
  if (sXml.substr(0, 3) == "\xEF\xBB\xBF") {
    sXml.remove_prefix(3);
  }
  // ISO-8859-1 is read as what it is: turned into UTF-8, whose declaration then takes the place of
  // the one that named the other encoding.
  const TDeclaracao declaracao = LerDeclaracao(sXml);
  if (!declaracao.sCodificacao.empty() && !IguaisSemCaixa(declaracao.sCodificacao, "UTF-8")) {
    if (!IguaisSemCaixa(declaracao.sCodificacao, "ISO-8859-1") &&
        !IguaisSemCaixa(declaracao.sCodificacao, "latin1") &&
        !IguaisSemCaixa(declaracao.sCodificacao, "ISO_8859-1")) {
      preparado.sRecusa = Formatar(textos_notas::kOutraCodificacao, {declaracao.sCodificacao});
      return;
    }
    preparado.sConvertido =
        std::string(kDeclaracaoUtf8) + Latin1ParaUtf8(sXml.substr(declaracao.nTamanho));
    sXml = preparado.sConvertido;
  }
  preparado.sXml = sXml;
  const TPrologo prologo = LerPrologo(sXml);
  if (prologo.bOutroTipo) {
    preparado.sRecusa = textos_conteudo::kOutroTipo;
    return;
  }
  preparado.falha = FalhaNosBytes(sXml);
  if (prologo.iSemRaiz) {
    preparado.falha = PosicaoDoByte(sXml, *prologo.iSemRaiz);
  }
}

}  // namespace ordivax::notas
