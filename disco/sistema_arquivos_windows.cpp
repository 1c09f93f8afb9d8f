// The real disk on Windows: FindFirstFileExW/FindNextFileW, CopyFileW to a temporary file and
// MoveFileExW over the target. Every call uses the wide-character API with the "\\?\" form of
// its path, so that paths past 260 characters are listed and copied like any other.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "disco/erros_comuns.h"
#include "disco/sistema_arquivos.h"
#include "disco/textos.h"
#include "validation/memoria_da_thread.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// A plain prefix test on the raw characters: case counts, and a string shorter than the prefix
// never matches.
bool ComecaCom(const std::wstring& s, std::wstring_view sPrefixo) {
  return s.size() >= sPrefixo.size() && std::wstring_view(s).substr(0, sPrefixo.size()) == sPrefixo;
}

}  // namespace

// Turns a usual path into the "\\?\" form: "C:\a\b.txt" becomes "\\?\C:\a\b.txt" and "\\srv\dados"
// becomes "\\?\UNC\srv\dados". An empty path, or one already in the extended or device form, comes
// back untouched, so applying it twice does no harm.
std::wstring CaminhoEstendido(const std::wstring& sCaminho) {
  if (sCaminho.empty() || ComecaCom(sCaminho, L"\\\\?\\") || ComecaCom(sCaminho, L"\\\\.\\")) {
    return sCaminho;
  }
  // The path has to be made absolute first, because Windows does not interpret ".", ".." or "/"
  // once the "\\?\" prefix is there. The buffer starts at 1024 characters or more; a long current
  // folder can still make the full path outgrow it, hence the loop.
  std::wstring sCompleto(std::max<std::size_t>(sCaminho.size() + MAX_PATH, 1024), L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(sCaminho.c_str(), static_cast<DWORD>(sCompleto.size()),
                                     sCompleto.data(), nullptr);
    if (n == 0) {
      return sCaminho;  // cannot be resolved: the call will report why
    }
    // On success n leaves out the terminating null, so it is below the buffer size, and the resize
    // cuts off the unused tail. Otherwise n is the size required, and the next turn has room for
    // it.
    if (n < sCompleto.size()) {
      sCompleto.resize(n);
      break;
    }
    sCompleto.resize(n);  // n counts the terminating null when the buffer was short
  }
  if (ComecaCom(sCompleto, L"\\\\?\\") || ComecaCom(sCompleto, L"\\\\.\\")) {
    return sCompleto;  // a device name such as NUL resolves to the device namespace
  }
  if (ComecaCom(sCompleto, L"\\\\")) {
    // substr(2) drops the two leading backslashes, since "UNC\" takes their place before the
    // server name.
    return L"\\\\?\\UNC\\" + sCompleto.substr(2);
  }
  return L"\\\\?\\" + sCompleto;
}

namespace {

// Takes the error number as a value, so callers read GetLastError() in the argument, before the
// calls made here can overwrite it.
std::string TextoErro(DWORD iErro) {
  // The common ones in Portuguese, whatever the language of this Windows; the rest as it says.
  if (const std::optional<TErroComum> erro = ErroComum(iErro)) {
    return std::string(TextoDoErro(*erro));
  }
  wchar_t* pTexto = nullptr;
  // With ALLOCATE_BUFFER the function allocates the text itself and stores its address in pTexto,
  // which is why the address of the pointer is passed as if it were a buffer. IGNORE_INSERTS is
  // needed because no arguments are given for the placeholders some system messages contain.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, iErro, 0, reinterpret_cast<wchar_t*>(&pTexto), 0, nullptr);
  std::u16string s;
  if (n > 0 && pTexto != nullptr) {
    s.assign(pTexto, pTexto + n);
    // System messages end with a line break, which would split the sentence this text is put into.
    while (!s.empty() && (s.back() == u'\n' || s.back() == u'\r' || s.back() == u' ')) {
      s.pop_back();
    }
  }
  // The system allocated the buffer, so LocalFree releases it; on failure pTexto is still null,
  // which LocalFree accepts.
  LocalFree(pTexto);
  if (s.empty()) {
    // Without a system text the number itself is shown, such as "erro 12345".
    return Formatar(textos_disco::kErroDoSistema, {std::to_string(iErro)});
  }
  return Utf16ParaUtf8(s);
}

// Owns a handle that CloseHandle closes, and closes it on each way out of a scope. Copying is
// disabled, as two owners would close the same handle twice. Search handles do not belong here:
// they need FindClose, which TBuscaWindows calls.
class THandle {
 public:
  explicit THandle(HANDLE h) : h_(h) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, other calls with null; neither may be
    // closed, so both count as no handle.
    if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr) {
      CloseHandle(h_);
    }
  }
  HANDLE get() const { return h_; }
  bool valido() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

 private:
  HANDLE h_;
};

