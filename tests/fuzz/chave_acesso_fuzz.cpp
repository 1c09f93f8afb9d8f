// libFuzzer target: the access-key validator on any text, read as UTF-8 (as a key from a file
// name or an XML reaches it). An invalid key is a result; only the documented conversion error
// may be raised. A key it accepts has the 44 characters of the fields it was cut into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::u16string sChave =
      ordivax::Utf8ParaUtf16(std::string_view(reinterpret_cast<const char*>(pDados), nTamanho));
  try {
    ordivax::TValidaChaveNFe valida(sChave, [] { return 2026; });
    const ordivax::TReturnBoolean r = valida.GetResultado();
    if (!r.HasError) {
      const std::size_t nCampos = valida.UF().size() + valida.Ano().size() + valida.Mes().size() +
                                  valida.Cnpj().size() + valida.Modelo().size() +
                                  valida.Serie().size() + valida.Tipo().size() +
                                  valida.CodAcesso().size() + valida.DV().size() + 9;
      if (sChave.size() != 44 || nCampos != 44 || r.Mensage.size() != 0) {
        std::abort();
      }
    }
  } catch (const ordivax::EConvertError&) {
    // the strict digit conversion of the check digit: the caller reports it as a refusal
  }
  ordivax::ValidaCNPJ(sChave);
  return 0;
}
