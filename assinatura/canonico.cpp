#include "assinatura/canonico.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "assinatura/ja_canonico.h"
#include "conteudo/leitor_xml.h"
#include "conteudo/reconhecer_xml.h"
#include "validation/especies.h"
#include "validation/memoria_da_thread.h"

namespace ordivax {

namespace {

constexpr std::string_view kNamespaceXml = "http://www.w3.org/XML/1998/namespace";

// Bytes written at the end of a buffer that only grows, without a call for each piece. Its memory
// is the thread's from one document to the next: a form of a few kilobytes per document would
// otherwise be grown (and zeroed) from nothing each time.
class TBuffer {
 public:
  TBuffer() { fs.swap(Reserva()); }
  ~TBuffer() {
    if (fs.size() <= kGuardarAte) {
      Reserva().swap(fs);
    }
  }
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;

  void Acrescentar(char c) {
    Garantir(1);
    fs[fn++] = c;
  }
  void Acrescentar(std::string_view s) {
    if (s.empty()) {
      return;  // its data may be null, which memcpy may not be given
    }
    Garantir(s.size());
    std::memcpy(fs.data() + fn, s.data(), s.size());
    fn += s.size();
  }
  std::string_view Vista() const { return {fs.data(), fn}; }
  std::size_t Tamanho() const { return fn; }
  void Limpar() { fn = 0; }

 private:
  void Garantir(std::size_t n) {
    if (fs.size() - fn < n) {
      fs.resize(std::max(2 * fs.size(), fn + n + 4096));
    }
  }

  // What the thread keeps between documents: more than any NF-e document's form.
  static constexpr std::size_t kGuardarAte = std::size_t{1} << 20;
  static std::string& Reserva() {
    thread_local std::string* p = nullptr;
    return MemoriaDaThread(p, [] { return new std::string(); });
  }

  std::string fs;  // its first fn bytes are the buffer's
  std::size_t fn = 0;
};

// What a character of text, or of an attribute's value, becomes in the canonical form; empty:
// itself.
struct TEscapes {
  std::array<std::string_view, 256> texto{};
  std::array<std::string_view, 256> atributo{};
  constexpr TEscapes() {
    texto['&'] = atributo['&'] = "&amp;";
    texto['<'] = atributo['<'] = "&lt;";
    texto['>'] = "&gt;";
    atributo['"'] = "&quot;";
    atributo['\t'] = "&#x9;";
    atributo['\n'] = "&#xA;";
    texto['\r'] = atributo['\r'] = "&#xD;";
  }
};
constexpr TEscapes kEscapes;

void Escapar(TBuffer& s, std::string_view sTexto, bool bAtributo) {
  const std::array<std::string_view, 256>& trocas = bAtributo ? kEscapes.atributo : kEscapes.texto;
  std::size_t iLivre = 0;  // what of sTexto is not in s yet
  for (std::size_t i = 0; i < sTexto.size(); ++i) {
    const std::string_view sTroca = trocas[static_cast<unsigned char>(sTexto[i])];
    if (!sTroca.empty()) {
      s.Acrescentar(sTexto.substr(iLivre, i - iLivre));
      s.Acrescentar(sTroca);
      iLivre = i + 1;
    }
  }
  s.Acrescentar(sTexto.substr(iLivre));
}

constexpr std::size_t kNenhum = static_cast<std::size_t>(-1);

// A namespace declaration, or an xml:* attribute, made by an open element (at depth nNivel):
// prefix or name, and value. Views into the document, or into the reader's copies, which last as
// long as the reading.
struct TDeclaracao {
  std::string_view sNome;  // the prefix (empty: the default namespace), or the xml:* name
  std::string_view sValor;
  std::size_t nNivel;
};

// The forms a reading makes one after another (TCanonicosNaLeitura): each kept whole.
struct TFormasFeitas {
  std::vector<std::string> textos;
  std::vector<bool> feitas;
};

class TCanonizador final : public xml::TReceptorXml {
 public:
  // One element's form, handed to saida as it is made; the reading stops when it is whole.
  TCanonizador(const TPedidoCanonico& pedido, TSaidaCanonica saida)
      : fPedido(pedido), fSaida(std::move(saida)) {}
  // The forms of the elements named by Apontar as the reading meets them, into formas; the
  // reading goes on to the end.
  explicit TCanonizador(TFormasFeitas& formas)
      : fPedido{kNenhum, false, std::nullopt}, fpFormas(&formas) {}

