// The central directory: found from the end record back, with its ZIP64 records, and read entry
// by entry through a small window, so that an archive of a million members costs its member
// table and no more.
#include <algorithm>
#include <cstring>

#include "validation/util_texto.h"
#include "zip/campos_zip.h"
#include "zip/leitor_zip.h"
#include "zip/nomes_zip.h"
#include "zip/textos.h"

namespace ordivax::zip {

namespace {

constexpr std::uint32_t kAssinaturaFim = 0x06054b50;
constexpr std::uint32_t kAssinaturaLocalizador64 = 0x07064b50;
constexpr std::uint32_t kAssinaturaFim64 = 0x06064b50;
constexpr std::uint32_t kAssinaturaCentral = 0x02014b50;
constexpr std::size_t kTamanhoFim = 22;
constexpr std::size_t kTamanhoLocalizador64 = 20;
constexpr std::size_t kTamanhoFim64 = 56;
constexpr std::size_t kTamanhoCentral = 46;
constexpr std::size_t kTamanhoLocal = 30;
constexpr std::uint32_t kSaturado32 = 0xFFFFFFFF;
constexpr std::uint16_t kSaturado16 = 0xFFFF;
constexpr std::uint16_t kCampoZip64 = 0x0001;
constexpr std::uint16_t kCampoNtfs = 0x000A;
constexpr std::uint16_t kCampoHoraEstendida = 0x5455;
constexpr std::uint8_t kSistemaUnix = 3;
constexpr std::uint8_t kSistemaVfat = 14;
constexpr std::uint8_t kSistemaDarwin = 19;

TMotivo Invalido(std::string_view sPorque) {
  return Formatar(textos_zip::kZipInvalido, {sPorque});
}

// Where the central directory is and how many entries it holds.
struct TFimDiretorio {
  std::uint64_t iInicio = 0;
  std::uint64_t nTamanho = 0;
  std::uint64_t nEntradas = 0;
  std::uint64_t iPrefixo = 0;  // bytes before the archive's first (a self-extractor's program)
};

TMotivo LerFim(TLeitorAleatorio& arquivo, TFimDiretorio& fim) {
  const std::uint64_t nArquivo = arquivo.Tamanho();
  if (nArquivo < kTamanhoFim) {
    return Invalido(textos_zip::kSemFimDoDiretorio);
  }
  // The end record closes the archive, after a comment of at most 65,535 bytes.
  const std::size_t nCauda =
      static_cast<std::size_t>(std::min<std::uint64_t>(nArquivo, kTamanhoFim + 0xFFFF));
  std::string sCauda(nCauda, '\0');
  if (TMotivo m = arquivo.Ler(nArquivo - nCauda, sCauda.data(), nCauda)) {
    return m;
  }
  std::optional<std::size_t> p;
  for (std::size_t i = nCauda - kTamanhoFim + 1; i-- > 0;) {
    if (Le32(sCauda.data() + i) == kAssinaturaFim &&
        i + kTamanhoFim + Le16(sCauda.data() + i + 20) <= nCauda) {
      p = i;
      break;
    }
  }
  if (!p) {
    return Invalido(textos_zip::kSemFimDoDiretorio);
  }
  const char* e = sCauda.data() + *p;
  const std::uint64_t iFim = nArquivo - nCauda + *p;
  std::uint64_t iDisco = Le16(e + 4);
  std::uint64_t iDiscoDiretorio = Le16(e + 6);
  std::uint64_t nNoDisco = Le16(e + 8);
  fim.nEntradas = Le16(e + 10);
  fim.nTamanho = Le32(e + 12);
  fim.iInicio = Le32(e + 16);
  // What follows the central directory: the end record, or the ZIP64 end record before it.
  std::uint64_t iDepoisDoDiretorio = iFim;

  if (iFim >= kTamanhoLocalizador64) {
    char l[kTamanhoLocalizador64];
    if (TMotivo m = arquivo.Ler(iFim - kTamanhoLocalizador64, l, sizeof l)) {
      return m;
    }
    if (Le32(l) == kAssinaturaLocalizador64) {
      if (Le32(l + 4) != 0 || Le32(l + 16) > 1) {
        return Invalido(textos_zip::kVariosVolumes);
      }
      // The ZIP64 end record where the locator says, or right before the locator when a prefix
      // moved everything.
      const std::uint64_t iLocalizador = iFim - kTamanhoLocalizador64;
      std::optional<std::uint64_t> iFim64;
      char r[kTamanhoFim64];
      for (const std::uint64_t iCandidato : {Le64(l + 8), iLocalizador - kTamanhoFim64}) {
        if (iLocalizador < kTamanhoFim64 || iCandidato > iLocalizador - kTamanhoFim64) {
          continue;
        }
        if (TMotivo m = arquivo.Ler(iCandidato, r, sizeof r)) {
          return m;
        }
        if (Le32(r) == kAssinaturaFim64) {
          iFim64 = iCandidato;
          break;
        }
      }
      if (!iFim64) {
        return Invalido(textos_zip::kZip64Danificado);
      }
      iDisco = Le32(r + 16);
      iDiscoDiretorio = Le32(r + 20);
      nNoDisco = Le64(r + 24);
      fim.nEntradas = Le64(r + 32);
      fim.nTamanho = Le64(r + 40);
      fim.iInicio = Le64(r + 48);
      iDepoisDoDiretorio = *iFim64;
    }
  }
  if (iDisco != 0 || iDiscoDiretorio != 0 || nNoDisco != fim.nEntradas) {
    return Invalido(textos_zip::kVariosVolumes);
  }
  if (fim.nTamanho > iDepoisDoDiretorio || fim.iInicio > iDepoisDoDiretorio - fim.nTamanho) {
    return Invalido(textos_zip::kDiretorioForaDoArquivo);
  }
  // The directory ends where the records after it begin; whatever is missing from its offset
  // stands before the archive's first byte, and every offset moves by it, as unzip reads it.
  fim.iPrefixo = iDepoisDoDiretorio - fim.nTamanho - fim.iInicio;
  if (fim.nEntradas > fim.nTamanho / kTamanhoCentral) {
    return Invalido(textos_zip::kDiretorioDanificado);
  }
  return std::nullopt;
}

// Reads a run of the archive front to back through a window of a few hundred kilobytes.
class TLeituraSequencial {
 public:
  TLeituraSequencial(TLeitorAleatorio& arquivo, std::uint64_t iInicio, std::uint64_t nTamanho)
      : fArquivo(arquivo), fiProximo(iInicio), fnRestante(nTamanho) {}

