// The notes workbook as CSV files (the notes, their items, each other kind present), written like
// the report: UTF-8 with BOM, ';', CRLF,
// RFC 4180; codes kept as text, numbers with a decimal comma, dates as a Brazilian Excel reads
// them.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "csv/csv.h"
#include "notas/arquivo_temporario.h"
#include "notas/planilha_interna.h"

namespace ordivax::notas {

namespace {

// "AAAA-MM-DDThh:mm:ss" as "DD/MM/AAAA hh:mm:ss", "AAAA-MM-DD" as "DD/MM/AAAA"; anything else as
// it is.
std::string DataBrasileira(const std::string& s) {
  // Only the length is checked here, so the caller must already know the text is a date;
  // AcrescentarValor asks EhDataHora first.
  if (s.size() != 10 && s.size() != 19) {
    return s;
  }
  const std::string_view v(s);
  std::string r;
  r.reserve(s.size());
  // The pieces are taken by position: "2024-03-05T14:07:09" gives "05", "03" and "2024", then
  // "14:07:09" from index 11, past the 'T'.
  r.append(v.substr(8, 2)).append("/").append(v.substr(5, 2)).append("/").append(v.substr(0, 4));
  if (s.size() == 19) {
    r.append(" ").append(v.substr(11, 8));
  }
  return r;
}

// Appends one cell to s without a separator, which is left to Formatar. It keeps no state of its
// own, which Preparar needs because it may run on several threads at once.
void AcrescentarValor(std::string& s, const std::string& sValor, TFormato formato) {
  // A Valor column can mix kinds, so each cell takes the format its content shows. The result is
  // DataHora, Dinheiro or Texto, so the switch below never meets Valor itself.
  if (formato == TFormato::Valor) {
    formato = FormatoDoValor(sValor);
  }
  switch (formato) {
    case TFormato::Codigo:
      // ="..." quoted as a field: what AcrescentarCampo(ComoTexto(v)) gives, without the copies
      // (this runs for every code of every item).
      if (!sValor.empty()) {
        // The formula ="0123" makes Excel show the code as text, keeping its leading zero. Its
        // quotes are doubled inside the quoted field, so 0123 is written as "=""0123""".
        s.append("\"=\"\"");
        for (char c : sValor) {
          // A quote inside the code is doubled once for the formula's string and again for the CSV
          // field, which makes four: three here and c itself below.
          if (c == '"') {
            s.append("\"\"\"");
          }
          s.push_back(c);
        }
        s.append("\"\"\"");
      }
      return;
    case TFormato::Texto:
      csv::AcrescentarCampo(s, sValor);
      return;
    case TFormato::Dinheiro:
    case TFormato::Quantidade: {
      // A value with nothing to quote and none of these first characters goes straight to s, with
      // no temporary string: 1234.50 becomes 1234,50. The comma needs no quoting because ';'
      // separates the fields. Anything else, a negative such as -12.50 included, goes through
      // csv::AcrescentarCampo below.
      if (sValor.find_first_of(";\"\r\n") == std::string::npos && !sValor.starts_with('=') &&
          !sValor.starts_with('+') && !sValor.starts_with('-') && !sValor.starts_with('@') &&
          !sValor.starts_with('\t')) {
        for (char c : sValor) {
          s.push_back(c == '.' ? ',' : c);
        }
        return;
      }
      std::string sNumero = sValor;
      for (char& c : sNumero) {
        c = c == '.' ? ',' : c;
      }
      csv::AcrescentarCampo(s, sNumero);
      return;
    }
    case TFormato::DataHora:
      csv::AcrescentarCampo(s, EhDataHora(sValor) ? DataBrasileira(sValor) : sValor);
      return;
    // A whole number has no decimal point to change, so it is written as it came, after the
    // switch.
    case TFormato::Inteiro:
    case TFormato::Valor:
      break;
  }
  csv::AcrescentarCampo(s, sValor);
}

// Appends the row's line to s.
void Formatar(std::string& s, std::span<const TColuna> colunas, const TLinha& linha) {
  static const std::string kVazio;
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    if (i > 0) {
      s.push_back(';');
    }
    // The columns decide the field count: a row shorter than them is filled out with empty fields,
    // and cells beyond them are ignored. kVazio is a named string so that neither branch copies
    // the cell.
    AcrescentarValor(s, i < linha.size() ? linha[i] : kVazio, colunas[i].formato);
  }
  s.append(csv::kFimDeLinha);
}

// Starts with the BOM, so it must be the first thing written to a file and written once. The names
// go in unquoted, so a column's name must not contain ';', a quote or a line break.
std::string Cabecalho(std::span<const TColuna> colunas) {
  std::string s(csv::kBom);
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    if (i > 0) {
      s.push_back(';');
    }
    s.append(colunas[i].sNome);
  }
  s.append(csv::kFimDeLinha);
  return s;
}

