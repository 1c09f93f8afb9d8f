/*
 * Finds, offline, a chain of RSA-signed certificates from a leaf up to an anchor. The bytes of a
 * file are split into DERs, and each authority read from them is indexed by digest and by subject.
 * Caminho then searches depth first through those indexes and the document's extras, asking
 * Ligacao whether each signature holds; dates are left to ValidoEm. The mutex guards only the
 * caches of links and keys. The indexes are read without it, so every Acrescentar must be over
 * before other threads use the store.
 */
#include "assinatura/cadeia_icp.h"

#include <algorithm>
#include <array>

#include "assinatura/base64.h"
#include "assinatura/cripto.h"
#include "assinatura/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

namespace textos = textos_assinatura;

// SHA-256 of the DER of ICP-Brasil's self-signed roots (AC Raiz), as the ITI publishes them: the
// 2001 root and v1 to v13. A built-in root is an anchor only when it is one of these.
constexpr std::array<std::string_view, 11> kRaizesFixadas = {
    "687EA89089309D2CFE107DB059FB10D676F45D3283AEE056903EEA0CF3C188F8",  // v0-2001
    "CBD8ED38D4A2D677D453D70DD8890AF4F6374CBA6299943F1AB3A6936C6FD795",  // v1
    "6E0BFF069A26994C15DE2C4888CC54AF84882E5495B7FBF66BE9CCFFEC7489F6",  // v10
    "1406710058180FA4081AAB3F246F1702429C552A11FA3143B84C88CB3AB8E5E7",  // v11
    "D8478E37CE19C690CF657381E68FE600E4E1A042536830F06847E03E554C4B01",  // v12
    "2B07D0BC02C4A6E0478ED22D0D99E8F97E1827B269097696A7FEB6AAD30C3AC8",  // v13
    "FB47D92A9909FD4FA9BEC02737543E1F3514CED747407A8D9CFA397B0915067C",  // v2
    "F0C15AFD258FB674E7A96E1A50FF873149364B9EC70D4D93C7A9F1EB6060D020",  // v4
    "CAA53FC6091C6951887C976E378F6EF89AA6377C55D97B6475422B71ED7E9B17",  // v5
    "3BDB9B509352F1D3D71C2BF64D9A38A4E6CEBDA27809D77F7AC476CBDE6E314A",  // v6
    "5657E70580EB678983F3ED7DFCE091D84CAE6549389A47FCCDA8D0E4DC2CF576",  // v7
};

// Deeper than any ICP-Brasil chain (root, AC, sub-AC, leaf).
constexpr std::size_t kProfundidadeMaxima = 8;

// Upper case matters: the result is compared as text with the pinned digests. The byte 0x6E gives
// "6E". Without the casts a byte of 0x80 or more could be negative and index outside kDigitos.
std::string Hex(std::string_view s) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  std::string h;
  for (const char c : s) {
    h.push_back(kDigitos[static_cast<unsigned char>(c) >> 4]);
    h.push_back(kDigitos[static_cast<unsigned char>(c) & 15]);
  }
  return h;
}

// Nothing for an algorithm that cannot be checked here, which Ligacao turns into NaoVerificavel
// rather than into a failed signature.
std::optional<cripto::TAlgoritmoResumo> ResumoDe(TAlgoritmoCertificado algoritmo) {
  switch (algoritmo) {
    case TAlgoritmoCertificado::RsaSha1:
      return cripto::TAlgoritmoResumo::Sha1;
    case TAlgoritmoCertificado::RsaSha256:
      return cripto::TAlgoritmoResumo::Sha256;
    case TAlgoritmoCertificado::RsaSha512:
      return cripto::TAlgoritmoResumo::Sha512;
    case TAlgoritmoCertificado::Outro:
      break;
  }
  return std::nullopt;
}

}  // namespace

TCadeiaIcp::TCadeiaIcp() = default;
TCadeiaIcp::~TCadeiaIcp() = default;

