#include "organize/organizar_arquivos.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "organize/conteudo_paralelo.h"
#include "organize/copias_paralelas.h"
#include "organize/lista_caminhos.h"
#include "organize/listar_arquivos.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr std::size_t kFalhasListadas = 10;
constexpr char kPastaExistente = 1;
constexpr char kPastaNova = 2;

// Recognition texts, tried in this order (every path holding the second also holds the third),
// and the ending each gives to the copy's name.
struct TReconhecimento {
  TTipoArquivo tipo;
  std::u16string_view sTexto;
  std::u16string_view sTerminacao;
};
constexpr std::array<TReconhecimento, 3> kTipos = {{
    {TTipoArquivo::Nota, u"-procNFe.xml", u"-nfe.xml"},
    {TTipoArquivo::Cancelamento, u"_110111_01-procEventoNFe.xml", u"-eve-canc.xml"},
    {TTipoArquivo::Evento, u"-procEventoNFe.xml", u"-eve-cce.xml"},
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

// The kind of file by the first recognition text found anywhere in the path (case-sensitive).
std::optional<TTipoArquivo> Reconhecer(TTrechoCaminho sCaminho) {
  const TTextosNativos& t = TextosNativos();
  for (std::size_t i = 0; i < t.sTexto.size(); ++i) {
    if (sCaminho.find(t.sTexto[i]) != TTrechoCaminho::npos) {
      return kTipos[i].tipo;
    }
  }
  return std::nullopt;
}

const TCaminho& Terminacao(TTipoArquivo tipo) {
  return TextosNativos().sTerminacao[static_cast<std::size_t>(tipo)];
}

// The first 44 characters (UTF-16 code units) of a file name; a shorter name whole.
std::u16string ChaveDoNome(TTrechoCaminho sNome) {
  const TTrechoCaminho sInicio = sNome.substr(0, kTamanhoChave);
  if (std::all_of(sInicio.begin(), sInicio.end(), [](auto c) { return c >= 0 && c < 0x80; })) {
    return std::u16string(sInicio.begin(), sInicio.end());
  }
  std::u16string sChave = Utf16DeCaminho(sNome);
  sChave.resize(std::min(sChave.size(), kTamanhoChave));
  return sChave;
}

std::u16string ChaveDoArquivo(TTrechoCaminho sCaminho) {
  return ChaveDoNome(NomeDoArquivo(sCaminho));
}

// A name that ends in ".xml", in any case: the files worth reading for their content.
bool TerminaEmXml(TTrechoCaminho sNome) {
  constexpr std::string_view kExtensao = ".xml";
  if (sNome.size() < kExtensao.size()) {
    return false;
  }
  const TTrechoCaminho sFim = sNome.substr(sNome.size() - kExtensao.size());
  for (std::size_t i = 0; i < kExtensao.size(); ++i) {
    auto c = sFim[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<TCaractereCaminho>(c - 'A' + 'a');
    }
    if (c != static_cast<TCaractereCaminho>(kExtensao[i])) {
      return false;
    }
  }
  return true;
}

// The documents recognised by content give the same kinds, and so the same endings, as the
// recognition texts of a name.
TTipoArquivo TipoDoDocumento(TDocumentoXml documento) {
  switch (documento) {
    case TDocumentoXml::Nota:
      return TTipoArquivo::Nota;
    case TDocumentoXml::Cancelamento:
      return TTipoArquivo::Cancelamento;
    case TDocumentoXml::Evento:
      break;
  }
  return TTipoArquivo::Evento;
}

// Month folder codes: 13 per year (months 1 to 12) and 100 years per model, NF-e first.
constexpr int kCodigosPorAno = 13;
constexpr int kCodigosPorModelo = 100 * kCodigosPorAno;

// The value of a two-digit field of a key the validator accepted (it holds digits only).
int DoisDigitos(const std::u16string& sCampo) {
  return (sCampo[0] - u'0') * 10 + (sCampo[1] - u'0');
}

std::string Formatar(std::string_view sModelo, std::string_view sValor) {
  std::string s(sModelo);
  const auto iPos = s.find('%');
  s.replace(iPos, 2, sValor);
  return s;
}

// Which copies this run has written, so that several files mapping to one name are all kept.
// A name is identified by the key and the kind of file; the table stores only the index of the
// listing entry that first wrote it and reads the name back from the run's record.
class TRegistroCopias {
 public:
  // The run's record outlives the registry.
  explicit TRegistroCopias(const TRegistroOrganizacao& registro) : fRegistro(registro) {}

  struct TIdentidade {
    TTrechoCaminho sChave;
    std::optional<TTipoArquivo> tipo;
    bool operator==(const TIdentidade&) const = default;
  };

  // The kind comes from the entry's decision: recognition runs once per entry.
  TIdentidade IdentidadeDe(std::size_t iEntrada) const {
    return {fRegistro.TrechoChave(iEntrada), fRegistro.decisoes[iEntrada].tipo};
  }

  // The entry that first wrote this name in the run, if any.
  std::optional<std::uint32_t> Procurar(const TIdentidade& id) const {
    if (fSlots.empty()) {
      return std::nullopt;
    }
    const std::uint32_t iSlot = fSlots[Posicao(id, Hash(id))];
    if (iSlot == 0) {
      return std::nullopt;
    }
    return iSlot - 1;
  }

  void Registrar(const TIdentidade& id, std::uint32_t iEntrada) {
    if ((fnUsados + 1) * 2 > fSlots.size()) {
      Crescer();
    }
    const std::uint64_t h = Hash(id);
    const std::size_t i = Posicao(id, h);
    fSlots[i] = iEntrada + 1;
    fMarcas[i] = Marca(h);
    ++fnUsados;
  }

  // The entries that hold the name's targets in this run: [n - 1] holds number n (1: the plain
  // name).
  std::vector<std::uint32_t>& Variantes(std::uint32_t iPrimeira) {
    return fVariantes.try_emplace(iPrimeira, std::vector<std::uint32_t>{iPrimeira}).first->second;
  }

 private:
  static std::uint64_t Hash(const TIdentidade& id) {
    const std::uint64_t iTipo = id.tipo ? static_cast<std::uint64_t>(*id.tipo) + 1 : 0;
    std::uint64_t h = 1469598103934665603ull ^ iTipo;
    for (auto c : id.sChave) {
      h = (h ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    }
    return h ^ (h >> 29);
  }
  static std::uint32_t Marca(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32); }

  // The slot of id: the one holding it, or the empty one where it belongs. A slot's mark (the
  // high bits of its hash) spares reading back the names of most other slots on the way.
  std::size_t Posicao(const TIdentidade& id, std::uint64_t h) const {
    const std::size_t nMascara = fSlots.size() - 1;
    const std::uint32_t iMarca = Marca(h);
    for (std::size_t i = h & nMascara;; i = (i + 1) & nMascara) {
      const std::uint32_t iSlot = fSlots[i];
      if (iSlot == 0 || (fMarcas[i] == iMarca && IdentidadeDe(iSlot - 1) == id)) {
        return i;
      }
    }
  }

  void Crescer() {
    const std::size_t nNovo = std::max<std::size_t>(64, fSlots.size() * 2);
    std::vector<std::uint32_t> antigos(nNovo, 0);
    std::vector<std::uint32_t> marcasAntigas(nNovo, 0);
    antigos.swap(fSlots);
    marcasAntigas.swap(fMarcas);
    for (std::uint32_t iSlot : antigos) {
      if (iSlot != 0) {
        const TIdentidade id = IdentidadeDe(iSlot - 1);
        const std::uint64_t h = Hash(id);
        const std::size_t i = Posicao(id, h);
        fSlots[i] = iSlot;
        fMarcas[i] = Marca(h);
      }
    }
  }

  const TRegistroOrganizacao& fRegistro;
  std::vector<std::uint32_t> fSlots;
  std::vector<std::uint32_t> fMarcas;
  std::size_t fnUsados = 0;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> fVariantes;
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
        fnCopiasSimultaneas(opcoes.nCopiasSimultaneas),
        fbSimular(opcoes.bSimular),
        fbConteudo(opcoes.bConteudo),
        fsNaoListar(opcoes.sNaoListar) {}

  TResultadoOrganizacao Executar() {
    auto registro = std::make_shared<TRegistroOrganizacao>();
    fRegistro = registro.get();
    fResultado.registro = registro;
    registro->sOrigem = fsOrigem;
    registro->bSimulado = fbSimular;

    fJanela.DefinirProgresso(0);
    TValidaChaveNFe validaChave(u"", fRelogio);
    TRestauraCursor restaura(fJanela);

    if (const std::optional<std::string_view> sRecusa = TestarEntradas()) {
      registro->sInterrompido = std::string(*sRecusa);
      fResultado.fim = TFimOrganizacao::EntradaInvalida;
      return fResultado;
    }
    fJanela.DefinirStatus(std::string(textos::kOrganizando));
    fJanela.DefinirCursor(TCursor::crHourGlass);

    TListaCaminhos& sArquivos = registro->arquivos;
    ListarArquivos(fsOrigem, true, sArquivos, fSistema, fIdDestino);
    DeixarDeFora(sArquivos);
    fResultado.nListados = sArquivos.Count();
    fJanela.DefinirMaximo(Int32(sArquivos.Count()));

    registro->decisoes.assign(sArquivos.Count(), TDecisao{});
    if (fbConteudo) {
      PrepararConteudo(sArquivos);
    }
    if (const std::optional<std::string> sErro = AcharEmitente(sArquivos, validaChave)) {
      fJanela.ShowMessage(*sErro);
      registro->decisoes.clear();
      registro->sInterrompido = *sErro;
      fResultado.fim = TFimOrganizacao::EmitenteInvalido;
      return fResultado;
    }
    CriarPastasDoEmitente(validaChave.Cnpj());
    Decidir(sArquivos, validaChave);

    for (const TDecisao& d : registro->decisoes) {
      ++fResultado.nPorSituacao[static_cast<std::size_t>(d.situacao)];
    }
    fResultado.nCopiados = fResultado.Contar(TSituacao::Copiado);
    fResultado.nFalhas = fFalhas.nTotal;
    if (fbSimular) {
      fJanela.DefinirStatus(std::string(textos::kSimulacaoConcluida));
    } else if (fFalhas.nTotal == 0) {
      fJanela.DefinirStatus(std::string(textos::kSucesso));
    } else {
      fJanela.DefinirStatus(Formatar(textos::kConcluidaComFalhas, std::to_string(fFalhas.nTotal)));
    }
    if (fFalhas.nTotal > 0) {
      fJanela.ShowMessage(fFalhas.Relatorio());
    }
    fResultado.fim = fFalhas.nTotal == 0 ? TFimOrganizacao::Sucesso : TFimOrganizacao::ComFalhas;
    return fResultado;
  }

 private:
  static std::int32_t Int32(std::size_t n) {
    return static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
  }

  std::string_view Recusar(std::string_view sTexto) {
    fJanela.ShowMessage(std::string(sTexto));
    fJanela.DefinirStatus(std::string(sTexto));
    return sTexto;
  }

  // The text of the first input check that fails, shown in the box and the status line.
  std::optional<std::string_view> TestarEntradas() {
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
    fIdDestino = PastaDeFora();
    if (fIdDestino && IdDaPasta(fsOrigem) == fIdDestino) {
      return Recusar(textos::kDestinoEhOrigem);
    }
    return std::nullopt;
  }

  // The identity of a folder; none when the system will not give it (it then matches nothing).
  std::optional<TIdPasta> IdDaPasta(const TCaminho& sPasta) {
    std::unique_ptr<TBuscaPasta> busca = fSistema.AbrirBusca(sPasta);
    if (!busca) {
      return std::nullopt;
    }
    const TIdPasta id = busca->Id();
    return id == TIdPasta{} ? std::nullopt : std::optional<TIdPasta>(id);
  }

  // Recognising by content, the destination must never be a source: a numbered copy listed first
  // could otherwise be written over its plain-named sibling before that one is read. Its folder
  // is left out of the listing; being the source itself, it is refused with the inputs.
  std::optional<TIdPasta> PastaDeFora() { return fbConteudo ? IdDaPasta(fsDestino) : std::nullopt; }

  // Recognises every name first, then hands the ".xml" files no name rule recognised to the
  // workers that read their content.
  void PrepararConteudo(const TListaCaminhos& sArquivos) {
    std::vector<std::uint32_t> candidatos;
    for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
      TDecisao& d = fRegistro->decisoes[i];
      d.tipo = Reconhecer(sArquivos[i]);
      if (!d.tipo && TerminaEmXml(NomeDoArquivo(sArquivos[i]))) {
        candidatos.push_back(static_cast<std::uint32_t>(i));
      }
    }
    fConteudo = std::make_unique<TConteudoParalelo>(fSistema, sArquivos, std::move(candidatos),
                                                    fnCopiasSimultaneas);
  }

  // Settles how entry I is recognised: by name, or by content when asked and the name rule
  // passed it over. Runs once per entry, in listing order.
  void ReconhecerEntrada(std::size_t I) {
    TDecisao& d = fRegistro->decisoes[I];
    if (!fConteudo) {
      d.tipo = Reconhecer(fRegistro->arquivos[I]);
      return;
    }
    if (fkConteudo >= fConteudo->Count() || fConteudo->Entrada(fkConteudo) != I) {
      return;  // recognised by name (or not an XML) when the content was prepared
    }
    TConteudoParalelo::TResultado r = fConteudo->Obter(fkConteudo++);
    if (r.sFalha) {
      Falhar(static_cast<std::uint32_t>(I), fRegistro->arquivos[I], *r.sFalha);
    } else if (!r.reconhecimento.documento) {
      d.iMotivo = Motivo(r.reconhecimento.sMotivo);
    } else {
      d.tipo = TipoDoDocumento(*r.reconhecimento.documento);
      fRegistro->chavesDoConteudo.Acrescentar(CaminhoDeUtf8(r.reconhecimento.sChave));
      d.iChave = static_cast<std::uint32_t>(fRegistro->chavesDoConteudo.Count());
    }
  }

  // Leaves the report this run writes out of its own listing, should it lie in the source.
  void DeixarDeFora(TListaCaminhos& sArquivos) {
    if (fsNaoListar.empty()) {
      return;
    }
    const TTrechoCaminho sNome = NomeDoArquivo(fsNaoListar);
    std::optional<std::size_t> iFora;
    for (std::size_t i = 0; i < sArquivos.Count() && !iFora; ++i) {
      if (NomeDoArquivo(sArquivos[i]) == sNome &&
          fSistema.MesmoArquivo(TCaminho(sArquivos[i]), fsNaoListar)) {
        iFora = i;
      }
    }
    if (!iFora) {
      return;
    }
    TListaCaminhos sFiltrados;
    for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
      if (i != *iFora) {
        sFiltrados.Acrescentar(sArquivos[i]);
      }
    }
    sArquivos = std::move(sFiltrados);
  }

  // The first recognised entry decides the issuer's folder for the whole run; the message of
  // its refusal, if it is refused. When nothing is recognised the validator still holds the
  // failure of its empty key.
  std::optional<std::string> AcharEmitente(const TListaCaminhos& sArquivos,
                                           TValidaChaveNFe& validaChave) {
    for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
      // What is recognised here is kept: recognition runs once per entry.
      fnReconhecidos = i + 1;
      ReconhecerEntrada(i);
      if (!fRegistro->decisoes[i].tipo) {
        continue;
      }
      try {
        validaChave.SetChaveNFe(fRegistro->Chave(i));
      } catch (const EConvertError& e) {
        return std::string(e.what());
      }
      break;
    }
    const TReturnBoolean resultado = validaChave.GetResultado();
    if (resultado.HasError) {
      return Utf16ParaUtf8(resultado.Mensage);
    }
    return std::nullopt;
  }

  void CriarPastasDoEmitente(const std::u16string& sCnpj) {
    const TCaminho sPastaCnpj = fsDestino + kSeparador + CaminhoDeAscii(sCnpj) + kSeparador;
    fRegistro->sCaminhoNFe = sPastaCnpj + CaminhoDeAscii(textos::kPastaNFe);
    fRegistro->sCaminhoNFCe = sPastaCnpj + CaminhoDeAscii(textos::kPastaNFCe);
    if (fbSimular) {
      return;
    }
    for (const TCaminho* sPasta : {&fRegistro->sCaminhoNFe, &fRegistro->sCaminhoNFCe}) {
      if (!fSistema.DiretorioExiste(*sPasta)) {
        const TStatus status = fSistema.ForceDirectories(*sPasta);
        if (!status.bOk) {
          fFalhas.Registrar(0, *sPasta, status.sErro);
        }
      }
    }
  }

  // Reasons are few and repeat (the validator's seven messages): each is stored once.
  std::uint32_t Motivo(const std::string& sMotivo) {
    const auto [it, bNovo] =
        fIndiceMotivos.try_emplace(sMotivo, static_cast<std::uint32_t>(fRegistro->motivos.size()));
    if (bNovo) {
      fRegistro->motivos.push_back(sMotivo);
    }
    return it->second;
  }

  void Falhar(std::uint32_t I, TTrechoCaminho sEntrada, const std::string& sMotivo) {
    fRegistro->decisoes[I].situacao = TSituacao::Falhou;
    fRegistro->decisoes[I].iMotivo = Motivo(sMotivo);
    fFalhas.Registrar(std::uint64_t{I} + 1, sEntrada, sMotivo);
  }

  // The second pass: settles every entry into its decision, in listing order, and hands the
  // copies to the workers. The window is kept alive from the first decision on.
  void Decidir(const TListaCaminhos& sArquivos, TValidaChaveNFe& validaChave) {
    std::vector<TDecisao>& decisoes = fRegistro->decisoes;
    TRegistroCopias registro(*fRegistro);
    TCopiasParalelas copias(fSistema, fnCopiasSimultaneas, fbSimular);
    // Month folders known to exist (or, in a preview, looked at), by their code: kPastaNova when
    // the folder was not there, so that nothing in it needs comparing but what this run writes,
    // which the registry of copies knows.
    std::vector<char> pastaPronta(CodigoPasta(false, 99, 12) + 1, 0);
    TCaminho sFile;
    for (std::size_t I = 0; I < sArquivos.Count(); ++I) {
      const TTrechoCaminho sEntrada = sArquivos[I];
      TDecisao& d = decisoes[I];
      if (I >= fnReconhecidos) {
        ReconhecerEntrada(I);
      }
      if (!d.tipo) {
        fJanela.DefinirProgresso(Int32(I + 1));
        fJanela.ProcessMessages();
        continue;
      }
      // The key is found once, from the name or the content; the name's identity is read from
      // the same place.
      const TTrechoCaminho sTrechoChave = fRegistro->TrechoChave(I);
      const std::u16string sChave = fRegistro->Chave(I);
      std::optional<std::string> sRecusa;
      try {
        validaChave.SetChaveNFe(sChave);
        if (validaChave.GetResultado().HasError) {
          sRecusa = Utf16ParaUtf8(validaChave.GetResultado().Mensage);
        }
      } catch (const EConvertError& e) {
        sRecusa = e.what();  // a key the check digit cannot weigh is refused like any other
      }
      if (sRecusa) {
        d.situacao = TSituacao::ChaveInvalida;
        d.iMotivo = Motivo(*sRecusa);
        continue;
      }
      const bool bNFe = validaChave.Modelo() == u"55";
      d.iPasta = CodigoPasta(bNFe, DoisDigitos(validaChave.Ano()), DoisDigitos(validaChave.Mes()));
      sFile = fRegistro->PastaMes(d.iPasta);
      std::optional<std::string> sErroPasta;
      if (!pastaPronta[d.iPasta]) {
        const bool bExiste = fSistema.DiretorioExiste(sFile);
        if (!fbSimular && !bExiste) {
          const TStatus status = fSistema.ForceDirectories(sFile);
          if (!status.bOk) {
            sErroPasta =
                Formatar(textos::kPastaNaoCriada, Utf8DeCaminho(sFile)) + ": " + status.sErro;
          }
        }
        pastaPronta[d.iPasta] = sErroPasta ? 0 : bExiste ? kPastaExistente : kPastaNova;
      }
      const auto i = static_cast<std::uint32_t>(I);
      if (sErroPasta) {
        d.nNumero = 1;
        Falhar(i, sEntrada, *sErroPasta);
      } else {
        sFile.push_back(kSeparador);
        sFile.append(CaminhoDeAscii(sChave));
        sFile.append(Terminacao(*d.tipo));
        DecidirNome(sArquivos, sTrechoChave, sFile, i, registro, copias,
                    pastaPronta[d.iPasta] == kPastaNova);
        if (I % 256 == 0) {
          Apurar(sArquivos, copias.Colher());  // now and then, so that few results pile up
        }
      }
      fJanela.DefinirProgresso(Int32(I + 1));
      fJanela.ProcessMessages();
    }
    Apurar(sArquivos, copias.Esperar());
  }

  // The situations of the finished tasks.
  void Apurar(const TListaCaminhos& sArquivos,
              const std::vector<TCopiasParalelas::TResultado>& resultados) {
    for (const auto& r : resultados) {
      if (r.situacao == TSituacao::Falhou) {
        Falhar(r.iEntrada, sArquivos[r.iEntrada], r.sMotivo);
      } else {
        fRegistro->decisoes[r.iEntrada].situacao = r.situacao;
      }
    }
  }

  // Chooses the target name of entry I, whose plain target is sAlvo and whose key is
  // sChaveDoNome. The first entry of a name
  // takes the plain name; a later one whose bytes equal those of an entry that holds one of the
  // name's targets is settled as equal (nothing written); any other takes a name freed by a
  // failed copy, or the next number. The first entry of a name goes to a worker at once; the
  // rare later ones wait for the tasks under way, since they need their outcome.
  void DecidirNome(const TListaCaminhos& sArquivos, TTrechoCaminho sChaveDoNome,
                   const TCaminho& sAlvo, std::uint32_t I, TRegistroCopias& registro,
                   TCopiasParalelas& copias, bool bPastaNova) {
    TDecisao& d = fRegistro->decisoes[I];
    const TTrechoCaminho sEntrada = sArquivos[I];
    const TRegistroCopias::TIdentidade id{sChaveDoNome, d.tipo};
    const std::optional<std::uint32_t> iPrimeira = registro.Procurar(id);
    if (!iPrimeira) {
      registro.Registrar(id, I);
      d.nNumero = 1;
      copias.Enfileirar(I, TCaminho(sEntrada), sAlvo, bPastaNova);
      return;
    }
    Apurar(sArquivos, copias.Esperar());
    std::vector<std::uint32_t>& variantes = registro.Variantes(*iPrimeira);
    const TCaminho sOrigem(sEntrada);
    std::optional<std::uint32_t> nLivre;
    for (std::uint32_t n = 1; n <= variantes.size(); ++n) {
      const std::uint32_t iDono = variantes[n - 1];
      if (fRegistro->decisoes[iDono].situacao == TSituacao::Falhou) {
        nLivre = nLivre.value_or(n);
        continue;
      }
      bool bIguais = false;
      const TStatus status =
          fSistema.CompararArquivos(sOrigem, TCaminho(sArquivos[iDono]), bIguais);
      if (!status.bOk) {
        Falhar(I, sEntrada, status.sErro);
        return;
      }
      if (bIguais) {
        d.nNumero = n;
        d.situacao = TSituacao::IgualAoExistente;
        return;
      }
    }
    if (nLivre) {
      variantes[*nLivre - 1] = I;
    } else {
      variantes.push_back(I);
    }
    d.nNumero = nLivre.value_or(static_cast<std::uint32_t>(variantes.size()));
    copias.Enfileirar(I, sOrigem, NomeNumerado(sAlvo, d.nNumero), bPastaNova);
  }

  const TCaminho& fsOrigem;
  const TCaminho& fsDestino;
  TJanelaOrganizacao& fJanela;
  TSistemaArquivos& fSistema;
  TRelogio fRelogio;
  unsigned fnCopiasSimultaneas;
  bool fbSimular;
  bool fbConteudo;
  TCaminho fsNaoListar;
  TRegistroOrganizacao* fRegistro = nullptr;  // owned by fResultado
  std::size_t fnReconhecidos = 0;             // entries recognised by the first pass
  std::optional<TIdPasta> fIdDestino;         // left out of the listing
  std::unordered_map<std::string, std::uint32_t> fIndiceMotivos;
  TFalhas fFalhas;
  TResultadoOrganizacao fResultado;
  // Declared after the record it reads (held by fResultado): its workers stop first.
  std::unique_ptr<TConteudoParalelo> fConteudo;
  std::size_t fkConteudo = 0;  // the next of its files the run takes
};

