// The menus of the window: the context menu of the form, its labels and the gauge, and the same
// items at the end of the system menu. Items are made from the shared logic's state (what can be
// saved, which check items are on); what a command does is the window's one dispatch.
#pragma once

#include <windows.h>

#include <optional>

#include "app/formulario.h"

namespace ordivax {

// The commands of the menus; in the system menu the low four bits are the system's.
enum : UINT {
  kCmdSimular = 0x0110,
  kCmdSalvarRelatorio = 0x0120,
  kCmdConteudo = 0x0130,
  kCmdZip = 0x0140,
  kCmdPorEmitente = 0x0150,
  kCmdSalvarConferencia = 0x0160,
  kCmdSalvarNotas = 0x0170,
  kCmdEmpresa = 0x0180,
  kCmdAssinaturas = 0x0190,
  kCmdCadeia = 0x01A0,
  kCmdConferirEfd = 0x01B0,
};

// The command of a check item, and the item of a command.
UINT ComandoDoItem(TItemMarcavel item);
std::optional<TItemMarcavel> ItemDoComando(UINT iComando);

// The context menu as it would open now (the caller destroys it): "Simular…", "Salvar
// relatório…", "Salvar conferência…", "Salvar notas…" and "Conferir com a EFD…" (disabled
// before the first run or preview), the check items, "Empresa…" (with the company, once one is set)
// and "Certificados da ICP-Brasil…" (with the file, once one is set).
HMENU CriarMenuContexto(const TLogicaFormulario& logica);
// The same items appended to the system menu, once, after a separator.
void AcrescentarAoMenuDoSistema(HMENU hSistema);
// The system menu's items brought up to date, as it opens.
void AtualizarMenuDoSistema(HMENU hSistema, const TLogicaFormulario& logica);

}  // namespace ordivax
