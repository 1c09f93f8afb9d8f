#include "organize/reconhecimento_entradas.h"

#include <vector>

#include "organize/reconhecer_nome.h"

namespace ordivax {

TReconhecimentoEntradas::TReconhecimentoEntradas(TRegistroOrganizacao& registro, TFalhas& falhas,
                                                 TFontesEntradas& fontes, bool bConteudo,
                                                 unsigned nSimultaneas, bool bCopiar)
    : fRegistro(registro), fFalhas(falhas) {
  if (!bConteudo) {
    return;
  }
  const TListaCaminhos& sArquivos = registro.arquivos;
  std::vector<std::uint32_t> candidatos;
  for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
    TDecisao& d = registro.decisoes[i];
    if (d.bFixa) {
      continue;
    }
    d.tipo = ReconhecerPeloNome(sArquivos[i]);
    d.bCancela = CancelaPeloNome(d.tipo, sArquivos[i]);
    if (!d.tipo && TerminaEm(registro.NomeDaEntrada(i), ".xml")) {
      candidatos.push_back(static_cast<std::uint32_t>(i));
    }
  }
  fConteudo =
      std::make_unique<TConteudoParalelo>(fontes, std::move(candidatos), nSimultaneas, bCopiar);
}

void TReconhecimentoEntradas::Reconhecer(std::size_t I) {
  TDecisao& d = fRegistro.decisoes[I];
  if (d.bFixa) {
    return;
  }
  if (!fConteudo) {
    d.tipo = ReconhecerPeloNome(fRegistro.arquivos[I]);
    d.bCancela = CancelaPeloNome(d.tipo, fRegistro.arquivos[I]);
    return;
  }
  if (fkConteudo >= fConteudo->Count() || fConteudo->Entrada(fkConteudo) != I) {
    return;  // recognised by name (or not an XML) when the readers were given their files
  }
  TConteudoParalelo::TResultado r = fConteudo->Obter(fkConteudo++);
  fGuardado = std::move(r.guardado);
  fiGuardado = I;
  if (r.sFalha) {
    fFalhas.Falhar(static_cast<std::uint32_t>(I), *r.sFalha);
  } else if (!r.reconhecimento.documento) {
    d.iMotivo = fRegistro.IndiceMotivo(r.reconhecimento.sMotivo);
  } else {
    d.tipo = *r.reconhecimento.documento;
    d.bCancela = r.reconhecimento.bCancelaNota;
    fRegistro.chavesDoConteudo.Acrescentar(CaminhoDeUtf8(r.reconhecimento.sChave));
    d.iChave = static_cast<std::uint32_t>(fRegistro.chavesDoConteudo.Count());
    if (r.reconhecimento.inutilizacao) {
      fRegistro.inutilizacoes.push_back(
          {static_cast<std::uint32_t>(I), std::move(*r.reconhecimento.inutilizacao)});
    }
  }
}

std::unique_ptr<TConteudoGuardado> TReconhecimentoEntradas::TomarGuardado(std::size_t I) {
  if (!fGuardado || fiGuardado != I) {
    return nullptr;
  }
  return std::move(fGuardado);
}

}  // namespace ordivax
