// The real disk on POSIX systems: opendir/readdir, reads and comparisons, copy_file_range with a
// read/write fallback into a new file made complete or not at all (gravar_novo_posix.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disco/descritor_posix.h"
#include "disco/fatos_posix.h"
#include "disco/gravar_novo_posix.h"
#include "disco/sistema_arquivos.h"
#include "disco/textos.h"
#include "validation/memoria_da_thread.h"

namespace ordivax {

namespace {

class TBuscaPosix : public TBuscaPasta {
 public:
  explicit TBuscaPosix(DIR* dir) : fDir(dir) {}
  ~TBuscaPosix() override { ::closedir(fDir); }

  bool Proxima(TEntradaPasta& entrada) override {
    errno = 0;
    const dirent* d = ::readdir(fDir);
    if (d == nullptr) {
      return false;
    }
    entrada.sNome = d->d_name;
    entrada.iAtributos = 0;
    bool bPasta = d->d_type == DT_DIR;
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      // A link to a folder counts as a folder, like a junction on Windows.
      struct stat st {};
      bPasta = ::fstatat(::dirfd(fDir), d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (bPasta) {
      entrada.iAtributos |= faDirectory;
    }
    return true;
  }

  TIdPasta Id() override {
    struct stat st {};
    if (::fstat(::dirfd(fDir), &st) != 0) {
      return {};
    }
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  }

 private:
  DIR* fDir;
};

bool EhPasta(const char* sCaminho) {
  struct stat st {};
  return ::stat(sCaminho, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates sPasta and its missing parents; 0 or the error. The folder is made first and its
// parents only when they are missing: a run makes thousands of month folders under a model
// folder that exists, one mkdir each.
int CriarPastas(const std::string& sPasta) {
  if (::mkdir(sPasta.c_str(), 0777) == 0) {
    return 0;
  }
  const int iErro = errno;
  if (iErro == EEXIST) {
    return EhPasta(sPasta.c_str()) ? 0 : ENOTDIR;
  }
  std::size_t iFim = sPasta.find_last_not_of('/');
  iFim = iFim == std::string::npos ? 0 : sPasta.find_last_of('/', iFim);
  if (iErro != ENOENT || iFim == std::string::npos || iFim == 0) {
    return iErro;
  }
  if (const int iErroPai = CriarPastas(sPasta.substr(0, iFim))) {
    return iErroPai;
  }
  if (::mkdir(sPasta.c_str(), 0777) == 0) {
    return 0;
  }
  return errno == EEXIST && EhPasta(sPasta.c_str()) ? 0 : errno;
}

int AbrirLeitura(const char* sCaminho) {
  // O_NONBLOCK keeps a FIFO from blocking the run; O_NOATIME leaves the source's access time
  // alone where the system allows it.
  int iFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
#ifdef O_NOATIME
  const int fd = ::open(sCaminho, iFlags | O_NOATIME);
  if (fd >= 0 || errno != EPERM) {
    return fd;
  }
#endif
  return ::open(sCaminho, iFlags);
}

// Writes all n bytes of buf; false, with errno set, when the system will not take them.
bool EscreverTudo(int fd, const char* buf, std::size_t n) {
  for (std::size_t nFeito = 0; nFeito < n;) {
    const ssize_t w = ::write(fd, buf + nFeito, n - nFeito);
    if (w < 0 && errno == EINTR) {
      continue;
    }
    if (w <= 0) {
      if (w == 0) {
        errno = EIO;
      }
      return false;
    }
    nFeito += static_cast<std::size_t>(w);
  }
  return true;
}

// Copies src (of nTamanho bytes when it was opened) into dst; false with errno set on failure.
bool CopiarConteudo(int src, int dst, off_t nTamanho) {
#ifdef __linux__
  bool bPrimeira = true;
  for (off_t nCopiados = 0; nCopiados < nTamanho;) {
    const ssize_t n = ::copy_file_range(src, nullptr, dst, nullptr,
                                        static_cast<std::size_t>(nTamanho - nCopiados), 0);
    if (n > 0) {
      bPrimeira = false;
      nCopiados += n;
      continue;
    }
    if (n == 0) {
      return true;  // the file shrank while it was copied
    }
    if (errno == EINTR) {
      continue;
    }
    const bool bSemSuporte = errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                             errno == EINVAL || errno == EBADF;
    if (!(bPrimeira && bSemSuporte)) {
      return false;
    }
    break;  // this pair of file systems cannot copy in the kernel: read and write instead
  }
  if (!bPrimeira || nTamanho == 0) {
    return true;
  }
#else
  (void)nTamanho;
#endif
  std::vector<char> buffer(std::size_t{1} << 17);
  for (;;) {
    const ssize_t n = ::read(src, buffer.data(), buffer.size());
    if (n == 0) {
      return true;
    }
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (!EscreverTudo(dst, buffer.data(), static_cast<std::size_t>(n))) {
      return false;
    }
  }
}

TInstante Instante(const timespec& t) {
  return {static_cast<std::int64_t>(t.tv_sec), static_cast<std::uint32_t>(t.tv_nsec)};
}

timespec Timespec(const TInstante& instante) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(instante.iSegundos);
  t.tv_nsec = static_cast<long>(instante.nNanossegundos);
  return t;
}

class TArquivoPosix : public TArquivoLeitura {
 public:
  TArquivoPosix(int fd, const struct stat& st) : fd_(fd), fSt(st) {}
  std::uint64_t Tamanho() const override { return static_cast<std::uint64_t>(fSt.st_size); }
  TInstante Modificacao() const override { return Instante(fSt.st_mtim); }
  TStatus LerEm(std::uint64_t iPosicao, char* pDestino, std::size_t n,
                std::size_t& nLidos) override {
    nLidos = 0;
    while (nLidos < n) {
      const ssize_t r =
          ::pread(fd_.get(), pDestino + nLidos, n - nLidos, static_cast<off_t>(iPosicao + nLidos));
      if (r < 0 && errno == EINTR) {
        continue;
      }
      if (r < 0) {
        return TStatus::Erro(TextoErro(errno));
      }
      if (r == 0) {
        break;
      }
      nLidos += static_cast<std::size_t>(r);
    }
    return TStatus::Ok();
  }

 private:
  TDescritor fd_;
  struct stat fSt;
};

// Reads up to nTamanho bytes into buf; the count read (short only at the end of the file), or -1
// with errno set.
ssize_t LerTudo(int fd, char* buf, std::size_t nTamanho) {
  std::size_t nLidos = 0;
  while (nLidos < nTamanho) {
    const ssize_t n = ::read(fd, buf + nLidos, nTamanho - nLidos);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (n == 0) {
      break;
    }
    nLidos += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(nLidos);
}

// Tells whether two regular files, both nTamanho bytes long when they were opened, hold the same
// bytes. Each is read in blocks; a file that changes length meanwhile is not equal.
TStatus ConteudosIguais(int a, int b, std::size_t nTamanho, bool& bIguais) {
  bIguais = false;
  constexpr std::size_t kBloco = std::size_t{1} << 16;
  thread_local std::vector<char>* pBufA = nullptr;
  thread_local std::vector<char>* pBufB = nullptr;
  std::vector<char>& bufA = MemoriaDaThread(pBufA, [] { return new std::vector<char>(kBloco); });
  std::vector<char>& bufB = MemoriaDaThread(pBufB, [] { return new std::vector<char>(kBloco); });
  for (std::size_t nFeito = 0; nFeito < nTamanho;) {
    const std::size_t nBloco = std::min(kBloco, nTamanho - nFeito);
    const ssize_t na = LerTudo(a, bufA.data(), nBloco);
    const ssize_t nb = na < 0 ? -1 : LerTudo(b, bufB.data(), nBloco);
    if (na < 0 || nb < 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    if (na != static_cast<ssize_t>(nBloco) || nb != na ||
        std::memcmp(bufA.data(), bufB.data(), nBloco) != 0) {
      return TStatus::Ok();
    }
    nFeito += nBloco;
  }
  bIguais = true;
  return TStatus::Ok();
}

class TSistemaPosix : public TSistemaArquivos {
 public:
  std::unique_ptr<TBuscaPasta> AbrirBusca(const TCaminho& sPasta) override {
    DIR* dir = ::opendir(sPasta.c_str());
    if (dir == nullptr) {
      return nullptr;
    }
    return std::make_unique<TBuscaPosix>(dir);
  }

  bool DiretorioExiste(const TCaminho& sCaminho) override {
    return !sCaminho.empty() && EhPasta(sCaminho.c_str());
  }

  TStatus ForceDirectories(const TCaminho& sCaminho) override {
    if (sCaminho.empty()) {
      return TStatus::Erro(TextoErro(ENOENT));
    }
    const int iErro = CriarPastas(sCaminho);
    return iErro == 0 ? TStatus::Ok() : TStatus::Erro(TextoErro(iErro));
  }

  TStatus CopiarArquivo(const TCaminho& sOrigem, const TCaminho& sDestino) override {
    return Copiar(sOrigem, sDestino, nullptr);
  }

  TStatus CopiarArquivoComFatos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                TFatosCopia& fatos) override {
    return Copiar(sOrigem, sDestino, &fatos);
  }

  TStatus CompararArquivos(const TCaminho& sA, const TCaminho& sB, bool& bIguais) override {
    bIguais = false;
    TDescritor a(AbrirLeitura(sA.c_str()));
    TDescritor b(AbrirLeitura(sB.c_str()));
    for (int fd : {a.get(), b.get()}) {
      if (fd >= 0) {  // O_NONBLOCK kept a FIFO from blocking the open; it must not cut reads
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      }
    }
    if (a.get() < 0 || b.get() < 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    struct stat sta {};
    struct stat stb {};
    if (::fstat(a.get(), &sta) != 0 || ::fstat(b.get(), &stb) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    if (!S_ISREG(sta.st_mode) || !S_ISREG(stb.st_mode) || sta.st_size != stb.st_size) {
      return TStatus::Ok();
    }
    return ConteudosIguais(a.get(), b.get(), static_cast<std::size_t>(sta.st_size), bIguais);
  }

  TStatus CompararComDestino(const TCaminho& sOrigem, const TCaminho& sDestino,
                             TComparacao& comparacao) override {
    // A re-run over an organized tree does this for every file: as few calls as will do.
    comparacao = TComparacao::Diferente;
    TDescritor dst(AbrirLeitura(sDestino.c_str()));
    if (dst.get() < 0) {
      if (errno == ENOENT) {
        comparacao = TComparacao::Ausente;
        return TStatus::Ok();
      }
      return TStatus::Erro(TextoErro(errno));
    }
    struct stat stDestino {};
    if (::fstat(dst.get(), &stDestino) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    TDescritor src(AbrirLeitura(sOrigem.c_str()));
    struct stat stOrigem {};
    if (src.get() < 0 || ::fstat(src.get(), &stOrigem) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    if (!S_ISREG(stOrigem.st_mode)) {
      return TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
    }
    if (!S_ISREG(stDestino.st_mode) || stOrigem.st_size != stDestino.st_size) {
      return TStatus::Ok();
    }
    // Both are regular files, on which O_NONBLOCK has no effect.
    bool bIguais = false;
    const TStatus status =
        ConteudosIguais(src.get(), dst.get(), static_cast<std::size_t>(stOrigem.st_size), bIguais);
    if (status.bOk && bIguais) {
      const bool bMesmaData = stOrigem.st_mtim.tv_sec == stDestino.st_mtim.tv_sec &&
                              stOrigem.st_mtim.tv_nsec == stDestino.st_mtim.tv_nsec;
      comparacao = bMesmaData ? TComparacao::Igual : TComparacao::SoDataDiferente;
    }
    return status;
  }

  TStatus CopiarDataModificacao(const TCaminho& sOrigem, const TCaminho& sDestino) override {
    struct stat st {};
    if (::stat(sOrigem.c_str(), &st) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    const timespec tempos[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (::utimensat(AT_FDCWD, sDestino.c_str(), tempos, 0) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    return TStatus::Ok();
  }

  TStatus GravarArquivo(const TCaminho& sCaminho, std::string_view sConteudo) override {
    TCaminho sTemporario;
    TDescritor fd;
    if (TStatus status = CriarTemporario(sCaminho, 0666, fd, sTemporario); !status.bOk) {
      return status;
    }
    if (!EscreverTudo(fd.get(), sConteudo.data(), sConteudo.size())) {
      const int iErro = errno;
      ::unlink(sTemporario.c_str());
      return TStatus::Erro(TextoErro(iErro));
    }
    if (::fsync(fd.get()) != 0 || fd.Fechar() != 0 ||
        ::rename(sTemporario.c_str(), sCaminho.c_str()) != 0) {
      const int iErro = errno;
      ::unlink(sTemporario.c_str());
      return TStatus::Erro(TextoErro(iErro));
    }
    return TStatus::Ok();
  }

  TStatus LerArquivo(const TCaminho& sCaminho, std::size_t nMaximo, std::string& sConteudo,
                     bool& bGrandeDemais) override {
    struct stat st {};
    return LerComEstado(sCaminho, nMaximo, sConteudo, bGrandeDemais, st);
  }

  TStatus LerParaCopiar(const TCaminho& sCaminho, std::size_t nMaximo, std::string& sConteudo,
                        bool& bGrandeDemais, std::optional<TAtributosArquivo>& atributos) override {
    atributos.reset();
    struct stat st {};
    TStatus status = LerComEstado(sCaminho, nMaximo, sConteudo, bGrandeDemais, st);
    if (status.bOk && !bGrandeDemais) {
      atributos = TAtributosArquivo{static_cast<std::uint32_t>(st.st_mode & 0777),
                                    Instante(st.st_mtim), FatosDe(st, sCaminho)};
    }
    return status;
  }

  TStatus CopiarLido(const TCaminho& /*sOrigem*/, std::string_view sConteudo,
                     const TAtributosArquivo& atributos, const TCaminho& sDestino) override {
    return EscreverLido(sConteudo, atributos, sDestino, nullptr);
  }

  TStatus CopiarLidoComFatos(const TCaminho& /*sOrigem*/, std::string_view sConteudo,
                             const TAtributosArquivo& atributos, const TCaminho& sDestino,
                             TFatosCopia& fatos) override {
    fatos = {};
    fatos.origem = atributos.fatos;
    std::optional<struct stat> depois;
    TStatus status = EscreverLido(sConteudo, atributos, sDestino, &depois);
    if (status.bOk && depois && atributos.fatos.bMudancaConhecida) {
      fatos.destino = FatosDe(*depois, sDestino);
      fatos.bConhecidos = true;
    }
    return status;
  }

  TStatus RemoverArquivo(const TCaminho& sCaminho) override {
    return ::unlink(sCaminho.c_str()) == 0 ? TStatus::Ok() : TStatus::Erro(TextoErro(errno));
  }

  TStatus Renomear(const TCaminho& sDe, const TCaminho& sPara) override {
    return ::rename(sDe.c_str(), sPara.c_str()) == 0 ? TStatus::Ok()
                                                     : TStatus::Erro(TextoErro(errno));
  }

  bool MesmoArquivo(const TCaminho& sA, const TCaminho& sB) override {
    struct stat sta {};
    struct stat stb {};
    return ::stat(sA.c_str(), &sta) == 0 && ::stat(sB.c_str(), &stb) == 0 &&
           sta.st_dev == stb.st_dev && sta.st_ino == stb.st_ino;
  }

  TAberturaArquivo AbrirArquivo(const TCaminho& sCaminho) override {
    TAberturaArquivo r;
    const int fd = AbrirLeitura(sCaminho.c_str());
    if (fd < 0) {
      r.bAusente = errno == ENOENT;
      r.status = TStatus::Erro(TextoErro(errno));
      return r;
    }
    TDescritor descritor(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      r.status = TStatus::Erro(TextoErro(errno));
      return r;
    }
    // O_NONBLOCK, which kept a FIFO from blocking the open, has no effect on a regular file.
    if (!S_ISREG(st.st_mode)) {
      r.status = TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
      return r;
    }
    r.arquivo = std::make_unique<TArquivoPosix>(descritor.Soltar(), st);
    return r;
  }

  TStatus GravarFluxo(TFluxoLeitura& fluxo, const TInstante& modificacao,
                      const TCaminho& sDestino) override {
    // Like any new file: read and write for all, less what the umask takes away.
    return GravarNovo(sDestino, 0666, Timespec(modificacao), [&](int dst) {
      thread_local std::vector<char>* pBuffer = nullptr;
      std::vector<char>& buffer =
          MemoriaDaThread(pBuffer, [] { return new std::vector<char>(std::size_t{1} << 17); });
      for (;;) {
        std::size_t n = 0;
        if (TStatus status = fluxo.Ler(buffer.data(), buffer.size(), n); !status.bOk) {
          return status;
        }
        if (n == 0) {
          return TStatus::Ok();
        }
        if (!EscreverTudo(dst, buffer.data(), n)) {
          return TStatus::Erro(TextoErro(errno));
        }
      }
    });
  }

  TStatus DefinirDataModificacao(const TCaminho& sDestino, const TInstante& modificacao) override {
    const timespec tempos[2] = {{0, UTIME_OMIT}, Timespec(modificacao)};
    if (::utimensat(AT_FDCWD, sDestino.c_str(), tempos, 0) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    return TStatus::Ok();
  }

  TStatus Fatos(const TCaminho& sCaminho, TFatosArquivo& fatos, bool& bAusente) override {
    fatos = {};
    bAusente = false;
    struct stat st {};
    if (::stat(sCaminho.c_str(), &st) != 0) {
      bAusente = errno == ENOENT;
      return TStatus::Erro(TextoErro(errno));
    }
    if (!S_ISREG(st.st_mode)) {
      return TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
    }
    fatos = FatosDe(st, sCaminho);
    return TStatus::Ok();
  }

  TStatus GravarEm(const TCaminho& sCaminho, std::uint64_t iPosicao,
                   std::string_view sBytes) override {
    TDescritor fd(::open(sCaminho.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::ftruncate(fd.get(), static_cast<off_t>(iPosicao)) != 0 ||
        ::lseek(fd.get(), static_cast<off_t>(iPosicao), SEEK_SET) < 0 ||
        !EscreverTudo(fd.get(), sBytes.data(), sBytes.size())) {
      return TStatus::Erro(TextoErro(errno));
    }
    return fd.Fechar() == 0 ? TStatus::Ok() : TStatus::Erro(TextoErro(errno));
  }

 private:
  // A whole file over sDestino; with fatos, the source's as opened and the target's once named.
  static TStatus Copiar(const TCaminho& sOrigem, const TCaminho& sDestino, TFatosCopia* fatos) {
    TDescritor src(AbrirLeitura(sOrigem.c_str()));
    if (src.get() < 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    struct stat st {};
    if (::fstat(src.get(), &st) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    // O_NONBLOCK, which kept a FIFO from blocking the open, has no effect on a regular file.
    if (!S_ISREG(st.st_mode)) {
      return TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
    }
    std::optional<struct stat> depois;
    TStatus status = GravarNovo(
        sDestino, st.st_mode & 0777, st.st_mtim,
        [&](int dst) {
          return CopiarConteudo(src.get(), dst, st.st_size) ? TStatus::Ok()
                                                            : TStatus::Erro(TextoErro(errno));
        },
        fatos != nullptr ? &depois : nullptr);
    if (fatos != nullptr) {
      *fatos = {};
      if (status.bOk && depois) {
        *fatos = TFatosCopia{FatosDe(st, sOrigem), FatosDe(*depois, sDestino), true};
      }
    }
    return status;
  }

  static TStatus EscreverLido(std::string_view sConteudo, const TAtributosArquivo& atributos,
                              const TCaminho& sDestino, std::optional<struct stat>* depois) {
    return GravarNovo(
        sDestino, static_cast<mode_t>(atributos.iModo), Timespec(atributos.modificacao),
        [&](int dst) {
          return EscreverTudo(dst, sConteudo.data(), sConteudo.size())
                     ? TStatus::Ok()
                     : TStatus::Erro(TextoErro(errno));
        },
        depois);
  }

  // Reads a whole regular file of at most nMaximo bytes, as LerArquivo says; st is what the file
  // was when opened.
  static TStatus LerComEstado(const TCaminho& sCaminho, std::size_t nMaximo, std::string& sConteudo,
                              bool& bGrandeDemais, struct stat& st) {
    sConteudo.clear();
    bGrandeDemais = false;
    TDescritor fd(AbrirLeitura(sCaminho.c_str()));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
      return TStatus::Erro(TextoErro(errno));
    }
    if (!S_ISREG(st.st_mode)) {
      return TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
    }
    if (static_cast<std::uint64_t>(st.st_size) > nMaximo) {
      bGrandeDemais = true;
      return TStatus::Ok();
    }
    // What the size read at the open promises, and one byte more to tell a file that grew
    // meanwhile. A regular file usually gives all it has to one read; a short read (a network
    // file system) is followed by more until the promised size or the end.
    const auto nTamanho = static_cast<std::size_t>(st.st_size);
    sConteudo.resize(nTamanho + 1);
    std::size_t nLidos = 0;
    while (nLidos < nTamanho) {
      const ssize_t n = ::read(fd.get(), sConteudo.data() + nLidos, sConteudo.size() - nLidos);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        sConteudo.clear();
        return TStatus::Erro(TextoErro(errno));
      }
      if (n == 0) {
        break;
      }
      nLidos += static_cast<std::size_t>(n);
    }
    sConteudo.resize(nLidos);
    if (sConteudo.size() > nMaximo) {
      sConteudo.clear();
      bGrandeDemais = true;
    }
    return TStatus::Ok();
  }
};

}  // namespace

TSistemaArquivos& SistemaArquivosPadrao() {
  static TSistemaPosix sistema;
  return sistema;
}

}  // namespace ordivax
