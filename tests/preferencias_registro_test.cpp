// The window's settings on Windows: each check item in its own value under
// HKEY_CURRENT_USER\Software\Ordivax, and the company in a string, read back by a new session.
#include "app/win32/preferencias_registro.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace ordivax {
namespace {

TEST(PreferenciasRegistro, CadaItemEmSeuValor) {
  for (const wchar_t* sValor :
       {kValorConteudo, kValorZip, kValorPorEmitente, kValorAssinaturas, kValorEmpresa}) {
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

  // The signatures' item under its own name; the company as a string.
  EXPECT_FALSE(outra.Ler(TItemMarcavel::Assinaturas));
  preferencias.Gravar(TItemMarcavel::Assinaturas, true);
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kChavePreferencias, L"ConferirAssinaturas",
                         RRF_RT_REG_DWORD, nullptr, &iValor, &nTamanho),
            ERROR_SUCCESS);
  EXPECT_EQ(outra.LerEmpresa(), "");
  preferencias.GravarEmpresa("11222333000181");
  EXPECT_EQ(outra.LerEmpresa(), "11222333000181");
  preferencias.GravarEmpresa("");
  EXPECT_EQ(outra.LerEmpresa(), "");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kChavePreferencias, kValorAssinaturas);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kChavePreferencias, kValorEmpresa);
}

}  // namespace
}  // namespace ordivax
