#include "organize/assinatura_arquivo.h"

#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/preparar_xml.h"

namespace ordivax {

TVereditoAssinatura VerificarArquivo(const TCaminho& sArquivo, TVerificadorAssinaturas& verificador,
                                     TSistemaArquivos& sistema) {
  std::string sConteudo;
  bool bGrandeDemais = false;
  const TStatus status = sistema.LerArquivo(sArquivo, kMaximoXml, sConteudo, bGrandeDemais);
  if (!status.bOk) {
    return {false, status.sErro};
  }
  if (bGrandeDemais) {
    return {false, std::string(textos_conteudo::kGrandeDemais)};
  }
  notas::TXmlPreparado preparado;
  notas::PrepararXml(sConteudo, preparado);
  if (preparado.sRecusa) {
    return {false, *preparado.sRecusa};
  }
  if (preparado.falha) {
    return {false, MotivoIlegivel(sConteudo, *preparado.falha)};
  }
  // A document recognition takes (authorised, with its protocol) against the key it reads; any
  // other (a note as its issuer sent it) against the key its own Id names.
  const TReconhecimentoXml r = ReconhecerXml(preparado.sXml);
  return verificador.Verificar(preparado.sXml, r.documento ? r.sChave : std::string());
}

}  // namespace ordivax
