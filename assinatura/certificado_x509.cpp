/*
 * Turns the DER bytes of an X.509 certificate into a record for chain checks, and converts between
 * dates and seconds since 1970. LerCertificadoX509 walks the structure in its fixed order, with
 * small helpers decoding the times, names, key size and extensions. Much of the record is views
 * into the caller's bytes, so those must stay alive as long as the record does. A broken structure
 * gives no record, while an unknown algorithm or key type only leaves a neutral value in it. The
 * two document date functions work apart from certificates and share only the calendar arithmetic.
 */
#include "assinatura/certificado_x509.h"

#include "assinatura/der.h"

namespace ordivax {

namespace {

constexpr std::string_view kOidRsa = "1.2.840.113549.1.1.1";
constexpr std::string_view kOidRsaSha1 = "1.2.840.113549.1.1.5";
constexpr std::string_view kOidRsaSha256 = "1.2.840.113549.1.1.11";
constexpr std::string_view kOidRsaSha512 = "1.2.840.113549.1.1.13";
constexpr std::string_view kOidNomeComum = "2.5.4.3";
constexpr std::string_view kOidRestricoesBasicas = "2.5.29.19";
constexpr std::string_view kOidUsoChave = "2.5.29.15";
constexpr std::string_view kOidIdChave = "2.5.29.14";
constexpr std::string_view kOidIdChaveEmissor = "2.5.29.35";
// keyUsage's keyCertSign: bit 5, counted from the first byte's highest bit.
constexpr unsigned char kBitAssinaCertificados = 0x80 >> 5;

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DiasDesde1970(std::int64_t iAno, unsigned iMes, unsigned iDia) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last.
  iAno -= iMes <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is shifted by 399 to round down; iAnoDaEra
  // then stays within 0 to 399.
  const std::int64_t iEra = (iAno >= 0 ? iAno : iAno - 399) / 400;
  const auto iAnoDaEra = static_cast<unsigned>(iAno - iEra * 400);
  // (153 * m + 2) / 5 gives the days before month m counted from March: 0, 31, 61, 92 and so on.
  const unsigned iDiaDoAno = (153 * (iMes > 2 ? iMes - 3 : iMes + 9) + 2) / 5 + iDia - 1;
  const unsigned iDiaDaEra = iAnoDaEra * 365 + iAnoDaEra / 4 - iAnoDaEra / 100 + iDiaDoAno;
  // A 400-year era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01. For
  // 1970-01-01 itself: year 1969, era 4, day 135080 of the era, so 584388 + 135080 - 719468 = 0.
  return iEra * 146097 + static_cast<std::int64_t>(iDiaDaEra) - 719468;
}

// Reads exactly n decimal digits at i. The length is checked first, so callers may ask past the
// end and get false; after a false, iValor may hold zero or a partial number.
bool Digitos(std::string_view s, std::size_t i, std::size_t n, unsigned& iValor) {
  if (i + n > s.size()) {
    return false;
  }
  iValor = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    if (s[k] < '0' || s[k] > '9') {
      return false;
    }
    iValor = iValor * 10 + static_cast<unsigned>(s[k] - '0');
  }
  return true;
}

// Second 60 is let through for leap seconds; the arithmetic then lands on the first second of the
// next minute.
bool DataValida(unsigned iMes, unsigned iDia, unsigned iHora, unsigned iMinuto, unsigned iSegundo) {
  return iMes >= 1 && iMes <= 12 && iDia >= 1 && iDia <= 31 && iHora <= 23 && iMinuto <= 59 &&
         iSegundo <= 60;
}

