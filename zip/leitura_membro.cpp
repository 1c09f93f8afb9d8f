// A member's bytes: stored ones as they are, deflated ones through zlib's raw inflate, both
// counted and summed into a CRC-32 that must match the central entry before the end is told.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "zip/campos_zip.h"
#include "zip/leitor_zip.h"
#include "zip/textos.h"

namespace ordivax::zip {

namespace {

constexpr std::uint32_t kAssinaturaLocal = 0x04034b50;
constexpr std::size_t kTamanhoLocal = 30;
constexpr std::uint16_t kArmazenado = 0;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kFlagDescritor = 0x0008;
constexpr std::uint32_t kSaturado32 = 0xFFFFFFFF;
constexpr std::size_t kBlocoEntrada = std::size_t{64} << 10;

}  // namespace

struct TLeituraMembro::TInflador {
  z_stream z{};
  bool bIniciado = false;
  std::string entrada;
  ~TInflador() {
    if (bIniciado) {
      inflateEnd(&z);
    }
  }
};

TLeituraMembro::TLeituraMembro(TLeitorAleatorio& arquivo, const TMembroZip& membro)
    : fArquivo(arquivo), fMembro(membro) {}

TLeituraMembro::~TLeituraMembro() = default;

TMotivo TLeituraMembro::Falhar(std::string_view sMotivo) {
  fFalha = std::string(sMotivo);
  return fFalha;
}

// The checks before the first byte, in the order that gives the most useful reason: encryption
// first (AES shows as method 99, with the encryption bit), then the method, the size, and the
// local header against the central entry.
TMotivo TLeituraMembro::Abrir() {
  fbAberto = true;
  if (fMembro.Criptografado()) {
    return Falhar(textos_zip::kProtegidoPorSenha);
  }
  if (fMembro.iMetodo != kArmazenado && fMembro.iMetodo != kDeflate) {
    return Falhar(textos_zip::kMetodoNaoSuportado);
  }
  if (fMembro.nTamanho > kMaximoMembro) {
    return Falhar(textos_zip::kSuspeito);
  }
  const std::uint64_t nArquivo = fArquivo.Tamanho();
  if (fMembro.iCabecalho > nArquivo || nArquivo - fMembro.iCabecalho < kTamanhoLocal) {
    return Falhar(textos_zip::kCorrompido);
  }
  char l[kTamanhoLocal];
  if (TMotivo m = fArquivo.Ler(fMembro.iCabecalho, l, sizeof l)) {
    return Falhar(*m);
  }
  const std::size_t nNome = Le16(l + 26);
  const std::size_t nExtras = Le16(l + 28);
  const std::uint64_t iNome = fMembro.iCabecalho + kTamanhoLocal;
  if (Le32(l) != kAssinaturaLocal || nNome != fMembro.nNome || Le16(l + 8) != fMembro.iMetodo ||
      (Le16(l + 6) & 1) != (fMembro.iFlags & 1) || nArquivo - iNome < nNome + nExtras) {
    return Falhar(textos_zip::kCorrompido);
  }
  std::string sNome(nNome, '\0');
  if (TMotivo m = fArquivo.Ler(iNome, sNome.data(), nNome)) {
    return Falhar(*m);
  }
  if (Crc32(sNome) != fMembro.iCrcNome) {
    return Falhar(textos_zip::kCorrompido);
  }
  // Without a data descriptor the local header repeats the CRC and the sizes (a ZIP64 member
  // saturates them there and carries them in its extra field).
  if ((Le16(l + 6) & kFlagDescritor) == 0) {
    const std::uint32_t nCompactado = Le32(l + 18);
    const std::uint32_t nTamanho = Le32(l + 22);
    if (Le32(l + 14) != fMembro.iCrc ||
        (nCompactado != kSaturado32 && nCompactado != fMembro.nCompactado) ||
        (nTamanho != kSaturado32 && nTamanho != fMembro.nTamanho)) {
      return Falhar(textos_zip::kCorrompido);
    }
  }
  // The data begin after the local header's own name and extra field, whose length may differ
  // from the central entry's.
  fiDados = iNome + nNome + nExtras;
  if (fiDados > nArquivo || fMembro.nCompactado > nArquivo - fiDados) {
    return Falhar(textos_zip::kCorrompido);
  }
  fnRestante = fMembro.nCompactado;
  if (fMembro.iMetodo == kArmazenado) {
    if (fMembro.nCompactado != fMembro.nTamanho) {
      return Falhar(textos_zip::kCorrompido);
    }
    return std::nullopt;
  }
  fInflador = std::make_unique<TInflador>();
  if (inflateInit2(&fInflador->z, -MAX_WBITS) != Z_OK) {
    return Falhar(textos_zip::kCorrompido);
  }
  fInflador->bIniciado = true;
  return std::nullopt;
}

TMotivo TLeituraMembro::Ler(char* pDestino, std::size_t nMaximo, std::size_t& nLidos) {
  nLidos = 0;
  if (fFalha) {
    return fFalha;
  }
  if (!fbAberto) {
    if (TMotivo m = Abrir()) {
      return m;
    }
  }
  if (fbFim) {
    return std::nullopt;
  }
  return fMembro.iMetodo == kArmazenado ? LerArmazenado(pDestino, nMaximo, nLidos)
                                        : LerComprimido(pDestino, nMaximo, nLidos);
}

TMotivo TLeituraMembro::LerArmazenado(char* pDestino, std::size_t nMaximo, std::size_t& nLidos) {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(nMaximo, fnRestante));
  if (n == 0) {
    return Concluir();
  }
  if (TMotivo m = fArquivo.Ler(fiDados, pDestino, n)) {
    return Falhar(*m);
  }
  fiDados += n;
  fnRestante -= n;
  fnProduzidos += n;
  fiCrc = Crc32(std::string_view(pDestino, n), fiCrc);
  nLidos = n;
  return std::nullopt;
}

