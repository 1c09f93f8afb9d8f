// Recognises listed files by their XML content on worker threads, ahead of the run, which takes
// the results in listing order. Each file is read whole (up to the size an NF-e can have) and
// parsed once; a file that cannot be read is a failure with the system's reason. When the run
// needs an entry no worker has taken yet, the caller's thread does it itself, so there is always
// progress; with one task at a time there are no workers at all. Only the reading and parsing
// happen on the workers, at most kJanela files ahead of the run: the results waiting to be taken
// are bounded, whatever the number of files. Where the run will copy what it recognises, the
// bytes of a recognised file are kept for its copy, within TLimiteGuardados.
//
// When the run files for a company, the recipient of another issuer's note is read from the same
// bytes: of a note recognised here, and of one the name rule recognised, which is read for that.
// When the run checks signatures, every document recognised here or by the name rule is checked
// from the same bytes too.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assinatura/verificar_assinatura.h"
#include "conteudo/reconhecer_xml.h"
#include "notas/ler_destinatario.h"
#include "organize/conteudo_guardado.h"
#include "organize/fontes_entradas.h"
#include "organize/registro_organizacao.h"
#include "organize/relacao_empresa.h"

namespace ordivax {

class TConteudoParalelo {
 public:
  struct TResultado {
    TReconhecimentoXml reconhecimento;
    std::optional<std::string> sFalha;  // the system's reason when the file could not be read
    std::unique_ptr<TConteudoGuardado> guardado;  // the bytes of a recognised file, when kept
    // Who received another issuer's note, when the run files for a company.
    std::optional<notas::TDestinatarioLido> destinatario;
    // The verdict of its signatures, when the run checks them.
    std::optional<TVereditoAssinatura> assinatura;
    // What the content of a file recognised by its name is, when it was read for its signatures
    // and they hold: the kind, and whether it takes its note's number out of use.
    std::optional<TTipoDocumento> tipoLido;
    bool bCancelaLido = false;
    std::uint32_t iEventoLido = 0;  // a CT-e's or an MDF-e's event: its tpEvento
  };

  // A listed entry to read: to recognise it, or (bPeloNome) one the name rule recognised, read
  // for its recipient (bDestinatario) or its signatures.
  struct TCandidato {
    std::uint32_t iEntrada = 0;
    bool bPeloNome = false;
    bool bDestinatario = false;
  };

  // What is done with the bytes read, besides recognising them. Everything pointed at outlives
  // the object.
  struct TLeituras {
    bool bGuardar = false;  // keep the bytes of recognised files for their copies
    const TRelacaoEmpresa* empresa = nullptr;        // whose received notes are wanted
    TVerificadorAssinaturas* assinaturas = nullptr;  // checks the signatures
    // The record, for the keys of what the name rule recognised (names do not change).
    const TRegistroOrganizacao* registro = nullptr;
  };

  // The listed entries of entradas, in that order, read through fontes, which outlives this
  // object. nSimultaneas as for the copies (0: by the number of processors; 1: no workers).
  TConteudoParalelo(TFontesEntradas& fontes, std::vector<TCandidato> entradas,
                    unsigned nSimultaneas, const TLeituras& leituras);
  // Stops the workers after the files they are reading.
  ~TConteudoParalelo();
  TConteudoParalelo(const TConteudoParalelo&) = delete;
  TConteudoParalelo& operator=(const TConteudoParalelo&) = delete;

  std::size_t Count() const { return fEntradas.size(); }
  std::uint32_t Entrada(std::size_t k) const { return fEntradas[k].iEntrada; }
  // The result of the k-th file, waiting for it if a worker is on it. Each k is taken once, in
  // order: 0, 1, 2...
  TResultado Obter(std::size_t k);

 private:
  // How far ahead of the run the workers may read.
  static constexpr std::size_t kJanela = 1024;
  // A slot's state: the file it holds (k) and where that file is. A slot serves files k,
  // k + kJanela, k + 2 kJanela... in turn; the file's number in the state keeps a late worker off
  // a slot that has moved on.
  enum TEstado : std::uint64_t { kLivre, kEmAndamento, kPronto };
  static std::uint64_t Estado(std::size_t k, TEstado estado) {
    return 4 * std::uint64_t{k} + estado;
  }
  void Trabalhar();
  // False when the run is over before file k's slot is free.
  bool EsperarVaga(std::size_t k);
  // Waits until pronto() holds; whoever makes it hold calls Avisar. A mutex and a condition
  // rather than std::atomic::wait, whose MinGW build once left the run (under Wine) waiting for a
  // notification already given.
  template <typename TPronto>
  void Esperar(TPronto pronto);
  void Avisar();
  TResultado Reconhecer(std::size_t k);
  // What the name rule recognised, read for its recipient or its signatures.
  static notas::TDestinatarioLido LerQuemRecebeu(std::string_view sConteudo, TEspecie especie);
  void LerReconhecidoPeloNome(const TCandidato& candidato, const std::string& sConteudo,
                              TResultado& r);

  TFontesEntradas& fFontes;
  TLeituras fLeituras;
  TLimiteGuardados fLimite;  // before the results, which hold part of it
  std::vector<TCandidato> fEntradas;
  std::size_t fnVagas;
  std::unique_ptr<std::atomic<std::uint64_t>[]> fEstados;  // by slot: k % fnVagas
  std::vector<TResultado> fResultados;                     // by slot
  std::atomic<std::size_t> fProximo{0};                    // the next file a worker takes
  std::atomic<std::size_t> fTomados{0};                    // the files the run has taken
  std::mutex fMutex;
  std::condition_variable fMudou;
  std::atomic<unsigned> fnEsperando{0};  // threads in Esperar
  std::atomic<bool> fbParar{false};
  std::vector<std::thread> fTrabalhadores;
};

}  // namespace ordivax
