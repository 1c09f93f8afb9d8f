// The native Windows window, started in-process and used as a person would: typing into the
// fields, pressing the buttons, answering the boxes. Runs under Wine with a display; without one
// the real message box below returns at once and the test that shows it fails.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/win32/frm_ordivax.h"
#include "app/win32/pergunta_win32.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "tests/janela_win32_usuario.h"
#include "tests/preferencias_de_teste.h"
#include "tests/zip_de_teste.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::Classe;
using teste::Desabilitado;
using teste::gCaixaVista;
using teste::gEscolha;
using teste::giRespostaCaixa;
using teste::gPergunta;
using teste::Largo;
using teste::Marcado;
using teste::Posicao;
using teste::ProcurarCaixa;
using teste::ProcurarMenu;
using teste::ProcurarPergunta;
using teste::Texto;
using teste::TextoDoItem;

const std::string kChave = "35260711222333000181550010000001231123456786";

// A control's rectangle in the client coordinates of its window.
TRetangulo RetanguloNoCliente(HWND hControle) {
  RECT r;
  GetWindowRect(hControle, &r);
  MapWindowPoints(nullptr, GetParent(hControle), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

struct TCaixa {
  std::wstring sTexto;
  std::wstring sTitulo;
  UINT iEstilo;
};

// The window of a test, shown, with its boxes answered through the seam and recorded.
class JanelaWin32 : public ::testing::Test {
 protected:
  // Every window starts from the settings of a first session, kept in memory: the registry's
  // own store is tested apart.
  void SetUp() override { AbrirJanela(); }

  void AbrirJanela() {
    form = std::make_unique<TfrmOrdivax>(GetModuleHandleW(nullptr), preferencias);
    ASSERT_NE(form->Handle(), nullptr) << "a janela não foi criada (sem display?)";
    form->DefinirCaixaMensagem(
        [this](HWND, const std::wstring& sTexto, const std::wstring& sTitulo, UINT iEstilo) {
          caixas.push_back({sTexto, sTitulo, iEstilo});
          return IDOK;
        });
    form->DefinirOpcoes(Opcoes());
    form->Mostrar(SW_SHOWNORMAL);
    Bombear();
  }

  // The runs of these tests see 2026, whatever the machine's date.
  static TOpcoesOrganizacao Opcoes(TSistemaArquivos* sistema = nullptr) {
    TOpcoesOrganizacao opcoes;
    opcoes.sistema = sistema;
    opcoes.relogio = [] { return 2026; };
    opcoes.nCopiasSimultaneas = 1;
    return opcoes;
  }

  void TearDown() override {
    form.reset();
    // The window posts the end of the application when destroyed; the next test starts anew.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  HWND C(TIdControle id) const { return form->Controle(id); }

  void Bombear() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        bSaiu = true;
        continue;
      }
      if (form->Handle() == nullptr || !IsDialogMessageW(form->Handle(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }

  // A key as the keyboard delivers it: to the window with the focus, through the loop.
  void Tecla(WPARAM iTecla) {
    PostMessageW(GetFocus(), WM_KEYDOWN, iTecla, 1);
    PostMessageW(GetFocus(), WM_KEYUP, iTecla, 0xC0000001);
    Bombear();
  }

  void Digitar(TIdControle id, const std::string& sTexto) {
    SetFocus(C(id));
    for (wchar_t c : Largo(sTexto)) {
      SendMessageW(C(id), WM_CHAR, c, 1);
    }
  }

  void Clicar(TIdControle id) { SendMessageW(C(id), BM_CLICK, 0, 0); }

  // A source "o" with n versions of one invoice (each its own copy) and an empty destination
  // "d", typed in.
  void PrepararPastas(int n) {
    for (int i = 0; i < n; ++i) {
      teste::EscreverArquivo(tmp.Caminho() / "o" / std::to_string(i) / (kChave + "-procNFe.xml"),
                             "nfe " + std::to_string(i));
    }
    fs::create_directories(tmp.Caminho() / "d");
    Digitar(TIdControle::Edit1, (tmp.Caminho() / "o").string());
    Digitar(TIdControle::Edit2, (tmp.Caminho() / "d").string());
  }

  teste::TPastaTemporaria tmp;
  teste::TSistemaDeTeste sistema;  // the disk of runs that a test watches
  teste::TPreferenciasDeTeste preferencias;
  std::unique_ptr<TfrmOrdivax> form;
  std::vector<TCaixa> caixas;

  // The box shown last.
  const TCaixa& UltimaCaixa() const {
    if (caixas.empty()) {
      throw std::runtime_error("nenhuma caixa foi mostrada");
    }
    return caixas.back();
  }
  bool bSaiu = false;
};

int DpiEsperado() {
  wchar_t s[16] = {};
  return GetEnvironmentVariableW(L"ORDIVAX_DPI_ESPERADO", s, 16) > 0 ? _wtoi(s) : 96;
}

TEST_F(JanelaWin32, EstadoInicialEGeometriaNoDpiAtual) {
  const int iDpi = DpiEsperado();
  EXPECT_EQ(form->Dpi(), iDpi);
  const HWND h = form->Handle();
  EXPECT_EQ(Texto(h), L"Ordivax");
  EXPECT_EQ(Classe(h), L"TfrmOrdivax");
  RECT rCliente;
  GetClientRect(h, &rCliente);
  EXPECT_EQ(rCliente.right, Escalar(448, iDpi));
  EXPECT_EQ(rCliente.bottom, Escalar(169, iDpi));
  // Fixed border, system menu and close button only.
  const LONG_PTR iEstilo = GetWindowLongPtrW(h, GWL_STYLE);
  EXPECT_TRUE(iEstilo & WS_SYSMENU);
  EXPECT_TRUE(iEstilo & WS_CAPTION);
  EXPECT_FALSE(iEstilo & WS_THICKFRAME);
  EXPECT_FALSE(iEstilo & WS_MINIMIZEBOX);
  EXPECT_FALSE(iEstilo & WS_MAXIMIZEBOX);
  EXPECT_EQ(GetClassLongPtrW(h, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  // Centred on the primary screen, by its outer size.
  RECT rJanela;
  GetWindowRect(h, &rJanela);
  EXPECT_LE(std::abs((rJanela.left + rJanela.right) - GetSystemMetrics(SM_CXSCREEN)), 1);
  EXPECT_LE(std::abs((rJanela.top + rJanela.bottom) - GetSystemMetrics(SM_CYSCREEN)), 1);

  const wchar_t* sClasses[] = {L"Static", L"Static", L"Static", L"TGauge", L"Edit",
                               L"Button", L"Button", L"Edit",   L"Button"};
  for (std::size_t i = 0; i < kControles.size(); ++i) {
    const TControle& c = kControles[i];
    SCOPED_TRACE(c.sNome);
    const HWND hc = C(c.id);
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(_wcsicmp(Classe(hc).c_str(), sClasses[i]), 0);
    const TRetangulo esperado = Escalar(c.r, iDpi);
    const TRetangulo r = RetanguloNoCliente(hc);
    if (c.tipo == TTipoControle::Rotulo && *c.sTexto != '\0') {
      // Captions widen rather than clip when the font is wider.
      EXPECT_EQ(r.iLeft, esperado.iLeft);
      EXPECT_EQ(r.iTop, esperado.iTop);
      EXPECT_EQ(r.iHeight, esperado.iHeight);
      EXPECT_GE(r.iWidth, esperado.iWidth);
    } else {
      EXPECT_EQ(r, esperado);
    }
    if (c.tipo != TTipoControle::Gauge) {
      EXPECT_EQ(Texto(hc), Largo(c.sTexto));
    }
    // Every control has the window's font: Tahoma, character height 13 at 96 DPI.
    if (c.tipo != TTipoControle::Gauge) {
      LOGFONTW fonte{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hc, WM_GETFONT, 0, 0)), sizeof fonte, &fonte);
      EXPECT_EQ(fonte.lfHeight, -Escalar(13, iDpi));
      EXPECT_STREQ(fonte.lfFaceName, L"Tahoma");
    }
  }
  EXPECT_EQ(GetFocus(), C(TIdControle::Edit1));
  EXPECT_EQ(form->Gauge().Progress(), 0);
  EXPECT_EQ(form->Gauge().MaxValue(), 100);
  EXPECT_EQ(form->Gauge().Texto(), "0%");
  // No default button.
  for (TIdControle id : {TIdControle::Button1, TIdControle::Button2, TIdControle::Button3}) {
    EXPECT_FALSE(GetWindowLongPtrW(C(id), GWL_STYLE) & BS_DEFPUSHBUTTON);
  }
}

// Wine reads LogPixels when a process starts: the same check again in a second process.
TEST_F(JanelaWin32, Em144DpiNumSegundoProcesso) {
  if (DpiEsperado() != 96) {
    GTEST_SKIP() << "já é o segundo processo";
  }
  HKEY hChave = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                            KEY_READ | KEY_WRITE, nullptr, &hChave, nullptr),
            ERROR_SUCCESS);
  DWORD iAntigo = 96;
  DWORD nTamanho = sizeof iAntigo;
  const bool bTinha =
      RegQueryValueExW(hChave, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&iAntigo),
                       &nTamanho) == ERROR_SUCCESS;
  const DWORD iNovo = 144;
  RegSetValueExW(hChave, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&iNovo),
                 sizeof iNovo);

  wchar_t sExe[MAX_PATH];
  GetModuleFileNameW(nullptr, sExe, MAX_PATH);
  std::wstring sLinha = std::wstring(L"\"") + sExe +
                        L"\" --gtest_brief=1 "
                        L"--gtest_filter=JanelaWin32.EstadoInicialEGeometriaNoDpiAtual";
  SetEnvironmentVariableW(L"ORDIVAX_DPI_ESPERADO", L"144");
  // Its report goes to standard error, so that the suite's closing count is this process's.
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  const BOOL bCriou =
      CreateProcessW(nullptr, sLinha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(L"ORDIVAX_DPI_ESPERADO", nullptr);
  DWORD iSaida = 1;
  if (bCriou) {
    WaitForSingleObject(pi.hProcess, 120000);
    GetExitCodeProcess(pi.hProcess, &iSaida);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  if (bTinha) {
    RegSetValueExW(hChave, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&iAntigo),
                   sizeof iAntigo);
  } else {
    RegDeleteValueW(hChave, L"LogPixels");
  }
  RegCloseKey(hChave);
  ASSERT_TRUE(bCriou);
  EXPECT_EQ(iSaida, 0u) << "a janela a 144 DPI não passou (veja a saída acima)";
}

TEST_F(JanelaWin32, TabulacaoPercorreOsControlesNaOrdem) {
  SetFocus(C(TIdControle::Edit1));
  for (TIdControle id : {TIdControle::Button1, TIdControle::Button2, TIdControle::Edit2,
                         TIdControle::Button3, TIdControle::Edit1}) {
    Tecla(VK_TAB);
    EXPECT_EQ(GetFocus(), C(id)) << Controle(id).sNome;
  }
}

TEST_F(JanelaWin32, EnterNoCampoNaoIniciaNada) {
  fs::create_directories(tmp.Caminho() / "d");
  Digitar(TIdControle::Edit1, tmp.Caminho().string());
  Digitar(TIdControle::Edit2, (tmp.Caminho() / "d").string());
  for (TIdControle id : {TIdControle::Edit1, TIdControle::Edit2}) {
    SetFocus(C(id));
    Tecla(VK_RETURN);
  }
  EXPECT_EQ(Texto(C(TIdControle::Label1)), L"");
  EXPECT_TRUE(caixas.empty());
  EXPECT_TRUE(fs::is_empty(tmp.Caminho() / "d"));
}

TEST_F(JanelaWin32, ConverterOrganizaEMostraOResultado) {
  PrepararPastas(3);
  teste::EscreverArquivo(tmp.Caminho() / "o" / "leia.txt", "x");
  bool bOcupadoDuranteACopia = false;
  sistema.antesDeCopiar = [&](const TCaminho&) { bOcupadoDuranteACopia = form->CursorOcupado(); };
  form->DefinirOpcoes(Opcoes(&sistema));

  Clicar(TIdControle::Button2);
  EXPECT_EQ(Texto(C(TIdControle::Label1)), L"Arquivos organizados com sucesso.");
  EXPECT_EQ(form->Gauge().MaxValue(), 4);
  EXPECT_EQ(form->Gauge().Progress(), 4);
  EXPECT_EQ(form->Gauge().Texto(), "100%");
  EXPECT_TRUE(caixas.empty());
  EXPECT_TRUE(bOcupadoDuranteACopia);
  EXPECT_FALSE(form->CursorOcupado());
  EXPECT_EQ(teste::Arvore(tmp.Caminho() / "d"),
            (std::map<std::string, std::string>{
                {"11222333000181/NFCe/", ""},
                {"11222333000181/NFe/202607/" + kChave + "-nfe.xml", "nfe 0"},
                {"11222333000181/NFe/202607/" + kChave + "-nfe-2.xml", "nfe 1"},
                {"11222333000181/NFe/202607/" + kChave + "-nfe-3.xml", "nfe 2"},
            }));
}

TEST_F(JanelaWin32, ChaveDoEmitenteInvalidaNumaCaixaSemIcone) {
  teste::EscreverArquivo(tmp.Caminho() / "o" / "a.txt", "x");
  fs::create_directories(tmp.Caminho() / "d");
  Digitar(TIdControle::Edit1, (tmp.Caminho() / "o").string());
  Digitar(TIdControle::Edit2, (tmp.Caminho() / "d").string());
  Clicar(TIdControle::Button2);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(UltimaCaixa().sTexto, L"A chave de acesso deve conter 44 caracteres.");
  EXPECT_EQ(UltimaCaixa().sTitulo, L"Ordivax");
  EXPECT_EQ(UltimaCaixa().iEstilo, static_cast<UINT>(MB_OK));
  EXPECT_EQ(Texto(C(TIdControle::Label1)), L"Organizando Arquivos");
  EXPECT_EQ(form->Gauge().MaxValue(), 1);
  EXPECT_EQ(form->Gauge().Progress(), 0);
}

TEST_F(JanelaWin32, FalhaDeEntradaNumaCaixaDeVerdade) {
  form->DefinirCaixaMensagem(
      [](HWND hDono, const std::wstring& sTexto, const std::wstring& sTitulo, UINT iEstilo) {
        return MessageBoxW(hDono, sTexto.c_str(), sTitulo.c_str(), iEstilo);
      });
  gCaixaVista = {};
  giRespostaCaixa = IDOK;
  const UINT_PTR iTimer = SetTimer(nullptr, 0, 100, ProcurarCaixa);
  Clicar(TIdControle::Button2);
  KillTimer(nullptr, iTimer);
  ASSERT_TRUE(gCaixaVista.bVista) << "a caixa não apareceu: há um display?";
  EXPECT_EQ(gCaixaVista.sTitulo, L"Ordivax");
  EXPECT_NE(gCaixaVista.sTextos.find(L"Informe a pasta de origem"), std::wstring::npos);
  EXPECT_EQ(Texto(C(TIdControle::Label1)), L"Informe a pasta de origem");
  EXPECT_EQ(form->Gauge().Progress(), 0);
}

TEST_F(JanelaWin32, SeletorDoSistemaCanceladoEsvaziaSoOProprioCampo) {
  Digitar(TIdControle::Edit1, "digitado");
  Digitar(TIdControle::Edit2, "outro");
  gCaixaVista = {};
  giRespostaCaixa = IDCANCEL;
  const UINT_PTR iTimer = SetTimer(nullptr, 0, 200, ProcurarCaixa);
  Clicar(TIdControle::Button1);
  KillTimer(nullptr, iTimer);
  ASSERT_TRUE(gCaixaVista.bVista);
  EXPECT_NE(gCaixaVista.sTextos.find(L"Selecionar pasta de entrada dos xmls."), std::wstring::npos)
      << std::string(gCaixaVista.sTextos.begin(), gCaixaVista.sTextos.end());
  EXPECT_EQ(Texto(C(TIdControle::Edit1)), L"");
  EXPECT_EQ(Texto(C(TIdControle::Edit2)), L"outro");
}

TEST_F(JanelaWin32, SeletorPreencheOCampo) {
  std::vector<std::u16string> titulos;
  form->DefinirSeletorPasta([&](std::u16string_view sTitulo) {
    titulos.emplace_back(sTitulo);
    return std::u16string(u"C:\\Notas\\Março");
  });
  Digitar(TIdControle::Edit2, "antes");
  Clicar(TIdControle::Button3);
  EXPECT_EQ(Texto(C(TIdControle::Edit2)), L"C:\\Notas\\Março");
  EXPECT_EQ(titulos, std::vector<std::u16string>{u"Selecionar pasta de saída dos xmls."});
}

TEST_F(JanelaWin32, ExcecaoNumHandlerVaiParaACaixaDeErro) {
  form->DefinirSeletorPasta(
      [](std::u16string_view) -> std::u16string { throw std::runtime_error("falhou feio"); });
  Digitar(TIdControle::Edit1, "fica");
  Clicar(TIdControle::Button1);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(UltimaCaixa().sTexto, L"falhou feio");
  EXPECT_EQ(UltimaCaixa().sTitulo, L"Ordivax");
  EXPECT_TRUE(UltimaCaixa().iEstilo & MB_ICONERROR);
  EXPECT_EQ(Texto(C(TIdControle::Edit1)), L"fica");
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(JanelaWin32, FecharDuranteAExecucaoEsperaOFim) {
  PrepararPastas(20);
  const HWND h = form->Handle();
  bool bAbertaNaCopia = true;
  sistema.antesDeCopiar = [&](const TCaminho&) { bAbertaNaCopia &= IsWindow(h) != FALSE; };
  form->DefinirOpcoes(Opcoes(&sistema));
  // The close request waits in the queue; the run meets it when it processes messages.
  PostMessageW(h, WM_CLOSE, 0, 0);
  Clicar(TIdControle::Button2);
  EXPECT_TRUE(bAbertaNaCopia);
  EXPECT_EQ(form->Gauge().Progress(), 20);
  EXPECT_FALSE(IsWindow(h));
  Bombear();
  EXPECT_TRUE(bSaiu);  // and the application ends
}

TEST_F(JanelaWin32, SegundoConverterDuranteAExecucaoRodaInteiro) {
  PrepararPastas(5);
  int nMaximoAninhado = 0;
  sistema.antesDeCopiar = [&](const TCaminho&) {
    nMaximoAninhado = std::max(nMaximoAninhado, form->ExecucoesEmAndamento());
  };
  form->DefinirOpcoes(Opcoes(&sistema));
  PostMessageW(C(TIdControle::Button2), BM_CLICK, 0, 0);
  Clicar(TIdControle::Button2);
  EXPECT_EQ(nMaximoAninhado, 2);
  EXPECT_EQ(form->ExecucoesEmAndamento(), 0);
  EXPECT_FALSE(form->CursorOcupado());
  EXPECT_EQ(Texto(C(TIdControle::Label1)), L"Arquivos organizados com sucesso.");
}

const std::wstring kItens[] = {L"Simular…",
                               L"Salvar relatório…",
                               L"Salvar conferência…",
                               L"Salvar notas…",
                               L"Conferir com a EFD…",
                               L"Reconhecer também pelo conteúdo do XML",
                               L"Abrir também arquivos .zip",
                               L"Uma pasta para cada emitente",
                               L"Conferir as assinaturas",
                               L"Empresa…",
                               L"Certificados da ICP-Brasil…"};

TEST_F(JanelaWin32, MenusDeContextoEDoSistemaSimulamESalvamORelatorioEAConferencia) {
  // The same items in both menus, in the same order; nothing to save before the first run.
  HMENU hMenu = form->CriarMenuContexto();
  HMENU hSistema = GetSystemMenu(form->Handle(), FALSE);
  const int nSistema = GetMenuItemCount(hSistema);
  ASSERT_EQ(GetMenuItemCount(hMenu), static_cast<int>(std::size(kItens)));
  for (std::size_t i = 0; i < std::size(kItens); ++i) {
    EXPECT_EQ(TextoDoItem(hMenu, static_cast<UINT>(i)), kItens[i]);
    EXPECT_EQ(TextoDoItem(hSistema,
                          static_cast<UINT>(nSistema - std::ssize(kItens)) + static_cast<UINT>(i)),
              kItens[i]);
  }
  EXPECT_TRUE(Desabilitado(hMenu, L"Salvar relatório…"));
  EXPECT_TRUE(Desabilitado(hMenu, L"Salvar conferência…"));
  EXPECT_TRUE(Desabilitado(hMenu, L"Salvar notas…"));
  EXPECT_TRUE(Desabilitado(hMenu, L"Conferir com a EFD…"));
  DestroyMenu(hMenu);

  PrepararPastas(2);
  teste::EscreverArquivo(tmp.Caminho() / "o" / "2" / (kChave + "-procNFe.xml"), "nfe 0");
  SendMessageW(form->Handle(), WM_SYSCOMMAND, kCmdSimular, 0);
  EXPECT_TRUE(fs::is_empty(tmp.Caminho() / "d"));  // nothing written, not even a folder
  // A preview says what would happen.
  const std::wstring sResumo =
      L"3 listados: 2 a copiar, 1 igual ao existente, 0 não reconhecidos, 0 com chave inválida, "
      L"0 falhas";
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(UltimaCaixa().sTexto, sResumo);
  EXPECT_EQ(form->DicaStatus(), sResumo);
  EXPECT_EQ(form->Gauge().Progress(), 3);

  hMenu = form->CriarMenuContexto();
  EXPECT_FALSE(Desabilitado(hMenu, L"Salvar relatório…"));
  EXPECT_FALSE(Desabilitado(hMenu, L"Salvar conferência…"));
  EXPECT_FALSE(Desabilitado(hMenu, L"Salvar notas…"));
  DestroyMenu(hMenu);
  fs::path arquivo = tmp.Caminho() / "relatório.csv";
  std::u16string sSugerido;
  form->DefinirSeletorRelatorio(
      [&](std::u16string_view, const TFiltrosArquivo&, std::u16string_view sSugestao) {
        sSugerido = sSugestao;
        return arquivo.u16string();
      });
  SendMessageW(form->Handle(), WM_SYSCOMMAND, kCmdSalvarRelatorio, 0);
  const std::string sTexto = teste::LerArquivo(arquivo);
  EXPECT_NE(sTexto.find(";a copiar;"), std::string::npos);
  EXPECT_NE(sTexto.find(";igual ao existente;"), std::string::npos);
  arquivo = tmp.Caminho() / "conferência.csv";
  SendMessageW(form->Handle(), WM_SYSCOMMAND, kCmdSalvarConferencia, 0);
  EXPECT_EQ(fs::path(sSugerido).filename(), "conferencia.csv");
  EXPECT_NE(teste::LerArquivo(arquivo).find(";1;emitidas;202607;\r\n"), std::string::npos);
  // The notes, read now from the preview's sources, as a workbook whose name the system's code
  // page must carry to the library that writes it.
  TFiltrosArquivo oferecidos;
  form->DefinirSeletorRelatorio(
      [&](std::u16string_view, const TFiltrosArquivo& filtros, std::u16string_view) {
        oferecidos = filtros;
        return arquivo.u16string();
      });
  arquivo = tmp.Caminho() / "notas de março.xlsx";
  SendMessageW(form->Handle(), WM_SYSCOMMAND, kCmdSalvarNotas, 0);
  EXPECT_EQ(oferecidos, (TFiltrosArquivo{"Pasta de trabalho do Excel (*.xlsx)", "CSV (*.csv)"}));
  EXPECT_EQ(teste::LerArquivo(arquivo).substr(0, 2), "PK");
  EXPECT_EQ(form->Gauge().Progress(), 3);
}

// "Conferir com a EFD…" from the system menu after a run: the EFD chosen, where to save, and the
// box that says how many differences (the run read by name only, which it says too).
TEST_F(JanelaWin32, MenuDoSistemaConfereComAEfd) {
  PrepararPastas(1);
  Clicar(TIdControle::Button2);
  const fs::path efd = tmp.Caminho() / "sped.txt";
  teste::EscreverArquivo(
      efd, "|0000|019|0|01072026|31072026|EMPRESA|11222333000181||SP||||||A|1|\r\n|9999|2|\r\n");
  TFiltrosArquivo oferecidos;
  form->DefinirSeletorEfd([&](std::u16string_view, const TFiltrosArquivo& filtros) {
    oferecidos = filtros;
    return std::vector<std::u16string>{efd.u16string()};
  });
  const fs::path arquivo = tmp.Caminho() / "conferência EFD.xlsx";
  form->DefinirSeletorRelatorio([&](std::u16string_view, const TFiltrosArquivo&,
                                    std::u16string_view) { return arquivo.u16string(); });
  caixas.clear();
  SendMessageW(form->Handle(), WM_SYSCOMMAND, kCmdConferirEfd, 0);
  EXPECT_EQ(oferecidos, (TFiltrosArquivo{"EFD ICMS/IPI (*.txt)"}));
  EXPECT_EQ(teste::LerArquivo(arquivo).substr(0, 2), "PK");
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].sTexto.rfind(L"0 divergências com a EFD.", 0), 0u);
  EXPECT_NE(caixas[0].sTexto.find(L"só pelo nome"), std::wstring::npos);
}