  bool Achou() const { return fbAchou; }
  // Right after an apex's start: how many elements its content holds, when that content was
  // taken as the document writes it; its events may then be left out, up to its end.
  std::optional<std::size_t> Tomados() const {
    return fnAtalho != 0 && fnNivel == fnAtalho ? std::optional<std::size_t>(fnTomados)
                                                : std::nullopt;
  }
  // The element whose start comes next is form k's apex (its number was not known before). An
  // element inside another form's apex makes no form: forms do not nest in a signed document.
  void Apontar(std::size_t k) {
    if (fnNivelApice == kNenhum) {
      fkApontada = k;
    }
  }
  bool Incompleto() const { return fbIncompleto; }

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml) override {
    if (fnAtalho != 0) {
      ++fnElementos;  // inside an element whose content was taken as written
      ++fnNivel;
      return true;
    }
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
    const std::size_t nAtributos = marca->QuantosAtributos();
    for (std::size_t i = 0; i < nAtributos; ++i) {
      const xml::TAtributoXml& a = marca->Atributo(i);
      if (a.sPrefixo == "xmlns") {
        fLigacoes.push_back({a.sLocal, a.sValor, nNivel});
      } else if (a.sPrefixo.empty() && a.sNome == "xmlns") {
        fLigacoes.push_back({std::string_view(), a.sValor, nNivel});
      } else if (a.sUri == kNamespaceXml) {
        fXml.push_back({a.sNome, a.sValor, nNivel});
      }
    }
    const bool bApice = fkApontada != kNenhum || iElemento == fPedido.iElemento;
    if (bApice) {
      fbAchou = true;
      fnNivelApice = nNivel;
      fkFeita = fkApontada;
      fkApontada = kNenhum;
    }
    bool bSaida = false;
    if (fnPulando == 0 && fnNivelApice != kNenhum) {
      if (!bApice && fPedido.bSemAssinatura && sNamespace == kNamespaceAssinatura &&
          sNome == "Signature") {
        fnPulando = nNivel + 1;  // this element and everything in it are left out
      } else {
        bSaida = true;
        Escrever(*marca, nAtributos, bApice, nLigacoesAntes);
        if (bApice) {
          const std::string_view sDepois = marca->Depois();
          if (const std::optional<TConteudoCanonico> c =
                  ConteudoJaCanonico(sDepois, marca->NomeEscrito())) {
            fsBuffer.Acrescentar(sDepois.substr(0, c->nBytes));
            fnAtalho = nNivel + 1;
            fnTomados = c->nElementos;
          }
        }
      }
    }
    fSaidas.push_back(bSaida);
    return true;
  }

  bool Fim() override {
    if (fnNivel == 0) {
      return true;
    }
    if (fnAtalho != 0) {
      if (fnNivel > fnAtalho) {
        --fnNivel;
        return true;
      }
      fnAtalho = 0;  // the apex's own end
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
      fsBuffer.Acrescentar("</");
      fsBuffer.Acrescentar(fNomes.back());
      fsBuffer.Acrescentar('>');
      fNomes.pop_back();
      if (nNivel == fnNivelApice) {
        if (fpFormas == nullptr) {
          Despejar();
          return false;  // the element is whole: nothing after it matters
        }
        fpFormas->textos[fkFeita].assign(fsBuffer.Vista());
        fpFormas->feitas[fkFeita] = true;
        fsBuffer.Limpar();
        fnNivelApice = kNenhum;
      }
    }
    DespejarSeCheio();
    return true;
  }

  bool Texto(std::string_view sTexto) override {
    if (fnAtalho == 0 && !fSaidas.empty() && fSaidas.back()) {
      Escapar(fsBuffer, sTexto, false);
      DespejarSeCheio();
    }
    return true;
  }

  bool Instrucao(std::string_view sAlvo, std::string_view sDados) override {
    if (fnAtalho == 0 && !fSaidas.empty() && fSaidas.back()) {
      fsBuffer.Acrescentar("<?");
      fsBuffer.Acrescentar(sAlvo);
      if (!sDados.empty()) {
        fsBuffer.Acrescentar(' ');
        // Line breaks as XML reads them: "\r\n" and "\r" are "\n".
        for (std::size_t i = 0; i < sDados.size(); ++i) {
          if (sDados[i] == '\r') {
            fsBuffer.Acrescentar('\n');
            if (i + 1 < sDados.size() && sDados[i + 1] == '\n') {
              ++i;
            }
          } else {
            fsBuffer.Acrescentar(sDados[i]);
          }
        }
      }
      fsBuffer.Acrescentar("?>");
    }
    return true;
  }

  bool Doctype() override { return false; }

