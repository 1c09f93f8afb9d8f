#include "assinatura/verificar_assinatura.h"

#include <ctime>
#include <optional>

#include "assinatura/base64.h"
#include "assinatura/canonico.h"
#include "assinatura/cripto.h"
#include "assinatura/estrutura_assinatura.h"
#include "assinatura/textos.h"
#include "assinatura/titular_certificado.h"
#include "conteudo/reconhecer_xml.h"
#include "validation/chave_acesso.h"
#include "validation/chave_nfse.h"
#include "validation/documento_fiscal.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace textos = textos_assinatura;
using cripto::TAlgoritmoResumo;

namespace {

constexpr std::string_view kC14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view kEnvelopada = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr std::string_view kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
constexpr std::string_view kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
constexpr std::string_view kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr std::string_view kRsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
// The root of a CNPJ: the company, whatever the branch.
constexpr std::size_t kRaizCnpj = 8;
// The smallest RSA key an NF-e was ever signed with.
constexpr std::size_t kBitsMinimos = 1024;

TVereditoAssinatura Invalida(std::string sMotivo) {
  return {false, std::move(sMotivo)};
}

TVereditoAssinatura ForaDoPadrao(std::string_view sQue) {
  return Invalida(Formatar(textos::kForaDoPadrao, {sQue}));
}

// What a signature's SignedInfo asks, checked against the standard the authority follows.
struct TPlano {
  TAlgoritmoResumo resumo = TAlgoritmoResumo::Sha1;
  TAlgoritmoResumo assinatura = TAlgoritmoResumo::Sha1;
  std::string sResumo;  // DigestValue, decoded
  std::string sValor;   // SignatureValue, decoded
};

// Nothing when the signature follows the standard (its plan filled); the reason otherwise.
std::optional<TVereditoAssinatura> Planejar(const TAssinado& assinado, TPlano& plano) {
  const TAssinaturaLida& a = *assinado.assinatura;
  if (!a.iInformacaoAssinada || a.referencias.size() != 1 || !assinado.sId ||
      a.referencias[0].sUri != "#" + *assinado.sId) {
    return ForaDoPadrao(textos::kReferencia);
  }
  const TReferenciaLida& r = a.referencias[0];
  if (r.transformacoes.size() != 2 || r.transformacoes[0] != kEnvelopada ||
      r.transformacoes[1] != kC14n) {
    return ForaDoPadrao(textos::kTransformacoes);
  }
  if (a.sCanonicalizacao != kC14n) {
    return ForaDoPadrao(textos::kCanonicalizacao);
  }
  if (r.sMetodoResumo == kSha1 || r.sMetodoResumo == kSha256) {
    plano.resumo = r.sMetodoResumo == kSha1 ? TAlgoritmoResumo::Sha1 : TAlgoritmoResumo::Sha256;
  } else {
    return ForaDoPadrao(textos::kAlgoritmoResumo);
  }
  if (a.sMetodoAssinatura == kRsaSha1 || a.sMetodoAssinatura == kRsaSha256) {
    plano.assinatura =
        a.sMetodoAssinatura == kRsaSha1 ? TAlgoritmoResumo::Sha1 : TAlgoritmoResumo::Sha256;
  } else {
    return ForaDoPadrao(textos::kAlgoritmoAssinatura);
  }
  std::optional<std::string> sResumo = DecodificarBase64(r.sResumo);
  std::optional<std::string> sValor = DecodificarBase64(a.sValor);
  if (!sResumo || !sValor || sResumo->size() != cripto::TamanhoResumo(plano.resumo)) {
    return ForaDoPadrao(textos::kValorIlegivel);
  }
  if (a.certificados.empty()) {
    return ForaDoPadrao(textos::kSemCertificado);
  }
  if (a.nInformacoes != 1 || a.nValores != 1 || a.nChaves != 1) {
    return ForaDoPadrao(textos::kValoresRepetidos);
  }
  plano.sResumo = std::move(*sResumo);
  plano.sValor = std::move(*sValor);
  return std::nullopt;
}

// The date in a note's ide, as its signed element's canonical form writes it (when the reading
// took the element as written and so never saw its ide): infNFe's first child.
std::string DataNaForma(std::string_view sForma) {
  const std::size_t iIde = sForma.find("<ide>");
  const std::size_t iFimIde = sForma.find("</ide>");
  if (iIde == std::string_view::npos || iFimIde == std::string_view::npos || iFimIde < iIde ||
      sForma.find('<', sForma.find('>') + 1) != iIde) {
    return {};
  }
  const std::string_view sIde = sForma.substr(iIde, iFimIde - iIde);
  for (const std::string_view sAbre : {"<dhEmi>", "<dEmi>"}) {
    const std::size_t i = sIde.find(sAbre);
    if (i != std::string_view::npos) {
      const std::size_t iFim = sIde.find('<', i + sAbre.size());
      return std::string(sIde.substr(i + sAbre.size(), iFim - i - sAbre.size()));
    }
  }
  return {};
}

std::int64_t Instante(std::string_view sData) {
  if (const std::optional<std::int64_t> i = InstanteDoDocumento(SemBrancosEmVolta(sData))) {
    return *i;
  }
  return static_cast<std::int64_t>(std::time(nullptr));  // no date: judged as of now
}

std::optional<std::string> ResumoCanonico(std::string_view sXml, const TPedidoCanonico& pedido,
                                          TAlgoritmoResumo algoritmo) {
  const std::unique_ptr<cripto::TResumo> resumo = cripto::NovoResumo(algoritmo);
  if (Canonizar(sXml, pedido, [&](std::string_view s) { resumo->Acrescentar(s); })) {
    return std::nullopt;
  }
  return resumo->Concluir();
}

// The digest of a form made in the structure's reading, or made now when the reading did not
// (its element inside another form's).
std::optional<std::string> ResumoDaForma(std::string_view sXml, const TCanonicosNaLeitura& formas,
                                         TFormaLida forma, std::size_t iElemento,
                                         TAlgoritmoResumo algoritmo) {
  const std::string* s = formas.Forma(forma);
  if (s == nullptr) {
    return ResumoCanonico(sXml, TPedidoCanonico{iElemento, false, std::nullopt}, algoritmo);
  }
  return cripto::Resumo(algoritmo, *s);
}

}  // namespace

