// The notes workbook as an Excel workbook, by libxlsxwriter in its constant-memory mode: each
// row goes to the sheet's temporary file as it comes. Codes are text, numbers are numbers (shown
// with the user's own decimal comma), dates are Excel dates. A sheet holds at most Excel's
// 1,048,576 rows: the rows after those go on to "Itens (2)", "Itens (3)"... The other kinds'
// sheets come after "Itens", each at its first row.
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <clocale>
#endif

#include "notas/arquivo_temporario.h"
#include "notas/planilha_interna.h"
#include "notas/textos.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

#ifdef _WIN32
// The library opens files by narrow names in the system's code page: a path it can take, the
// folder's short form if need be, or nothing when neither is.
std::optional<std::string> NomeNarrow(const std::wstring& sCaminho) {
  const auto converter = [](const std::wstring& s) -> std::optional<std::string> {
    if (s.empty()) {
      return std::nullopt;
    }
    BOOL bPerdeu = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, s.c_str(),
                                      static_cast<int>(s.size()), nullptr, 0, nullptr, &bPerdeu);
    if (n <= 0 || bPerdeu) {
      return std::nullopt;
    }
    std::string r(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, s.c_str(), static_cast<int>(s.size()),
                        r.data(), n, nullptr, &bPerdeu);
    return bPerdeu ? std::nullopt : std::optional<std::string>(r);
  };
  if (std::optional<std::string> s = converter(sCaminho)) {
    return s;
  }
  const std::size_t iBarra = sCaminho.find_last_of(L"\\/");
  const std::wstring sPasta = iBarra == std::wstring::npos ? L"." : sCaminho.substr(0, iBarra + 1);
  const std::wstring sNome = iBarra == std::wstring::npos ? sCaminho : sCaminho.substr(iBarra + 1);
  std::wstring sCurta(32768, L'\0');
  const DWORD n = GetShortPathNameW(sPasta.c_str(), sCurta.data(), 32768);
  if (n == 0 || n >= 32768) {
    return std::nullopt;
  }
  sCurta.resize(n);
  if (!sCurta.empty() && sCurta.back() != L'\\' && sCurta.back() != L'/') {
    sCurta.push_back(L'\\');
  }
  return converter(sCurta + sNome);
}

// The user's temporary folder, for the library's own temporary files (the C runtime would put
// them at the root of the drive, where a user may not write).
std::optional<std::string> PastaTemporaria() {
  wchar_t sPasta[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, sPasta);
  if (n == 0 || n > MAX_PATH) {
    return std::nullopt;
  }
  std::optional<std::string> s = NomeNarrow(std::wstring(sPasta, n) + L"x");
  if (s) {
    s->pop_back();  // the folder, with its separator
  }
  return s;
}

// The library writes numbers with its own conversion (built so), whatever the locale.
class TLocaleNumeros {
 public:
  TLocaleNumeros() {}
  ~TLocaleNumeros() {}
  TLocaleNumeros(const TLocaleNumeros&) = delete;
  TLocaleNumeros& operator=(const TLocaleNumeros&) = delete;
};
#else
// The library writes numbers with printf, whose decimal separator follows the locale (a window
// in Portuguese sets ','): the writing thread uses the C locale's meanwhile.
class TLocaleNumeros {
 public:
  TLocaleNumeros() : fLocale(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (fLocale != static_cast<locale_t>(nullptr)) {
      fAnterior = uselocale(fLocale);
    }
  }
  ~TLocaleNumeros() {
    if (fLocale != static_cast<locale_t>(nullptr)) {
      uselocale(fAnterior);
      freelocale(fLocale);
    }
  }
  TLocaleNumeros(const TLocaleNumeros&) = delete;
  TLocaleNumeros& operator=(const TLocaleNumeros&) = delete;

 private:
  locale_t fLocale;
  locale_t fAnterior = static_cast<locale_t>(nullptr);
};
#endif

std::optional<double> Numero(const std::string& s) {
  double d = 0;
  const char* pFim = s.data() + s.size();
  const auto [p, erro] = std::from_chars(s.data(), pFim, d);
  if (erro != std::errc() || p != pFim || s.empty()) {
    return std::nullopt;
  }
  return d;
}

int Digitos(const std::string& s, std::size_t i, std::size_t n) {
  int v = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    v = v * 10 + (s[k] - '0');
  }
  return v;
}

