// The failures of a run: each failed entry is marked in the record with its reason, and the
// first few in listing order are kept, with the count, for the message box at the end. Copies
// finish in any order, so each failure carries its place: 0 for the issuer's folders, the
// entry's position plus one otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "organize/registro_organizacao.h"

namespace ordivax {

class TFalhas {
 public:
  // The run's record outlives this digest.
  explicit TFalhas(TRegistroOrganizacao& registro) : fRegistro(registro) {}

  // Entry I failed: its decision says so, with the reason.
  void Falhar(std::uint32_t I, const std::string& sMotivo);
  // Entry I's signatures are not its issuer's over what it holds: it is not copied, and it is
  // counted and listed like a failure.
  void RecusarAssinatura(std::uint32_t I, const std::string& sMotivo);
  // Something outside any entry failed (an issuer's folder): counted and listed first.
  void RegistrarPasta(TTrechoCaminho sPasta, const std::string& sMotivo);

  // Everything listed in the box: failures and refused signatures.
  std::size_t Total() const { return fnTotal; }
  // The failures alone: a document refused for its signatures did not fail.
  std::size_t Falhas() const { return fnTotal - fnRecusadas; }
  std::size_t Recusadas() const { return fnRecusadas; }
  // The message box's text: the first failures, one per line, in listing order, and how many
  // more there were; when a signer's authority was not known, how to add ITI's bundle.
  std::string Relatorio() const;

 private:
  void Registrar(std::uint64_t iOrdem, TTrechoCaminho sCaminho, const std::string& sMotivo);

  TRegistroOrganizacao& fRegistro;
  std::size_t fnTotal = 0;
  std::size_t fnRecusadas = 0;
  bool fbAcDesconhecida = false;
  std::vector<std::pair<std::uint64_t, std::string>> fPrimeiras;
};

}  // namespace ordivax
