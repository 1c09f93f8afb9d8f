/*
 * Turns the paths a user names into a flat list of files, then reads each file into the EFD
 * reader. The two functions share no state: folders that cannot be listed go to the caller's list,
 * while a file that cannot be opened or read carries the reason in its own result.
 */
#include "organize/efd_arquivos.h"

#include <algorithm>

#include "organize/reconhecer_nome.h"
#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// What is read at a time.
constexpr std::size_t kPedaco = std::size_t{1} << 20;

}  // namespace

std::vector<TCaminho> ArquivosEfd(TSistemaArquivos& sistema, const std::vector<TCaminho>& nomes,
                                  std::vector<std::string>& falhas) {
  std::vector<TCaminho> arquivos;
  for (const TCaminho& sNome : nomes) {
    if (!sistema.DiretorioExiste(sNome)) {
      // Anything that is not a folder passes unchecked, even a missing path; LerArquivoEfd then
      // reports that it does not open.
      arquivos.push_back(sNome);
      continue;
    }
    const std::unique_ptr<TBuscaPasta> busca = sistema.AbrirBusca(sNome);
    if (!busca) {
      falhas.push_back(Formatar(textos_organizacao::kEfdPastaIlegivel, {Utf8DeCaminho(sNome)}));
      continue;
    }
    std::vector<TCaminho> daPasta;
    TEntradaPasta entrada;
    while (busca->Proxima(entrada)) {
      if ((entrada.iAtributos & faDirectory) == 0 && TerminaEm(entrada.sNome, ".txt")) {
        TCaminho s = sNome;
        if (!s.empty() && s.back() != kSeparador) {
          s.push_back(kSeparador);
        }
        s.append(entrada.sNome);
        daPasta.push_back(std::move(s));
      }
    }
    // Sorted within the folder only, so the order in which the user named things stands.
    std::sort(daPasta.begin(), daPasta.end());
    arquivos.insert(arquivos.end(), daPasta.begin(), daPasta.end());
  }
  return arquivos;
}

TEfdDaConferencia LerArquivoEfd(TSistemaArquivos& sistema, const TCaminho& sArquivo) {
  TEfdDaConferencia r;
  r.sArquivo = Utf8DeCaminho(sArquivo);
  const TAberturaArquivo aberto = sistema.AbrirArquivo(sArquivo);
  if (!aberto.arquivo) {
    r.lida.sRecusa = aberto.status.sErro;
    return r;
  }
  efd::TLeitorEfd leitor;
  std::string sPedaco(kPedaco, '\0');
  // A piece shorter than the buffer ends the file: 2.5 MiB is read as 1, 1 and 0.5 MiB, while
  // exactly 2 MiB takes a third read of zero bytes.
  for (std::uint64_t i = 0;;) {
    std::size_t nLidos = 0;
    const TStatus status = aberto.arquivo->LerEm(i, sPedaco.data(), sPedaco.size(), nLidos);
    if (!status.bOk) {
      // What was read is kept, and said to be incomplete.
      r.lida = leitor.Concluir();
      r.lida.bCompleto = false;
      r.lida.sIncompleto = Formatar(textos_organizacao::kEfdNaoLidaAteOFim, {status.sErro});
      return r;
    }
    // Only the bytes just read, since the buffer's tail may still hold the previous piece.
    leitor.Acrescentar(std::string_view(sPedaco).substr(0, nLidos));
    i += nLidos;
    if (nLidos < sPedaco.size()) {
      break;
    }
  }
  r.lida = leitor.Concluir();
  return r;
}

}  // namespace ordivax
