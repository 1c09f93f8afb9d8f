// The reading on Windows' own XmlLite, loaded from the system folder at run time (MinGW ships its
// header but no import library). DTDs are prohibited and the nesting is capped by the parser
// itself; a reader that asks for more input than the whole document, or that keeps going round
// without moving, is stopped and the document taken as malformed.
#include <windows.h>
// after windows.h
#include <objbase.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <mutex>

#include "conteudo/leitor_xml.h"

namespace ordivax::xml {

namespace {

using TCriarLeitor = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// CreateXmlReader from xmllite.dll in the system folder (never from beside the program or the
// current folder); null when it cannot be loaded.
TCriarLeitor CriarLeitor() {
  static TCriarLeitor fn = []() -> TCriarLeitor {
    wchar_t sPasta[MAX_PATH];
    const UINT n = GetSystemDirectoryW(sPasta, MAX_PATH);
    if (n == 0 || n >= MAX_PATH - 16) {
      return nullptr;
    }
    std::wstring sDll(sPasta, n);
    sDll += L"\\xmllite.dll";
    HMODULE h = LoadLibraryW(sDll.c_str());
    if (h == nullptr) {
      return nullptr;
    }
    return reinterpret_cast<TCriarLeitor>(
        reinterpret_cast<void*>(GetProcAddress(h, "CreateXmlReader")));
  }();
  return fn;
}

std::string Utf8(const wchar_t* s, UINT n) {
  if (s == nullptr || n == 0) {
    return {};
  }
  const int nBytes =
      WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string sUtf8(static_cast<std::size_t>(nBytes > 0 ? nBytes : 0), '\0');
  if (nBytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(n), sUtf8.data(), nBytes, nullptr, nullptr);
  }
  return sUtf8;
}

// Calls to Read beyond which a reader is taken to be going round in circles: more than a
// document of our size can hold nodes.
constexpr std::size_t kLeiturasMaximas = std::size_t{1} << 22;

enum class TNo : std::uint8_t { Inicio, Fim, Texto, Doctype, Outro };

class TLeitorXmlLite final : public TAtributosXml {
 public:
  explicit TLeitorXmlLite(std::string_view sDocumento) {
    TCriarLeitor criar = CriarLeitor();
    if (criar == nullptr) {
      fErro = TErroXml{{}, "xmllite.dll não encontrada"};
      return;
    }
    if (sDocumento.size() > UINT_MAX) {
      fErro = TErroXml{{}, "documento grande demais"};
      return;
    }
    sDocumento = SemBrancosIniciais(sDocumento);
    fFluxo = SHCreateMemStream(reinterpret_cast<const BYTE*>(sDocumento.data()),
                               static_cast<UINT>(sDocumento.size()));
    if (fFluxo == nullptr ||
        FAILED(criar(__uuidof(IXmlReader), reinterpret_cast<void**>(&fLeitor), nullptr)) ||
        FAILED(fLeitor->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(fLeitor->SetProperty(XmlReaderProperty_MaxElementDepth, 256)) ||
        FAILED(fLeitor->SetInput(fFluxo))) {
      fErro = TErroXml{{}, "leitor não criado"};
    }
  }
  ~TLeitorXmlLite() {
    if (fLeitor != nullptr) {
      fLeitor->Release();
    }
    if (fFluxo != nullptr) {
      fFluxo->Release();
    }
  }
  TLeitorXmlLite(const TLeitorXmlLite&) = delete;
  TLeitorXmlLite& operator=(const TLeitorXmlLite&) = delete;

  bool Proximo() {
    if (fErro || fLeitor == nullptr || fbFim) {
      return false;
    }
    if (fFimPendente) {
      fFimPendente = false;
      fTipo = TNo::Fim;
      return true;
    }
    if (++fnLeituras > kLeiturasMaximas) {
      fErro = TErroXml{PosicaoAtual(), "o leitor não avança"};
      return false;
    }
    XmlNodeType tipo = XmlNodeType_None;
    const HRESULT hr = fLeitor->Read(&tipo);
    if (hr == S_FALSE) {
      fbFim = true;
      return false;
    }
    if (hr != S_OK) {
      // All of the document is in the stream: a reader waiting for more has found it cut short.
      if (hr == static_cast<HRESULT>(WC_E_DTDPROHIBITED)) {
        fTipo = TNo::Doctype;
        fbFim = true;
        return true;
      }
      fErro = TErroXml{PosicaoAtual(), "HRESULT " + std::to_string(static_cast<unsigned long>(hr))};
      return false;
    }
    // Every tag starts after the one before. Wine's reader was seen handing out the same start
    // tag again and again at the end of a truncated document, and closing what was left open
    // with end tags placed back at their start tags: a tag that does not move forward means the
    // document ran out.
    if (tipo == XmlNodeType_Element || tipo == XmlNodeType_EndElement) {
      const TPosicaoXml posicao = PosicaoAtual();
      if (posicao.iLinha < fPosicaoAnterior.iLinha ||
          (posicao.iLinha == fPosicaoAnterior.iLinha &&
           posicao.iColuna <= fPosicaoAnterior.iColuna)) {
        fErro = TErroXml{fPosicaoAnterior, "o leitor não avança"};
        return false;
      }
      fPosicaoAnterior = posicao;
    }
    switch (tipo) {
      case XmlNodeType_Element:
        fTipo = TNo::Inicio;
        fFimPendente = fLeitor->IsEmptyElement() != FALSE;
        fsNamespace = Ler(&IXmlReader::GetNamespaceUri);
        fsNome = Ler(&IXmlReader::GetLocalName);
        break;
      case XmlNodeType_EndElement:
        fTipo = TNo::Fim;
        break;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace:
        fTipo = TNo::Texto;
        fsTexto = Ler(&IXmlReader::GetValue);
        break;
      case XmlNodeType_DocumentType:
        fTipo = TNo::Doctype;
        break;
      default:
        fTipo = TNo::Outro;
        break;
    }
    return true;
  }

  TNo Tipo() const { return fTipo; }
  std::string_view Namespace() const { return fsNamespace; }
  std::string_view Nome() const { return fsNome; }
  std::string_view Texto() const { return fsTexto; }
  TPosicaoXml Posicao() const { return fPosicaoAnterior; }
  const std::optional<TErroXml>& Erro() const { return fErro; }

  std::optional<std::string_view> Valor(std::string_view sNome) const override {
    const std::wstring sLargo(sNome.begin(), sNome.end());  // attribute names asked are ASCII
    if (fLeitor->MoveToAttributeByName(sLargo.c_str(), L"") != S_OK) {
      return std::nullopt;
    }
    fsAtributo = Ler(&IXmlReader::GetValue);
    fLeitor->MoveToElement();
    return std::string_view(fsAtributo);
  }

 private:
  std::string Ler(HRESULT (STDMETHODCALLTYPE IXmlReader::*fn)(LPCWSTR*, UINT*)) const {
    LPCWSTR s = nullptr;
    UINT n = 0;
    if (FAILED((fLeitor->*fn)(&s, &n))) {
      return {};
    }
    return Utf8(s, n);
  }

  TPosicaoXml PosicaoAtual() const {
    UINT iLinha = 0;
    UINT iColuna = 0;
    if (fLeitor == nullptr || FAILED(fLeitor->GetLineNumber(&iLinha)) ||
        FAILED(fLeitor->GetLinePosition(&iColuna))) {
      return {};
    }
    // Where it is in the document as it came, blanks left out included.
    if (iLinha == 1) {
      iColuna += fnColunasPuladas;
    }
    return {iLinha + fnLinhasPuladas, iColuna};
  }

  // Blanks before the root of a document without a declaration are XML, but Wine's XmlLite was
  // seen reading nothing of such a document: the reader is given it from its first markup, and
  // its positions are counted from where the document began. Blanks before a declaration are not
  // left out: there they make the document malformed, as they should.
  std::string_view SemBrancosIniciais(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) {
      ++i;
    }
    const std::string_view sResto = s.substr(i);
    if (i == 0 || (sResto.substr(0, 5) == "<?xml" && sResto.size() > 5 &&
                   (sResto[5] == ' ' || sResto[5] == '\t' || sResto[5] == '\r' ||
                    sResto[5] == '\n' || sResto[5] == '?'))) {
      return s;
    }
    for (std::size_t k = 0; k < i; ++k) {
      // A line ends at "\n", "\r\n" or a lone "\r".
      if (s[k] == '\n' || (s[k] == '\r' && (k + 1 >= i || s[k + 1] != '\n'))) {
        ++fnLinhasPuladas;
        fnColunasPuladas = 0;
      } else if (s[k] != '\r') {
        ++fnColunasPuladas;
      }
    }
    return sResto;
  }