// Shares reading, writing and deletion, so an open here neither keeps other programs from changing
// or renaming the file nor fails because one already has it open for writing with sharing allowed.
// The caller owns the handle, and on failure reads GetLastError() before anything else.
HANDLE AbrirParaLeitura(const TCaminho& sCaminho, DWORD iFlags, DWORD iAcesso = GENERIC_READ) {
  return CreateFileW(CaminhoEstendido(sCaminho).c_str(), iAcesso,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     iFlags, nullptr);
}

// A folder opened only to read its attributes and identity (links followed).
HANDLE AbrirPasta(const TCaminho& sCaminho) {
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. The same call opens ordinary
  // files too, which MesmoArquivo relies on.
  return AbrirParaLeitura(sCaminho, FILE_FLAG_BACKUP_SEMANTICS, FILE_READ_ATTRIBUTES);
}

// Walks one folder. FindFirstFileExW opens the search and yields its first entry in the same call,
// so the object is built with that entry already in fDados. It owns the search handle.
class TBuscaWindows : public TBuscaPasta {
 public:
  TBuscaWindows(HANDLE h, const WIN32_FIND_DATAW& primeira, TCaminho sPasta)
      : fBusca(h), fDados(primeira), fsPasta(std::move(sPasta)) {}
  ~TBuscaWindows() override { FindClose(fBusca); }

  bool Proxima(TEntradaPasta& entrada) override {
    // The first call hands out the entry that came with the search; calling FindNextFileW at once
    // would lose it. Later calls overwrite fDados. Names are not filtered, so "." and ".." come
    // through when the system lists them.
    if (!fbPrimeiraLida) {
      fbPrimeiraLida = true;
    } else if (!FindNextFileW(fBusca, &fDados)) {
      return false;
    }
    entrada.sNome = fDados.cFileName;
    entrada.iAtributos = fDados.dwFileAttributes;
    return true;
  }

  // The search handle tells nothing about the folder's identity, so the folder is opened by its
  // path for a moment. If that fails the result is a default TIdPasta.
  TIdPasta Id() override {
    THandle h(AbrirPasta(fsPasta));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.valido() || !GetFileInformationByHandle(h.get(), &info)) {
      return {};
    }
    // The two halves of the file index form one 64-bit number: high 1 and low 5 give 4294967301.
    // The index identifies a file only within its volume, so the volume serial goes with it.
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  }

 private:
  HANDLE fBusca;
  WIN32_FIND_DATAW fDados;
  TCaminho fsPasta;
  bool fbPrimeiraLida = false;
};

// Shared by all threads; the atomic increment gives each call its own number. It starts at 0 in
// each process, which is why the process id is in the name as well.
std::atomic<std::uint64_t> gnTemporarios{0};

// A name beside sDestino for a file written whole and then renamed over it.
TCaminho NomeTemporario(const TCaminho& sDestino) {
  // For "dados.txt" in process 4120 the first name is "dados.txt.ordivax-4120-0.tmp". Staying in
  // the target's folder matters: the renames below do not allow a copy, so they would fail across
  // volumes.
  return sDestino + L".ordivax-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(gnTemporarios++) + L".tmp";
}

// The length of the part of an extended path that cannot be created: "\\?\C:\" or
// "\\?\UNC\server\share".
std::size_t TamanhoDaRaiz(const std::wstring& s) {
  if (ComecaCom(s, L"\\\\?\\UNC\\")) {
    // Position 8 is the first character after "\\?\UNC\". In "\\?\UNC\srv\dados\x" the separators
    // are found at 11 and then 17, so the result is 17. With no folder after the share the whole
    // string is the root.
    std::size_t i = s.find(L'\\', 8);                               // after the server
    i = i == std::wstring::npos ? s.size() : s.find(L'\\', i + 1);  // after the share
    return i == std::wstring::npos ? s.size() : i;
  }
  // "\\?\C:\" has 7 characters; min covers a shorter string.
  return std::min<std::size_t>(s.size(), 7);
}

