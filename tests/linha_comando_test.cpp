#include "cli/linha_comando.h"

#include "disco/caminho.h"
#include "ordivax_versao.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "tests/zip_de_teste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ordivax::cli {
namespace {

struct Saida {
  int iCodigo;
  std::string sSaida;
  std::string sErro;
};

Saida Executar(std::vector<std::string> args, const std::string& sEntrada = "") {
  args.insert(args.begin(), "ordivax-cli");
  std::istringstream entrada(sEntrada);
  std::ostringstream saida;
  std::ostringstream erro;
  // Today is in 2026 for these tests, whatever the machine's date.
  const int iCodigo = ExecutarLinhaComando(args, entrada, saida, erro, false, [] { return 2026; });
  return {iCodigo, saida.str(), erro.str()};
}

const std::string kValida = "35260711222333000181550010000001231123456786";

TEST(LinhaComandoChave, UmaLinhaPorChaveECodigoDeSaida) {
  Saida r = Executar({"chave", kValida});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_EQ(r.sSaida, kValida + "\tOK\n");

  r = Executar({"chave", kValida, "123", kValida.substr(0, 43) + "7"});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, kValida + "\tOK\n" + "123\tA chave de acesso deve conter 44 caracteres.\n" +
                          kValida.substr(0, 43) + "7\tA chave informada é inválida.\n");
}

// The other kinds' keys: a CT-e's, a CT-e OS's and an MDF-e's by their model, a national
// NFS-e's of 50 characters (the real one of its layout's notes).
TEST(LinhaComandoChave, OutrasEspecies) {
  const std::string kCte = "35260711222333000181570010000002011123456781";
  const std::string kNfse = "41058052230977176000169000000000658126057203858123";
  std::string kNfseErrada = kNfse;
  kNfseErrada.back() = '4';
  const Saida r = Executar({"chave", kCte, kNfse, kNfseErrada, kNfse.substr(0, 49)});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, kCte + "\tOK\n" + kNfse + "\tOK\n" + kNfseErrada +
                          "\tA chave da NFS-e informada é inválida.\n" + kNfse.substr(0, 49) +
                          "\tA chave de acesso deve conter 44 caracteres.\n");
}

TEST(LinhaComandoChave, ErroDeConversaoViraMotivo) {
  std::string sChave = kValida;
  sChave[30] = 'X';
  const Saida r = Executar({"chave", sChave});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, sChave + "\t'X' is not a valid integer value\n");
}

TEST(LinhaComandoChave, LeDaEntradaPadraoSemORetornoDeCarro) {
  const Saida r = Executar({"chave", "-"}, kValida + "\r\n\n" + "abc\r\n" + kValida);
  EXPECT_EQ(r.sSaida, kValida + "\tOK\n" + "\tA chave de acesso deve conter 44 caracteres.\n" +
                          "abc\tA chave de acesso deve conter 44 caracteres.\n" + kValida +
                          "\tOK\n");
  EXPECT_EQ(r.iCodigo, 1);
}

TEST(LinhaComandoChave, ChaveQueComecaComHifenNaoEhOpcao) {
  const std::string sHifen = "-B" + kValida.substr(2);
  const std::string sAjudaColada = "-h" + kValida.substr(2);
  const Saida r = Executar({"chave", sHifen, sAjudaColada, "-"}, kValida + "\n");
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, sHifen + "\tCódigo da UF inválido.\n" + sAjudaColada +
                          "\tCódigo da UF inválido.\n" + kValida + "\tOK\n");
  EXPECT_EQ(Executar({"chave", "--", sHifen}).sSaida, sHifen + "\tCódigo da UF inválido.\n");
}