// Writes the notes and items to two files opened at the start, and each other kind to a file made
// at its first row. The Acrescentar methods that take a row share fsLinha, so they belong to one
// thread; only Preparar may run beside them. No file gets its final name before Concluir.
class TPlanilhaCsv final : public TPlanilhaNotas {
 public:
  // arquivos must be in ArquivosDaPlanilha's order: the notes, the items, then one name for each
  // TAbaEspecie value. AcrescentarOutra relies on the same order when it adds 2 to the kind's
  // index.
  TPlanilhaCsv(const std::vector<TCaminho>& arquivos, TSistemaArquivos& sistema)
      : fArquivos(arquivos),
        fSistema(sistema),
        fNotas(arquivos[0], sistema),
        fItens(arquivos[1], sistema) {}

  TStatus Abrir() {
    TStatus status = fNotas.Abrir();
    if (status.bOk) {
      status = fItens.Abrir();
    }
    fNotas.Escrever(Cabecalho(kColunasNotas));
    fItens.Escrever(Cabecalho(kColunasItens));
    return status;
  }

  void AcrescentarNota(const TLinha& linha) override {
    fsLinha.clear();
    Formatar(fsLinha, kColunasNotas, linha);
    fNotas.Escrever(fsLinha);
  }
  void AcrescentarItem(const TLinha& linha) override {
    fsLinha.clear();
    Formatar(fsLinha, kColunasItens, linha);
    fItens.Escrever(fsLinha);
  }
  void AcrescentarOutra(TAbaEspecie aba, const TLinha& linha) override {
    // The slot is filled even when opening fails, so a later row of the same kind does not try to
    // open the file again.
    std::unique_ptr<TArquivoTemporario>& arquivo = fOutras[static_cast<std::size_t>(aba)];
    const std::span<const TColuna> colunas = DadosDaAba(aba).colunas;
    if (!arquivo) {
      arquivo = std::make_unique<TArquivoTemporario>(fArquivos[2 + static_cast<std::size_t>(aba)],
                                                     fSistema);
      // This method returns nothing, so the failure waits in fErro until Concluir reports it. Only
      // the first one is kept.
      if (TStatus status = arquivo->Abrir(); !status.bOk && fErro.bOk) {
        fErro = status;
      }
      arquivo->Escrever(Cabecalho(colunas));
    }
    fsLinha.clear();
    Formatar(fsLinha, colunas, linha);
    arquivo->Escrever(fsLinha);
  }
  // Formats into the caller's prontas and leaves fsLinha alone, which is what lets several threads
  // call it at once. Text is appended, so what prontas already holds stays.
  void Preparar(TLinha&& nota, std::vector<TLinha>&& itens,
                TLinhasProntas& prontas) const override {
    Formatar(prontas.sNotas, kColunasNotas, nota);
    for (const TLinha& item : itens) {
      Formatar(prontas.sItens, kColunasItens, item);
    }
  }
  void Acrescentar(const TLinhasProntas& prontas) override {
    fNotas.Escrever(prontas.sNotas);
    fItens.Escrever(prontas.sItens);
  }

  TStatus Concluir() override {
    // All the files are closed before any is named, even after one has failed. The status returned
    // is the first failure in the order notes, items, other kinds, and then fErro.
    TStatus status = fNotas.Fechar();
    const TStatus statusItens = fItens.Fechar();
    if (status.bOk) {
      status = statusItens;
    }
    for (std::unique_ptr<TArquivoTemporario>& outra : fOutras) {
      if (outra) {
        const TStatus statusOutra = outra->Fechar();
        status = status.bOk ? statusOutra : status;
      }
    }
    status = status.bOk ? fErro : status;
    // The items and the other kinds first: the notes' file, which the user asked for, appears
    // last and only with the others beside it.
    if (status.bOk) {
      status = fItens.Nomear();
    }
    for (std::unique_ptr<TArquivoTemporario>& outra : fOutras) {
      // After one failed Nomear, no further file is named.
      if (outra && status.bOk) {
        status = outra->Nomear();
      }
    }
    if (status.bOk) {
      status = fNotas.Nomear();
    }
    return status;
  }

