#include "assinatura/canonico.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "conteudo/leitor_xml.h"
#include "conteudo/reconhecer_xml.h"

namespace ordivax {

namespace {

constexpr std::string_view kNamespaceXml = "http://www.w3.org/XML/1998/namespace";

void Escapar(std::string& s, std::string_view sTexto, bool bAtributo) {
  std::size_t iLivre = 0;  // what of sTexto is not in s yet
  for (std::size_t i = 0; i < sTexto.size(); ++i) {
    std::string_view sTroca;
    switch (sTexto[i]) {
      case '&':
        sTroca = "&amp;";
        break;
      case '<':
        sTroca = "&lt;";
        break;
      case '>':
        sTroca = bAtributo ? std::string_view() : "&gt;";
        break;
      case '"':
        sTroca = bAtributo ? "&quot;" : std::string_view();
        break;
      case '\t':
        sTroca = bAtributo ? "&#x9;" : std::string_view();
        break;
      case '\n':
        sTroca = bAtributo ? "&#xA;" : std::string_view();
        break;
      case '\r':
        sTroca = "&#xD;";
        break;
      default:
        break;
    }
    if (!sTroca.empty()) {
      s.append(sTexto.substr(iLivre, i - iLivre));
      s.append(sTroca);
      iLivre = i + 1;
    }
  }
  s.append(sTexto.substr(iLivre));
}

// A namespace declaration, or an xml:* attribute, made by an open element (at depth nNivel):
// prefix or name, and value. Views into the document, or into the reader's copies, which last as
// long as the reading.
struct TDeclaracao {
  std::string_view sNome;  // the prefix (empty: the default namespace), or the xml:* name
  std::string_view sValor;
  std::size_t nNivel;
};

class TCanonizador final : public xml::TReceptorXml {
 public:
  TCanonizador(const TPedidoCanonico& pedido, TSaidaCanonica saida)
      : fPedido(pedido), fSaida(std::move(saida)) {}

  bool Achou() const { return fbAchou; }
  // The element whose start comes next is the apex (its number was not known before).
  void Apontar() { fbApontado = true; }
  bool Incompleto() const { return fbIncompleto; }

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml) override {
    const xml::TMarcaCompleta* marca = atributos.Completa();
    if (marca == nullptr) {
      fbIncompleto = true;  // a reader that does not give the whole tag
      return false;
    }
    const std::size_t iElemento = fnElementos++;
    const std::size_t nNivel = fnNivel++;
    const std::size_t nLigacoesAntes = fLigacoes.size();
    if (fPedido.iRaizRecebida && iElemento == *fPedido.iRaizRecebida) {
      // As the authority received it: what the ancestors declared no longer counts, but for a
      // binding of the NF-e namespace.
      fnBaseRecebida = nLigacoesAntes;
      fnBaseXmlRecebida = fXml.size();
    }
    for (std::size_t i = 0; i < marca->QuantosAtributos(); ++i) {
      const xml::TAtributoXml& a = marca->Atributo(i);
      if (a.sPrefixo == "xmlns") {
        fLigacoes.push_back({a.sLocal, a.sValor, nNivel});
      } else if (a.sPrefixo.empty() && a.sNome == "xmlns") {
        fLigacoes.push_back({std::string_view(), a.sValor, nNivel});
      } else if (a.sUri == kNamespaceXml) {
        fXml.push_back({a.sNome, a.sValor, nNivel});
      }
    }
    const bool bApice = (fbApontado && !fbAchou) || iElemento == fPedido.iElemento;
    fbApontado = false;
    if (bApice) {
      fbAchou = true;
      fnNivelApice = nNivel;
    }
    bool bSaida = false;
    if (fnPulando == 0 && fnNivelApice != kNenhum) {
      if (!bApice && fPedido.bSemAssinatura && sNamespace == kNamespaceAssinatura &&
          sNome == "Signature") {
        fnPulando = nNivel + 1;  // this element and everything in it are left out
      } else {
        bSaida = true;
        Escrever(*marca, bApice, nLigacoesAntes);
      }
    }
    fSaidas.push_back(bSaida);
    return true;
  }

