// The signatures of one file, checked on their own (ordivax-cli assinatura): the file read whole
// (up to the size an NF-e can have), made UTF-8 as the notes' data are (ISO-8859-1 too), and
// checked against the key recognition reads from its content or, for a document recognition does
// not take (a note as its issuer sent it), the key its signed element's Id names. A file that
// cannot be read gives the system's reason.
#pragma once

#include "assinatura/verificar_assinatura.h"
#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax {

TVereditoAssinatura VerificarArquivo(const TCaminho& sArquivo, TVerificadorAssinaturas& verificador,
                                     TSistemaArquivos& sistema);

}  // namespace ordivax
