/*
 * Readers of archives are handed out by index, reusing one already open when there is one. Abrir
 * asks Procurar first; on a miss it opens the file or, for an archive inside another, gets the
 * parent by calling itself and inflates the member, then leaves the new reader with Guardar.
 * fMutex covers the list of open readers alone: opening and inflating happen outside it, so a slow
 * file does not hold up other threads, but two of them may open the same archive at once.
 */
#include "organize/arquivos_zip.h"

#include <algorithm>

#include "zip/textos.h"

namespace ordivax {

namespace {

// The bytes of a .zip on disk, read where they are.
class TLeitorDisco : public zip::TLeitorAleatorio {
 public:
  explicit TLeitorDisco(std::unique_ptr<TArquivoLeitura> arquivo) : fArquivo(std::move(arquivo)) {}
  std::uint64_t Tamanho() const override { return fArquivo->Tamanho(); }
  zip::TMotivo Ler(std::uint64_t iPosicao, char* pDestino, std::size_t n) override {
    std::size_t nLidos = 0;
    const TStatus status = fArquivo->LerEm(iPosicao, pDestino, n, nLidos);
    if (!status.bOk) {
      return status.sErro;
    }
    if (nLidos != n) {
      return std::string(textos_zip::kCorrompido);  // it was cut while the run read it
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<TArquivoLeitura> fArquivo;
};

// Tells which of Guardar's two limits a reader counts against.
bool EmMemoria(const std::shared_ptr<zip::TLeitorAleatorio>& leitor) {
  return dynamic_cast<const zip::TLeitorMemoria*>(leitor.get()) != nullptr;
}

}  // namespace

std::uint32_t TArquivosZip::AcrescentarArquivo(TCaminho sCaminho) {
  // The path must not be empty: Abrir takes an empty one as the mark of an archive inside another
  // and would follow iPai, which is 0 here and means nothing.
  fArquivos.push_back({std::move(sCaminho), 0, 0, {}});
  return static_cast<std::uint32_t>(fArquivos.size() - 1);
}

std::uint32_t TArquivosZip::AcrescentarInterno(std::uint32_t iPai, std::uint32_t iMembro,
                                               std::shared_ptr<const std::string> bytes) {
  fArquivos.push_back({TCaminho(), iPai, iMembro, {}});
  const auto iArquivo = static_cast<std::uint32_t>(fArquivos.size() - 1);
  // Kept at once, so that the next Abrir of this archive finds the bytes without inflating them
  // again.
  Guardar(iArquivo, std::make_shared<zip::TLeitorMemoria>(std::move(bytes)));
  return iArquivo;
}

zip::TMotivo TArquivosZip::LerInterno(zip::TLeitorAleatorio& pai, const zip::TMembroZip& membro,
                                      std::shared_ptr<const std::string>& bytes) {
  auto s = std::make_shared<std::string>();
  bool bGrandeDemais = false;
  if (zip::TMotivo m = zip::LerMembroInteiro(pai, membro, kMaximoZipInterno, *s, bGrandeDemais)) {
    return m;
  }
  bytes = std::move(s);
  return std::nullopt;
}

std::shared_ptr<zip::TLeitorAleatorio> TArquivosZip::Procurar(std::uint32_t iArquivo) {
  std::lock_guard trava(fMutex);
  const auto it = std::find_if(fAbertos.begin(), fAbertos.end(),
                               [&](const TAberto& a) { return a.iArquivo == iArquivo; });
  if (it == fAbertos.end()) {
    return nullptr;
  }
  // Moves the node itself to the front, so the iterator stays valid for the line below.
  fAbertos.splice(fAbertos.begin(), fAbertos, it);
  return it->leitor;
}

// Keeps a reader at the front, letting the least recently used go beyond the few of each kind
// kept: the readers in use elsewhere live on until their users are done.
void TArquivosZip::Guardar(std::uint32_t iArquivo, std::shared_ptr<zip::TLeitorAleatorio> leitor) {
  std::lock_guard trava(fMutex);
  if (std::any_of(fAbertos.begin(), fAbertos.end(),
                  [&](const TAberto& a) { return a.iArquivo == iArquivo; })) {
    return;  // another thread opened it meanwhile
  }
  fAbertos.push_front({iArquivo, std::move(leitor)});
  std::size_t nDisco = 0;
  std::size_t nMemoria = 0;
  // Each kind is counted from the most recent on: with nine disk readers the ninth goes, however
  // many memory readers lie between them.
  for (auto it = fAbertos.begin(); it != fAbertos.end();) {
    std::size_t& n = EmMemoria(it->leitor) ? nMemoria : nDisco;
    const std::size_t nMaximo = EmMemoria(it->leitor) ? kNiveisZipInternos : kAbertosEmDisco;
    it = ++n > nMaximo ? fAbertos.erase(it) : std::next(it);
  }
}

std::shared_ptr<zip::TLeitorAleatorio> TArquivosZip::Abrir(std::uint32_t iArquivo,
                                                           std::string& sMotivo) {
  if (auto leitor = Procurar(iArquivo)) {
    return leitor;
  }
  const TArquivo& arquivo = fArquivos[iArquivo];
  std::shared_ptr<zip::TLeitorAleatorio> leitor;
  if (!arquivo.sCaminho.empty()) {
    TAberturaArquivo abertura = fSistema.AbrirArquivo(arquivo.sCaminho);
    if (!abertura.arquivo) {
      sMotivo = abertura.status.sErro;
      return nullptr;
    }
    leitor = std::make_shared<TLeitorDisco>(std::move(abertura.arquivo));
  } else {
    // The recursion ends at an archive with a path. Holding the parent here keeps it alive while
    // its member is inflated, even if another thread pushes it out of the list.
    std::shared_ptr<zip::TLeitorAleatorio> pai = Abrir(arquivo.iPai, sMotivo);
    if (!pai) {
      return nullptr;
    }
    std::shared_ptr<const std::string> bytes;
    if (zip::TMotivo m = LerInterno(*pai, Membro(arquivo.iPai, arquivo.iMembro), bytes)) {
      sMotivo = *m;
      return nullptr;
    }
    leitor = std::make_shared<zip::TLeitorMemoria>(std::move(bytes));
  }
  Guardar(iArquivo, leitor);
  return leitor;
}

void TArquivosZip::LiberarAbertos() {
  std::lock_guard trava(fMutex);
  // Readers already handed out live on through their shared pointers.
  fAbertos.clear();
}

}  // namespace ordivax
