#include "organize/organizar_arquivos.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "organize/copias_paralelas.h"
#include "organize/lista_caminhos.h"
#include "organize/listar_arquivos.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr std::size_t kTamanhoChave = 44;
constexpr std::size_t kFalhasListadas = 10;

// Recognition texts, tried in this order (every path holding the second also holds the third),
// and the ending each gives to the copy's name.
struct TTipoArquivo {
  std::u16string_view sTexto;
  std::u16string_view sTerminacao;
};
constexpr std::array<TTipoArquivo, 3> kTipos = {{
    {u"-procNFe.xml", u"-nfe.xml"},
    {u"_110111_01-procEventoNFe.xml", u"-eve-canc.xml"},
    {u"-procEventoNFe.xml", u"-eve-cce.xml"},
}};

struct TTextosNativos {
  std::array<TCaminho, 3> sTexto;
  std::array<TCaminho, 3> sTerminacao;
  TTextosNativos() {
    for (std::size_t i = 0; i < kTipos.size(); ++i) {
      sTexto[i] = CaminhoDeAscii(kTipos[i].sTexto);
      sTerminacao[i] = CaminhoDeAscii(kTipos[i].sTerminacao);
    }
  }
};

const TTextosNativos& TextosNativos() {
  static const TTextosNativos textos;
  return textos;
}