// UTCTime (AAMMDDhhmmssZ: years 50-99 are 19xx) or GeneralizedTime (AAAAMMDDhhmmssZ).
std::optional<std::int64_t> Tempo(const der::TElemento& e) {
  // The exact lengths, 13 and 15, leave no room for fractions or for a numeric zone. After the
  // year both forms are laid out alike, so i only marks where the month starts.
  const std::string_view s = e.sConteudo;
  unsigned iAno = 0, iMes = 0, iDia = 0, iHora = 0, iMinuto = 0, iSegundo = 0;
  std::size_t i = 0;
  if (e.iTag == der::kTempoUtc && s.size() == 13 && Digitos(s, 0, 2, iAno)) {
    // 49 becomes 2049 and 50 becomes 1950.
    iAno += iAno >= 50 ? 1900 : 2000;
    i = 2;
  } else if (e.iTag == der::kTempoGeneralizado && s.size() == 15 && Digitos(s, 0, 4, iAno)) {
    i = 4;
  } else {
    return std::nullopt;
  }
  if (!Digitos(s, i, 2, iMes) || !Digitos(s, i + 2, 2, iDia) || !Digitos(s, i + 4, 2, iHora) ||
      !Digitos(s, i + 6, 2, iMinuto) || !Digitos(s, i + 8, 2, iSegundo) || s.back() != 'Z' ||
      !DataValida(iMes, iDia, iHora, iMinuto, iSegundo)) {
    return std::nullopt;
  }
  return DiasDesde1970(iAno, iMes, iDia) * 86400 + iHora * 3600 + iMinuto * 60 + iSegundo;
}

// Takes the content of an AlgorithmIdentifier and looks only at its first element, the OID;
// parameters are not read here. Whatever is not one of the three known signatures, unreadable
// content included, becomes Outro.
TAlgoritmoCertificado AlgoritmoDe(std::string_view sIdentificador) {
  der::TLeitor leitor(sIdentificador);
  der::TElemento oid;
  if (!leitor.Proximo(oid) || oid.iTag != der::kOid) {
    return TAlgoritmoCertificado::Outro;
  }
  if (der::OidIgual(oid.sConteudo, kOidRsaSha1)) {
    return TAlgoritmoCertificado::RsaSha1;
  }
  if (der::OidIgual(oid.sConteudo, kOidRsaSha256)) {
    return TAlgoritmoCertificado::RsaSha256;
  }
  if (der::OidIgual(oid.sConteudo, kOidRsaSha512)) {
    return TAlgoritmoCertificado::RsaSha512;
  }
  return TAlgoritmoCertificado::Outro;
}

// A Name's commonName: SEQUENCE OF SET OF SEQUENCE { type, value }.
std::string NomeComum(std::string_view sNome) {
  der::TLeitor rdns(sNome);
  der::TElemento rdn;
  std::string sComum;
  while (rdns.Proximo(rdn)) {
    der::TLeitor atributos(rdn.sConteudo);
    der::TElemento atributo;
    while (atributos.Proximo(atributo)) {
      der::TLeitor partes(atributo.sConteudo);
      der::TElemento oid;
      der::TElemento valor;
      if (partes.Proximo(oid) && oid.iTag == der::kOid && partes.Proximo(valor) &&
          der::OidIgual(oid.sConteudo, kOidNomeComum)) {
        // A later commonName replaces an earlier one, so a name with several gives its last. The
        // value is taken as its bytes, whatever string type holds them.
        sComum = std::string(valor.sConteudo);
      }
    }
  }
  // Only printable ASCII and UTF-8's bytes reach a message.
  std::string s;
  for (const char c : sComum) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      s.push_back(c);
    }
  }
  return s;
}

