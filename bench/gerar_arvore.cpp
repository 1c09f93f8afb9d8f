// Generates a realistic source tree for the organizing benchmark: N files two folders deep,
// about 80% invoices of models 55 and 65 with their cancellation and other events, the rest
// unrecognised files and a few invalid keys. Keys and CNPJs carry proper check digits. The same
// seed gives the same tree.
//
// With --especies the tree is --conteudo's with a third of its documents CT-e and national
// NFS-e instead (half and half), named <chave>.xml and recognised by their content.
// With --conteudo the files are real documents named as other systems name them, to be
// recognised by their content: authorised notes (with 1 to 40 items) named "<chave>.xml" or
// "NFe<chave>.xml", events with their protocol named "<chave>-<tpEvento>-<nSeqEvento>.xml",
// summaries and PDFs that are not organized.
//
// With --zip the files are the documents a state's portal sends in its batches, named as the
// portal names them: authorised notes "<chave>-procNFe.xml" and events with their protocol
// "<chave>_<tpEvento>_<nSeqEvento>-procEventoNFe.xml", 1,000 to a folder, to be packed one
// archive per folder.
//
// With --grandes the tree is the first one's with contents of 4 to 16 KB, the size of real
// notes with several items.
//
// With --notas the tree is --conteudo's, each note with the items (1 to 30) and totals of a real
// one (teste::NotaCompleta, about 4 to 12 KB); with --notas-nomes the same documents (the same
// seed gives the same ones) are named as a state's portal names them, to be recognised by name.
//
// With --empresa the tree is --notas', its notes a client's folder as an accountant gets it: a
// third issued by the company kEmpresa, half received by it (its CNPJ in dest) and the rest
// neither; with --empresa-nomes the same documents named as a state's portal names them.
//
// Exactly QUANTIDADE files are written: a name drawn twice in a folder is drawn again.
//
//   gerar_arvore DESTINO QUANTIDADE [SEMENTE] [--conteudo | --zip | --grandes | --notas |
//   --notas-nomes | --empresa | --empresa-nomes | --especies]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "organize/lista_caminhos.h"
#include "organize/listar_arquivos.h"
#include "tests/documentos_especies.h"
#include "tests/documentos_nfe.h"
#include "validation/chave_acesso.h"
#include "validation/modulo11.h"
#include "validation/util_texto.h"
#include "validation/validador_docto.h"

namespace fs = std::filesystem;
using namespace ordivax;

namespace {

// The company of --empresa's client folder.
const std::string kEmpresa = "11222333000181";

std::string CnpjComDigitos(const std::string& sBase12) {
  TCalcDigito calc;
  std::string s = sBase12;
  for (int i = 0; i < 2; ++i) {
    calc.CalculoPadrao();
    calc.Documento = Utf8ParaUtf16(s);
    calc.Calcular();
    s.push_back(static_cast<char>('0' + calc.DigitoFinal()));
  }
  return s;
}

std::string ComDigito(const std::string& s43) {
  // Letters of an alphanumeric CNPJ weigh their code minus 48, like the digits.
  const auto valor = [](std::size_t, char16_t c) { return static_cast<int>(c) - 48; };
  return s43 + Utf16ParaUtf8(DAC_11(Utf8ParaUtf16(s43), 9, 0, u"0", valor));
}

class TGerador {
 public:
  explicit TGerador(unsigned iSemente) : fAleatorio(iSemente) {
    for (int i = 0; i < 5; ++i) {
      char s[16];
      std::snprintf(s, sizeof s, "%08d0001", Num(10000000, 99999999));
      fCnpjs.push_back(CnpjComDigitos(s));
    }
    fCnpjs.push_back(CnpjComDigitos("12ABC34501DE"));  // alphanumeric
    fConteudo.resize(1 << 16);
    for (char& c : fConteudo) {
      c = static_cast<char>('A' + Num(0, 25));
    }
  }

  int Num(int a, int b) { return std::uniform_int_distribution<int>(a, b)(fAleatorio); }

  std::string Chave(int iModelo) {
    return Chave(iModelo, fCnpjs[static_cast<std::size_t>(Num(0, 5))]);
  }

