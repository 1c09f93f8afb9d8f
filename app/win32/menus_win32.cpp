/*
 * Puts one set of commands into two menus that live differently: the context menu is built with
 * its current state on each call, while the system menu gets its items appended and is then
 * updated in place. Both go through kComandos, then kItensMarcaveis, then the company and chain
 * entries, so their order agrees. All state is read from TLogicaFormulario and none is kept here.
 * AcrescentarAoMenuDoSistema has to run before AtualizarMenuDoSistema, which finds the items by
 * command.
 */
#include "app/win32/menus_win32.h"

#include "app/textos_janela.h"
#include "app/win32/texto_win32.h"

namespace ordivax {

namespace {

// The items that are not check items, in the menus' order.
struct TItemComando {
  UINT iComando;
  const char* sTexto;
};
// An entry added here appears in both menus, and stays enabled unless Habilitado gets a case for
// it.
constexpr TItemComando kComandos[] = {
    {kCmdSimular, textos_janela::kMenuSimular},
    {kCmdSalvarRelatorio, textos_janela::kMenuSalvarRelatorio},
    {kCmdSalvarConferencia, textos_janela::kMenuSalvarConferencia},
    {kCmdSalvarNotas, textos_janela::kMenuSalvarNotas},
    {kCmdConferirEfd, textos_janela::kMenuConferirEfd},
};

bool Habilitado(UINT iComando, const TLogicaFormulario& logica) {
  switch (iComando) {
    case kCmdSalvarRelatorio:
      return logica.TemRelatorio();
    case kCmdSalvarConferencia:
      return logica.TemConferencia();
    case kCmdSalvarNotas:
      return logica.TemNotas();
    case kCmdConferirEfd:
      return logica.TemConferenciaEfd();
    default:
      return true;
  }
}

}  // namespace

UINT ComandoDoItem(TItemMarcavel item) {
  switch (item) {
    case TItemMarcavel::Conteudo:
      return kCmdConteudo;
    case TItemMarcavel::Zip:
      return kCmdZip;
    case TItemMarcavel::PorEmitente:
      return kCmdPorEmitente;
    case TItemMarcavel::Assinaturas:
      // Leaves the switch for the final return, so a value comes back on every path; an item
      // without a case would share this command.
      break;
  }
  return kCmdAssinaturas;
}

// Searches through ComandoDoItem, so the two directions cannot disagree. For example, kCmdSimular
// (0x0110) is the command of no check item and gives nullopt.
std::optional<TItemMarcavel> ItemDoComando(UINT iComando) {
  for (TItemMarcavel item : kItensMarcaveis) {
    if (ComandoDoItem(item) == iComando) {
      return item;
    }
  }
  return std::nullopt;
}

HMENU CriarMenuContexto(const TLogicaFormulario& logica) {
  HMENU hMenu = CreatePopupMenu();
  for (const TItemComando& c : kComandos) {
    AppendMenuW(hMenu, MF_STRING | (Habilitado(c.iComando, logica) ? 0u : MF_GRAYED), c.iComando,
                Largo(std::string_view(c.sTexto)).c_str());
  }
  for (TItemMarcavel item : kItensMarcaveis) {
    AppendMenuW(hMenu, MF_STRING | (logica.Marcado(item) ? MF_CHECKED : MF_UNCHECKED),
                ComandoDoItem(item), Largo(std::string_view(TextoDoItem(item))).c_str());
  }
  AppendMenuW(hMenu, MF_STRING, kCmdEmpresa, Largo(logica.TextoMenuEmpresa()).c_str());
  AppendMenuW(hMenu, MF_STRING, kCmdCadeia, Largo(logica.TextoMenuCadeia()).c_str());
  return hMenu;
}

void AcrescentarAoMenuDoSistema(HMENU hSistema) {
  AppendMenuW(hSistema, MF_SEPARATOR, 0, nullptr);
  for (const TItemComando& c : kComandos) {
    AppendMenuW(hSistema, MF_STRING, c.iComando, Largo(std::string_view(c.sTexto)).c_str());
  }
  for (TItemMarcavel item : kItensMarcaveis) {
    AppendMenuW(hSistema, MF_STRING, ComandoDoItem(item),
                Largo(std::string_view(TextoDoItem(item))).c_str());
  }
  // No logic is at hand here, so the last two items start with fixed labels;
  // AtualizarMenuDoSistema replaces them.
  AppendMenuW(hSistema, MF_STRING, kCmdEmpresa,
              Largo(std::string_view(textos_janela::kMenuEmpresa)).c_str());
  AppendMenuW(hSistema, MF_STRING, kCmdCadeia,
              Largo(std::string_view(textos_janela::kMenuCadeia)).c_str());
}

void AtualizarMenuDoSistema(HMENU hSistema, const TLogicaFormulario& logica) {
  for (const TItemComando& c : kComandos) {
    EnableMenuItem(hSistema, c.iComando,
                   MF_BYCOMMAND | (Habilitado(c.iComando, logica) ? MF_ENABLED : MF_GRAYED));
  }
  for (TItemMarcavel item : kItensMarcaveis) {
    CheckMenuItem(hSistema, ComandoDoItem(item),
                  MF_BYCOMMAND | (logica.Marcado(item) ? MF_CHECKED : MF_UNCHECKED));
  }
  // The command is passed twice: first to find the item, then as the identifier of its
  // replacement, so that the next update finds it again.
  ModifyMenuW(hSistema, kCmdEmpresa, MF_BYCOMMAND | MF_STRING, kCmdEmpresa,
              Largo(logica.TextoMenuEmpresa()).c_str());
  ModifyMenuW(hSistema, kCmdCadeia, MF_BYCOMMAND | MF_STRING, kCmdCadeia,
              Largo(logica.TextoMenuCadeia()).c_str());
}

}  // namespace ordivax
