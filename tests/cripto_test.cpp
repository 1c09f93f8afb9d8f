// The platform's cryptography behind the one interface: digests against the standards' own
// vectors, and RSA signatures made by openssl with the key of the test e-CNPJ's certificate.
#include "assinatura/cripto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ordivax::cripto {
namespace {

// The cast to unsigned char comes before the shift because char may be signed: a byte such as 0xda
// would otherwise be negative and index outside the digits. As it is, 0xda gives 13 and 10, "da".
std::string Hex(std::string_view s) {
  static constexpr char kDigitos[] = "0123456789abcdef";
  std::string r;
  for (const char c : s) {
    r.push_back(kDigitos[static_cast<unsigned char>(c) >> 4]);
    r.push_back(kDigitos[static_cast<unsigned char>(c) & 0xF]);
  }
  return r;
}

// Reads two digits per byte, so "0542" becomes the bytes 0x05 and 0x42. Writing the bound as i + 1
// < size() keeps an empty text from underflowing, and a last odd digit is dropped.
std::string Bytes(std::string_view sHex) {
  std::string r;
  for (std::size_t i = 0; i + 1 < sHex.size(); i += 2) {
    r.push_back(static_cast<char>(std::stoi(std::string(sHex.substr(i, 2)), nullptr, 16)));
  }
  return r;
}

// Binary mode keeps Windows from altering the DER bytes. A file that can't be opened gives an
// empty string, which then yields no key and stops the signature test at its ASSERT_TRUE.
std::string Certificado() {
  std::ifstream f(std::filesystem::path(ORDIVAX_CERTIFICADOS) / "e-cnpj.der", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// "openssl dgst -sha1 -sign" and "-sha256 -sign" of kMensagem with the certificate's key.
constexpr std::string_view kMensagem = "Ordivax: a nota autorizada";
// Both signatures are tied to the exact bytes of kMensagem and to the key of e-cnpj.der; changing
// either one means signing again with both algorithms.
const std::string kAssinaturaSha1 =
    "0542fa9093eff1d023fcb0c6ee85adfa45aaa64da9a22de8cb66a8693cf82c17a40ad6ff26fea585e46de0e1"
    "78d50abdecf8ece14316d393a1ffb128e6998847860eee29dc6f40ced0f5bdae119eca7cf73308f41db0c005"
    "70482c6fe8d0e8ab008b735c5e663c5195f2d2c8fc0dbe5728cb3b7113220c17d1e14faded62f94d5cfaf014"
    "b996640497fb7780103cb3840e22900e57ef27f50497669c0906e6cc30b5e3f7cc35ca83bf97f0cf06b80293"
    "b519fcde487355b3f4fc3ae4637bd1b6098879919f870e58cff4aba14503cd21b83f49a6fd9d5b89e9fa9b4f"
    "c99bfe85dd1d97bd0a3e47679023c034a1789df24852000793cbbb03b2a6a99abb6ffd9c";
const std::string kAssinaturaSha256 =
    "970a4df8af94a653a51b0d72fb654b0118ef4909c9b2baae9b129713dd241364da6864967f939e66b2067619"
    "45033d8f5d088695988d337f3c1b8758f5993497795d5f36b3e0e0630f68f4173a1f9043bd98fcad45538936"
    "63b2d901cad6d673f06cf6dadd12e4a1cb7ab618bf30db77f0a323ef62ac18a17e0e1a1d59e7cfdc23b54ebd"
    "51ebebb95fbc94f90094c332b56310ca3b64cf26b3b5fe065038c55ca3601649292f84fd582cb6752e930a48"
    "50794df3a38ba86d858a44f6e8739ede5ce37f014b53ce1629ebe9e15b3653be4907f5424e0d5e0e410a0f72"
    "5785fa07693c01037f0e0a6599089537da27a8b07a4e0f5a7299030ecd231b638c6e70a6";

TEST(Resumo, VetoresDosPadroes) {
  EXPECT_EQ(Hex(Resumo(TAlgoritmoResumo::Sha1, "abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(Resumo(TAlgoritmoResumo::Sha256, "abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(Resumo(TAlgoritmoResumo::Sha1, "")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  // Piece by piece, the same as at once.
  const std::unique_ptr<TResumo> resumo = NovoResumo(TAlgoritmoResumo::Sha256);
  // The empty piece in the middle must add nothing and must not close the digest, so the three
  // calls amount to "abc".
  resumo->Acrescentar("a");
  resumo->Acrescentar("");
  resumo->Acrescentar("bc");
  EXPECT_EQ(Hex(resumo->Concluir()), Hex(Resumo(TAlgoritmoResumo::Sha256, "abc")));
}

TEST(ChaveDoCertificado, VerificaOQueAChaveAssinouESoIsso) {
  const std::unique_ptr<TChavePublica> chave = ChaveDoCertificado(Certificado());
  ASSERT_TRUE(chave);
  const std::string s1 = Bytes(kAssinaturaSha1);
  const std::string s256 = Bytes(kAssinaturaSha256);
  // Verificar takes the digest, not the message, so the caller computes it with the same algorithm
  // it names in the call.
  const std::string r1 = Resumo(TAlgoritmoResumo::Sha1, kMensagem);
  const std::string r256 = Resumo(TAlgoritmoResumo::Sha256, kMensagem);
  EXPECT_TRUE(chave->Verificar(TAlgoritmoResumo::Sha1, r1, s1));
  EXPECT_TRUE(chave->Verificar(TAlgoritmoResumo::Sha256, r256, s256));
  // Another message, another algorithm, a byte of the signature changed, a digest cut short.
  EXPECT_FALSE(
      chave->Verificar(TAlgoritmoResumo::Sha1, Resumo(TAlgoritmoResumo::Sha1, "outra"), s1));
  // The digest is right for the algorithm named, but the signature was made over the SHA-1 one, so
  // it must not pass.
  EXPECT_FALSE(chave->Verificar(TAlgoritmoResumo::Sha256, r256, s1));
  std::string sAlterada = s1;
  // Flipping the lowest bit changes the byte whatever its value, which assigning a fixed value
  // would not ensure.
  sAlterada[100] = static_cast<char>(sAlterada[100] ^ 1);
  EXPECT_FALSE(chave->Verificar(TAlgoritmoResumo::Sha1, r1, sAlterada));
  // 19 of the 20 bytes of a SHA-1 digest: a matching beginning is not enough.
  EXPECT_FALSE(chave->Verificar(TAlgoritmoResumo::Sha1, r1.substr(0, 19), s1));
  EXPECT_FALSE(chave->Verificar(TAlgoritmoResumo::Sha1, r1, ""));
}

TEST(ChaveDoCertificado, OQueNaoEhCertificadoNaoDaChave) {
  EXPECT_FALSE(ChaveDoCertificado(""));
  EXPECT_FALSE(ChaveDoCertificado("não é DER"));
  const std::string sDer = Certificado();
  // The first half still begins like a certificate, but its outer DER length announces more bytes
  // than are there, so a plausible start alone must not produce a key.
  EXPECT_FALSE(ChaveDoCertificado(sDer.substr(0, sDer.size() / 2)));
}

}  // namespace
}  // namespace ordivax::cripto