TEST(LinhaComando, AjudaEmPortuguesEErrosDeUso) {
  Saida r = Executar({"--help"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("chave"), std::string::npos);
  EXPECT_NE(r.sSaida.find("Mostra esta ajuda"), std::string::npos);

  r = Executar({"chave", "--help"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("entrada padrão"), std::string::npos);

  // The version is the project's, the same that the packages and the Windows records carry.
  r = Executar({"--version"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_EQ(r.sSaida, "ordivax-cli " ORDIVAX_VERSAO "\n");
  EXPECT_NE(Executar({"--help"}).sSaida.find("--version"), std::string::npos);

  for (const auto& args : {std::vector<std::string>{}, {"chave"}, {"desconhecido"}}) {
    r = Executar(args);
    EXPECT_NE(r.iCodigo, 0);
    EXPECT_NE(r.sErro.find("Erro nos argumentos"), std::string::npos);
  }
}

namespace fs = std::filesystem;
const std::string kSep(1, static_cast<char>(kSeparador));

// Signatures checked file by file against the authorities the user adds (--cadeia), and by a
// run that leaves out what fails (exit 3, as for failures).
TEST(LinhaComandoAssinatura, UmaLinhaPorArquivoECodigoDeSaida) {
  teste::TPastaTemporaria tmp;
  const fs::path assinados = ORDIVAX_ASSINADOS;
  std::string sAlterada = teste::LerArquivo(assinados / "nota.xml");
  sAlterada.replace(sAlterada.find("<vNF>1234.50"), 12, "<vNF>1234.51");
  const fs::path alterada = tmp.Caminho() / "origem" / (kValida + "-procNFe.xml");
  teste::EscreverArquivo(alterada, sAlterada);
  const std::string sNota = (assinados / "nota.xml").string();
  const std::string sSemProtocolo = (assinados / "nota-sem-protocolo.xml").string();
  // The tests' authorities as a user gets them: a folder, a .zip, loose files.
  const fs::path pasta = tmp.Caminho() / "acs";
  teste::EscreverArquivo(pasta / "raiz.crt", teste::LerArquivo(assinados / "ac-raiz.pem"));
  teste::EscreverArquivo(pasta / "sub" / "ac.CER", teste::LerArquivo(assinados / "ac-ca.pem"));
  const fs::path zip = tmp.Caminho() / "ACcompactado.zip";
  std::vector<teste::TMembroDeTeste> membros(3);
  membros[0].sNome = "raiz.crt";
  membros[0].sConteudo = teste::LerArquivo(assinados / "ac-raiz.pem");
  membros[1].sNome = "ACs/ac.pem";
  membros[1].sConteudo = teste::LerArquivo(assinados / "ac-ca.pem");
  membros[2].sNome = "leia-me.txt";
  membros[2].sConteudo = "nada";
  teste::EscreverArquivo(zip, teste::ZipDeTeste(membros));

  for (const std::vector<std::string>& cadeia :
       {std::vector<std::string>{"--cadeia", pasta.string()},
        {"--cadeia", zip.string()},
        {"--cadeia", (assinados / "ac-raiz.pem").string(), "--cadeia",
         (assinados / "ac-ca.pem").string()}}) {
    SCOPED_TRACE(cadeia[1]);
    std::vector<std::string> args = {"assinatura", sNota, sSemProtocolo};
    args.insert(args.end(), cadeia.begin(), cadeia.end());
    Saida r = Executar(args);
    EXPECT_EQ(r.iCodigo, 0);
    EXPECT_EQ(r.sSaida, sNota + "\tOK\n" + sSemProtocolo + "\tOK\n");
  }
  // The bundle before the files, as a user types it: it takes one argument, the files stay
  // files.
  Saida r = Executar({"assinatura", "--cadeia", pasta.string(), sNota, sSemProtocolo});
  EXPECT_EQ(r.iCodigo, 0) << r.sErro;
  EXPECT_EQ(r.sSaida, sNota + "\tOK\n" + sSemProtocolo + "\tOK\n");
  r = Executar({"assinatura", sNota, alterada.string(), "--cadeia", pasta.string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida,
            sNota + "\tOK\n" + alterada.string() + "\tconteúdo alterado depois de assinado\n");
  // Without the bundle the test root is no anchor.
  r = Executar({"assinatura", sNota});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, sNota +
                          "\tcertificado fora da ICP-Brasil: AC desconhecida (AC DE TESTE) — "
                          "atualize a cadeia\n");
  // A bundle that cannot be read stops before anything.
  r = Executar({"assinatura", sNota, "--cadeia", (tmp.Caminho() / "nao-existe.zip").string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, "");
  EXPECT_NE(r.sErro.find("Não foi possível ler os certificados de"), std::string::npos);
  r = Executar({"assinatura", sNota, "--cadeia", alterada.string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_NE(r.sErro.find("nenhum certificado de AC"), std::string::npos);

  // A file whose Id is too short for any key is one verdict among the others.
  std::string sIdCurto = teste::LerArquivo(assinados / "nota.xml");
  const std::string sChave = sIdCurto.substr(sIdCurto.find("Id=\"NFe") + 7, 44);
  sIdCurto.replace(sIdCurto.find("Id=\"NFe" + sChave), 7 + 44, "Id=\"NFe12");
  sIdCurto.replace(sIdCurto.find("URI=\"#NFe" + sChave), 9 + 44, "URI=\"#NFe12");
  const fs::path curto = tmp.Caminho() / "id-curto.xml";
  teste::EscreverArquivo(curto, sIdCurto);
  r = Executar({"assinatura", curto.string(), sNota, "--cadeia", pasta.string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, curto.string() + "\tassinatura fora do padrão: Id diferente da chave\n" +
                          sNota + "\tOK\n");

  fs::create_directories(tmp.Caminho() / "destino");
  r = Executar({"organizar", "--assinaturas", "--cadeia", pasta.string(),
                (tmp.Caminho() / "origem").string(), (tmp.Caminho() / "destino").string()});
  EXPECT_EQ(r.iCodigo, 3);
  EXPECT_NE(r.sSaida.find("1 listado: 0 copiados, 0 iguais ao existente, 0 não reconhecidos, 0 "
                          "com chave inválida, 1 com assinatura inválida, 0 falhas"),
            std::string::npos)
      << r.sSaida;
  r = Executar({"organizar", "--assinaturas", "--cadeia", zip.string() + ".nao",
                (tmp.Caminho() / "origem").string(), (tmp.Caminho() / "destino").string()});
  EXPECT_EQ(r.iCodigo, 1);
}

TEST(LinhaComandoOrganizar, CodigosDeSaidaPorDesfecho) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = tmp.Caminho() / "destino";
  teste::EscreverArquivo(origem / "a" / (kValida + "-procNFe.xml"), "nfe");
  fs::create_directories(destino);
  fs::create_directories(tmp.Caminho() / "vazia");
  // A file where the issuer's folder must go: the folder cannot be created.
  const fs::path bloqueado = tmp.Caminho() / "bloqueado";
  teste::EscreverArquivo(bloqueado / "11222333000181", "não é pasta");

  const std::string o = origem.string();
  Saida r = Executar({"organizar", o, destino.string()});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_EQ(r.sSaida,
            "Organizando Arquivos\nArquivos organizados com sucesso.\n"
            "1 listado: 1 copiado, 0 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 0 falhas\n");
  EXPECT_TRUE(fs::exists(destino / "11222333000181" / "NFe" / "202607" / (kValida + "-nfe.xml")));
  r = Executar({"organizar", o, destino.string()});  // again: nothing to write
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("1 listado: 0 copiados, 1 igual ao existente,"), std::string::npos);

  r = Executar({"organizar", "", destino.string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, "Informe a pasta de origem\n");

  r = Executar({"organizar", (tmp.Caminho() / "vazia").string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 2);
  EXPECT_EQ(r.sSaida,
            "Organizando Arquivos\nA chave de acesso deve conter 44 caracteres.\n"
            "0 listados: nenhum documento fiscal reconhecido\n");
  // Error messages of the argument parser are Portuguese too.
  r = Executar({"organizar", o});
  EXPECT_EQ(r.iCodigo, 64);
  EXPECT_EQ(r.sErro,
            "Erro nos argumentos: DESTINO é obrigatório\nUse --help para ver como usar.\n");
  r = Executar({"organizar", o, o, o});
  EXPECT_NE(r.sErro.find("argumento inesperado: " + o), std::string::npos) << r.sErro;

  // A company that is no CNPJ or CPF is refused before anything is listed or written.
  for (const std::string sEmpresa : {"11.222.333/0001-82", "", "529.982.247-2"}) {
    r = Executar({"organizar", "--empresa", sEmpresa, o, bloqueado.string()});
    EXPECT_EQ(r.iCodigo, 2) << sEmpresa;
    EXPECT_EQ(r.sErro, "CNPJ ou CPF da empresa inválido: " + sEmpresa + "\n");
    EXPECT_EQ(r.sSaida, "");
  }
  // With a valid one, the summary counts what is not the company's.
  r = Executar({"organizar", "--empresa", "99.888.777/0001-00", o, destino.string()});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("0 com chave inválida, 1 de outra empresa, 0 falhas"), std::string::npos)
      << r.sSaida;

  r = Executar({"organizar", o, bloqueado.string()});
  EXPECT_EQ(r.iCodigo, 3);
  EXPECT_NE(r.sSaida.find("Organização concluída com 3 falha(s)."), std::string::npos) << r.sSaida;
  // No progress bar when standard error is not a terminal.
  EXPECT_EQ(r.sErro, "");
}

// A folder like the one a new user tried: notes named by other systems are passed over, and
// now the summary and the report say so.
TEST(LinhaComandoOrganizar, ResumoRelatorioESimulacao) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = tmp.Caminho() / "destino";
  fs::create_directories(destino);
  const std::string k = kValida;
  teste::EscreverArquivo(origem / (k + "-procNFe.xml"), "nota");
  teste::EscreverArquivo(origem / "copia" / (k + "-procNFe.xml"), "nota");
  teste::EscreverArquivo(origem / ("NFe" + k + ".xml"), "nota");
  teste::EscreverArquivo(origem / (k + "-nfe.xml"), "nota");
  teste::EscreverArquivo(origem / "leia-me.txt", "texto");
  const fs::path relatorio = tmp.Caminho() / "relatorio.csv";
  const std::string sResumo =
      "5 listados: 1 copiado, 1 igual ao existente, 3 não reconhecidos, 0 com chave inválida, "
      "0 falhas\n";

  Saida r = Executar({"organizar", "--simular", "--relatorio", relatorio.string(), origem.string(),
                      destino.string()});
  EXPECT_EQ(r.iCodigo, 0) << r.sErro;
  // The preview says what would happen.
  EXPECT_EQ(r.sSaida,
            "Organizando Arquivos\nSimulação concluída: nada foi gravado no destino.\n"
            "5 listados: 1 a copiar, 1 igual ao existente, 3 não reconhecidos, 0 com chave "
            "inválida, 0 falhas\n");
  EXPECT_TRUE(fs::is_empty(destino));
  const std::string sPrevia = teste::ComoExecucao(teste::LerArquivo(relatorio));

  // The real run prints the same summary and writes the same report, "a copiar" read as
  // "copiado".
  r = Executar({"organizar", "--relatorio", relatorio.string(), origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 0) << r.sErro;
  EXPECT_EQ(r.sSaida, "Organizando Arquivos\nArquivos organizados com sucesso.\n" + sResumo);
  EXPECT_EQ(teste::LerArquivo(relatorio), sPrevia);
  const std::string sDestino = (destino / "11222333000181" / "NFe" / "202607").string();
  EXPECT_NE(
      sPrevia.find(";copiado;\"=\"\"" + k + "\"\"\";" + sDestino + kSep + k + "-nfe.xml;\r\n"),
      std::string::npos)
      << sPrevia;
  EXPECT_NE(sPrevia.find(kSep + "leia-me.txt;não reconhecido;;;\r\n"), std::string::npos);
  EXPECT_EQ(std::count(sPrevia.begin(), sPrevia.end(), '\n'), 6);  // the header and 5 files
}

// Outputs never go among the sources or the filed documents, nor two to one file: refused
// before anything is written, each earlier output as it was.
TEST(LinhaComandoOrganizar, SaidasForaDaOrigemEDosDocumentos) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = origem / "organizados";  // inside the source, never listed
  const std::string k = kValida;
  teste::EscreverArquivo(origem / (k + "-procNFe.xml"), "nota");
  teste::EscreverArquivo(origem / "planilha cliente.xlsx", "do cliente");
  fs::create_directories(destino / "11222333000181" / "NFe");
  teste::EscreverArquivo(tmp.Caminho() / "r.csv", "anterior");
  const std::string sRecusada = "Não foi possível gravar ";
  struct TCaso {
    std::vector<std::string> saidas;
    std::string sErro;
  };
  const std::string sNoDestino = (destino / "11222333000181" / "NFe" / "r.csv").string();
  const std::string sViaPonto = (destino / ".." / "r.csv").string();
  const std::vector<TCaso> casos = {
      {{"--notas", (origem / "planilha cliente.xlsx").string()},
       "as notas \"" + (origem / "planilha cliente.xlsx").string() +
           "\": fica dentro da pasta de origem, cujos arquivos são só lidos\n"},
      {{"--relatorio", sViaPonto},
       "o relatório \"" + sViaPonto +
           "\": fica dentro da pasta de origem, cujos arquivos são só lidos\n"},
      {{"--conferencia", sNoDestino},
       "a conferência \"" + sNoDestino + "\": fica dentro das pastas de documentos do destino\n"},
      {{"--notas", (tmp.Caminho() / "r.csv").string(), "--relatorio",
        (tmp.Caminho() / "r.csv").string()},
       "as notas \"" + (tmp.Caminho() / "r.csv").string() + "\": é o mesmo arquivo do relatório\n"},
      {{"--relatorio", (tmp.Caminho() / "x-itens.csv").string(), "--notas",
        (tmp.Caminho() / "x.csv").string()},
       "as notas \"" + (tmp.Caminho() / "x-itens.csv").string() +
           "\": é o mesmo arquivo do relatório\n"},
  };
  for (const TCaso& caso : casos) {
    std::vector<std::string> args = {"organizar"};
    args.insert(args.end(), caso.saidas.begin(), caso.saidas.end());
    args.push_back(origem.string());
    args.push_back(destino.string());
    const Saida r = Executar(args);
    EXPECT_EQ(r.iCodigo, 1) << caso.sErro;
    EXPECT_EQ(r.sErro, sRecusada + caso.sErro);
    EXPECT_EQ(r.sSaida, "");
  }
  EXPECT_EQ(teste::LerArquivo(origem / "planilha cliente.xlsx"), "do cliente");
  EXPECT_EQ(teste::LerArquivo(tmp.Caminho() / "r.csv"), "anterior");
  EXPECT_FALSE(fs::exists(destino / "11222333000181" / "NFe" / "202607"));  // nothing filed
  // The destination's own folder takes them, and a name without an extension is a workbook.
  const Saida r =
      Executar({"organizar", "--relatorio", (destino / "relatorio.csv").string(), "--notas",
                (destino / "notas").string(), origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 0) << r.sErro;
  EXPECT_TRUE(fs::exists(destino / "relatorio.csv"));
  EXPECT_EQ(teste::LerArquivo(destino / "notas.xlsx").substr(0, 2), "PK");
}

// With --conteudo a note named by another system is organized under the name of its key; the
// destination may not then be the source itself.
TEST(LinhaComandoOrganizar, ReconhecimentoPeloConteudo) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = tmp.Caminho() / "destino";
  fs::create_directories(destino);
  teste::EscreverArquivo(origem / ("NFe" + kValida + ".xml"), teste::NotaAutorizada(kValida));
  teste::EscreverArquivo(origem / "resumo.xml",
                         "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>");

  Saida r = Executar({"organizar", origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 2);  // by name nothing is recognised

  r = Executar({"organizar", "--conteudo", origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 0) << r.sErro;
  EXPECT_EQ(r.sSaida,
            "Organizando Arquivos\nArquivos organizados com sucesso.\n2 listados: 1 copiado, 0 "
            "iguais ao existente, 1 não reconhecido, 0 com chave inválida, 0 falhas\n");
  EXPECT_TRUE(fs::exists(destino / "11222333000181" / "NFe" / "202607" / (kValida + "-nfe.xml")));

  r = Executar({"organizar", "--conteudo", origem.string(), origem.string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_NE((r.sSaida + r.sErro)
                .find("Pasta de destino não pode ser a de origem ao reconhecer pelo conteúdo"),
            std::string::npos)
      << r.sSaida << r.sErro;
  EXPECT_NE(Executar({"organizar", "--help"}).sSaida.find("--conteudo"), std::string::npos);
}

TEST(LinhaComandoOrganizar, RelatorioQueNaoPodeSerGravadoEhRecusadoAntes) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  teste::EscreverArquivo(origem / (kValida + "-procNFe.xml"), "nota");
  fs::create_directories(tmp.Caminho() / "destino");
  const std::string sRelatorio = (tmp.Caminho() / "nao-existe" / "r.csv").string();
  const Saida r = Executar({"organizar", "--relatorio", sRelatorio, origem.string(),
                            (tmp.Caminho() / "destino").string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, "");  // nothing listed, nothing organized
  EXPECT_EQ(r.sErro.rfind("Não foi possível gravar o relatório \"" + sRelatorio + "\": ", 0), 0u)
      << r.sErro;
  EXPECT_TRUE(fs::is_empty(tmp.Caminho() / "destino"));

  // A run that stops at its input check started nothing: it writes no report, and says why.
  const fs::path relatorio = tmp.Caminho() / "r.csv";
  const Saida recusada = Executar({"organizar", "--relatorio", relatorio.string(), "", "x"});
  EXPECT_EQ(recusada.iCodigo, 1);
  EXPECT_NE(recusada.sSaida.find("Informe a pasta de origem"), std::string::npos);
  EXPECT_FALSE(fs::exists(relatorio));
}

// With --zip the notes inside an archive are organized straight from it, and the archive is
// left as it was; without, it is one more file not recognised.
TEST(LinhaComandoOrganizar, ArquivosZip) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = tmp.Caminho() / "destino";
  fs::create_directories(destino);
  teste::TMembroDeTeste nota;
  nota.sNome = "lote/" + kValida + "-procNFe.xml";
  nota.sConteudo = "nota";
  const std::string sZip = teste::ZipDeTeste({nota});
  teste::EscreverArquivo(origem / "lote.zip", sZip);

  Saida r = Executar({"organizar", origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 2);
  r = Executar({"organizar", "--zip", origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 0) << r.sSaida;
  EXPECT_NE(r.sSaida.find("1 listado: 1 copiado,"), std::string::npos) << r.sSaida;
  EXPECT_EQ(
      teste::LerArquivo(destino / "11222333000181" / "NFe" / "202607" / (kValida + "-nfe.xml")),
      "nota");
  EXPECT_EQ(teste::LerArquivo(origem / "lote.zip"), sZip);
  EXPECT_NE(Executar({"organizar", "--help"}).sSaida.find("--zip"), std::string::npos);
}

// --conferencia writes the check where it is asked and sums it up after the summary; a folder
// that cannot take it is refused before the run, like the report's.
TEST(LinhaComandoOrganizar, Conferencia) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = tmp.Caminho() / "destino";
  fs::create_directories(destino);
  for (std::uint32_t n : {1u, 2u, 5u}) {
    teste::EscreverArquivo(
        origem / (teste::ChaveDeTeste("07", "11222333000181", "55", "001", n) + "-procNFe.xml"),
        "nota");
  }
  const fs::path conferencia = tmp.Caminho() / "conferência.csv";
  Saida r = Executar({"organizar", "--por-emitente", "--conferencia", conferencia.string(),
                      origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 0) << r.sErro;
  EXPECT_NE(r.sSaida.find("3 listados: 3 copiados,"), std::string::npos) << r.sSaida;
  EXPECT_NE(r.sSaida.find("\nConferência: 1 série, 2 faltando, 0 canceladas, 0 repetidos\n"),
            std::string::npos)
      << r.sSaida;
  const std::string s = teste::LerArquivo(conferencia);
  EXPECT_EQ(s.rfind("\xEF\xBB\xBF"
                    "emitente;modelo;serie;de;ate;quantidade;situacao;mes;chaves\r\n",
                    0),
            0u);
  EXPECT_NE(s.find(";2;faltando;202607;\r\n"), std::string::npos) << s;

  r = Executar({"organizar", "--conferencia", (tmp.Caminho() / "nao-existe" / "c.csv").string(),
                origem.string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_NE(r.sErro.find("Não foi possível gravar a conferência "), std::string::npos);
  EXPECT_EQ(r.sSaida, "");
}

// The outputs of a good run survive a run refused before it started; a workbook named without an
// extension is a workbook.
TEST(LinhaComandoOrganizar, SaidasSoDeUmaExecucaoQueComecou) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = tmp.Caminho() / "destino";
  fs::create_directories(destino);
  teste::EscreverArquivo(origem / (kValida + "-procNFe.xml"), teste::NotaAutorizada(kValida));
  const fs::path saidas = tmp.Caminho() / "saidas";
  fs::create_directories(saidas);
  const std::vector<std::string> opcoes = {"--relatorio",   (saidas / "relatorio.csv").string(),
                                           "--conferencia", (saidas / "conferencia.csv").string(),
                                           "--notas",       (saidas / "notas").string()};
  std::vector<std::string> args = {"organizar"};
  args.insert(args.end(), opcoes.begin(), opcoes.end());
  args.push_back(origem.string());
  args.push_back(destino.string());
  Saida r = Executar(args);
  ASSERT_EQ(r.iCodigo, 0) << r.sErro;
  EXPECT_FALSE(fs::exists(saidas / "notas"));
  ASSERT_TRUE(fs::exists(saidas / "notas.xlsx"));
  EXPECT_EQ(teste::LerArquivo(saidas / "notas.xlsx").substr(0, 2), "PK");
  const std::map<std::string, std::string> antes = teste::Arvore(saidas);

  for (const fs::path& faltando : {tmp.Caminho() / "sem-destino", tmp.Caminho() / "sem-origem"}) {
    std::vector<std::string> recusado = {"organizar"};
    recusado.insert(recusado.end(), opcoes.begin(), opcoes.end());
    const bool bOrigem = faltando.filename() == "sem-origem";
    recusado.push_back((bOrigem ? faltando : origem).string());
    recusado.push_back((bOrigem ? destino : faltando).string());
    r = Executar(recusado);
    EXPECT_EQ(r.iCodigo, 1) << faltando;
    EXPECT_EQ(teste::Arvore(saidas), antes) << faltando;
  }
}

}  // namespace
}  // namespace ordivax::cli