  std::uint32_t fnLinhasPuladas = 0;   // line breaks left out before the first markup
  std::uint32_t fnColunasPuladas = 0;  // characters left out on what is then line 1
  IStream* fFluxo = nullptr;
  IXmlReader* fLeitor = nullptr;
  TNo fTipo = TNo::Outro;
  bool fFimPendente = false;
  bool fbFim = false;
  std::size_t fnLeituras = 0;
  TPosicaoXml fPosicaoAnterior;
  std::string fsNamespace, fsNome, fsTexto;
  mutable std::string fsAtributo;
  std::optional<TErroXml> fErro;
};

}  // namespace

std::optional<TErroXml> LerXml(std::string_view sDocumento, TReceptorXml& receptor) {
  TLeitorXmlLite leitor(sDocumento);
  while (leitor.Proximo()) {
    bool bSeguir = true;
    switch (leitor.Tipo()) {
      case TNo::Inicio:
        bSeguir = receptor.Inicio(leitor.Namespace(), leitor.Nome(), leitor, leitor.Posicao());
        break;
      case TNo::Fim:
        bSeguir = receptor.Fim();
        break;
      case TNo::Texto:
        bSeguir = receptor.Texto(leitor.Texto());
        break;
      case TNo::Doctype:
        bSeguir = receptor.Doctype();
        break;
      case TNo::Outro:
        break;
    }
    if (!bSeguir) {
      return std::nullopt;
    }
  }
  return leitor.Erro();
}

}  // namespace ordivax::xml