  // The next n bytes, valid until the next call; null (and the reason) when the run ends first.
  const char* Pegar(std::size_t n, TMotivo& motivo) {
    if (fnJanela - fiJanela < n) {
      const std::size_t nGuardados = fnJanela - fiJanela;
      if (nGuardados + fnRestante < n) {
        motivo = Invalido(textos_zip::kDiretorioDanificado);
        return nullptr;
      }
      std::memmove(fJanela.data(), fJanela.data() + fiJanela, nGuardados);
      const std::size_t nLer = static_cast<std::size_t>(
          std::min<std::uint64_t>(fnRestante, std::max(n, kJanela) - nGuardados));
      fJanela.resize(std::max(fJanela.size(), nGuardados + nLer));
      if (TMotivo m = fArquivo.Ler(fiProximo, fJanela.data() + nGuardados, nLer)) {
        motivo = m;
        return nullptr;
      }
      fiProximo += nLer;
      fnRestante -= nLer;
      fiJanela = 0;
      fnJanela = nGuardados + nLer;
    }
    const char* p = fJanela.data() + fiJanela;
    fiJanela += n;
    return p;
  }

 private:
  static constexpr std::size_t kJanela = std::size_t{256} << 10;
  TLeitorAleatorio& fArquivo;
  std::uint64_t fiProximo;
  std::uint64_t fnRestante;
  std::string fJanela;
  std::size_t fiJanela = 0;
  std::size_t fnJanela = 0;
};

// One central entry, its variable parts valid until the next is read.
struct TEntradaCentral {
  std::uint8_t iSistema = 0;
  std::uint16_t iFlags = 0;
  std::uint16_t iMetodo = 0;
  std::uint16_t iHora = 0;
  std::uint16_t iData = 0;
  std::uint32_t iCrc = 0;
  std::uint64_t nCompactado = 0;
  std::uint64_t nTamanho = 0;
  std::uint32_t iAtributos = 0;
  std::uint64_t iCabecalho = 0;
  std::string_view sNome;
  std::string_view sExtras;
};

TMotivo LerEntrada(TLeituraSequencial& leitura, TEntradaCentral& e) {
  TMotivo motivo;
  const char* p = leitura.Pegar(kTamanhoCentral, motivo);
  if (p == nullptr) {
    return motivo;
  }
  if (Le32(p) != kAssinaturaCentral) {
    return Invalido(textos_zip::kDiretorioDanificado);
  }
  e.iSistema = static_cast<std::uint8_t>(Le16(p + 4) >> 8);
  e.iFlags = Le16(p + 8);
  e.iMetodo = Le16(p + 10);
  e.iHora = Le16(p + 12);
  e.iData = Le16(p + 14);
  e.iCrc = Le32(p + 16);
  e.nCompactado = Le32(p + 20);
  e.nTamanho = Le32(p + 24);
  const std::size_t nNome = Le16(p + 28);
  const std::size_t nExtras = Le16(p + 30);
  const std::size_t nComentario = Le16(p + 32);
  std::uint32_t iDisco = Le16(p + 34);
  e.iAtributos = Le32(p + 38);
  e.iCabecalho = Le32(p + 42);
  const char* v = leitura.Pegar(nNome + nExtras + nComentario, motivo);
  if (v == nullptr) {
    return motivo;
  }
  e.sNome = std::string_view(v, nNome);
  e.sExtras = std::string_view(v + nNome, nExtras);
  // ZIP64: the extra field holds, in this order, only the values whose field is saturated.
  const bool bTamanho = e.nTamanho == kSaturado32;
  const bool bCompactado = e.nCompactado == kSaturado32;
  const bool bCabecalho = e.iCabecalho == kSaturado32;
  const bool bDisco = iDisco == kSaturado16;
  if (bTamanho || bCompactado || bCabecalho || bDisco) {
    const std::optional<std::string_view> campo = CampoExtra(e.sExtras, kCampoZip64);
    const std::size_t nPrecisa = 8 * (bTamanho + bCompactado + bCabecalho) + 4 * bDisco;
    if (!campo || campo->size() < nPrecisa) {
      return Invalido(textos_zip::kZip64Danificado);
    }
    const char* z = campo->data();
    for (auto [bSaturado, pValor] :
         {std::pair{bTamanho, &e.nTamanho}, std::pair{bCompactado, &e.nCompactado},
          std::pair{bCabecalho, &e.iCabecalho}}) {
      if (bSaturado) {
        *pValor = Le64(z);
        z += 8;
      }
    }
    if (bDisco) {
      iDisco = Le32(z);
    }
  }
  if (iDisco != 0) {
    return Invalido(textos_zip::kVariosVolumes);
  }
  return std::nullopt;
}

bool EhPasta(const TEntradaCentral& e) {
  if (!e.sNome.empty() && (e.sNome.back() == '/' || e.sNome.back() == '\\')) {
    return true;
  }
  const std::uint32_t iModo = e.iAtributos >> 16;
  if ((e.iSistema == kSistemaUnix || e.iSistema == kSistemaDarwin) && (iModo & 0xF000) == 0x4000) {
    return true;
  }
  const bool bDos =
      e.iSistema == kSistemaMsDos || e.iSistema == kSistemaNtfs || e.iSistema == kSistemaVfat;
  return bDos && (e.iAtributos & 0x10) != 0 && e.nTamanho == 0;
}

bool EhLink(const TEntradaCentral& e) {
  return (e.iSistema == kSistemaUnix || e.iSistema == kSistemaDarwin) &&
         ((e.iAtributos >> 16) & 0xF000) == 0xA000;
}

// The last modification: Info-ZIP's extended timestamp (0x5455, seconds), else the NTFS field
// (0x000A, 100 ns; the only one 7-Zip writes) when it holds a time of 1970 to 2106, else the DOS
// date and time.
TInstante Modificacao(const TEntradaCentral& e) {
  if (const auto campo = CampoExtra(e.sExtras, kCampoHoraEstendida)) {
    if (campo->size() >= 5 && (campo->front() & 1) != 0) {
      return {static_cast<std::int64_t>(Le32(campo->data() + 1)), 0};
    }
  }
  if (const auto campo = CampoExtra(e.sExtras, kCampoNtfs)) {
    // Four reserved bytes, then tagged attributes; tag 1 holds mtime, atime and ctime.
    const std::string_view sAtributos = campo->size() >= 4 ? campo->substr(4) : std::string_view();
    if (const auto tempos = CampoExtra(sAtributos, 0x0001); tempos && tempos->size() >= 24) {
      if (const std::optional<TInstante> t = InstanteDeFileTime(Le64(tempos->data()))) {
        return *t;
      }
    }
  }
  return InstanteDeDataDos(e.iData, e.iHora);
}

}  // namespace

TMotivo TLeitorMemoria::Ler(std::uint64_t iPosicao, char* pDestino, std::size_t n) {
  if (iPosicao > fBytes->size() || n > fBytes->size() - iPosicao) {
    return std::string(textos_zip::kCorrompido);
  }
  std::memcpy(pDestino, fBytes->data() + iPosicao, n);
  return std::nullopt;
}

TMotivo LerDiretorio(TLeitorAleatorio& arquivo, std::vector<TMembroZip>& membros,
                     const std::function<void(std::uint32_t, std::string_view)>& aoLerNome) {
  membros.clear();
  TFimDiretorio fim;
  if (TMotivo m = LerFim(arquivo, fim)) {
    return m;
  }
  // Where each entry's record lies in the file, for the test of overlaps; its bytes declared.
  struct TTrecho {
    std::uint64_t iInicio;
    std::uint64_t iFim;
  };
  std::vector<TTrecho> trechos;
  std::uint64_t nDeclarados = 0;
  TEntradaCentral e;
  {
    TLeituraSequencial leitura(arquivo, fim.iInicio + fim.iPrefixo, fim.nTamanho);
    for (std::uint64_t k = 0; k < fim.nEntradas; ++k) {
      if (TMotivo m = LerEntrada(leitura, e)) {
        membros.clear();
        return m;
      }
      e.iCabecalho += fim.iPrefixo;
      if (e.iCabecalho > arquivo.Tamanho()) {
        membros.clear();
        return std::string(textos_zip::kSuspeito);
      }
      trechos.push_back(
          {e.iCabecalho, e.iCabecalho + kTamanhoLocal + e.sNome.size() +
                             std::min<std::uint64_t>(e.nCompactado, arquivo.Tamanho())});
      nDeclarados += std::min<std::uint64_t>(e.nTamanho, kMaximoMembro * kRazaoMaxima);
      if (EhPasta(e)) {
        continue;
      }
      TMembroZip membro;
      membro.iCabecalho = e.iCabecalho;
      membro.nCompactado = e.nCompactado;
      membro.nTamanho = e.nTamanho;
      membro.modificacao = Modificacao(e);
      membro.iCrc = e.iCrc;
      membro.iCrcNome = Crc32(e.sNome);
      membro.nNome = static_cast<std::uint16_t>(e.sNome.size());
      membro.iMetodo = e.iMetodo;
      membro.iFlags = e.iFlags;
      membro.bLink = EhLink(e);
      membros.push_back(membro);
    }
  }
  // The bombs that need no inflating: members that together claim far more than the archive
  // could hold, or whose records overlap one another (one compressed stream read as many).
  const std::uint64_t iInicioDiretorio = fim.iInicio + fim.iPrefixo;
  std::sort(trechos.begin(), trechos.end(),
            [](const TTrecho& a, const TTrecho& b) { return a.iInicio < b.iInicio; });
  bool bSobrepostos = !trechos.empty() && trechos.back().iFim > iInicioDiretorio;
  for (std::size_t i = 1; i < trechos.size() && !bSobrepostos; ++i) {
    bSobrepostos = trechos[i].iInicio < trechos[i - 1].iFim;
  }
  if (bSobrepostos || nDeclarados / kRazaoMaxima > arquivo.Tamanho()) {
    membros.clear();
    return std::string(textos_zip::kSuspeito);
  }
  if (!aoLerNome) {
    return std::nullopt;
  }
  // The names, now that the archive is known to be readable.
  TLeituraSequencial leitura(arquivo, iInicioDiretorio, fim.nTamanho);
  std::uint32_t iMembro = 0;
  for (std::uint64_t k = 0; k < fim.nEntradas; ++k) {
    if (TMotivo m = LerEntrada(leitura, e)) {
      return m;
    }
    if (!EhPasta(e)) {
      aoLerNome(iMembro++, NomeDoMembro(e.sNome, e.iFlags, e.iSistema, e.sExtras));
    }
  }
  return std::nullopt;
}

}  // namespace ordivax::zip
