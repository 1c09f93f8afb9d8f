#include "assinatura/canonico.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "conteudo/leitor_xml.h"
#include "conteudo/reconhecer_xml.h"

namespace ordivax {

namespace {

constexpr std::string_view kNamespaceXml = "http://www.w3.org/XML/1998/namespace";

// A namespace binding in scope: prefix (empty: the default namespace) and its URI (empty: the
// default namespace undeclared).
using TLigacao = std::pair<std::string, std::string>;
// An attribute of the xml namespace (xml:lang, xml:space...), which the element's apex inherits.
using TAtributoXmlNs = std::pair<std::string, std::string>;

struct TNivel {
  std::vector<TLigacao> ligacoes;            // in scope here, sorted by prefix
  std::vector<TAtributoXmlNs> atributosXml;  // xml:* in force here, sorted by name
  bool bSaida = false;                       // this element is in the canonical form
  bool bPulado = false;                      // inside what is left out
};

void Escapar(std::string& s, std::string_view sTexto, bool bAtributo) {
  for (const char c : sTexto) {
    switch (c) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += bAtributo ? ">" : "&gt;";
        break;
      case '"':
        s += bAtributo ? "&quot;" : "\"";
        break;
      case '\t':
        s += bAtributo ? "&#x9;" : "\t";
        break;
      case '\n':
        s += bAtributo ? "&#xA;" : "\n";
        break;
      case '\r':
        s += "&#xD;";
        break;
      default:
        s.push_back(c);
        break;
    }
  }
}

// Sets prefix to uri in a sorted list of bindings.
void Ligar(std::vector<TLigacao>& ligacoes, std::string_view sPrefixo, std::string_view sUri) {
  const auto it = std::lower_bound(
      ligacoes.begin(), ligacoes.end(), sPrefixo,
      [](const TLigacao& l, std::string_view p) { return std::string_view(l.first) < p; });
  if (it != ligacoes.end() && it->first == sPrefixo) {
    it->second = std::string(sUri);
  } else {
    ligacoes.insert(it, {std::string(sPrefixo), std::string(sUri)});
  }
}

const std::string* Procurar(const std::vector<TLigacao>& ligacoes, std::string_view sPrefixo) {
  const auto it = std::lower_bound(
      ligacoes.begin(), ligacoes.end(), sPrefixo,
      [](const TLigacao& l, std::string_view p) { return std::string_view(l.first) < p; });
  return it != ligacoes.end() && it->first == sPrefixo ? &it->second : nullptr;
}

class TCanonizador final : public xml::TReceptorXml {
 public:
  TCanonizador(const TPedidoCanonico& pedido, const TSaidaCanonica& saida)
      : fPedido(pedido), fSaida(saida) {}

  bool Achou() const { return fbAchou; }
  bool Incompleto() const { return fbIncompleto; }

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml) override {
    const xml::TMarcaCompleta* marca = atributos.Completa();
    if (marca == nullptr) {
      fbIncompleto = true;  // a reader that does not give the whole tag
      return false;
    }
    const std::size_t iElemento = fnElementos++;
    const TNivel* pai = fPilha.empty() ? nullptr : &fPilha.back();
    TNivel nivel;
    nivel.bPulado = pai != nullptr && pai->bPulado;
    // What this element declares and its xml:* attributes, on top of its parent's, except that
    // as the authority received it nothing above the received root counts but the NF-e
    // namespace.
    if (fPedido.iRaizRecebida && iElemento == *fPedido.iRaizRecebida && pai != nullptr) {
      for (const TLigacao& l : pai->ligacoes) {
        if (l.second == kNamespaceNFe) {
          nivel.ligacoes.push_back(l);
        }
      }
    } else if (pai != nullptr) {
      nivel.ligacoes = pai->ligacoes;
      nivel.atributosXml = pai->atributosXml;
    }
    for (std::size_t i = 0; i < marca->QuantosAtributos(); ++i) {
      const xml::TAtributoXml& a = marca->Atributo(i);
      if (a.sPrefixo == "xmlns") {
        Ligar(nivel.ligacoes, a.sLocal, a.sValor);
      } else if (a.sPrefixo.empty() && a.sNome == "xmlns") {
        Ligar(nivel.ligacoes, "", a.sValor);
      } else if (a.sUri == kNamespaceXml) {
        Ligar(nivel.atributosXml, a.sNome, a.sValor);
      }
    }
    const bool bApice = iElemento == fPedido.iElemento;
    if (bApice) {
      fbAchou = true;
    }
    const bool bDentro = bApice || (pai != nullptr && pai->bSaida);
    if (bDentro && !bApice && fPedido.bSemAssinatura && sNamespace == kNamespaceAssinatura &&
        sNome == "Signature") {
      nivel.bPulado = true;
    }
    nivel.bSaida = bDentro && !nivel.bPulado;
    if (nivel.bSaida) {
      Escrever(*marca, nivel, bApice ? nullptr : pai);
    }
    fPilha.push_back(std::move(nivel));
    return true;
  }