// Callers pass one 16-bit BMPString unit, so three bytes are enough. 0xE7 is below 0x800 and gives
// 0xC3 0xA7.
void AcrescentarUtf8(std::string& s, std::uint32_t c) {
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A Name as compared: per attribute its type and its text made UTF-8, blanks collapsed, ASCII
// letters lowered; a value of another kind as its bytes.
std::string NomeComparado(std::string_view sNome) {
  // Builds a key meant only for equality tests: '/' opens each RDN, then each readable text
  // attribute adds its encoded OID, '=', the normalized text and ';'. The order of RDNs and
  // attributes is kept, so the same attributes in another order give another key.
  constexpr std::uint8_t kTeletex = 0x14;
  constexpr std::uint8_t kBmp = 0x1E;
  der::TLeitor rdns(sNome);
  der::TElemento rdn;
  std::string s;
  while (rdns.Proximo(rdn)) {
    der::TLeitor atributos(rdn.sConteudo);
    der::TElemento atributo;
    s.push_back('/');
    while (atributos.Proximo(atributo)) {
      der::TLeitor partes(atributo.sConteudo);
      der::TElemento oid;
      der::TElemento valor;
      if (!partes.Proximo(oid) || !partes.Proximo(valor)) {
        // An attribute that cannot be split still goes in as its raw bytes, so that it counts in
        // the comparison instead of vanishing.
        s.append(atributo.sInteiro);
        continue;
      }
      s.append(oid.sInteiro);
      std::string sTexto;
      if (valor.iTag == der::kUtf8 || valor.iTag == der::kImprimivel || valor.iTag == der::kIa5 ||
          valor.iTag == kTeletex) {
        sTexto = std::string(valor.sConteudo);
      } else if (valor.iTag == kBmp && valor.sConteudo.size() % 2 == 0) {
        for (std::size_t i = 0; i < valor.sConteudo.size(); i += 2) {
          AcrescentarUtf8(sTexto, static_cast<std::uint32_t>(
                                      (static_cast<unsigned char>(valor.sConteudo[i]) << 8) |
                                      static_cast<unsigned char>(valor.sConteudo[i + 1])));
        }
      } else {
        s.append(valor.sInteiro);
        continue;
      }
      s.push_back('=');
      // A blank is only remembered, and written when a further character follows. Leading blanks
      // go because s still ends in the '=' just written, trailing ones because nothing follows: "
      // AC  Raiz " becomes "ac raiz".
      bool bBranco = false;
      for (const char c : std::string_view(sTexto)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
          bBranco = true;
          continue;
        }
        if (bBranco && s.back() != '=') {
          s.push_back(' ');
        }
        bBranco = false;
        s.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      }
      s.push_back(';');
    }
  }
  return s;
}

// SubjectPublicKeyInfo: the bits of an RSA key's modulus, 0 for any other key.
std::size_t BitsDaChave(std::string_view sInfo) {
  der::TLeitor leitor(sInfo);
  der::TElemento algoritmo;
  der::TElemento bits;
  // The first content byte of a BIT STRING counts the unused bits at its end; an encoded key is
  // whole bytes, so it must be 0.
  if (!leitor.Proximo(algoritmo) || algoritmo.iTag != der::kSequencia || !leitor.Proximo(bits) ||
      bits.iTag != der::kCadeiaBits || bits.sConteudo.empty() || bits.sConteudo[0] != 0) {
    return 0;
  }
  der::TLeitor id(algoritmo.sConteudo);
  der::TElemento oid;
  if (!id.Proximo(oid) || oid.iTag != der::kOid || !der::OidIgual(oid.sConteudo, kOidRsa)) {
    return 0;
  }
  // RSAPublicKey ::= SEQUENCE { modulus INTEGER, publicExponent INTEGER }
  der::TLeitor chave(bits.sConteudo.substr(1));
  der::TElemento sequencia;
  if (!chave.Proximo(sequencia) || sequencia.iTag != der::kSequencia) {
    return 0;
  }
  der::TLeitor partes(sequencia.sConteudo);
  der::TElemento modulo;
  if (!partes.Proximo(modulo) || modulo.iTag != der::kInteiro) {
    return 0;
  }
  std::string_view s = modulo.sConteudo;
  // DER puts a zero byte before a modulus whose top bit is set, to keep the INTEGER positive; it
  // is not part of the key's size.
  while (!s.empty() && s.front() == 0) {
    s.remove_prefix(1);
  }
  if (s.empty()) {
    return 0;
  }
  std::size_t nBits = s.size() * 8;
  // Takes one off for each zero bit above the highest set one. Bytes 01 00 01 give 24 - 7 = 17.
  // The loop ends because the first byte left is not zero.
  for (unsigned c = static_cast<unsigned char>(s.front()); (c & 0x80u) == 0; c <<= 1) {
    --nBits;
  }
  return nBits;
}