std::string MotivoIlegivel(std::string_view sXml, const xml::TPosicaoXml& falha) {
  if (sXml.starts_with("\xEF\xBB\xBF")) {
    sXml.remove_prefix(3);
  }
  const std::size_t i = sXml.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || sXml[i] != '<') {
    return std::string(textos::kNaoEhXml);
  }
  return MotivoMalformado(falha.iLinha, falha.iColuna);
}

struct TVerificadorAssinaturas::TCertificado {
  std::shared_ptr<const TCertificadoGuardado> guardado;
  std::unique_ptr<cripto::TChavePublica> chave;
  TTitularCertificado titular;
  // Its chain through the store alone, found once at the first need and only read after.
  std::once_flag caminhoFeito;
  TCaminhoCadeia caminho;
};

struct TVerificadorAssinaturas::TAssinante {
  std::shared_ptr<TCertificado> certificado;
  std::vector<std::string> intermediarias;  // the CA certificates beside it, DER
};

TVerificadorAssinaturas::TVerificadorAssinaturas(std::shared_ptr<const TCadeiaIcp> cadeia)
    : fCadeia(std::move(cadeia)) {}
TVerificadorAssinaturas::~TVerificadorAssinaturas() = default;

std::shared_ptr<TVerificadorAssinaturas::TCertificado> TVerificadorAssinaturas::Certificado(
    const std::string& sBase64) {
  // Known by a digest of the text: a cache of texts would hold every distinct one.
  const std::string sChave = cripto::Resumo(TAlgoritmoResumo::Sha256, sBase64);
  {
    std::lock_guard trava(fMutex);
    if (const auto it = fCertificados.find(sChave); it != fCertificados.end()) {
      fUso.splice(fUso.begin(), fUso, it->second.second);
      return it->second.first;
    }
  }
  std::optional<std::string> sDer = DecodificarBase64(sBase64);
  if (!sDer) {
    return nullptr;
  }
  auto certificado = std::make_shared<TCertificado>();
  certificado->chave = cripto::ChaveDoCertificado(*sDer);
  certificado->titular = TitularDoCertificado(*sDer);
  certificado->guardado = TCadeiaIcp::Ler(std::move(*sDer));
  if (!certificado->guardado) {
    return nullptr;  // only what can be read is kept
  }
  std::lock_guard trava(fMutex);
  const auto [it, bNovo] = fCertificados.try_emplace(sChave, certificado, fUso.end());
  if (!bNovo) {
    return it->second.first;
  }
  fUso.push_front(sChave);
  it->second.second = fUso.begin();
  if (fCertificados.size() > kCertificadosGuardados) {
    fCertificados.erase(fUso.back());
    fUso.pop_back();
  }
  return certificado;
}

