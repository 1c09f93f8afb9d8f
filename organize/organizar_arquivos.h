// The organizing run: lists every file below the source folder, recognises invoice and event
// files by fixed texts in their paths, validates the access key that begins each file name and
// copies every file with a valid key to
//   destination / issuer CNPJ / "NFe" or "NFCe" / "20YYMM" / key + ending.
// The issuer CNPJ is that of the first recognised file; the rest comes from each file's key.
// Source files are only read.
//
// The run reaches the window only through TJanelaOrganizacao and the disk only through
// TSistemaArquivos. It reports through the window and its result; a folder or copy that fails
// is counted and listed, never passed over in silence. Only exhausted memory and the like
// escape as exceptions, after the cursor has been reset.
#pragma once

#include <cstddef>

#include "organize/caminho.h"
#include "organize/janela_organizacao.h"
#include "organize/sistema_arquivos.h"
#include "validation/relogio.h"

namespace ordivax {

struct TOpcoesOrganizacao {
  TSistemaArquivos* sistema = nullptr;  // null: the real disk
  TRelogio relogio = AnoAtualLocal;
  // How many copies may run at once on worker threads (0: by the number of processors; 1: every
  // copy on the caller's thread). The window is only ever touched from the caller's thread.
  unsigned nCopiasSimultaneas = 0;
};

enum class TFimOrganizacao {
  Sucesso,           // every file with a valid key was copied
  EntradaInvalida,   // a folder text was empty or not an existing folder
  EmitenteInvalido,  // the first recognised file's key failed, or nothing was recognised
  ComFalhas,         // the run went to its end, but folders or copies failed
};

struct TResultadoOrganizacao {
  TFimOrganizacao fim = TFimOrganizacao::Sucesso;
  std::size_t nListados = 0;
  std::size_t nCopiados = 0;
  std::size_t nFalhas = 0;
};

// Texts are used exactly as typed: nothing is trimmed, no separator added or removed.
TResultadoOrganizacao OrganizarArquivos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                        TJanelaOrganizacao& janela,
                                        const TOpcoesOrganizacao& opcoes = {});

}  // namespace ordivax