// The width a column's text takes, in characters.
std::size_t Largura(const std::string& s) {
  std::size_t n = 0;
  for (char c : s) {
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return n;
}

// Excel holds at most 32,767 characters (UTF-16 units) in a cell, and the library refuses a
// longer text. Such a text (a malformed field repeated over the items) is cut to fit, ending in
// "…"; sCortado holds it. The text to write, as a C string.
constexpr std::size_t kMaximoCelula = 32767;
const char* Celula(const std::string& s, std::string& sCortado) {
  if (s.size() <= kMaximoCelula) {
    return s.c_str();  // fewer bytes than that, fewer units
  }
  std::size_t nUnidades = 0;
  std::size_t iCorte = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t nBytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const std::size_t nDe = nBytes == 4 ? 2 : 1;
    if (nUnidades + nDe > kMaximoCelula - 1 && iCorte == 0) {
      iCorte = i;  // room for the "…"
    }
    nUnidades += nDe;
    i += nBytes;
  }
  if (nUnidades <= kMaximoCelula) {
    return s.c_str();
  }
  sCortado.assign(s, 0, iCorte);
  sCortado += "\u2026";
  return sCortado.c_str();
}

class TPlanilhaXlsx final : public TPlanilhaNotas {
 public:
  // Without sheets given: the notes' ("Notas", "Itens" and the other kinds' as they come).
  TPlanilhaXlsx(const TCaminho& sArquivo, TSistemaArquivos& sistema,
                std::vector<TDadosAba> abasDadas = {})
      : fArquivo(sArquivo, sistema), fAbasDadas(std::move(abasDadas)) {}

  ~TPlanilhaXlsx() override {
    if (fLivro != nullptr) {
      // Writes what it has to the temporary, which fArquivo then removes.
      TLocaleNumeros locale;
      workbook_close(fLivro);
    }
  }

  TStatus Abrir() {
    TLocaleNumeros locale;
#ifdef _WIN32
    const std::optional<std::string> sNome = NomeNarrow(fArquivo.Temporario());
    if (!sNome) {
      return TStatus::Erro(std::string(textos_notas::kCaminhoNaoSuportado));
    }
    fsPastaTemporaria = PastaTemporaria().value_or(std::string());
#else
    const std::optional<std::string> sNome = fArquivo.Temporario();
#endif
    // Whether the folder takes the file is known now, not at the end of the run.
    if (TStatus status = fArquivo.Abrir(); !status.bOk) {
      return status;
    }
    fArquivo.Fechar();
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    opcoes.use_zip64 = LXW_TRUE;
    opcoes.tmpdir = fsPastaTemporaria.empty() ? nullptr : fsPastaTemporaria.data();
    fLivro = workbook_new_opt(sNome->c_str(), &opcoes);
    if (fLivro == nullptr) {
      return TStatus::Erro(Formatar(textos_notas::kPlanilhaNaoCriada, {"workbook_new"}));
    }
    fNegrito = workbook_add_format(fLivro);
    format_set_bold(fNegrito);
    fTexto = workbook_add_format(fLivro);
    format_set_num_format(fTexto, "@");
    fInteiro = workbook_add_format(fLivro);
    format_set_num_format(fInteiro, "0");
    fDinheiro = workbook_add_format(fLivro);
    format_set_num_format(fDinheiro, "#,##0.00");
    fQuantidade = workbook_add_format(fLivro);
    format_set_num_format(fQuantidade, "#,##0.00##");
    fDataHora = workbook_add_format(fLivro);
    format_set_num_format(fDataHora, "dd/mm/yyyy hh:mm");
    fData = workbook_add_format(fLivro);
    format_set_num_format(fData, "dd/mm/yyyy");
    if (!fAbasDadas.empty()) {
      fDadas.resize(fAbasDadas.size());
      for (std::size_t a = 0; a < fAbasDadas.size(); ++a) {
        fDadas[a].colunas = {fAbasDadas[a].colunas.begin(), fAbasDadas[a].colunas.end()};
        fDadas[a].sNome = fAbasDadas[a].sNome;
        NovaAba(fDadas[a]);
      }
      return fErro;
    }
    fNotas.colunas = {kColunasNotas.begin(), kColunasNotas.end()};
    fNotas.sNome = textos_notas::kAbaNotas;
    fItens.colunas = {kColunasItens.begin(), kColunasItens.end()};
    fItens.sNome = textos_notas::kAbaItens;
    NovaAba(fNotas);
    NovaAba(fItens);
    return fErro;
  }

  void AcrescentarNota(const TLinha& linha) override {
    TLocaleNumeros locale;
    Escrever(fNotas, linha);
  }
  void AcrescentarItem(const TLinha& linha) override {
    TLocaleNumeros locale;
    Escrever(fItens, linha);
  }
  // A row of a given sheet.
  void AcrescentarNaAba(std::size_t iAba, const TLinha& linha) {
    TLocaleNumeros locale;
    Escrever(fDadas[iAba], linha);
  }

