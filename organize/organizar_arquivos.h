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

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organize/caminho.h"
#include "organize/janela_organizacao.h"
#include "organize/lista_caminhos.h"
#include "organize/sistema_arquivos.h"
#include "validation/relogio.h"

namespace ordivax {

struct TOpcoesOrganizacao {
  TSistemaArquivos* sistema = nullptr;  // null: the real disk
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
};

// The kind of a recognised file, by the first recognition text found in its path.
enum class TTipoArquivo : std::uint8_t { Nota, Cancelamento, Evento };

// What became of a listed file.
enum class TSituacao : std::uint8_t {
  Copiado,           // written (under its plain or a numbered name)
  IgualAoExistente,  // the target already held exactly the source's bytes: nothing written
  NaoReconhecido,    // no recognition text in the path (and, by content, the reason)
  ChaveInvalida,     // the key was refused (the validator's message is the reason)
  Falhou,            // a folder, comparison or copy failed (the system's reason)
  Interrompido,      // the run stopped before copying (an input check or the issuer's key)
};
inline constexpr std::size_t kNumSituacoes = 6;

// The situation as the report writes it: "copiado", "igual ao existente", ...
std::string_view TextoSituacao(TSituacao situacao);

struct TDecisao {
  std::optional<TTipoArquivo> tipo;  // absent: not recognised
  TSituacao situacao = TSituacao::NaoReconhecido;
  std::uint16_t iPasta = 0;   // the month folder: see TRegistroOrganizacao::Destino
  std::uint32_t nNumero = 0;  // 0: no target; 1: the plain name; n: "-n" before ".xml"
  std::uint32_t iMotivo = 0;  // index into TRegistroOrganizacao::motivos; 0: no reason
  // 0: the key is read from the file name; n: recognised by content, the key is
  // TRegistroOrganizacao::chavesDoConteudo[n - 1].
  std::uint32_t iChave = 0;
};

// The record of one run: every listed path with its decision, in listing order. When the run
// stopped before copying it holds no decisions, only the reason it stopped.
struct TRegistroOrganizacao {
  TCaminho sOrigem;  // the source folder as typed
  TListaCaminhos arquivos;
  std::vector<TDecisao> decisoes;
  std::vector<std::string> motivos{std::string()};
  TListaCaminhos chavesDoConteudo;  // the keys read from files recognised by content
  TCaminho sCaminhoNFe;
  TCaminho sCaminhoNFCe;
  bool bSimulado = false;
  std::optional<std::string> sInterrompido;  // the message of a run that stopped early

  // The 44 characters read as the key of a recognised entry (fewer when the name is shorter), or
  // the key read from its content; empty when the entry was not recognised.
  std::u16string Chave(std::size_t i) const;
  // The same key as the path's characters (the name's first 44 when read from the name).
  TTrechoCaminho TrechoChave(std::size_t i) const;
  // The target path of an entry; empty when it has none.
  TCaminho Destino(std::size_t i) const;
  // The month folder of a TDecisao::iPasta code: the issuer's NFe or NFCe folder, then "20YYMM".
  TCaminho PastaMes(std::uint16_t iPasta) const;
  const std::string& Motivo(std::size_t i) const { return motivos[decisoes[i].iMotivo]; }
};

// The month folder's code in TDecisao::iPasta, from the model (true: "55"), year and month.
std::uint16_t CodigoPasta(bool bNFe, int iAno, int iMes);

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
  std::size_t nFalhas = 0;  // files, and the issuer's folders, that failed
  std::array<std::size_t, kNumSituacoes> nPorSituacao{};  // listed files by situation
  std::shared_ptr<const TRegistroOrganizacao> registro;

  std::size_t Contar(TSituacao s) const { return nPorSituacao[static_cast<std::size_t>(s)]; }
};

// The summary of a run for people, e.g. "15 listados: 5 copiados, 0 iguais ao existente, 10 não
// reconhecidos, 0 com chave inválida, 0 falhas"; empty when nothing was listed.
std::string LinhaResumo(const TResultadoOrganizacao& resultado);

// Texts are used exactly as typed: nothing is trimmed, no separator added or removed.
TResultadoOrganizacao OrganizarArquivos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                        TJanelaOrganizacao& janela,
                                        const TOpcoesOrganizacao& opcoes = {});

}  // namespace ordivax
