/*
 * Chooses between the CSV and the Excel writer by the end of the file name, and works out which
 * files a workbook of that name may occupy. The CSV writers build their files from these same
 * lists, so the order of the paths is a contract with them. The tests that tell a date or an
 * amount from other text are also here, shared by both writers so that a value is classed alike in
 * each.
 */
#include "notas/planilha_notas.h"

#include <algorithm>

#include "notas/outras_especies.h"
#include "notas/planilha_interna.h"
#include "notas/textos.h"

namespace ordivax::notas {

namespace {

constexpr std::string_view kExtensaoCsv = ".csv";

// Compares the last four characters, lowering only A to Z, so "Notas.CSV" counts too. The length
// test comes first because the subtraction below would wrap around on a shorter name.
bool TerminaEmCsv(const TCaminho& s) {
  if (s.size() < kExtensaoCsv.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kExtensaoCsv.size(); ++i) {
    const TCaractereCaminho c = s[s.size() - kExtensaoCsv.size() + i];
    const TCaractereCaminho minuscula =
        c >= 'A' && c <= 'Z' ? static_cast<TCaractereCaminho>(c + ('a' - 'A')) : c;
    if (minuscula != static_cast<TCaractereCaminho>(kExtensaoCsv[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool EhCsv(const TCaminho& sArquivo) {
  return TerminaEmCsv(sArquivo);
}

namespace {

// The name with sSufixo before its ".csv".
TCaminho ComSufixo(const TCaminho& sArquivo, std::string_view sSufixo) {
  // The name must already end in ".csv", in any case. The ending is copied as it was typed:
  // "Notas.CSV" with "-itens" gives "Notas-itens.CSV".
  TCaminho s = sArquivo.substr(0, sArquivo.size() - kExtensaoCsv.size());
  for (char c : sSufixo) {
    s.push_back(static_cast<TCaractereCaminho>(c));
  }
  s.append(sArquivo.substr(sArquivo.size() - kExtensaoCsv.size()));
  return s;
}

}  // namespace

std::vector<TCaminho> ArquivosDaPlanilhaAbas(const TCaminho& sArquivo,
                                             const std::vector<TDadosAba>& abas) {
  if (!EhCsv(sArquivo)) {
    return {sArquivo};
  }
  std::vector<TCaminho> arquivos = {sArquivo};
  // Starts at 1 because the first sheet takes sArquivo itself, so its own suffix is not used.
  for (std::size_t a = 1; a < abas.size(); ++a) {
    arquivos.push_back(ComSufixo(sArquivo, abas[a].sSufixoCsv));
  }
  return arquivos;
}

std::unique_ptr<TPlanilhaAbas> CriarPlanilhaAbas(const TCaminho& sArquivo,
                                                 const std::vector<TDadosAba>& abas,
                                                 TSistemaArquivos& sistema, TStatus& status) {
  return EhCsv(sArquivo) ? CriarPlanilhaAbasCsv(sArquivo, abas, sistema, status)
                         : CriarPlanilhaAbasXlsx(sArquivo, abas, sistema, status);
}

std::vector<TCaminho> ArquivosDaPlanilha(const TCaminho& sArquivo) {
  if (!EhCsv(sArquivo)) {
    return {sArquivo};
  }
  const auto comSufixo = [&](std::string_view sSufixo) { return ComSufixo(sArquivo, sSufixo); };
  // TPlanilhaCsv finds its files by position: 0 the notes, 1 the items, 2 onwards the other kinds
  // in TAbaEspecie order.
  std::vector<TCaminho> arquivos = {sArquivo, comSufixo(textos_notas::kSufixoItens)};
  for (std::size_t a = 0; a < kNumAbasEspecies; ++a) {
    arquivos.push_back(comSufixo(DadosDaAba(static_cast<TAbaEspecie>(a)).sSufixoCsv));
  }
  return arquivos;
}

std::unique_ptr<TPlanilhaNotas> CriarPlanilhaNotas(const TCaminho& sArquivo,
                                                   TSistemaArquivos& sistema, TStatus& status) {
  return EhCsv(sArquivo) ? CriarPlanilhaCsv(sArquivo, sistema, status)
                         : CriarPlanilhaXlsx(sArquivo, sistema, status);
}

// An amount needs digits on both sides of its first point: "-12.50" is Dinheiro, while "1234",
// ".5" and "1.2.3" stay Texto.
TFormato FormatoDoValor(const std::string& s) {
  if (EhDataHora(s)) {
    return TFormato::DataHora;
  }
  const std::size_t iPonto = s.find('.');
  const auto digitos = [](std::string_view x) {
    return !x.empty() &&
           std::all_of(x.begin(), x.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string_view v(s);
  // Without a point, iPonto is npos and substr simply stops at the end of the text; the test below
  // then rejects the value.
  const std::string_view sInteiro =
      v.substr(v.starts_with('-') ? 1 : 0, iPonto - (v.starts_with('-') ? 1 : 0));
  if (iPonto != std::string::npos && digitos(sInteiro) && digitos(v.substr(iPonto + 1))) {
    return TFormato::Dinheiro;
  }
  return TFormato::Texto;
}

// Checks the shape and not the calendar, so "2024-99-99" passes.
bool EhDataHora(const std::string& s) {
  const auto digitos = [&](std::size_t i, std::size_t n) {
    for (std::size_t k = i; k < i + n; ++k) {
      if (k >= s.size() || s[k] < '0' || s[k] > '9') {
        return false;
      }
    }
    return true;
  };
  // The length is tested first, which keeps the fixed indexes here and in the return below within
  // the text.
  if ((s.size() != 10 && s.size() != 19) || !digitos(0, 4) || s[4] != '-' || !digitos(5, 2) ||
      s[7] != '-' || !digitos(8, 2)) {
    return false;
  }
  return s.size() == 10 || (s[10] == 'T' && digitos(11, 2) && s[13] == ':' && digitos(14, 2) &&
                            s[16] == ':' && digitos(17, 2));
}

}  // namespace ordivax::notas
