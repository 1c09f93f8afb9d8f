/*
 * Decides whether each output of a run may be written where it was asked for, and gives the reason
 * for the first one refused. Each output's folders are climbed towards the root and compared by
 * identity with the source and the destination. It is then compared with the outputs before it in
 * the list.
 */
#include "organize/saidas.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

namespace textos = textos_organizacao;

// An issuer's folder as the tree names it: 14 characters of digits and capitals (a CNPJ, or
// "000" and a CPF).
bool PastaDeEmitente(const std::filesystem::path& sNome) {
  const auto s = sNome.native();
  return s.size() == 14 && std::all_of(s.begin(), s.end(), [](auto c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
         });
}

// The nearest of the two folders decides: an output in a destination that lies inside the source
// is judged by the destination's rule.
std::optional<std::string> Lugar(const TCaminho& sSaida, const std::optional<TIdPasta>& origem,
                                 const std::optional<TIdPasta>& destino,
                                 TSistemaArquivos& sistema) {
  const std::filesystem::path p = CaminhoInteiro(sSaida);
  std::filesystem::path filho;  // the folder below the one looked at; none at first
  for (std::filesystem::path pasta = p.parent_path(); !pasta.empty();
       filho = pasta.filename(), pasta = pasta.parent_path()) {
    const std::optional<TIdPasta> id = IdDaPasta(pasta.native(), sistema);
    // The test of id matters: two empty optionals compare equal, so a missing folder would
    // otherwise match a missing destination.
    if (id && id == destino) {
      if (id == origem) {
        return std::string(textos::kSaidaNaOrigem);  // the same folder: the source's
      }
      // filho is the destination's direct child on the way to the output: under 12345678000195 it
      // is refused, directly in the destination or under another name it is allowed.
      if (!filho.empty() && PastaDeEmitente(filho)) {
        return std::string(textos::kSaidaNoDestino);
      }
      return std::nullopt;  // the destination's own files are never listed
    }
    if (id && id == origem) {
      return std::string(textos::kSaidaNaOrigem);
    }
    // A root is its own parent, so without this stop the climb would not end.
    if (pasta == pasta.root_path() || pasta.parent_path() == pasta) {
      break;
    }
  }
  return std::nullopt;
}

bool Iguais(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef _WIN32
  // Names differing only in case are one file there.
  const std::u16string sA = Utf8ParaUtf16(Utf8DeCaminho(a.native()));
  const std::u16string sB = Utf8ParaUtf16(Utf8DeCaminho(b.native()));
  return std::equal(sA.begin(), sA.end(), sB.begin(), sB.end(), [](char16_t x, char16_t y) {
    const auto baixa = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    return baixa(x) == baixa(y);
  });
#else
  return a == b;
#endif
}

}  // namespace

std::optional<TRecusaSaida> RecusarSaidas(const std::vector<TSaida>& saidas,
                                          const TCaminho& sOrigem, const TCaminho& sDestino,
                                          TSistemaArquivos& sistema) {
  const std::optional<TIdPasta> origem = IdDaPasta(sOrigem, sistema);
  const std::optional<TIdPasta> destino = IdDaPasta(sDestino, sistema);
  for (std::size_t i = 0; i < saidas.size(); ++i) {
    if (std::optional<std::string> sMotivo = Lugar(saidas[i].sCaminho, origem, destino, sistema)) {
      return TRecusaSaida{i, std::move(*sMotivo)};
    }
    // Looks only at earlier outputs, so the later of a clashing pair is refused and the message
    // names the earlier. Comparing the paths themselves needs neither file to exist.
    for (std::size_t j = 0; j < i; ++j) {
      if (Iguais(CaminhoInteiro(saidas[i].sCaminho), CaminhoInteiro(saidas[j].sCaminho)) ||
          sistema.MesmoArquivo(saidas[i].sCaminho, saidas[j].sCaminho)) {
        return TRecusaSaida{i, Formatar(textos::kMesmoArquivoQue, {saidas[j].sQual})};
      }
    }
  }
  return std::nullopt;
}

}  // namespace ordivax
