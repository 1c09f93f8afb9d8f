#include "conteudo/reconhecer_xml.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "conteudo/leitor_xml.h"
#include "conteudo/textos.h"
#include "validation/chave_acesso.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// An NF-e nests a dozen levels at most; a document nesting deeper is of another kind.
constexpr std::size_t kProfundidadeMaxima = 64;
// More nodes than a document of kMaximoXml bytes can hold: a parser going round in circles.
constexpr std::size_t kNosMaximos = std::size_t{1} << 21;
// A key is 44 characters; what is kept of a longer text still reads as too long.
constexpr std::size_t kTextoMaximo = 256;
constexpr std::string_view kPrefixoId = "NFe";
// The longest path read: procEventoNFe/evento/infEvento/chNFe.
constexpr std::size_t kProfundidadeCaminhos = 4;

TReconhecimentoXml Recusa(std::string_view sMotivo) {
  TReconhecimentoXml r;
  r.sMotivo = sMotivo;
  return r;
}

TReconhecimentoXml Malformado(const xml::TPosicaoXml& posicao) {
  std::string sMotivo(textos_conteudo::kMalformado);
  if (posicao.iLinha > 0 && posicao.iColuna > 0) {
    sMotivo += Formatar(textos_conteudo::kNaLinhaColuna,
                        {std::to_string(posicao.iLinha), std::to_string(posicao.iColuna)});
  } else if (posicao.iLinha > 0) {
    sMotivo += Formatar(textos_conteudo::kNaLinha, {std::to_string(posicao.iLinha)});
  }
  return Recusa(sMotivo);
}

bool ComecaCom(std::string_view s, std::string_view sInicio) {
  return s.substr(0, sInicio.size()) == sInicio;
}

bool EspacoXml(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Minuscula(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Minuscula(a[i]) != Minuscula(b[i])) {
      return false;
    }
  }
  return true;
}

// The encoding named by an XML declaration ("<?xml version=... encoding=...?>"), if it names one
// that can be read; a declaration too broken to read is left to the parser.
std::optional<std::string_view> CodificacaoDeclarada(std::string_view sDeclaracao) {
  const auto i = sDeclaracao.find("encoding");
  if (i == std::string_view::npos || i == 0 || !EspacoXml(sDeclaracao[i - 1])) {
    return std::nullopt;
  }
  std::size_t p = i + 8;
  while (p < sDeclaracao.size() && EspacoXml(sDeclaracao[p])) {
    ++p;
  }
  if (p >= sDeclaracao.size() || sDeclaracao[p] != '=') {
    return std::nullopt;
  }
  ++p;
  while (p < sDeclaracao.size() && EspacoXml(sDeclaracao[p])) {
    ++p;
  }
  if (p >= sDeclaracao.size() || (sDeclaracao[p] != '"' && sDeclaracao[p] != '\'')) {
    return std::nullopt;
  }
  const auto iFim = sDeclaracao.find(sDeclaracao[p], p + 1);
  if (iFim == std::string_view::npos) {
    return std::nullopt;
  }
  return sDeclaracao.substr(p + 1, iFim - p - 1);
}

// What comes before the root element, looked at the same way on every platform.
struct TPrologo {
  bool bOutroTipo = false;              // another byte order, another declared encoding, or a DTD
  std::optional<std::size_t> iSemRaiz;  // where a document with no root element stops making sense
};

// Another byte order (UTF-16 or UTF-32), another declared encoding or a document type declaration
// make the document one of another kind: the parser is never shown a DTD. A prolog that runs out
// before a start tag is malformed (a parser was seen failing on a lone declaration).
TPrologo LerPrologo(std::string_view s) {
  if (!s.empty()) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    const auto b1 = s.size() > 1 ? static_cast<unsigned char>(s[1]) : 0xFFu;
    if (b0 == 0x00 || b0 == 0xFE || b0 == 0xFF || (b0 == '<' && b1 == 0x00)) {
      return {true, std::nullopt};
    }
  }
  std::size_t p = 0;
  for (;;) {
    while (p < s.size() && EspacoXml(s[p])) {
      ++p;
    }
    const std::string_view sResto = s.substr(p);
    if (ComecaCom(sResto, "<?")) {
      const auto iFim = sResto.find("?>");
      if (iFim == std::string_view::npos) {
        return {false, p};
      }
      const std::string_view sInstrucao = sResto.substr(0, iFim);
      if (p == 0 && ComecaCom(sInstrucao, "<?xml") && sInstrucao.size() > 5 &&
          EspacoXml(sInstrucao[5])) {
        const auto sCodificacao = CodificacaoDeclarada(sInstrucao);
        if (sCodificacao && !IguaisSemCaixa(*sCodificacao, "UTF-8")) {
          return {true, std::nullopt};
        }
      }
      p += iFim + 2;
    } else if (ComecaCom(sResto, "<!--")) {
      const auto iFim = sResto.find("-->", 4);
      if (iFim == std::string_view::npos) {
        return {false, p};
      }
      p += iFim + 3;
    } else if (ComecaCom(sResto, "<!DOCTYPE")) {
      return {true, std::nullopt};
    } else if (sResto.size() < 2 || sResto[0] != '<' || sResto[1] == '!' || sResto[1] == '/' ||
               EspacoXml(sResto[1])) {
      return {false, p};
    } else {
      return {};
    }
  }
}

