#include "organize/relatorio.h"

#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kCabecalho = "origem;situacao;chave;destino;motivo";

// A field as RFC 4180 wants it: quoted, with its quotes doubled, when it holds the separator, a
// quote or a line break. A text that a spreadsheet would take for a formula (it begins with =,
// +, -, @ or a control character) gets a leading apostrophe, so that opening the report never
// runs what a file or folder name holds.
void AcrescentarCampo(std::string& s, std::string_view sCampo, bool bNeutralizar = true) {
  std::string sValor;
  if (bNeutralizar && !sCampo.empty() &&
      (sCampo[0] == '=' || sCampo[0] == '+' || sCampo[0] == '-' || sCampo[0] == '@' ||
       sCampo[0] == '\t' || sCampo[0] == '\r')) {
    sValor = "'";
  }
  sValor.append(sCampo);
  if (sValor.find_first_of(";\"\r\n") == std::string::npos) {
    s += sValor;
    return;
  }
  s.push_back('"');
  for (char c : sValor) {
    if (c == '"') {
      s.push_back('"');
    }
    s.push_back(c);
  }
  s.push_back('"');
}

// The key as a formula that yields the text itself: a bare 44-digit number would be shown as
// 4,35E+43 and lose its digits.
std::string ChaveComoTexto(const std::u16string& sChave) {
  if (sChave.empty()) {
    return {};
  }
  std::string s = "=\"";
  for (char c : Utf16ParaUtf8(sChave)) {
    if (c == '"') {
      s.push_back('"');
    }
    s.push_back(c);
  }
  s.push_back('"');
  return s;
}

void AcrescentarLinha(std::string& s, std::string_view sOrigem, TSituacao situacao,
                      const std::u16string& sChave, std::string_view sDestino,
                      std::string_view sMotivo) {
  AcrescentarCampo(s, sOrigem);
  s.push_back(';');
  AcrescentarCampo(s, TextoSituacao(situacao));
  s.push_back(';');
  AcrescentarCampo(s, ChaveComoTexto(sChave), false);
  s.push_back(';');
  AcrescentarCampo(s, sDestino);
  s.push_back(';');
  AcrescentarCampo(s, sMotivo);
  s += "\r\n";
}

}  // namespace

std::string TextoRelatorio(const TRegistroOrganizacao& registro) {
  std::string s(kBom);
  s += kCabecalho;
  s += "\r\n";
  if (registro.sInterrompido) {
    AcrescentarLinha(s, Utf8DeCaminho(registro.sOrigem), TSituacao::Interrompido, {}, {},
                     *registro.sInterrompido);
    return s;
  }
  for (std::size_t i = 0; i < registro.decisoes.size(); ++i) {
    AcrescentarLinha(s, Utf8DeCaminho(registro.arquivos[i]), registro.decisoes[i].situacao,
                     registro.Chave(i), Utf8DeCaminho(registro.Destino(i)), registro.Motivo(i));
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
  for (char c : std::string_view(".ordivax-teste")) {
    sTeste.push_back(static_cast<TCaractereCaminho>(c));
  }
  TStatus status = sistema.GravarArquivo(sTeste, {});
  if (status.bOk) {
    sistema.RemoverArquivo(sTeste);
  }
  return status;
}

}  // namespace ordivax