std::string Plural(std::size_t n, std::string_view sSingular, std::string_view sPlural) {
  return std::to_string(n) + " " + std::string(n == 1 ? sSingular : sPlural);
}

}  // namespace

std::string_view TextoSituacao(TSituacao situacao) {
  switch (situacao) {
    case TSituacao::Copiado:
      return "copiado";
    case TSituacao::IgualAoExistente:
      return "igual ao existente";
    case TSituacao::NaoReconhecido:
      return "não reconhecido";
    case TSituacao::ChaveInvalida:
      return "chave inválida";
    case TSituacao::Falhou:
      return "falhou";
    case TSituacao::Interrompido:
      return "interrompido";
  }
  return "";
}

std::uint16_t CodigoPasta(bool bNFe, int iAno, int iMes) {
  return static_cast<std::uint16_t>((bNFe ? 0 : kCodigosPorModelo) + iAno * kCodigosPorAno + iMes);
}

std::u16string TRegistroOrganizacao::Chave(std::size_t i) const {
  if (i >= decisoes.size() || !decisoes[i].tipo) {
    return {};
  }
  if (decisoes[i].iChave != 0) {
    return Utf16DeCaminho(chavesDoConteudo[decisoes[i].iChave - 1]);
  }
  return ChaveDoArquivo(arquivos[i]);
}

