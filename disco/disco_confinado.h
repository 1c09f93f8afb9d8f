// A disk on which nothing is written outside one folder: the organizing run's destination. Every
// call that writes, creates, renames or removes refuses a path that does not lie below that
// folder as typed, whatever the caller built it from: the part after the folder may hold no "."
// or ".." component, no NUL, no ':' (a drive or a Windows stream), no separator of either kind
// inside a component, no Windows device name (CON, NUL, COM1...) and no component ending in a
// dot or a blank (Windows drops those). The refusal is a failure like any other
// (textos_disco::kForaDoDestino), and nothing is touched. Reads go through unchanged.
#pragma once

#include <utility>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax {

// Whether sAlvo is sPasta, a separator and a relative part made only of plain names as above.
bool AbaixoDaPasta(TTrechoCaminho sPasta, TTrechoCaminho sAlvo);

class TDiscoConfinado final : public TSistemaArquivos {
 public:
  // sistema outlives this object.
  TDiscoConfinado(TSistemaArquivos& sistema, TCaminho sPasta)
      : fSistema(sistema), fsPasta(std::move(sPasta)) {}

  std::unique_ptr<TBuscaPasta> AbrirBusca(const TCaminho& sPasta) override;
  bool DiretorioExiste(const TCaminho& sCaminho) override;
  TStatus ForceDirectories(const TCaminho& sCaminho) override;
  TStatus CopiarArquivo(const TCaminho& sOrigem, const TCaminho& sDestino) override;
  TStatus CopiarArquivoComFatos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                TFatosCopia& fatos) override;
  TStatus CompararArquivos(const TCaminho& sA, const TCaminho& sB, bool& bIguais) override;
  TStatus CompararComDestino(const TCaminho& sOrigem, const TCaminho& sDestino,
                             TComparacao& comparacao) override;
  TStatus CopiarDataModificacao(const TCaminho& sOrigem, const TCaminho& sDestino) override;
  TStatus GravarArquivo(const TCaminho& sCaminho, std::string_view sConteudo) override;
  TStatus RemoverArquivo(const TCaminho& sCaminho) override;
  TStatus Renomear(const TCaminho& sDe, const TCaminho& sPara) override;
  TStatus LerArquivo(const TCaminho& sCaminho, std::size_t nMaximo, std::string& sConteudo,
                     bool& bGrandeDemais) override;
  TStatus LerParaCopiar(const TCaminho& sCaminho, std::size_t nMaximo, std::string& sConteudo,
                        bool& bGrandeDemais, std::optional<TAtributosArquivo>& atributos) override;
  TStatus CopiarLido(const TCaminho& sOrigem, std::string_view sConteudo,
                     const TAtributosArquivo& atributos, const TCaminho& sDestino) override;
  TStatus CopiarLidoComFatos(const TCaminho& sOrigem, std::string_view sConteudo,
                             const TAtributosArquivo& atributos, const TCaminho& sDestino,
                             TFatosCopia& fatos) override;
  bool MesmoArquivo(const TCaminho& sA, const TCaminho& sB) override;
  TAberturaArquivo AbrirArquivo(const TCaminho& sCaminho) override;
  TStatus GravarFluxo(TFluxoLeitura& fluxo, const TInstante& modificacao,
                      const TCaminho& sDestino) override;
  TStatus DefinirDataModificacao(const TCaminho& sDestino, const TInstante& modificacao) override;
  TStatus Fatos(const TCaminho& sCaminho, TFatosArquivo& fatos, bool& bAusente) override {
    return fSistema.Fatos(sCaminho, fatos, bAusente);
  }
  TStatus GravarEm(const TCaminho& sCaminho, std::uint64_t iPosicao,
                   std::string_view sBytes) override;

 private:
  bool Dentro(const TCaminho& sAlvo) const { return AbaixoDaPasta(fsPasta, sAlvo); }

  TSistemaArquivos& fSistema;
  TCaminho fsPasta;
};

}  // namespace ordivax
