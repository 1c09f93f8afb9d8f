// libFuzzer target: what a hostile document or name can make of a target path. The input is read
// twice: as an XML document, recognised by content, and as the raw fields a name gives (the first
// 44 bytes a key, the next 14 an issuer). Whatever recognition and the validators accept, with the
// rules the run applies, names a target that stays below the destination; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conteudo/reconhecer_xml.h"
#include "disco/disco_confinado.h"
#include "organize/arvore_destino.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace {

const ordivax::TCaminho kDestino = ordivax::CaminhoDeUtf8("/destino");

void ExigirDentro(std::u16string_view sEmitente, std::u16string_view sChave,
                  ordivax::TTipoDocumento tipo, int iAno, int iMes, bool bNFe) {
  const ordivax::TArvoreDestino arvore(kDestino, sEmitente);
  const std::uint16_t iPasta = ordivax::CodigoPasta(bNFe, iAno, iMes);
  for (const ordivax::TCaminho& s :
       {arvore.PastaNFe(), arvore.PastaNFCe(), arvore.PastaMes(iPasta),
        arvore.Alvo(iPasta, sChave, tipo), arvore.Alvo(iPasta, sChave, tipo, 7)}) {
    if (!ordivax::AbaixoDaPasta(kDestino, s)) {
      std::abort();
    }
  }
}

// A key as the run takes it: validated, then its fields name the tree.
void Chave(const std::u16string& sChave, ordivax::TTipoDocumento tipo) {
  try {
    ordivax::TValidaChaveNFe valida(sChave, [] { return 2026; });
    if (valida.GetResultado().HasError) {
      return;
    }
    const int iAno = ordivax::StrToIntDef(valida.Ano(), -1);
    const int iMes = ordivax::StrToIntDef(valida.Mes(), -1);
    if (iAno < 0 || iAno > 99 || iMes < 1 || iMes > 12) {
      std::abort();
    }
    ExigirDentro(valida.Cnpj(), sChave, tipo, iAno, iMes, valida.Modelo() == ordivax::kModeloNFe);
  } catch (const ordivax::EConvertError&) {
    // refused like any invalid key
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view sEntrada(reinterpret_cast<const char*>(pDados), nTamanho);
  const ordivax::TReconhecimentoXml r = ordivax::ReconhecerXml(sEntrada);
  if (r.documento) {
    if (r.inutilizacao) {
      const ordivax::TInutilizacaoXml& i = *r.inutilizacao;
      ExigirDentro(ordivax::Utf8ParaUtf16(i.sEmitente), ordivax::Utf8ParaUtf16(r.sChave),
                   *r.documento, i.iAno % 100, i.iMes, i.sModelo == "55");
    } else {
      Chave(ordivax::Utf8ParaUtf16(r.sChave), *r.documento);
    }
  }
  // The same bytes as a name's key and as a company's CNPJ.
  Chave(ordivax::Utf8ParaUtf16(sEntrada.substr(0, 44)), ordivax::TTipoDocumento::Nota);
  if (nTamanho >= 58) {
    const std::string_view sCnpj = sEntrada.substr(44, 14);
    if (ordivax::CnpjNaForma(sCnpj) ||
        (sCnpj.starts_with("000") && ordivax::CpfNaForma(sCnpj.substr(3)))) {
      ExigirDentro(ordivax::Utf8ParaUtf16(sCnpj), u"35260711222333000181550010000001231123456786",
                   ordivax::TTipoDocumento::Nota, 26, 7, true);
    }
  }
  return 0;
}