// The line and column (in characters) of byte iByte.
xml::TPosicaoXml PosicaoDoByte(std::string_view s, std::size_t iByte) {
  xml::TPosicaoXml posicao{1, 1};
  for (std::size_t i = 0; i < iByte && i < s.size(); ++i) {
    if (s[i] == '\n') {
      ++posicao.iLinha;
      posicao.iColuna = 1;
    } else if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      ++posicao.iColuna;
    }
  }
  return posicao;
}

// The length of the UTF-8 sequence at s[i] when it is a well-formed character XML allows
// (no overlong forms, surrogates, code points past U+10FFFF or C0 controls but tab, LF and CR);
// 0 otherwise.
std::size_t CaractereValido(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) {
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  }
  const std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || i + n > s.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) {
      return 0;
    }
  }
  if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F) || (c == 0xF0 && b(1) < 0x90) ||
      (c == 0xF4 && b(1) > 0x8F)) {
    return 0;
  }
  return n;
}

// An entity reference XML knows without a DTD: the five predefined ones or a character
// reference. Documents with a DTD are refused before, so no other can be declared.
bool ReferenciaValida(std::string_view s) {
  for (std::string_view sNome : {"amp;", "lt;", "gt;", "quot;", "apos;"}) {
    if (ComecaCom(s, sNome)) {
      return true;
    }
  }
  if (!ComecaCom(s, "#")) {
    return false;
  }
  const bool bHex = ComecaCom(s, "#x");
  std::size_t i = bHex ? 2 : 1;
  const std::size_t iInicio = i;
  while (i < s.size() && i < 12 &&
         ((s[i] >= '0' && s[i] <= '9') ||
          (bHex && ((s[i] >= 'a' && s[i] <= 'f') || (s[i] >= 'A' && s[i] <= 'F'))))) {
    ++i;
  }
  return i > iInicio && i < s.size() && s[i] == ';';
}

// Bytes that need a closer look: C0 controls (tab, LF and CR are fine, but rare enough to look
// at), every byte of a multi-byte character and, outside comments, CDATA sections and processing
// instructions, '<' and '&'. Plain ASCII text is skipped in a tight loop.
struct TBytesEspeciais {
  std::array<bool, 256> bTexto{};
  std::array<bool, 256> bSecao{};
  constexpr TBytesEspeciais() {
    for (int c = 0; c < 256; ++c) {
      bSecao[static_cast<std::size_t>(c)] = c < 0x20 || c >= 0x80;
      bTexto[static_cast<std::size_t>(c)] =
          bSecao[static_cast<std::size_t>(c)] || c == '<' || c == '&';
    }
  }
};
constexpr TBytesEspeciais kEspeciais;

std::size_t Pular(std::string_view s, std::size_t i, const std::array<bool, 256>& especiais) {
  while (i < s.size() && !especiais[static_cast<unsigned char>(s[i])]) {
    ++i;
  }
  return i;
}

// Where the characters of s[i, iAte) stop being characters XML allows; iAte when they never do.
std::size_t FimDosCaracteresValidos(std::string_view s, std::size_t i, std::size_t iAte) {
  while ((i = Pular(s.substr(0, iAte), i, kEspeciais.bSecao)) < iAte) {
    const std::size_t n = CaractereValido(s, i);
    if (n == 0) {
      return i;
    }
    i += n;
  }
  return iAte;
}