  std::string Chave(int iModelo, const std::string& sEmitente) {
    char s[64];
    const int aUF[] = {35, 33, 31, 41, 43, 29, 52, 53};
    std::snprintf(s, sizeof s, "%02d%02d%02d%s%02d%03d%09d1%08d", aUF[Num(0, 7)], Num(21, 26),
                  Num(1, 12), sEmitente.c_str(), iModelo, Num(1, 999), Num(1, 999999999),
                  Num(0, 99999999));
    return ComDigito(s);
  }

  // An XML of nMinimo to nMaximo bytes of filler around the key.
  std::string Conteudo(const std::string& sChave, int nMinimo, int nMaximo) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe>"
        "<infNFe Id=\"NFe" +
        sChave + "\">";
    const auto n = static_cast<std::size_t>(Num(nMinimo, nMaximo));
    const auto i = static_cast<std::size_t>(Num(0, 1 << 15));
    s.append(fConteudo, i, n);
    s += "</infNFe></NFe></nfeProc>\n";
    return s;
  }

  // A CT-e (with the NF-e it carries, 1 to 30 of them) or a national NFS-e (with a description of
  // its service of 100 to 1,500 characters) of the --especies mix, named <chave>.xml.
  std::pair<std::string, std::string> OutraEspecie() {
    if (Num(0, 1) == 0) {
      teste::TDocumentoEspecie d = teste::CTe();
      d.sToma = "<toma3><toma>0</toma></toma3>";
      d.sPartes = "<rem><CNPJ>" + fCnpjs[static_cast<std::size_t>(Num(0, 5))] +
                  "</CNPJ><xNome>REMETENTE</xNome></rem><dest><CNPJ>" + kEmpresa +
                  "</CNPJ><xNome>DESTINATARIO</xNome></dest><vPrest><vTPrest>1500.00</vTPrest>"
                  "<vRec>1500.00</vRec></vPrest><infCTeNorm><infCarga><vCarga>25000.00</vCarga>"
                  "<proPred>DIVERSOS</proPred></infCarga><infDoc>";
      for (int i = Num(1, 30); i > 0; --i) {
        d.sPartes += "<infNFe><chave>" + Chave(55) + "</chave></infNFe>";
      }
      d.sPartes += "</infDoc></infCTeNorm>";
      const std::string k = Chave(57);
      return {k + ".xml", teste::DocumentoEspecie(d, k)};
    }
    char sNumero[16];
    std::snprintf(sNumero, sizeof sNumero, "%013d", Num(1, 999999999));
    char sAnoMes[8];
    std::snprintf(sAnoMes, sizeof sAnoMes, "%02d%02d", Num(26, 26), Num(1, 12));
    teste::TNfse n;
    n.sChave = teste::ChaveNfse(fCnpjs[static_cast<std::size_t>(Num(0, 4))], sNumero, sAnoMes);
    std::string sNota = teste::DocumentoNfse(n);
    const std::size_t iDescricao = sNota.find("</xDescServ>");
    sNota.insert(iDescricao, fConteudo, static_cast<std::size_t>(Num(0, 1 << 15)),
                 static_cast<std::size_t>(Num(100, 1500)));
    return {n.sChave + ".xml", std::move(sNota)};
  }

