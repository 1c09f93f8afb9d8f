// The organizing run: lists every file below the source folder, recognises invoice and event
// files by fixed texts in their paths, validates the access key that begins each file name and
// copies every file with a valid key to
//   destination / issuer CNPJ / "NFe" or "NFCe" / "20YYMM" / key + ending.
// The issuer CNPJ is that of the first recognised file; the rest comes from each file's key.
// Source files are only read.
//
// When asked (bConteudo), a ".xml" file the name rule passes over is recognised by its XML
// content instead: an authorised note or an event with its protocol gives its kind and its key,
// which then follow the same rules as a key read from a name; anything else is not recognised,
// with the reason. The destination's own folder is then left out of the listing, should it lie
// inside the source: organized copies are recognisable by content.
//
// When asked (bPorEmitente), every recognised file goes below its own issuer's CNPJ: the first
// recognised entry then decides nothing, and a bad key there is refused like any other.
//
// When asked (empresa), the run files a client's folder: the first recognised entry decides
// nothing; the company's own documents go to its folder as above, the notes it received (read
// from their XML) to its "Recebidas" folder, events with their notes, and the rest is not copied
// (de outra empresa), or with bPorEmitente goes to its issuer's folder
// (organize/relacao_empresa.h, organize/decisao_entradas.h).
//
// When asked (bAssinaturas), every recognised document's signatures are checked from the bytes
// read on the readers' threads; one that fails is "assinatura inválida", not copied, and counted
// and listed like a failure.
//
// When asked (bZip), a listed ".zip" file is opened and its members take its place, recognised
// by the same rules and read, compared and copied where they are, without ever being extracted
// (organize/listar_zip.h). What cannot be read in an archive is a failure with its reason.
//
// Each listed entry is settled once into a TDecisao (its kind, the target name, what happens to
// it and why), and the decisions are then carried out: a target that already holds the source's
// bytes is not written again. The decisions of a run are its record (TRegistroOrganizacao), from
// which the report is made. A preview (bSimular) decides everything and writes nothing.
//
// The run reaches the window only through TJanelaOrganizacao and the disk only through
// TSistemaArquivos. It reports through the window and its result; a folder or copy that fails
// is counted and listed, never passed over in silence. Only exhausted memory and the like
// escape as exceptions, after the cursor has been reset.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "assinatura/cadeia_icp.h"
#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"
#include "organize/janela_organizacao.h"
#include "organize/registro_organizacao.h"
#include "organize/resultado_organizacao.h"
#include "organize/resumo.h"
#include "validation/empresa.h"
#include "validation/relogio.h"

namespace ordivax {

struct TOpcoesOrganizacao {
  // The disk of the run and of everything around it (the report, the probe before it). Null:
  // the real disk. Read it through Sistema().
  TSistemaArquivos* sistema = nullptr;
  TRelogio relogio = AnoAtualLocal;
  // How many copies may run at once on worker threads (0: by the number of processors; 1: every
  // copy on the caller's thread). The window is only ever touched from the caller's thread.
  unsigned nCopiasSimultaneas = 0;
  // Decide and compare with the destination, but write nothing there.
  bool bSimular = false;
  // A file the listing leaves out (the report this run writes, should it lie in the source).
  TCaminho sNaoListar{};
  // Recognise also by XML content the ".xml" files the name rule passes over.
  bool bConteudo = false;
  // Open the ".zip" files listed: their members take their place and are read in place.
  bool bZip = false;
  // Each file below the CNPJ of its own key, not of the first recognised file's.
  bool bPorEmitente = false;
  // Check every recognised document's signatures: one that fails is not copied
  // (assinatura/verificar_assinatura.h).
  bool bAssinaturas = false;
  // The authorities certificates must chain to (organize/cadeia_usuario.h); null: the built-in
  // ones.
  std::shared_ptr<const TCadeiaIcp> cadeia{};
  // The company whose folder this is: its documents and the notes it received, kept apart.
  std::optional<TEmpresa> empresa{};
  // Check the numbering (the result's conferencia): of the run's issuer (the company's, when
  // there is one), or with bPorEmitente and no company of every issuer.
  bool bConferencia = false;
  // Another file the listing leaves out (the check this run's caller writes).
  TCaminho sNaoListarConferencia{};
  // The box at the end begins with the summary line and the options in force, and comes also
  // when documents were set aside or a preview ends (the window's; a terminal prints the summary
  // itself).
  bool bResumoNaCaixa = false;
  // Set from anywhere (a signal handler) to stop the run: the entries not yet decided are not
  // copied but reported as "interrompido", the copies under way finish whole, and the run ends
  // as Interrompida. Null: never asked.
  const std::atomic<bool>* parar = nullptr;

  TSistemaArquivos& Sistema() const {
    return sistema != nullptr ? *sistema : SistemaArquivosPadrao();
  }
};

// Texts are used exactly as typed: nothing is trimmed, no separator added or removed.
TResultadoOrganizacao OrganizarArquivos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                        TJanelaOrganizacao& janela,
                                        const TOpcoesOrganizacao& opcoes = {});

}  // namespace ordivax