// Fills only the fields of the four extensions known here and passes over the others. The key
// identifiers stay views into the certificate's bytes.
void LerExtensao(std::string_view sOid, std::string_view sValor, TCertificadoX509& c) {
  der::TLeitor leitor(sValor);
  der::TElemento e;
  if (der::OidIgual(sOid, kOidRestricoesBasicas)) {
    // BasicConstraints ::= SEQUENCE { cA BOOLEAN DEFAULT FALSE, pathLenConstraint OPTIONAL }
    der::TElemento ca;
    if (leitor.Proximo(e) && e.iTag == der::kSequencia) {
      der::TLeitor campos(e.sConteudo);
      // cA defaults to false and DER leaves defaults out, so an empty SEQUENCE means it is not an
      // authority.
      c.bAc =
          campos.ProximoSe(der::kBoolean, ca) && ca.sConteudo.size() == 1 && ca.sConteudo[0] != 0;
    }
  } else if (der::OidIgual(sOid, kOidUsoChave)) {
    if (leitor.Proximo(e) && e.iTag == der::kCadeiaBits && !e.sConteudo.empty()) {
      // Byte 0 counts unused bits and the flags begin at byte 1. Content 01 06 has 0x06 & 0x04
      // set, so it may sign certificates; content with no flag byte gives false. Without the
      // extension the field stays empty, which differs from false.
      c.bAssinaCertificados = e.sConteudo.size() >= 2 &&
                              (static_cast<unsigned char>(e.sConteudo[1]) & kBitAssinaCertificados);
    } else {
      c.bAssinaCertificados = false;  // present but unreadable: it grants nothing
    }
  } else if (der::OidIgual(sOid, kOidIdChave)) {
    if (leitor.Proximo(e) && e.iTag == der::kCadeiaOctetos) {
      c.sIdChave = e.sConteudo;
    }
  } else if (der::OidIgual(sOid, kOidIdChaveEmissor)) {
    // AuthorityKeyIdentifier ::= SEQUENCE { keyIdentifier [0] IMPLICIT OPTIONAL, ... }
    der::TElemento id;
    if (leitor.Proximo(e) && e.iTag == der::kSequencia) {
      der::TLeitor campos(e.sConteudo);
      if (campos.ProximoSe(der::Contexto(0, false), id)) {
        c.sIdChaveEmissor = id.sConteudo;
      }
    }
  }
}

bool LerExtensoes(std::string_view sExplicito, TCertificadoX509& c) {
  der::TLeitor explicito(sExplicito);
  der::TElemento sequencia;
  if (!explicito.Proximo(sequencia) || sequencia.iTag != der::kSequencia) {
    return false;
  }
  der::TLeitor lista(sequencia.sConteudo);
  der::TElemento extensao;
  while (lista.Proximo(extensao)) {
    der::TLeitor partes(extensao.sConteudo);
    der::TElemento oid;
    der::TElemento valor;
    if (extensao.iTag != der::kSequencia || !partes.Proximo(oid) || oid.iTag != der::kOid) {
      return false;
    }
    // The critical flag is optional and is only stepped over; valor is filled again by the next
    // read.
    partes.ProximoSe(der::kBoolean, valor);
    if (!partes.Proximo(valor) || valor.iTag != der::kCadeiaOctetos) {
      return false;
    }
    LerExtensao(oid.sConteudo, valor.sConteudo, c);
  }
  // Proximo returns false both at the end of the list and on bad DER; Falhou tells the two apart.
  return !lista.Falhou();
}

}  // namespace