  // One file of the mix of real documents: its name and its content. bReais: notes with the
  // items and totals of real ones; bPortal: named as a state's portal names them; bEmpresa: a
  // client's folder (a third of the notes issued by kEmpresa, half received by it).
  std::pair<std::string, std::string> Documento(bool bReais = false, bool bPortal = false,
                                                bool bEmpresa = false) {
    const int r = Num(0, 99);
    if (r < 70) {
      const int iRelacao = bEmpresa ? Num(0, 5) : -1;
      const std::string k = iRelacao >= 0 && iRelacao < 2 ? Chave(r < 45 ? 55 : 65, kEmpresa)
                                                          : Chave(r < 45 ? 55 : 65);
      fRecentes.push_back(k);
      if (fRecentes.size() > 2000) {
        fRecentes.erase(fRecentes.begin(), fRecentes.begin() + 1000);
      }
      const int nItens = bReais ? Num(1, 30) : Num(1, 40);
      const std::string sDest = iRelacao >= 2 && iRelacao < 5
                                    ? teste::Destinatario("CNPJ", kEmpresa)
                                    : teste::DestinatarioPadrao();
      std::string sNota =
          bReais ? teste::NotaCompleta(k, nItens, static_cast<unsigned>(Num(0, 9999)), sDest)
                 : teste::NotaAutorizada(k, {}, nItens);
      return {bPortal ? k + "-procNFe.xml" : (r < 10 ? "NFe" : "") + k + ".xml", std::move(sNota)};
    }
    const std::string k =
        fRecentes.empty()
            ? Chave(55)
            : fRecentes[static_cast<std::size_t>(Num(0, static_cast<int>(fRecentes.size()) - 1))];
    if (r < 95) {
      const std::string sTipo = r < 76 ? "110111" : r < 90 ? "110110" : "210200";
      const int nSeq = sTipo == "110110" ? Num(1, 3) : 1;
      return {bPortal ? k + "_" + sTipo + "_0" + std::to_string(nSeq) + "-procEventoNFe.xml"
                      : k + "-" + sTipo + "-" + std::to_string(nSeq) + ".xml",
              teste::EventoAutorizado(k, sTipo, nSeq)};
    }
    if (r < 98) {
      return {"res" + k + ".xml",
              "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
              "versao=\"1.01\"><chNFe>" +
                  k + "</chNFe><cSitNFe>1</cSitNFe></resNFe>"};
    }
    return {k + ".pdf", Conteudo(k, 1000, 8000)};
  }

  // One document of a portal's batch: its name and its content.
  std::pair<std::string, std::string> DocumentoDoPortal() {
    const int r = Num(0, 99);
    if (r < 75 || fRecentes.empty()) {
      const std::string k = Chave(r < 45 ? 55 : 65);
      fRecentes.push_back(k);
      if (fRecentes.size() > 2000) {
        fRecentes.erase(fRecentes.begin(), fRecentes.begin() + 1000);
      }
      return {k + "-procNFe.xml", teste::NotaAutorizada(k, {}, Num(1, 40))};
    }
    const std::string k =
        fRecentes[static_cast<std::size_t>(Num(0, static_cast<int>(fRecentes.size()) - 1))];
    const std::string sTipo = r < 85 ? "110111" : r < 95 ? "110110" : "210200";
    const int nSeq = sTipo == "110110" ? Num(1, 3) : 1;
    char sSeq[8];
    std::snprintf(sSeq, sizeof sSeq, "%02d", nSeq);
    return {k + "_" + sTipo + "_" + sSeq + "-procEventoNFe.xml",
            teste::EventoAutorizado(k, sTipo, nSeq)};
  }

  // One file name (and its content key) of the mix.
  std::string Nome(std::string& sChaveConteudo) {
    const int r = Num(0, 99);
    if (r < 45 || r >= 98) {
      std::string k = Chave(55);
      if (r >= 98) {
        k[43] = static_cast<char>('0' + (k[43] - '0' + 1) % 10);  // a wrong check digit
      }
      fRecentes.push_back(k);
      sChaveConteudo = k;
      return k + "-procNFe.xml";
    }
    if (r < 70) {
      std::string k = Chave(65);
      fRecentes.push_back(k);
      sChaveConteudo = k;
      return k + "-procNFe.xml";
    }
    const std::string k =
        fRecentes.empty()
            ? Chave(55)
            : fRecentes[static_cast<std::size_t>(Num(0, static_cast<int>(fRecentes.size()) - 1))];
    sChaveConteudo = k;
    if (fRecentes.size() > 2000) {
      fRecentes.erase(fRecentes.begin(), fRecentes.begin() + 1000);
    }
    if (r < 74) {
      return k + "_110111_01-procEventoNFe.xml";
    }
    if (r < 80) {
      const char* aEventos[] = {"_110110_01", "_110110_02", "_210200_01", "_210210_01"};
      return k + aEventos[Num(0, 3)] + "-procEventoNFe.xml";
    }
    const char* aOutros[] = {".pdf", "-resNFe.xml", ".txt", "-procInutNFe.xml"};
    return k + aOutros[Num(0, 3)];
  }