TTrechoCaminho TRegistroOrganizacao::TrechoChave(std::size_t i) const {
  if (decisoes[i].iChave != 0) {
    return chavesDoConteudo[decisoes[i].iChave - 1];
  }
  return NomeDoArquivo(arquivos[i]).substr(0, kTamanhoChave);
}

TCaminho TRegistroOrganizacao::Destino(std::size_t i) const {
  if (i >= decisoes.size() || decisoes[i].nNumero == 0 || !decisoes[i].tipo) {
    return {};
  }
  const TDecisao& d = decisoes[i];
  TCaminho s = PastaMes(d.iPasta);
  s.push_back(kSeparador);
  s.append(CaminhoDeAscii(Chave(i)));
  s.append(Terminacao(*d.tipo));
  return NomeNumerado(s, d.nNumero);
}

TCaminho TRegistroOrganizacao::PastaMes(std::uint16_t iPasta) const {
  const bool bNFe = iPasta < kCodigosPorModelo;
  const int iResto = iPasta % kCodigosPorModelo;
  const int iAno = iResto / kCodigosPorAno;
  const int iMes = iResto % kCodigosPorAno;
  const char sAnoMes[] = {'2',
                          '0',
                          static_cast<char>('0' + iAno / 10),
                          static_cast<char>('0' + iAno % 10),
                          static_cast<char>('0' + iMes / 10),
                          static_cast<char>('0' + iMes % 10)};
  TCaminho s = bNFe ? sCaminhoNFe : sCaminhoNFCe;
  s.push_back(kSeparador);
  s.append(std::begin(sAnoMes), std::end(sAnoMes));
  return s;
}

std::string LinhaResumo(const TResultadoOrganizacao& r) {
  if (r.nListados == 0) {
    return {};
  }
  return Plural(r.nListados, "listado", "listados") + ": " +
         Plural(r.Contar(TSituacao::Copiado), "copiado", "copiados") + ", " +
         Plural(r.Contar(TSituacao::IgualAoExistente), "igual ao existente",
                "iguais ao existente") +
         ", " + Plural(r.Contar(TSituacao::NaoReconhecido), "não reconhecido", "não reconhecidos") +
         ", " +
         Plural(r.Contar(TSituacao::ChaveInvalida), "com chave inválida", "com chave inválida") +
         ", " + Plural(r.Contar(TSituacao::Falhou), "falha", "falhas");
}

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
