/*
 * Stands in front of another file system and passes each call on to it, after checking the paths
 * that the call would change. The check works on the text alone: Dentro hands the path to
 * AbaixoDaPasta, which takes the folder off its start and gives each component of the rest to
 * ComponenteSimples. A refused call returns the status of Fora before the inner file system is
 * reached. The folder itself does not count as lying below it, so it is refused as a target too.
 */
#include "disco/disco_confinado.h"

#include <array>
#include <cctype>
#include <type_traits>

#include "disco/textos.h"

namespace ordivax {

namespace {

// Both kinds count on every platform, so that AbaixoDaPasta sees a foreign separator and refuses
// it instead of taking it for part of a name.
bool Separador(TCaractereCaminho c) {
  return c == '/' || c == '\\';
}

// Names Windows takes for devices in any folder, with any extension.
bool NomeDeDispositivo(TTrechoCaminho sNome) {
  static constexpr std::array<std::string_view, 6> kNomes = {"CON", "PRN",    "AUX",
                                                             "NUL", "CONIN$", "CONOUT$"};
  // The name is cut at its first dot and then loses its trailing blanks: "con .tar.gz" leaves
  // "con", which matches CON once in capitals. Without a dot, npos makes substr take the whole
  // name.
  const std::size_t iPonto = sNome.find('.');
  TTrechoCaminho sBase = sNome.substr(0, iPonto);
  while (!sBase.empty() && sBase.back() == ' ') {
    sBase.remove_suffix(1);
  }
  std::string sMaiusculo;
  for (const TCaractereCaminho c : sBase) {
    // Where char is signed, a byte above 127 is negative and would pass this test without the cast
    // to unsigned.
    if (static_cast<std::make_unsigned_t<TCaractereCaminho>>(c) > 127) {
      return false;
    }
    sMaiusculo.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  for (const std::string_view s : kNomes) {
    if (sMaiusculo == s) {
      return true;
    }
  }
  // COM0-COM9 and LPT0-LPT9 (and the superscript digits Windows also takes, which are not ASCII
  // and so never reach here as such).
  return sMaiusculo.size() == 4 &&
         (sMaiusculo.starts_with("COM") || sMaiusculo.starts_with("LPT")) && sMaiusculo[3] >= '0' &&
         sMaiusculo[3] <= '9';
}

// One component of the relative part: a plain name.
bool ComponenteSimples(TTrechoCaminho sNome) {
  if (sNome.empty()) {
    return true;  // a doubled separator, as a destination typed with one at its end gives
  }
  // The dots are built as TCaminho so that one line serves both character types; the temporaries
  // live until the comparison is done.
  if (sNome == TTrechoCaminho(TCaminho(1, '.')) || sNome == TTrechoCaminho(TCaminho(2, '.'))) {
    return false;
  }
  for (const TCaractereCaminho c : sNome) {
    // A system call that takes a C string stops at a NUL, and would act on a shorter path than the
    // one checked here.
    if (c == 0 || c == ':') {
      return false;
    }
  }
  if (sNome.back() == '.' || sNome.back() == ' ') {
    return false;
  }
  return !NomeDeDispositivo(sNome);
}

TStatus Fora() {
  return TStatus::Erro(std::string(textos_disco::kForaDoDestino));
}

}  // namespace

bool AbaixoDaPasta(TTrechoCaminho sPasta, TTrechoCaminho sAlvo) {
  // The size test asks for a separator and at least one character more, which also keeps the index
  // below in range. The separator test keeps /dest2/a from passing as below /dest. The folder is
  // compared exactly as typed: for /d/ the path /d//a passes, while /d/a does not.
  if (sPasta.empty() || sAlvo.size() <= sPasta.size() + 1 || !sAlvo.starts_with(sPasta) ||
      sAlvo[sPasta.size()] != kSeparador) {
    return false;
  }
  TTrechoCaminho sResto = sAlvo.substr(sPasta.size() + 1);
  bool bAlgum = false;
  // Each turn takes one component, and the last is the one with no separator after it. For folder
  // /d and target /d/a//b the components are "a", "" and "b", and the answer is true.
  while (true) {
    std::size_t i = 0;
    while (i < sResto.size() && !Separador(sResto[i])) {
      ++i;
    }
    const TTrechoCaminho sNome = sResto.substr(0, i);
    if (!ComponenteSimples(sNome)) {
      return false;
    }
    // Empty components are let through but do not count as a name, so /d// is refused for folder
    // /d.
    bAlgum = bAlgum || !sNome.empty();
    if (i == sResto.size()) {
      break;
    }
    // Paths are joined with the platform's separator only: the other kind, wherever it stands,
    // came from somewhere else.
    if (sResto[i] != kSeparador) {
      return false;
    }
    sResto.remove_prefix(i + 1);
  }
  return bAlgum;
}

std::unique_ptr<TBuscaPasta> TDiscoConfinado::AbrirBusca(const TCaminho& sPasta) {
  return fSistema.AbrirBusca(sPasta);
}

bool TDiscoConfinado::DiretorioExiste(const TCaminho& sCaminho) {
  return fSistema.DiretorioExiste(sCaminho);
}

// The confining folder cannot be created through this call, only folders below it.
TStatus TDiscoConfinado::ForceDirectories(const TCaminho& sCaminho) {
  return Dentro(sCaminho) ? fSistema.ForceDirectories(sCaminho) : Fora();
}

// Only the destination is checked: the source is just read and may lie anywhere.
TStatus TDiscoConfinado::CopiarArquivo(const TCaminho& sOrigem, const TCaminho& sDestino) {
  return Dentro(sDestino) ? fSistema.CopiarArquivo(sOrigem, sDestino) : Fora();
}

TStatus TDiscoConfinado::CopiarArquivoComFatos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                               TFatosCopia& fatos) {
  // Cleared before the check, so that a refusal does not leave the facts of an earlier copy in the
  // caller's variable.
  fatos = {};
  return Dentro(sDestino) ? fSistema.CopiarArquivoComFatos(sOrigem, sDestino, fatos) : Fora();
}

TStatus TDiscoConfinado::CompararArquivos(const TCaminho& sA, const TCaminho& sB, bool& bIguais) {
  return fSistema.CompararArquivos(sA, sB, bIguais);
}

// Unlike CompararArquivos, this one holds its second path to the folder. A refusal leaves
// comparacao as the caller had it, so the status must be looked at first.
TStatus TDiscoConfinado::CompararComDestino(const TCaminho& sOrigem, const TCaminho& sDestino,
                                            TComparacao& comparacao) {
  return Dentro(sDestino) ? fSistema.CompararComDestino(sOrigem, sDestino, comparacao) : Fora();
}

TStatus TDiscoConfinado::CopiarDataModificacao(const TCaminho& sOrigem, const TCaminho& sDestino) {
  return Dentro(sDestino) ? fSistema.CopiarDataModificacao(sOrigem, sDestino) : Fora();
}

TStatus TDiscoConfinado::GravarArquivo(const TCaminho& sCaminho, std::string_view sConteudo) {
  return Dentro(sCaminho) ? fSistema.GravarArquivo(sCaminho, sConteudo) : Fora();
}

TStatus TDiscoConfinado::RemoverArquivo(const TCaminho& sCaminho) {
  return Dentro(sCaminho) ? fSistema.RemoverArquivo(sCaminho) : Fora();
}

// Both ends are checked, since a rename takes a name away at one and creates or replaces one at
// the other.
TStatus TDiscoConfinado::Renomear(const TCaminho& sDe, const TCaminho& sPara) {
  return Dentro(sDe) && Dentro(sPara) ? fSistema.Renomear(sDe, sPara) : Fora();
}

TStatus TDiscoConfinado::LerArquivo(const TCaminho& sCaminho, std::size_t nMaximo,
                                    std::string& sConteudo, bool& bGrandeDemais) {
  return fSistema.LerArquivo(sCaminho, nMaximo, sConteudo, bGrandeDemais);
}

TStatus TDiscoConfinado::LerParaCopiar(const TCaminho& sCaminho, std::size_t nMaximo,
                                       std::string& sConteudo, bool& bGrandeDemais,
                                       std::optional<TAtributosArquivo>& atributos) {
  return fSistema.LerParaCopiar(sCaminho, nMaximo, sConteudo, bGrandeDemais, atributos);
}

// sOrigem is passed on unchecked, as in CopiarArquivo.
TStatus TDiscoConfinado::CopiarLido(const TCaminho& sOrigem, std::string_view sConteudo,
                                    const TAtributosArquivo& atributos, const TCaminho& sDestino) {
  return Dentro(sDestino) ? fSistema.CopiarLido(sOrigem, sConteudo, atributos, sDestino) : Fora();
}

TStatus TDiscoConfinado::CopiarLidoComFatos(const TCaminho& sOrigem, std::string_view sConteudo,
                                            const TAtributosArquivo& atributos,
                                            const TCaminho& sDestino, TFatosCopia& fatos) {
  fatos = {};
  return Dentro(sDestino)
             ? fSistema.CopiarLidoComFatos(sOrigem, sConteudo, atributos, sDestino, fatos)
             : Fora();
}

bool TDiscoConfinado::MesmoArquivo(const TCaminho& sA, const TCaminho& sB) {
  return fSistema.MesmoArquivo(sA, sB);
}

TAberturaArquivo TDiscoConfinado::AbrirArquivo(const TCaminho& sCaminho) {
  return fSistema.AbrirArquivo(sCaminho);
}

// On a refusal nothing has been read from the stream.
TStatus TDiscoConfinado::GravarFluxo(TFluxoLeitura& fluxo, const TInstante& modificacao,
                                     const TCaminho& sDestino) {
  return Dentro(sDestino) ? fSistema.GravarFluxo(fluxo, modificacao, sDestino) : Fora();
}

TStatus TDiscoConfinado::DefinirDataModificacao(const TCaminho& sDestino,
                                                const TInstante& modificacao) {
  return Dentro(sDestino) ? fSistema.DefinirDataModificacao(sDestino, modificacao) : Fora();
}

TStatus TDiscoConfinado::GravarEm(const TCaminho& sCaminho, std::uint64_t iPosicao,
                                  std::string_view sBytes) {
  return Dentro(sCaminho) ? fSistema.GravarEm(sCaminho, iPosicao, sBytes) : Fora();
}

}  // namespace ordivax