 private:
  std::mt19937 fAleatorio;
  std::vector<std::string> fCnpjs;
  std::vector<std::string> fRecentes;
  std::string fConteudo;
};

bool Escrever(const fs::path& p, const std::string& s) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  const bool bOk = std::fwrite(s.data(), 1, s.size(), f) == s.size();
  return std::fclose(f) == 0 && bOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "uso: gerar_arvore DESTINO QUANTIDADE [SEMENTE] [--conteudo | --zip | --grandes | "
                 "--notas | --notas-nomes | --empresa | --empresa-nomes | --especies]\n";
    return 64;
  }
  const fs::path raiz = argv[1];
  const long nTotal = std::atol(argv[2]);
  TGerador gerador(argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1u);
  const std::string sModo = argc > 4 ? argv[4] : "";
  const bool bEspecies = sModo == "--especies";
  const bool bConteudo = sModo == "--conteudo" || bEspecies;
  const bool bZip = sModo == "--zip";
  const bool bGrandes = sModo == "--grandes";
  const bool bEmpresaNomes = sModo == "--empresa-nomes";
  const bool bEmpresa = sModo == "--empresa" || bEmpresaNomes;
  const bool bNotasNomes = sModo == "--notas-nomes" || bEmpresaNomes;
  const bool bNotas = sModo == "--notas" || bNotasNomes || bEmpresa;
  constexpr long kPorPasta = 1000;
  // The names taken: in the folder being written, or in every folder for --zip.
  std::set<std::string> nomes;
  for (long i = 0; i < nTotal; ++i) {
    char sPasta[32];
    std::snprintf(sPasta, sizeof sPasta, "%04ld", i / kPorPasta);
    const fs::path pasta =
        bZip ? raiz / sPasta : raiz / ("lote-" + std::to_string(i / (kPorPasta * 20))) / sPasta;
    if (i % kPorPasta == 0) {
      fs::create_directories(pasta);
      if (!bZip) {
        nomes.clear();
      }
    }
    std::string sChave;
    std::string sNome;
    std::string sConteudo;
    do {
      if (bZip) {
        std::tie(sNome, sConteudo) = gerador.DocumentoDoPortal();
      } else if (bEspecies && gerador.Num(0, 2) == 0) {
        std::tie(sNome, sConteudo) = gerador.OutraEspecie();
      } else if (bConteudo || bNotas) {
        std::tie(sNome, sConteudo) = gerador.Documento(bNotas, bNotasNomes, bEmpresa);
      } else {
        sNome = gerador.Nome(sChave);
      }
    } while (!nomes.insert(sNome).second);
    if (!bZip && !bConteudo && !bNotas) {
      sConteudo =
          bGrandes ? gerador.Conteudo(sChave, 4096, 16384) : gerador.Conteudo(sChave, 1000, 8000);
    }
    if (!Escrever(pasta / sNome, sConteudo)) {
      std::cerr << "falha ao escrever " << (pasta / sNome) << "\n";
      return 1;
    }
  }
  // The first recognised file in listing order decides the issuer; make sure it is valid so
  // that every run of the benchmark goes the whole way (documents have valid keys only).
  TListaCaminhos lista;
  if (bConteudo || bZip || bNotas) {
    std::cout << nTotal << " documentos em " << raiz.string() << "\n";
    return 0;
  }
  ListarArquivos(raiz.native(), true, lista);
  TValidaChaveNFe valida(u"");
  for (std::size_t i = 0; i < lista.Count(); ++i) {
    const std::string s(lista[i]);
    if (s.find("procNFe.xml") == std::string::npos &&
        s.find("procEventoNFe.xml") == std::string::npos) {
      continue;
    }
    valida.SetChaveNFe(Utf8ParaUtf16(fs::path(s).filename().string().substr(0, 44)));
    if (!valida.GetResultado().Value) {
      fs::rename(s, fs::path(s).parent_path() / (gerador.Chave(55) + "-procNFe.xml"));
    }
    break;
  }
  std::cout << nTotal << " arquivos em " << raiz.string() << "\n";
  return 0;
}
