#include "app/win32/preferencias_registro.h"

namespace ordivax {

namespace {

const wchar_t* NomeDoValor(TItemMarcavel item) {
  switch (item) {
    case TItemMarcavel::Conteudo:
      return kValorConteudo;
    case TItemMarcavel::Zip:
      return kValorZip;
    case TItemMarcavel::PorEmitente:
      break;
  }
  return kValorPorEmitente;
}

}  // namespace

bool TPreferenciasRegistro::Ler(TItemMarcavel item) {
  DWORD iValor = 0;
  DWORD nTamanho = sizeof iValor;
  return RegGetValueW(HKEY_CURRENT_USER, kChavePreferencias, NomeDoValor(item), RRF_RT_REG_DWORD,
                      nullptr, &iValor, &nTamanho) == ERROR_SUCCESS &&
         iValor != 0;
}

void TPreferenciasRegistro::Gravar(TItemMarcavel item, bool bMarcado) {
  HKEY hChave = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kChavePreferencias, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &hChave, nullptr) != ERROR_SUCCESS) {
    return;  // kept for this session only
  }
  const DWORD iValor = bMarcado ? 1 : 0;
  RegSetValueExW(hChave, NomeDoValor(item), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&iValor),
                 sizeof iValor);
  RegCloseKey(hChave);
}

}  // namespace ordivax
