// Our own reader of XML 1.0 with namespaces (the reading on Linux, and for the canonical form of
// signatures on both), made for documents held whole in memory and read once. It checks what makes
// a document well-formed (the grammar of the declaration, tags, attributes, references, comments,
// CDATA sections and processing instructions; matching tags; unique attributes; bound prefixes; one
// root) and hands the receiver the same events a conforming parser gives. The bytes themselves
// (UTF-8 of characters XML allows) are the caller's to check: it does so before, the same way on
// every platform.
//
// No DTD is read: a document type declaration is handed to the receiver and, should it go on,
// ends the reading with an error. Only the five predefined entities and character references
// exist; a start's place is not given (0, 0), an error's is.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "conteudo/bytes_xml.h"
#include "conteudo/leitor_xml.h"

namespace ordivax::xml {

namespace {

constexpr std::string_view kNamespaceXml = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kNamespaceXmlns = "http://www.w3.org/2000/xmlns/";
// As deep as libxml2 and XmlLite go by default.
constexpr std::size_t kProfundidadeMaxima = 256;

// Ends the reading with an error at byte iByte.
struct TFalha {
  std::size_t iByte;
  const char* sMensagem;
};
// Ends the reading because the receiver asked.
struct TParada {};

// ASCII characters by what they may be in a name, and what stops a run of text.
struct TTabelas {
  std::array<bool, 128> bInicioNome{};
  std::array<bool, 128> bNome{};
  std::array<bool, 256> bParaTexto{};
  constexpr TTabelas() {
    for (int c = 0; c < 128; ++c) {
      const bool bLetra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      bInicioNome[static_cast<std::size_t>(c)] = bLetra || c == '_' || c == ':';
      bNome[static_cast<std::size_t>(c)] = bInicioNome[static_cast<std::size_t>(c)] ||
                                           (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
    for (unsigned char c : {'<', '&', '\r', ']'}) {
      bParaTexto[c] = true;
    }
  }
};
constexpr TTabelas kTabelas;

bool Espaco(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// XML 1.0 (fifth edition) names beyond ASCII.
bool InicioNome(char32_t c) {
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

bool ParteNome(char32_t c) {
  return InicioNome(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool CaractereXml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The UTF-8 form of c into s (4 bytes at most); its length.
std::size_t Utf8(char32_t c, char* s) {
  if (c < 0x80) {
    s[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    s[0] = static_cast<char>(0xC0 | (c >> 6));
    s[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    s[0] = static_cast<char>(0xE0 | (c >> 12));
    s[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  s[0] = static_cast<char>(0xF0 | (c >> 18));
  s[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  s[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  s[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

using TAtributo = TAtributoXml;

class TAtributosProprios final : public TAtributosXml, private TMarcaCompleta {
 public:
  TAtributosProprios(std::string_view sNome, const std::vector<TAtributo>& atributos,
                     std::string_view sDepois)
      : fsNome(sNome), fAtributos(atributos), fsDepois(sDepois) {}
  std::optional<std::string_view> Valor(std::string_view sNome) const override {
    for (const TAtributo& a : fAtributos) {
      if (a.sPrefixo.empty() && a.sNome != "xmlns" && a.sLocal == sNome) {
        return a.sValor;
      }
    }
    return std::nullopt;
  }
  const TMarcaCompleta* Completa() const override { return this; }

 private:
  std::string_view NomeEscrito() const override { return fsNome; }
  std::size_t QuantosAtributos() const override { return fAtributos.size(); }
  const TAtributoXml& Atributo(std::size_t i) const override { return fAtributos[i]; }
  std::string_view Depois() const override { return fsDepois; }

  std::string_view fsNome;
  const std::vector<TAtributo>& fAtributos;
  std::string_view fsDepois;
};

// A prefix bound by an element's xmlns attributes, in force until that element ends.
struct TLigacao {
  std::string_view sPrefixo;  // empty: the default namespace
  std::string_view sUri;
};

struct TAberto {
  std::string_view sNome;  // as written, to match its end tag
  std::size_t nLigacoes;   // how many bindings were in force before it
};

class TLeitor {
 public:
  TLeitor(std::string_view sDocumento, TReceptorXml& receptor)
      : fsDoc(sDocumento), fReceptor(receptor) {}

  void Ler() {
    if (fsDoc.substr(0, 3) == "\xEF\xBB\xBF") {
      fi = 3;
    }
    if (Segue("<?xml") && fi + 5 < fsDoc.size() && Espaco(fsDoc[fi + 5])) {
      Declaracao();
    }
    Diversos(true);
    if (fi >= fsDoc.size()) {
      Falhar(fi, "documento sem elemento raiz");
    }
    Conteudo();
    Diversos(false);
    if (fi < fsDoc.size()) {
      Falhar(fi, "conteúdo depois do elemento raiz");
    }
  }

 private:
  [[noreturn]] static void Falhar(std::size_t iByte, const char* sMensagem) {
    throw TFalha{iByte, sMensagem};
  }

  static void Seguir(bool bContinuar) {
    if (!bContinuar) {
      throw TParada{};
    }
  }

  bool Segue(std::string_view s) const { return fsDoc.compare(fi, s.size(), s) == 0; }

  char Em(std::size_t i) const { return i < fsDoc.size() ? fsDoc[i] : '\0'; }

  void Exigir(std::string_view s, const char* sMensagem) {
    if (!Segue(s)) {
      Falhar(fi, sMensagem);
    }
    fi += s.size();
  }

  // Blanks; true when there was at least one.
  bool PularEspacos() {
    const std::size_t iInicio = fi;
    while (fi < fsDoc.size() && Espaco(fsDoc[fi])) {
      ++fi;
    }
    return fi > iInicio;
  }

  // The code point at fi and its length in bytes; the bytes were checked before, but a broken
  // sequence still reads as a character no name allows.
  std::pair<char32_t, std::size_t> CaractereEm(std::size_t i) const {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(fsDoc[i + k]); };
    const unsigned char c = b(0);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > fsDoc.size()) {
      return {0, 1};
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      if ((b(k) & 0xC0) != 0x80) {
        return {0, 1};
      }
      cp = (cp << 6) | (b(k) & 0x3F);
    }
    return {cp, n};
  }

  // A Name at fi (ASCII in a tight loop); empty when none starts there.
  std::string_view Nome() {
    const std::size_t iInicio = fi;
    if (fi >= fsDoc.size()) {
      return {};
    }
    if (const auto c = static_cast<unsigned char>(fsDoc[fi]); c < 0x80) {
      if (!kTabelas.bInicioNome[c]) {
        return {};
      }
      ++fi;
    } else {
      const auto [cp, n] = CaractereEm(fi);
      if (!InicioNome(cp)) {
        return {};
      }
      fi += n;
    }
    while (fi < fsDoc.size()) {
      const auto c = static_cast<unsigned char>(fsDoc[fi]);
      if (c < 0x80) {
        if (!kTabelas.bNome[c]) {
          break;
        }
        ++fi;
      } else {
        const auto [cp, n] = CaractereEm(fi);
        if (!ParteNome(cp)) {
          break;
        }
        fi += n;
      }
    }
    return fsDoc.substr(iInicio, fi - iInicio);
  }

  // A name of the namespaces' grammar: one colon at most, between two parts.
  // sNome lies in the document (a name read by Nome).
  bool NomeQualificado(std::string_view sNome, std::string_view& sPrefixo,
                       std::string_view& sLocal) const {
    std::size_t i = 0;  // names are short: no call to look for the colon
    while (i < sNome.size() && sNome[i] != ':') {
      ++i;
    }
    if (i == sNome.size()) {
      sPrefixo = {};
      sLocal = sNome;
      return true;
    }
    sPrefixo = sNome.substr(0, i);
    sLocal = sNome.substr(i + 1);
    if (sPrefixo.empty() || sLocal.empty() || sLocal.find(':') != std::string_view::npos) {
      return false;
    }
    // The part after the colon is a name of its own: "n:0a" is a Name but no qualified name.
    const auto c = static_cast<unsigned char>(sLocal[0]);
    return c < 0x80
               ? kTabelas.bInicioNome[c]
               : InicioNome(
                     CaractereEm(static_cast<std::size_t>(sLocal.data() - fsDoc.data())).first);
  }

  // A reference after its '&' (at fi): the character it stands for, in UTF-8, into s.
  std::size_t Referencia(char* s) {
    const std::size_t iE = fi - 1;
    if (Em(fi) == '#') {
      ++fi;
      const bool bHex = Em(fi) == 'x';
      fi += bHex ? 1 : 0;
      const std::size_t iDigitos = fi;
      char32_t c = 0;
      for (;; ++fi) {
        const char d = Em(fi);
        int v = -1;
        if (d >= '0' && d <= '9') {
          v = d - '0';
        } else if (bHex && d >= 'a' && d <= 'f') {
          v = d - 'a' + 10;
        } else if (bHex && d >= 'A' && d <= 'F') {
          v = d - 'A' + 10;
        }
        if (v < 0) {
          break;
        }
        c = c * (bHex ? 16 : 10) + static_cast<char32_t>(v);
        if (c > 0x10FFFF) {
          Falhar(iE, "referência a um caractere que não existe");
        }
      }
      if (fi == iDigitos || Em(fi) != ';') {
        Falhar(iE, "referência malformada");
      }
      ++fi;
      if (!CaractereXml(c)) {
        Falhar(iE, "referência a um caractere que o XML não permite");
      }
      return Utf8(c, s);
    }
    static constexpr std::pair<std::string_view, char> kPredefinidas[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& [sNome, c] : kPredefinidas) {
      if (Segue(sNome)) {
        fi += sNome.size();
        s[0] = c;
        return 1;
      }
    }
    Nome();
    if (fi == iE + 1 || Em(fi) != ';') {
      Falhar(iE, "referência malformada");
    }
    Falhar(iE, "entidade não declarada");
  }

  // An attribute's value between its quotes, from fi: a part of the document when it holds no
  // reference or blank to normalize, else a normalized copy.
  std::string_view ValorAtributo() {
    const char cAspa = Em(fi);
    if (cAspa != '"' && cAspa != '\'') {
      Falhar(fi, "valor de atributo sem aspas");
    }
    const std::size_t iInicio = ++fi;
    std::string* sCopia = nullptr;
    std::size_t iCopiado = iInicio;  // what of the document is not in the copy yet
    for (;; ++fi) {
      if (fi >= fsDoc.size()) {
        Falhar(iInicio - 1, "valor de atributo sem fim");
      }
      const char c = fsDoc[fi];
      if (c == cAspa) {
        break;
      }
      if (c == '<') {
        Falhar(fi, "'<' no valor de um atributo");
      }
      if (c != '&' && c != '\t' && c != '\n' && c != '\r') {
        continue;
      }
      if (sCopia == nullptr) {
        sCopia = &NovaCopia();
      }
      sCopia->append(fsDoc, iCopiado, fi - iCopiado);
      if (c == '&') {
        ++fi;
        char s[4];
        sCopia->append(s, Referencia(s));
        iCopiado = fi--;
      } else {
        sCopia->push_back(' ');  // a line break "\r\n" is one blank
        if (c == '\r' && Em(fi + 1) == '\n') {
          ++fi;
        }
        iCopiado = fi + 1;
      }
    }
    const std::size_t iFim = fi++;
    if (sCopia == nullptr) {
      return fsDoc.substr(iInicio, iFim - iInicio);
    }
    sCopia->append(fsDoc, iCopiado, iFim - iCopiado);
    return *sCopia;
  }

  // A string that lives as long as the document's reading.
  std::string& NovaCopia() {
    fCopias.emplace_back();
    return fCopias.back();
  }

  std::optional<std::string_view> UriDoPrefixo(std::string_view sPrefixo) const {
    if (sPrefixo == "xml") {
      return kNamespaceXml;
    }
    for (auto it = fLigacoes.rbegin(); it != fLigacoes.rend(); ++it) {
      if (it->sPrefixo == sPrefixo) {
        return it->sUri;
      }
    }
    if (sPrefixo.empty()) {
      return std::string_view();
    }
    return std::nullopt;
  }

  // The declaration "<?xml version=... encoding=... standalone=...?>" at fi, in that order.
  void Declaracao() {
    const std::size_t iInicio = fi;
    fi += 5;
    const auto atributo = [&](std::string_view sNome) -> std::optional<std::string_view> {
      const std::size_t iAntes = fi;
      if (!PularEspacos() || !Segue(sNome)) {
        fi = iAntes;
        return std::nullopt;
      }
      fi += sNome.size();
      PularEspacos();
      Exigir("=", "declaração XML malformada");
      PularEspacos();
      const char cAspa = Em(fi);
      const auto iFim = fsDoc.find(cAspa, fi + 1);
      if ((cAspa != '"' && cAspa != '\'') || iFim == std::string_view::npos) {
        Falhar(fi, "declaração XML malformada");
      }
      const std::string_view sValor = fsDoc.substr(fi + 1, iFim - fi - 1);
      fi = iFim + 1;
      return sValor;
    };
    const auto sVersao = atributo("version");
    if (!sVersao || sVersao->size() < 3 || sVersao->substr(0, 2) != "1." ||
        sVersao->find_first_not_of("0123456789", 2) != std::string_view::npos) {
      Falhar(iInicio, "versão do XML ausente ou desconhecida");
    }
    if (const auto sCodificacao = atributo("encoding")) {
      const std::string_view s = *sCodificacao;
      const auto letra = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
      bool bOk = !s.empty() && letra(s[0]);
      for (char c : s.substr(bOk ? 1 : 0)) {
        bOk = bOk && (letra(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-');
      }
      if (!bOk) {
        Falhar(iInicio, "nome de codificação malformado");
      }
    }
    if (const auto sAutonomo = atributo("standalone")) {
      if (*sAutonomo != "yes" && *sAutonomo != "no") {
        Falhar(iInicio, "declaração XML malformada");
      }
    }
    PularEspacos();
    Exigir("?>", "declaração XML malformada");
  }

  // Blanks, comments and processing instructions, before the root (where a document type
  // declaration may come) or after it.
  void Diversos(bool bAntesDaRaiz) {
    for (;;) {
      PularEspacos();
      if (Segue("<!--")) {
        Comentario();
      } else if (Segue("<?")) {
        Instrucao();
      } else if (bAntesDaRaiz && Segue("<!DOCTYPE")) {
        Seguir(fReceptor.Doctype());
        Falhar(fi, "declaração de tipo de documento não lida");
      } else {
        return;
      }
    }
  }

  void Comentario() {
    const std::size_t iInicio = fi;
    const auto iTracos = fsDoc.find("--", fi + 4);
    if (iTracos == std::string_view::npos) {
      Falhar(iInicio, "comentário sem fim");
    }
    if (Em(iTracos + 2) != '>') {
      Falhar(iTracos, "'--' dentro de um comentário");
    }
    fi = iTracos + 3;
  }

  void Instrucao() {
    const std::size_t iInicio = fi;
    fi += 2;
    const std::string_view sAlvo = Nome();
    if (sAlvo.empty()) {
      Falhar(fi, "instrução de processamento sem nome");
    }
    if (sAlvo.size() == 3 && (sAlvo[0] | 0x20) == 'x' && (sAlvo[1] | 0x20) == 'm' &&
        (sAlvo[2] | 0x20) == 'l') {
      Falhar(iInicio, "declaração XML fora do início do documento");
    }
    if (sAlvo.find(':') != std::string_view::npos) {
      Falhar(iInicio, "':' no nome de uma instrução de processamento");
    }
    if (!Segue("?>") && !PularEspacos()) {
      Falhar(fi, "instrução de processamento malformada");
    }
    const auto iFim = fsDoc.find("?>", fi);
    if (iFim == std::string_view::npos) {
      Falhar(iInicio, "instrução de processamento sem fim");
    }
    const std::string_view sDados = fsDoc.substr(fi, iFim - fi);
    fi = iFim + 2;
    if (!fAbertos.empty()) {
      Seguir(fReceptor.Instrucao(sAlvo, sDados));
    }
  }

  // From i, the first '<', '&', '\r' or ']' (the end of a run of plain text); sixteen bytes at a
  // time where the processor allows.
  std::size_t FimDoTrecho(std::size_t i) const {
#if defined(__SSE2__)
    const __m128i kMenor = _mm_set1_epi8('<');
    const __m128i kE = _mm_set1_epi8('&');
    const __m128i kCr = _mm_set1_epi8('\r');
    const __m128i kColchete = _mm_set1_epi8(']');
    while (i + 16 <= fsDoc.size()) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fsDoc.data() + i));
      const __m128i fim =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, kMenor), _mm_cmpeq_epi8(v, kE)),
                       _mm_or_si128(_mm_cmpeq_epi8(v, kCr), _mm_cmpeq_epi8(v, kColchete)));
      if (const int mascara = _mm_movemask_epi8(fim); mascara != 0) {
        return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mascara)));
      }
      i += 16;
    }
#endif
    while (i < fsDoc.size() && !kTabelas.bParaTexto[static_cast<unsigned char>(fsDoc[i])]) {
      ++i;
    }
    return i;
  }

  // A run of text without '\r', handed over as it is.
  void EntregarTrecho(std::size_t iInicio, std::size_t iAte) {
    if (iAte > iInicio) {
      Seguir(fReceptor.Texto(fsDoc.substr(iInicio, iAte - iInicio)));
    }
  }

  // Text from iInicio up to iAte handed over, with its line breaks normalized ("\r\n" and "\r" are
  // "\n").
  void EntregarTexto(std::size_t iInicio, std::size_t iAte) {
    while (iInicio < iAte) {
      const auto iCr = fsDoc.substr(iInicio, iAte - iInicio).find('\r');
      const std::size_t iFimTrecho = iCr == std::string_view::npos ? iAte : iInicio + iCr;
      if (iFimTrecho > iInicio) {
        Seguir(fReceptor.Texto(fsDoc.substr(iInicio, iFimTrecho - iInicio)));
      }
      if (iFimTrecho == iAte) {
        return;
      }
      Seguir(fReceptor.Texto("\n"));
      iInicio = iFimTrecho + (iFimTrecho + 1 < iAte && fsDoc[iFimTrecho + 1] == '\n' ? 2 : 1);
    }
  }

  // The root element and everything in it, from its '<' at fi.
  void Conteudo() {
    if (Em(fi) != '<') {
      Falhar(fi, "texto fora do elemento raiz");
    }
    Inicio();
    while (!fAbertos.empty()) {
      // Text up to the next markup or reference; "]]>" is not allowed in it.
      const std::size_t iTexto = fi;
      fi = FimDoTrecho(fi);
      if (fi >= fsDoc.size()) {
        Falhar(fi, "fim do documento com elementos abertos");
      }
      const char c = fsDoc[fi];
      if (c == ']') {
        if (Segue("]]>")) {
          Falhar(fi, "']]>' no texto");
        }
        ++fi;
        EntregarTrecho(iTexto, fi);
        continue;
      }
      EntregarTrecho(iTexto, fi);
      if (c == '\r') {
        Seguir(fReceptor.Texto("\n"));
        fi += Em(fi + 1) == '\n' ? 2 : 1;
      } else if (c == '&') {
        ++fi;
        char s[4];
        const std::size_t n = Referencia(s);
        Seguir(fReceptor.Texto(std::string_view(s, n)));
      } else {
        Marcacao();
      }
    }
  }

  // The markup at fi ('<'), inside the root element.
  void Marcacao() {
    switch (Em(fi + 1)) {
      case '/':
        Fim();
        return;
      case '?':
        Instrucao();
        return;
      case '!':
        if (Segue("<!--")) {
          Comentario();
        } else if (Segue("<![CDATA[")) {
          const auto iFim = fsDoc.find("]]>", fi + 9);
          if (iFim == std::string_view::npos) {
            Falhar(fi, "seção CDATA sem fim");
          }
          EntregarTexto(fi + 9, iFim);
          fi = iFim + 3;
        } else {
          Falhar(fi, "declaração fora do lugar");
        }
        return;
      default:
        Inicio();
        return;
    }
  }

  // A start tag (or an empty element) at fi.
  void Inicio() {
    const std::size_t iTag = fi++;
    const std::string_view sNome = Nome();
    if (sNome.empty()) {
      Falhar(fi, "nome de elemento inválido");
    }
    fAtributos.clear();
    for (;;) {
      const bool bEspaco = PularEspacos();
      const char c = Em(fi);
      if (c == '>' || (c == '/' && Em(fi + 1) == '>')) {
        break;
      }
      if (!bEspaco) {
        Falhar(fi, fi >= fsDoc.size() ? "marcação sem fim" : "falta espaço antes do atributo");
      }
      const std::size_t iAtributo = fi;
      TAtributo a;
      a.sNome = Nome();
      if (a.sNome.empty()) {
        Falhar(iAtributo, "nome de atributo inválido");
      }
      PularEspacos();
      Exigir("=", "atributo sem '='");
      PularEspacos();
      a.sValor = ValorAtributo();
      for (const TAtributo& b : fAtributos) {
        if (b.sNome == a.sNome) {
          Falhar(iAtributo, "atributo repetido");
        }
      }
      if (!NomeQualificado(a.sNome, a.sPrefixo, a.sLocal)) {
        Falhar(iAtributo, "nome de atributo inválido com namespaces");
      }
      fAtributos.push_back(a);
    }
    const bool bVazio = Em(fi) == '/';
    fi += bVazio ? 2 : 1;

    const std::size_t nLigacoes = fLigacoes.size();
    for (const TAtributo& a : fAtributos) {
      const bool bPadrao = a.sPrefixo.empty() && a.sNome == "xmlns";
      if (!bPadrao && a.sPrefixo != "xmlns") {
        continue;
      }
      const std::string_view sPrefixo = bPadrao ? std::string_view() : a.sLocal;
      if (sPrefixo == "xmlns" || a.sValor == kNamespaceXmlns ||
          (sPrefixo == "xml") != (a.sValor == kNamespaceXml) || (!bPadrao && a.sValor.empty())) {
        Falhar(iTag, "declaração de namespace inválida");
      }
      if (sPrefixo != "xml") {
        fLigacoes.push_back({sPrefixo, a.sValor});
      }
    }
    std::string_view sPrefixo;
    std::string_view sLocal;
    if (!NomeQualificado(sNome, sPrefixo, sLocal)) {
      Falhar(iTag, "nome de elemento inválido com namespaces");
    }
    const std::optional<std::string_view> sUri = UriDoPrefixo(sPrefixo);
    if (!sUri) {
      Falhar(iTag, "prefixo de namespace não declarado");
    }
    for (std::size_t i = 0; i < fAtributos.size(); ++i) {
      TAtributo& a = fAtributos[i];
      if (a.sPrefixo.empty() || a.sPrefixo == "xmlns") {
        continue;
      }
      const std::optional<std::string_view> sUriAtributo = UriDoPrefixo(a.sPrefixo);
      if (!sUriAtributo) {
        Falhar(iTag, "prefixo de namespace não declarado");
      }
      a.sUri = *sUriAtributo;
      for (std::size_t k = 0; k < i; ++k) {
        const TAtributo& b = fAtributos[k];
        if (!b.sPrefixo.empty() && b.sPrefixo != "xmlns" && b.sLocal == a.sLocal &&
            b.sUri == a.sUri) {
          Falhar(iTag, "atributo repetido no mesmo namespace");
        }
      }
    }
    if (fAbertos.size() >= kProfundidadeMaxima) {
      Falhar(iTag, "elementos aninhados demais");
    }
    fAbertos.push_back({sNome, nLigacoes});
    const std::string_view sDepois = bVazio ? std::string_view() : fsDoc.substr(fi);
    Seguir(fReceptor.Inicio(*sUri, sLocal, TAtributosProprios(sNome, fAtributos, sDepois),
                            TPosicaoXml{}));
    if (bVazio) {
      Fechar();
    }
  }

  // An end tag at fi: the name of the element it closes, blanks, '>'.
  void Fim() {
    const std::size_t iTag = fi;
    const std::string_view sAberto = fAbertos.back().sNome;
    fi += 2;
    bool bMesmoNome = fsDoc.size() - fi > sAberto.size();
    for (std::size_t k = 0; bMesmoNome && k < sAberto.size(); ++k) {
      bMesmoNome = fsDoc[fi + k] == sAberto[k];
    }
    if (bMesmoNome) {
      fi += sAberto.size();
    }
    const auto c = static_cast<unsigned char>(Em(fi));
    if (!bMesmoNome || (c < 0x80 ? kTabelas.bNome[c] : ParteNome(CaractereEm(fi).first))) {
      Falhar(iTag, "a marca de fim não corresponde à de início");
    }
    if (c != '>') {
      PularEspacos();
      Exigir(">", "marca de fim malformada");
    } else {
      ++fi;
    }
    Fechar();
  }

  void Fechar() {
    fLigacoes.resize(fAbertos.back().nLigacoes);
    fAbertos.pop_back();
    Seguir(fReceptor.Fim());
  }

  std::string_view fsDoc;
  TReceptorXml& fReceptor;
  std::size_t fi = 0;
  std::vector<TAberto> fAbertos;
  std::vector<TLigacao> fLigacoes;
  std::vector<TAtributo> fAtributos;
  std::deque<std::string> fCopias;
};

}  // namespace

std::optional<TErroXml> LerXmlProprio(std::string_view sDocumento, TReceptorXml& receptor) {
  try {
    TLeitor(sDocumento, receptor).Ler();
  } catch (const TParada&) {
    return std::nullopt;
  } catch (const TFalha& falha) {
    return TErroXml{PosicaoDoByte(sDocumento, falha.iByte), falha.sMensagem};
  }
  return std::nullopt;
}

#ifndef _WIN32
std::optional<TErroXml> LerXml(std::string_view sDocumento, TReceptorXml& receptor) {
  return LerXmlProprio(sDocumento, receptor);
}
#endif

}  // namespace ordivax::xml
