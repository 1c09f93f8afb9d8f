// The registry of the names a run has taken: found by key and kind, through growth and
// collisions, with the numbered variants of a name.
#include "organize/registro_copias.h"

#include <gtest/gtest.h>

#include <string>

namespace ordivax {
namespace {

// A record whose entries are "<folder>/<key>-procNFe.xml", all recognised as notes.
TRegistroOrganizacao Registro(std::size_t n, std::size_t nChaves) {
  TRegistroOrganizacao r;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string sNumero = std::to_string(i % nChaves);
    std::string sNome(44 - sNumero.size(), '0');
    sNome.append(sNumero).append("-procNFe.xml");
    r.arquivos.Acrescentar(CaminhoDeUtf8(std::string("p").append(std::to_string(i))),
                           CaminhoDeUtf8(sNome));
    r.decisoes.push_back({TTipoDocumento::Nota});
  }
  return r;
}

TEST(RegistroCopias, PrimeiraEntradaDeCadaNome) {
  const std::size_t nChaves = 5000;
  TRegistroOrganizacao registro = Registro(2 * nChaves, nChaves);
  TRegistroCopias copias(registro);
  for (std::uint32_t i = 0; i < 2 * nChaves; ++i) {
    const auto id = copias.IdentidadeDe(i);
    const std::optional<std::uint32_t> iPrimeira = copias.Procurar(id);
    if (i < nChaves) {
      ASSERT_FALSE(iPrimeira) << i;
      copias.Registrar(id, i);
    } else {
      ASSERT_EQ(iPrimeira, i - nChaves);  // the same key, found after the table grew
    }
  }
}

TEST(RegistroCopias, OTipoFazParteDoNome) {
  TRegistroOrganizacao registro = Registro(2, 1);
  registro.decisoes[1].tipo = TTipoDocumento::Cancelamento;
  TRegistroCopias copias(registro);
  copias.Registrar(copias.IdentidadeDe(0), 0);
  EXPECT_FALSE(copias.Procurar(copias.IdentidadeDe(1)));
  EXPECT_EQ(copias.Procurar(copias.IdentidadeDe(0)), 0u);
}

TEST(RegistroCopias, VariantesComecamPelaPrimeira) {
  TRegistroOrganizacao registro = Registro(3, 1);
  TRegistroCopias copias(registro);
  copias.Registrar(copias.IdentidadeDe(0), 0);
  std::vector<std::uint32_t>& v = copias.Variantes(0);
  EXPECT_EQ(v, (std::vector<std::uint32_t>{0}));
  v.push_back(2);
  EXPECT_EQ(copias.Variantes(0), (std::vector<std::uint32_t>{0, 2}));
}

}  // namespace
}  // namespace ordivax
