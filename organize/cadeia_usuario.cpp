/*
 * Builds the chain of authorities used to check signatures from the paths a user names.
 * CarregarCadeia hands each path to one TCarga, which expands folders, reads files, looks inside
 * .zip archives and adds the certificates it finds to a single chain. The count of new
 * certificates and the first error build up in that object across all paths, so a failure in one
 * path does not stop the ones after it.
 */
#include "organize/cadeia_usuario.h"

#include <algorithm>
#include <cctype>

#include "organize/lista_caminhos.h"
#include "organize/listar_arquivos.h"
#include "organize/textos.h"
#include "validation/util_texto.h"
#include "zip/leitor_zip.h"

namespace ordivax {

namespace {

namespace textos = textos_organizacao;

// ITI's archive is a few megabytes; a certificate a few kilobytes.
constexpr std::size_t kMaximoArquivo = std::size_t{64} << 20;
constexpr std::size_t kMaximoCertificado = std::size_t{1} << 20;

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string Minusculo(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool TerminaEm(const std::string& sNome, std::string_view sFim) {
  // The size test comes first because the subtraction would wrap around for a name shorter than
  // the ending.
  return sNome.size() >= sFim.size() &&
         sNome.compare(sNome.size() - sFim.size(), sFim.size(), sFim) == 0;
}

bool DeCertificado(const std::string& sNome) {
  const std::string s = Minusculo(sNome);
  return TerminaEm(s, ".crt") || TerminaEm(s, ".cer") || TerminaEm(s, ".pem") ||
         TerminaEm(s, ".der");
}

class TCarga {
 public:
  TCarga(TSistemaArquivos& sistema, TCadeiaIcp& cadeia) : fSistema(sistema), fCadeia(cadeia) {}

  // A path named by the user: a folder, a .zip or a file of certificates.
  void Caminho(const TCaminho& s) {
    if (fSistema.DiretorioExiste(s)) {
      TListaCaminhos arquivos;
      ListarArquivos(s, true, arquivos, fSistema);
      for (std::size_t i = 0; i < arquivos.Count(); ++i) {
        const std::string sNome = Utf8DeCaminho(arquivos[i]);
        // Only these endings are picked out of a folder, whereas a path the user names directly
        // reaches Arquivo whatever its ending.
        if (DeCertificado(sNome) || TerminaEm(Minusculo(sNome), ".zip")) {
          Arquivo(TCaminho(arquivos[i]));
        }
      }
      return;
    }
    Arquivo(s);
  }

  std::size_t nNovos = 0;
  std::string sErro;

 private:
  void Arquivo(const TCaminho& s) {
    std::string sBytes;
    bool bGrandeDemais = false;
    const TStatus status = fSistema.LerArquivo(s, kMaximoArquivo, sBytes, bGrandeDemais);
    const std::string sNome = Utf8DeCaminho(s);
    if (!status.bOk || bGrandeDemais) {
      Falhar(sNome, bGrandeDemais ? std::string(textos::kArquivoGrandeDemais) : status.sErro);
      return;
    }
    if (TerminaEm(Minusculo(sNome), ".zip")) {
      Zip(sNome, std::move(sBytes));
      return;
    }
    Acrescentar(sNome, sBytes);
  }

  void Zip(const std::string& sNome, std::string sBytes) {
    zip::TLeitorMemoria leitor(std::make_shared<const std::string>(std::move(sBytes)));
    std::vector<zip::TMembroZip> membros;
    std::vector<std::pair<std::uint32_t, std::string>> nomes;
    if (const zip::TMotivo motivo = zip::LerDiretorio(
            leitor, membros,
            [&](std::uint32_t i, std::string_view s) { nomes.emplace_back(i, std::string(s)); })) {
      Falhar(sNome, *motivo);
      return;
    }
    // Each name was stored with its member's index, so membros[i] is the entry it belongs to. An
    // archive inside this one is not opened, since DeCertificado does not accept ".zip".
    for (const auto& [i, sMembro] : nomes) {
      if (!DeCertificado(sMembro) || membros[i].bLink) {
        continue;
      }
      std::string sCertificado;
      bool bGrandeDemais = false;
      if (const zip::TMotivo motivo = zip::LerMembroInteiro(leitor, membros[i], kMaximoCertificado,
                                                            sCertificado, bGrandeDemais);
          !motivo && !bGrandeDemais) {
        nNovos += fCadeia.Acrescentar(sCertificado);
      }
    }
  }

  void Acrescentar(const std::string& sNome, std::string_view sBytes) {
    const std::size_t nAntes = fCadeia.Quantos();
    nNovos += fCadeia.Acrescentar(sBytes);
    // An unchanged count means either that nothing usable was found or that all of it was known
    // already; the last test tells them apart. It parses the bytes a second time, so it runs only
    // when the cheaper tests pass.
    if (fCadeia.Quantos() == nAntes && sErro.empty() && !TemCertificadoConhecido(sBytes)) {
      Falhar(sNome, std::string(textos::kSemCertificadoDeAc));
    }
  }

  // A file whose authorities are all known already is no error.
  bool TemCertificadoConhecido(std::string_view sBytes) const {
    // A fresh chain holds nothing from the user's earlier files, so a certificate loaded twice
    // still counts here.
    TCadeiaIcp uma;
    return uma.Acrescentar(sBytes) > 0;
  }

  void Falhar(const std::string& sNome, const std::string& sMotivo) {
    // Only the first failure is kept; later ones leave the message as it is.
    if (sErro.empty()) {
      sErro = Formatar(textos::kCadeiaIlegivel, {sNome, sMotivo});
    }
  }

  TSistemaArquivos& fSistema;
  TCadeiaIcp& fCadeia;
};

}  // namespace

TCadeiaCarregada CarregarCadeia(const std::vector<TCaminho>& caminhos, TSistemaArquivos& sistema) {
  TCadeiaCarregada carregada;
  if (caminhos.empty()) {
    carregada.cadeia = CadeiaIcpEmbutida();
    return carregada;
  }
  std::shared_ptr<TCadeiaIcp> cadeia = NovaCadeiaIcp();
  TCarga carga(sistema, *cadeia);
  for (const TCaminho& s : caminhos) {
    carga.Caminho(s);
  }
  // Moving the pointer leaves the chain itself in place, so the reference carga holds stays valid.
  // The chain is returned even when sErro is set, with whatever was added.
  carregada.cadeia = std::move(cadeia);
  carregada.nCertificados = carga.nNovos;
  carregada.sErro = std::move(carga.sErro);
  return carregada;
}

}  // namespace ordivax