// The kind of file by the first recognition text found anywhere in the path (case-sensitive);
// -1 when none is.
int Reconhecer(TTrechoCaminho sCaminho) {
  const TTextosNativos& t = TextosNativos();
  for (std::size_t i = 0; i < t.sTexto.size(); ++i) {
    if (sCaminho.find(t.sTexto[i]) != TTrechoCaminho::npos) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The first 44 characters (UTF-16 code units) of the file name; a shorter name whole.
std::u16string ChaveDoArquivo(TTrechoCaminho sCaminho) {
  const TTrechoCaminho sNome = NomeDoArquivo(sCaminho);
  const TTrechoCaminho sInicio = sNome.substr(0, kTamanhoChave);
  if (std::all_of(sInicio.begin(), sInicio.end(), [](auto c) { return c >= 0 && c < 0x80; })) {
    return std::u16string(sInicio.begin(), sInicio.end());
  }
  std::u16string sChave = Utf16DeCaminho(sNome);
  sChave.resize(std::min(sChave.size(), kTamanhoChave));
  return sChave;
}

std::string Formatar(std::string_view sModelo, std::string_view sValor) {
  std::string s(sModelo);
  const auto iPos = s.find('%');
  s.replace(iPos, 2, sValor);
  return s;
}

// Which copies this run has written, so that several files mapping to one name are all kept.
// A name is identified by the key and the kind of file; the table stores only the index of the
// listing entry that first wrote it and reads the name back from the listing.
class TRegistroCopias {
 public:
  explicit TRegistroCopias(const TListaCaminhos& lista) : fLista(lista) {}

  struct TIdentidade {
    TTrechoCaminho sChave;
    int iTipo;
    bool operator==(const TIdentidade&) const = default;
  };

  TIdentidade IdentidadeDe(std::size_t iEntrada) const {
    const TTrechoCaminho sCaminho = fLista[iEntrada];
    return {NomeDoArquivo(sCaminho).substr(0, kTamanhoChave), Reconhecer(sCaminho)};
  }

  // The entry that first wrote this name in the run, if any.
  std::optional<std::uint32_t> Procurar(const TIdentidade& id) const {
    if (fSlots.empty()) {
      return std::nullopt;
    }
    const std::uint32_t iSlot = fSlots[Posicao(id)];
    if (iSlot == 0) {
      return std::nullopt;
    }
    return iSlot - 1;
  }

  void Registrar(const TIdentidade& id, std::uint32_t iEntrada) {
    if ((fnUsados + 1) * 2 > fSlots.size()) {
      Crescer();
    }
    fSlots[Posicao(id)] = iEntrada + 1;
    ++fnUsados;
  }

  // Gives the name to another entry (the one that had it could not be copied).
  void Substituir(const TIdentidade& id, std::uint32_t iEntrada) {
    fSlots[Posicao(id)] = iEntrada + 1;
  }

  // How many copies (the plain name and its numbered variants) the name has in this run.
  std::uint32_t& Variantes(std::uint32_t iPrimeira) {
    return fVariantes.try_emplace(iPrimeira, 1).first->second;
  }

 private:
  static std::uint64_t Hash(const TIdentidade& id) {
    std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(id.iTipo + 1);
    for (auto c : id.sChave) {
      h = (h ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    }
    return h ^ (h >> 29);
  }

  // The slot of id: the one holding it, or the empty one where it belongs.
  std::size_t Posicao(const TIdentidade& id) const {
    const std::size_t nMascara = fSlots.size() - 1;
    for (std::size_t i = Hash(id) & nMascara;; i = (i + 1) & nMascara) {
      const std::uint32_t iSlot = fSlots[i];
      if (iSlot == 0 || IdentidadeDe(iSlot - 1) == id) {
        return i;
      }
    }
  }

  void Crescer() {
    std::vector<std::uint32_t> antigos(std::max<std::size_t>(64, fSlots.size() * 2), 0);
    antigos.swap(fSlots);
    for (std::uint32_t iSlot : antigos) {
      if (iSlot != 0) {
        fSlots[Posicao(IdentidadeDe(iSlot - 1))] = iSlot;
      }
    }
  }

  const TListaCaminhos& fLista;
  std::vector<std::uint32_t> fSlots;
  std::size_t fnUsados = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> fVariantes;
};

// Files that failed: how many, and the first few in listing order with their reasons. Copies
// finish in any order, so each failure carries its place: 0 for the issuer's folders, the entry's
// position plus one otherwise.
struct TFalhas {
  std::size_t nTotal = 0;
  std::vector<std::pair<std::uint64_t, std::string>> primeiras;

  void Registrar(std::uint64_t iOrdem, TTrechoCaminho sCaminho, const std::string& sMotivo) {
    ++nTotal;
    auto pior = std::max_element(primeiras.begin(), primeiras.end());
    if (primeiras.size() < kFalhasListadas) {
      primeiras.emplace_back(iOrdem, Utf8DeCaminho(sCaminho) + ": " + sMotivo);
    } else if (iOrdem < pior->first) {
      *pior = {iOrdem, Utf8DeCaminho(sCaminho) + ": " + sMotivo};
    }
  }

  std::string Relatorio() const {
    auto ordenadas = primeiras;
    std::sort(ordenadas.begin(), ordenadas.end());
    std::string s;
    for (const auto& [iOrdem, sLinha] : ordenadas) {
      s += sLinha + "\n";
    }
    if (nTotal > ordenadas.size()) {
      s += Formatar(textos::kEMais, std::to_string(nTotal - ordenadas.size()));
    } else if (!s.empty()) {
      s.pop_back();
    }
    return s;
  }
};

// The copy's name with the number n before ".xml" (n = 1: the plain name).
TCaminho NomeNumerado(const TCaminho& sAlvo, std::uint32_t n) {
  if (n <= 1) {
    return sAlvo;
  }
  const TTrechoCaminho sTrecho(sAlvo);
  const std::size_t iExtensao = sTrecho.size() - 4;  // every ending closes with ".xml"
  TCaminho s(sTrecho.substr(0, iExtensao));
  s.push_back('-');
  for (char c : std::to_string(n)) {
    s.push_back(static_cast<TCaractereCaminho>(c));
  }
  s += sTrecho.substr(iExtensao);
  return s;
}

// Resets the cursor on every way out of the run.
class TRestauraCursor {
 public:
  explicit TRestauraCursor(TJanelaOrganizacao& janela) : fJanela(janela) {}
  TRestauraCursor(const TRestauraCursor&) = delete;
  TRestauraCursor& operator=(const TRestauraCursor&) = delete;
  ~TRestauraCursor() {
    try {
      fJanela.DefinirCursor(TCursor::crDefault);
    } catch (...) {
      // A window that cannot reset its cursor must not turn an orderly end into an abort.
    }
  }

 private:
  TJanelaOrganizacao& fJanela;
};

class TOrganizacao {
 public:
  TOrganizacao(const TCaminho& sOrigem, const TCaminho& sDestino, TJanelaOrganizacao& janela,
               const TOpcoesOrganizacao& opcoes)
      : fsOrigem(sOrigem),
        fsDestino(sDestino),
        fJanela(janela),
        fSistema(opcoes.sistema != nullptr ? *opcoes.sistema : SistemaArquivosPadrao()),
        fRelogio(opcoes.relogio),
        fnCopiasSimultaneas(opcoes.nCopiasSimultaneas) {}

  TResultadoOrganizacao Executar() {
    fJanela.DefinirProgresso(0);
    TValidaChaveNFe validaChave(u"", fRelogio);
    TListaCaminhos sArquivos;
    TRestauraCursor restaura(fJanela);

    if (!TestarEntradas()) {
      fResultado.fim = TFimOrganizacao::EntradaInvalida;
      return fResultado;
    }
    fJanela.DefinirStatus(std::string(textos::kOrganizando));
    fJanela.DefinirCursor(TCursor::crHourGlass);

    ListarArquivos(fsOrigem, true, sArquivos, fSistema);
    fResultado.nListados = sArquivos.Count();
    fJanela.DefinirMaximo(Int32(sArquivos.Count()));

    if (!AcharEmitente(sArquivos, validaChave)) {
      fResultado.fim = TFimOrganizacao::EmitenteInvalido;
      return fResultado;
    }
    CriarPastasDoEmitente(validaChave.Cnpj());
    Copiar(sArquivos, validaChave);

    fResultado.nFalhas = fFalhas.nTotal;
    if (fFalhas.nTotal == 0) {
      fJanela.DefinirStatus(std::string(textos::kSucesso));
      fResultado.fim = TFimOrganizacao::Sucesso;
    } else {
      fJanela.DefinirStatus(Formatar(textos::kConcluidaComFalhas, std::to_string(fFalhas.nTotal)));
      fJanela.ShowMessage(fFalhas.Relatorio());
      fResultado.fim = TFimOrganizacao::ComFalhas;
    }
    return fResultado;
  }

 private:
  static std::int32_t Int32(std::size_t n) {
    return static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
  }

  bool Recusar(std::string_view sTexto) {
    fJanela.ShowMessage(std::string(sTexto));
    fJanela.DefinirStatus(std::string(sTexto));
    return false;
  }

  bool TestarEntradas() {
    if (fsOrigem.empty()) {
      return Recusar(textos::kInformeOrigem);
    }
    if (!fSistema.DiretorioExiste(fsOrigem)) {
      return Recusar(textos::kOrigemNaoExiste);
    }
    if (fsDestino.empty()) {
      return Recusar(textos::kInformeDestino);
    }
    if (!fSistema.DiretorioExiste(fsDestino)) {
      return Recusar(textos::kDestinoNaoExiste);
    }
    return true;
  }

  // The first recognised entry decides the issuer's folder for the whole run. When nothing is
  // recognised the validator still holds the failure of its empty key.
  bool AcharEmitente(const TListaCaminhos& sArquivos, TValidaChaveNFe& validaChave) {
    for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
      if (Reconhecer(sArquivos[i]) < 0) {
        continue;
      }
      try {
        validaChave.SetChaveNFe(ChaveDoArquivo(sArquivos[i]));
      } catch (const EConvertError& e) {
        fJanela.ShowMessage(e.what());
        return false;
      }
      break;
    }
    const TReturnBoolean resultado = validaChave.GetResultado();
    if (resultado.HasError) {
      fJanela.ShowMessage(Utf16ParaUtf8(resultado.Mensage));
      return false;
    }
    return true;
  }

  void CriarPastasDoEmitente(const std::u16string& sCnpj) {
    const TCaminho sPastaCnpj = fsDestino + kSeparador + CaminhoDeAscii(sCnpj) + kSeparador;
    fsCaminhoNFe = sPastaCnpj + CaminhoDeAscii(textos::kPastaNFe);
    fsCaminhoNFCe = sPastaCnpj + CaminhoDeAscii(textos::kPastaNFCe);
    for (const TCaminho* sPasta : {&fsCaminhoNFe, &fsCaminhoNFCe}) {
      if (!fSistema.DiretorioExiste(*sPasta)) {
        const TStatus status = fSistema.ForceDirectories(*sPasta);
        if (!status.bOk) {
          fFalhas.Registrar(0, *sPasta, status.sErro);
        }
      }
    }
  }

  void Copiar(const TListaCaminhos& sArquivos, TValidaChaveNFe& validaChave) {
    TRegistroCopias registro(sArquivos);
    TCopiasParalelas copias(fSistema, fnCopiasSimultaneas);
    // Month folders known to exist, by model and 20YYMM: 2 x 100 years x 13 months.
    std::vector<char> pastaPronta(2 * 100 * 13, 0);
    TCaminho sFile;
    for (std::size_t I = 0; I < sArquivos.Count(); ++I) {
      const TTrechoCaminho sEntrada = sArquivos[I];
      const int iTipo = Reconhecer(sEntrada);
      if (iTipo < 0) {
        fJanela.DefinirProgresso(Int32(I + 1));
        fJanela.ProcessMessages();
        continue;
      }
      const std::u16string sChave = ChaveDoArquivo(sEntrada);
      try {
        validaChave.SetChaveNFe(sChave);
      } catch (const EConvertError&) {
        continue;  // a key the check digit cannot weigh is passed over like any invalid key
      }
      if (validaChave.GetResultado().HasError) {
        continue;
      }
      const bool bNFe = validaChave.Modelo() == u"55";
      const std::u16string sAnoMes = u"20" + validaChave.Ano() + validaChave.Mes();
      sFile = (bNFe ? fsCaminhoNFe : fsCaminhoNFCe) + kSeparador + CaminhoDeAscii(sAnoMes);
      const std::size_t iPasta = (bNFe ? 0 : 1300) + StrToIntDef(validaChave.Ano(), 0) * 13 +
                                 StrToIntDef(validaChave.Mes(), 0);
      std::optional<std::string> sErroPasta;
      if (!pastaPronta[iPasta]) {
        if (!fSistema.DiretorioExiste(sFile)) {
          const TStatus status = fSistema.ForceDirectories(sFile);
          if (!status.bOk) {
            sErroPasta =
                Formatar(textos::kPastaNaoCriada, Utf8DeCaminho(sFile)) + ": " + status.sErro;
          }
        }
        pastaPronta[iPasta] = !sErroPasta;
      }
      if (sErroPasta) {
        fFalhas.Registrar(I + 1, sEntrada, *sErroPasta);
      } else {
        sFile.push_back(kSeparador);
        sFile.append(CaminhoDeAscii(sChave));
        sFile.append(TextosNativos().sTerminacao[static_cast<std::size_t>(iTipo)]);
        CopiarSemPerder(sArquivos, sFile, static_cast<std::uint32_t>(I), iTipo, registro, copias);
        Apurar(sArquivos, copias.Colher());
      }
      fJanela.DefinirProgresso(Int32(I + 1));
      fJanela.ProcessMessages();
    }
    Apurar(sArquivos, copias.Esperar());
  }

  // Counts the finished copies. A name whose first copy failed is free again for a later entry.
  void Apurar(const TListaCaminhos& sArquivos,
              const std::vector<TCopiasParalelas::TResultado>& resultados) {
    for (const auto& r : resultados) {
      if (r.status.bOk) {
        ++fResultado.nCopiados;
      } else {
        fFalhas.Registrar(std::uint64_t{r.iEntrada} + 1, sArquivos[r.iEntrada], r.status.sErro);
        fPrimeirasQueFalharam.insert(r.iEntrada);
      }
    }
  }

  // Copies entry I to sAlvo. A name this run already wrote is not overwritten by different
  // content: the file goes under the next number instead, or over the copy it equals. The
  // first copy of a name may run on a worker; the rare later ones wait for every copy under way
  // and run here, since they compare with what is on disk.
  void CopiarSemPerder(const TListaCaminhos& sArquivos, const TCaminho& sAlvo, std::uint32_t I,
                       int iTipo, TRegistroCopias& registro, TCopiasParalelas& copias) {
    const TTrechoCaminho sEntrada = sArquivos[I];
    const TRegistroCopias::TIdentidade id{NomeDoArquivo(sEntrada).substr(0, kTamanhoChave), iTipo};
    const std::optional<std::uint32_t> iPrimeira = registro.Procurar(id);
    if (!iPrimeira) {
      registro.Registrar(id, I);
      copias.Enfileirar(I, TCaminho(sEntrada), sAlvo);
      return;
    }
    Apurar(sArquivos, copias.Esperar());
    if (fPrimeirasQueFalharam.erase(*iPrimeira) > 0) {
      registro.Substituir(id, I);
      copias.Enfileirar(I, TCaminho(sEntrada), sAlvo);
      return;
    }
    const TCaminho sOrigem(sEntrada);
    std::uint32_t& nVariantes = registro.Variantes(*iPrimeira);
    std::uint32_t iEscolhida = nVariantes + 1;
    for (std::uint32_t n = 1; n <= nVariantes; ++n) {
      bool bIguais = false;
      if (fSistema.CompararArquivos(sOrigem, NomeNumerado(sAlvo, n), bIguais).bOk && bIguais) {
        iEscolhida = n;
        break;
      }
    }
    const TStatus status = fSistema.CopiarArquivo(sOrigem, NomeNumerado(sAlvo, iEscolhida));
    if (!status.bOk) {
      fFalhas.Registrar(std::uint64_t{I} + 1, sEntrada, status.sErro);
      return;
    }
    ++fResultado.nCopiados;
    nVariantes = std::max(nVariantes, iEscolhida);
  }

  const TCaminho& fsOrigem;
  const TCaminho& fsDestino;
  TJanelaOrganizacao& fJanela;
  TSistemaArquivos& fSistema;
  TRelogio fRelogio;
  TCaminho fsCaminhoNFe;
  TCaminho fsCaminhoNFCe;
  unsigned fnCopiasSimultaneas;
  TFalhas fFalhas;
  // Entries whose copy under the plain name failed: a later entry of that name takes it.
  std::unordered_set<std::uint32_t> fPrimeirasQueFalharam;
  TResultadoOrganizacao fResultado;
};

}  // namespace

TResultadoOrganizacao OrganizarArquivos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                        TJanelaOrganizacao& janela,
                                        const TOpcoesOrganizacao& opcoes) {
  // The texts are copied first: a window that processes messages during the run may change
  // the fields they came from.
  const TCaminho sOrigemRun = sOrigem;
  const TCaminho sDestinoRun = sDestino;
  return TOrganizacao(sOrigemRun, sDestinoRun, janela, opcoes).Executar();
}

}  // namespace ordivax
