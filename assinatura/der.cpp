#include "assinatura/der.h"

namespace ordivax::der {

bool TLeitor::Proximo(TElemento& elemento) {
  if (fbFalhou || fsResto.size() < 2) {
    fbFalhou = fbFalhou || !fsResto.empty();
    return false;
  }
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(fsResto[i]); };
  const std::uint8_t iTag = byte(0);
  if ((iTag & 0x1F) == 0x1F) {
    fbFalhou = true;  // a tag of several bytes: none in a certificate
    return false;
  }
  std::size_t nTamanho = byte(1);
  std::size_t iInicio = 2;
  if (nTamanho & 0x80) {
    const std::size_t nBytes = nTamanho & 0x7F;
    // No indefinite length, at most four bytes of length, and the shortest form (DER).
    if (nBytes == 0 || nBytes > 4 || fsResto.size() < 2 + nBytes || byte(2) == 0) {
      fbFalhou = true;
      return false;
    }
    nTamanho = 0;
    for (std::size_t i = 0; i < nBytes; ++i) {
      nTamanho = (nTamanho << 8) | byte(2 + i);
    }
    if (nTamanho < 0x80) {
      fbFalhou = true;
      return false;
    }
    iInicio = 2 + nBytes;
  }
  if (nTamanho > fsResto.size() - iInicio) {
    fbFalhou = true;
    return false;
  }
  elemento.iTag = iTag;
  elemento.sConteudo = fsResto.substr(iInicio, nTamanho);
  elemento.sInteiro = fsResto.substr(0, iInicio + nTamanho);
  fsResto.remove_prefix(iInicio + nTamanho);
  return true;
}

bool TLeitor::ProximoSe(std::uint8_t iTag, TElemento& elemento) {
  if (fbFalhou || fsResto.empty() || static_cast<std::uint8_t>(fsResto[0]) != iTag) {
    return false;
  }
  return Proximo(elemento);
}

bool OidIgual(std::string_view sConteudo, std::string_view sPontos) {
  // The arcs of the dotted text, one by one.
  std::size_t iPonto = 0;
  const auto proximoArco = [&](std::uint64_t& n) {
    if (iPonto >= sPontos.size()) {
      return false;
    }
    n = 0;
    std::size_t nDigitos = 0;
    while (iPonto < sPontos.size() && sPontos[iPonto] != '.') {
      const char c = sPontos[iPonto++];
      if (c < '0' || c > '9' || ++nDigitos > 18) {
        return false;
      }
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    ++iPonto;  // the dot, or past the end
    return nDigitos > 0;
  };
  // The arcs of the content: base 128, high bit on every byte but an arc's last; the first two
  // arcs share the first one (40 * a + b).
  std::size_t iByte = 0;
  const auto proximoCodificado = [&](std::uint64_t& n) {
    n = 0;
    for (std::size_t nBytes = 0; iByte < sConteudo.size(); ++nBytes) {
      const auto b = static_cast<std::uint8_t>(sConteudo[iByte++]);
      if ((nBytes == 0 && b == 0x80) || nBytes >= 9) {
        return false;  // not minimal, or beyond 63 bits
      }
      n = (n << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) {
        return true;
      }
    }
    return false;
  };
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::uint64_t primeiro = 0;
  if (!proximoArco(a) || !proximoArco(b) || a > 2 || (a < 2 && b >= 40) ||
      !proximoCodificado(primeiro) || primeiro != 40 * a + b) {
    return false;
  }
  while (iPonto < sPontos.size() || iByte < sConteudo.size()) {
    std::uint64_t esperado = 0;
    std::uint64_t lido = 0;
    if (!proximoArco(esperado) || !proximoCodificado(lido) || lido != esperado) {
      return false;
    }
  }
  return sPontos.empty() || sPontos.back() != '.';
}

}  // namespace ordivax::der
