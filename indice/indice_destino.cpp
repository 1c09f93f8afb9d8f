#include "indice/indice_destino.h"

#include <algorithm>

#include "indice/textos.h"

namespace ordivax::indice {

namespace {

// The file: the mark, the version, when it was written, the source folder, the records (each
// its facts, then its two paths), and the FNV-1a digest of everything before it. Numbers are
// little-endian, whatever the machine.
constexpr std::string_view kMarca = "ORDIVAX-INDICE\n";
constexpr std::int64_t kSegundo = 1'000'000'000;

std::uint64_t Resumo(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : s) {
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return h;
}

void Numero(std::string& s, std::uint64_t n) {
  for (int i = 0; i < 8; ++i) {
    s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  }
}

void Texto(std::string& s, std::string_view t) {
  Numero(s, t.size());
  s.append(t);
}

void Fatos(std::string& s, const TFatosArquivo& f) {
  Numero(s, f.nTamanho);
  Numero(s, static_cast<std::uint64_t>(f.iModificacao));
  Numero(s, static_cast<std::uint64_t>(f.iMudanca));
  Numero(s, f.bMudancaConhecida ? 1 : 0);
  Numero(s, f.iDispositivo);
  Numero(s, f.iArquivo);
}

// Reads what was written, never past the end: every read says whether it could.
class TLeitor {
 public:
  explicit TLeitor(std::string_view s) : fs(s) {}

  bool Numero(std::uint64_t& n) {
    if (fs.size() - fi < 8) {
      return false;
    }
    n = 0;
    for (int i = 7; i >= 0; --i) {
      n = (n << 8) | static_cast<unsigned char>(fs[fi + static_cast<std::size_t>(i)]);
    }
    fi += 8;
    return true;
  }
  bool Texto(std::string& t) {
    std::uint64_t n = 0;
    if (!Numero(n) || n > fs.size() - fi) {
      return false;
    }
    t.assign(fs.substr(fi, static_cast<std::size_t>(n)));
    fi += static_cast<std::size_t>(n);
    return true;
  }
  bool Fatos(TFatosArquivo& f) {
    std::uint64_t iModificacao = 0;
    std::uint64_t iMudanca = 0;
    std::uint64_t bConhecida = 0;
    if (!Numero(f.nTamanho) || !Numero(iModificacao) || !Numero(iMudanca) || !Numero(bConhecida) ||
        bConhecida > 1 || !Numero(f.iDispositivo) || !Numero(f.iArquivo)) {
      return false;
    }
    f.iModificacao = static_cast<std::int64_t>(iModificacao);
    f.iMudanca = static_cast<std::int64_t>(iMudanca);
    f.bMudancaConhecida = bConhecida == 1;
    return true;
  }
  std::size_t Restante() const { return fs.size() - fi; }

