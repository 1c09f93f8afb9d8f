// Reading ZIP archives in place: the central directory of an archive (its end record, the ZIP64
// records, every central entry), and then each member's bytes, inflated as they are asked for
// and checked against what the directory declares. Nothing is ever written: the caller takes
// the bytes where they must go.
//
// The archive is reached through TLeitorAleatorio (a file kept open, or an archive inside
// another held in memory); every offset and size is checked against its length before use.
// Failures are reasons in Portuguese, as the report writes them (zip/textos.h): an archive that
// is not a ZIP, is damaged or split is "arquivo .zip inválido: ..."; one whose members overlap
// or declare more than a hundred times its size is "arquivo compactado suspeito". Nothing here
// throws except on exhausted memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zip/instante.h"

namespace ordivax::zip {

// The reason something could not be read; empty when it could.
using TMotivo = std::optional<std::string>;

// Random access to an archive's bytes; Ler may be called from several threads at once.
class TLeitorAleatorio {
 public:
  virtual ~TLeitorAleatorio() = default;
  virtual std::uint64_t Tamanho() const = 0;
  // Reads exactly n bytes at iPosicao into pDestino; the reason when it cannot. The caller
  // keeps within Tamanho().
  virtual TMotivo Ler(std::uint64_t iPosicao, char* pDestino, std::size_t n) = 0;
};

// An archive held in memory (one inside another).
class TLeitorMemoria : public TLeitorAleatorio {
 public:
  explicit TLeitorMemoria(std::shared_ptr<const std::string> bytes) : fBytes(std::move(bytes)) {}
  std::uint64_t Tamanho() const override { return fBytes->size(); }
  TMotivo Ler(std::uint64_t iPosicao, char* pDestino, std::size_t n) override;

 private:
  std::shared_ptr<const std::string> fBytes;
};

// The largest member read: no NF-e document, nor any archive of them worth opening, comes
// near it, and a member that claims or inflates to more is a bomb.
inline constexpr std::uint64_t kMaximoMembro = std::uint64_t{256} << 20;
// An archive whose members declare more than this many times its own size in all is a bomb.
inline constexpr std::uint64_t kRazaoMaxima = 100;

// A member as the central directory describes it (folders are not members).
struct TMembroZip {
  std::uint64_t iCabecalho = 0;   // where its local header begins, a prefix already counted
  std::uint64_t nCompactado = 0;  // its bytes in the archive
  std::uint64_t nTamanho = 0;     // its bytes once inflated
  TInstante modificacao;          // 0x5455, else 0x000A, else the DOS time as local time
  std::uint32_t iCrc = 0;
  std::uint32_t iCrcNome = 0;  // of the raw name, to hold the local header's against it
  std::uint16_t nNome = 0;
  std::uint16_t iMetodo = 0;
  std::uint16_t iFlags = 0;
  bool bLink = false;  // a symbolic link (Unix mode in the external attributes)

  bool Criptografado() const { return (iFlags & 0x0041) != 0; }  // bit 0, or 6 (strong)
};

// Reads the central directory of an archive into membros, in the archive's own order, and then
// gives each member's name (UTF-8, as written: "/" or "\" between folders, control characters
// untouched) to aoLerNome with its index in membros. When the archive cannot be read membros is
// empty, no name is given, and the reason is returned. Should the directory fail only when it
// is read the second time for the names (the file changed meanwhile), the reason is returned
// and membros and the names given so far stay valid.
TMotivo LerDiretorio(
    TLeitorAleatorio& arquivo, std::vector<TMembroZip>& membros,
    const std::function<void(std::uint32_t iMembro, std::string_view sNome)>& aoLerNome);

// The bytes of one member, in order, as they are asked for. Before the first byte the member is
// checked (encryption, method, declared size, its local header against its central entry); the
// end is reported only once its size and CRC-32 are right, so a reader that stops at the first
// failure never takes damaged bytes for a whole member.
class TLeituraMembro {
 public:
  // Both outlive this reading.
  TLeituraMembro(TLeitorAleatorio& arquivo, const TMembroZip& membro);
  ~TLeituraMembro();
  TLeituraMembro(const TLeituraMembro&) = delete;
  TLeituraMembro& operator=(const TLeituraMembro&) = delete;

  // Up to nMaximo (at least 1) next bytes into pDestino; nLidos is 0 at the end. After a
  // failure every call returns it again.
  TMotivo Ler(char* pDestino, std::size_t nMaximo, std::size_t& nLidos);

 private:
  TMotivo Abrir();
  TMotivo LerArmazenado(char* pDestino, std::size_t nMaximo, std::size_t& nLidos);
  TMotivo LerComprimido(char* pDestino, std::size_t nMaximo, std::size_t& nLidos);
  TMotivo Concluir();
  TMotivo Falhar(std::string_view sMotivo);

  TLeitorAleatorio& fArquivo;
  const TMembroZip& fMembro;
  struct TInflador;
  std::unique_ptr<TInflador> fInflador;
  std::uint64_t fiDados = 0;     // the next compressed byte
  std::uint64_t fnRestante = 0;  // compressed bytes not yet read
  std::uint64_t fnProduzidos = 0;
  std::uint32_t fiCrc = 0;
  bool fbAberto = false;
  bool fbFim = false;
  TMotivo fFalha;
};

// A whole member into s, when it inflates to at most nMaximo bytes; bGrandeDemais (and s
// empty) when it declares more.
TMotivo LerMembroInteiro(TLeitorAleatorio& arquivo, const TMembroZip& membro, std::size_t nMaximo,
                         std::string& s, bool& bGrandeDemais);

}  // namespace ordivax::zip
