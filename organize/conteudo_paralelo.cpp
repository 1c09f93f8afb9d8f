#include "organize/conteudo_paralelo.h"

#include <algorithm>
#include <exception>

#include "conteudo/textos.h"

namespace ordivax {

TConteudoParalelo::TConteudoParalelo(TFontesEntradas& fontes, std::vector<std::uint32_t> entradas,
                                     unsigned nSimultaneas)
    : fFontes(fontes),
      fEntradas(std::move(entradas)),
      fEstados(std::make_unique<std::atomic<std::uint8_t>[]>(fEntradas.size())),
      fResultados(fEntradas.size()) {
  for (std::size_t k = 0; k < fEntradas.size(); ++k) {
    fEstados[k].store(kLivre, std::memory_order_relaxed);
  }
  unsigned n = nSimultaneas != 0 ? nSimultaneas : std::max(1u, std::thread::hardware_concurrency());
  if (n <= 1 || fEntradas.size() < 2) {
    return;
  }
  n = static_cast<unsigned>(std::min<std::size_t>(n, fEntradas.size()));
  fTrabalhadores.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    fTrabalhadores.emplace_back([this] { Trabalhar(); });
  }
}

TConteudoParalelo::~TConteudoParalelo() {
  fbParar.store(true);
  for (std::thread& t : fTrabalhadores) {
    t.join();
  }
}

TConteudoParalelo::TResultado TConteudoParalelo::Reconhecer(std::size_t k) {
  // One buffer per thread, reused from file to file.
  thread_local std::string sConteudo;
  TResultado r;
  try {
    bool bGrandeDemais = false;
    const TStatus status = fFontes.Ler(fEntradas[k], kMaximoXml, sConteudo, bGrandeDemais);
    if (!status.bOk) {
      r.sFalha = status.sErro;
    } else if (bGrandeDemais) {
      r.reconhecimento.sMotivo = textos_conteudo::kGrandeDemais;
    } else {
      r.reconhecimento = ReconhecerXml(sConteudo);
    }
  } catch (const std::exception& e) {
    r.sFalha = e.what();  // memory ran out reading or parsing this file
  }
  if (sConteudo.capacity() > 4 * kMaximoXml) {
    std::string().swap(sConteudo);
  }
  return r;
}

void TConteudoParalelo::Trabalhar() {
  while (!fbParar.load(std::memory_order_relaxed)) {
    const std::size_t k = fProximo.fetch_add(1, std::memory_order_relaxed);
    if (k >= fEntradas.size()) {
      return;
    }
    std::uint8_t iLivre = kLivre;
    if (!fEstados[k].compare_exchange_strong(iLivre, kEmAndamento, std::memory_order_acquire)) {
      continue;  // the caller's thread took it
    }
    fResultados[k] = Reconhecer(k);
    fEstados[k].store(kPronto, std::memory_order_release);
    fEstados[k].notify_all();
  }
}

TConteudoParalelo::TResultado TConteudoParalelo::Obter(std::size_t k) {
  std::uint8_t iLivre = kLivre;
  if (fEstados[k].compare_exchange_strong(iLivre, kEmAndamento, std::memory_order_acquire)) {
    return Reconhecer(k);
  }
  for (std::uint8_t i = fEstados[k].load(std::memory_order_acquire); i != kPronto;
       i = fEstados[k].load(std::memory_order_acquire)) {
    fEstados[k].wait(i, std::memory_order_acquire);
  }
  return std::move(fResultados[k]);
}

}  // namespace ordivax