 private:
  std::string_view fs;
  std::size_t fi = 0;
};

// Whether a time may be trusted against the index's: known, and before the second it was
// written in.
bool AntesDoIndice(std::int64_t iTempo, std::int64_t iEscrito) {
  return iTempo / kSegundo < iEscrito / kSegundo;
}

}  // namespace

const TRegistroIndice* TIndiceDestino::Procurar(std::string_view sAlvo) const {
  const auto it =
      std::lower_bound(registros.begin(), registros.end(), sAlvo,
                       [](const TRegistroIndice& r, std::string_view s) { return r.sAlvo < s; });
  return it != registros.end() && it->sAlvo == sAlvo ? &*it : nullptr;
}

void TIndiceDestino::Ordenar() {
  std::stable_sort(
      registros.begin(), registros.end(),
      [](const TRegistroIndice& a, const TRegistroIndice& b) { return a.sAlvo < b.sAlvo; });
  // The last record of a target is the newest.
  std::vector<TRegistroIndice> unicos;
  unicos.reserve(registros.size());
  for (TRegistroIndice& r : registros) {
    if (!unicos.empty() && unicos.back().sAlvo == r.sAlvo) {
      unicos.back() = std::move(r);
    } else {
      unicos.push_back(std::move(r));
    }
  }
  registros = std::move(unicos);
}

std::string EscreverIndice(TIndiceDestino indice) {
  indice.Ordenar();
  std::string s(kMarca);
  Numero(s, kVersaoIndice);
  Numero(s, static_cast<std::uint64_t>(indice.iEscrito));
  Texto(s, indice.sOrigem);
  Numero(s, indice.registros.size());
  for (const TRegistroIndice& r : indice.registros) {
    Fatos(s, r.origem);
    Fatos(s, r.alvo);
    Texto(s, r.sAlvo);
    Texto(s, r.sOrigem);
  }
  Numero(s, Resumo(s));
  return s;
}

TLeituraIndice LerIndice(std::string_view sBytes, std::string_view sOrigem) {
  TLeituraIndice r;
  const auto recusar = [&](std::string_view sMotivo) {
    r.indice.reset();
    r.sMotivo = sMotivo;
    return r;
  };
  if (!sBytes.starts_with(kMarca)) {
    return recusar(textos_indice::kNaoEhIndice);
  }
  if (sBytes.size() < kMarca.size() + 16) {
    return recusar(textos_indice::kDanificado);
  }
  TLeitor leitor(sBytes.substr(kMarca.size()));
  std::uint64_t iVersao = 0;
  leitor.Numero(iVersao);
  if (iVersao != kVersaoIndice) {
    return recusar(textos_indice::kOutraVersao);
  }
  // The digest first: nothing of a damaged index is believed.
  std::uint64_t iResumo = 0;
  TLeitor fim(sBytes.substr(sBytes.size() - 8));
  fim.Numero(iResumo);
  if (iResumo != Resumo(sBytes.substr(0, sBytes.size() - 8))) {
    return recusar(textos_indice::kDanificado);
  }
  TIndiceDestino indice;
  std::uint64_t iEscrito = 0;
  std::uint64_t n = 0;
  if (!leitor.Numero(iEscrito) || !leitor.Texto(indice.sOrigem) || !leitor.Numero(n)) {
    return recusar(textos_indice::kDanificado);
  }
  indice.iEscrito = static_cast<std::int64_t>(iEscrito);
  if (indice.sOrigem != sOrigem) {
    return recusar(textos_indice::kOutraOrigem);
  }
  // Each record takes at least its facts and two lengths: a count beyond the bytes is a lie.
  constexpr std::size_t kMinimo = 2 * 6 * 8 + 2 * 8;
  if (n > leitor.Restante() / kMinimo) {
    return recusar(textos_indice::kDanificado);
  }
  indice.registros.resize(static_cast<std::size_t>(n));
  for (TRegistroIndice& reg : indice.registros) {
    if (!leitor.Fatos(reg.origem) || !leitor.Fatos(reg.alvo) || !leitor.Texto(reg.sAlvo) ||
        !leitor.Texto(reg.sOrigem)) {
      return recusar(textos_indice::kDanificado);
    }
  }
  if (leitor.Restante() != 8) {
    return recusar(textos_indice::kDanificado);
  }
  // Written sorted and each target once: anything else was not written by a run.
  for (std::size_t i = 1; i < indice.registros.size(); ++i) {
    if (!(indice.registros[i - 1].sAlvo < indice.registros[i].sAlvo)) {
      return recusar(textos_indice::kDanificado);
    }
  }
  r.indice = std::move(indice);
  return r;
}

bool IgualPeloIndice(const TRegistroIndice& registro, const TFatosArquivo& origemAgora,
                     const TFatosArquivo& alvoAgora, std::int64_t iEscrito) {
  for (const TFatosArquivo* f : {&registro.origem, &registro.alvo, &origemAgora, &alvoAgora}) {
    if (!f->bMudancaConhecida || !AntesDoIndice(f->iModificacao, iEscrito) ||
        !AntesDoIndice(f->iMudanca, iEscrito)) {
      return false;
    }
  }
  // The source copied then, and the target written then, both as they were.
  return registro.origem == origemAgora && registro.alvo == alvoAgora &&
         registro.origem.nTamanho == registro.alvo.nTamanho;
}

}  // namespace ordivax::indice
