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
      csv::AcrescentarCampo(s, csv::ComoTexto(sValor), false);
      return;
    case TFormato::Texto:
      csv::AcrescentarCampo(s, sValor);
      return;
    case TFormato::Dinheiro:
    case TFormato::Quantidade: {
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

  void AcrescentarNota(const TLinha& linha) override { Escrever(fNotas, kColunasNotas, linha); }
  void AcrescentarItem(const TLinha& linha) override { Escrever(fItens, kColunasItens, linha); }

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
  template <std::size_t N>
  void Escrever(TArquivoTemporario& arquivo, const std::array<TColuna, N>& colunas,
                const TLinha& linha) {
    fsLinha.clear();
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) {
        fsLinha.push_back(';');
      }
      AcrescentarValor(fsLinha, i < linha.size() ? linha[i] : std::string(), colunas[i].formato);
    }
    fsLinha.append(csv::kFimDeLinha);
    arquivo.Escrever(fsLinha);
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
