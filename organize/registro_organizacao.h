// The record of one run: every listed entry with what became of it (TDecisao), in listing order,
// and what is needed to name it again (the issuer's folders, the keys read from contents, the
// reasons). The report and the summaries are made from it; it outlives the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conteudo/reconhecer_xml.h"
#include "disco/caminho.h"
#include "organize/arvore_destino.h"
#include "organize/lista_caminhos.h"
#include "validation/documento_fiscal.h"
#include "validation/empresa.h"
#include "validation/especies.h"

namespace ordivax {

// The kind of a recognised file, by name or by content.
using TTipoArquivo = TTipoDocumento;

// What became of a listed file.
enum class TSituacao : std::uint8_t {
  Copiado,           // written (under its plain or a numbered name)
  IgualAoExistente,  // the target already held exactly the source's bytes: nothing written
  NaoReconhecido,    // no recognition text in the path (and, by content, the reason)
  ChaveInvalida,     // the key was refused (the validator's message is the reason)
  Falhou,            // a folder, comparison or copy failed (the system's reason)
  Interrompido,      // the run stopped before copying (an input check or the issuer's key)
  // Neither issued nor received by the company the run files for: not copied (the reason names
  // the issuer and the recipient).
  DeOutraEmpresa,
  // Its signatures are not its issuer's over what it holds (the reason says why): not copied.
  AssinaturaInvalida,
};
inline constexpr std::size_t kNumSituacoes = 8;

// What a document is to the company the run files for.
enum class TRelacao : std::uint8_t {
  Nenhuma,   // no company, or the document went nowhere in its folder
  Emitida,   // issued by it (its saídas, and the entries it issues itself)
  Recebida,  // received by it (its entradas), or about a note it received
};

// The situation as the report writes it: "copiado", "igual ao existente", ...; in a preview,
// which says what would happen, a copy is "a copiar".
std::string_view TextoSituacao(TSituacao situacao, bool bSimulado = false);

struct TDecisao {
  std::optional<TTipoArquivo> tipo;  // absent: not recognised
  TSituacao situacao = TSituacao::NaoReconhecido;
  std::uint16_t iPasta = 0;     // the month folder: see TArvoreDestino::PastaMes
  std::uint32_t iEmitente = 0;  // the issuer's tree: TRegistroOrganizacao::arvores[iEmitente]
  std::uint32_t nNumero = 0;    // 0: no target; 1: the plain name; n: "-n" before ".xml"
  std::uint32_t iMotivo = 0;    // index into TRegistroOrganizacao::motivos; 0: no reason
  // 0: the key is read from the file name; n: recognised by content, the key is
  // TRegistroOrganizacao::chavesDoConteudo[n - 1].
  std::uint32_t iChave = 0;
  // Settled when it was listed (an archive that cannot be opened, a link inside one...): it is
  // neither recognised nor decided, and its situation and reason stay as they are.
  bool bFixa = false;
  // An event that takes its note's number out of use (a cancellation, also by substitution).
  bool bCancela = false;
  // The family its name or content says it is of (the NF-e's serves the NFC-e too): the model
  // its key must carry.
  TEspecie especie = TEspecie::NFe;
  // For an event of a CT-e or an MDF-e, its tpEvento (its copy's ending says it); 0 otherwise.
  std::uint32_t iEvento = 0;
};

// An inutilização recognised by its content: the range it declares unused.
struct TInutilizacaoListada {
  std::uint32_t iEntrada = 0;
  TInutilizacaoXml dados;
};

// A listed entry that is a member of a .zip: where its bytes are, and where its own file name
// begins in the text shown for it (the archive's path, the separator, the path inside it).
struct TMembroListado {
  std::uint32_t iEntrada = 0;
  std::uint32_t iArquivo = 0;  // the archive, in the run's table of archives
  std::uint32_t iMembro = 0;   // the member, in that archive's table
  std::uint32_t iInicioNome = 0;
};

inline constexpr std::uint32_t kArvoreEmpresa = 0;
inline constexpr std::uint32_t kArvoreRecebidas = 1;

// When the run stopped before copying it holds no decisions, only the reason it stopped.
struct TRegistroOrganizacao {
  TCaminho sOrigem;   // the source folder as typed
  TCaminho sDestino;  // the destination folder as typed
  // The text of each entry: its path, or for a member of a .zip the archive's path and the
  // member's path inside it, never to be used as a path.
  TListaCaminhos arquivos;
  std::vector<TMembroListado> membros;  // the entries that are members of a .zip, in order
  std::vector<TInutilizacaoListada> inutilizacoes;  // in listing order
  std::vector<TDecisao> decisoes;
  std::vector<std::string> motivos{std::string()};
  TListaCaminhos chavesDoConteudo;  // the keys read from files recognised by content
  // The issuers' trees: one (the first recognised entry's issuer), or one per issuer when each
  // has a folder of its own. With a company, the first is the company's and the second its
  // received notes' (kArvoreEmpresa, kArvoreRecebidas), then any issuer's of its own.
  std::vector<TArvoreDestino> arvores;
  // The company the run filed for, if any.
  std::optional<TEmpresa> empresa;
  bool bAssinaturas = false;  // the run checked signatures
  bool bSimulado = false;
  std::optional<std::string> sInterrompido;  // the message of a run that stopped early

  // The entry's own file name: what follows the last separator of its path, or of its path
  // inside its archive.
  TTrechoCaminho NomeDaEntrada(std::size_t i) const;
  // Where entry i's bytes are inside a .zip; null for a file.
  const TMembroListado* Membro(std::size_t i) const;
  // The range of entry i, an inutilização; null for anything else.
  const TInutilizacaoXml* Inutilizacao(std::size_t i) const;

  // The 44 characters read as the key of a recognised entry (fewer when the name is shorter), or
  // the key read from its content; empty when the entry was not recognised.
  std::u16string Chave(std::size_t i) const;
  // The same key as the path's characters (the name's first 44 when read from the name).
  TTrechoCaminho TrechoChave(std::size_t i) const;
  // The target path of an entry; empty when it has none.
  TCaminho Destino(std::size_t i) const;
  // What entry i is to the company: by the tree it went to.
  TRelacao Relacao(std::size_t i) const;
  const std::string& Motivo(std::size_t i) const { return motivos[decisoes[i].iMotivo]; }
  // The index of a reason in motivos, stored once: reasons are few and repeat.
  std::uint32_t IndiceMotivo(const std::string& sMotivo);

 private:
  std::unordered_map<std::string, std::uint32_t> fIndiceMotivos;
};

}  // namespace ordivax