// The context menu itself, opened as a right click opens it and an item picked with the
// keyboard: what the item does runs once the menu has closed (the notes' reading handles the
// window's messages while it goes), and both workbooks are written.
TEST_F(JanelaWin32, MenuDeContextoDeVerdadeSalvaAsNotas) {
  PrepararPastas(2);
  Clicar(TIdControle::Button2);
  for (const wchar_t* sNome : {L"notas.xlsx", L"notas.csv"}) {
    const fs::path arquivo = tmp.Caminho() / sNome;
    form->DefinirSeletorRelatorio([&](std::u16string_view, const TFiltrosArquivo&,
                                      std::u16string_view) { return arquivo.u16string(); });
    gEscolha = {};
    gEscolha.sItem = L"Salvar notas…";
    const UINT_PTR iTimer = SetTimer(nullptr, 0, 50, ProcurarMenu);
    POINT p{40, 40};
    ClientToScreen(form->Handle(), &p);
    SendMessageW(form->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form->Handle()),
                 MAKELPARAM(p.x, p.y));
    KillTimer(nullptr, iTimer);
    Bombear();
    ASSERT_TRUE(gEscolha.bEscolhido) << "o menu não apareceu: há um display?";
    ASSERT_TRUE(fs::exists(arquivo)) << fs::path(sNome).string() << gEscolha.sDiagnostico;
    EXPECT_EQ(Texto(C(TIdControle::Label1)), L"Notas gravadas.");
  }
  EXPECT_EQ(teste::LerArquivo(tmp.Caminho() / "notas.xlsx").substr(0, 2), "PK");
  EXPECT_NE(teste::LerArquivo(tmp.Caminho() / "notas.csv").find(kChave), std::string::npos);
}

