/*
 * Rebuilds the run's list of entries with .zip archives replaced by their members, at any allowed
 * depth. Listar copies plain entries across and hands each archive to ListarArquivo, whose
 * directory reading calls ListarMembro per name; a nested archive goes through ListarInterno back
 * to ListarArquivo. All of them append to the same new list, so the depth-first calls alone give
 * the final order, and the indices recorded on the way point into that list.
 */
#include "organize/listar_zip.h"

#include <algorithm>
#include <memory>

#include "organize/reconhecer_nome.h"
#include "organize/textos.h"
#include "zip/nomes_zip.h"

namespace ordivax {

namespace {

class TListagemZip {
 public:
  TListagemZip(TRegistroOrganizacao& registro, TArquivosZip& zip)
      : fRegistro(registro), fZip(zip) {}

  std::vector<TEntradaFixa> Listar() {
    const TListaCaminhos& sArquivos = fRegistro.arquivos;
    for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
      const TTrechoCaminho sEntrada = sArquivos[i];
      if (!TerminaEm(NomeDoArquivo(sEntrada), ".zip")) {
        fLista.Acrescentar(sEntrada);
        continue;
      }
      const TCaminho sCaminho(sEntrada);
      const std::uint32_t iArquivo = fZip.AcrescentarArquivo(sCaminho);
      std::string sMotivo;
      std::shared_ptr<zip::TLeitorAleatorio> leitor = fZip.Abrir(iArquivo, sMotivo);
      if (!leitor) {
        Fixa(sCaminho, TSituacao::Falhou, sMotivo);
        continue;
      }
      ListarArquivo(iArquivo, *leitor, sCaminho, 0);
    }
    // Replaced only after the loop, because sArquivos refers to this same list while it is being
    // read.
    fRegistro.arquivos = std::move(fLista);
    return std::move(fFixas);
  }

 private:
  // The index is taken after the append, so it is that of the entry just added.
  void Fixa(const TCaminho& sTexto, TSituacao situacao, std::string sMotivo) {
    fLista.Acrescentar(sTexto);
    fFixas.push_back(
        {static_cast<std::uint32_t>(fLista.Count() - 1), situacao, std::move(sMotivo)});
  }

  // The members of an archive in its place; the archive itself when it cannot be read.
  void ListarArquivo(std::uint32_t iArquivo, zip::TLeitorAleatorio& leitor,
                     const TCaminho& sTextoArquivo, int iNivel) {
    // Nested archives are added to fZip inside this callback, while the directory is still being
    // read, so adding one must leave the outer archive's members usable. A member must also be in
    // the table before its name is given, since ListarMembro looks it up.
    const zip::TMotivo motivo = zip::LerDiretorio(
        leitor, fZip.Membros(iArquivo), [&](std::uint32_t iMembro, std::string_view sNome) {
          ListarMembro(iArquivo, iMembro, leitor, sTextoArquivo, sNome, iNivel);
        });
    // Unreadable, it is one entry; should it fail only once its names were being given (it
    // changed meanwhile), its members listed so far stay, and it fails besides.
    if (motivo) {
      Fixa(sTextoArquivo, TSituacao::Falhou, *motivo);
    }
  }

  void ListarMembro(std::uint32_t iArquivo, std::uint32_t iMembro, zip::TLeitorAleatorio& leitor,
                    const TCaminho& sTextoArquivo, std::string_view sNome, int iNivel) {
    std::string sExibido = zip::EscaparControles(sNome);
    // Replacing bytes is sound in UTF-8, where "/" never occurs inside a longer sequence.
    std::replace(sExibido.begin(), sExibido.end(), '/', static_cast<char>(kSeparador));
    TCaminho sTexto = sTextoArquivo;
    sTexto.push_back(kSeparador);
    const std::size_t iBase = sTexto.size();
    sTexto += CaminhoDeUtf8(sExibido);
    // Its own name begins after the last "/" or "\" of its path inside the archive.
    const std::size_t iUltimo = sTexto.find_last_of(CaminhoDeUtf8("/\\"));
    // The search covers the archive's path too, so a hit before iBase is not the member's. For
    // "a.zip" iBase is 6: member "x/b.xml" has its last separator at 7 and its name at 8, while
    // "b.xml" finds only the one at 5 and starts at 6.
    const std::size_t iInicioNome =
        iUltimo == TCaminho::npos || iUltimo < iBase ? iBase : iUltimo + 1;

    const zip::TMembroZip& membro = fZip.Membro(iArquivo, iMembro);
    // Tested before the extension, so a link named like an archive is not opened.
    if (membro.bLink) {
      Fixa(sTexto, TSituacao::NaoReconhecido, std::string(textos_organizacao::kLinkSimbolico));
      return;
    }
    if (TerminaEm(TTrechoCaminho(sTexto).substr(iInicioNome), ".zip")) {
      ListarInterno(iArquivo, iMembro, leitor, sTexto, iNivel + 1);
      return;
    }
    fLista.Acrescentar(sTexto);
    fRegistro.membros.push_back({static_cast<std::uint32_t>(fLista.Count() - 1), iArquivo, iMembro,
                                 static_cast<std::uint32_t>(iInicioNome)});
  }

  // An archive inside an archive, inflated into memory and listed in its place.
  void ListarInterno(std::uint32_t iPai, std::uint32_t iMembro, zip::TLeitorAleatorio& pai,
                     const TCaminho& sTexto, int iNivel) {
    const zip::TMembroZip& membro = fZip.Membro(iPai, iMembro);
    // Archives on disk are level 0; with three levels allowed, levels 1 to 3 are opened and 4 is
    // refused.
    if (iNivel > kNiveisZipInternos) {
      Fixa(sTexto, TSituacao::NaoReconhecido, std::string(textos_organizacao::kZipDentroDemais));
      return;
    }
    // Checked before LerInterno, so an oversized archive is never inflated; one of exactly the
    // maximum still is.
    if (membro.nTamanho > kMaximoZipInterno) {
      Fixa(sTexto, TSituacao::Falhou, std::string(textos_organizacao::kZipInternoGrande));
      return;
    }
    std::shared_ptr<const std::string> bytes;
    if (zip::TMotivo m = fZip.LerInterno(pai, membro, bytes)) {
      Fixa(sTexto, TSituacao::Falhou, *m);
      return;
    }
    // The reader takes its share of the bytes before the move below empties this pointer.
    zip::TLeitorMemoria leitor(bytes);
    const std::uint32_t iArquivo = fZip.AcrescentarInterno(iPai, iMembro, std::move(bytes));
    ListarArquivo(iArquivo, leitor, sTexto, iNivel);
  }

  TRegistroOrganizacao& fRegistro;
  TArquivosZip& fZip;
  // Entries are only appended, so an index recorded in fFixas or membros stays right once this
  // becomes the run's list.
  TListaCaminhos fLista;
  std::vector<TEntradaFixa> fFixas;
};

}  // namespace

// One object per call, as Listar moves its lists out.
std::vector<TEntradaFixa> AbrirArquivosZip(TRegistroOrganizacao& registro, TArquivosZip& zip) {
  return TListagemZip(registro, zip).Listar();
}

}  // namespace ordivax