std::optional<TVereditoAssinatura> TVerificadorAssinaturas::Assinante(
    const std::vector<std::string>& certificados, TAssinante& assinante) {
  std::vector<std::shared_ptr<TCertificado>> lidos;
  for (const std::string& sBase64 : certificados) {
    std::shared_ptr<TCertificado> c = Certificado(sBase64);
    if (!c) {
      return ForaDoPadrao(textos::kCertificadoIlegivel);
    }
    lidos.push_back(std::move(c));
  }
  // One certificate is the signer's whatever it is; among several, the one that is not a CA.
  for (const std::shared_ptr<TCertificado>& c : lidos) {
    if (lidos.size() > 1 && c->guardado->x509.bAc) {
      assinante.intermediarias.push_back(c->guardado->sDer);
    } else if (assinante.certificado) {
      return ForaDoPadrao(textos::kCertificadoSignatario);
    } else {
      assinante.certificado = c;
    }
  }
  if (!assinante.certificado) {
    return ForaDoPadrao(textos::kCertificadoSignatario);
  }
  if (!assinante.certificado->chave) {
    return ForaDoPadrao(textos::kCertificadoIlegivel);
  }
  return std::nullopt;
}

std::optional<std::string> TVerificadorAssinaturas::Cadeia(const TAssinante& assinante,
                                                           std::int64_t iInstante) {
  TCertificado& c = *assinante.certificado;
  // Once per certificate: its links are checked once, whatever the number of its documents,
  // and the documents after the first only read what was found.
  std::call_once(c.caminhoFeito, [&] { c.caminho = fCadeia->Caminho(c.guardado); });
  const TCaminhoCadeia* caminho = &c.caminho;
  TCaminhoCadeia comIntermediarias;
  if (!caminho->Valido() && !assinante.intermediarias.empty()) {
    comIntermediarias = fCadeia->Caminho(c.guardado, assinante.intermediarias);
    caminho = &comIntermediarias;
  }
  if (!caminho->Valido()) {
    return caminho->sMotivo;
  }
  if (std::optional<std::string> sVencido = TCadeiaIcp::ValidoEm(*caminho, iInstante)) {
    return sVencido;
  }
  if (c.guardado->x509.nBitsChave < kBitsMinimos) {
    return Formatar(textos::kChaveCurta, {std::to_string(c.guardado->x509.nBitsChave)});
  }
  return std::nullopt;
}

TVereditoAssinatura TVerificadorAssinaturas::Verificar(std::string_view sXml,
                                                       std::string_view sChave) {
  TLeituraAssinatura leitura;
  if (const std::optional<xml::TErroXml> erro = xml::LerXmlProprio(sXml, leitura)) {
    return Invalida(MotivoIlegivel(sXml, erro->posicao));  // nothing is known
  }
  return Verificar(sXml, sChave, leitura);
}

