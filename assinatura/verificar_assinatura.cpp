#include "assinatura/verificar_assinatura.h"

#include <optional>

#include "assinatura/base64.h"
#include "assinatura/canonico.h"
#include "assinatura/cripto.h"
#include "assinatura/estrutura_assinatura.h"
#include "assinatura/textos.h"
#include "assinatura/titular_certificado.h"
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
  std::string sResumo;       // DigestValue, decoded
  std::string sValor;        // SignatureValue, decoded
  std::string sCertificado;  // X509Certificate's base64, as written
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
  plano.sResumo = std::move(*sResumo);
  plano.sValor = std::move(*sValor);
  plano.sCertificado = a.certificados.front();
  return std::nullopt;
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
    return ResumoCanonico(sXml, TPedidoCanonico{iElemento, true, std::nullopt}, algoritmo);
  }
  return cripto::Resumo(algoritmo, *s);
}

}  // namespace

struct TVerificadorAssinaturas::TCertificado {
  std::unique_ptr<cripto::TChavePublica> chave;
  TTitularCertificado titular;
};

TVerificadorAssinaturas::TVerificadorAssinaturas() = default;
TVerificadorAssinaturas::~TVerificadorAssinaturas() = default;

std::shared_ptr<const TVerificadorAssinaturas::TCertificado> TVerificadorAssinaturas::Certificado(
    const std::string& sBase64) {
  {
    std::lock_guard trava(fMutex);
    if (const auto it = fCertificados.find(sBase64); it != fCertificados.end()) {
      return it->second;
    }
  }
  // Read once: a folder's thousands of notes carry a handful of certificates.
  auto certificado = std::make_shared<TCertificado>();
  if (const std::optional<std::string> sDer = DecodificarBase64(sBase64)) {
    certificado->chave = cripto::ChaveDoCertificado(*sDer);
    certificado->titular = TitularDoCertificado(*sDer);
  }
  std::lock_guard trava(fMutex);
  return fCertificados.try_emplace(sBase64, std::move(certificado)).first->second;
}

