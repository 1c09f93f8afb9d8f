/*
 * Builds a ZIP in memory by joining strings. Each member appends its local header and data to one
 * string and its directory entry to another, and the end record is then written from the sizes of
 * both. The Le helpers and CampoExtra lay out the little-endian fields, and Deflate packs the
 * members that ask for it.
 */
#include "tests/zip_de_teste.h"

#include <zlib.h>

namespace ordivax::teste {

std::string Le16(std::uint16_t v) {
  // Low byte first: 0x4800 becomes 00 48. The braces build the string from two chars, so zero
  // bytes are kept.
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string Le32(std::uint32_t v) {
  return Le16(static_cast<std::uint16_t>(v & 0xFFFF)) + Le16(static_cast<std::uint16_t>(v >> 16));
}

std::string Le64(std::uint64_t v) {
  return Le32(static_cast<std::uint32_t>(v & 0xFFFFFFFF)) +
         Le32(static_cast<std::uint32_t>(v >> 32));
}

std::string CampoExtra(std::uint16_t iId, const std::string& sDados) {
  return Le16(iId) + Le16(static_cast<std::uint16_t>(sDados.size())) + sDados;
}

namespace {

std::string Deflate(const std::string& s) {
  z_stream z{};
  // Negative window bits give a raw deflate stream, without the zlib header and trailer, as ZIP
  // members need.
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound covers the worst case, so the single Z_FINISH call has room to end the stream; the
  // resize then drops the unused tail.
  std::string r(deflateBound(&z, static_cast<uLong>(s.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(r.data());
  z.avail_out = static_cast<uInt>(r.size());
  deflate(&z, Z_FINISH);
  r.resize(z.total_out);
  deflateEnd(&z);
  return r;
}

}  // namespace

std::string ZipDeTeste(const std::vector<TMembroDeTeste>& membros) {
  std::string sArquivo;
  std::string sCentral;
  for (const TMembroDeTeste& m : membros) {
    const std::string sDados = m.bDeflate ? Deflate(m.sConteudo) : m.sConteudo;
    // The CRC is taken over the uncompressed content, whether or not the member is deflated.
    const auto iCrc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(m.sConteudo.data()),
                                         static_cast<uInt>(m.sConteudo.size())));
    const auto nDados = static_cast<std::uint32_t>(sDados.size());
    const auto nTamanho = static_cast<std::uint32_t>(m.sConteudo.size());
    // Read before this member is appended, so it is the offset of its local header.
    const auto iLocal = static_cast<std::uint32_t>(sArquivo.size());
    // The run of fields both headers share, compressed size before full size. The sizes are
    // parameters because the central entry may saturate them while the local header keeps the real
    // ones.
    const auto comum = [&](std::uint32_t nC, std::uint32_t nT) {
      return Le16(m.iFlags) + Le16(m.bDeflate ? 8 : 0) + Le16(m.iHora) + Le16(m.iData) +
             Le32(iCrc) + Le32(nC) + Le32(nT) + Le16(static_cast<std::uint16_t>(m.sNome.size()));
    };
    sArquivo += Le32(0x04034b50) + Le16(20) + comum(nDados, nTamanho) +
                Le16(static_cast<std::uint16_t>(m.sExtrasLocal.size())) + m.sNome + m.sExtrasLocal +
                sDados;
    constexpr std::uint32_t kSaturado = 0xFFFFFFFF;
    std::string sZip64;
    if (m.iSaturados & 1) {
      sZip64 += Le64(nTamanho);
    }
    if (m.iSaturados & 2) {
      sZip64 += Le64(nDados);
    }
    if (m.iSaturados & 4) {
      sZip64 += Le64(iLocal);
    }
    const std::string sExtras =
        (m.iSaturados != 0 ? CampoExtra(0x0001, sZip64) : std::string()) + m.sExtrasCentral;
    sCentral +=
        Le32(0x02014b50) + Le16(static_cast<std::uint16_t>((m.iSistema << 8) | 20)) + Le16(20) +
        comum(m.iSaturados & 2 ? kSaturado : nDados, m.iSaturados & 1 ? kSaturado : nTamanho) +
        Le16(static_cast<std::uint16_t>(sExtras.size())) + Le16(0) + Le16(0) + Le16(0) +
        Le32(m.iAtributos) + Le32(m.iSaturados & 4 ? kSaturado : iLocal) + m.sNome + sExtras;
  }
  const auto n = static_cast<std::uint16_t>(membros.size());
  // The directory follows the members directly, so its offset is sArquivo.size(). An empty list
  // gives just the 22-byte end record.
  return sArquivo + sCentral + Le32(0x06054b50) + Le16(0) + Le16(0) + Le16(n) + Le16(n) +
         Le32(static_cast<std::uint32_t>(sCentral.size())) +
         Le32(static_cast<std::uint32_t>(sArquivo.size())) + Le16(0);
}

}  // namespace ordivax::teste