TVereditoAssinatura TVerificadorAssinaturas::Verificar(std::string_view sXml,
                                                       std::string_view sChave,
                                                       TLeituraAssinatura& leitura) {
  using TTipo = TEstruturaAssinatura::TTipo;
  if (!leitura.Lida()) {
    // A reading that stopped early (our reader refusing what the system's took, say) knows too
    // little: the document is read again, by itself.
    return Verificar(sXml, sChave);
  }
  if (!leitura.Completa()) {
    return ForaDoPadrao(textos::kAninhamento);  // what lies deeper is not known
  }
  // The reading gave the structure and the canonical forms in the document as it is; another is
  // needed only where the digest asks for the form as the authority received it.
  const TEstruturaAssinatura& e = leitura.Estrutura();
  const TCanonicosNaLeitura& formas = leitura.Formas();
  if (e.tipo == TTipo::Nenhum) {
    return Invalida(std::string(textos::kNaoEhDocumentoFiscal));
  }
  if (e.especie == TEspecie::NFSe) {
    return VerificarNfse(sXml, sChave, e, formas);
  }
  if (!e.emitente || !e.emitente->assinatura) {
    return Invalida(std::string(textos::kSemAssinatura));
  }
  if (e.nElementosAssinaveis != 1) {
    return ForaDoPadrao(textos::kSegundoElemento);
  }
  if (!e.sForaDoPadrao.empty()) {
    return ForaDoPadrao(e.sForaDoPadrao);
  }
  TPlano plano;
  if (std::optional<TVereditoAssinatura> v = Planejar(*e.emitente, plano)) {
    return *v;
  }
  // The Id names the document: "NFe" and the key, "ID", the event's type (6), the key and the
  // sequence (2), "ID" and the inutilização's 41 characters. Without a key from the run, the one
  // the Id names.
  // A CT-e's or an MDF-e's: "CTe" or "MDFe" and the key; an event's sequence in three digits
  // (in two in older layouts).
  const bool bNfe = e.especie == TEspecie::NFe || e.especie == TEspecie::NFCe;
  const std::string_view sPrefixo = DadosDaEspecie(e.especie).sPrefixoId;
  const std::string& sId = *e.emitente->sId;
  const std::size_t iInicio = e.tipo == TTipo::Nota     ? sPrefixo.size()
                              : e.tipo == TTipo::Evento ? 8
                                                        : 2;
  const std::size_t nTamanho = e.tipo == TTipo::Inutilizacao ? kTamanhoIdInutilizacao : 44;
  const std::size_t nSequencia = e.tipo != TTipo::Evento                         ? 0
                                 : !bNfe && sId.size() == iInicio + nTamanho + 3 ? 3
                                                                                 : 2;
  const std::size_t nId = iInicio + nTamanho + nSequencia;
  if (sId.size() != nId || (!sChave.empty() && sChave.size() != nTamanho)) {
    return ForaDoPadrao(textos::kIdDiferente);
  }
  const std::string sChaveDoId = sId.substr(iInicio, nTamanho);
  if (sChave.empty()) {
    sChave = sChaveDoId;
  }
  std::string sIdEsperado;
  switch (e.tipo) {
    case TTipo::Nota:
      sIdEsperado = std::string(sPrefixo) + std::string(sChave);
      break;
    case TTipo::Evento: {
      const std::string_view sSeq = SemBrancosEmVolta(e.sSequenciaEvento);
      sIdEsperado = "ID" + std::string(SemBrancosEmVolta(e.sTipoEvento)) + std::string(sChave) +
                    std::string(sSeq.size() < nSequencia ? nSequencia - sSeq.size() : 0, '0') +
                    std::string(sSeq);
      break;
    }
    case TTipo::Inutilizacao:
    case TTipo::Nenhum:
      sIdEsperado = "ID" + std::string(sChave);
      break;
  }
  if (sId != sIdEsperado) {
    return ForaDoPadrao(textos::kIdDiferente);
  }

  // The digest over the element as the document holds it, or as the authority received it.
  TPedidoCanonico pedido{e.emitente->iElemento, false, std::nullopt};
  std::optional<std::string> sResumo =
      ResumoDaForma(sXml, formas, kFormaAssinado, e.emitente->iElemento, plano.resumo);
  if (sResumo != plano.sResumo && e.iRaizRecebida) {
    pedido.iRaizRecebida = e.iRaizRecebida;
    sResumo = ResumoCanonico(sXml, pedido, plano.resumo);
  }
  if (sResumo != plano.sResumo) {
    return Invalida(std::string(textos::kConteudoAlterado));
  }
  TAssinante assinante;
  if (std::optional<TVereditoAssinatura> v =
          Assinante(e.emitente->assinatura->certificados, assinante)) {
    return *v;
  }
  // SignedInfo in the same context as the element whose digest matched.
  pedido.iElemento = *e.emitente->assinatura->iInformacaoAssinada;
  const std::optional<std::string> sResumoInfo =
      pedido.iRaizRecebida
          ? ResumoCanonico(sXml, pedido, plano.assinatura)
          : ResumoDaForma(sXml, formas, kFormaInformacao, pedido.iElemento, plano.assinatura);
  if (!sResumoInfo ||
      !assinante.certificado->chave->Verificar(plano.assinatura, *sResumoInfo, plano.sValor)) {
    return Invalida(std::string(textos::kNaoConfere));
  }

  // The certificate is the issuer's: the key's issuer for a note, the event's author, the
  // inutilização's issuer; a CNPJ by its root, a CPF whole.
  const std::string sDaChave = e.tipo == TTipo::Inutilizacao ? std::string(sChave.substr(4, 14))
                                                             : std::string(sChave.substr(6, 14));
  std::string sEmitente = sDaChave;
  if (e.tipo != TTipo::Nota) {
    sEmitente =
        std::string(SemBrancosEmVolta(e.sCpfAutor.empty() ? e.sCnpjAutor : "000" + e.sCpfAutor));
  }
  const std::string_view sTipoEvento = SemBrancosEmVolta(e.sTipoEvento);
  // (The MDF-e's 110112 is its encerramento, by its issuer as any event of its.)
  if (e.tipo == TTipo::Evento &&
      (sTipoEvento == kEventoCancelamento ||
       (bNfe && sTipoEvento == kEventoCancelamentoSubstituicao)) &&
      !AutorEhOEmitente(sDaChave, e.sCnpjAutor, e.sCpfAutor)) {
    return Invalida(std::string(textos::kOutroAutor));
  }
  const TTitularCertificado& titular = assinante.certificado->titular;
  const bool bCpf = !titular.sCpf.empty() && sEmitente == "000" + titular.sCpf;
  const bool bCnpj = !titular.sCnpj.empty() && sEmitente.size() == 14 &&
                     sEmitente.compare(0, kRaizCnpj, titular.sCnpj, 0, kRaizCnpj) == 0;
  if (!bCpf && !bCnpj) {
    if (titular.sCnpj.empty() && titular.sCpf.empty()) {
      return ForaDoPadrao(textos::kCertificadoSemTitular);
    }
    // The root it should have had: the issuer's, or a person's whole CPF.
    const bool bPessoa =
        (!e.sCpfAutor.empty() || !titular.sCpf.empty()) && sEmitente.starts_with("000");
    return Invalida(
        Formatar(textos::kOutroCnpj,
                 {titular.sCnpj.empty() ? titular.sCpf : titular.sCnpj.substr(0, kRaizCnpj),
                  bPessoa ? sEmitente.substr(3) : sEmitente.substr(0, kRaizCnpj)}));
  }
  // A certificate ICP-Brasil issued and that was valid when the document was signed: an
  // inutilização carries no date of its own, the authority's answer does.
  std::string sData = e.sDataDocumento;
  if (sData.empty() && e.tipo == TTipo::Nota) {
    if (const std::string* sForma = formas.Forma(kFormaAssinado)) {
      sData = DataNaForma(*sForma);
    }
  }
  if (sData.empty()) {
    sData = e.sDataProtocolo;
  }
  if (std::optional<std::string> sMotivo = Cadeia(assinante, Instante(sData))) {
    return Invalida(std::move(*sMotivo));
  }

  // The authority's answer, where the document carries it.
  if (e.protocolo) {
    if (e.tipo != TTipo::Inutilizacao && SemBrancosEmVolta(e.sChaveProtocolo) != sChave) {
      return Invalida(std::string(textos::kProtocolo));
    }
    if (e.tipo == TTipo::Nota) {
      const std::optional<std::string> sDigVal =
          e.sResumoProtocolo ? DecodificarBase64(*e.sResumoProtocolo) : std::nullopt;
      if (sDigVal != plano.sResumo) {
        return Invalida(std::string(textos::kProtocolo));
      }
    }
    if (e.protocolo->assinatura) {
      if (std::optional<std::string> sMotivo =
              VerificarResposta(sXml, e, formas, sDaChave,
                                Instante(e.sDataProtocolo.empty() ? sData : e.sDataProtocolo),
                                assinante.intermediarias, textos::kSefaz)) {
        return Invalida(std::move(*sMotivo));
      }
    }
  }
  return {true, {}};
}