TVereditoAssinatura TVerificadorAssinaturas::Verificar(std::string_view sXml,
                                                       std::string_view sChave) {
  TLeituraAssinatura leitura;
  if (xml::LerXmlProprio(sXml, leitura)) {
    return Invalida(std::string(textos::kSemAssinatura));  // not well-formed: nothing is known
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
  // The reading gave the structure and the canonical forms in the document as it is; another is
  // needed only where the digest asks for the form as the authority received it.
  const TEstruturaAssinatura& e = leitura.Estrutura();
  const TCanonicosNaLeitura& formas = leitura.Formas();
  if (!e.emitente || !e.emitente->assinatura) {
    return Invalida(std::string(textos::kSemAssinatura));
  }
  if (e.nElementosAssinaveis != 1) {
    return ForaDoPadrao(textos::kSegundoElemento);
  }
  TPlano plano;
  if (std::optional<TVereditoAssinatura> v = Planejar(*e.emitente, plano)) {
    return *v;
  }
  // Without a key from the run, the one the Id names: "NFe" and the key, "ID", the event's type
  // (6) and the key, "ID" and the inutilização's 41 characters.
  std::string sChaveDoId;
  if (sChave.empty()) {
    const std::string& sId = *e.emitente->sId;
    const std::size_t iInicio = e.tipo == TTipo::Nota ? 3 : e.tipo == TTipo::Evento ? 8 : 2;
    const std::size_t nTamanho = e.tipo == TTipo::Inutilizacao ? 41 : 44;
    sChaveDoId = sId.size() >= iInicio ? sId.substr(iInicio, nTamanho) : std::string();
    sChave = sChaveDoId;
  }
  // The Id names the document the run took this file for.
  std::string sIdEsperado;
  switch (e.tipo) {
    case TTipo::Nota:
      sIdEsperado = "NFe" + std::string(sChave);
      break;
    case TTipo::Evento: {
      const std::string_view sSeq = SemBrancosEmVolta(e.sSequenciaEvento);
      sIdEsperado = "ID" + std::string(SemBrancosEmVolta(e.sTipoEvento)) + std::string(sChave) +
                    (sSeq.size() == 1 ? "0" : "") + std::string(sSeq);
      break;
    }
    case TTipo::Inutilizacao:
    case TTipo::Nenhum:
      sIdEsperado = "ID" + std::string(sChave);
      break;
  }
  if (*e.emitente->sId != sIdEsperado) {
    return ForaDoPadrao(textos::kIdDiferente);
  }

  // The digest over the element as the document holds it, or as the authority received it.
  TPedidoCanonico pedido{e.emitente->iElemento, true, std::nullopt};
  std::optional<std::string> sResumo =
      ResumoDaForma(sXml, formas, kFormaAssinado, e.emitente->iElemento, plano.resumo);
  if (sResumo != plano.sResumo && e.iRaizRecebida) {
    pedido.iRaizRecebida = e.iRaizRecebida;
    sResumo = ResumoCanonico(sXml, pedido, plano.resumo);
  }
  if (sResumo != plano.sResumo) {
    return Invalida(std::string(textos::kConteudoAlterado));
  }
  const std::shared_ptr<const TCertificado> certificado = Certificado(plano.sCertificado);
  if (!certificado->chave) {
    return ForaDoPadrao(textos::kCertificadoIlegivel);
  }
  // SignedInfo in the same context as the element whose digest matched.
  pedido.iElemento = *e.emitente->assinatura->iInformacaoAssinada;
  const std::optional<std::string> sResumoInfo =
      pedido.iRaizRecebida
          ? ResumoCanonico(sXml, pedido, plano.assinatura)
          : ResumoDaForma(sXml, formas, kFormaInformacao, pedido.iElemento, plano.assinatura);
  if (!sResumoInfo ||
      !certificado->chave->Verificar(plano.assinatura, *sResumoInfo, plano.sValor)) {
    return Invalida(std::string(textos::kNaoConfere));
  }

  // The certificate is the issuer's: the key's issuer for a note, the event's author, the
  // inutilização's issuer; a CNPJ by its root, a CPF whole.
  std::string sEmitente;
  if (e.tipo == TTipo::Nota) {
    sEmitente = std::string(sChave.substr(6, 14));
  } else {
    sEmitente =
        std::string(SemBrancosEmVolta(e.sCpfAutor.empty() ? e.sCnpjAutor : "000" + e.sCpfAutor));
  }
  const TTitularCertificado& titular = certificado->titular;
  const bool bCpf = !titular.sCpf.empty() && sEmitente == "000" + titular.sCpf;
  const bool bCnpj = !titular.sCnpj.empty() && sEmitente.size() == 14 &&
                     sEmitente.compare(0, kRaizCnpj, titular.sCnpj, 0, kRaizCnpj) == 0;
  if (!bCpf && !bCnpj) {
    if (titular.sCnpj.empty() && titular.sCpf.empty()) {
      return ForaDoPadrao(textos::kCertificadoSemTitular);
    }
    return Invalida(
        Formatar(textos::kOutroCnpj,
                 {titular.sCnpj.empty() ? titular.sCpf : titular.sCnpj.substr(0, kRaizCnpj)}));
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
      TPlano planoSefaz;
      TPedidoCanonico pedidoSefaz{e.protocolo->iElemento, true, std::nullopt};
      bool bValida = !Planejar(*e.protocolo, planoSefaz);
      if (bValida) {
        std::optional<std::string> s =
            ResumoDaForma(sXml, formas, kFormaProtocolo, e.protocolo->iElemento, planoSefaz.resumo);
        if (s != planoSefaz.sResumo && e.iResposta) {
          pedidoSefaz.iRaizRecebida = e.iResposta;
          s = ResumoCanonico(sXml, pedidoSefaz, planoSefaz.resumo);
        }
        const std::shared_ptr<const TCertificado> sefaz = Certificado(planoSefaz.sCertificado);
        pedidoSefaz.iElemento = *e.protocolo->assinatura->iInformacaoAssinada;
        const std::optional<std::string> sInfo =
            pedidoSefaz.iRaizRecebida ? ResumoCanonico(sXml, pedidoSefaz, planoSefaz.assinatura)
                                      : ResumoDaForma(sXml, formas, kFormaInformacaoProtocolo,
                                                      pedidoSefaz.iElemento, planoSefaz.assinatura);
        bValida = s == planoSefaz.sResumo && sefaz->chave && sInfo &&
                  sefaz->chave->Verificar(planoSefaz.assinatura, *sInfo, planoSefaz.sValor);
      }
      if (!bValida) {
        return Invalida(std::string(textos::kSefaz));
      }
    }
  }
  return {true, {}};
}

}  // namespace ordivax
