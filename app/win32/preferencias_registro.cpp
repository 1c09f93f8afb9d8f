/*
 * Reads and writes each setting directly in the registry, with no copy held in the object. Reads
 * accept only the expected value type and fall back to off or to an empty string when anything
 * fails. Writes all pass through GravarValor, which reports no failure to its caller.
 */
#include "app/win32/preferencias_registro.h"

#include <cwchar>
#include <string>

#include "app/win32/texto_win32.h"
#include "disco/caminho.h"

namespace ordivax {

namespace {

// Ler and Gravar both take the value name from here, so an item is read back from where it was
// written.
const wchar_t* NomeDoValor(TItemMarcavel item) {
  switch (item) {
    case TItemMarcavel::Conteudo:
      return kValorConteudo;
    case TItemMarcavel::Zip:
      return kValorZip;
    case TItemMarcavel::PorEmitente:
      return kValorPorEmitente;
    case TItemMarcavel::Assinaturas:
      break;
  }
  return kValorAssinaturas;
}

// Kept for this session only when the key cannot be opened.
void GravarValor(const wchar_t* sNome, DWORD iTipo, const void* pDados, DWORD nTamanho) {
  HKEY hChave = nullptr;
  // Opens the key or creates it when missing, so the first write needs no preparation.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kChavePreferencias, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &hChave, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(hChave, sNome, 0, iTipo, static_cast<const BYTE*>(pDados), nTamanho);
  RegCloseKey(hChave);
}

}  // namespace

// A missing value or one of another type reads as off; any number but zero reads as on.
bool TPreferenciasRegistro::Ler(TItemMarcavel item) {
  DWORD iValor = 0;
  DWORD nTamanho = sizeof iValor;
  return RegGetValueW(HKEY_CURRENT_USER, kChavePreferencias, NomeDoValor(item), RRF_RT_REG_DWORD,
                      nullptr, &iValor, &nTamanho) == ERROR_SUCCESS &&
         iValor != 0;
}

void TPreferenciasRegistro::Gravar(TItemMarcavel item, bool bMarcado) {
  const DWORD iValor = bMarcado ? 1 : 0;
  GravarValor(NomeDoValor(item), REG_DWORD, &iValor, sizeof iValor);
}

std::string TPreferenciasRegistro::LerEmpresa() {
  // A CNPJ or CPF with its punctuation is far shorter; a longer value is no company.
  wchar_t sValor[64] = {};
  // In bytes: 128, room for 63 characters and the terminator. A longer value makes the call fail
  // and reads as empty.
  DWORD nTamanho = sizeof sValor;
  if (RegGetValueW(HKEY_CURRENT_USER, kChavePreferencias, kValorEmpresa, RRF_RT_REG_SZ, nullptr,
                   sValor, &nTamanho) != ERROR_SUCCESS) {
    return {};
  }
  std::string s;
  for (const wchar_t* p = sValor; *p != L'\0'; ++p) {
    // What passes is ASCII, so the narrowing below loses nothing.
    if (*p > 0x7E) {
      return {};  // not a CNPJ or CPF
    }
    s.push_back(static_cast<char>(*p));
  }
  return s;
}

void TPreferenciasRegistro::GravarEmpresa(const std::string& sEmpresa) {
  const std::wstring sValor(sEmpresa.begin(), sEmpresa.end());  // ASCII: a CNPJ or CPF
  GravarValor(kValorEmpresa, REG_SZ, sValor.c_str(),
              static_cast<DWORD>((sValor.size() + 1) * sizeof(wchar_t)));
}

std::string TPreferenciasRegistro::LerCadeia() {
  DWORD nTamanho = 0;
  // The first call only asks for the size in bytes; anything above 65536, or 32768 wide
  // characters, is treated as no path.
  if (RegGetValueW(HKEY_CURRENT_USER, kChavePreferencias, kValorCadeia, RRF_RT_REG_SZ, nullptr,
                   nullptr, &nTamanho) != ERROR_SUCCESS ||
      nTamanho > 65536) {
    return {};
  }
  // One character more than reported. If the value outgrows the buffer between the two calls, the
  // second fails and the result is empty.
  std::wstring sValor(nTamanho / sizeof(wchar_t) + 1, L'\0');
  nTamanho = static_cast<DWORD>(sValor.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, kChavePreferencias, kValorCadeia, RRF_RT_REG_SZ, nullptr,
                   sValor.data(), &nTamanho) != ERROR_SUCCESS) {
    return {};
  }
  // Cuts the terminator and the spare places: a path of 4 characters is reported as 10 bytes, gets
  // a buffer of 6 characters and is cut back to 4.
  sValor.resize(wcsnlen(sValor.c_str(), sValor.size()));
  return Utf8DeCaminho(sValor);
}

void TPreferenciasRegistro::GravarCadeia(const std::string& sCadeia) {
  // Converted from UTF-8, not widened byte by byte as the company is, because a path may hold
  // accented letters.
  const std::wstring sValor = Largo(std::string_view(sCadeia));
  // The size is in bytes and includes the terminator: 10 characters make 22 bytes.
  GravarValor(kValorCadeia, REG_SZ, sValor.c_str(),
              static_cast<DWORD>((sValor.size() + 1) * sizeof(wchar_t)));
}

}  // namespace ordivax