// The check items: off in a first session, switched from either menu, given to the window's
// settings, and used by its runs.
TEST_F(JanelaWin32, ItensMarcaveisVaoParaAsPreferenciasEParaAsExecucoes) {
  HMENU hSistema = GetSystemMenu(form->Handle(), FALSE);
  HMENU hMenu = form->CriarMenuContexto();
  for (const wchar_t* sItem :
       {L"Reconhecer também pelo conteúdo do XML", L"Abrir também arquivos .zip",
        L"Uma pasta para cada emitente", L"Conferir as assinaturas"}) {
    EXPECT_FALSE(Marcado(hMenu, sItem)) << fs::path(sItem).string();
  }
  DestroyMenu(hMenu);

  SendMessageW(form->Handle(), WM_SYSCOMMAND, kCmdZip, 0);
  EXPECT_TRUE(preferencias.Valor(TItemMarcavel::Zip));
  EXPECT_FALSE(preferencias.Valor(TItemMarcavel::Conteudo));
  SendMessageW(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSistema),
               MAKELPARAM(0, 1));
  EXPECT_TRUE(Marcado(hSistema, L"Abrir também arquivos .zip"));
  EXPECT_FALSE(Marcado(hSistema, L"Reconhecer também pelo conteúdo do XML"));

  // A new session finds it on, and its run organizes a note inside an archive.
  TearDown();
  AbrirJanela();
  EXPECT_TRUE(form->Marcado(TItemMarcavel::Zip));
  hMenu = form->CriarMenuContexto();
  EXPECT_TRUE(Marcado(hMenu, L"Abrir também arquivos .zip"));
  DestroyMenu(hMenu);
  teste::TMembroDeTeste nota;
  nota.sNome = "lote/" + kChave + "-procNFe.xml";
  nota.sConteudo = "nota";
  teste::EscreverArquivo(tmp.Caminho() / "o" / "lote.zip", teste::ZipDeTeste({nota}));
  fs::create_directories(tmp.Caminho() / "d");
  Digitar(TIdControle::Edit1, (tmp.Caminho() / "o").string());
  Digitar(TIdControle::Edit2, (tmp.Caminho() / "d").string());
  Clicar(TIdControle::Button2);
  EXPECT_EQ(teste::LerArquivo(tmp.Caminho() / "d" / "11222333000181" / "NFe" / "202607" /
                              (kChave + "-nfe.xml")),
            "nota");
}

