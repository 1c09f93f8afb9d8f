#include "organize/decisao_entradas.h"

#include <algorithm>

#include "organize/arvore_destino.h"
#include "organize/textos.h"
#include "validation/chave_nfse.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// The value of a two-digit field of a key the validator accepted (it holds digits only).
int DoisDigitos(const std::u16string& sCampo) {
  // Needs at least two characters: "07" gives 0 * 10 + 7 = 7.
  return (sCampo[0] - u'0') * 10 + (sCampo[1] - u'0');
}

}  // namespace

TDecisaoEntradas::TDecisaoEntradas(TRegistroOrganizacao& registro, TFalhas& falhas,
                                   TSistemaArquivos& sistema, TFontesEntradas& fontes,
                                   TValidaChaveNFe& validaChave, unsigned nCopiasSimultaneas,
                                   bool bSimular, const TCaminho& sDestino, bool bPorEmitente,
                                   TConferencia* conferencia, const TRelacaoEmpresa* empresa,
                                   TIndiceExecucao* indice)
    : fRegistro(registro),
      fFalhas(falhas),
      fSistema(sistema),
      fFontes(fontes),
      fValidaChave(validaChave),
      fbSimular(bSimular),
      fsDestino(sDestino),
      fbPorEmitente(bPorEmitente),
      fConferencia(conferencia),
      fEmpresa(empresa),
      fIndice(indice),
      fCopiasFeitas(registro),
      fPastas(registro.arvores.size(), std::vector<TPasta>(kNumCodigosPasta, kDesconhecida)),
      fCopias(fontes, nCopiasSimultaneas, bSimular, indice) {}

// Returns the index of the issuer's tree, creating it at the issuer's first document. When the run
// does not separate issuers it is always tree 0.
std::uint32_t TDecisaoEntradas::Emitente(std::u16string_view sCnpj) {
  if (!fbPorEmitente) {
    return 0;
  }
  fsCnpjProcurado.assign(sCnpj);  // a buffer reused: no allocation per entry
  // The candidate index is the current number of trees, which is the position emplace_back fills
  // below: with one tree present, the first new issuer gets 1. Nothing may add a tree in between.
  const auto [it, bNovo] =
      fEmitentes.try_emplace(fsCnpjProcurado, static_cast<std::uint32_t>(fRegistro.arvores.size()));
  if (!bNovo) {
    return it->second;
  }
  fRegistro.arvores.emplace_back(fsDestino, sCnpj);
  fPastas.emplace_back(kNumCodigosPasta, kDesconhecida);
  // As for the run's one issuer.
  CriarPastasModelo(fRegistro.arvores.back());
  return it->second;
}

// A folder that cannot be created is recorded and the run goes on; PrepararPasta still tries the
// month folder of each entry.
void TDecisaoEntradas::CriarPastasModelo(const TArvoreDestino& arvore) {
  for (const TCaminho* sPasta : {&arvore.PastaNFe(), &arvore.PastaNFCe()}) {
    if (!fbSimular && !fSistema.DiretorioExiste(*sPasta)) {
      const TStatus status = fSistema.ForceDirectories(*sPasta);
      if (!status.bOk) {
        fFalhas.RegistrarPasta(*sPasta, status.sErro);
      }
    }
  }
}

std::uint32_t TDecisaoEntradas::Recebidas() {
  if (!fbRecebidasCriadas) {
    // Set before the attempt, so that a failure is not repeated and reported again for each
    // received note.
    fbRecebidasCriadas = true;
    CriarPastasModelo(fRegistro.arvores[kArvoreRecebidas]);
  }
  return kArvoreRecebidas;
}

// An empty answer means the entry is settled here and must not be forwarded. When issuers are
// separated it gets its issuer's tree instead, and iMotivo goes unused.
std::optional<std::uint32_t> TDecisaoEntradas::DeOutraEmpresa(std::uint32_t I,
                                                              std::u16string_view sEmitente,
                                                              std::uint32_t iMotivo) {
  if (fbPorEmitente) {
    return Emitente(sEmitente);
  }
  TDecisao& d = fRegistro.decisoes[I];
  d.situacao = TSituacao::DeOutraEmpresa;
  d.iMotivo = iMotivo;
  return std::nullopt;
}

