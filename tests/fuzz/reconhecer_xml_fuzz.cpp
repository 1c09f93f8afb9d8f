// libFuzzer target: the recognition of a document by its XML content, the reading of its data
// for the notes workbook and of its recipient, on any bytes. None may crash, leak or hang; the
// verdict must be whole (a kind with a key, or a reason), data that could not be read says why,
// and who received a recognised document is always read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "conteudo/reconhecer_xml.h"
#include "notas/ler_destinatario.h"
#include "notas/ler_documento.h"
#include "notas/outras_especies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view sDocumento(reinterpret_cast<const char*>(pDados), nTamanho);
  const ordivax::TReconhecimentoXml r = ordivax::ReconhecerXml(sDocumento);
  if (r.documento ? (r.sChave.empty() || !r.sMotivo.empty()) : r.sMotivo.empty()) {
    std::abort();
  }
  // A note whose XML is not well-formed says so.
  const ordivax::notas::TDocumentoLido lido = ordivax::notas::LerDocumento(sDocumento);
  if (!r.documento && r.sMotivo.rfind("XML malformado", 0) == 0 && lido.nota.sObservacao.empty() &&
      lido.tipo == ordivax::notas::TDocumentoLido::TTipo::Nota) {
    std::abort();
  }
  // Who received it is read by its kind: an NF-e's recipient, a CT-e's tomador and parties, an
  // NFS-e's tomador (an MDF-e has none).
  const bool bCte = r.especie == ordivax::TEspecie::CTe || r.especie == ordivax::TEspecie::CTeOS;
  const ordivax::notas::TDestinatarioLido destinatario =
      bCte                                   ? ordivax::notas::LerTomadorCte(sDocumento)
      : r.especie == ordivax::TEspecie::NFSe ? ordivax::notas::LerTomadorNfse(sDocumento)
                                             : ordivax::notas::LerDestinatario(sDocumento);
  if (r.documento == ordivax::TDocumentoXml::Nota && r.especie != ordivax::TEspecie::MDFe &&
      !destinatario.sMotivo.empty()) {
    std::abort();
  }
  // Every other kind's row has its sheet's columns, whatever the bytes.
  for (const ordivax::TEspecie especie :
       {ordivax::TEspecie::CTe, ordivax::TEspecie::MDFe, ordivax::TEspecie::NFSe}) {
    const ordivax::notas::TLinha linha =
        ordivax::notas::LinhaOutraEspecie(sDocumento, especie, nullptr, {});
    if (linha.size() !=
        ordivax::notas::DadosDaAba(*ordivax::notas::AbaDaEspecie(especie)).colunas.size()) {
      std::abort();
    }
    ordivax::notas::LerEventoOutra(sDocumento, especie);
  }
  return 0;
}
