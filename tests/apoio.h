// Test helpers: a temporary folder that removes itself, a window that records the run's
// operations, and file-system wrappers that fix the listing order or inject failures.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disco/sistema_arquivos.h"
#include "organize/janela_organizacao.h"
#include "organize/organizar_arquivos.h"

namespace ordivax::teste {

namespace fs = std::filesystem;

class TPastaTemporaria {
 public:
  TPastaTemporaria();
  ~TPastaTemporaria();
  TPastaTemporaria(const TPastaTemporaria&) = delete;
  TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;
  const fs::path& Caminho() const { return fCaminho; }
  // The folder as the text a user would type (native separators).
  TCaminho Texto(const fs::path& sRelativo = {}) const;

 private:
  fs::path fCaminho;
};

void EscreverArquivo(const fs::path& sCaminho, const std::string& sConteudo);
std::string LerArquivo(const fs::path& sCaminho);

// Every file below sPasta (and every empty folder, with a final '/'), by relative path, with its
// bytes; a destination's index folder left out.
std::map<std::string, std::string> Arvore(const fs::path& sPasta);
// The regular files below a destination, its index left out.
std::vector<fs::path> ArquivosDoDestino(const fs::path& sDestino);

// Records each window operation as a line of text.
class TJanelaGravadora : public TJanelaOrganizacao {
 public:
  void ShowMessage(const std::string& sTexto) override { fOps.push_back("Mensagem: " + sTexto); }
  void DefinirStatus(const std::string& sTexto) override { fOps.push_back("Status: " + sTexto); }
  void DefinirMaximo(std::int32_t n) override { fOps.push_back("Maximo: " + std::to_string(n)); }
  void DefinirProgresso(std::int32_t n) override {
    fOps.push_back("Progresso: " + std::to_string(n));
  }
  void DefinirCursor(TCursor c) override {
    fOps.push_back(c == TCursor::crHourGlass ? "Cursor: ampulheta" : "Cursor: normal");
  }
  void ProcessMessages() override { fOps.push_back("Processar"); }

  // The text the status line was given last ("" when never).
  std::string UltimoStatus() const;
  // The text of the last message box ("" when none).
  std::string UltimaMensagem() const;

  std::vector<std::string> fOps;
};

// A preview's summary or report as the real run would write it: "a copiar" read as "copiado"
// ("copiados" in a summary's count).
std::string ComoExecucao(std::string s);

// Passes every call to the real disk; yields each folder's entries sorted by name, so that a
// test can rely on the listing order; and can be told to fail.
class TSistemaDeTeste : public TSistemaArquivos {
 public:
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
  TStatus Fatos(const TCaminho& sCaminho, TFatosArquivo& fatos, bool& bAusente) override;
  TStatus GravarEm(const TCaminho& sCaminho, std::uint64_t iPosicao,
                   std::string_view sBytes) override;

  // Creating a folder whose path contains this text fails with the given reason.
  std::string sFalharPasta;
  // Copying a source whose path contains this text fails (from the file, or from its bytes kept
  // since it was read).
  std::string sFalharCopia;
  std::string sMotivo = "falha simulada";
  // Comparing a file whose path contains this text fails (it cannot be read).
  std::string sFalharComparacao;
  // Reading a whole file (an XML to recognise), or opening one to read it at any offset (a .zip),
  // whose path contains this text fails.
  std::string sFalharLeitura;
  // Writing a new file from a stream (a member of a .zip) whose target contains this text fails.
  std::string sFalharFluxo;
  // Whole files read to be recognised by their content.
  std::atomic<int> nLeituras{0};
  // Copies written from the bytes kept since their recognition, without reading the file again.
  std::atomic<int> nCopiasDoLido{0};
  // Writing a whole file (the report), or giving a written file (a workbook) its name, where the
  // path contains this text fails.
  std::string sFalharGravacao;
  // Called before each copy with the source path.
  std::function<void(const TCaminho&)> antesDeCopiar;
  int nPastasCriadas = 0;
  // What was written in the destination: copies, modification times, folders.
  std::atomic<int> nEscritas{0};
  int nTestesDePasta = 0;
  // Sources compared byte by byte with their targets.
  std::atomic<int> nComparacoes{0};
  // Files look as on a file system that keeps no change time (some network shares).
  bool bSemMudanca = false;

 private:
  // The facts of a copy as a file system with no change times gives them, when asked.
  void SemMudanca(TFatosCopia& fatos) const;
  // What every copy does first: the hook, the failure asked for, the count of writes.
  TStatus AntesDaCopia(const TCaminho& sOrigem);

  TSistemaArquivos& fReal = SistemaArquivosPadrao();
};

// A source "origem" and an empty destination "destino" in a temporary folder, organized through
// the test file system (each folder listed sorted by name) on a clock in 2026.
struct TCenarioOrganizacao {
  TPastaTemporaria tmp;
  fs::path origem = tmp.Caminho() / "origem";
  fs::path destino = tmp.Caminho() / "destino";
  TSistemaDeTeste sistema;
  TJanelaGravadora janela;

  TCenarioOrganizacao();
  // The run with these options, on this scenario's disk and clock.
  TResultadoOrganizacao Organizar(TOpcoesOrganizacao opcoes = {});
};

// A valid key of 2026 with its check digit: state 35, the month (2 digits), the issuer (14
// characters: a CNPJ, an alphanumeric one, or "000" and a CPF), the model, the series (3), the
// number and the access code.
std::string ChaveDeTeste(const std::string& sMes, const std::string& sEmitente,
                         const std::string& sModelo, const std::string& sSerie,
                         std::uint32_t iNumero, const std::string& sCodigo = "12345678");

// Situation, reason and target name of each listed file, by its name below the source:
// "a/x-procNFe.xml: copiado -> x-nfe.xml".
std::vector<std::string> Situacoes(const TResultadoOrganizacao& r, const fs::path& origem);

// The notes of a CSV workbook as column -> value, by key as the file writes it (="...").
std::map<std::string, std::map<std::string, std::string>> NotasDoCsv(const fs::path& arquivo);

}  // namespace ordivax::teste