TMotivo TLeituraMembro::LerComprimido(char* pDestino, std::size_t nMaximo, std::size_t& nLidos) {
  z_stream& z = fInflador->z;
  std::string& entrada = fInflador->entrada;
  // One byte beyond what the member declares is room enough to catch a bomb in the act.
  const std::uint64_t nPermitidos = fMembro.nTamanho - fnProduzidos + 1;
  const auto nSaida =
      static_cast<uInt>(std::min<std::uint64_t>({nMaximo, nPermitidos, std::uint64_t{1} << 30}));
  z.next_out = reinterpret_cast<Bytef*>(pDestino);
  z.avail_out = nSaida;
  for (;;) {
    if (z.avail_in == 0 && fnRestante > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(fnRestante, kBlocoEntrada));
      entrada.resize(n);
      if (TMotivo m = fArquivo.Ler(fiDados, entrada.data(), n)) {
        return Falhar(*m);
      }
      fiDados += n;
      fnRestante -= n;
      z.next_in = reinterpret_cast<Bytef*>(entrada.data());
      z.avail_in = static_cast<uInt>(n);
    }
    const uInt nAntesEntrada = z.avail_in;
    const int iRetorno = inflate(&z, Z_NO_FLUSH);
    const std::size_t n = nSaida - z.avail_out;
    if (fnProduzidos + n > fMembro.nTamanho) {
      return Falhar(textos_zip::kSuspeito);
    }
    if (iRetorno == Z_STREAM_END) {
      fnProduzidos += n;
      fiCrc = Crc32(std::string_view(pDestino, n), fiCrc);
      nLidos = n;
      if (TMotivo m = Concluir()) {
        nLidos = 0;
        return m;
      }
      return std::nullopt;
    }
    if (iRetorno != Z_OK && iRetorno != Z_BUF_ERROR) {
      return Falhar(textos_zip::kCorrompido);
    }
    if (n > 0) {
      fnProduzidos += n;
      fiCrc = Crc32(std::string_view(pDestino, n), fiCrc);
      nLidos = n;
      return std::nullopt;
    }
    // No output: more input is needed, and there is none left, or zlib made no progress.
    if ((z.avail_in == 0 && fnRestante == 0) || (z.avail_in == nAntesEntrada && z.avail_in > 0)) {
      return Falhar(textos_zip::kCorrompido);
    }
  }
}

// The end: every byte declared, and the CRC-32 of the central entry.
TMotivo TLeituraMembro::Concluir() {
  if (fnProduzidos != fMembro.nTamanho || fiCrc != fMembro.iCrc) {
    return Falhar(textos_zip::kCorrompido);
  }
  fbFim = true;
  return std::nullopt;
}

TMotivo LerMembroInteiro(TLeitorAleatorio& arquivo, const TMembroZip& membro, std::size_t nMaximo,
                         std::string& s, bool& bGrandeDemais) {
  s.clear();
  bGrandeDemais = membro.nTamanho > nMaximo;
  if (bGrandeDemais) {
    return std::nullopt;
  }
  TLeituraMembro leitura(arquivo, membro);
  // One byte of room beyond the declared size, so that a bomb shows itself in the last read.
  s.resize(static_cast<std::size_t>(membro.nTamanho) + 1);
  std::size_t nFeito = 0;
  for (;;) {
    std::size_t n = 0;
    if (TMotivo m = leitura.Ler(s.data() + nFeito, s.size() - nFeito, n)) {
      s.clear();
      return m;
    }
    if (n == 0) {
      break;
    }
    nFeito += n;
  }
  s.resize(nFeito);
  return std::nullopt;
}

}  // namespace ordivax::zip