std::optional<std::uint32_t> TDecisaoEntradas::ArvoreDaEmpresa(
    std::uint32_t I, const std::u16string& sChave,
    const std::optional<notas::TDestinatarioLido>& destinatario) {
  const std::u16string& sEmitente = fValidaChave.Cnpj();
  if (fEmpresa->Emitente(std::u16string_view(sEmitente))) {
    return kArvoreEmpresa;
  }
  if (fRegistro.decisoes[I].tipo != TTipoDocumento::Nota) {
    // An event about another issuer's note: with its note, should that be in the run.
    if (const auto it = fNotasDeOutra.find(sChave); it != fNotasDeOutra.end()) {
      return DeOutraEmpresa(I, sEmitente, it->second);
    }
    fAdiados.push_back(I);
    return std::nullopt;
  }
  // An MDF-e is only its issuer's: a carrier's manifest of its own trip.
  const std::optional<std::string> sFora =
      fRegistro.decisoes[I].especie == TEspecie::MDFe
          ? std::optional<std::string>(fEmpresa->NaoEmitida(Utf16ParaUtf8(sEmitente),
                                                            StrToIntDef(fValidaChave.Serie(), 0)))
          : fEmpresa->NaoRecebida(Utf16ParaUtf8(sEmitente), StrToIntDef(fValidaChave.Serie(), 0),
                                  destinatario.value_or(notas::TDestinatarioLido{}));
  if (!sFora) {
    return Recebidas();
  }
  const std::uint32_t iMotivo = fRegistro.IndiceMotivo(*sFora);
  fNotasDeOutra.try_emplace(sChave, iMotivo);
  return DeOutraEmpresa(I, sEmitente, iMotivo);
}

std::optional<std::string> TDecisaoEntradas::Recusa(const std::u16string& sChave,
                                                    TEspecie especie) {
  try {
    fValidaChave.SetChave(sChave, especie);
    if (fValidaChave.GetResultado().HasError) {
      return Utf16ParaUtf8(fValidaChave.GetResultado().Mensage);
    }
  } catch (const EConvertError& e) {
    return e.what();  // a key the check digit cannot weigh is refused like any other
  }
  return std::nullopt;
}

// Returns an error text, or nothing when the folder can be used. The state is stored only on
// success, so after a failure the next entry for the same folder tries again.
std::optional<std::string> TDecisaoEntradas::PrepararPasta(std::uint32_t iEmitente,
                                                           std::uint16_t iPasta) {
  TPasta& pasta = fPastas[iEmitente][iPasta];
  if (pasta != kDesconhecida) {
    return std::nullopt;
  }
  const TCaminho sPasta = fRegistro.arvores[iEmitente].PastaMes(iPasta);
  // Looked up before the creation, since afterwards a new folder could not be told from an old
  // one.
  const bool bExiste = fSistema.DiretorioExiste(sPasta);
  if (!fbSimular && !bExiste) {
    const TStatus status = fSistema.ForceDirectories(sPasta);
    if (!status.bOk) {
      return Formatar(textos_organizacao::kPastaNaoCriada, {Utf8DeCaminho(sPasta)}) + ": " +
             status.sErro;
    }
  }
  // A folder stays kNova for the whole run, and in a preview too, where it is not created. Its
  // copies then skip the comparison with the target.
  pasta = bExiste ? kExistente : kNova;
  return std::nullopt;
}

void TDecisaoEntradas::Encaminhar(std::uint32_t I, std::uint32_t iArvore,
                                  const std::u16string& sChave,
                                  std::unique_ptr<TConteudoGuardado> guardado) {
  TDecisao& d = fRegistro.decisoes[I];
  d.iEmitente = iArvore;
  if (const std::optional<std::string> sErroPasta = PrepararPasta(d.iEmitente, d.iPasta)) {
    d.nNumero = 1;
    fFalhas.Falhar(I, *sErroPasta);
    return;
  }
  DecidirNome(I, fRegistro.arvores[d.iEmitente].Alvo(d.iPasta, sChave, *d.tipo, 1, d.iEvento),
              fPastas[d.iEmitente][d.iPasta] == kNova, std::move(guardado));
}

