#include "organize/reconhecimento_entradas.h"

#include <utility>
#include <vector>

#include "organize/reconhecer_nome.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// How the report names a kind of document.
std::string_view NomeDoTipo(TTipoDocumento tipo, bool bCancela) {
  switch (tipo) {
    case TTipoDocumento::Nota:
      return textos_organizacao::kTipoNota;
    case TTipoDocumento::Cancelamento:
      return textos_organizacao::kTipoCancelamento;
    case TTipoDocumento::Evento:
      return bCancela ? textos_organizacao::kTipoCancelamento : textos_organizacao::kTipoEvento;
    case TTipoDocumento::Inutilizacao:
      break;
  }
  return textos_organizacao::kTipoInutilizacao;
}

// Entry i by its path: the NF-e's texts anywhere in it, else the other kinds' endings of its
// name.
void PeloNome(TRegistroOrganizacao& registro, std::size_t i) {
  TDecisao& d = registro.decisoes[i];
  d.tipo = ReconhecerPeloNome(registro.arquivos[i]);
  d.bCancela = CancelaPeloNome(d.tipo, registro.arquivos[i]);
  d.especie = TEspecie::NFe;
  d.iEvento = 0;
  if (d.tipo) {
    return;
  }
  if (const std::optional<TNomeDeEspecie> r =
          ReconhecerEspeciePeloNome(registro.NomeDaEntrada(i))) {
    d.tipo = r->tipo;
    d.bCancela = r->bCancela;
    d.especie = r->especie;
    d.iEvento = r->iEvento;
  }
}

}  // namespace

TReconhecimentoEntradas::TReconhecimentoEntradas(TRegistroOrganizacao& registro, TFalhas& falhas,
                                                 TFontesEntradas& fontes, bool bConteudo,
                                                 unsigned nSimultaneas, bool bCopiar,
                                                 const TRelacaoEmpresa* empresa,
                                                 TVerificadorAssinaturas* assinaturas,
                                                 const TRelogio& relogio)
    : fRegistro(registro),
      fFalhas(falhas),
      fbNomesDeUmaVez(bConteudo || empresa != nullptr || assinaturas != nullptr) {
  if (!fbNomesDeUmaVez) {
    return;
  }
  const TListaCaminhos& sArquivos = registro.arquivos;
  std::vector<TConteudoParalelo::TCandidato> candidatos;
  TValidaChaveNFe validaChave(u"", relogio);
  const auto chaveValida = [&](std::size_t i) {
    try {
      validaChave.SetChave(Utf16DeCaminho(registro.TrechoChave(i)), registro.decisoes[i].especie);
      return !validaChave.GetResultado().HasError;
    } catch (const EConvertError&) {
      return false;
    }
  };
  for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
    TDecisao& d = registro.decisoes[i];
    if (d.bFixa) {
      continue;
    }
    PeloNome(registro, i);
    const auto iEntrada = static_cast<std::uint32_t>(i);
    if (bConteudo && TerminaEm(registro.NomeDaEntrada(i), ".xml") && (!d.tipo || !chaveValida(i))) {
      if (d.tipo) {
        fNomesSemChave.emplace(i, std::pair(*d.tipo, d.bCancela));
        d.tipo.reset();
        d.bCancela = false;
      }
      candidatos.push_back({iEntrada, false, false});
      continue;
    }
    // An NF-e's recipient, a CT-e's tomador, sender and recipient; an MDF-e is only its
    // issuer's.
    const bool bDestinatario = empresa != nullptr && d.tipo == TTipoDocumento::Nota &&
                               d.especie != TEspecie::MDFe &&
                               !empresa->EmitenteDaChave(registro.TrechoChave(i));
    if (d.tipo && (bDestinatario || assinaturas != nullptr)) {
      candidatos.push_back({iEntrada, true, bDestinatario});
    }
  }
  if (!candidatos.empty()) {
    fConteudo = std::make_unique<TConteudoParalelo>(
        fontes, std::move(candidatos), nSimultaneas,
        TConteudoParalelo::TLeituras{bCopiar, empresa, assinaturas, &registro});
  }
}