// Creates a folder (extended form, no trailing separator) with every missing parent; the
// system's error, or ERROR_SUCCESS.
DWORD CriarPastas(const std::wstring& sPasta) {
  // Tries the folder itself first, so the usual case of an existing parent costs one call. With
  // "\\?\C:\a\b\c" and nothing there, the calls go down to "a", which is created, and then "b" and
  // "c" are made on the way back.
  if (CreateDirectoryW(sPasta.c_str(), nullptr)) {
    return ERROR_SUCCESS;
  }
  DWORD iErro = GetLastError();
  if (iErro == ERROR_ALREADY_EXISTS) {
    const DWORD iAtributos = GetFileAttributesW(sPasta.c_str());
    // Something that is not a folder has the name: that is what the user is to hear.
    return iAtributos != INVALID_FILE_ATTRIBUTES && (iAtributos & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? ERROR_SUCCESS
               : ERROR_DIRECTORY;
  }
  const std::size_t iSeparador = sPasta.find_last_of(L'\\');
  // Only ERROR_PATH_NOT_FOUND means that a parent is missing; any other error would come back
  // unchanged after creating parents. The recursion ends at the root: in "\\?\C:\a" the last
  // separator is at 6, not above 7, while in "\\?\C:\a\b" it is at 8 and "a" is tried.
  if (iErro != ERROR_PATH_NOT_FOUND || iSeparador == std::wstring::npos ||
      iSeparador <= TamanhoDaRaiz(sPasta)) {
    return iErro;
  }
  iErro = CriarPastas(sPasta.substr(0, iSeparador));
  if (iErro != ERROR_SUCCESS) {
    return iErro;
  }
  // Another thread or program may have created the folder since the first attempt, so finding it
  // there counts as success.
  if (CreateDirectoryW(sPasta.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    return ERROR_SUCCESS;
  }
  return GetLastError();
}

// Reads two files of the same size to their ends and tells whether their bytes are the same.
TStatus ConteudosIguais(HANDLE a, HANDLE b, bool& bIguais) {
  // Stays false on an error, so bIguais means something only together with an Ok status.
  bIguais = false;
  constexpr DWORD kBloco = 1u << 16;
  // Two separate buffers of 64 KiB, since both blocks are compared while in memory. They are per
  // thread, so comparisons running at the same time do not share them.
  thread_local std::vector<char>* pBufA = nullptr;
  thread_local std::vector<char>* pBufB = nullptr;
  std::vector<char>& bufA = MemoriaDaThread(pBufA, [] { return new std::vector<char>(kBloco); });
  std::vector<char>& bufB = MemoriaDaThread(pBufB, [] { return new std::vector<char>(kBloco); });
  for (;;) {
    DWORD na = 0;
    DWORD nb = 0;
    if (!ReadFile(a, bufA.data(), kBloco, &na, nullptr) ||
        !ReadFile(b, bufB.data(), kBloco, &nb, nullptr)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    // Different counts mean that one file ended earlier, for instance because it changed after the
    // sizes were compared. Testing them first also keeps memcmp within the bytes read from both.
    if (na != nb || std::memcmp(bufA.data(), bufB.data(), na) != 0) {
      return TStatus::Ok();
    }
    // Both files ended together with no difference found; two empty files get here on the first
    // turn.
    if (na == 0) {
      bIguais = true;
      return TStatus::Ok();
    }
  }
}

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeAte1970 = 116444736000000000;

// Splits 100 ns ticks into whole seconds since 1970 and nanoseconds within the second. FileTimeDe
// turns the result back into the same ticks.
TInstante InstanteDe(const FILETIME& ft) {
  const std::int64_t i =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) |
                                ft.dwLowDateTime) -
      kFileTimeAte1970;
  std::int64_t iSegundos = i / 10000000;
  std::int64_t iResto = i % 10000000;
  // C++ division rounds toward zero, which leaves a negative remainder for times before 1970,
  // while the nanoseconds are unsigned. One tick before 1970 is i = -1: 0 seconds and remainder
  // -1, corrected to -1 second and 9999999 ticks, that is 999999900 ns.
  if (iResto < 0) {
    --iSegundos;
    iResto += 10000000;
  }
  return {iSegundos, static_cast<std::uint32_t>(iResto * 100)};
}

// FILETIME counts in steps of 100 ns, so anything finer is dropped: 150 ns becomes one tick.
FILETIME FileTimeDe(const TInstante& instante) {
  const std::uint64_t i = static_cast<std::uint64_t>(
      instante.iSegundos * 10000000 + instante.nNanossegundos / 100 + kFileTimeAte1970);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(i & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(i >> 32);
  return ft;
}

// An open file that is read by position. It owns the handle. Size and modification time come from
// the information taken at the open and do not follow later changes to the file.
class TArquivoWindows : public TArquivoLeitura {
 public:
  TArquivoWindows(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info) : fh(h), fInfo(info) {}
  ~TArquivoWindows() override { CloseHandle(fh); }
  std::uint64_t Tamanho() const override {
    return (static_cast<std::uint64_t>(fInfo.nFileSizeHigh) << 32) | fInfo.nFileSizeLow;
  }
  TInstante Modificacao() const override { return InstanteDe(fInfo.ftLastWriteTime); }
  // Reads until n bytes are in or the file ends. Ok with nLidos below n therefore means the end of
  // the file; on an error nLidos keeps the count already placed in pDestino.
  TStatus LerEm(std::uint64_t iPosicao, char* pDestino, std::size_t n,
                std::size_t& nLidos) override {
    nLidos = 0;
    while (nLidos < n) {
      // A positioned read: the handle's own position is not used, so threads may share it.
      OVERLAPPED posicao{};
      const std::uint64_t i = iPosicao + nLidos;
      posicao.Offset = static_cast<DWORD>(i & 0xFFFFFFFF);
      posicao.OffsetHigh = static_cast<DWORD>(i >> 32);
      // ReadFile takes a 32-bit count, so a larger request is split into pieces of at most 1 GiB.
      DWORD nBloco = static_cast<DWORD>(std::min<std::size_t>(n - nLidos, 1u << 30));
      DWORD r = 0;
      if (!ReadFile(fh, pDestino + nLidos, nBloco, &r, &posicao)) {
        const DWORD iErro = GetLastError();
        // A read with an explicit offset at or past the end fails with this code instead of
        // returning zero bytes; here it is the normal end.
        if (iErro == ERROR_HANDLE_EOF) {
          break;
        }
        return TStatus::Erro(TextoErro(iErro));
      }
      if (r == 0) {
        break;
      }
      nLidos += r;
    }
    return TStatus::Ok();
  }

 private:
  HANDLE fh;
  BY_HANDLE_FILE_INFORMATION fInfo;
};

// The disk operations. Paths go to the system through CaminhoEstendido, and failures come back as
// a TStatus with the words of TextoErro. CopiarArquivo, GravarArquivo and GravarFluxo fill a
// temporary file beside the target and rename it over, so the target keeps its old content until
// the new one is complete. GravarEm is the exception and changes the file in place.
class TSistemaWindows : public TSistemaArquivos {
 public:
  std::unique_ptr<TBuscaPasta> AbrirBusca(const TCaminho& sPasta) override {
    WIN32_FIND_DATAW dados{};
    // "*" matches every name, with or without a dot, as "*.*" does in the usual form.
    TCaminho sPadrao = CaminhoEstendido(sPasta);
    if (sPadrao.empty() || sPadrao.back() != L'\\') {
      sPadrao.push_back(L'\\');  // a root or a folder typed with its separator has one already
    }
    sPadrao.push_back(L'*');
    // FindExInfoBasic leaves out the short 8.3 names, which nothing here uses, and LARGE_FETCH
    // asks for bigger batches per query.
    HANDLE h = FindFirstFileExW(sPadrao.c_str(), FindExInfoBasic, &dados, FindExSearchNameMatch,
                                nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // A null result means the folder could not be listed; no status goes with it.
    if (h == INVALID_HANDLE_VALUE) {
      return nullptr;
    }
    return std::make_unique<TBuscaWindows>(h, dados, sPasta);
  }

  bool DiretorioExiste(const TCaminho& sCaminho) override {
    if (sCaminho.empty()) {
      return false;
    }
    // Links followed: the folder must open, not only carry the directory flag.
    THandle h(AbrirPasta(sCaminho));
    BY_HANDLE_FILE_INFORMATION info{};
    return h.valido() && GetFileInformationByHandle(h.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  TStatus ForceDirectories(const TCaminho& sCaminho) override {
    std::wstring sEstendido = CaminhoEstendido(sCaminho);
    // CriarPastas takes the parent from the last separator. With a trailing one, the parent of
    // "...\a\" would be "...\a" itself.
    while (sEstendido.size() > 1 && sEstendido.back() == L'\\') {
      sEstendido.pop_back();
    }
    const DWORD iErro = CriarPastas(sEstendido);
    if (iErro != ERROR_SUCCESS) {
      return TStatus::Erro(TextoErro(iErro));
    }
    // CriarPastas can accept a name by its directory flag alone, or because it already exists.
    // Opening it here catches what cannot be entered, such as a link whose target is gone.
    return DiretorioExiste(sCaminho) ? TStatus::Ok() : TStatus::Erro(TextoErro(ERROR_DIRECTORY));
  }

  TStatus CopiarArquivo(const TCaminho& sOrigem, const TCaminho& sDestino) override {
    const std::wstring sOrigemEstendida = CaminhoEstendido(sOrigem);
    TCaminho sTemporario;
    // TRUE makes CopyFileW fail if the name is taken instead of overwriting it. Each turn then
    // takes a new number from NomeTemporario.
    for (int iTentativa = 0;; ++iTentativa) {
      sTemporario = NomeTemporario(sDestino);
      // The system copy keeps the last-modification time and the attributes.
      if (CopyFileW(sOrigemEstendida.c_str(), CaminhoEstendido(sTemporario).c_str(), TRUE)) {
        break;
      }
      const DWORD iErro = GetLastError();
      DeleteFileW(CaminhoEstendido(sTemporario).c_str());
      // Only a taken name is worth another try; a full disk or a denied permission would give the
      // same answer again. The limit keeps the loop finite: it gives up when iTentativa is 101,
      // the 102nd attempt.
      if ((iErro != ERROR_FILE_EXISTS && iErro != ERROR_ALREADY_EXISTS) || iTentativa > 100) {
        return TStatus::Erro(TextoErro(iErro));
      }
    }
    const std::wstring sTemporarioEstendido = CaminhoEstendido(sTemporario);
    // A read-only copy could never be replaced by a later run.
    const DWORD iAtributos = GetFileAttributesW(sTemporarioEstendido.c_str());
    if (iAtributos != INVALID_FILE_ATTRIBUTES && (iAtributos & FILE_ATTRIBUTE_READONLY) != 0) {
      SetFileAttributesW(sTemporarioEstendido.c_str(), iAtributos & ~FILE_ATTRIBUTE_READONLY);
    }
    // Until this rename succeeds sDestino is untouched. If it fails, the temporary is removed and
    // the rename's error is kept first, as DeleteFileW may replace it.
    if (!MoveFileExW(sTemporarioEstendido.c_str(), CaminhoEstendido(sDestino).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
      const DWORD iErro = GetLastError();
      DeleteFileW(sTemporarioEstendido.c_str());
      return TStatus::Erro(TextoErro(iErro));
    }
    return TStatus::Ok();
  }

  // Three outcomes: an error, Ok with bIguais false for different files, Ok with bIguais true for
  // equal ones. Dates and attributes do not count.
  TStatus CompararArquivos(const TCaminho& sA, const TCaminho& sB, bool& bIguais) override {
    bIguais = false;
    THandle a(AbrirParaLeitura(sA, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!a.valido()) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    THandle b(AbrirParaLeitura(sB, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!b.valido()) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    LARGE_INTEGER ta{};
    LARGE_INTEGER tb{};
    if (!GetFileSizeEx(a.get(), &ta) || !GetFileSizeEx(b.get(), &tb)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    // Different sizes settle the question without reading any content.
    if (ta.QuadPart != tb.QuadPart) {
      return TStatus::Ok();
    }
    return ConteudosIguais(a.get(), b.get(), bIguais);
  }

  // Goes from the cheapest test to the dearest: does the target exist, do the sizes match, do the
  // bytes match, and last the dates. The result starts as Diferente and keeps that value on
  // errors, so the status has to be checked first.
  TStatus CompararComDestino(const TCaminho& sOrigem, const TCaminho& sDestino,
                             TComparacao& comparacao) override {
    comparacao = TComparacao::Diferente;
    WIN32_FILE_ATTRIBUTE_DATA destino{};
    if (!GetFileAttributesExW(CaminhoEstendido(sDestino).c_str(), GetFileExInfoStandard,
                              &destino)) {
      const DWORD iErro = GetLastError();
      // Its folder may be missing too (a preview creates none).
      if (iErro == ERROR_FILE_NOT_FOUND || iErro == ERROR_PATH_NOT_FOUND) {
        comparacao = TComparacao::Ausente;
        return TStatus::Ok();
      }
      return TStatus::Erro(TextoErro(iErro));
    }
    THandle a(AbrirParaLeitura(sOrigem, FILE_FLAG_SEQUENTIAL_SCAN));
    BY_HANDLE_FILE_INFORMATION origem{};
    if (!a.valido() || !GetFileInformationByHandle(a.get(), &origem)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    // A folder under the target's name is reported as Diferente, not as an error.
    if ((destino.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        origem.nFileSizeHigh != destino.nFileSizeHigh ||
        origem.nFileSizeLow != destino.nFileSizeLow) {
      return TStatus::Ok();
    }
    THandle b(AbrirParaLeitura(sDestino, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!b.valido()) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    bool bIguais = false;
    const TStatus status = ConteudosIguais(a.get(), b.get(), bIguais);
    if (status.bOk && bIguais) {
      // The dates are compared to the exact tick, with no tolerance.
      const bool bMesmaData =
          CompareFileTime(&origem.ftLastWriteTime, &destino.ftLastWriteTime) == 0;
      comparacao = bMesmaData ? TComparacao::Igual : TComparacao::SoDataDiferente;
    }
    return status;
  }

  TStatus CopiarDataModificacao(const TCaminho& sOrigem, const TCaminho& sDestino) override {
    WIN32_FILE_ATTRIBUTE_DATA origem{};
    if (!GetFileAttributesExW(CaminhoEstendido(sOrigem).c_str(), GetFileExInfoStandard, &origem)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    // Access to the attributes is enough for SetFileTime, so the content is not opened for
    // writing. The two null arguments leave the creation and last-access times as they are.
    THandle h(CreateFileW(CaminhoEstendido(sDestino).c_str(), FILE_WRITE_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valido() || !SetFileTime(h.get(), nullptr, nullptr, &origem.ftLastWriteTime)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    return TStatus::Ok();
  }

  // Empty content is valid: the write loop does not run and an empty file takes the target's
  // place.
  TStatus GravarArquivo(const TCaminho& sCaminho, std::string_view sConteudo) override {
    const std::wstring sTemporario = CaminhoEstendido(NomeTemporario(sCaminho));
    DWORD iErro = ERROR_SUCCESS;
    {
      // The file is opened with no sharing, so the handle must be closed before the rename or the
      // deletion below; the inner block ends for that reason. CREATE_NEW refuses a name that
      // already exists.
      THandle h(CreateFileW(sTemporario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!h.valido()) {
        return TStatus::Erro(TextoErro(GetLastError()));
      }
      for (std::size_t nFeito = 0; nFeito < sConteudo.size() && iErro == ERROR_SUCCESS;) {
        // Pieces of at most 1 MiB keep the count within WriteFile's 32 bits: 2.5 MiB goes out as
        // 1, 1 and 0.5.
        const DWORD nBloco =
            static_cast<DWORD>(std::min<std::size_t>(sConteudo.size() - nFeito, 1u << 20));
        DWORD n = 0;
        if (!WriteFile(h.get(), sConteudo.data() + nFeito, nBloco, &n, nullptr) || n == 0) {
          iErro = GetLastError();
        }
        nFeito += n;
      }
      // The content is flushed to the disk before the rename, so that the final name is not given
      // to data still waiting in the cache.
      if (iErro == ERROR_SUCCESS && !FlushFileBuffers(h.get())) {
        iErro = GetLastError();
      }
    }
    if (iErro != ERROR_SUCCESS) {
      DeleteFileW(sTemporario.c_str());
      return TStatus::Erro(TextoErro(iErro));
    }
    if (!MoveFileExW(sTemporario.c_str(), CaminhoEstendido(sCaminho).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
      iErro = GetLastError();
      DeleteFileW(sTemporario.c_str());
      return TStatus::Erro(TextoErro(iErro));
    }
    return TStatus::Ok();
  }

  // A file above nMaximo is not an error: the status is Ok, bGrandeDemais is true and sConteudo is
  // empty. The caller has to look at both the status and the flag.
  TStatus LerArquivo(const TCaminho& sCaminho, std::size_t nMaximo, std::string& sConteudo,
                     bool& bGrandeDemais) override {
    sConteudo.clear();
    bGrandeDemais = false;
    THandle h(AbrirParaLeitura(sCaminho, FILE_FLAG_SEQUENTIAL_SCAN));
    LARGE_INTEGER tamanho{};
    if (!h.valido() || !GetFileSizeEx(h.get(), &tamanho)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    if (GetFileType(h.get()) != FILE_TYPE_DISK) {
      return TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
    }
    // Checked before the buffer is sized, so a huge file does not cause a huge allocation.
    if (static_cast<std::uint64_t>(tamanho.QuadPart) > nMaximo) {
      bGrandeDemais = true;
      return TStatus::Ok();
    }
    // One byte more than the size read at the open tells a file that grew meanwhile.
    sConteudo.resize(static_cast<std::size_t>(tamanho.QuadPart) + 1);
    std::size_t nLidos = 0;
    for (;;) {
      DWORD n = 0;
      if (!ReadFile(h.get(), sConteudo.data() + nLidos,
                    static_cast<DWORD>(sConteudo.size() - nLidos), &n, nullptr)) {
        const DWORD iErro = GetLastError();
        sConteudo.clear();
        return TStatus::Erro(TextoErro(iErro));
      }
      nLidos += n;
      // A file of 10 bytes gets a buffer of 11: the first read brings 10, the next 0, and the loop
      // ends. If it grew meanwhile, the buffer fills with 11 bytes and the loop ends there.
      if (n == 0 || nLidos == sConteudo.size()) {
        break;
      }
    }
    sConteudo.resize(nLidos);
    // The limit is tested again on what was really read: with nMaximo 10, the eleventh byte of a
    // file that grew makes it too big.
    if (sConteudo.size() > nMaximo) {
      sConteudo.clear();
      bGrandeDemais = true;
    }
    return TStatus::Ok();
  }

  TStatus RemoverArquivo(const TCaminho& sCaminho) override {
    return DeleteFileW(CaminhoEstendido(sCaminho).c_str())
               ? TStatus::Ok()
               : TStatus::Erro(TextoErro(GetLastError()));
  }

  // Replaces an existing sPara. WRITE_THROUGH holds the return until the move has reached the
  // disk. Copying is not allowed, so a move to another volume fails.
  TStatus Renomear(const TCaminho& sDe, const TCaminho& sPara) override {
    return MoveFileExW(CaminhoEstendido(sDe).c_str(), CaminhoEstendido(sPara).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? TStatus::Ok()
               : TStatus::Erro(TextoErro(GetLastError()));
  }

  TAberturaArquivo AbrirArquivo(const TCaminho& sCaminho) override {
    TAberturaArquivo r;
    // A raw handle, not a THandle, because TArquivoWindows takes it over at the end; each earlier
    // return after a successful open closes it by hand. RANDOM_ACCESS suits reads at positions the
    // caller chooses.
    HANDLE h = AbrirParaLeitura(sCaminho, FILE_FLAG_RANDOM_ACCESS);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD iErro = GetLastError();
      // Lets the caller tell a missing file from one that exists but cannot be opened; the status
      // is an error in both cases.
      r.bAusente = iErro == ERROR_FILE_NOT_FOUND || iErro == ERROR_PATH_NOT_FOUND;
      r.status = TStatus::Erro(TextoErro(iErro));
      return r;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) {
      r.status = TStatus::Erro(TextoErro(GetLastError()));
      CloseHandle(h);
      return r;
    }
    if (GetFileType(h) != FILE_TYPE_DISK ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      r.status = TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
      CloseHandle(h);
      return r;
    }
    r.arquivo = std::make_unique<TArquivoWindows>(h, info);
    return r;
  }

  // Writes what fluxo delivers to a temporary file, gives it the date in modificacao and renames
  // it over sDestino. An error from fluxo is returned as it came, and the target is then left
  // alone.
  TStatus GravarFluxo(TFluxoLeitura& fluxo, const TInstante& modificacao,
                      const TCaminho& sDestino) override {
    std::wstring sTemporario;
    TStatus status;
    {
      HANDLE h = INVALID_HANDLE_VALUE;
      for (int iTentativa = 0; h == INVALID_HANDLE_VALUE; ++iTentativa) {
        sTemporario = CaminhoEstendido(NomeTemporario(sDestino));
        h = CreateFileW(sTemporario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        const DWORD iErro = GetLastError();
        // As in CopiarArquivo, only a taken name leads to another attempt. iErro has a meaning
        // only when h is invalid.
        if (h == INVALID_HANDLE_VALUE &&
            ((iErro != ERROR_FILE_EXISTS && iErro != ERROR_ALREADY_EXISTS) || iTentativa > 100)) {
          return TStatus::Erro(TextoErro(iErro));
        }
      }
      THandle arquivo(h);
      thread_local std::vector<char>* pBuffer = nullptr;
      std::vector<char>& buffer =
          MemoriaDaThread(pBuffer, [] { return new std::vector<char>(std::size_t{1} << 17); });
      for (;;) {
        std::size_t n = 0;
        status = fluxo.Ler(buffer.data(), buffer.size(), n);
        // Zero bytes with an Ok status mark the end of the stream.
        if (!status.bOk || n == 0) {
          break;
        }
        DWORD nEscritos = 0;
        if (!WriteFile(arquivo.get(), buffer.data(), static_cast<DWORD>(n), &nEscritos, nullptr) ||
            nEscritos != n) {
          status = TStatus::Erro(TextoErro(GetLastError()));
          break;
        }
      }
      const FILETIME ft = FileTimeDe(modificacao);
      // Set after the last write, because writing updates the modification time and would undo it.
      if (status.bOk && !SetFileTime(arquivo.get(), nullptr, nullptr, &ft)) {
        status = TStatus::Erro(TextoErro(GetLastError()));
      }
    }
    // The block above has closed the file by now; it was opened without sharing, and the rename
    // would fail while it was open.
    if (status.bOk && !MoveFileExW(sTemporario.c_str(), CaminhoEstendido(sDestino).c_str(),
                                   MOVEFILE_REPLACE_EXISTING)) {
      status = TStatus::Erro(TextoErro(GetLastError()));
    }
    // One place removes the temporary for all failures past its creation: reading, writing,
    // setting the date or renaming.
    if (!status.bOk) {
      DeleteFileW(sTemporario.c_str());
    }
    return status;
  }

  // Like CopiarDataModificacao, but with the date given by the caller; FileTimeDe drops what is
  // finer than 100 ns.
  TStatus DefinirDataModificacao(const TCaminho& sDestino, const TInstante& modificacao) override {
    THandle h(CreateFileW(CaminhoEstendido(sDestino).c_str(), FILE_WRITE_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const FILETIME ft = FileTimeDe(modificacao);
    if (!h.valido() || !SetFileTime(h.get(), nullptr, nullptr, &ft)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    return TStatus::Ok();
  }

  // Collects size, times and identity from a single handle, so they all belong to the same file
  // even if the name is given to another meanwhile. A missing file sets bAusente and still returns
  // an error.
  TStatus Fatos(const TCaminho& sCaminho, TFatosArquivo& fatos, bool& bAusente) override {
    fatos = {};
    bAusente = false;
    // Opened for its attributes only: no reading, and no sharing refused to anyone.
    THandle h(AbrirParaLeitura(sCaminho, FILE_FLAG_BACKUP_SEMANTICS, FILE_READ_ATTRIBUTES));
    if (!h.valido()) {
      const DWORD iErro = GetLastError();
      bAusente = iErro == ERROR_FILE_NOT_FOUND || iErro == ERROR_PATH_NOT_FOUND;
      return TStatus::Erro(TextoErro(iErro));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basico{};
    if (!GetFileInformationByHandle(h.get(), &info) ||
        !GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basico, sizeof basico)) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    // BACKUP_SEMANTICS let a folder open above, so it can be refused here with its own text
    // instead of a denied permission.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return TStatus::Erro(std::string(textos_disco::kNaoArquivoComum));
    }
    // Unlike InstanteDe, this gives one signed count of nanoseconds since 1970: one tick after it
    // is 100.
    const auto Nanossegundos = [](std::int64_t i100ns) {
      return (i100ns - kFileTimeAte1970) * 100;
    };
    fatos.nTamanho = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    fatos.iModificacao = Nanossegundos(basico.LastWriteTime.QuadPart);
    // A file system that keeps no change time (FAT, some network shares) gives 0.
    fatos.bMudancaConhecida = basico.ChangeTime.QuadPart != 0;
    // The zero is not converted: it stands for 1601, and that many nanoseconds before 1970, about
    // 1.16e19, does not fit in 64 signed bits.
    fatos.iMudanca = fatos.bMudancaConhecida ? Nanossegundos(basico.ChangeTime.QuadPart) : 0;
    fatos.iDispositivo = info.dwVolumeSerialNumber;
    fatos.iArquivo = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return TStatus::Ok();
  }

  // Cuts the file at iPosicao and writes sBytes from there, so it ends at iPosicao plus their
  // size: 10 bytes at 40 in a file of 100 leave 50. The file must exist, and other writers are
  // refused while it is open. An error midway leaves the cut and the bytes written so far.
  TStatus GravarEm(const TCaminho& sCaminho, std::uint64_t iPosicao,
                   std::string_view sBytes) override {
    THandle h(CreateFileW(CaminhoEstendido(sCaminho).c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER posicao{};
    posicao.QuadPart = static_cast<LONGLONG>(iPosicao);
    // SetEndOfFile acts at the current position, so the pointer has to be moved first; the writes
    // then start at that same place.
    if (!h.valido() || !SetFilePointerEx(h.get(), posicao, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(h.get())) {
      return TStatus::Erro(TextoErro(GetLastError()));
    }
    for (std::size_t nFeito = 0; nFeito < sBytes.size();) {
      const DWORD nBloco =
          static_cast<DWORD>(std::min<std::size_t>(sBytes.size() - nFeito, 1u << 20));
      DWORD n = 0;
      if (!WriteFile(h.get(), sBytes.data() + nFeito, nBloco, &n, nullptr) || n == 0) {
        return TStatus::Erro(TextoErro(GetLastError()));
      }
      nFeito += n;
    }
    return TStatus::Ok();
  }

  // Compares identities, not names, so two spellings, a link and its target, or two hard links
  // count as the same file. Both handles stay open during the comparison. If either path cannot be
  // opened the answer is false.
  bool MesmoArquivo(const TCaminho& sA, const TCaminho& sB) override {
    THandle a(AbrirPasta(sA));
    THandle b(AbrirPasta(sB));
    BY_HANDLE_FILE_INFORMATION ia{};
    BY_HANDLE_FILE_INFORMATION ib{};
    return a.valido() && b.valido() && GetFileInformationByHandle(a.get(), &ia) &&
           GetFileInformationByHandle(b.get(), &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
  }
};

}  // namespace

// The one instance, built on the first call; C++ makes that initialization happen once even with
// several threads. TSistemaWindows has no fields of its own, so callers share no state through it.
TSistemaArquivos& SistemaArquivosPadrao() {
  static TSistemaWindows sistema;
  return sistema;
}

}  // namespace ordivax