namespace {

// Null when the DER cannot be read. The record is returned non-const so that Acrescentar can still
// set bAncora; through Ler it stays false.
std::shared_ptr<TCertificadoGuardado> LerGuardado(std::string sDer) {
  auto c = std::make_shared<TCertificadoGuardado>();
  c->sDer = std::move(sDer);  // the record's views point into this string, which never moves
  std::optional<TCertificadoX509> x509 = LerCertificadoX509(c->sDer);
  if (!x509) {
    return nullptr;
  }
  c->x509 = std::move(*x509);
  // The digest of the whole DER is the certificate's identity: it finds duplicates, keys both
  // caches and detects loops.
  c->sResumo = cripto::Resumo(cripto::TAlgoritmoResumo::Sha256, c->sDer);
  return c;
}

}  // namespace

std::shared_ptr<const TCertificadoGuardado> TCadeiaIcp::Ler(std::string sDer) {
  return LerGuardado(std::move(sDer));
}

std::size_t TCadeiaIcp::Acrescentar(std::string_view sBytes, bool bEmbutida) {
  std::size_t nNovos = 0;
  for (std::string& sDer : CertificadosDoArquivo(sBytes)) {
    std::shared_ptr<TCertificadoGuardado> c = LerGuardado(std::move(sDer));
    if (!c || !c->x509.bAc || fPorResumo.contains(c->sResumo)) {
      continue;  // only authorities, each once
    }
    if (c->x509.AutoEmitido()) {
      c->bAncora =
          !bEmbutida || std::ranges::find(kRaizesFixadas, Hex(c->sResumo)) != kRaizesFixadas.end();
    }
    // The index is taken before the push, so the first certificate gets 0. The move into fTodos
    // comes last because it leaves c null.
    fPorResumo.emplace(c->sResumo, fTodos.size());
    fPorTitular.emplace(c->x509.sTitularComparado, c);
    fTodos.push_back(std::move(c));
    ++nNovos;
  }
  return nNovos;
}

std::size_t TCadeiaIcp::Ancoras() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(fTodos, [](const auto& c) { return c->bAncora; }));
}

// The lock is released while the key is read and the signature checked, so slow RSA work does not
// hold up other threads. Two threads may then check the same link at once; they reach the same
// answer, and try_emplace keeps the first.
TCadeiaIcp::TLigacao TCadeiaIcp::Ligacao(const TCertificadoGuardado& filho,
                                         const TCertificadoGuardado& pai) const {
  const std::pair<std::string, std::string> par{filho.sResumo, pai.sResumo};
  std::shared_ptr<const cripto::TChavePublica> chave;
  {
    std::lock_guard trava(fMutex);
    if (const auto it = fLigacoes.find(par); it != fLigacoes.end()) {
      return it->second;
    }
    if (const auto it = fChaves.find(pai.sResumo); it != fChaves.end()) {
      chave = it->second;
    }
  }
  if (!chave) {
    chave = cripto::ChaveDoCertificado(pai.sDer);  // null for a key that is not RSA
  }
  // Stays so when the child's algorithm has no digest here or the parent's key is null. NaoConfere
  // is kept for a signature that was really checked and failed.
  TLigacao ligacao = TLigacao::NaoVerificavel;
  if (const std::optional<cripto::TAlgoritmoResumo> resumo = ResumoDe(filho.x509.algoritmo);
      resumo && chave) {
    ligacao = chave->Verificar(*resumo, cripto::Resumo(*resumo, filho.x509.sAssinado),
                               filho.x509.sAssinatura)
                  ? TLigacao::Confere
                  : TLigacao::NaoConfere;
  }
  std::lock_guard trava(fMutex);
  if (chave) {
    fChaves.try_emplace(pai.sResumo, chave);
  }
  fLigacoes.try_emplace(par, ligacao);
  return ligacao;
}

