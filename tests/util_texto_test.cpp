// The one placeholder style of the texts users see.
#include "validation/util_texto.h"

#include <gtest/gtest.h>

namespace ordivax {
namespace {

TEST(Formatar, MarcadoresNumerados) {
  const struct {
    std::string_view sModelo;
    std::initializer_list<std::string_view> valores;
    std::string sEsperado;
  } casos[] = {
      {"sem marcadores", {}, "sem marcadores"},
      {"%1 falha(s)", {"3"}, "3 falha(s)"},
      {"linha %1, coluna %2", {"4", "7"}, "linha 4, coluna 7"},
      {"%2 antes de %1", {"a", "b"}, "b antes de a"},
      {"%1%1", {"x"}, "xx"},
      // A value is not read again for markers; a marker with no value stays as it is.
      {"%1 e %2", {"%2"}, "%2 e %2"},
      {"100% e %", {}, "100% e %"},
      {"%0 %a %", {"v"}, "%0 %a %"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Formatar(c.sModelo, c.valores), c.sEsperado) << c.sModelo;
  }
}

}  // namespace
}  // namespace ordivax