std::optional<TCertificadoX509> LerCertificadoX509(std::string_view sDer) {
  // Certificate ::= SEQUENCE { tbsCertificate, signatureAlgorithm, signatureValue BIT STRING }
  der::TLeitor raiz(sDer);
  der::TElemento certificado;
  if (!raiz.Proximo(certificado) || certificado.iTag != der::kSequencia) {
    return std::nullopt;
  }
  der::TLeitor partes(certificado.sConteudo);
  der::TElemento tbs;
  der::TElemento algoritmo;
  der::TElemento assinatura;
  // The signature's unused-bits byte must be 0, as an RSA signature is whole bytes, and nothing
  // may follow it inside the certificate.
  if (!partes.Proximo(tbs) || tbs.iTag != der::kSequencia || !partes.Proximo(algoritmo) ||
      algoritmo.iTag != der::kSequencia || !partes.Proximo(assinatura) ||
      assinatura.iTag != der::kCadeiaBits || assinatura.sConteudo.empty() ||
      assinatura.sConteudo[0] != 0 || !partes.Fim()) {
    return std::nullopt;
  }
  TCertificadoX509 c;
  // The issuer signs the encoding with its tag and length, so the whole element is kept, not just
  // its content.
  c.sAssinado = tbs.sInteiro;
  c.sAssinatura = assinatura.sConteudo.substr(1);
  c.algoritmo = AlgoritmoDe(algoritmo.sConteudo);
  // TBSCertificate ::= SEQUENCE { [0] version OPTIONAL, serialNumber, signature, issuer,
  //   validity, subject, subjectPublicKeyInfo, [1] OPTIONAL, [2] OPTIONAL, [3] extensions }
  der::TLeitor leitor(tbs.sConteudo);
  der::TElemento e;
  der::TElemento assinaturaInterna;
  der::TElemento emissor;
  der::TElemento validade;
  der::TElemento titular;
  der::TElemento chave;
  // The version is left out in version 1 certificates and its value is not used; e is then reused
  // for the serial number.
  leitor.ProximoSe(der::Contexto(0), e);
  if (!leitor.Proximo(e) || e.iTag != der::kInteiro || !leitor.Proximo(assinaturaInterna) ||
      assinaturaInterna.iTag != der::kSequencia || !leitor.Proximo(emissor) ||
      emissor.iTag != der::kSequencia || !leitor.Proximo(validade) ||
      validade.iTag != der::kSequencia || !leitor.Proximo(titular) ||
      titular.iTag != der::kSequencia || !leitor.Proximo(chave) || chave.iTag != der::kSequencia) {
    return std::nullopt;
  }
  // The algorithm inside the signed part must be the one outside it.
  if (assinaturaInterna.sInteiro != algoritmo.sInteiro) {
    c.algoritmo = TAlgoritmoCertificado::Outro;
  }
  der::TLeitor periodo(validade.sConteudo);
  der::TElemento inicio;
  der::TElemento fim;
  if (!periodo.Proximo(inicio) || !periodo.Proximo(fim)) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> iInicio = Tempo(inicio);
  const std::optional<std::int64_t> iFim = Tempo(fim);
  if (!iInicio || !iFim) {
    return std::nullopt;
  }
  c.iInicio = *iInicio;
  c.iFim = *iFim;
  c.sEmissor = emissor.sInteiro;
  c.sTitular = titular.sInteiro;
  c.sNomeEmissor = NomeComum(emissor.sConteudo);
  c.sNomeTitular = NomeComum(titular.sConteudo);
  c.sEmissorComparado = NomeComparado(emissor.sConteudo);
  c.sTitularComparado = NomeComparado(titular.sConteudo);
  c.nBitsChave = BitsDaChave(chave.sConteudo);
  // The optional fields must be tried in the order of their tags. The two unique identifiers are
  // skipped; whatever is left unread after the extensions makes the final check fail.
  leitor.ProximoSe(der::Contexto(1, false), e);
  leitor.ProximoSe(der::Contexto(2, false), e);
  der::TElemento extensoes;
  if (leitor.ProximoSe(der::Contexto(3), extensoes) && !LerExtensoes(extensoes.sConteudo, c)) {
    return std::nullopt;
  }
  if (leitor.Falhou() || !leitor.Fim()) {
    return std::nullopt;
  }
  return c;
}

