#include "assinatura/ja_canonico.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <initializer_list>

namespace ordivax {

namespace {

// From i, the first byte that stops a run: what bPara says of a byte, sixteen bytes at a time
// where the processor allows (mascara: the bytes of sixteen that stop it, as _mm_cmpeq_epi8 marks
// them).
template <typename TMascara, typename TPara>
std::size_t Primeiro(std::string_view s, std::size_t i, [[maybe_unused]] TMascara mascara,
                     TPara bPara) {
#if defined(__SSE2__)
  while (i + 16 <= s.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    if (const int m = _mm_movemask_epi8(mascara(v)); m != 0) {
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    }
    i += 16;
  }
#endif
  while (i < s.size() && !bPara(static_cast<unsigned char>(s[i]))) {
    ++i;
  }
  return i;
}

// From i, the first byte that ends a run of text already canonical as written: '<', '&', '>' or
// CR.
std::size_t FimDoTexto(std::string_view s, std::size_t i) {
  return Primeiro(
      s, i,
      [](auto v) {
#if defined(__SSE2__)
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))),
                            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
#else
        return v;
#endif
      },
      [](unsigned char c) { return c == '<' || c == '&' || c == '>' || c == '\r'; });
}

// From i, the first byte that ends a name as written here: a blank or control byte, '/', ':', '='
// or '>'.
std::size_t FimDoNome(std::string_view s, std::size_t i) {
  return Primeiro(
      s, i,
      [](auto v) {
#if defined(__SSE2__)
        const __m128i kBranco = _mm_set1_epi8(' ');
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, kBranco), v),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))),
                            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('>')))));
#else
        return v;
#endif
      },
      [](unsigned char c) { return c <= ' ' || c == '/' || c == ':' || c == '=' || c == '>'; });
}

// Whether one of the references starts at s[i] (its '&'); past it in i when so.
bool Referencia(std::string_view s, std::size_t& i,
                std::initializer_list<std::string_view> referencias) {
  for (const std::string_view r : referencias) {
    if (s.compare(i, r.size(), r) == 0) {
      i += r.size();
      return true;
    }
  }
  return false;
}

// A name as written from s[i] up to what ends it (FimDoNome); empty when it has a prefix, or
// there is none.
std::string_view NomeSemPrefixo(std::string_view s, std::size_t& i) {
  const std::size_t iInicio = i;
  i = FimDoNome(s, i);
  if (i < s.size() && s[i] == ':') {
    return {};
  }
  return s.substr(iInicio, i - iInicio);
}

}  // namespace

std::optional<TConteudoCanonico> ConteudoJaCanonico(std::string_view s,
                                                    std::string_view sNomeApice) {
  // Deeper than any NF-e document, or an element a signature reading looks for: made event by
  // event.
  constexpr std::size_t kProfundidadeMaxima = 16;
  // The open elements' names' lengths: an end tag holds its element's name (the document is
  // well-formed), and is canonical when '>' follows it at once.
  std::array<std::size_t, kProfundidadeMaxima + 1> nNomes{};
  nNomes[0] = sNomeApice.size();
  std::size_t nProfundidade = 0;
  std::size_t nElementos = 0;
  std::size_t i = 0;
  for (;;) {
    i = FimDoTexto(s, i);
    if (i + 1 >= s.size() || s[i] == '>' || s[i] == '\r') {
      return std::nullopt;
    }
    if (s[i] == '&') {
      if (!Referencia(s, i, {"&amp;", "&lt;", "&gt;"})) {
        return std::nullopt;
      }
      continue;
    }
    const std::size_t iMarca = i++;
    if (s[i] == '/') {
      i += 1 + nNomes[nProfundidade];
      if (i >= s.size() || s[i] != '>') {
        return std::nullopt;
      }
      ++i;
      if (nProfundidade-- == 0) {
        return TConteudoCanonico{iMarca, nElementos};  // the element's own end tag
      }
      continue;
    }
    if (s[i] == '!' || s[i] == '?') {
      return std::nullopt;  // a comment, a CDATA section, a processing instruction
    }
    const std::string_view sNome = NomeSemPrefixo(s, i);
    if (sNome.empty() || sNome == "Signature" || sNome == "infNFe" || sNome == "infEvento" ||
        sNome == "infInut" || sNome == "infCte" || sNome == "infMDFe" ||
        nProfundidade == kProfundidadeMaxima) {
      return std::nullopt;
    }
    std::string_view sAnterior;
    while (i < s.size() && s[i] == ' ') {
      ++i;
      const std::string_view sAtributo = NomeSemPrefixo(s, i);
      if (sAtributo.empty() || sAtributo == "xmlns" || sAtributo <= sAnterior ||
          s.compare(i, 2, "=\"") != 0) {
        return std::nullopt;
      }
      sAnterior = sAtributo;
      for (i += 2; i < s.size() && s[i] != '"'; ++i) {
        const char c = s[i];
        if (c == '\t' || c == '\n' || c == '\r') {
          return std::nullopt;
        }
        if (c == '&') {
          if (!Referencia(s, i, {"&amp;", "&lt;", "&quot;"})) {
            return std::nullopt;
          }
          --i;
        }
      }
      ++i;
    }
    if (i >= s.size() || s[i] != '>') {
      return std::nullopt;
    }
    ++i;
    nNomes[++nProfundidade] = sNome.size();
    ++nElementos;
  }
}

}  // namespace ordivax
