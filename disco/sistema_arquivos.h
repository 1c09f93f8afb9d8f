// The narrow door through which the organizing run reaches the disk: folder search, directory
// test, folder creation, whole-file copy, comparisons, the copy of a modification time, the
// reading and writing of a whole small file (an XML to recognise, the report; the XML's bytes
// also written as its copy), reads at any
// offset of a file kept open (a .zip read in place) and the writing of a new file from bytes
// that come from elsewhere (a member of that .zip), and what the system says of a file without
// reading it (size, times, identity) for an index that spares a re-run the reading.
// SistemaArquivosPadrao() is the real disk; tests wrap it to inject failures.
//
// Failures are values: a TStatus carries the system's own error text. Nothing here throws
// except on exhausted memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "disco/caminho.h"
#include "zip/instante.h"

namespace ordivax {

struct TStatus {
  bool bOk = true;
  std::string sErro;  // the system's error text, UTF-8; empty when bOk

  static TStatus Ok() { return {}; }
  static TStatus Erro(std::string sMotivo) { return {false, std::move(sMotivo)}; }
};

// Identity of a folder on its volume (device and file id), to recognise a folder reached again
// through a link.
struct TIdPasta {
  std::uint64_t iDispositivo = 0;
  std::uint64_t iArquivo = 0;
  bool operator==(const TIdPasta&) const = default;
};

// Attribute flag of a folder (or of a link to one) in a search entry.
inline constexpr std::uint32_t faDirectory = 16;

// What the target of a copy holds, compared with its source.
enum class TComparacao {
  Ausente,          // no file of that name
  Igual,            // the same bytes and the same last-modification time
  SoDataDiferente,  // the same bytes, another last-modification time
  Diferente,        // other bytes (or something that is not a file)
};

struct TEntradaPasta {
  TTrechoCaminho sNome;  // valid until the next call of Proxima
  std::uint32_t iAtributos = 0;
};

// An open search over one folder's entries, in the order the system yields them ("." and ".."
// included, as the system reports them). Closed when destroyed.
class TBuscaPasta {
 public:
  virtual ~TBuscaPasta() = default;
  // The next entry; false at the end or on an error of the search.
  virtual bool Proxima(TEntradaPasta& entrada) = 0;
  // The identity of the folder searched.
  virtual TIdPasta Id() = 0;
};

// A regular file opened to be read at any offset, from any thread at once; closed when
// destroyed.
class TArquivoLeitura {
 public:
  virtual ~TArquivoLeitura() = default;
  // Size and last-modification time when it was opened.
  virtual std::uint64_t Tamanho() const = 0;
  virtual TInstante Modificacao() const = 0;
  // Reads up to n bytes at iPosicao; nLidos is short only at the end of the file.
  virtual TStatus LerEm(std::uint64_t iPosicao, char* pDestino, std::size_t n,
                        std::size_t& nLidos) = 0;
};

struct TAberturaArquivo {
  std::unique_ptr<TArquivoLeitura> arquivo;  // null when it could not be opened
  TStatus status;
  bool bAusente = false;  // it could not be opened because nothing has that name
};

// Bytes read in order, to their end, from which a file is written or compared.
class TFluxoLeitura {
 public:
  virtual ~TFluxoLeitura() = default;
  // Up to nMaximo (at least 1) next bytes; nLidos is 0 at the end. An error ends the reading.
  virtual TStatus Ler(char* pDestino, std::size_t nMaximo, std::size_t& nLidos) = 0;
};

// What the file system says of a file without reading it; times in nanoseconds since the Unix
// epoch. Two looks at a file that give the same facts, change time included, saw the same file
// unchanged: writing it, renaming it over another or restoring its modification time all move
// its change time.
struct TFatosArquivo {
  std::uint64_t nTamanho = 0;
  std::int64_t iModificacao = 0;
  std::int64_t iMudanca = 0;       // ctime; on Windows the change time of FileBasicInfo
  bool bMudancaConhecida = false;  // some file systems (network shares) give none
  std::uint64_t iDispositivo = 0;  // on Windows the volume's serial number
  std::uint64_t iArquivo = 0;      // the inode; on Windows the file index
  bool operator==(const TFatosArquivo&) const = default;
};

// What the system says of both files of a copy: the source as the copy found it before reading
// it, the target as the copy left it once named. bConhecidos false when it could not say.
struct TFatosCopia {
  TFatosArquivo origem;
  TFatosArquivo destino;
  bool bConhecidos = false;
};

// What a copy of a file keeps of it besides its bytes.
struct TAtributosArquivo {
  std::uint32_t iModo = 0;  // permission bits
  TInstante modificacao;
  // The file's facts when its bytes were read; change time unknown where the system gave none.
  TFatosArquivo fatos;
};

class TSistemaArquivos {
 public:
  virtual ~TSistemaArquivos() = default;

