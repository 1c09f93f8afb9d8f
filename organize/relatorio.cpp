/*
 * Builds the CSV in memory and hands it whole to the file system it is given. TextoRelatorio
 * writes the header, then the single interrupted line or one line per decision, and
 * AcrescentarLinha fixes the columns for both. TestarRelatorio goes through the same GravarArquivo
 * as GravarRelatorio, so a refused write shows up before the run.
 */
#include "organize/relatorio.h"

#include "csv/csv.h"
#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr std::string_view kCabecalho = "origem;situacao;chave;destino;motivo";

// The order of the fields here must match kCabecalho.
void AcrescentarLinha(std::string& s, std::string_view sOrigem, TSituacao situacao, bool bSimulado,
                      const std::u16string& sChave, std::string_view sDestino,
                      std::string_view sMotivo) {
  csv::AcrescentarCampo(s, sOrigem);
  s.push_back(';');
  csv::AcrescentarCampo(s, TextoSituacao(situacao, bSimulado));
  s.push_back(';');
  // A spreadsheet keeps about 15 significant digits, so a 44-digit key taken as a number would
  // lose its end.
  csv::AcrescentarCampo(s, csv::ComoTexto(Utf16ParaUtf8(sChave)), false);
  s.push_back(';');
  csv::AcrescentarCampo(s, sDestino);
  s.push_back(';');
  csv::AcrescentarCampo(s, sMotivo);
  s += csv::kFimDeLinha;
}

}  // namespace

std::string TextoRelatorio(const TRegistroOrganizacao& registro) {
  std::string s(csv::kBom);
  s += kCabecalho;
  s += csv::kFimDeLinha;
  if (registro.sInterrompido) {
    AcrescentarLinha(s, Utf8DeCaminho(registro.sOrigem), TSituacao::Interrompido, false, {}, {},
                     *registro.sInterrompido);
    return s;
  }
  // One index serves decisoes, arquivos, Chave, Destino and Motivo, so they must stay parallel.
  for (std::size_t i = 0; i < registro.decisoes.size(); ++i) {
    AcrescentarLinha(s, Utf8DeCaminho(registro.arquivos[i]), registro.decisoes[i].situacao,
                     registro.bSimulado, registro.Chave(i), Utf8DeCaminho(registro.Destino(i)),
                     registro.Motivo(i));
  }
  return s;
}

TStatus GravarRelatorio(const TRegistroOrganizacao& registro, const TCaminho& sArquivo,
                        TSistemaArquivos& sistema) {
  return sistema.GravarArquivo(sArquivo, TextoRelatorio(registro));
}

TStatus TestarRelatorio(const TCaminho& sArquivo, TSistemaArquivos& sistema) {
  if (sArquivo.empty()) {
    return TStatus::Erro(std::string(textos_organizacao::kRelatorioSemNome));
  }
  if (sistema.DiretorioExiste(sArquivo)) {
    return TStatus::Erro(std::string(textos_organizacao::kRelatorioEhPasta));
  }
  TCaminho sTeste = sArquivo;
  // The path's character type may be wider than char, so the ASCII suffix is appended one
  // character at a time.
  for (char c : std::string_view(".ordivax-teste")) {
    sTeste.push_back(static_cast<TCaractereCaminho>(c));
  }
  // The suffix gives the probe its own name, so an earlier report at sArquivo keeps its content.
  TStatus status = sistema.GravarArquivo(sTeste, {});
  if (status.bOk) {
    sistema.RemoverArquivo(sTeste);
  }
  return status;
}

}  // namespace ordivax