// The same checks of the bytes on every platform, whatever each parser lets by: the text must be
// UTF-8 of characters XML allows, and every '&' outside comments, CDATA sections and processing
// instructions must begin a reference XML knows, and the document must not stop in the middle of
// a markup. Returns where the first fault lies.
std::optional<xml::TPosicaoXml> FalhaNosBytes(std::string_view s) {
  // After the root element only comments, processing instructions and whitespace may follow, and
  // each ends in '>': a document that does not was cut short.
  const auto iUltimo = s.find_last_not_of(" \t\r\n");
  if (iUltimo == std::string_view::npos || s[iUltimo] != '>') {
    return PosicaoDoByte(s, s.size());
  }
  for (std::size_t i = 0; (i = Pular(s, i, kEspeciais.bTexto)) < s.size();) {
    const char c = s[i];
    if (c == '<' && (i + 1 == s.size() || (s[i + 1] != '!' && s[i + 1] != '?'))) {
      ++i;  // a tag: the parser reads it
      continue;
    }
    if (c == '<') {
      const std::string_view sResto = s.substr(i, 9);
      std::string_view sFim;
      if (ComecaCom(sResto, "<!--")) {
        sFim = "-->";
      } else if (ComecaCom(sResto, "<![CDATA[")) {
        sFim = "]]>";
      } else if (ComecaCom(sResto, "<?")) {
        sFim = "?>";
      }
      if (!sFim.empty()) {
        const auto iFim = s.find(sFim, i + 2);
        const std::size_t iAte = iFim == std::string_view::npos ? s.size() : iFim + sFim.size();
        const std::size_t iFalha = FimDosCaracteresValidos(s, i, iAte);
        if (iFalha < iAte) {
          return PosicaoDoByte(s, iFalha);
        }
        i = iAte;
      } else {
        ++i;
      }
      continue;
    }
    if (c == '&') {
      if (!ReferenciaValida(s.substr(i + 1, 12))) {
        return PosicaoDoByte(s, i);
      }
      ++i;
      continue;
    }
    const std::size_t n = CaractereValido(s, i);
    if (n == 0) {
      return PosicaoDoByte(s, i);
    }
    i += n;
  }
  return std::nullopt;
}

// The elements whose place matters, in the NF-e namespace; any other is Outro.
enum class TElemento : std::uint8_t {
  Outro,
  NfeProc,
  NFe,
  InfNFe,
  ProtNFe,
  InfProt,
  ChNFe,
  ProcEventoNFe,
  Evento,
  InfEvento,
  TpEvento,
  RetEvento,
  ResNFe,
  ResEvento,
  ProcInutNFe,
  InutNFe,
  RetInutNFe,
  InfInut,
  TpAmb,
  CStat,
  CUF,
  Ano,
  Cnpj,
  Cpf,
  Mod,
  Serie,
  NNFIni,
  NNFFin,
  DhRecbto,
};

