/*
 * Gives the tests temporary folders, file helpers, valid keys and a file system they can steer.
 * TSistemaDeTeste forwards to a real system, but first counts calls and fails those whose path
 * contains a fragment set by the test. TCenarioOrganizacao runs the organizer over it with a fixed
 * clock. The remaining helpers turn trees, decisions, window messages and CSV files into plain
 * strings and maps that a test can compare.
 */
#include "tests/apoio.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "disco/caminho.h"
#include "validation/modulo11.h"
#include "validation/util_texto.h"

namespace ordivax::teste {

// The counter separates folders made by one process, and the random number those of processes
// running at once.
TPastaTemporaria::TPastaTemporaria() {
  static std::atomic<int> n{0};
  std::random_device rd;
  fCaminho = fs::temp_directory_path() /
             ("ordivax-teste-" + std::to_string(rd()) + "-" + std::to_string(n++));
  fs::create_directories(fCaminho);
}

TPastaTemporaria::~TPastaTemporaria() {
  // The error_code overloads keep filesystem errors from throwing out of the destructor. Each
  // folder regains its permissions while the iterator stands on it, before increment tries to
  // enter it. Links are skipped because changing permissions would follow them to their target.
  std::error_code ec;
  // Undo what tests may have locked down before removing.
  for (auto it = fs::recursive_directory_iterator(fCaminho, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(fCaminho, ec);
}

// An empty relative path gives the folder itself; joining it with "/" would leave a separator at
// the end. Separators become the platform's own, as in the paths the program handles.
TCaminho TPastaTemporaria::Texto(const fs::path& sRelativo) const {
  fs::path p = sRelativo.empty() ? fCaminho : fCaminho / sRelativo;
  return p.make_preferred().native();
}

// Creates the missing parent folders first. Binary mode keeps line endings exactly as given.
void EscreverArquivo(const fs::path& sCaminho, const std::string& sConteudo) {
  fs::create_directories(sCaminho.parent_path());
  std::ofstream f(sCaminho, std::ios::binary);
  f << sConteudo;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string LerArquivo(const fs::path& sCaminho) {
  std::ifstream f(sCaminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Maps each file's path, relative to sPasta and with "/" between names, to its content. A folder
// appears only when empty, with "/" at the end of its name; the others are implied by what they
// hold.
std::map<std::string, std::string> Arvore(const fs::path& sPasta) {
  std::map<std::string, std::string> arvore;
  for (auto it = fs::recursive_directory_iterator(sPasta); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::directory_entry& e = *it;
    // Only the index folder at the top is skipped; one of the same name further down is still
    // walked.
    if (it.depth() == 0 && e.path().filename() == ".ordivax") {
      it.disable_recursion_pending();  // the destination's index: its own tests look at it
      continue;
    }
    if (e.is_regular_file()) {
      arvore[fs::relative(e.path(), sPasta).generic_string()] = LerArquivo(e.path());
    } else if (e.is_directory() && fs::is_empty(e.path())) {
      arvore[fs::relative(e.path(), sPasta).generic_string() + "/"] = "";
    }
  }
  return arvore;
}

std::vector<fs::path> ArquivosDoDestino(const fs::path& sDestino) {
  std::vector<fs::path> arquivos;
  for (const auto& [sCaminho, s] : Arvore(sDestino)) {
    // Entries ending in "/" are the empty folders of Arvore, not files.
    if (!sCaminho.ends_with('/')) {
      arquivos.push_back(sDestino / fs::path(sCaminho));
    }
  }
  return arquivos;
}

namespace {

// Gives a folder's entries sorted by name, since the order of a real listing depends on the file
// system and tests need a fixed one. The whole folder is read on construction, so entries added
// later are not seen.
class TBuscaOrdenada : public TBuscaPasta {
 public:
  explicit TBuscaOrdenada(std::unique_ptr<TBuscaPasta> real) : fReal(std::move(real)) {
    TEntradaPasta e;
    while (fReal->Proxima(e)) {
      // The name is copied into a string of its own because the next Proxima refills the same e.
      fEntradas.push_back({TCaminho(e.sNome), e.iAtributos});
    }
    std::sort(fEntradas.begin(), fEntradas.end());
  }
  bool Proxima(TEntradaPasta& entrada) override {
    if (fi >= fEntradas.size()) {
      return false;
    }
    entrada.sNome = fEntradas[fi].first;
    entrada.iAtributos = fEntradas[fi].second;
    ++fi;
    return true;
  }
  TIdPasta Id() override { return fReal->Id(); }

 private:
  std::unique_ptr<TBuscaPasta> fReal;
  std::vector<std::pair<TCaminho, std::uint32_t>> fEntradas;
  std::size_t fi = 0;
};

// An empty fragment turns the failure off; find would otherwise match it in every path. Comparing
// in UTF-8 lets tests give fragments as ordinary strings on any platform.
bool Contem(const TCaminho& sCaminho, const std::string& sTrecho) {
  return !sTrecho.empty() && Utf8DeCaminho(sCaminho).find(sTrecho) != std::string::npos;
}

}  // namespace

std::unique_ptr<TBuscaPasta> TSistemaDeTeste::AbrirBusca(const TCaminho& sPasta) {
  auto real = fReal.AbrirBusca(sPasta);
  // The null is passed on here because TBuscaOrdenada reads from the search as soon as it is
  // built.
  if (!real) {
    return nullptr;
  }
  return std::make_unique<TBuscaOrdenada>(std::move(real));
}

bool TSistemaDeTeste::DiretorioExiste(const TCaminho& sCaminho) {
  ++nTestesDePasta;
  return fReal.DiretorioExiste(sCaminho);
}

// Counts the attempt before the forced failure, unlike copies, which add to nEscritas only once
// they pass it.
TStatus TSistemaDeTeste::ForceDirectories(const TCaminho& sCaminho) {
  ++nPastasCriadas;
  ++nEscritas;
  if (Contem(sCaminho, sFalharPasta)) {
    return TStatus::Erro(sMotivo);
  }
  return fReal.ForceDirectories(sCaminho);
}

// The common start of the four copying methods. The test's hook runs first, even for a copy about
// to fail, so it can change the source just before it is copied. A forced failure returns before
// nEscritas is increased.
TStatus TSistemaDeTeste::AntesDaCopia(const TCaminho& sOrigem) {
  if (antesDeCopiar) {
    antesDeCopiar(sOrigem);
  }
  if (Contem(sOrigem, sFalharCopia)) {
    return TStatus::Erro(sMotivo);
  }
  ++nEscritas;
  return TStatus::Ok();
}

TStatus TSistemaDeTeste::CopiarArquivo(const TCaminho& sOrigem, const TCaminho& sDestino) {
  if (TStatus status = AntesDaCopia(sOrigem); !status.bOk) {
    return status;
  }
  return fReal.CopiarArquivo(sOrigem, sDestino);
}

TStatus TSistemaDeTeste::CopiarArquivoComFatos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                               TFatosCopia& fatos) {
  // Cleared first, so a forced failure does not leave the caller with the facts of an earlier
  // copy.
  fatos = {};
  if (TStatus status = AntesDaCopia(sOrigem); !status.bOk) {
    return status;
  }
  const TStatus status = fReal.CopiarArquivoComFatos(sOrigem, sDestino, fatos);
  SemMudanca(fatos);
  return status;
}

// Either path can trigger the failure, and the call is not counted; nComparacoes counts only
// CompararComDestino.
TStatus TSistemaDeTeste::CompararArquivos(const TCaminho& sA, const TCaminho& sB, bool& bIguais) {
  if (Contem(sA, sFalharComparacao) || Contem(sB, sFalharComparacao)) {
    bIguais = false;
    return TStatus::Erro(sMotivo);
  }
  return fReal.CompararArquivos(sA, sB, bIguais);
}

TStatus TSistemaDeTeste::CompararComDestino(const TCaminho& sOrigem, const TCaminho& sDestino,
                                            TComparacao& comparacao) {
  // Only the destination's path is matched here. The result is set to Diferente so that the caller
  // does not keep an old value beside the error.
  if (Contem(sDestino, sFalharComparacao)) {
    comparacao = TComparacao::Diferente;
    return TStatus::Erro(sMotivo);
  }
  ++nComparacoes;
  return fReal.CompararComDestino(sOrigem, sDestino, comparacao);
}

TStatus TSistemaDeTeste::CopiarDataModificacao(const TCaminho& sOrigem, const TCaminho& sDestino) {
  ++nEscritas;
  return fReal.CopiarDataModificacao(sOrigem, sDestino);
}

TStatus TSistemaDeTeste::GravarArquivo(const TCaminho& sCaminho, std::string_view sConteudo) {
  if (Contem(sCaminho, sFalharGravacao)) {
    return TStatus::Erro(sMotivo);
  }
  return fReal.GravarArquivo(sCaminho, sConteudo);
}

TStatus TSistemaDeTeste::RemoverArquivo(const TCaminho& sCaminho) {
  return fReal.RemoverArquivo(sCaminho);
}

// Matches the new name only, so content written under a temporary name can succeed and then fail
// when it takes its final name.
TStatus TSistemaDeTeste::Renomear(const TCaminho& sDe, const TCaminho& sPara) {
  if (Contem(sPara, sFalharGravacao)) {
    return TStatus::Erro(sMotivo);
  }
  return fReal.Renomear(sDe, sPara);
}

TStatus TSistemaDeTeste::LerArquivo(const TCaminho& sCaminho, std::size_t nMaximo,
                                    std::string& sConteudo, bool& bGrandeDemais) {
  // Counts attempts, including those forced to fail.
  ++nLeituras;
  if (Contem(sCaminho, sFalharLeitura)) {
    sConteudo.clear();
    bGrandeDemais = false;
    return TStatus::Erro(sMotivo);
  }
  return fReal.LerArquivo(sCaminho, nMaximo, sConteudo, bGrandeDemais);
}

// Shares its counter and its failure fragment with LerArquivo, so a test steers both ways of
// reading at once.
TStatus TSistemaDeTeste::LerParaCopiar(const TCaminho& sCaminho, std::size_t nMaximo,
                                       std::string& sConteudo, bool& bGrandeDemais,
                                       std::optional<TAtributosArquivo>& atributos) {
  ++nLeituras;
  if (Contem(sCaminho, sFalharLeitura)) {
    sConteudo.clear();
    bGrandeDemais = false;
    atributos.reset();
    return TStatus::Erro(sMotivo);
  }
  const TStatus status =
      fReal.LerParaCopiar(sCaminho, nMaximo, sConteudo, bGrandeDemais, atributos);
  // Makes the file look as if its system could not tell iMudanca, so that case can be tested on
  // any platform.
  if (bSemMudanca && atributos) {
    atributos->fatos.bMudancaConhecida = false;
    atributos->fatos.iMudanca = 0;
  }
  return status;
}

TStatus TSistemaDeTeste::CopiarLido(const TCaminho& sOrigem, std::string_view sConteudo,
                                    const TAtributosArquivo& atributos, const TCaminho& sDestino) {
  if (TStatus status = AntesDaCopia(sOrigem); !status.bOk) {
    return status;
  }
  // Counted after AntesDaCopia, so a forced failure is left out, but a failure of the real copy is
  // included.
  ++nCopiasDoLido;
  return fReal.CopiarLido(sOrigem, sConteudo, atributos, sDestino);
}

TStatus TSistemaDeTeste::CopiarLidoComFatos(const TCaminho& sOrigem, std::string_view sConteudo,
                                            const TAtributosArquivo& atributos,
                                            const TCaminho& sDestino, TFatosCopia& fatos) {
  fatos = {};
  if (TStatus status = AntesDaCopia(sOrigem); !status.bOk) {
    return status;
  }
  ++nCopiasDoLido;
  const TStatus status = fReal.CopiarLidoComFatos(sOrigem, sConteudo, atributos, sDestino, fatos);
  SemMudanca(fatos);
  return status;
}

bool TSistemaDeTeste::MesmoArquivo(const TCaminho& sA, const TCaminho& sB) {
  return fReal.MesmoArquivo(sA, sB);
}

// Fails with the same fragment as the whole-file reads, but does not add to nLeituras.
TAberturaArquivo TSistemaDeTeste::AbrirArquivo(const TCaminho& sCaminho) {
  if (Contem(sCaminho, sFalharLeitura)) {
    TAberturaArquivo r;
    r.status = TStatus::Erro(sMotivo);
    return r;
  }
  return fReal.AbrirArquivo(sCaminho);
}

// Has a fragment of its own, matched against the destination because a stream carries no source
// path here.
TStatus TSistemaDeTeste::GravarFluxo(TFluxoLeitura& fluxo, const TInstante& modificacao,
                                     const TCaminho& sDestino) {
  if (Contem(sDestino, sFalharFluxo)) {
    return TStatus::Erro(sMotivo);
  }
  ++nEscritas;
  return fReal.GravarFluxo(fluxo, modificacao, sDestino);
}

TStatus TSistemaDeTeste::DefinirDataModificacao(const TCaminho& sDestino,
                                                const TInstante& modificacao) {
  ++nEscritas;
  return fReal.DefinirDataModificacao(sDestino, modificacao);
}

TStatus TSistemaDeTeste::Fatos(const TCaminho& sCaminho, TFatosArquivo& fatos, bool& bAusente) {
  const TStatus status = fReal.Fatos(sCaminho, fatos, bAusente);
  // Applied whatever the status, so not even a failed call lets the real values through.
  if (bSemMudanca) {
    fatos.bMudancaConhecida = false;
    fatos.iMudanca = 0;
  }
  return status;
}

// Hides iMudanca on both sides of a copy, as Fatos does for a single file.
void TSistemaDeTeste::SemMudanca(TFatosCopia& fatos) const {
  if (bSemMudanca) {
    for (TFatosArquivo* f : {&fatos.origem, &fatos.destino}) {
      f->bMudancaConhecida = false;
      f->iMudanca = 0;
    }
  }
}

// Shares sFalharGravacao with GravarArquivo and Renomear; none of the three adds to nEscritas.
TStatus TSistemaDeTeste::GravarEm(const TCaminho& sCaminho, std::uint64_t iPosicao,
                                  std::string_view sBytes) {
  if (Contem(sCaminho, sFalharGravacao)) {
    return TStatus::Erro(sMotivo);
  }
  return fReal.GravarEm(sCaminho, iPosicao, sBytes);
}

namespace {

// Searches from the newest operation back and returns what follows the prefix. An empty result
// means either no such operation or one with an empty text.
std::string UltimaOperacao(const std::vector<std::string>& ops, std::string_view sPrefixo) {
  for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
    if (it->rfind(sPrefixo, 0) == 0) {
      return it->substr(sPrefixo.size());
    }
  }
  return {};
}

}  // namespace

std::string TJanelaGravadora::UltimoStatus() const {
  return UltimaOperacao(fOps, "Status: ");
}

std::string TJanelaGravadora::UltimaMensagem() const {
  return UltimaOperacao(fOps, "Mensagem: ");
}

// Rewrites the text of a preview as that of a real run, so that a test can compare the two.
std::string ComoExecucao(std::string s) {
  // In a summary the count comes first: "1 a copiar" is "1 copiado", "2 a copiar" "2 copiados".
  for (std::size_t i = s.find(" a copiar"); i != std::string::npos; i = s.find(" a copiar", i)) {
    // The 1 must stand alone: in "1 a copiar" it starts the text or follows a space, while in "11
    // a copiar" another digit precedes it, so the plural is used. With no digit before it, the
    // phrase is a single file's situation and becomes "copiado".
    const bool bUm = i >= 1 && s[i - 1] == '1' && (i < 2 || s[i - 2] == ' ');
    const bool bContagem = i >= 1 && s[i - 1] >= '0' && s[i - 1] <= '9';
    s.replace(i, 9, bContagem && !bUm ? " copiados" : " copiado");
    ++i;
  }
  // The report's field has ";" on both sides and no space before the "a", so the loop above does
  // not touch it.
  for (std::size_t i = s.find(";a copiar;"); i != std::string::npos; i = s.find(";a copiar;", i)) {
    s.replace(i, 10, ";copiado;");
  }
  return s;
}

// Only the number is padded, 123 becoming "000000123"; the other parts are joined as given. With
// 2, 14, 2, 3 and 8 characters for month, issuer, model, series and code, the body has 43 and the
// check digit makes 44.
std::string ChaveDeTeste(const std::string& sMes, const std::string& sEmitente,
                         const std::string& sModelo, const std::string& sSerie,
                         std::uint32_t iNumero, const std::string& sCodigo) {
  char sNumero[16];
  std::snprintf(sNumero, sizeof sNumero, "%09u", iNumero);
  const std::string sCorpo = "3526" + sMes + sEmitente + sModelo + sSerie + sNumero + "1" + sCodigo;
  // Letters of an alphanumeric CNPJ weigh their code minus 48, like the digits.
  const auto valor = [](std::size_t, char16_t c) { return static_cast<int>(c) - 48; };
  return sCorpo + Utf16ParaUtf8(DAC_11(Utf8ParaUtf16(sCorpo), 9, 0, u"0", valor));
}

// Both folders exist from the start, so a test that wants one missing has to remove it.
TCenarioOrganizacao::TCenarioOrganizacao() {
  fs::create_directories(origem);
  fs::create_directories(destino);
}

// The options are taken by value, so replacing the system and the clock leaves the caller's
// untouched. The fixed year keeps results from depending on the day the tests run.
TResultadoOrganizacao TCenarioOrganizacao::Organizar(TOpcoesOrganizacao opcoes) {
  opcoes.sistema = &sistema;
  opcoes.relogio = [] { return 2026; };
  return OrganizarArquivos(origem.native(), destino.native(), janela, opcoes);
}

// Gives one line per decision, such as "a.xml: falhou (reason)", with " -> name" when there is a
// destination. The record must not be null, and one index serves its files, decisions, reasons and
// destinations.
std::vector<std::string> Situacoes(const TResultadoOrganizacao& r, const fs::path& origem) {
  std::vector<std::string> linhas;
  const TRegistroOrganizacao& reg = *r.registro;
  for (std::size_t i = 0; i < reg.decisoes.size(); ++i) {
    const fs::path p(TCaminho(reg.arquivos[i]));
    std::string s = fs::relative(p, origem).generic_string() + ": " +
                    std::string(TextoSituacao(reg.decisoes[i].situacao));
    if (!reg.Motivo(i).empty()) {
      s += " (" + reg.Motivo(i) + ")";
    }
    const TCaminho sDestino = reg.Destino(i);
    if (!sDestino.empty()) {
      s += " -> " + fs::path(sDestino).filename().string();
    }
    linhas.push_back(s);
  }
  return linhas;
}

// The CSV workbook's notes as column -> value, by key (the key column is ="...").
std::map<std::string, std::map<std::string, std::string>> NotasDoCsv(const fs::path& arquivo) {
  const std::string s = teste::LerArquivo(arquivo);
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> campos{""};
  bool bAspas = false;
  for (std::size_t i = 3; i < s.size(); ++i) {  // after the BOM
    const char c = s[i];
    if (bAspas) {
      // Inside quotes a doubled quote stands for one, so "=""123""" is read as ="123". Separators
      // and line breaks there belong to the field.
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        campos.back().push_back('"');
        ++i;
      } else if (c == '"') {
        bAspas = false;
      } else {
        campos.back().push_back(c);
      }
    } else if (c == '"') {
      bAspas = true;
    } else if (c == ';') {
      campos.emplace_back();
    } else if (c == '\r') {
      // A row is stored only when its CRLF is reached, so text after the last one is not returned.
      linhas.push_back(campos);
      campos = {""};
      ++i;  // the '\n'
    } else {
      campos.back().push_back(c);
    }
  }
  std::map<std::string, std::map<std::string, std::string>> notas;
  // Row 0 holds the column names. Rows with the same key share one entry, where the later values
  // replace the earlier.
  for (std::size_t l = 1; l < linhas.size(); ++l) {
    std::map<std::string, std::string>& nota = notas[linhas[l][0]];
    // The second bound leaves out the columns that a short row does not have.
    for (std::size_t c = 0; c < linhas[0].size() && c < linhas[l].size(); ++c) {
      nota[linhas[0][c]] = linhas[l][c];
    }
  }
  return notas;
}

}  // namespace ordivax::teste
