/*
 * Sends each operation on a listed entry one of two ways, according to whether the record gives it
 * a zip member. Plain files go to the disk's own calls, while members are opened through
 * AbrirFluxo or read whole from their archive. TFluxo gives both kinds one reading interface, so
 * FluxosIguais can compare a member with a file or with another member. An entry that is a member
 * needs a non-null fZip, which is used without a test.
 */
#include "organize/fontes_entradas.h"

#include <cstring>
#include <vector>

#include "validation/memoria_da_thread.h"

namespace ordivax {

namespace {

// An unset motive means success; a set one becomes the error text.
TStatus Falha(const zip::TMotivo& motivo) {
  return motivo ? TStatus::Erro(*motivo) : TStatus::Ok();
}

// Fills buf with up to n bytes of fluxo; fewer only at its end.
TStatus LerBloco(TFluxoLeitura& fluxo, char* buf, std::size_t n, std::size_t& nLidos) {
  // One Ler may deliver less than was asked before the end, so reading goes on until the block is
  // full or a read gives zero. FluxosIguais depends on this: it takes blocks of unequal length as
  // a difference.
  nLidos = 0;
  while (nLidos < n) {
    std::size_t k = 0;
    if (TStatus status = fluxo.Ler(buf + nLidos, n - nLidos, k); !status.bOk) {
      return status;
    }
    if (k == 0) {
      break;
    }
    nLidos += k;
  }
  return TStatus::Ok();
}

// Compares two readings block by block, to the end of both when they are equal (so that a
// member's CRC is checked too).
TStatus FluxosIguais(TFluxoLeitura& a, TFluxoLeitura& b, bool& bIguais) {
  bIguais = false;
  constexpr std::size_t kBloco = std::size_t{1} << 16;
  // Each thread has its own pair of buffers, so comparisons running at once do not overwrite each
  // other. There are two because both blocks must be held together for the comparison.
  thread_local std::vector<char>* pBufA = nullptr;
  thread_local std::vector<char>* pBufB = nullptr;
  std::vector<char>& bufA = MemoriaDaThread(pBufA, [] { return new std::vector<char>(kBloco); });
  std::vector<char>& bufB = MemoriaDaThread(pBufB, [] { return new std::vector<char>(kBloco); });
  for (;;) {
    std::size_t na = 0;
    std::size_t nb = 0;
    if (TStatus s = LerBloco(a, bufA.data(), kBloco, na); !s.bOk) {
      return s;
    }
    if (TStatus s = LerBloco(b, bufB.data(), kBloco, nb); !s.bOk) {
      return s;
    }
    // A difference is a result, not an error: the status is Ok and bIguais stays false. The
    // lengths are tested first, so memcmp stays within what both blocks hold.
    if (na != nb || std::memcmp(bufA.data(), bufB.data(), na) != 0) {
      return TStatus::Ok();
    }
    // A short block marks the end. For 150000 bytes there are two full blocks of 65536 and then
    // one of 18928, which leads here; a length that is an exact multiple gets here with an empty
    // block.
    if (na < kBloco) {
      // Both ended here: one more read of each confirms the end (and a member's CRC).
      std::size_t nFimA = 0;
      std::size_t nFimB = 0;
      if (TStatus s = a.Ler(bufA.data(), 1, nFimA); !s.bOk) {
        return s;
      }
      if (TStatus s = b.Ler(bufB.data(), 1, nFimB); !s.bOk) {
        return s;
      }
      bIguais = nFimA == 0 && nFimB == 0;
      return TStatus::Ok();
    }
  }
}

}  // namespace

// A reading of an entry from its first byte: a member inflated, or a file read in order.
class TFontesEntradas::TFluxo : public TFluxoLeitura {
 public:
  // The members' declaration order matters: fZip is set before fLeitura is built on it, and is
  // released after it. The member's description is only pointed to, so it must outlive the
  // reading.
  TFluxo(std::shared_ptr<zip::TLeitorAleatorio> arquivo, const zip::TMembroZip& membro)
      : fZip(std::move(arquivo)),
        fMembro(&membro),
        fLeitura(std::make_unique<zip::TLeituraMembro>(*fZip, membro)) {}
  explicit TFluxo(std::unique_ptr<TArquivoLeitura> arquivo) : fArquivo(std::move(arquivo)) {}

