// libFuzzer target: our own XML reader against libxml2 on any document whose bytes pass the checks
// the recogniser makes first. Both must read it alike: the same events, or both an error. It must
// never crash, leak or hang.
//
// libxml2 is lenient where the grammar is not: a version in the declaration other than "1."
// followed by digits is only a warning to it. Such documents are not compared.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conteudo/bytes_xml.h"
#include "conteudo/leitor_xml.h"
#include "tests/leitor_xml_libxml2.h"
#include "tests/transcricao_xml.h"

namespace {

bool VersaoDesconhecida(std::string_view s) {
  if (s.substr(0, 3) == "\xEF\xBB\xBF") {
    s.remove_prefix(3);
  }
  if (s.substr(0, 5) != "<?xml") {
    return false;
  }
  const auto iFim = s.find("?>");
  const std::string_view sDeclaracao = s.substr(0, iFim);
  const auto i = sDeclaracao.find("version");
  if (i == std::string_view::npos) {
    return false;
  }
  const auto iAspa = sDeclaracao.find_first_of("\"'", i);
  if (iAspa == std::string_view::npos) {
    return true;
  }
  const auto iFecha = sDeclaracao.find(sDeclaracao[iAspa], iAspa + 1);
  const std::string_view sVersao = sDeclaracao.substr(iAspa + 1, iFecha - iAspa - 1);
  return sVersao.size() < 3 || sVersao.substr(0, 2) != "1." ||
         sVersao.find_first_not_of("0123456789", 2) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view sDocumento(reinterpret_cast<const char*>(pDados), nTamanho);
  using namespace ordivax;
  const TPrologo prologo = LerPrologo(sDocumento);
  if (prologo.bOutroTipo || prologo.iSemRaiz || FalhaNosBytes(sDocumento) ||
      VersaoDesconhecida(sDocumento)) {
    return 0;
  }
  const auto proprio = xml::Transcrever(xml::LerXml, sDocumento);
  const auto referencia = xml::Transcrever(xml::libxml2::LerXml, sDocumento);
  if (proprio != referencia) {
    std::fprintf(stderr, "leitura diferente: nosso %s, libxml2 %s\n",
                 proprio == std::vector<std::string>{"malformado"} ? "malformado" : "lido",
                 referencia == std::vector<std::string>{"malformado"} ? "malformado" : "lido");
    std::abort();
  }
  return 0;
}
