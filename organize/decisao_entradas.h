// The decision of each recognised entry, in listing order: its key is validated, its issuer's
// tree found (the run's one, or with a tree per issuer the key's own, its two model folders
// created when it first appears), its month folder made ready (created once, or only looked at
// in a preview), its target named (a later
// file of the same name with other bytes gets the next number, one with the same bytes is
// settled as equal) and its copy handed to the workers, which compare with the target first.
// Results come back on this thread and go into the record; failures into the digest.
//
// When the run files for a company, its own documents go to its tree, the notes it received to
// its Recebidas tree, and the rest nowhere (de outra empresa), or with bPorEmitente to their
// issuer's tree. An event follows its note when the note is in the run; one about another
// issuer's note waits for the end of the listing, where its note may yet be, and otherwise goes
// with the received notes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assinatura/verificar_assinatura.h"
#include "conferencia/conferencia.h"
#include "disco/sistema_arquivos.h"
#include "organize/conteudo_guardado.h"
#include "organize/copias_paralelas.h"
#include "organize/falhas.h"
#include "organize/indice_execucao.h"
#include "organize/registro_copias.h"
#include "organize/registro_organizacao.h"
#include "organize/relacao_empresa.h"
#include "validation/chave_acesso.h"

namespace ordivax {

class TDecisaoEntradas {
 public:
  // Everything passed in outlives this object. The disk is for the folders; the entries are
  // read through fontes. With bPorEmitente every issuer gets a tree below sDestino; otherwise
  // the record holds the run's one tree already. Notes, cancellations and inutilizações with
  // valid keys go to conferencia, when there is one. The copies ask the destination's index, when
  // there is one, and their pairs are recorded in it.
  TDecisaoEntradas(TRegistroOrganizacao& registro, TFalhas& falhas, TSistemaArquivos& sistema,
                   TFontesEntradas& fontes, TValidaChaveNFe& validaChave,
                   unsigned nCopiasSimultaneas, bool bSimular, const TCaminho& sDestino,
                   bool bPorEmitente, TConferencia* conferencia,
                   const TRelacaoEmpresa* empresa = nullptr, TIndiceExecucao* indice = nullptr);

  // Settles recognised entry I. False when its key was refused: nothing else happens to it.
  // guardado: the entry's bytes as read to recognise it, when they were kept for its copy.
  // destinatario: who received it, for another issuer's note when the run files for a company.
  // assinatura: the verdict of its signatures, when the run checks them; a document that fails
  // goes no further.
  bool Decidir(std::uint32_t I, std::unique_ptr<TConteudoGuardado> guardado = nullptr,
               std::optional<notas::TDestinatarioLido> destinatario = std::nullopt,
               const std::optional<TVereditoAssinatura>& assinatura = std::nullopt);
  // Settles the entries that waited, waits for every copy and records the outcomes.
  void Concluir();

 private:
  // What the month folder of a code is known to be in this run.
  enum TPasta : char { kDesconhecida = 0, kExistente, kNova };

  // Why the key is refused for a document of that kind; none when it passes.
  std::optional<std::string> Recusa(const std::u16string& sChave, TEspecie especie);
  // The tree of an issuer: the run's one, or the issuer's own.
  std::uint32_t Emitente(std::u16string_view sCnpj);
  // With a company: the tree entry I goes to; none when it goes nowhere or waits.
  std::optional<std::uint32_t> ArvoreDaEmpresa(std::uint32_t I, const std::u16string& sChave,
                                               const std::optional<notas::TDestinatarioLido>& dest);
  // The company's received notes' tree, its model folders created when first needed.
  std::uint32_t Recebidas();
  // Another company's document: its issuer's tree with bPorEmitente, otherwise nowhere.
  std::optional<std::uint32_t> DeOutraEmpresa(std::uint32_t I, std::u16string_view sEmitente,
                                              std::uint32_t iMotivo);
  // Both model folders of a tree, whichever models its files have.
  void CriarPastasModelo(const TArvoreDestino& arvore);
  // Entry I, whose month folder is known, to tree iArvore: its folder made ready, its name.
  void Encaminhar(std::uint32_t I, std::uint32_t iArvore, const std::u16string& sChave,
                  std::unique_ptr<TConteudoGuardado> guardado);
  // An inutilização: no key to validate; the month is its acceptance's.
  void DecidirInutilizacao(std::uint32_t I, std::unique_ptr<TConteudoGuardado> guardado,
                           const std::optional<TVereditoAssinatura>& assinatura);
  // Makes the month folder ready: the system's reason when it cannot be created.
  std::optional<std::string> PrepararPasta(std::uint32_t iEmitente, std::uint16_t iPasta);
  void DecidirNome(std::uint32_t I, TCaminho sAlvo, bool bPastaNova,
                   std::unique_ptr<TConteudoGuardado> guardado);
  void Apurar(const std::vector<TCopiasParalelas::TResultado>& resultados);

  TRegistroOrganizacao& fRegistro;
  TFalhas& fFalhas;
  TSistemaArquivos& fSistema;
  TFontesEntradas& fFontes;
  TValidaChaveNFe& fValidaChave;
  bool fbSimular;
  const TCaminho& fsDestino;
  bool fbPorEmitente;
  std::unordered_map<std::u16string, std::uint32_t> fEmitentes;  // CNPJ -> its tree
  std::u16string fsCnpjProcurado;
  TConferencia* fConferencia;       // null: no check asked for
  const TRelacaoEmpresa* fEmpresa;  // null: no company
  TIndiceExecucao* fIndice;         // null: no index
  bool fbRecebidasCriadas = false;
  // Other companies' notes decided so far, by key: the reason, which their events share.
  std::unordered_map<std::u16string, std::uint32_t> fNotasDeOutra;
  std::vector<std::uint32_t> fAdiados;  // events about other issuers' notes, in listing order
  TRegistroCopias fCopiasFeitas;
  // Month folders by issuer and code: kNova when the folder was not there, so that nothing in it
  // needs comparing but what this run writes, which the registry of copies knows.
  std::vector<std::vector<TPasta>> fPastas;
  // Declared last: its workers finish before anything they report to goes.
  TCopiasParalelas fCopias;
};

}  // namespace ordivax
