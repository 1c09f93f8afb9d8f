// libFuzzer target, differential: the canonical form of each of a document's first elements, ours
// against libxml2's xmlC14NExecute, on any bytes our reader is given (those the byte checks pass,
// as for recognition). Where both read the document and make the form, the bytes must be the same.
// And the forms a signature's reading makes as it goes (passing over a signed note's content when
// it takes it as written) must be those of the elements its structure names, made one by one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "assinatura/canonico.h"
#include "assinatura/estrutura_assinatura.h"
#include "conteudo/bytes_xml.h"
#include "tests/canonico_libxml2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string sXml(reinterpret_cast<const char*>(pDados), nTamanho);
  // Documents with a DTD are refused by our reader and read by libxml2: nothing to compare.
  if (ordivax::FalhaNosBytes(sXml) || ordivax::LerPrologo(sXml).bOutroTipo ||
      sXml.find("<!DOCTYPE") != std::string::npos) {
    return 0;
  }
  ordivax::TLeituraAssinatura leitura;
  if (!ordivax::xml::LerXmlProprio(sXml, leitura)) {
    const ordivax::TEstruturaAssinatura& e = leitura.Estrutura();
    const auto conferir = [&](const std::optional<ordivax::TAssinado>& assinado,
                              ordivax::TFormaLida forma, ordivax::TFormaLida formaInformacao) {
      const std::string* sForma = leitura.Formas().Forma(forma);
      if (!assinado || sForma == nullptr) {
        return;
      }
      std::string sSozinha;
      ordivax::Canonizar(sXml, {assinado->iElemento, false, std::nullopt},
                         [&](std::string_view s) { sSozinha += s; });
      const std::string* sInformacao = leitura.Formas().Forma(formaInformacao);
      std::string sInformacaoSozinha;
      if (assinado->assinatura && assinado->assinatura->iInformacaoAssinada) {
        ordivax::Canonizar(sXml, {*assinado->assinatura->iInformacaoAssinada, false, std::nullopt},
                           [&](std::string_view s) { sInformacaoSozinha += s; });
      }
      if (sSozinha != *sForma || (sInformacao != nullptr && *sInformacao != sInformacaoSozinha)) {
        std::abort();
      }
    };
    conferir(e.emitente, ordivax::kFormaAssinado, ordivax::kFormaInformacao);
    conferir(e.protocolo, ordivax::kFormaProtocolo, ordivax::kFormaInformacaoProtocolo);
  }
  for (std::size_t i = 0; i < 8; ++i) {
    for (const bool bSemAssinatura : {true, false}) {
      std::string sNosso;
      const std::optional<std::string> sErro = ordivax::Canonizar(
          sXml, {i, bSemAssinatura, std::nullopt}, [&](std::string_view s) { sNosso += s; });
      if (sErro) {
        return 0;
      }
      const std::string sLibxml2 = ordivax::CanonicoLibxml2(sXml, i, bSemAssinatura);
      if (sLibxml2 != "?" && sLibxml2 != sNosso) {
        std::abort();
      }
    }
  }
  return 0;
}
