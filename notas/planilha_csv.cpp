// The notes workbook as two CSV files, written like the report: UTF-8 with BOM, ';', CRLF,
// RFC 4180; codes kept as text, numbers with a decimal comma, dates as a Brazilian Excel reads
// them.
#include <memory>
#include <string>

#include "csv/csv.h"
#include "notas/arquivo_temporario.h"
#include "notas/planilha_interna.h"

namespace ordivax::notas {

namespace {

// "AAAA-MM-DDThh:mm:ss" as "DD/MM/AAAA hh:mm:ss", "AAAA-MM-DD" as "DD/MM/AAAA"; anything else as
// it is.
std::string DataBrasileira(const std::string& s) {
  if (s.size() != 10 && s.size() != 19) {
    return s;
  }
  const std::string_view v(s);
  std::string r;
  r.reserve(s.size());
  r.append(v.substr(8, 2)).append("/").append(v.substr(5, 2)).append("/").append(v.substr(0, 4));
  if (s.size() == 19) {
    r.append(" ").append(v.substr(11, 8));
  }
  return r;
}

void AcrescentarValor(std::string& s, const std::string& sValor, TFormato formato) {
  switch (formato) {
    case TFormato::Codigo:
      // ="..." quoted as a field: what AcrescentarCampo(ComoTexto(v)) gives, without the copies
      // (this runs for every code of every item).
      if (!sValor.empty()) {
        s.append("\"=\"\"");
        for (char c : sValor) {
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
    case TFormato::Inteiro:
      break;
  }
  csv::AcrescentarCampo(s, sValor);
}

template <std::size_t N>
std::string Cabecalho(const std::array<TColuna, N>& colunas) {
  std::string s(csv::kBom);
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) {
      s.push_back(';');
    }
    s.append(colunas[i].sNome);
  }
  s.append(csv::kFimDeLinha);
  return s;
}

class TPlanilhaCsv final : public TPlanilhaNotas {
 public:
  TPlanilhaCsv(const TCaminho& sNotas, const TCaminho& sItens, TSistemaArquivos& sistema)
      : fNotas(sNotas, sistema), fItens(sItens, sistema) {}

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
    TStatus status = fNotas.Fechar();
    const TStatus statusItens = fItens.Fechar();
    if (status.bOk) {
      status = statusItens;
    }
    // The items first: the notes' file, which the user asked for, appears last and only with
    // its items beside it.
    if (status.bOk) {
      status = fItens.Nomear();
    }
    if (status.bOk) {
      status = fNotas.Nomear();
    }
    return status;
  }

 private:
  // Appends the row's line to s.
  template <std::size_t N>
  static void Formatar(std::string& s, const std::array<TColuna, N>& colunas, const TLinha& linha) {
    static const std::string kVazio;
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) {
        s.push_back(';');
      }
      AcrescentarValor(s, i < linha.size() ? linha[i] : kVazio, colunas[i].formato);
    }
    s.append(csv::kFimDeLinha);
  }

  TArquivoTemporario fNotas;
  TArquivoTemporario fItens;
  std::string fsLinha;  // reused from row to row
};

}  // namespace

std::unique_ptr<TPlanilhaNotas> CriarPlanilhaCsv(const TCaminho& sArquivo,
                                                 TSistemaArquivos& sistema, TStatus& status) {
  const std::vector<TCaminho> arquivos = ArquivosDaPlanilha(sArquivo);
  auto planilha = std::make_unique<TPlanilhaCsv>(arquivos[0], arquivos[1], sistema);
  status = planilha->Abrir();
  if (!status.bOk) {
    return nullptr;
  }
  return planilha;
}

}  // namespace ordivax::notas