void TReconhecimentoEntradas::Reconhecer(std::size_t I) {
  TDecisao& d = fRegistro.decisoes[I];
  if (d.bFixa) {
    return;
  }
  if (!fbNomesDeUmaVez) {
    PeloNome(fRegistro, I);
    return;
  }
  if (!fConteudo || fkConteudo >= fConteudo->Count() || fConteudo->Entrada(fkConteudo) != I) {
    return;  // recognised by name (or not an XML) when the readers were given their files
  }
  TConteudoParalelo::TResultado r = fConteudo->Obter(fkConteudo++);
  fGuardado = std::move(r.guardado);
  fDestinatario = std::move(r.destinatario);
  fAssinatura = std::move(r.assinatura);
  fiGuardado = I;
  if (r.sFalha) {
    // A note the name recognised, which cannot be read for its recipient, goes no further.
    d.tipo.reset();
    fFalhas.Falhar(static_cast<std::uint32_t>(I), *r.sFalha);
  } else if (d.tipo) {
    // Recognised by name: only its recipient or its signatures were read. When its verified
    // content is of another kind (a correction letter named as a cancellation), the content
    // decides, and the report says what the name said.
    if (r.tipoLido &&
        (*r.tipoLido != *d.tipo || r.bCancelaLido != d.bCancela || r.iEventoLido != d.iEvento)) {
      d.iMotivo = fRegistro.IndiceMotivo(
          Formatar(textos_organizacao::kNomeDizia, {std::string(NomeDoTipo(*d.tipo, d.bCancela))}));
      d.tipo = r.tipoLido;
      d.bCancela = r.bCancelaLido;
      d.iEvento = r.iEventoLido;
    }
    return;
  } else if (!r.reconhecimento.documento) {
    if (const auto it = fNomesSemChave.find(I); it != fNomesSemChave.end()) {
      // Not a document by its content either: its name's key is refused, as without content.
      d.tipo = it->second.first;
      d.bCancela = it->second.second;
      return;
    }
    d.iMotivo = fRegistro.IndiceMotivo(r.reconhecimento.sMotivo);
  } else {
    d.tipo = *r.reconhecimento.documento;
    d.bCancela = r.reconhecimento.bCancelaNota;
    d.especie = r.reconhecimento.especie;
    d.iEvento = r.reconhecimento.iEvento;
    if (fNomesSemChave.contains(I)) {
      d.iMotivo = fRegistro.IndiceMotivo(std::string(textos_organizacao::kPeloConteudo));
    }
    fRegistro.chavesDoConteudo.Acrescentar(CaminhoDeUtf8(r.reconhecimento.sChave));
    d.iChave = static_cast<std::uint32_t>(fRegistro.chavesDoConteudo.Count());
    if (r.reconhecimento.inutilizacao) {
      fRegistro.inutilizacoes.push_back(
          {static_cast<std::uint32_t>(I), std::move(*r.reconhecimento.inutilizacao)});
    }
  }
}

std::optional<TVereditoAssinatura> TReconhecimentoEntradas::TomarAssinatura(std::size_t I) {
  // fiGuardado keeps the last entry that took a result, so a later entry recognised by name alone
  // does not receive that one's verdict.
  if (!fAssinatura || fiGuardado != I) {
    return std::nullopt;
  }
  // Moving from an optional leaves it holding a value; the exchange empties it, so a second call
  // returns nothing.
  return std::exchange(fAssinatura, std::nullopt);
}

std::optional<notas::TDestinatarioLido> TReconhecimentoEntradas::TomarDestinatario(std::size_t I) {
  if (!fDestinatario || fiGuardado != I) {
    return std::nullopt;
  }
  return std::exchange(fDestinatario, std::nullopt);
}

std::unique_ptr<TConteudoGuardado> TReconhecimentoEntradas::TomarGuardado(std::size_t I) {
  if (!fGuardado || fiGuardado != I) {
    return nullptr;
  }
  return std::move(fGuardado);
}

}  // namespace ordivax