 private:
  std::vector<TCaminho> fArquivos;
  TSistemaArquivos& fSistema;  // the disk the files are written to, which outlives the writer
  TArquivoTemporario fNotas;
  TArquivoTemporario fItens;
  // Indexed by TAbaEspecie; a null slot is a kind that has had no row, and Concluir skips it.
  std::array<std::unique_ptr<TArquivoTemporario>, kNumAbasEspecies> fOutras;
  TStatus fErro;        // of an other kind's file
  std::string fsLinha;  // reused from row to row
};

// Each sheet its file, all opened at once with their headers.
class TPlanilhaAbasCsv final : public TPlanilhaAbas {
 public:
  // fArquivos[a] is the file of fAbas[a]. This holds because sArquivo ends in ".csv", which
  // CriarPlanilhaAbas checks; for another name the list would have a single file.
  TPlanilhaAbasCsv(const TCaminho& sArquivo, const std::vector<TDadosAba>& abas,
                   TSistemaArquivos& sistema)
      : fAbas(abas) {
    for (const TCaminho& s : ArquivosDaPlanilhaAbas(sArquivo, abas)) {
      fArquivos.push_back(std::make_unique<TArquivoTemporario>(s, sistema));
    }
  }

  // Stops at the first file that does not open. A sheet that never gets a row still has its file,
  // with the header alone.
  TStatus Abrir() {
    for (std::size_t a = 0; a < fArquivos.size(); ++a) {
      if (TStatus status = fArquivos[a]->Abrir(); !status.bOk) {
        return status;
      }
      fArquivos[a]->Escrever(Cabecalho(fAbas[a].colunas));
    }
    return TStatus::Ok();
  }

  // iAba is not checked, so it must be below the number of sheets given to the constructor.
  void Acrescentar(std::size_t iAba, const TLinha& linha) override {
    fsLinha.clear();
    Formatar(fsLinha, fAbas[iAba].colunas, linha);
    fArquivos[iAba]->Escrever(fsLinha);
  }

  TStatus Concluir() override {
    TStatus status = TStatus::Ok();
    for (std::unique_ptr<TArquivoTemporario>& a : fArquivos) {
      const TStatus s = a->Fechar();
      status = status.bOk ? s : status;
    }
    // The first (the one the user named) last.
    for (std::size_t a = fArquivos.size(); a-- > 0 && status.bOk;) {
      // With three files the order is 2, 1, 0, and a failure ends the loop before the named file
      // is reached.
      status = fArquivos[a]->Nomear();
    }
    return status;
  }

 private:
  std::vector<TDadosAba> fAbas;
  std::vector<std::unique_ptr<TArquivoTemporario>> fArquivos;
  std::string fsLinha;
};

}  // namespace

std::unique_ptr<TPlanilhaAbas> CriarPlanilhaAbasCsv(const TCaminho& sArquivo,
                                                    const std::vector<TDadosAba>& abas,
                                                    TSistemaArquivos& sistema, TStatus& status) {
  auto planilha = std::make_unique<TPlanilhaAbasCsv>(sArquivo, abas, sistema);
  status = planilha->Abrir();
  if (!status.bOk) {
    return nullptr;
  }
  return planilha;
}

// sArquivo must end in ".csv": for any other name ArquivosDaPlanilha gives one path, while
// TPlanilhaCsv reads at least two.
std::unique_ptr<TPlanilhaNotas> CriarPlanilhaCsv(const TCaminho& sArquivo,
                                                 TSistemaArquivos& sistema, TStatus& status) {
  auto planilha = std::make_unique<TPlanilhaCsv>(ArquivosDaPlanilha(sArquivo), sistema);
  status = planilha->Abrir();
  if (!status.bOk) {
    return nullptr;
  }
  return planilha;
}

}  // namespace ordivax::notas