// Depth first from c to an anchor, c's parents tried in turn; what went wrong otherwise.
bool TCadeiaIcp::Buscar(const std::shared_ptr<const TCertificadoGuardado>& c,
                        const std::vector<std::shared_ptr<const TCertificadoGuardado>>& extras,
                        std::size_t nProfundidade, TCaminhoCadeia& caminho,
                        TFalhaCadeia& falha) const {
  // A leaf that is itself an anchor is no chain, hence the depth test; it falls through to the
  // self-signed failure below.
  if (c->bAncora && nProfundidade > 0) {
    caminho.certificados.push_back(c);
    return true;
  }
  // Comes after the anchor test, so an anchor at depth 8 is still accepted: nine certificates at
  // most, counting the leaf at depth 0.
  if (nProfundidade >= kProfundidadeMaxima) {
    falha.Registrar(textos::kCadeiaNaoConfere, TFalhaCadeia::kNaoConfere);
    return false;
  }
  // Its issuer is itself, so there is nowhere further up to go.
  if (c->x509.AutoEmitido()) {
    if (nProfundidade == 0) {
      falha.Registrar(textos::kAutoassinado, TFalhaCadeia::kAutoassinado);
    } else {
      falha.Registrar(Formatar(textos::kAcDesconhecida, {c->x509.sNomeTitular}),
                      TFalhaCadeia::kDesconhecida);
    }
    return false;
  }
  std::vector<std::shared_ptr<const TCertificadoGuardado>> candidatos;
  const auto [inicio, fim] = fPorTitular.equal_range(c->x509.sEmissorComparado);
  for (auto it = inicio; it != fim; ++it) {
    candidatos.push_back(it->second);
  }
  // An extra the store already holds is passed over, since the store's own record, with its
  // bAncora, is among the candidates already.
  for (const auto& e : extras) {
    if (e->x509.sTitularComparado == c->x509.sEmissorComparado &&
        !fPorResumo.contains(e->sResumo)) {
      candidatos.push_back(e);
    }
  }
  caminho.certificados.push_back(c);
  bool bAlgum = false;
  for (const auto& pai : candidatos) {
    // Where both say which key, it must be that one.
    if ((!c->x509.sIdChaveEmissor.empty() && !pai->x509.sIdChave.empty() &&
         c->x509.sIdChaveEmissor != pai->x509.sIdChave) ||
        std::ranges::any_of(caminho.certificados,
                            [&](const auto& v) { return v->sResumo == pai->sResumo; })) {
      continue;  // another key of the same name, or a loop
    }
    // Set only past the filters above: if every candidate has another key or closes a loop, the
    // issuer counts as unknown.
    bAlgum = true;
    if (!pai->x509.bAc || pai->x509.bAssinaCertificados == false) {
      falha.Registrar(textos::kCadeiaNaoConfere, TFalhaCadeia::kNaoConfere);
      continue;
    }
    // A bad link rules out this parent only; another certificate with the same subject may still
    // lead to an anchor.
    if (const TLigacao ligacao = Ligacao(*c, *pai); ligacao != TLigacao::Confere) {
      if (ligacao == TLigacao::NaoConfere) {
        falha.Registrar(textos::kCadeiaNaoConfere, TFalhaCadeia::kNaoConfere);
      } else {
        falha.Registrar(textos::kNaoVerificavel, TFalhaCadeia::kNaoVerificavel);
      }
      continue;
    }
    if (Buscar(pai, extras, nProfundidade + 1, caminho, falha)) {
      return true;
    }
  }
  // A failed search leaves caminho as it found it, so the caller can try its next candidate on the
  // same path.
  caminho.certificados.pop_back();
  if (!bAlgum) {
    falha.Registrar(Formatar(textos::kAcDesconhecida, {c->x509.sNomeEmissor}),
                    TFalhaCadeia::kDesconhecida);
  }
  return false;
}