  bool Fim() override {
    if (fPilha.empty()) {
      return true;
    }
    const bool bSaida = fPilha.back().bSaida;
    fPilha.pop_back();
    if (bSaida) {
      fsBuffer += "</";
      fsBuffer += fNomes.back();
      fsBuffer += '>';
      fNomes.pop_back();
      if (fNomes.empty()) {
        Despejar();
        return false;  // the element is whole: nothing after it matters
      }
    }
    DespejarSeCheio();
    return true;
  }

  bool Texto(std::string_view sTexto) override {
    if (!fPilha.empty() && fPilha.back().bSaida) {
      Escapar(fsBuffer, sTexto, false);
      DespejarSeCheio();
    }
    return true;
  }

  bool Instrucao(std::string_view sAlvo, std::string_view sDados) override {
    if (!fPilha.empty() && fPilha.back().bSaida) {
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
  // The start tag: the namespace declarations the output parent does not already have in scope
  // (all of them on the apex), sorted by prefix, the default first; then the attributes sorted by
  // namespace URI and local name, those in no namespace first; on the apex also the xml:*
  // attributes it inherits and does not carry itself.
  void Escrever(const xml::TMarcaCompleta& marca, const TNivel& nivel, const TNivel* pai) {
    fNomes.emplace_back(marca.NomeEscrito());
    fsBuffer += '<';
    fsBuffer += marca.NomeEscrito();
    for (const TLigacao& l : nivel.ligacoes) {
      const std::string* sNoPai = pai != nullptr ? Procurar(pai->ligacoes, l.first) : nullptr;
      const bool bVazioNoPai = sNoPai == nullptr || sNoPai->empty();
      if (l.second.empty()) {
        // xmlns="" only undoes a default the output parent has.
        if (!l.first.empty() || bVazioNoPai) {
          continue;
        }
      } else if (sNoPai != nullptr && *sNoPai == l.second) {
        continue;
      }
      fsBuffer += l.first.empty() ? " xmlns" : " xmlns:";
      fsBuffer += l.first;
      fsBuffer += "=\"";
      Escapar(fsBuffer, l.second, true);
      fsBuffer += '"';
    }
    struct TAtributoOrdenado {
      std::string_view sUri;
      std::string_view sLocal;
      std::string_view sNome;
      std::string_view sValor;
    };
    std::vector<TAtributoOrdenado> atributos;
    for (std::size_t i = 0; i < marca.QuantosAtributos(); ++i) {
      const xml::TAtributoXml& a = marca.Atributo(i);
      if (a.sPrefixo == "xmlns" || (a.sPrefixo.empty() && a.sNome == "xmlns")) {
        continue;
      }
      atributos.push_back({a.sUri, a.sLocal, a.sNome, a.sValor});
    }
    if (pai == nullptr) {
      for (const TAtributoXmlNs& x : nivel.atributosXml) {
        const bool bProprio = std::any_of(atributos.begin(), atributos.end(),
                                          [&](const auto& a) { return a.sNome == x.first; });
        if (!bProprio) {
          atributos.push_back(
              {kNamespaceXml, std::string_view(x.first).substr(4), x.first, x.second});
        }
      }
    }
    std::sort(atributos.begin(), atributos.end(), [](const auto& a, const auto& b) {
      return a.sUri != b.sUri ? a.sUri < b.sUri : a.sLocal < b.sLocal;
    });
    for (const TAtributoOrdenado& a : atributos) {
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

  const TPedidoCanonico& fPedido;
  const TSaidaCanonica& fSaida;
  std::vector<TNivel> fPilha;
  std::vector<std::string> fNomes;  // of the open elements in the canonical form
  std::string fsBuffer;
  std::size_t fnElementos = 0;
  bool fbAchou = false;
  bool fbIncompleto = false;
};

}  // namespace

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