// "Empresa…", typed into in both menus: an invalid one refused in an error box and the dialog
// back with the text typed, a valid one shown in the items, kept in the settings and used by
// the runs, an empty one turning it off.
TEST_F(JanelaWin32, EmpresaDigitadaNoDialogo) {
  const auto responder = [this](std::vector<std::wstring> digitar, UINT iComando) {
    gPergunta = {};
    gPergunta.digitar = std::move(digitar);
    const UINT_PTR iTimer = SetTimer(nullptr, 0, 100, ProcurarPergunta);
    SendMessageW(form->Handle(), WM_SYSCOMMAND, iComando, 0);
    KillTimer(nullptr, iTimer);
    Bombear();
  };
  responder({L"11.222.333/0001-82", L""}, kCmdEmpresa);
  ASSERT_TRUE(gPergunta.bVista) << "o diálogo não apareceu: há um display?";
  EXPECT_EQ(gPergunta.sTitulo, L"Empresa");
  EXPECT_EQ(gPergunta.sPergunta, L"CNPJ ou CPF da empresa");
  EXPECT_EQ(UltimaCaixa().sTexto, L"CNPJ ou CPF da empresa inválido: 11.222.333/0001-82");
  EXPECT_EQ(UltimaCaixa().iEstilo, static_cast<UINT>(MB_OK | MB_ICONERROR));
  // Back with what was typed, to be mended.
  EXPECT_EQ(gPergunta.nVistas, 2u);
  EXPECT_EQ(gPergunta.sAtual, L"11.222.333/0001-82");

  responder({L"11.222.333/0001-81"}, kCmdEmpresa);
  EXPECT_EQ(preferencias.sEmpresa, "11222333000181");
  HMENU hMenu = form->CriarMenuContexto();
  EXPECT_TRUE(Posicao(hMenu, L"Empresa: 11.222.333/0001-81…"));
  DestroyMenu(hMenu);
  HMENU hSistema = GetSystemMenu(form->Handle(), FALSE);
  SendMessageW(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSistema),
               MAKELPARAM(0, 1));
  EXPECT_TRUE(Posicao(hSistema, L"Empresa: 11.222.333/0001-81…"));

  // The next run files the notes the company received apart.
  const std::string kRecebida = teste::ChaveDeTeste("07", "99888777000100", "55", "001", 7);
  teste::EscreverArquivo(
      tmp.Caminho() / "o" / (kRecebida + "-procNFe.xml"),
      teste::NotaCompleta(kRecebida, 1, 0, teste::Destinatario("CNPJ", "11222333000181")));
  fs::create_directories(tmp.Caminho() / "d");
  Digitar(TIdControle::Edit1, (tmp.Caminho() / "o").string());
  Digitar(TIdControle::Edit2, (tmp.Caminho() / "d").string());
  Clicar(TIdControle::Button2);
  EXPECT_TRUE(fs::exists(tmp.Caminho() / "d" / "11222333000181" / "Recebidas" / "NFe" / "202607" /
                         (kRecebida + "-nfe.xml")));

  // A new session finds it, shows it in the dialog, and an empty field turns it off.
  TearDown();
  AbrirJanela();
  responder({L""}, kCmdEmpresa);
  EXPECT_EQ(gPergunta.sAtual, L"11.222.333/0001-81");
  EXPECT_EQ(preferencias.sEmpresa, "");
  hMenu = form->CriarMenuContexto();
  EXPECT_TRUE(Posicao(hMenu, L"Empresa…"));
  DestroyMenu(hMenu);
}