  std::uint64_t Tamanho() const { return fMembro ? fMembro->nTamanho : fArquivo->Tamanho(); }
  TInstante Modificacao() const { return fMembro ? fMembro->modificacao : fArquivo->Modificacao(); }

  TStatus Ler(char* pDestino, std::size_t nMaximo, std::size_t& nLidos) override {
    // fLeitura is set only by the member constructor, so it tells the two kinds apart.
    if (fLeitura) {
      return Falha(fLeitura->Ler(pDestino, nMaximo, nLidos));
    }
    TStatus status = fArquivo->LerEm(fiPosicao, pDestino, nMaximo, nLidos);
    // LerEm reads at a given position and the place is kept here: after 65536 bytes from 0, the
    // next call starts at 65536.
    fiPosicao += nLidos;
    return status;
  }

 private:
  std::shared_ptr<zip::TLeitorAleatorio> fZip;
  const zip::TMembroZip* fMembro = nullptr;
  std::unique_ptr<zip::TLeituraMembro> fLeitura;
  std::unique_ptr<TArquivoLeitura> fArquivo;
  std::uint64_t fiPosicao = 0;
};

std::unique_ptr<TFontesEntradas::TFluxo> TFontesEntradas::AbrirFluxo(std::size_t i,
                                                                     TStatus& status) {
  status = TStatus::Ok();
  if (const TMembroListado* m = fRegistro.Membro(i)) {
    std::string sMotivo;
    std::shared_ptr<zip::TLeitorAleatorio> arquivo = fZip->Abrir(m->iArquivo, sMotivo);
    if (!arquivo) {
      status = TStatus::Erro(sMotivo);
      return nullptr;
    }
    // The reading takes over this shared hold on the archive, so the reader lives as long as the
    // reading does.
    return std::make_unique<TFluxo>(std::move(arquivo), fZip->Membro(m->iArquivo, m->iMembro));
  }
  TAberturaArquivo abertura = fSistema.AbrirArquivo(TCaminho(fRegistro.arquivos[i]));
  if (!abertura.arquivo) {
    status = abertura.status;
    return nullptr;
  }
  return std::make_unique<TFluxo>(std::move(abertura.arquivo));
}

TStatus TFontesEntradas::Ler(std::size_t i, std::size_t nMaximo, std::string& sConteudo,
                             bool& bGrandeDemais, std::optional<TAtributosArquivo>* atributos) {
  const TMembroListado* m = fRegistro.Membro(i);
  if (m == nullptr) {
    // Attributes come only with LerParaCopiar, so that call is chosen just when the caller asks
    // for them.
    return atributos != nullptr ? fSistema.LerParaCopiar(TCaminho(fRegistro.arquivos[i]), nMaximo,
                                                         sConteudo, bGrandeDemais, *atributos)
                                : fSistema.LerArquivo(TCaminho(fRegistro.arquivos[i]), nMaximo,
                                                      sConteudo, bGrandeDemais);
  }
  if (atributos != nullptr) {
    // A member has no disk attributes to give; the reset keeps those of an earlier entry from
    // being taken for this one's.
    atributos->reset();
  }
  // Cleared before the archive is opened, so a failure there leaves no content from an earlier
  // call.
  sConteudo.clear();
  bGrandeDemais = false;
  std::string sMotivo;
  std::shared_ptr<zip::TLeitorAleatorio> arquivo = fZip->Abrir(m->iArquivo, sMotivo);
  if (!arquivo) {
    return TStatus::Erro(sMotivo);
  }
  return Falha(zip::LerMembroInteiro(*arquivo, fZip->Membro(m->iArquivo, m->iMembro), nMaximo,
                                     sConteudo, bGrandeDemais));
}

TStatus TFontesEntradas::CompararComDestino(std::size_t i, const TCaminho& sDestino,
                                            TComparacao& comparacao) {
  if (fRegistro.Membro(i) == nullptr) {
    return fSistema.CompararComDestino(TCaminho(fRegistro.arquivos[i]), sDestino, comparacao);
  }
  // The default answer for the early return on unequal sizes and for unequal bytes. After an error
  // it also stands, so the caller must look at the status first.
  comparacao = TComparacao::Diferente;
  // The target is opened before the member, so a missing one is answered without touching the
  // archive.
  TAberturaArquivo destino = fSistema.AbrirArquivo(sDestino);
  if (!destino.arquivo) {
    if (destino.bAusente) {
      comparacao = TComparacao::Ausente;
      return TStatus::Ok();
    }
    return destino.status;
  }
  TStatus status;
  std::unique_ptr<TFluxo> origem = AbrirFluxo(i, status);
  if (!origem) {
    return status;
  }
  // Unequal sizes settle the matter without inflating anything.
  if (origem->Tamanho() != destino.arquivo->Tamanho()) {
    return TStatus::Ok();
  }
  // Taken now because the next line moves the file away, leaving destino.arquivo null.
  const TInstante dataDestino = destino.arquivo->Modificacao();
  TFluxo fluxoDestino(std::move(destino.arquivo));
  bool bIguais = false;
  status = FluxosIguais(*origem, fluxoDestino, bIguais);
  if (status.bOk && bIguais) {
    // The times are weighed only once the bytes are equal: the same content with another time
    // gives SoDataDiferente, which needs no new copy of the bytes.
    comparacao =
        origem->Modificacao() == dataDestino ? TComparacao::Igual : TComparacao::SoDataDiferente;
  }
  return status;
}

TStatus TFontesEntradas::Copiar(std::size_t i, const TCaminho& sDestino,
                                const TConteudoGuardado* guardado, TFatosCopia* fatos) {
  // Cleared before the branches, so a member's copy, which fills in no facts, leaves them blank.
  if (fatos != nullptr) {
    *fatos = {};
  }
  if (fRegistro.Membro(i) == nullptr) {
    const TCaminho sOrigem(fRegistro.arquivos[i]);
    if (fatos != nullptr) {
      // Kept bytes go with the attributes read alongside them. They serve files only: the member
      // branch below ignores guardado and inflates the member again.
      return guardado != nullptr
                 ? fSistema.CopiarLidoComFatos(sOrigem, guardado->Conteudo(), guardado->Atributos(),
                                               sDestino, *fatos)
                 : fSistema.CopiarArquivoComFatos(sOrigem, sDestino, *fatos);
    }
    return guardado != nullptr
               ? fSistema.CopiarLido(sOrigem, guardado->Conteudo(), guardado->Atributos(), sDestino)
               : fSistema.CopiarArquivo(sOrigem, sDestino);
  }
  TStatus status;
  std::unique_ptr<TFluxo> origem = AbrirFluxo(i, status);
  if (!origem) {
    return status;
  }
  // GravarFluxo pulls the bytes through TFluxo::Ler, and the time is handed over separately
  // because the stream carries only content.
  return fSistema.GravarFluxo(*origem, origem->Modificacao(), sDestino);
}

TStatus TFontesEntradas::CopiarData(std::size_t i, const TCaminho& sDestino) {
  const TMembroListado* m = fRegistro.Membro(i);
  if (m == nullptr) {
    return fSistema.CopiarDataModificacao(TCaminho(fRegistro.arquivos[i]), sDestino);
  }
  // The time comes from the member's listed description, so no reading of its bytes is begun.
  return fSistema.DefinirDataModificacao(sDestino,
                                         fZip->Membro(m->iArquivo, m->iMembro).modificacao);
}

TStatus TFontesEntradas::Comparar(std::size_t a, std::size_t b, bool& bIguais) {
  bIguais = false;
  // Only a pair of two files can go to the disk's comparison; one member in the pair is enough to
  // need streams for both.
  if (fRegistro.Membro(a) == nullptr && fRegistro.Membro(b) == nullptr) {
    return fSistema.CompararArquivos(TCaminho(fRegistro.arquivos[a]),
                                     TCaminho(fRegistro.arquivos[b]), bIguais);
  }
  TStatus status;
  std::unique_ptr<TFluxo> fa = AbrirFluxo(a, status);
  if (!fa) {
    return status;
  }
  std::unique_ptr<TFluxo> fb = AbrirFluxo(b, status);
  if (!fb) {
    return status;
  }
  // bIguais is already false here, so unequal sizes return Ok as a plain "not the same".
  if (fa->Tamanho() != fb->Tamanho()) {
    return TStatus::Ok();
  }
  return FluxosIguais(*fa, *fb, bIguais);
}

}  // namespace ordivax