TElemento Elemento(std::string_view sNamespace, std::string_view sNome) {
  if (sNamespace != kNamespaceNFe) {
    return TElemento::Outro;
  }
  static constexpr std::array<std::pair<std::string_view, TElemento>, 28> kNomes = {{
      {"nfeProc", TElemento::NfeProc},
      {"NFe", TElemento::NFe},
      {"infNFe", TElemento::InfNFe},
      {"protNFe", TElemento::ProtNFe},
      {"infProt", TElemento::InfProt},
      {"chNFe", TElemento::ChNFe},
      {"procEventoNFe", TElemento::ProcEventoNFe},
      {"evento", TElemento::Evento},
      {"infEvento", TElemento::InfEvento},
      {"tpEvento", TElemento::TpEvento},
      {"retEvento", TElemento::RetEvento},
      {"resNFe", TElemento::ResNFe},
      {"resEvento", TElemento::ResEvento},
      {"ProcInutNFe", TElemento::ProcInutNFe},
      {"inutNFe", TElemento::InutNFe},
      {"retInutNFe", TElemento::RetInutNFe},
      {"infInut", TElemento::InfInut},
      {"tpAmb", TElemento::TpAmb},
      {"cStat", TElemento::CStat},
      {"cUF", TElemento::CUF},
      {"ano", TElemento::Ano},
      {"CNPJ", TElemento::Cnpj},
      {"CPF", TElemento::Cpf},
      {"mod", TElemento::Mod},
      {"serie", TElemento::Serie},
      {"nNFIni", TElemento::NNFIni},
      {"nNFFin", TElemento::NNFFin},
      {"dhRecbto", TElemento::DhRecbto},
  }};
  for (const auto& [sNomeConhecido, elemento] : kNomes) {
    if (sNome == sNomeConhecido) {
      return elemento;
    }
  }
  return TElemento::Outro;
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

// "NFe" followed by 44 characters: the key of the infNFe's Id.
std::optional<std::string> ChaveDoId(const std::optional<std::string>& sId) {
  if (!sId || !ComecaCom(*sId, kPrefixoId)) {
    return std::nullopt;
  }
  std::string sChave = sId->substr(kPrefixoId.size());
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

std::string ComZeros(std::uint32_t n, std::size_t nDigitos) {
  std::string s = std::to_string(n);
  return s.size() >= nDigitos ? s : std::string(nDigitos - s.size(), '0') + s;
}

class TReconhecedor final : public xml::TReceptorXml {
 public:
  TReconhecimentoXml Executar(std::string_view sDocumento) {
    const std::optional<xml::TErroXml> erro = xml::LerXml(sDocumento, *this);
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
    return *fRaiz == TElemento::NfeProc ? Nota() : Evento();
  }

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) override {
    if (!Contar(posicao)) {
      return false;
    }
    // Nesting deeper than an NF-e's settles it at once, as does a second root.
    if (fPilha.size() >= kProfundidadeMaxima) {
      return Decidir(Recusa(textos_conteudo::kOutroTipo));
    }
    // No path that matters is deeper than kProfundidadeCaminhos: what lies below (a note's items)
    // is not looked at.
    const TElemento elemento =
        fPilha.size() < kProfundidadeCaminhos ? Elemento(sNamespace, sNome) : TElemento::Outro;
    if (fPilha.empty()) {
      if (fRaiz) {
        return Decidir(Malformado(posicao));  // should the parser let it by
      }
      fRaiz = elemento;
      switch (elemento) {
        case TElemento::NfeProc:
        case TElemento::ProcEventoNFe:
        case TElemento::ProcInutNFe:
          break;
        case TElemento::NFe:
        case TElemento::Evento:
        case TElemento::InutNFe:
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
    if (Caminho({TElemento::NfeProc, TElemento::NFe, TElemento::InfNFe})) {
      if (std::optional<std::string_view> sId = atributos.Valor("Id")) {
        fId.Definir(std::string(*sId));
      } else {
        fbIdAusente = true;
      }
    } else if (Caminho({TElemento::NfeProc, TElemento::ProtNFe})) {
      fbProtocolo = true;
    } else if (Caminho({TElemento::NfeProc, TElemento::ProtNFe, TElemento::InfProt,
                        TElemento::ChNFe})) {
      Capturar(fChaveProtocolo);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::Evento, TElemento::InfEvento,
                        TElemento::ChNFe})) {
      Capturar(fChaveEvento);
    } else if (Caminho({TElemento::ProcEventoNFe, TElemento::Evento, TElemento::InfEvento,
                        TElemento::TpEvento})) {
      Capturar(fTipoEvento);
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
    if (!Contar({})) {
      return false;
    }
    if (fpCaptura != nullptr && fPilha.size() == fnProfundidadeCaptura &&
        fsCapturado.size() < kTextoMaximo) {
      fsCapturado.append(sTexto.substr(0, kTextoMaximo - fsCapturado.size()));
    }
    return true;
  }

  bool Doctype() override { return Decidir(Recusa(textos_conteudo::kOutroTipo)); }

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

  TReconhecimentoXml Nota() const {
    if (!fbProtocolo) {
      return Recusa(textos_conteudo::kSemProtocolo);
    }
    const std::optional<std::string> sChave = ChaveDoId(fId.s);
    if (!sChave || fbIdAusente || !fChaveProtocolo.s || fChaveProtocolo.s->empty()) {
      return Recusa(textos_conteudo::kChaveAusente);
    }
    if (fId.bDivergente || fChaveProtocolo.bDivergente || *fChaveProtocolo.s != *sChave) {
      return Recusa(textos_conteudo::kChavesDiferentes);
    }
    TReconhecimentoXml r;
    r.documento = TDocumentoXml::Nota;
    r.sChave = *sChave;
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
    TReconhecimentoXml r;
    r.documento = bCancelamento ? TDocumentoXml::Cancelamento : TDocumentoXml::Evento;
    r.sChave = *fChaveEvento.s;
    r.bCancelaNota =
        bCancelamento || (fTipoEvento.s && *fTipoEvento.s == kEventoCancelamentoSubstituicao);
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
  TCamposInutilizacao fPedido;   // inutNFe/infInut
  TCamposInutilizacao fRetorno;  // retInutNFe/infInut
  bool fbIdAusente = false;
  bool fbProtocolo = false;
};

}  // namespace

TReconhecimentoXml ReconhecerXml(std::string_view sDocumento) {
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
  return TReconhecedor().Executar(sDocumento);
}

}  // namespace ordivax