bool TDecisaoEntradas::Decidir(std::uint32_t I, std::unique_ptr<TConteudoGuardado> guardado,
                               std::optional<notas::TDestinatarioLido> destinatario,
                               const std::optional<TVereditoAssinatura>& assinatura) {
  TDecisao& d = fRegistro.decisoes[I];
  if (d.tipo == TTipoDocumento::Inutilizacao) {
    DecidirInutilizacao(I, std::move(guardado), assinatura);
    return true;
  }
  // The key is found once, from the name or the content.
  const std::u16string sChave = fRegistro.Chave(I);
  if (const std::optional<std::string> sRecusa = Recusa(sChave, d.especie)) {
    d.situacao = TSituacao::ChaveInvalida;
    d.iMotivo = fRegistro.IndiceMotivo(*sRecusa);
    return false;
  }
  // A cancellation whose signature fails takes no number out of use; a note still uses its
  // number, whatever was done to its file.
  const bool bRecusada = assinatura && !assinatura->bValida;
  if (fConferencia != nullptr && DadosDaEspecie(d.especie).bNumeracao &&
      (d.tipo == TTipoDocumento::Nota || (d.bCancela && !bRecusada))) {
    fConferencia->AcrescentarChave(I, sChave, d.bCancela);
  }
  if (bRecusada) {
    fFalhas.RecusarAssinatura(I, assinatura->sMotivo);
    return true;
  }
  d.iPasta = CodigoPasta(fValidaChave.Especie().value_or(TEspecie::NFe),
                         DoisDigitos(fValidaChave.Ano()), DoisDigitos(fValidaChave.Mes()));
  const std::optional<std::uint32_t> iArvore =
      fEmpresa != nullptr ? ArvoreDaEmpresa(I, sChave, destinatario)
                          : std::optional<std::uint32_t>(Emitente(fValidaChave.Cnpj()));
  if (iArvore) {
    Encaminhar(I, *iArvore, sChave, std::move(guardado));
  }
  if (I % 256 == 0) {
    Apurar(fCopias.Colher());  // now and then, so that few results pile up
  }
  return true;
}

// Follows the same order as Decidir, but takes its fields from the record's inutilização instead
// of the validator, whose contents belong to some earlier key.
void TDecisaoEntradas::DecidirInutilizacao(std::uint32_t I,
                                           std::unique_ptr<TConteudoGuardado> guardado,
                                           const std::optional<TVereditoAssinatura>& assinatura) {
  TDecisao& d = fRegistro.decisoes[I];
  const TInutilizacaoXml& inutilizacao = *fRegistro.Inutilizacao(I);
  if (fConferencia != nullptr) {
    fConferencia->AcrescentarInutilizacao(inutilizacao);
  }
  if (assinatura && !assinatura->bValida) {
    fFalhas.RecusarAssinatura(I, assinatura->sMotivo);
    return;
  }
  // The folder code takes a two-digit year: 2024 % 100 gives 24.
  d.iPasta = CodigoPasta(Utf8ParaUtf16(inutilizacao.sModelo) == kModeloNFe, inutilizacao.iAno % 100,
                         inutilizacao.iMes);
  const std::u16string sEmitente = Utf8ParaUtf16(inutilizacao.sEmitente);
  std::optional<std::uint32_t> iArvore;
  if (fEmpresa == nullptr) {
    iArvore = Emitente(sEmitente);
  } else if (fEmpresa->Emitente(std::string_view(inutilizacao.sEmitente))) {
    iArvore = kArvoreEmpresa;
  } else {
    // There is no received case here: one from another issuer is set aside, or filed under that
    // issuer when issuers are separated.
    iArvore = DeOutraEmpresa(
        I, sEmitente,
        fRegistro.IndiceMotivo(fEmpresa->NaoEmitida(
            inutilizacao.sEmitente, StrToIntDef(Utf8ParaUtf16(inutilizacao.sSerie), 0))));
  }
  if (iArvore) {
    Encaminhar(I, *iArvore, fRegistro.Chave(I), std::move(guardado));
  }
}