// "Certificados da ICP-Brasil…" from the system menu, typed into as a user would: ITI's .zip of
// authorities read in place, said in a box, shown in both menus, kept in the settings and used by
// the next run's signature check; a new session finds it.
TEST_F(JanelaWin32, CertificadosDaIcpBrasil) {
  const fs::path assinados = ORDIVAX_ASSINADOS;
  std::vector<teste::TMembroDeTeste> membros(2);
  membros[0].sNome = "ICP-Brasil/raiz.crt";
  membros[0].sConteudo = teste::LerArquivo(assinados / "ac-raiz.pem");
  membros[1].sNome = "ICP-Brasil/ac.crt";
  membros[1].sConteudo = teste::LerArquivo(assinados / "ac-ca.pem");
  // Deep enough that the path is longer than a CNPJ's field would take.
  const fs::path zip =
      tmp.Caminho() / "Downloads do escritório de contabilidade" / "2027" / "ACcompactado.zip";
  ASSERT_GT(zip.wstring().size(), 80u);
  teste::EscreverArquivo(zip, teste::ZipDeTeste(membros));
  const auto responder = [this](const std::wstring& sDigitar) {
    gPergunta = {};
    gPergunta.digitar = {sDigitar};
    const UINT_PTR iTimer = SetTimer(nullptr, 0, 100, ProcurarPergunta);
    SendMessageW(form->Handle(), WM_SYSCOMMAND, kCmdCadeia, 0);
    KillTimer(nullptr, iTimer);
    Bombear();
  };
  responder(zip.wstring() + L".nao");
  ASSERT_TRUE(gPergunta.bVista) << "o diálogo não apareceu: há um display?";
  EXPECT_EQ(gPergunta.sTitulo, L"Certificados da ICP-Brasil");
  EXPECT_EQ(UltimaCaixa().iEstilo, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(preferencias.sCadeia, "");

  responder(zip.wstring());
  EXPECT_EQ(preferencias.sCadeia, Utf16ParaUtf8(zip.u16string()));
  EXPECT_EQ(UltimaCaixa().sTexto.rfind(L"2 certificado(s) de AC acrescentado(s)", 0), 0u);
  HMENU hMenu = form->CriarMenuContexto();
  EXPECT_TRUE(Posicao(hMenu, L"Certificados da ICP-Brasil: ACcompactado.zip…"));
  DestroyMenu(hMenu);
  HMENU hSistema = GetSystemMenu(form->Handle(), FALSE);
  SendMessageW(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSistema),
               MAKELPARAM(0, 1));
  EXPECT_TRUE(Posicao(hSistema, L"Certificados da ICP-Brasil: ACcompactado.zip…"));

  // The next session's run checks the signatures against it.
  TearDown();
  preferencias.Definir(TItemMarcavel::Assinaturas, true);
  AbrirJanela();
  const std::string kNota = "35260711222333000181550010000001231123456786";
  teste::EscreverArquivo(tmp.Caminho() / "o" / (kNota + "-procNFe.xml"),
                         teste::LerArquivo(assinados / "nota.xml"));
  fs::create_directories(tmp.Caminho() / "d");
  Digitar(TIdControle::Edit1, (tmp.Caminho() / "o").string());
  Digitar(TIdControle::Edit2, (tmp.Caminho() / "d").string());
  Clicar(TIdControle::Button2);
  EXPECT_TRUE(
      fs::exists(tmp.Caminho() / "d" / "11222333000181" / "NFe" / "202607" / (kNota + "-nfe.xml")));
}