  void AcrescentarOutra(TAbaEspecie aba, const TLinha& linha) override {
    TLocaleNumeros locale;
    TAbas& abas = fOutras[static_cast<std::size_t>(aba)];
    if (abas.nAbas == 0 && fErro.bOk) {
      const TDadosAba& dados = DadosDaAba(aba);
      abas.colunas = {dados.colunas.begin(), dados.colunas.end()};
      abas.sNome = dados.sNome;
      NovaAba(abas);
    }
    Escrever(abas, linha);
  }

  TStatus Concluir() override {
    TLocaleNumeros locale;
    Fechar(fNotas);
    Fechar(fItens);
    for (TAbas& abas : fOutras) {
      Fechar(abas);
    }
    for (TAbas& abas : fDadas) {
      Fechar(abas);
    }
    const lxw_error erro = workbook_close(fLivro);
    fLivro = nullptr;
    if (erro != LXW_NO_ERROR && fErro.bOk) {
      fErro = TStatus::Erro(Formatar(textos_notas::kPlanilhaNaoCriada, {lxw_strerror(erro)}));
    }
    if (!fErro.bOk) {
      return fErro;
    }
    return fArquivo.Nomear();
  }

 private:
  // A sheet of rows, and the sheets its rows went on to.
  struct TAbas {
    std::vector<TColuna> colunas;
    std::string_view sNome;
    lxw_worksheet* aba = nullptr;
    std::uint32_t nAbas = 0;
    lxw_row_t iLinha = 0;  // the next row of the current sheet
    std::vector<std::size_t> larguras;
  };

  void NovaAba(TAbas& abas) {
    if (abas.aba != nullptr) {
      Fechar(abas);
    }
    ++abas.nAbas;
    const std::string sNome =
        abas.nAbas == 1 ? std::string(abas.sNome)
                        : std::string(abas.sNome) + " (" + std::to_string(abas.nAbas) + ")";
    abas.aba = workbook_add_worksheet(fLivro, sNome.c_str());
    if (abas.aba == nullptr) {
      Falhar(LXW_ERROR_MEMORY_MALLOC_FAILED);
      return;
    }
    abas.larguras.assign(abas.colunas.size(), 0);
    for (std::size_t c = 0; c < abas.colunas.size(); ++c) {
      const std::string sTitulo(abas.colunas[c].sNome);
      Verificar(worksheet_write_string(abas.aba, 0, static_cast<lxw_col_t>(c), sTitulo.c_str(),
                                       fNegrito));
      abas.larguras[c] = sTitulo.size() + 3;  // and the filter's button
    }
    worksheet_freeze_panes(abas.aba, 1, 0);
    abas.iLinha = 1;
  }

  // The filter over every row written, and widths that fit what was written.
  void Fechar(TAbas& abas) {
    if (abas.aba == nullptr) {
      return;
    }
    const auto nColunas = static_cast<lxw_col_t>(abas.colunas.size());
    worksheet_autofilter(abas.aba, 0, 0, abas.iLinha - 1, nColunas - 1);
    for (lxw_col_t c = 0; c < nColunas; ++c) {
      worksheet_set_column(abas.aba, c, c,
                           static_cast<double>(std::min<std::size_t>(abas.larguras[c], 60) + 1),
                           nullptr);
    }
  }

