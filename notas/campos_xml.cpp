/*
 * Follows an XML reader's events and keeps the first text found at each of a list of paths. The
 * constructor splits the paths into names; Inicio stacks the open elements and starts a capture
 * where Casa finds the stack equal to a path. Texto appends to the captured values and Fim trims
 * them. All three share the stack and the captures' depth, so events must come in document order.
 */
#include "notas/campos_xml.h"

#include <algorithm>

#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

// A fiscal document nests a dozen levels at most.
constexpr std::size_t kProfundidadeMaxima = 64;

}  // namespace

TLeitorCampos::TLeitorCampos(std::string_view sNamespace,
                             std::span<const std::string_view> caminhos)
    : fsNamespace(sNamespace), fValores(caminhos.size()) {
  fCaminhos.reserve(caminhos.size());
  for (std::string_view s : caminhos) {
    TCaminho c;
    if (!s.empty() && s.front() == '?') {
      c.bOpcional = true;
      s.remove_prefix(1);
    }
    while (!s.empty()) {
      const std::size_t i = s.find('/');
      const std::string_view sNome = s.substr(0, i);
      if (sNome.starts_with('@')) {
        c.sAtributo = sNome.substr(1);
      } else {
        c.nomes.push_back(sNome);
      }
      s = i == std::string_view::npos ? std::string_view() : s.substr(i + 1);
    }
    fCaminhos.push_back(std::move(c));
  }
}

bool TLeitorCampos::Casa(const TCaminho& c) const {
  std::size_t iCaminho = 0;
  if (fPilha.size() + 1 == c.nomes.size() && c.bOpcional) {
    iCaminho = 1;
  } else if (fPilha.size() != c.nomes.size()) {
    return false;
  }
  for (std::size_t i = 0; i < fPilha.size(); ++i, ++iCaminho) {
    const std::string_view sNome = c.nomes[iCaminho];
    if (fPilha[i].empty() || (sNome != "*" && sNome != fPilha[i])) {
      return false;
    }
  }
  return true;
}

bool TLeitorCampos::Inicio(std::string_view sNamespace, std::string_view sNome,
                           const xml::TAtributosXml& atributos, xml::TPosicaoXml) {
  if (fPilha.size() >= kProfundidadeMaxima) {
    fbFundoDemais = true;
    return false;
  }
  // Another namespace's element is stacked as an empty name: the depth stays right, but it matches
  // nothing, not even "*".
  fPilha.push_back(sNamespace == fsNamespace ? std::string(sNome) : std::string());
  if (fPilha.back().empty()) {
    return true;
  }
  fCapturas.clear();
  for (std::size_t i = 0; i < fCaminhos.size(); ++i) {
    // A path already filled is not taken again, even when its text was empty.
    if (fValores[i] || !Casa(fCaminhos[i])) {
      continue;
    }
    if (fCaminhos[i].sAtributo) {
      if (const std::optional<std::string_view> sValor = atributos.Valor(*fCaminhos[i].sAtributo)) {
        fValores[i] = std::string(SemBrancosEmVolta(sValor->substr(0, kTextoMaximoCampo)));
      }
    } else {
      fValores[i].emplace();
      fCapturas.push_back(i);
    }
  }
  fnProfundidadeCaptura = fPilha.size();
  return true;
}

bool TLeitorCampos::Fim() {
  // This must precede the pop, as the depth tells the captured element's end from that of a child.
  if (!fCapturas.empty() && fPilha.size() == fnProfundidadeCaptura) {
    for (const std::size_t i : fCapturas) {
      *fValores[i] = std::string(SemBrancosEmVolta(*fValores[i]));
    }
    fCapturas.clear();
  }
  if (!fPilha.empty()) {
    fPilha.pop_back();
  }
  return true;
}

bool TLeitorCampos::Texto(std::string_view sTexto) {
  if (fCapturas.empty() || fPilha.size() != fnProfundidadeCaptura) {
    return true;
  }
  for (const std::size_t i : fCapturas) {
    std::string& s = *fValores[i];
    // The subtraction cannot wrap: s starts empty and grows only here, by no more than the room
    // left.
    std::size_t n = std::min(sTexto.size(), kTextoMaximoCampo - s.size());
    // Cut between characters, never inside one.
    while (n < sTexto.size() && n > 0 && (static_cast<unsigned char>(sTexto[n]) & 0xC0) == 0x80) {
      --n;
    }
    s.append(sTexto.substr(0, n));
  }
  return true;
}

std::string TLeitorCampos::Primeiro(std::size_t iDe, std::size_t iAte) const {
  for (std::size_t i = iDe; i < iAte; ++i) {
    if (fValores[i] && !fValores[i]->empty()) {
      return *fValores[i];
    }
  }
  return {};
}

}  // namespace ordivax::notas