std::optional<std::string> TVerificadorAssinaturas::VerificarResposta(
    std::string_view sXml, const TEstruturaAssinatura& e, const TCanonicosNaLeitura& formas,
    std::string_view sEmitente, std::int64_t iInstante,
    const std::vector<std::string>& intermediarias, std::string_view sTextoInvalida) {
  const std::string sInvalida(sTextoInvalida);
  TPlano plano;
  if (Planejar(*e.protocolo, plano)) {
    return sInvalida;
  }
  TPedidoCanonico pedido{e.protocolo->iElemento, false, std::nullopt};
  std::optional<std::string> s =
      ResumoDaForma(sXml, formas, kFormaProtocolo, e.protocolo->iElemento, plano.resumo);
  if (s != plano.sResumo && e.iResposta) {
    pedido.iRaizRecebida = e.iResposta;
    s = ResumoCanonico(sXml, pedido, plano.resumo);
  }
  TAssinante sefaz;
  if (s != plano.sResumo || Assinante(e.protocolo->assinatura->certificados, sefaz)) {
    return sInvalida;
  }
  pedido.iElemento = *e.protocolo->assinatura->iInformacaoAssinada;
  const std::optional<std::string> sInfo =
      pedido.iRaizRecebida ? ResumoCanonico(sXml, pedido, plano.assinatura)
                           : ResumoDaForma(sXml, formas, kFormaInformacaoProtocolo,
                                           pedido.iElemento, plano.assinatura);
  if (!sInfo || !sefaz.certificado->chave->Verificar(plano.assinatura, *sInfo, plano.sValor)) {
    return sInvalida;
  }
  // The authorities the document carries anywhere may serve its answer's chain too.
  sefaz.intermediarias.insert(sefaz.intermediarias.end(), intermediarias.begin(),
                              intermediarias.end());
  // The authority is not the issuer: a company cannot answer for itself.
  const std::string& sCnpj = sefaz.certificado->titular.sCnpj;
  if (sCnpj.empty() || sCnpj.compare(0, kRaizCnpj, sEmitente, 0, kRaizCnpj) == 0) {
    return sInvalida;
  }
  if (std::optional<std::string> sMotivo = Cadeia(sefaz, iInstante)) {
    return sInvalida + ": " + *sMotivo;
  }
  return std::nullopt;
}

