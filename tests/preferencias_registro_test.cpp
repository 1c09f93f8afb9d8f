// The window's settings on Windows: each check item in its own value under
// HKEY_CURRENT_USER\Software\Ordivax, read back by a new session.
#include "app/win32/preferencias_registro.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace ordivax {
namespace {

TEST(PreferenciasRegistro, CadaItemEmSeuValor) {
  for (const wchar_t* sValor : {kValorConteudo, kValorZip, kValorPorEmitente}) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kChavePreferencias, sValor);
  }
  TPreferenciasRegistro preferencias;
  EXPECT_FALSE(preferencias.Ler(TItemMarcavel::Conteudo));
  preferencias.Gravar(TItemMarcavel::PorEmitente, true);
  DWORD iValor = 0;
  DWORD nTamanho = sizeof iValor;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kChavePreferencias, L"UmaPastaPorEmitente",
                         RRF_RT_REG_DWORD, nullptr, &iValor, &nTamanho),
            ERROR_SUCCESS);
  EXPECT_EQ(iValor, 1u);
  TPreferenciasRegistro outra;
  EXPECT_TRUE(outra.Ler(TItemMarcavel::PorEmitente));
  EXPECT_FALSE(outra.Ler(TItemMarcavel::Zip));
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kChavePreferencias, kValorPorEmitente);
}

}  // namespace
}  // namespace ordivax