  bool Fim() override {
    if (fnNivel == 0) {
      return true;
    }
    const std::size_t nNivel = --fnNivel;
    while (!fLigacoes.empty() && fLigacoes.back().nNivel == nNivel) {
      fLigacoes.pop_back();
    }
    while (!fXml.empty() && fXml.back().nNivel == nNivel) {
      fXml.pop_back();
    }
    fnBaseRecebida = std::min(fnBaseRecebida, fLigacoes.size());
    fnBaseXmlRecebida = std::min(fnBaseXmlRecebida, fXml.size());
    if (fnPulando == nNivel + 1) {
      fnPulando = 0;
    }
    const bool bSaida = fSaidas.back();
    fSaidas.pop_back();
    if (bSaida) {
      fsBuffer += "</";
      fsBuffer += fNomes.back();
      fsBuffer += '>';
      fNomes.pop_back();
      if (nNivel == fnNivelApice) {
        Despejar();
        return false;  // the element is whole: nothing after it matters
      }
    }
    DespejarSeCheio();
    return true;
  }

  bool Texto(std::string_view sTexto) override {
    if (!fSaidas.empty() && fSaidas.back()) {
      Escapar(fsBuffer, sTexto, false);
      DespejarSeCheio();
    }
    return true;
  }

  bool Instrucao(std::string_view sAlvo, std::string_view sDados) override {
    if (!fSaidas.empty() && fSaidas.back()) {
      fsBuffer += "<?";
      fsBuffer += sAlvo;
      if (!sDados.empty()) {
        fsBuffer += ' ';
        // Line breaks as XML reads them: "\r\n" and "\r" are "\n".
        for (std::size_t i = 0; i < sDados.size(); ++i) {
          if (sDados[i] == '\r') {
            fsBuffer += '\n';
            if (i + 1 < sDados.size() && sDados[i + 1] == '\n') {
              ++i;
            }
          } else {
            fsBuffer += sDados[i];
          }
        }
      }
      fsBuffer += "?>";
    }
    return true;
  }

  bool Doctype() override { return false; }

 private:
  static constexpr std::size_t kNenhum = static_cast<std::size_t>(-1);

  // Whether a declaration made below the received root's start (or anywhere, without one) counts.
  bool Conta(std::size_t i, std::size_t nBase, std::string_view sUri) const {
    return i >= nBase || sUri == kNamespaceNFe;
  }

  // The value the prefix has in scope among fLigacoes[0, nAte), none when it has none.
  std::optional<std::string_view> NoEscopo(std::string_view sPrefixo, std::size_t nAte) const {
    for (std::size_t i = nAte; i-- > 0;) {
      const TDeclaracao& l = fLigacoes[i];
      if (l.sNome == sPrefixo && Conta(i, fnBaseRecebida, l.sValor)) {
        return l.sValor;
      }
    }
    return std::nullopt;
  }

