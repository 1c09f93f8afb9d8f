// The window's settings in the registry: one DWORD per check item, under its name, and the
// company's CNPJ or CPF as a string (kValorEmpresa) and the path of the user's ICP-Brasil
// authorities (kValorCadeia), in HKEY_CURRENT_USER\<kChavePreferencias>.
#pragma once

#include <windows.h>

#include "app/formulario.h"

namespace ordivax {

inline constexpr const wchar_t* kChavePreferencias = L"Software\\Ordivax";
inline constexpr const wchar_t* kValorConteudo = L"ReconhecerConteudo";
inline constexpr const wchar_t* kValorZip = L"AbrirZip";
inline constexpr const wchar_t* kValorPorEmitente = L"UmaPastaPorEmitente";
inline constexpr const wchar_t* kValorAssinaturas = L"ConferirAssinaturas";
inline constexpr const wchar_t* kValorEmpresa = L"Empresa";
inline constexpr const wchar_t* kValorCadeia = L"CadeiaIcp";

class TPreferenciasRegistro : public TPreferencias {
 public:
  bool Ler(TItemMarcavel item) override;
  void Gravar(TItemMarcavel item, bool bMarcado) override;
  std::string LerEmpresa() override;
  void GravarEmpresa(const std::string& sEmpresa) override;
  std::string LerCadeia() override;
  void GravarCadeia(const std::string& sCadeia) override;
};

}  // namespace ordivax