  void Escrever(TAbas& abas, const TLinha& linha) {
    if (abas.aba == nullptr || !fErro.bOk) {
      return;
    }
    if (abas.iLinha >= LXW_ROW_MAX) {
      NovaAba(abas);
      if (abas.aba == nullptr) {
        return;
      }
    }
    for (std::size_t c = 0; c < abas.colunas.size() && c < linha.size(); ++c) {
      const std::string& s = linha[c];
      if (s.empty()) {
        continue;  // absent, not zero
      }
      const auto iColuna = static_cast<lxw_col_t>(c);
      std::size_t nLargura = Largura(s);
      const TFormato formato =
          abas.colunas[c].formato == TFormato::Valor ? FormatoDoValor(s) : abas.colunas[c].formato;
      switch (formato) {
        case TFormato::Codigo:
          // Text also when the user edits it: no digits lost to a number.
          Verificar(
              worksheet_write_string(abas.aba, abas.iLinha, iColuna, Celula(s, fsCortado), fTexto));
          break;
        case TFormato::Texto:
          Verificar(worksheet_write_string(abas.aba, abas.iLinha, iColuna, Celula(s, fsCortado),
                                           nullptr));
          break;
        case TFormato::Inteiro:
        case TFormato::Dinheiro:
        case TFormato::Quantidade:
          if (const std::optional<double> d = Numero(s)) {
            lxw_format* formatoNumero = formato == TFormato::Inteiro    ? fInteiro
                                        : formato == TFormato::Dinheiro ? fDinheiro
                                                                        : fQuantidade;
            Verificar(worksheet_write_number(abas.aba, abas.iLinha, iColuna, *d, formatoNumero));
            nLargura += nLargura / 3 + 1;  // thousands separators
          } else {
            Verificar(worksheet_write_string(abas.aba, abas.iLinha, iColuna, Celula(s, fsCortado),
                                             nullptr));
          }
          break;
        case TFormato::DataHora:
          if (EhDataHora(s)) {
            lxw_datetime data{Digitos(s, 0, 4), Digitos(s, 5, 2), Digitos(s, 8, 2), 0, 0, 0};
            if (s.size() == 19) {
              data.hour = Digitos(s, 11, 2);
              data.min = Digitos(s, 14, 2);
              data.sec = Digitos(s, 17, 2);
            }
            Verificar(worksheet_write_datetime(abas.aba, abas.iLinha, iColuna, &data,
                                               s.size() == 19 ? fDataHora : fData));
            nLargura = 16;
          } else {
            Verificar(worksheet_write_string(abas.aba, abas.iLinha, iColuna, Celula(s, fsCortado),
                                             nullptr));
          }
          break;
        case TFormato::Valor:
          break;  // resolved above
      }
      abas.larguras[c] = std::max(abas.larguras[c], nLargura);
    }
    ++abas.iLinha;
  }

  void Verificar(lxw_error erro) {
    if (erro != LXW_NO_ERROR) {
      Falhar(erro);
    }
  }
  void Falhar(lxw_error erro) {
    if (fErro.bOk) {
      fErro = TStatus::Erro(Formatar(textos_notas::kPlanilhaNaoCriada, {lxw_strerror(erro)}));
    }
  }

  TArquivoTemporario fArquivo;
  std::string fsPastaTemporaria;  // kept for the library, which holds a pointer to it
  lxw_workbook* fLivro = nullptr;
  lxw_format* fNegrito = nullptr;
  lxw_format* fTexto = nullptr;
  lxw_format* fInteiro = nullptr;
  lxw_format* fDinheiro = nullptr;
  lxw_format* fQuantidade = nullptr;
  lxw_format* fDataHora = nullptr;
  lxw_format* fData = nullptr;
  TAbas fNotas;
  TAbas fItens;
  std::array<TAbas, kNumAbasEspecies> fOutras;  // made at their first row
  std::vector<TDadosAba> fAbasDadas;            // the sheets given, if any
  std::vector<TAbas> fDadas;
  TStatus fErro;
  std::string fsCortado;  // a text cut to fit a cell, reused
};

// The given sheets' workbook, as the interface has it.
class TPlanilhaAbasXlsx final : public TPlanilhaAbas {
 public:
  explicit TPlanilhaAbasXlsx(std::unique_ptr<TPlanilhaXlsx> livro) : fLivro(std::move(livro)) {}
  void Acrescentar(std::size_t iAba, const TLinha& linha) override {
    fLivro->AcrescentarNaAba(iAba, linha);
  }
  TStatus Concluir() override { return fLivro->Concluir(); }

 private:
  std::unique_ptr<TPlanilhaXlsx> fLivro;
};

}  // namespace

std::unique_ptr<TPlanilhaAbas> CriarPlanilhaAbasXlsx(const TCaminho& sArquivo,
                                                     const std::vector<TDadosAba>& abas,
                                                     TSistemaArquivos& sistema, TStatus& status) {
  auto livro = std::make_unique<TPlanilhaXlsx>(sArquivo, sistema, abas);
  status = livro->Abrir();
  if (!status.bOk) {
    return nullptr;
  }
  return std::make_unique<TPlanilhaAbasXlsx>(std::move(livro));
}

std::unique_ptr<TPlanilhaNotas> CriarPlanilhaXlsx(const TCaminho& sArquivo,
                                                  TSistemaArquivos& sistema, TStatus& status) {
  auto planilha = std::make_unique<TPlanilhaXlsx>(sArquivo, sistema);
  status = planilha->Abrir();
  if (!status.bOk) {
    return nullptr;
  }
  return planilha;
}

}  // namespace ordivax::notas