TVereditoAssinatura TVerificadorAssinaturas::VerificarNfse(std::string_view sXml,
                                                           std::string_view sChave,
                                                           const TEstruturaAssinatura& e,
                                                           const TCanonicosNaLeitura& formas) {
  using TTipo = TEstruturaAssinatura::TTipo;
  if (!e.protocolo || !e.protocolo->assinatura || !e.iResposta) {
    return Invalida(std::string(textos::kSemAssinaturaNfse));
  }
  if (e.nElementosAssinaveis != 1) {
    return ForaDoPadrao(textos::kSegundoElemento);  // one DPS, one request
  }
  if (!e.sForaDoPadrao.empty()) {
    return ForaDoPadrao(e.sForaDoPadrao);
  }
  // The key: the note's Id, "NFS" and the key; the event request's, "PRE", the key and the type.
  std::string sDoId;
  if (e.tipo == TTipo::Nota) {
    const std::string& sId = e.protocolo->sId.value_or(std::string());
    if (sId.size() == 3 + kTamanhoChaveNfse && sId.starts_with("NFS")) {
      sDoId = sId.substr(3);
    }
  } else if (e.emitente && e.emitente->sId) {
    const std::string& sId = *e.emitente->sId;
    const std::string sTipo(SemBrancosEmVolta(e.sTipoEvento));
    if (sId.size() == 3 + kTamanhoChaveNfse + 6 && sId.starts_with("PRE") && sTipo.size() == 6 &&
        sId.ends_with(sTipo)) {
      sDoId = sId.substr(3, kTamanhoChaveNfse);
    }
  }
  if (sDoId.empty() || (!sChave.empty() && sChave != sDoId)) {
    return ForaDoPadrao(textos::kIdDiferente);
  }
  const std::string sPrestador =
      sDoId.substr(kCampoPrestadorNfse.iInicio, kCampoPrestadorNfse.nTamanho);
  const std::int64_t iGerada = Instante(e.sDataProtocolo);
  if (std::optional<std::string> sMotivo =
          VerificarResposta(sXml, e, formas, sPrestador, iGerada, {}, textos::kAutoridadeNfse)) {
    return Invalida(std::move(*sMotivo));
  }
  // Only its provider cancels a note.
  const std::string_view sTipo = SemBrancosEmVolta(e.sTipoEvento);
  if (e.tipo == TTipo::Evento && (sTipo == "101101" || sTipo == "105102") &&
      !AutorEhOEmitente(sPrestador, e.sCnpjAutor, e.sCpfAutor)) {
    return Invalida(std::string(textos::kOutroAutor));
  }
  // The authority's certificate says nothing a forger's could not: without the provider's (the
  // author's) own signature, nothing tells a generated note from a made one.
  if (!e.emitente || !e.emitente->assinatura) {
    return Invalida(std::string(e.tipo == TTipo::Nota ? textos::kSemAssinaturaPrestador
                                                      : textos::kSemAssinaturaAutor));
  }
  {
    const std::string sQuem = e.tipo == TTipo::Nota
                                  ? sPrestador
                                  : std::string(SemBrancosEmVolta(
                                        e.sCpfAutor.empty() ? e.sCnpjAutor : "000" + e.sCpfAutor));
    if (std::optional<TVereditoAssinatura> v =
            VerificarAssinado(sXml, *e.emitente, e.iRaizRecebida, sQuem,
                              e.sDataDocumento.empty() ? iGerada : Instante(e.sDataDocumento))) {
      return *v;
    }
  }
  return {true, {}};
}