// HKEY_CURRENT_USER\Software\Ordivax keeps each item under its name for the next session.
// A folder dropped from Explorer on a field puts its path there; a file, its folder.
TEST_F(JanelaWin32, PastaSoltaNoCampo) {
  const fs::path pasta = tmp.Caminho() / "notas de julho";
  teste::EscreverArquivo(pasta / "a.xml", "x");
  // What Explorer hands over: a DROPFILES block with the paths, wide, each ended by a null,
  // and one more null at the end.
  const auto soltar = [](HWND hCampo, const std::vector<std::wstring>& itens) {
    std::wstring sItens;
    for (const std::wstring& s : itens) {
      sItens += s;
      sItens.push_back(L'\0');
    }
    sItens.push_back(L'\0');
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + sItens.size() * sizeof(wchar_t));
    auto* dados = static_cast<DROPFILES*>(GlobalLock(h));
    dados->pFiles = sizeof(DROPFILES);
    dados->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(dados) + sizeof(DROPFILES), sItens.data(),
                sItens.size() * sizeof(wchar_t));
    GlobalUnlock(h);
    SendMessageW(hCampo, WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0);
  };
  const std::wstring sPasta = pasta.wstring();
  soltar(C(TIdControle::Edit1), {sPasta, tmp.Caminho().wstring()});
  EXPECT_EQ(Texto(C(TIdControle::Edit1)), sPasta);
  soltar(C(TIdControle::Edit2), {(pasta / "a.xml").wstring()});
  EXPECT_EQ(Texto(C(TIdControle::Edit2)), sPasta);
}

}  // namespace
}  // namespace ordivax

int main(int argc, char** argv) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controles);
  ::testing::InitGoogleTest(&argc, argv);
  const int r = RUN_ALL_TESTS();
  CoUninitialize();
  return r;
}