// folha must not be null, so a result of Ler has to be tested first. Extras that cannot be read or
// are not authorities are dropped silently.
TCaminhoCadeia TCadeiaIcp::Caminho(const std::shared_ptr<const TCertificadoGuardado>& folha,
                                   const std::vector<std::string>& extras) const {
  std::vector<std::shared_ptr<const TCertificadoGuardado>> lidos;
  for (const std::string& sDer : extras) {
    if (std::shared_ptr<const TCertificadoGuardado> c = Ler(sDer); c && c->x509.bAc) {
      lidos.push_back(std::move(c));  // never an anchor
    }
  }
  TCaminhoCadeia caminho;
  TFalhaCadeia falha;
  // On success sMotivo stays empty even if falha holds a reason from an abandoned branch.
  if (!Buscar(folha, lidos, 0, caminho, falha)) {
    caminho.certificados.clear();
    // Valido() looks only at sMotivo, so a failure must never leave it empty.
    caminho.sMotivo =
        falha.sMotivo.empty() ? std::string(textos::kCadeiaNaoConfere) : falha.sMotivo;
  }
  return caminho;
}

// Both ends count as valid: with iInicio 100 and iFim 200, 100 and 200 pass, 99 and 201 do not. A
// failed path has no certificates and gives nothing here, so test Valido() first.
std::optional<std::string> TCadeiaIcp::ValidoEm(const TCaminhoCadeia& caminho,
                                                std::int64_t iInstante) {
  for (const auto& c : caminho.certificados) {
    if (iInstante < c->x509.iInicio || iInstante > c->x509.iFim) {
      return Formatar(textos::kVencido, {DataParaMensagem(iInstante)});
    }
  }
  return std::nullopt;
}

std::vector<std::string> CertificadosDoArquivo(std::string_view sBytes) {
  constexpr std::string_view kInicio = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view kFim = "-----END CERTIFICATE-----";
  std::vector<std::string> ders;
  // Without a PEM marker the bytes are handed on whole as one DER, unchecked; LerGuardado turns
  // away what is not a certificate.
  if (sBytes.find(kInicio) == std::string_view::npos) {
    if (!sBytes.empty()) {
      ders.emplace_back(sBytes);
    }
    return ders;
  }
  for (std::size_t i = sBytes.find(kInicio); i != std::string_view::npos;
       i = sBytes.find(kInicio, i)) {
    i += kInicio.size();
    // A block with no end marker stops the reading, but the certificates before it are kept. A
    // block that is not base64 is only skipped.
    const std::size_t iFim = sBytes.find(kFim, i);
    if (iFim == std::string_view::npos) {
      break;
    }
    if (std::optional<std::string> sDer = DecodificarBase64(sBytes.substr(i, iFim - i))) {
      ders.push_back(std::move(*sDer));
    }
    i = iFim + kFim.size();
  }
  return ders;
}

std::shared_ptr<TCadeiaIcp> NovaCadeiaIcp() {
  auto c = std::make_shared<TCadeiaIcp>();
  for (const std::string_view sPem : CertificadosIcpEmbutidos()) {
    c->Acrescentar(sPem, true);
  }
  return c;
}

std::shared_ptr<const TCadeiaIcp> CadeiaIcpEmbutida() {
  // The language makes this initialisation run once, even when several threads arrive together.
  static const std::shared_ptr<const TCadeiaIcp> cadeia = NovaCadeiaIcp();
  return cadeia;
}

std::shared_ptr<const TCadeiaIcp> CadeiaIcpCom(const std::vector<std::string>& arquivos) {
  if (arquivos.empty()) {
    return CadeiaIcpEmbutida();
  }
  // A fresh store, because the shared one is const and may be in use by other threads; a user's
  // anchors therefore stay out of it.
  std::shared_ptr<TCadeiaIcp> c = NovaCadeiaIcp();
  for (const std::string& s : arquivos) {
    c->Acrescentar(s);
  }
  return c;
}

}  // namespace ordivax
