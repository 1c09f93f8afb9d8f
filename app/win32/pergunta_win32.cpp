/*
 * Asks for a line of text with a modal dialog whose template is assembled byte by byte in a
 * TModelo. PerguntarTexto writes the header and the controls, then hands the template and a
 * TEstado to DialogBoxIndirectParamW. ProcDialogo keeps the TEstado pointer in the dialog's
 * DWLP_USER slot, fills the field from it and writes the answer back on OK. Template and state are
 * locals of PerguntarTexto, which is enough because the call returns only once the dialog has
 * ended.
 */
#include "app/win32/pergunta_win32.h"

#include <cstddef>
#include <string>
#include <vector>

#include "app/textos_janela.h"
#include "app/win32/texto_win32.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// In dialog units.
constexpr short kLargura = 300;
constexpr short kAltura = 64;
constexpr short kMargem = 7;
constexpr short kLarguraBotao = 50;
constexpr short kAlturaBotao = 14;
// The field: a path as long as Windows takes one (the file of the user's authorities); a CNPJ or
// CPF fits many times over.
constexpr WPARAM kMaximoCaracteres = 32767;

// Predefined window classes of a dialog template, by atom.
constexpr WORD kClasseBotao = 0x0080;
constexpr WORD kClasseCampo = 0x0081;
constexpr WORD kClasseRotulo = 0x0082;

// A dialog template as DialogBoxIndirectParamW reads it: DWORD-aligned items after the header.
class TModelo {
 public:
  // Starts the template, so it must be the first call, and nItens must equal the number of Item
  // calls that follow. The point size and typeface at the end are read only when iEstilo contains
  // DS_SETFONT; without it they would be taken for the first item.
  void Cabecalho(DWORD iEstilo, WORD nItens, std::u16string_view sTitulo) {
    DLGTEMPLATE t{};
    t.style = iEstilo;
    t.cdit = nItens;
    t.cx = kLargura;
    t.cy = kAltura;
    Bytes(&t, sizeof t);
    Palavra(0);  // no menu
    Palavra(0);  // the dialog class
    Texto(sTitulo);
    Palavra(8);        // DS_SETFONT: 8 points
    Texto(u"Tahoma");  // the window's own
  }

  void Item(DWORD iEstilo, short x, short y, short cx, short cy, WORD iId, WORD iClasse,
            std::u16string_view sTexto) {
    // The texts before an item have any length, so its start is padded: a buffer of 50 bytes gets
    // two zeros and the item begins at 52.
    Alinhar();
    DLGITEMTEMPLATE item{};
    item.style = iEstilo | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = iId;
    Bytes(&item, sizeof item);
    // Marks the next word as a class atom; otherwise a class name would be expected here.
    Palavra(0xFFFF);
    Palavra(iClasse);
    Texto(sTexto);
    Palavra(0);  // no creation data
  }

  // Points into fBytes, so it holds only while this object lives and nothing more is appended.
  LPCDLGTEMPLATEW Dados() const { return reinterpret_cast<LPCDLGTEMPLATEW>(fBytes.data()); }

 private:
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    fBytes.insert(fBytes.end(), b, b + n);
  }
  void Palavra(WORD w) { Bytes(&w, sizeof w); }
  // Writes the UTF-16 units and a terminating zero; an empty text is that zero alone, which the
  // template still needs.
  void Texto(std::u16string_view s) {
    for (const char16_t c : s) {
      Palavra(static_cast<WORD>(c));
    }
    Palavra(0);
  }
  void Alinhar() {
    while (fBytes.size() % sizeof(DWORD) != 0) {
      fBytes.push_back(0);
    }
  }
  // The allocator's alignment is more than the DWORD the template needs.
  std::vector<unsigned char> fBytes;
};

// Shared by PerguntarTexto and ProcDialogo: sAtual goes in, sResposta comes out and is filled only
// on OK.
struct TEstado {
  std::u16string sAtual;
  std::u16string sResposta;
};

INT_PTR CALLBACK ProcDialogo(HWND hDialogo, UINT iMensagem, WPARAM wParam, LPARAM lParam) {
  switch (iMensagem) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(hDialogo, DWLP_USER, lParam);
      auto* estado = reinterpret_cast<TEstado*>(lParam);
      HWND hCampo = GetDlgItem(hDialogo, kIdPerguntaCampo);
      SendMessageW(hCampo, EM_LIMITTEXT, kMaximoCaracteres, 0);
      SetWindowTextW(hCampo, Largo(estado->sAtual).c_str());
      // Selects everything, so that typing replaces the current value.
      SendMessageW(hCampo, EM_SETSEL, 0, -1);
      SetFocus(hCampo);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* estado = reinterpret_cast<TEstado*>(GetWindowLongPtrW(hDialogo, DWLP_USER));
        HWND hCampo = GetDlgItem(hDialogo, kIdPerguntaCampo);
        // One place more than the text, for the terminator that GetWindowTextW writes; the resize
        // to the returned count drops it. With "12345" the buffer has 6 characters and ends with
        // 5; an empty field ends as an empty string.
        std::wstring sTexto(static_cast<std::size_t>(GetWindowTextLengthW(hCampo)) + 1, L'\0');
        sTexto.resize(static_cast<std::size_t>(
            GetWindowTextW(hCampo, sTexto.data(), static_cast<int>(sTexto.size()))));
        estado->sResposta.assign(sTexto.begin(), sTexto.end());
        EndDialog(hDialogo, IDOK);
        return TRUE;
      }
      // Esc and the close box arrive here too, as the dialog manager turns both into IDCANCEL.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hDialogo, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

std::optional<std::u16string> PerguntarTexto(HWND hDono, std::u16string_view sTitulo,
                                             std::u16string_view sPergunta,
                                             std::u16string_view sAtual) {
  TModelo modelo;
  // The 4 counts the Item calls below: question, field, OK and Cancel.
  modelo.Cabecalho(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 4,
                   sTitulo);
  const short cxInterno = kLargura - 2 * kMargem;
  modelo.Item(SS_LEFT, kMargem, kMargem, cxInterno, 9, kIdPerguntaTexto, kClasseRotulo, sPergunta);
  modelo.Item(ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kMargem, kMargem + 11, cxInterno,
              13, kIdPerguntaCampo, kClasseCampo, u"");
  // 64 - 7 - 14 = 43, which leaves 12 units below the field, whose bottom is at 7 + 11 + 13 = 31.
  const short yBotoes = kAltura - kMargem - kAlturaBotao;
  const std::u16string sOk = u"OK";
  const std::u16string sCancelar = Utf8ParaUtf16(textos_janela::kCancelar);
  // OK spans 189 to 239 and Cancel 243 to 293: a gap of 4 between them and the margin of 7 at the
  // right.
  modelo.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, kLargura - 2 * (kMargem + kLarguraBotao) + 3, yBotoes,
              kLarguraBotao, kAlturaBotao, IDOK, kClasseBotao, sOk);
  modelo.Item(BS_PUSHBUTTON | WS_TABSTOP, kLargura - kMargem - kLarguraBotao, yBotoes,
              kLarguraBotao, kAlturaBotao, IDCANCEL, kClasseBotao, sCancelar);
  TEstado estado{std::u16string(sAtual), {}};
  const INT_PTR iResultado =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), modelo.Dados(), hDono, ProcDialogo,
                              reinterpret_cast<LPARAM>(&estado));
  // Covers cancelling and a failed creation alike. OK on an empty field returns an empty string
  // instead, so the caller can tell clearing the value from cancelling.
  if (iResultado != IDOK) {
    return std::nullopt;
  }
  return estado.sResposta;
}

}  // namespace ordivax
