// The "\\?\" form that every wide call on Windows gets, as a table: Wine does not enforce the
// 260-character limit, so a run there proves nothing about the form unless it is checked here.
// Plus one end-to-end run whose source and destination are both past 300 characters.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "disco/caminho.h"
#include "organize/organizar_arquivos.h"
#include "tests/apoio.h"

namespace ordivax {
namespace {

std::wstring PastaAtual() {
  wchar_t s[4096];
  const DWORD n = GetCurrentDirectoryW(4096, s);
  std::wstring sPasta(s, n);
  if (sPasta.back() == L'\\') {
    sPasta.pop_back();
  }
  return sPasta;
}

TEST(CaminhoEstendido, Tabela) {
  const std::wstring sAtual = PastaAtual();
  const std::wstring sLonga(300, L'x');
  const struct {
    std::wstring sEntrada;
    std::wstring sEsperado;
  } casos[] = {
      {L"C:\\notas\\2026", L"\\\\?\\C:\\notas\\2026"},
      {L"C:/notas/2026", L"\\\\?\\C:\\notas\\2026"},                // slashes
      {L"C:\\notas\\\\2026", L"\\\\?\\C:\\notas\\2026"},            // doubled separator
      {L"C:\\notas\\.\\jan\\..\\2026", L"\\\\?\\C:\\notas\\2026"},  // "." and ".."
      {L"C:\\notas\\2026. .", L"\\\\?\\C:\\notas\\2026"},           // trailing dots, blanks
      {L"C:\\notas\\", L"\\\\?\\C:\\notas\\"},                      // trailing separator kept
      {L"\\\\servidor\\xml\\notas", L"\\\\?\\UNC\\servidor\\xml\\notas"},  // network share
      {L"//servidor/xml/notas", L"\\\\?\\UNC\\servidor\\xml\\notas"},
      {L"notas\\2026", L"\\\\?\\" + sAtual + L"\\notas\\2026"},  // relative
      {L"C:\\" + sLonga + L"\\a.xml", L"\\\\?\\C:\\" + sLonga + L"\\a.xml"},
      {L"\\\\?\\C:\\já\\assim", L"\\\\?\\C:\\já\\assim"},  // already extended: untouched
      {L"\\\\?\\UNC\\s\\x", L"\\\\?\\UNC\\s\\x"},
      {L"", L""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::filesystem::path(c.sEntrada).string());
    EXPECT_EQ(CaminhoEstendido(c.sEntrada), c.sEsperado);
  }
}

class TJanelaMuda : public TJanelaOrganizacao {
 public:
  void ShowMessage(const std::string& s) override { sMensagens += s + "\n"; }
  void DefinirStatus(const std::string& s) override { sStatus = s; }
  void DefinirMaximo(std::int32_t) override {}
  void DefinirProgresso(std::int32_t) override {}
  void DefinirCursor(TCursor) override {}
  void ProcessMessages() override {}
  std::string sMensagens;
  std::string sStatus;
};

TEST(CaminhoEstendido, OrganizaOrigemEDestinoAlemDe300Caracteres) {
  teste::TPastaTemporaria tmp;
  const std::wstring sFundo =
      std::wstring(120, L'o') + L"\\" + std::wstring(120, L'p') + L"\\" + std::wstring(60, L'q');
  const std::wstring sChave = L"35260711222333000181550010000001231123456786";
  // Made through the extended form: without it the system may refuse such paths.
  const std::wstring sOrigem = tmp.Texto() + L"\\origem\\" + sFundo;
  const std::wstring sDestino = tmp.Texto() + L"\\destino\\" + sFundo;
  for (const std::wstring& s : {sOrigem, sDestino}) {
    ASSERT_TRUE(SistemaArquivosPadrao().ForceDirectories(s).bOk);
  }
  const std::wstring sArquivo = sOrigem + L"\\" + sChave + L"-procNFe.xml";
  {
    HANDLE h = CreateFileW(CaminhoEstendido(sArquivo).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, "nfe", 3, &n, nullptr);
    CloseHandle(h);
  }
  ASSERT_GT(sArquivo.size(), 300u);
  ASSERT_GT(sDestino.size(), 300u);

  TJanelaMuda janela;
  TOpcoesOrganizacao opcoes;
  opcoes.relogio = [] { return 2026; };
  const TResultadoOrganizacao r =
      OrganizarArquivos(tmp.Texto() + L"\\origem", sDestino, janela, opcoes);
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso) << janela.sMensagens;
  EXPECT_EQ(r.nCopiados, 1u);
  EXPECT_EQ(janela.sStatus, "Arquivos organizados com sucesso.");
  const std::wstring sCopia = sDestino + L"\\11222333000181\\NFe\\202607\\" + sChave + L"-nfe.xml";
  const DWORD iAtributos = GetFileAttributesW(CaminhoEstendido(sCopia).c_str());
  EXPECT_NE(iAtributos, INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace ordivax
#endif
