/*
 * Answers questions about one entry from its compact decision, rebuilding its name, key, target
 * and reason on demand instead of storing them. Archive members and inutilizações sit in side
 * lists searched by halves, which works only while those lists stay ordered by entry index. Key
 * and reason indexes reserve 0 for none.
 */
#include "organize/registro_organizacao.h"

#include <algorithm>

#include "organize/reconhecer_nome.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"

namespace ordivax {

// A preview changes the text of Copiado alone. A value outside the enumeration gives an empty
// text.
std::string_view TextoSituacao(TSituacao situacao, bool bSimulado) {
  switch (situacao) {
    case TSituacao::Copiado:
      return bSimulado ? textos_organizacao::kACopiar : textos_organizacao::kCopiado;
    case TSituacao::IgualAoExistente:
      return textos_organizacao::kIgualAoExistente;
    case TSituacao::NaoReconhecido:
      return textos_organizacao::kNaoReconhecido;
    case TSituacao::ChaveInvalida:
      return textos_organizacao::kChaveInvalida;
    case TSituacao::Falhou:
      return textos_organizacao::kFalhou;
    case TSituacao::Interrompido:
      return textos_organizacao::kInterrompido;
    case TSituacao::DeOutraEmpresa:
      return textos_organizacao::kDeOutraEmpresa;
    case TSituacao::AssinaturaInvalida:
      return textos_organizacao::kAssinaturaInvalida;
  }
  return "";
}

TRelacao TRegistroOrganizacao::Relacao(std::size_t i) const {
  const TDecisao& d = decisoes[i];
  // An entry without a target must be ruled out first: its iEmitente is still 0, which equals
  // kArvoreEmpresa and would read as issued by the company.
  if (!empresa || d.nNumero == 0) {
    return TRelacao::Nenhuma;
  }
  return d.iEmitente == kArvoreEmpresa     ? TRelacao::Emitida
         : d.iEmitente == kArvoreRecebidas ? TRelacao::Recebida
                                           : TRelacao::Nenhuma;
}

const TMembroListado* TRegistroOrganizacao::Membro(std::size_t i) const {
  if (membros.empty()) {
    return nullptr;
  }
  const auto it = std::lower_bound(
      membros.begin(), membros.end(), i,
      [](const TMembroListado& m, std::size_t iEntrada) { return m.iEntrada < iEntrada; });
  // The search gives the first member at or after i, which may belong to a later entry, so the
  // index is compared. The pointer lasts until membros changes.
  return it != membros.end() && it->iEntrada == i ? &*it : nullptr;
}

// The order this search needs comes from recognition, which appends in listing order.
const TInutilizacaoXml* TRegistroOrganizacao::Inutilizacao(std::size_t i) const {
  const auto it = std::lower_bound(
      inutilizacoes.begin(), inutilizacoes.end(), i,
      [](const TInutilizacaoListada& u, std::size_t iEntrada) { return u.iEntrada < iEntrada; });
  return it != inutilizacoes.end() && it->iEntrada == i ? &it->dados : nullptr;
}

TTrechoCaminho TRegistroOrganizacao::NomeDaEntrada(std::size_t i) const {
  // A member's own name starts at a recorded offset, since its shown text also holds the archive's
  // path.
  if (const TMembroListado* m = Membro(i)) {
    return arquivos[i].substr(m->iInicioNome);
  }
  return NomeDoArquivo(arquivos[i]);
}

std::u16string TRegistroOrganizacao::Chave(std::size_t i) const {
  // The range check covers a run that stopped early and holds no decisions.
  if (i >= decisoes.size() || !decisoes[i].tipo) {
    return {};
  }
  // iChave counts from 1: 1 means chavesDoConteudo[0].
  if (decisoes[i].iChave != 0) {
    return Utf16DeCaminho(chavesDoConteudo[decisoes[i].iChave - 1]);
  }
  return ChaveDoNome(NomeDaEntrada(i), decisoes[i].especie);
}

// Unlike Chave, checks neither the range nor the kind: i must have a decision.
TTrechoCaminho TRegistroOrganizacao::TrechoChave(std::size_t i) const {
  if (decisoes[i].iChave != 0) {
    return chavesDoConteudo[decisoes[i].iChave - 1];
  }
  return TrechoChaveDoNome(NomeDaEntrada(i), decisoes[i].especie);
}

TCaminho TRegistroOrganizacao::Destino(std::size_t i) const {
  // Without a target, iEmitente may name no existing tree, so this comes before arvores is
  // indexed.
  if (i >= decisoes.size() || decisoes[i].nNumero == 0 || !decisoes[i].tipo) {
    return {};
  }
  const TDecisao& d = decisoes[i];
  return arvores[d.iEmitente].Alvo(d.iPasta, Chave(i), *d.tipo, d.nNumero, d.iEvento);
}

// The index offered is the position the text would take. motivos starts with an empty text at 0,
// so the first reason gets 1 and a repeat gets 1 again. Decisions hold these positions, so reasons
// must not be reordered or removed.
std::uint32_t TRegistroOrganizacao::IndiceMotivo(const std::string& sMotivo) {
  const auto [it, bNovo] =
      fIndiceMotivos.try_emplace(sMotivo, static_cast<std::uint32_t>(motivos.size()));
  if (bNovo) {
    motivos.push_back(sMotivo);
  }
  return it->second;
}

}  // namespace ordivax