std::optional<std::int64_t> InstanteDoDocumento(std::string_view s) {
  // Hour 12 stays only when the text is a date alone; a time part overwrites it.
  unsigned iAno = 0, iMes = 0, iDia = 0, iHora = 12, iMinuto = 0, iSegundo = 0;
  // The size test has to come before s[4] and s[7] are read; the first Digitos checks its own
  // bounds.
  if (!Digitos(s, 0, 4, iAno) || s.size() < 10 || s[4] != '-' || !Digitos(s, 5, 2, iMes) ||
      s[7] != '-' || !Digitos(s, 8, 2, iDia)) {
    return std::nullopt;
  }
  // Without a zone this offset stays. It is subtracted at the end, so "2024-01-01T00:00:00"
  // becomes 03:00 UTC, 1704078000.
  std::int64_t iFuso = -3 * 3600;
  std::string_view sResto = s.substr(10);
  if (!sResto.empty()) {
    if (sResto.size() < 9 || sResto[0] != 'T' || !Digitos(sResto, 1, 2, iHora) ||
        sResto[3] != ':' || !Digitos(sResto, 4, 2, iMinuto) || sResto[6] != ':' ||
        !Digitos(sResto, 7, 2, iSegundo)) {
      return std::nullopt;
    }
    sResto.remove_prefix(9);
    // The fraction is dropped, not rounded.
    if (sResto.starts_with('.')) {  // fractions of a second
      sResto.remove_prefix(1);
      while (!sResto.empty() && sResto[0] >= '0' && sResto[0] <= '9') {
        sResto.remove_prefix(1);
      }
    }
    unsigned iHoraFuso = 0, iMinutoFuso = 0;
    if (sResto == "Z") {
      iFuso = 0;
    } else if (sResto.size() == 6 && (sResto[0] == '+' || sResto[0] == '-') &&
               Digitos(sResto, 1, 2, iHoraFuso) && sResto[3] == ':' &&
               Digitos(sResto, 4, 2, iMinutoFuso) && iHoraFuso <= 14 && iMinutoFuso <= 59) {
      // The product becomes signed before the sign is applied; an unsigned one times -1 would
      // wrap. "-03:00" gives -10800.
      iFuso = (sResto[0] == '-' ? -1 : 1) *
              static_cast<std::int64_t>(iHoraFuso * 3600 + iMinutoFuso * 60);
    } else if (!sResto.empty()) {
      return std::nullopt;
    }
  }
  if (!DataValida(iMes, iDia, iHora, iMinuto, iSegundo)) {
    return std::nullopt;
  }
  return DiasDesde1970(iAno, iMes, iDia) * 86400 + iHora * 3600 + iMinuto * 60 + iSegundo - iFuso;
}

// Shifts the instant to UTC-3 and rounds down to whole days, also before 1970: instant 0 gives
// -10800 seconds, day -1, and so "31/12/1969".
std::string DataParaMensagem(std::int64_t iInstante) {
  // Civil date of a day count (the inverse of DiasDesde1970).
  const std::int64_t iDias =
      (iInstante - 3 * 3600 >= 0 ? iInstante - 3 * 3600 : iInstante - 3 * 3600 - 86399) / 86400;
  const std::int64_t z = iDias + 719468;
  const std::int64_t iEra = (z >= 0 ? z : z - 146096) / 146097;
  const auto iDiaDaEra = static_cast<unsigned>(z - iEra * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era, 0 to
  // 399.
  const unsigned iAnoDaEra =
      (iDiaDaEra - iDiaDaEra / 1460 + iDiaDaEra / 36524 - iDiaDaEra / 146096) / 365;
  const unsigned iDiaDoAno = iDiaDaEra - (365 * iAnoDaEra + iAnoDaEra / 4 - iAnoDaEra / 100);
  // Months from March again: 0 is March, 9 is December, 10 and 11 are January and February, which
  // fall in the next civil year.
  const unsigned mp = (5 * iDiaDoAno + 2) / 153;
  const unsigned iDia = iDiaDoAno - (153 * mp + 2) / 5 + 1;
  const unsigned iMes = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t iAno = static_cast<std::int64_t>(iAnoDaEra) + iEra * 400 + (iMes <= 2 ? 1 : 0);
  const auto dois = [](unsigned n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  return dois(iDia) + "/" + dois(iMes) + "/" + std::to_string(iAno);
}

}  // namespace ordivax