std::optional<TVereditoAssinatura> TVerificadorAssinaturas::VerificarAssinado(
    std::string_view sXml, const TAssinado& assinado, std::optional<std::size_t> iRaizRecebida,
    const std::string& sQuem, std::int64_t iInstante) {
  TPlano plano;
  if (std::optional<TVereditoAssinatura> v = Planejar(assinado, plano)) {
    return v;
  }
  TPedidoCanonico pedido{assinado.iElemento, false, std::nullopt};
  std::optional<std::string> sResumo = ResumoCanonico(sXml, pedido, plano.resumo);
  if (sResumo != plano.sResumo && iRaizRecebida) {
    pedido.iRaizRecebida = iRaizRecebida;
    sResumo = ResumoCanonico(sXml, pedido, plano.resumo);
  }
  if (sResumo != plano.sResumo) {
    return Invalida(std::string(textos::kConteudoAlterado));
  }
  TAssinante assinante;
  if (std::optional<TVereditoAssinatura> v =
          Assinante(assinado.assinatura->certificados, assinante)) {
    return v;
  }
  pedido.iElemento = *assinado.assinatura->iInformacaoAssinada;
  const std::optional<std::string> sInfo = ResumoCanonico(sXml, pedido, plano.assinatura);
  if (!sInfo || !assinante.certificado->chave->Verificar(plano.assinatura, *sInfo, plano.sValor)) {
    return Invalida(std::string(textos::kNaoConfere));
  }
  const TTitularCertificado& titular = assinante.certificado->titular;
  const bool bCpf = !titular.sCpf.empty() && sQuem == "000" + titular.sCpf;
  const bool bCnpj = !titular.sCnpj.empty() && sQuem.size() == 14 &&
                     sQuem.compare(0, kRaizCnpj, titular.sCnpj, 0, kRaizCnpj) == 0;
  if (!bCpf && !bCnpj) {
    if (titular.sCnpj.empty() && titular.sCpf.empty()) {
      return ForaDoPadrao(textos::kCertificadoSemTitular);
    }
    const bool bPessoa = sQuem.starts_with("000") && !CnpjNaForma(sQuem);
    return Invalida(
        Formatar(textos::kOutroCnpj,
                 {titular.sCnpj.empty() ? titular.sCpf : titular.sCnpj.substr(0, kRaizCnpj),
                  bPessoa ? sQuem.substr(3) : sQuem.substr(0, kRaizCnpj)}));
  }
  if (std::optional<std::string> sMotivo = Cadeia(assinante, iInstante)) {
    return Invalida(std::move(*sMotivo));
  }
  return std::nullopt;
}

}  // namespace ordivax