  // The start tag: the namespace declarations its output parent does not already have in scope
  // (on the apex, every one in scope), sorted by prefix, the default first; then the attributes
  // sorted by namespace URI and local name, those in no namespace first; on the apex also the
  // xml:* attributes it inherits and does not carry itself.
  void Escrever(const xml::TMarcaCompleta& marca, bool bApice, std::size_t nLigacoesAntes) {
    fNomes.push_back(marca.NomeEscrito());
    fsBuffer += '<';
    fsBuffer += marca.NomeEscrito();
    fDeclaracoes.clear();
    if (bApice) {
      // Every prefix in scope once, its innermost value.
      for (std::size_t i = fLigacoes.size(); i-- > 0;) {
        const TDeclaracao& l = fLigacoes[i];
        if (!Conta(i, fnBaseRecebida, l.sValor)) {
          continue;
        }
        const bool bVisto = std::any_of(fDeclaracoes.begin(), fDeclaracoes.end(),
                                        [&](const TDeclaracao& d) { return d.sNome == l.sNome; });
        if (!bVisto) {
          fDeclaracoes.push_back(l);
        }
      }
      // An undeclared default has nothing to render on the apex.
      fDeclaracoes.erase(std::remove_if(fDeclaracoes.begin(), fDeclaracoes.end(),
                                        [](const TDeclaracao& d) { return d.sValor.empty(); }),
                         fDeclaracoes.end());
    } else {
      for (std::size_t i = nLigacoesAntes; i < fLigacoes.size(); ++i) {
        const TDeclaracao& l = fLigacoes[i];
        const std::optional<std::string_view> sNoPai = NoEscopo(l.sNome, nLigacoesAntes);
        const bool bMesmo = l.sValor.empty() ? (!sNoPai || sNoPai->empty()) : sNoPai == l.sValor;
        if (!bMesmo) {
          fDeclaracoes.push_back(l);
        }
      }
    }
    std::sort(fDeclaracoes.begin(), fDeclaracoes.end(),
              [](const TDeclaracao& a, const TDeclaracao& b) { return a.sNome < b.sNome; });
    for (const TDeclaracao& d : fDeclaracoes) {
      fsBuffer += d.sNome.empty() ? " xmlns" : " xmlns:";
      fsBuffer += d.sNome;
      fsBuffer += "=\"";
      Escapar(fsBuffer, d.sValor, true);
      fsBuffer += '"';
    }
    fAtributos.clear();
    for (std::size_t i = 0; i < marca.QuantosAtributos(); ++i) {
      const xml::TAtributoXml& a = marca.Atributo(i);
      if (a.sPrefixo == "xmlns" || (a.sPrefixo.empty() && a.sNome == "xmlns")) {
        continue;
      }
      fAtributos.push_back({a.sUri, a.sLocal, a.sNome, a.sValor});
    }
    if (bApice) {
      for (std::size_t i = fXml.size(); i-- > 0;) {
        const TDeclaracao& x = fXml[i];
        if (i < fnBaseXmlRecebida) {
          continue;  // above what the authority received
        }
        const bool bVisto =
            std::any_of(fAtributos.begin(), fAtributos.end(),
                        [&](const TAtributoOrdenado& a) { return a.sNome == x.sNome; });
        if (!bVisto) {
          fAtributos.push_back({kNamespaceXml, x.sNome.substr(4), x.sNome, x.sValor});
        }
      }
    }
    if (fAtributos.size() > 1) {
      std::sort(fAtributos.begin(), fAtributos.end(), [](const auto& a, const auto& b) {
        return a.sUri != b.sUri ? a.sUri < b.sUri : a.sLocal < b.sLocal;
      });
    }
    for (const TAtributoOrdenado& a : fAtributos) {
      fsBuffer += ' ';
      fsBuffer += a.sNome;
      fsBuffer += "=\"";
      Escapar(fsBuffer, a.sValor, true);
      fsBuffer += '"';
    }
    fsBuffer += '>';
  }

  void DespejarSeCheio() {
    if (fsBuffer.size() >= 16384) {
      Despejar();
    }
  }

  void Despejar() {
    if (!fsBuffer.empty()) {
      fSaida(fsBuffer);
      fsBuffer.clear();
    }
  }

  struct TAtributoOrdenado {
    std::string_view sUri;
    std::string_view sLocal;
    std::string_view sNome;
    std::string_view sValor;
  };

  TPedidoCanonico fPedido;
  TSaidaCanonica fSaida;
  std::vector<TDeclaracao> fLigacoes;  // the open elements' namespace declarations, in order
  std::vector<TDeclaracao> fXml;       // their xml:* attributes
  // Declarations before these indices were made above the received root (none: 0).
  std::size_t fnBaseRecebida = 0;
  std::size_t fnBaseXmlRecebida = 0;
  std::vector<bool> fSaidas;                  // by open element: in the canonical form
  std::vector<std::string_view> fNomes;       // of the open elements in the canonical form
  std::vector<TDeclaracao> fDeclaracoes;      // reused for each start tag
  std::vector<TAtributoOrdenado> fAtributos;  // reused for each start tag
  std::string fsBuffer;
  std::size_t fnElementos = 0;
  std::size_t fnNivel = 0;
  std::size_t fnNivelApice = kNenhum;
  std::size_t fnPulando = 0;  // 1 + the depth of the ds:Signature being left out; 0: none
  bool fbAchou = false;
  bool fbApontado = false;
  bool fbIncompleto = false;
};

}  // namespace

