// A reader of DER, the encoding of X.509 certificates: one level of tag-length-value elements at a
// time, each element's content read again with a reader of its own. Outside input is read within
// its bounds: every length is checked against the bytes left before anything is taken, lengths
// are definite and minimal as DER wants, and tags of one byte only (what certificates use). A
// fault ends the reading (Proximo returns false and Falhou says so); nothing here throws or
// allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ordivax::der {

// The tags this code looks for.
inline constexpr std::uint8_t kBoolean = 0x01;
inline constexpr std::uint8_t kInteiro = 0x02;
inline constexpr std::uint8_t kCadeiaBits = 0x03;
inline constexpr std::uint8_t kCadeiaOctetos = 0x04;
inline constexpr std::uint8_t kOid = 0x06;
inline constexpr std::uint8_t kUtf8 = 0x0C;
inline constexpr std::uint8_t kImprimivel = 0x13;  // PrintableString
inline constexpr std::uint8_t kIa5 = 0x16;
inline constexpr std::uint8_t kTempoUtc = 0x17;           // UTCTime
inline constexpr std::uint8_t kTempoGeneralizado = 0x18;  // GeneralizedTime
inline constexpr std::uint8_t kSequencia = 0x30;
inline constexpr std::uint8_t kConjunto = 0x31;
// A context-specific tag [n], constructed (EXPLICIT, or a structure) or primitive.
constexpr std::uint8_t Contexto(unsigned n, bool bConstruido = true) {
  return static_cast<std::uint8_t>(0x80 | (bConstruido ? 0x20 : 0) | (n & 0x1F));
}

struct TElemento {
  std::uint8_t iTag = 0;
  std::string_view sConteudo;  // the value's bytes
  std::string_view sInteiro;   // tag, length and value
};

class TLeitor {
 public:
  explicit TLeitor(std::string_view sBytes) : fsResto(sBytes) {}

  // The next element of this level; false at the end or on a fault.
  bool Proximo(TElemento& elemento);
  // The next element when it has this tag, taken; otherwise nothing is taken (an OPTIONAL field).
  bool ProximoSe(std::uint8_t iTag, TElemento& elemento);
  bool Fim() const { return fsResto.empty(); }
  bool Falhou() const { return fbFalhou; }

 private:
  std::string_view fsResto;
  bool fbFalhou = false;
};

// An OBJECT IDENTIFIER's content bytes compared with a dotted text ("2.5.29.17"); false for any
// fault in either.
bool OidIgual(std::string_view sConteudo, std::string_view sPontos);

}  // namespace ordivax::der