  // Opens a search over the entries of sPasta; null when it cannot be opened.
  virtual std::unique_ptr<TBuscaPasta> AbrirBusca(const TCaminho& sPasta) = 0;
  // True when sCaminho is an existing folder, links followed.
  virtual bool DiretorioExiste(const TCaminho& sCaminho) = 0;
  // Creates sCaminho with every missing parent.
  virtual TStatus ForceDirectories(const TCaminho& sCaminho) = 0;
  // Copies a whole file over sDestino, replacing it only when the copy is complete (a
  // temporary file in the same folder, renamed at the end). The copy keeps the source's
  // last-modification time. On failure sDestino is as it was and no temporary file is left.
  virtual TStatus CopiarArquivo(const TCaminho& sOrigem, const TCaminho& sDestino) = 0;
  // CopiarArquivo, also giving the facts of both files. The default looks at the source before
  // the copy and at the target after it; a system that can does it on the files it holds open.
  virtual TStatus CopiarArquivoComFatos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                        TFatosCopia& fatos) {
    fatos = {};
    bool bAusente = false;
    const bool bOrigem = Fatos(sOrigem, fatos.origem, bAusente).bOk;
    TStatus status = CopiarArquivo(sOrigem, sDestino);
    fatos.bConhecidos = status.bOk && bOrigem && Fatos(sDestino, fatos.destino, bAusente).bOk;
    return status;
  }
  // Sets bIguais when both files hold exactly the same bytes.
  virtual TStatus CompararArquivos(const TCaminho& sA, const TCaminho& sB, bool& bIguais) = 0;
  // Compares a source with the target it would be copied over. An error when the source, or a
  // target that exists, cannot be read: never taken for "different".
  virtual TStatus CompararComDestino(const TCaminho& sOrigem, const TCaminho& sDestino,
                                     TComparacao& comparacao) = 0;
  // Gives sDestino the last-modification time of sOrigem; nothing else is written.
  virtual TStatus CopiarDataModificacao(const TCaminho& sOrigem, const TCaminho& sDestino) = 0;
  // Writes a whole file through a temporary beside it, renamed over sCaminho when complete. On
  // failure sCaminho is as it was and no temporary file is left.
  virtual TStatus GravarArquivo(const TCaminho& sCaminho, std::string_view sConteudo) = 0;
  virtual TStatus RemoverArquivo(const TCaminho& sCaminho) = 0;
  // Gives the complete file sDe the name sPara, in the same folder, replacing what had that name
  // in one step. On failure both are as they were.
  virtual TStatus Renomear(const TCaminho& sDe, const TCaminho& sPara) = 0;
  // Reads a whole regular file of at most nMaximo bytes into sConteudo. A larger file is not
  // read: bGrandeDemais is set and sConteudo left empty. Something that is not a regular file
  // is an error.
  virtual TStatus LerArquivo(const TCaminho& sCaminho, std::size_t nMaximo, std::string& sConteudo,
                             bool& bGrandeDemais) = 0;
  // Like LerArquivo, and gives the file's attributes as they were at the reading, so that
  // CopiarLido can write those very bytes as the file's copy without opening it again. No
  // attributes where this system does not give them (the default, which only calls LerArquivo):
  // the copy is then made from the file.
  virtual TStatus LerParaCopiar(const TCaminho& sCaminho, std::size_t nMaximo,
                                std::string& sConteudo, bool& bGrandeDemais,
                                std::optional<TAtributosArquivo>& atributos) {
    atributos.reset();
    return LerArquivo(sCaminho, nMaximo, sConteudo, bGrandeDemais);
  }
  // Writes sConteudo, read whole from sOrigem by LerParaCopiar with these attributes, over
  // sDestino as CopiarArquivo would copy sOrigem. The default copies sOrigem.
  virtual TStatus CopiarLido(const TCaminho& sOrigem, std::string_view sConteudo,
                             const TAtributosArquivo& atributos, const TCaminho& sDestino) {
    (void)sConteudo;
    (void)atributos;
    return CopiarArquivo(sOrigem, sDestino);
  }
  // CopiarLido, also giving the facts of both files: the source's as they were when its bytes
  // were read (atributos.fatos), the target's once written.
  virtual TStatus CopiarLidoComFatos(const TCaminho& sOrigem, std::string_view sConteudo,
                                     const TAtributosArquivo& atributos, const TCaminho& sDestino,
                                     TFatosCopia& fatos) {
    fatos = {};
    fatos.origem = atributos.fatos;
    TStatus status = CopiarLido(sOrigem, sConteudo, atributos, sDestino);
    bool bAusente = false;
    fatos.bConhecidos = status.bOk && atributos.fatos.bMudancaConhecida &&
                        Fatos(sDestino, fatos.destino, bAusente).bOk;
    return status;
  }
  // True when both paths name the same existing file (links followed).
  virtual bool MesmoArquivo(const TCaminho& sA, const TCaminho& sB) = 0;
  // Opens a regular file (links followed) to read it at any offset. Something that is not a
  // regular file is an error.
  virtual TAberturaArquivo AbrirArquivo(const TCaminho& sCaminho) = 0;
  // Writes a new file over sDestino with the bytes of fluxo, read to their end, and gives it
  // modificacao as its last-modification time; like CopiarArquivo, sDestino is replaced only
  // when the file is complete. When fluxo fails its error is returned: sDestino is then as it
  // was and no temporary file is left.
  virtual TStatus GravarFluxo(TFluxoLeitura& fluxo, const TInstante& modificacao,
                              const TCaminho& sDestino) = 0;
  // Gives sDestino this last-modification time; nothing else is written.
  virtual TStatus DefinirDataModificacao(const TCaminho& sDestino,
                                         const TInstante& modificacao) = 0;
  // The facts of a regular file (links followed), without opening it for reading where the
  // system allows. bAusente when nothing has that name; something that is not a regular file is
  // an error.
  virtual TStatus Fatos(const TCaminho& sCaminho, TFatosArquivo& fatos, bool& bAusente) = 0;
  // Writes sBytes at iPosicao of the existing file sCaminho, which then ends with them: what
  // followed is cut off. Not made durable at once (a cache, which reads whole or not at all).
  virtual TStatus GravarEm(const TCaminho& sCaminho, std::uint64_t iPosicao,
                           std::string_view sBytes) = 0;
};

// The real disk of this machine.
TSistemaArquivos& SistemaArquivosPadrao();

// The identity of a folder on that disk; none when the system will not give it (it then matches
// nothing).
inline std::optional<TIdPasta> IdDaPasta(const TCaminho& sPasta, TSistemaArquivos& sistema) {
  const std::unique_ptr<TBuscaPasta> busca = sistema.AbrirBusca(sPasta);
  if (!busca) {
    return std::nullopt;
  }
  const TIdPasta id = busca->Id();
  return id == TIdPasta{} ? std::nullopt : std::optional<TIdPasta>(id);
}

}  // namespace ordivax
