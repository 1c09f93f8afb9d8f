/*
 * Reads the events of CT-e, MDF-e and NFS-e documents, keeps those that change a document's
 * situation, and builds each document's row. LerEventoOutra brings the three families to one form,
 * TEventosOutras::Acrescentar filters it and files it by key, and Da returns the result for
 * LinhaOutraEspecie. That function reads the XML with the paths of its kind and leaves the cells
 * to the kind's own row function. Events must be added before the rows are made, or a row would
 * miss a cancellation.
 */
#include "notas/outras_especies.h"

#include <array>

#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/campos_xml.h"
#include "notas/preparar_xml.h"
#include "notas/textos.h"
#include "validation/chave_nfse.h"
#include "validation/documento_fiscal.h"

namespace ordivax::notas {

namespace {

// The events' paths, per family: the CT-e's and the MDF-e's as the NF-e's (procEvento…,
// evento…/infEvento, retEvento…/infEvento); the NFS-e's as its national system registers them.
enum : std::size_t { kChave, kTipo, kData, kCnpj, kCpf, kStatus, kNumCaminhosEvento };
// In the enum's order. The cStat exists only in the authority's answer, so an event stored without
// it gets an empty status and is later dropped by Acrescentar.
constexpr std::array<std::string_view, kNumCaminhosEvento> kEventoCte = {
    "?procEventoCTe/eventoCTe/infEvento/chCTe",    "?procEventoCTe/eventoCTe/infEvento/tpEvento",
    "?procEventoCTe/eventoCTe/infEvento/dhEvento", "?procEventoCTe/eventoCTe/infEvento/CNPJ",
    "?procEventoCTe/eventoCTe/infEvento/CPF",      "procEventoCTe/retEventoCTe/infEvento/cStat",
};
constexpr std::array<std::string_view, kNumCaminhosEvento> kEventoMdfe = {
    "?procEventoMDFe/eventoMDFe/infEvento/chMDFe",
    "?procEventoMDFe/eventoMDFe/infEvento/tpEvento",
    "?procEventoMDFe/eventoMDFe/infEvento/dhEvento",
    "?procEventoMDFe/eventoMDFe/infEvento/CNPJ",
    "?procEventoMDFe/eventoMDFe/infEvento/CPF",
    "procEventoMDFe/retEventoMDFe/infEvento/cStat",
};
// The places of the enum are reused: kTipo holds the cancellation's element, whose presence is
// what matters, and kStatus the processing date. Two more follow, the substitution's element at
// kNumCaminhosEvento and the environment one after it.
constexpr std::array<std::string_view, kNumCaminhosEvento + 2> kEventoNfse = {
    "evento/infEvento/pedRegEvento/infPedReg/chNFSe",
    "evento/infEvento/pedRegEvento/infPedReg/e101101",
    "evento/infEvento/pedRegEvento/infPedReg/dhEvento",
    "evento/infEvento/pedRegEvento/infPedReg/CNPJAutor",
    "evento/infEvento/pedRegEvento/infPedReg/CPFAutor",
    "evento/infEvento/dhProc",
    "evento/infEvento/pedRegEvento/infPedReg/e105102",
    "evento/infEvento/pedRegEvento/infPedReg/tpAmb",
};

}  // namespace

// Indexed by the enum's value, so the entries must stay in the order CTe, MDFe, NFSe.
const TDadosAba& DadosDaAba(TAbaEspecie aba) {
  static const std::array<TDadosAba, kNumAbasEspecies> kAbas = {{
      {textos_notas::kAbaCte, "-cte", ColunasCte()},
      {textos_notas::kAbaMdfe, "-mdfe", ColunasMdfe()},
      {textos_notas::kAbaNfse, "-nfse", ColunasNfse()},
  }};
  return kAbas[static_cast<std::size_t>(aba)];
}

// The switch has no default, so a compiler can warn when a new kind is added without choosing its
// sheet. CT-e and CT-e OS share one.
std::optional<TAbaEspecie> AbaDaEspecie(TEspecie especie) {
  switch (especie) {
    case TEspecie::CTe:
    case TEspecie::CTeOS:
      return TAbaEspecie::CTe;
    case TEspecie::MDFe:
      return TAbaEspecie::MDFe;
    case TEspecie::NFSe:
      return TAbaEspecie::NFSe;
    case TEspecie::NFe:
    case TEspecie::NFCe:
      break;
  }
  return std::nullopt;
}

// Every failure returns an event with an empty key, which Acrescentar ignores, so callers can pass
// the result on without testing it.
TEventoOutra LerEventoOutra(std::string_view sXml, TEspecie especie) {
  const std::optional<TAbaEspecie> aba = AbaDaEspecie(especie);
  if (!aba) {
    return {};
  }
  // The arrays differ in size and so in type; converting each to a span gives the conditional one
  // common type.
  const std::span<const std::string_view> caminhos =
      *aba == TAbaEspecie::CTe    ? std::span<const std::string_view>(kEventoCte)
      : *aba == TAbaEspecie::MDFe ? std::span<const std::string_view>(kEventoMdfe)
                                  : std::span<const std::string_view>(kEventoNfse);
  TXmlPreparado preparado;
  PrepararXml(sXml, preparado);
  if (preparado.sRecusa || preparado.falha) {
    return {};
  }
  TLeitorCampos lido(DadosDaEspecie(especie).sNamespace, caminhos);
  // An event that breaks off midway is dropped whole: half of one could name a key without its
  // author or status.
  if (xml::LerXml(preparado.sXml, lido) || lido.FundoDemais()) {
    return {};
  }
  TEventoOutra e;
  const auto valor = [&](std::size_t i) { return lido.Valor(i).value_or(std::string()); };
  // For NFS-e too, these four places mean the same as in the other families; only the type and the
  // status need their own treatment below.
  e.sChave = valor(kChave);
  e.sData = valor(kData);
  e.sAutorCnpj = valor(kCnpj);
  e.sAutorCpf = valor(kCpf);
  if (*aba == TAbaEspecie::NFSe) {
    // Registered by the national system: its infEvento is the registration.
    e.iTipo = lido.Presente(kTipo)                ? kEventoCancelamentoNfse
              : lido.Presente(kNumCaminhosEvento) ? kEventoSubstituicaoNfse
                                                  : 0;
    // This family has no cStat, so a processing date outside the test environment is translated to
    // "135", which lets Acrescentar use one test for all. With tpAmb "2" the status is empty and
    // the event does not count.
    e.sStatus = lido.Presente(kStatus) && valor(kNumCaminhosEvento + 1) != "2" ? "135" : "";
  } else {
    const std::string sTipo = valor(kTipo);
    // Builds the number digit by digit: "110111" goes 1, 11, 110, up to 110111. The limit tested
    // before multiplying keeps the result at 999999999 or less, within 32 bits; a character that
    // is not a digit sets it back to 0.
    for (const char c : sTipo) {
      e.iTipo = c >= '0' && c <= '9' && e.iTipo < 100000000 ? e.iTipo * 10 + (c - '0') : 0;
    }
    e.sStatus = valor(kStatus);
  }
  return e;
}

void TEventosOutras::Acrescentar(const TEventoOutra& e, TEspecie especie) {
  // Only these three statuses count as registered; a rejected request must not mark its document
  // as cancelled.
  const bool bRegistrado = e.sStatus == "135" || e.sStatus == "136" || e.sStatus == "155";
  if (e.sChave.empty() || !bRegistrado) {
    return;
  }
  // Where the issuer sits depends on the key's length. The size is checked before the cut because
  // substr throws when its start lies past the end.
  const TCampoChave campo = CampoEmitenteDaChave(e.sChave.size());
  if (e.sChave.size() < campo.iInicio + campo.nTamanho) {
    return;
  }
  const std::string_view sEmitente =
      std::string_view(e.sChave).substr(campo.iInicio, campo.nTamanho);
  // The author is compared with the issuer inside the key, so an event signed by another party
  // leaves the situation alone.
  const bool bDoEmitente = AutorEhOEmitente(sEmitente, e.sAutorCnpj, e.sAutorCpf);
  const bool bNfse = especie == TEspecie::NFSe;
  const bool bCancela =
      bNfse ? e.iTipo == kEventoCancelamentoNfse || e.iTipo == kEventoSubstituicaoNfse
            : e.iTipo == 110111;
  // The MDF-e's 110112 is its encerramento.
  const bool bEncerra = especie == TEspecie::MDFe && e.iTipo == 110112;
  if (!bDoEmitente || (!bCancela && !bEncerra)) {
    return;
  }
  // The entry is created only after all the tests, which is why a null from Da means that nothing
  // counted for that key.
  TEventosOutra& r = fPorChave[e.sChave];
  // The first event of each sort wins: a second cancellation changes neither the date nor
  // bSubstituido. A document may hold both a cancellation and a closing, added by separate calls.
  if (bCancela && !r.bCancelado) {
    r.bCancelado = true;
    r.bSubstituido = bNfse && e.iTipo == kEventoSubstituicaoNfse;
    r.sCancelamento = e.sData;
  } else if (bEncerra && !r.bEncerrado) {
    r.bEncerrado = true;
    r.sEncerramento = e.sData;
  }
}

// The pointer refers to the map's own entry. It survives later insertions, since an unordered_map
// does not move its elements, but not the end of this object.
const TEventosOutra* TEventosOutras::Da(std::string_view sChave) const {
  const auto it = fPorChave.find(std::string(sChave));
  return it == fPorChave.end() ? nullptr : &it->second;
}

std::string Juntar(const std::string& a, const std::string& b) {
  // With one part empty the sum is just the other, and two empty parts give an empty text, so no
  // stray "; " appears.
  return a.empty() || b.empty() ? a + b : a + "; " + b;
}

bool EhAEmpresa(const TEmpresa* empresa, std::string_view sCnpj, std::string_view sCpf) {
  if (empresa == nullptr) {
    return false;
  }
  // The kind of number the company has decides which one is compared. The empty test prevents a
  // match between a party without a number and a company without one.
  return empresa->bCpf ? !sCpf.empty() && sCpf == empresa->sNumero
                       : !sCnpj.empty() && sCnpj == empresa->sNumero;
}

// A row comes out in every case, with the reason for a failed reading in its observation. The kind
// must be one that AbaDaEspecie gives a sheet, as the result is used without a test.
TLinha LinhaOutraEspecie(std::string_view sXml, TEspecie especie, const TEventosOutra* eventos,
                         const TContextoLinha& contexto) {
  const std::optional<TAbaEspecie> aba = AbaDaEspecie(especie);
  const TLeituraEspecie& leitura = *aba == TAbaEspecie::CTe    ? LeituraCte()
                                   : *aba == TAbaEspecie::MDFe ? LeituraMdfe()
                                                               : LeituraNfse();
  TLeitorCampos lido(DadosDaEspecie(especie).sNamespace, leitura.caminhos);
  std::string sObservacao;
  TXmlPreparado preparado;
  PrepararXml(sXml, preparado);
  // The order matters: an unread file is left to the context's own observation, and the XML is
  // parsed only when its preparation neither refused it nor failed.
  if (!contexto.bLido) {
    // Nothing to read: the row says what the run knows.
  } else if (preparado.sRecusa) {
    sObservacao = *preparado.sRecusa;
  } else if (preparado.falha) {
    sObservacao = MotivoMalformado(preparado.falha->iLinha, preparado.falha->iColuna);
  } else if (const std::optional<xml::TErroXml> erro = xml::LerXml(preparado.sXml, lido)) {
    sObservacao = MotivoMalformado(erro->posicao.iLinha, erro->posicao.iColuna);
  } else if (lido.FundoDemais()) {
    sObservacao = textos_conteudo::kOutroTipo;
  }
  // After a failure the row function still runs with what lido holds, falling back on the context
  // for the key and the file.
  return leitura.linha(lido, eventos, contexto, sObservacao);
}

}  // namespace ordivax::notas