namespace {

// Hands every event to the main receiver, then to each form still being made.
class TMultiplexador final : public xml::TReceptorXml {
 public:
  TMultiplexador(xml::TReceptorXml& principal, std::vector<TCanonizador>& formas,
                 std::vector<bool>& feitas)
      : fPrincipal(principal), fFormas(formas), fFeitas(feitas) {}

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) override {
    const bool b = fPrincipal.Inicio(sNamespace, sNome, atributos, posicao);
    Todas([&](TCanonizador& c) { return c.Inicio(sNamespace, sNome, atributos, posicao); });
    return b;
  }
  bool Fim() override {
    const bool b = fPrincipal.Fim();
    Todas([](TCanonizador& c) { return c.Fim(); });
    return b;
  }
  bool Texto(std::string_view sTexto) override {
    const bool b = fPrincipal.Texto(sTexto);
    Todas([&](TCanonizador& c) { return c.Texto(sTexto); });
    return b;
  }
  bool Instrucao(std::string_view sAlvo, std::string_view sDados) override {
    const bool b = fPrincipal.Instrucao(sAlvo, sDados);
    Todas([&](TCanonizador& c) { return c.Instrucao(sAlvo, sDados); });
    return b;
  }
  bool Doctype() override { return fPrincipal.Doctype(); }

 private:
  // A form returns false when its element is whole: it is done.
  template <typename TEvento>
  void Todas(TEvento evento) {
    for (std::size_t k = 0; k < fFormas.size(); ++k) {
      if (!fFeitas[k] && !evento(fFormas[k])) {
        fFeitas[k] = true;
      }
    }
  }

  xml::TReceptorXml& fPrincipal;
  std::vector<TCanonizador>& fFormas;
  std::vector<bool>& fFeitas;
};

}  // namespace

struct TCanonicosNaLeitura::TDados {
  std::vector<std::string> textos;
  std::vector<TCanonizador> formas;
  std::vector<bool> feitas;
};

TCanonicosNaLeitura::TCanonicosNaLeitura(std::size_t nFormas) : fDados(std::make_unique<TDados>()) {
  fDados->textos.resize(nFormas);
  fDados->feitas.assign(nFormas, false);
  fDados->formas.reserve(nFormas);
  for (std::size_t k = 0; k < nFormas; ++k) {
    std::string* pTexto = &fDados->textos[k];
    fDados->formas.emplace_back(TPedidoCanonico{static_cast<std::size_t>(-1), true, std::nullopt},
                                [pTexto](std::string_view s) { pTexto->append(s); });
  }
}

TCanonicosNaLeitura::~TCanonicosNaLeitura() = default;

void TCanonicosNaLeitura::Apontar(std::size_t k) {
  fDados->formas[k].Apontar();
}

const std::string* TCanonicosNaLeitura::Forma(std::size_t k) const {
  return fDados->feitas[k] ? &fDados->textos[k] : nullptr;
}

std::optional<xml::TErroXml> TCanonicosNaLeitura::Ler(std::string_view sXml,
                                                      xml::TReceptorXml& principal) {
  TMultiplexador mux(principal, fDados->formas, fDados->feitas);
  return xml::LerXmlProprio(sXml, mux);
}

std::optional<std::string> Canonizar(std::string_view sXml, const TPedidoCanonico& pedido,
                                     const TSaidaCanonica& saida) {
  TCanonizador canonizador(pedido, saida);
  if (const std::optional<xml::TErroXml> erro = xml::LerXmlProprio(sXml, canonizador)) {
    return MotivoMalformado(erro->posicao.iLinha, erro->posicao.iColuna);
  }
  if (canonizador.Incompleto() || !canonizador.Achou()) {
    return std::string("elemento assinado não encontrado");
  }
  return std::nullopt;
}

}  // namespace ordivax