void TDecisaoEntradas::Concluir() {
  // The events that waited for their notes: with them, or with the received notes.
  for (const std::uint32_t I : fAdiados) {
    const std::u16string sChave = fRegistro.Chave(I);
    std::optional<std::uint32_t> iArvore;
    if (const auto it = fNotasDeOutra.find(sChave); it != fNotasDeOutra.end()) {
      const TCampoChave campo = CampoEmitenteDaChave(sChave.size());
      iArvore = DeOutraEmpresa(I, std::u16string_view(sChave).substr(campo.iInicio, campo.nTamanho),
                               it->second);
    } else {
      iArvore = Recebidas();
    }
    if (iArvore) {
      Encaminhar(I, *iArvore, sChave, nullptr);
    }
  }
  Apurar(fCopias.Esperar());
}

void TDecisaoEntradas::Apurar(const std::vector<TCopiasParalelas::TResultado>& resultados) {
  for (const auto& r : resultados) {
    if (r.situacao == TSituacao::Falhou) {
      fFalhas.Falhar(r.iEntrada, r.sMotivo);
    } else {
      fRegistro.decisoes[r.iEntrada].situacao = r.situacao;
      if (r.par && fIndice != nullptr) {
        fIndice->Registrar(r.iEntrada, r.par->origem, r.par->alvo);
      }
    }
  }
}

// The first entry of a name takes the plain name; a later one whose bytes equal those of an
// entry that holds one of the name's targets is settled as equal (nothing written); any other
// takes a name freed by a failed copy, or the next number. The first entry of a name goes to a
// worker at once; the rare later ones wait for the copies that hold the name's targets, since
// they need their outcome.
void TDecisaoEntradas::DecidirNome(std::uint32_t I, TCaminho sAlvo, bool bPastaNova,
                                   std::unique_ptr<TConteudoGuardado> guardado) {
  TDecisao& d = fRegistro.decisoes[I];
  const TRegistroCopias::TIdentidade id = fCopiasFeitas.IdentidadeDe(I);
  const std::optional<std::uint32_t> iPrimeira = fCopiasFeitas.ProcurarOuRegistrar(id, I);
  if (!iPrimeira) {
    d.nNumero = 1;
    fCopias.Enfileirar(I, std::move(sAlvo), bPastaNova, std::move(guardado));
    return;
  }
  std::vector<std::uint32_t>& variantes = fCopiasFeitas.Variantes(*iPrimeira);
  // The outcome of the copies that hold the name's targets, and of no other.
  const auto emCurso = [this](std::uint32_t iDono) {
    const TDecisao& dono = fRegistro.decisoes[iDono];
    return dono.tipo && dono.situacao == TSituacao::NaoReconhecido;
  };
  while (std::any_of(variantes.begin(), variantes.end(), emCurso)) {
    const std::vector<TCopiasParalelas::TResultado> resultados = fCopias.EsperarAlgum();
    if (resultados.empty()) {
      break;  // nothing under way: nothing more to learn
    }
    Apurar(resultados);
  }
  std::optional<std::uint32_t> nLivre;
  for (std::uint32_t n = 1; n <= variantes.size(); ++n) {
    const std::uint32_t iDono = variantes[n - 1];
    if (fRegistro.decisoes[iDono].situacao == TSituacao::Falhou) {
      nLivre = nLivre.value_or(n);
      continue;
    }
    bool bIguais = false;
    const TStatus status = fFontes.Comparar(I, iDono, bIguais);
    if (!status.bOk) {
      fFalhas.Falhar(I, status.sErro);
      return;
    }
    if (bIguais) {
      d.nNumero = n;
      d.situacao = TSituacao::IgualAoExistente;
      return;
    }
  }
  if (nLivre) {
    variantes[*nLivre - 1] = I;
  } else {
    variantes.push_back(I);
  }
  d.nNumero = nLivre.value_or(static_cast<std::uint32_t>(variantes.size()));
  fCopias.Enfileirar(I, NomeNumerado(sAlvo, d.nNumero), bPastaNova, std::move(guardado));
}

}  // namespace ordivax