 private:
  // Whether a declaration made below the received root's start (or anywhere, without one) counts.
  bool Conta(std::size_t i, std::size_t nBase, std::string_view sUri) const {
    return i >= nBase || sUri == kNamespaceNFe ||
           sUri == DadosDaEspecie(TEspecie::CTe).sNamespace ||
           sUri == DadosDaEspecie(TEspecie::MDFe).sNamespace;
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
  void Escrever(const xml::TMarcaCompleta& marca, std::size_t nAtributos, bool bApice,
                std::size_t nLigacoesAntes) {
    const std::string_view sNome = marca.NomeEscrito();
    fNomes.push_back(sNome);
    fsBuffer.Acrescentar('<');
    fsBuffer.Acrescentar(sNome);
    if (!bApice && nAtributos == 0) {
      fsBuffer.Acrescentar('>');  // most of a note's elements
      return;
    }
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
      fsBuffer.Acrescentar(d.sNome.empty() ? " xmlns" : " xmlns:");
      fsBuffer.Acrescentar(d.sNome);
      fsBuffer.Acrescentar("=\"");
      Escapar(fsBuffer, d.sValor, true);
      fsBuffer.Acrescentar('"');
    }
    fAtributos.clear();
    for (std::size_t i = 0; i < nAtributos; ++i) {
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
      fsBuffer.Acrescentar(' ');
      fsBuffer.Acrescentar(a.sNome);
      fsBuffer.Acrescentar("=\"");
      Escapar(fsBuffer, a.sValor, true);
      fsBuffer.Acrescentar('"');
    }
    fsBuffer.Acrescentar('>');
  }

  void DespejarSeCheio() {
    if (fpFormas == nullptr && fsBuffer.Tamanho() >= 16384) {
      Despejar();
    }
  }

  void Despejar() {
    if (fsBuffer.Tamanho() > 0) {
      fSaida(fsBuffer.Vista());
      fsBuffer.Limpar();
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
  TFormasFeitas* fpFormas = nullptr;
  std::size_t fkApontada = kNenhum;    // the form whose apex starts next
  std::size_t fkFeita = kNenhum;       // the form being made
  std::vector<TDeclaracao> fLigacoes;  // the open elements' namespace declarations, in order
  std::vector<TDeclaracao> fXml;       // their xml:* attributes
  // Declarations before these indices were made above the received root (none: 0).
  std::size_t fnBaseRecebida = 0;
  std::size_t fnBaseXmlRecebida = 0;
  std::vector<bool> fSaidas;                  // by open element: in the canonical form
  std::vector<std::string_view> fNomes;       // of the open elements in the canonical form
  std::vector<TDeclaracao> fDeclaracoes;      // reused for each start tag
  std::vector<TAtributoOrdenado> fAtributos;  // reused for each start tag
  TBuffer fsBuffer;
  std::size_t fnElementos = 0;
  std::size_t fnNivel = 0;
  std::size_t fnNivelApice = kNenhum;
  // 1 + the depth of the apex whose content was taken as written (its events are passed over);
  // 0: none.
  std::size_t fnAtalho = 0;
  std::size_t fnTomados = 0;
  std::size_t fnPulando = 0;  // 1 + the depth of the ds:Signature being left out; 0: none
  bool fbAchou = false;
  bool fbIncompleto = false;
};

}  // namespace

struct TCanonicosNaLeitura::TDados {
  TFormasFeitas formas;
  TCanonizador canonizador{formas};
};

TCanonicosNaLeitura::TCanonicosNaLeitura(std::size_t nFormas) : fDados(std::make_unique<TDados>()) {
  fDados->formas.textos.resize(nFormas);
  fDados->formas.feitas.assign(nFormas, false);
}

TCanonicosNaLeitura::~TCanonicosNaLeitura() = default;

void TCanonicosNaLeitura::Apontar(std::size_t k) {
  fDados->canonizador.Apontar(k);
}

std::optional<std::size_t> TCanonicosNaLeitura::Tomados() const {
  return fDados->canonizador.Tomados();
}

const std::string* TCanonicosNaLeitura::Forma(std::size_t k) const {
  return fDados->formas.feitas[k] ? &fDados->formas.textos[k] : nullptr;
}

bool TCanonicosNaLeitura::Inicio(std::string_view sNamespace, std::string_view sNome,
                                 const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) {
  return fDados->canonizador.Inicio(sNamespace, sNome, atributos, posicao);
}

bool TCanonicosNaLeitura::Fim() {
  return fDados->canonizador.Fim();
}

bool TCanonicosNaLeitura::Texto(std::string_view sTexto) {
  return fDados->canonizador.Texto(sTexto);
}

bool TCanonicosNaLeitura::Instrucao(std::string_view sAlvo, std::string_view sDados) {
  return fDados->canonizador.Instrucao(sAlvo, sDados);
}

bool TCanonicosNaLeitura::Doctype() {
  return false;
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
