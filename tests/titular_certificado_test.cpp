// The holder of an ICP-Brasil certificate read from its subjectAltName, on certificates built
// here field by field, and the DER reader's bounds.
#include "assinatura/titular_certificado.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assinatura/der.h"

namespace ordivax {
namespace {

// An element in DER: tag, the shortest length, the content.
std::string Tlv(std::uint8_t iTag, const std::string& sConteudo) {
  // The tag is one byte and the length is counted before the content, so nested elements are built
  // from the inside out. Content must stay below 65536 bytes, the most that two length bytes can
  // hold.
  std::string s(1, static_cast<char>(iTag));
  const std::size_t n = sConteudo.size();
  if (n < 0x80) {
    // Up to 127 the length byte is the length itself; from 128 on, a first byte of 0x81 or 0x82
    // says how many length bytes follow.
    s.push_back(static_cast<char>(n));
  } else if (n < 0x100) {
    s += "\x81";
    s.push_back(static_cast<char>(n));
  } else {
    s += "\x82";
    // High byte first: 300 bytes of content give 82 01 2C.
    s.push_back(static_cast<char>(n >> 8));
    s.push_back(static_cast<char>(n & 0xFF));
  }
  return s + sConteudo;
}

// Joins parts that are already encoded, in the order given, since DER fields are told apart by
// position.
std::string Seq(const std::vector<std::string>& partes) {
  std::string s;
  for (const std::string& p : partes) {
    s += p;
  }
  return Tlv(der::kSequencia, s);
}

// Arcs in base 128, the first two together.
std::string Oid(const std::vector<unsigned>& arcos) {
  // 2.16 becomes 40 * 2 + 16 = 96, the byte 0x60. At least two arcs are needed, and their sum has
  // to fit in this one byte.
  std::string s(1, static_cast<char>(40 * arcos[0] + arcos[1]));
  for (std::size_t i = 2; i < arcos.size(); ++i) {
    // The last group of seven bits has its high bit clear, which ends the arc; the loop puts the
    // higher groups before it with the bit set. Thus 840 = 6 * 128 + 72 becomes 86 48.
    std::string t(1, static_cast<char>(arcos[i] & 0x7F));
    for (unsigned n = arcos[i] >> 7; n != 0; n >>= 7) {
      t.insert(t.begin(), static_cast<char>(0x80 | (n & 0x7F)));
    }
    s += t;
  }
  return Tlv(der::kOid, s);
}

// The outer context tag 0 picks the otherName choice of a GeneralName; the inner one is the
// explicit wrapper around the value, which keeps its own string type inside.
std::string OutroNome(const std::vector<unsigned>& oid, std::uint8_t iTipo,
                      const std::string& sValor) {
  return Tlv(der::Contexto(0), Oid(oid) + Tlv(der::Contexto(0), Tlv(iTipo, sValor)));
}

const std::vector<unsigned> kCnpj = {2, 16, 76, 1, 3, 3};
const std::vector<unsigned> kPessoa = {2, 16, 76, 1, 3, 1};

// A certificate with these GeneralNames in its subjectAltName (none: no extensions at all).
std::string Certificado(const std::vector<std::string>& nomes, bool bComExtensoes = true) {
  // Issuer and subject share this name. It holds no CNPJ or CPF, so a number that is found can
  // only come from the subjectAltName.
  const std::string sNome =
      Seq({Tlv(der::kConjunto, Seq({Oid({2, 5, 4, 3}), Tlv(der::kUtf8, "EMPRESA TESTE")}))});
  // The explicit size keeps the zero byte of the NULL, which a plain literal would lose as its
  // terminator.
  const std::string sAlgoritmo =
      Seq({Oid({1, 2, 840, 113549, 1, 1, 11}), std::string("\x05\x00", 2)});
  // The order is that of X.509: version, serial, algorithm, issuer, validity, subject, public key.
  // The version value 2 means v3, the one that allows extensions.
  std::vector<std::string> tbs = {
      Tlv(der::Contexto(0), Tlv(der::kInteiro, "\x02")),
      Tlv(der::kInteiro, "\x01\x23"),
      sAlgoritmo,
      sNome,
      Seq({Tlv(0x17, "260101000000Z"), Tlv(0x17, "270101000000Z")}),
      sNome,
      Seq({Seq({Oid({1, 2, 840, 113549, 1, 1, 1}), std::string("\x05\x00", 2)}),
           Tlv(der::kCadeiaBits, std::string("\x00\x30\x00", 3))}),
  };
  if (bComExtensoes) {
    // The key usage comes first and carries the optional critical flag, while the alternative name
    // has none: the reader must step over another extension and cope with both shapes.
    const std::string sUso = Seq({Oid({2, 5, 29, 15}), Tlv(der::kBoolean, "\xFF"),
                                  Tlv(der::kCadeiaOctetos, Tlv(der::kCadeiaBits, "\x05\xE0"))});
    // An extension's value is DER wrapped in an OCTET STRING, so the names have to be parsed as a
    // second layer.
    const std::string sAlternativo =
        Seq({Oid({2, 5, 29, 17}), Tlv(der::kCadeiaOctetos, Seq(nomes))});
    tbs.push_back(Tlv(der::Contexto(3), Seq({sUso, sAlternativo})));
  }
  return Seq({Seq(tbs), sAlgoritmo, Tlv(der::kCadeiaBits, std::string("\x00\x01\x02", 3))});
}

// bLido says that the certificate could be read, not that a holder was found: one without a CNPJ
// or CPF is still read, with both fields empty.
TEST(TitularDoCertificado, CnpjOuCpfPeloNomeAlternativo) {
  // An e-mail address is a GeneralName of another kind, with a primitive tag, and stands before
  // the CNPJ so that the reader has to pass it.
  const std::string sEmail = Tlv(der::Contexto(1, false), "contato@empresa.com.br");
  // The e-CPF's data: birth date, CPF, NIS, RG and its issuer.
  const std::string sDadosPessoa =
      "01011980"
      "52998224725"
      "00000000000"
      "000000000000000"
      "SSPSP";
  struct TCaso {
    const char* sCaso;
    std::string sDer;
    std::string sCnpj;
    std::string sCpf;
    bool bLido;
  };
  // The OID decides, not the look of the value: the person's data yields a CPF under 2.16.76.1.3.1
  // and nothing under 2.16.76.1.3.4. In that block the CPF is the 11 characters after the 8 of the
  // birth date. A CNPJ of 13 characters is dropped without making the reading fail.
  const std::vector<TCaso> casos = {
      {"e-CNPJ em OCTET STRING",
       Certificado({sEmail, OutroNome(kCnpj, der::kCadeiaOctetos, "11222333000181")}),
       "11222333000181", "", true},
      {"e-CNPJ em PrintableString",
       Certificado({OutroNome(kCnpj, der::kImprimivel, "11222333000181")}), "11222333000181", "",
       true},
      {"e-CNPJ alfanumérico em UTF8String",
       Certificado({OutroNome(kCnpj, der::kUtf8, "12ABC34501DE35")}), "12ABC34501DE35", "", true},
      {"e-CPF", Certificado({OutroNome(kPessoa, der::kCadeiaOctetos, sDadosPessoa)}), "",
       "52998224725", true},
      {"outros otherNames do ICP-Brasil não contam",
       Certificado({OutroNome({2, 16, 76, 1, 3, 2}, der::kCadeiaOctetos, "RESPONSAVEL"),
                    OutroNome({2, 16, 76, 1, 3, 4}, der::kCadeiaOctetos, sDadosPessoa)}),
       "", "", true},
      {"CNPJ de outro tamanho",
       Certificado({OutroNome(kCnpj, der::kCadeiaOctetos, "1122233300018")}), "", "", true},
      {"sem extensões", Certificado({}, false), "", "", true},
      {"não é um certificado", "texto", "", "", false},
      {"vazio", "", "", "", false},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.sCaso);
    const TTitularCertificado t = TitularDoCertificado(c.sDer);
    EXPECT_EQ(t.sCnpj, c.sCnpj);
    EXPECT_EQ(t.sCpf, c.sCpf);
    EXPECT_EQ(t.bLido, c.bLido);
  }
}

// Every prefix of a certificate, and every byte changed, is read within its bounds: the holder is
// what the bytes say or nothing, never past the end.
TEST(TitularDoCertificado, CortadoOuAlteradoEmQualquerPonto) {
  const std::string sDer = Certificado({OutroNome(kCnpj, der::kCadeiaOctetos, "11222333000181")});
  // The whole certificate is left out, as it would give its CNPJ. Each shorter one has fewer bytes
  // than its outermost length announces.
  for (std::size_t n = 0; n < sDer.size(); ++n) {
    EXPECT_TRUE(TitularDoCertificado(sDer.substr(0, n)).sCnpj.empty()) << n;
  }
  for (std::size_t i = 0; i < sDer.size(); ++i) {
    std::string s = sDer;
    // Inverting all eight bits guarantees that the byte differs from the original.
    s[i] = static_cast<char>(s[i] ^ 0xFF);
    const TTitularCertificado t = TitularDoCertificado(s);
    // A change outside the number can leave the CNPJ intact, so 14 characters are accepted as well
    // as none; a partial number is not.
    EXPECT_TRUE(t.sCnpj.empty() || t.sCnpj.size() == 14) << i;
  }
}

// Certificates as openssl writes them, with the otherNames ICP-Brasil's authorities put in an
// e-CNPJ (the responsible person's data, the CNPJ, the INSS number) and an e-CPF.
TEST(TitularDoCertificado, CertificadosDoOpenssl) {
  // Binary mode keeps Windows from translating bytes that look like line ends. A file that cannot
  // be opened gives an empty string, which then fails the check of bLido.
  const auto ler = [](const char* sNome) {
    std::ifstream f(std::filesystem::path(ORDIVAX_CERTIFICADOS) / sNome, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const TTitularCertificado cnpj = TitularDoCertificado(ler("e-cnpj.der"));
  EXPECT_TRUE(cnpj.bLido);
  EXPECT_EQ(cnpj.sCnpj, "11222333000181");
  // The responsible person's data in an e-CNPJ must not be taken for the holder's CPF.
  EXPECT_EQ(cnpj.sCpf, "");
  const TTitularCertificado cpf = TitularDoCertificado(ler("e-cpf.der"));
  EXPECT_TRUE(cpf.bLido);
  EXPECT_EQ(cpf.sCnpj, "");
  EXPECT_EQ(cpf.sCpf, "52998224725");
}

TEST(Der, ComprimentosForaDaRegraSaoFalha) {
  struct TCaso {
    std::string sBytes;
    bool bLe;
  };
  // The literals are split because a hex escape would go on into the letters a and b, and sized
  // because some contain zero bytes.
  const std::vector<TCaso> casos = {
      {std::string("\x04\x02"
                   "ab",
                   4),
       true},
      {std::string("\x04\x81\x02"
                   "ab",
                   5),
       false},  // long form for a short length
      {std::string("\x04\x80"
                   "ab\x00\x00",
                   6),
       false},  // indefinite
      {std::string("\x04\x03"
                   "ab",
                   4),
       false},                                                  // past the end
      {std::string("\x04\x85\x01\x00\x00\x00\x00", 7), false},  // five bytes of length
      {std::string("\x1F\x01\x00", 3), false},                  // a tag of several bytes
      {std::string("\x04", 1), false},
  };
  for (const TCaso& c : casos) {
    der::TLeitor leitor(c.sBytes);
    der::TElemento e;
    EXPECT_EQ(leitor.Proximo(e), c.bLe) << testing::PrintToString(c.sBytes);
    // Falhou has to tell a broken element from a good one after the very first read.
    EXPECT_EQ(leitor.Falhou(), !c.bLe);
  }
  // OidIgual takes the content bytes without tag and length: 0x55 is 85 = 40 * 2 + 5, then 0x1D is
  // 29 and 0x11 is 17.
  EXPECT_TRUE(der::OidIgual(std::string("\x55\x1D\x11", 3), "2.5.29.17"));
  EXPECT_TRUE(der::OidIgual(std::string("\x60\x4C\x01\x03\x03", 5), "2.16.76.1.3.3"));
  EXPECT_FALSE(der::OidIgual(std::string("\x60\x4C\x01\x03\x03", 5), "2.16.76.1.3.1"));
  // An OID that is only the beginning of the other, or runs on past it, is not equal.
  EXPECT_FALSE(der::OidIgual(std::string("\x60\x4C\x01\x03", 4), "2.16.76.1.3.3"));
  EXPECT_FALSE(der::OidIgual(std::string("\x60\x4C\x01\x03\x03\x00", 6), "2.16.76.1.3.3"));
  EXPECT_FALSE(der::OidIgual(std::string("\x55\x1D\x80\x11", 4), "2.5.29.17"));  // not minimal
  // The dotted text has to be well formed too: a final dot with no arc after it does not match.
  EXPECT_FALSE(der::OidIgual(std::string("\x55\x1D\x11", 3), "2.5.29.17."));
}

}  // namespace
}  // namespace ordivax
