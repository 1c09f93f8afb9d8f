#include "conteudo/bytes_xml.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>

namespace ordivax {

namespace {

bool ComecaCom(std::string_view s, std::string_view sInicio) {
  return s.substr(0, sInicio.size()) == sInicio;
}

bool EspacoXml(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Minuscula(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the UTF-8 sequence at s[i] when it is a well-formed character XML allows
// (no overlong forms, surrogates, code points past U+10FFFF, C0 controls but tab, LF and CR, or
// U+FFFE and U+FFFF); 0 otherwise.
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
      (c == 0xF4 && b(1) > 0x8F) || (c == 0xEF && b(1) == 0xBF && b(2) >= 0xBE)) {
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

// From i, the first byte FalhaNosBytes must look at: a C0 control, a byte of a multi-byte
// character, '&', or a '<' that opens a comment, a CDATA section or a processing instruction
// (a tag's '<' is the parser's). Sixteen bytes at a time where the processor allows.
std::size_t ProximoEspecial(std::string_view s, std::size_t i) {
#if defined(__SSE2__)
  const __m128i kLimite = _mm_set1_epi8(0x20);
  const __m128i kE = _mm_set1_epi8('&');
  const __m128i kMenor = _mm_set1_epi8('<');
  const __m128i kExclamacao = _mm_set1_epi8('!');
  const __m128i kInterrogacao = _mm_set1_epi8('?');
  while (i + 17 <= s.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i + 1));
    // Signed, the bytes from 0x80 up are negative: below 0x20 with the controls.
    const __m128i especiais = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(v, kLimite), _mm_cmpeq_epi8(v, kE)),
        _mm_and_si128(_mm_cmpeq_epi8(v, kMenor), _mm_or_si128(_mm_cmpeq_epi8(w, kExclamacao),
                                                              _mm_cmpeq_epi8(w, kInterrogacao))));
    if (const int mascara = _mm_movemask_epi8(especiais); mascara != 0) {
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mascara)));
    }
    i += 16;
  }
#endif
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (kEspeciais.bTexto[static_cast<unsigned char>(c)] &&
        (c != '<' || (i + 1 < s.size() && (s[i + 1] == '!' || s[i + 1] == '?')))) {
      return i;
    }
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

}  // namespace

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

std::optional<xml::TPosicaoXml> FalhaNosBytes(std::string_view s) {
  // After the root element only comments, processing instructions and whitespace may follow, and
  // each ends in '>': a document that does not was cut short.
  const auto iUltimo = s.find_last_not_of(" \t\r\n");
  if (iUltimo == std::string_view::npos || s[iUltimo] != '>') {
    return PosicaoDoByte(s, s.size());
  }
  for (std::size_t i = 0; (i = ProximoEspecial(s, i)) < s.size();) {
    const char c = s[i];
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

}  // namespace ordivax
