// The check of the books against the documents: an EFD written here from the practical guide's
// layouts, read by the EFD reader, against documents of the run as their XML states them; each
// finding planted once, and nothing found where the books and the documents agree.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "conferencia/conferencia_efd.h"
#include "tests/apoio.h"
#include "tests/linhas_efd.h"

namespace ordivax {
namespace {

namespace t = textos_conferencia_efd;
using efd::TValorEfd;
using teste::ChaveDeTeste;

const std::string kEmpresa = "11222333000181";
const std::string kCliente = "99888777000100";
const std::string kFornecedor = "12345678000195";

constexpr auto Linha = &teste::LinhaEfd;

// A C100 as the books write one: the key's fields, its dates, VL_DOC and VL_ICMS and the CFOP of
// its C190; the number the key's when empty.
std::string C100(const std::string& sChave, const std::string& sIndOper = "1",
                 const std::string& sIndEmit = "0", const std::string& sCodPart = "CLI",
                 const std::string& sCodSit = "00", const std::string& sData = "10072026",
                 const std::string& sDoc = "1000,00", const std::string& sIcms = "180,00",
                 const std::string& sCfop = "5102", const std::string& sNumeroDado = "",
                 const std::string& sEntrada = "") {
  const std::string sNumero = !sNumeroDado.empty() ? sNumeroDado
                              : sChave.size() == 44
                                  ? std::to_string(std::stoul(sChave.substr(25, 9)))
                                  : "";
  const std::string sModelo = sChave.size() == 44 ? sChave.substr(20, 2) : "55";
  std::string s = Linha(29, {{1, "C100"},
                             {2, sIndOper},
                             {3, sIndEmit},
                             {4, sCodPart},
                             {5, sModelo},
                             {6, sCodSit},
                             {7, "001"},
                             {8, sNumero},
                             {9, sChave},
                             {10, sData},
                             {11, sEntrada.empty() ? sData : sEntrada},
                             {12, sDoc},
                             {22, sIcms}});
  if (!sCfop.empty()) {
    s += "\r\n" + Linha(12, {{1, "C190"}, {2, "000"}, {3, sCfop}});
  }
  return s;
}

efd::TEfdLida Efd(const std::vector<std::string>& registros,
                  const std::string& sInicio = "01072026", const std::string& sFim = "31072026",
                  const std::string& sCodFin = "0") {
  std::string s =
      Linha(15, {{1, "0000"},
                 {2, "019"},
                 {3, sCodFin},
                 {4, sInicio},
                 {5, sFim},
                 {6, "EMPRESA"},
                 {7, kEmpresa},
                 {9, "SP"}}) +
      "\r\n" + Linha(13, {{1, "0150"}, {2, "CLI"}, {3, "CLIENTE"}, {5, kCliente}}) + "\r\n" +
      Linha(13, {{1, "0150"}, {2, "FOR"}, {3, "FORNECEDOR"}, {5, kFornecedor}}) + "\r\n";
  std::size_t nLinhas = 3;
  for (const std::string& r : registros) {
    s += r + "\r\n";
    nLinhas += 1 + static_cast<std::size_t>(std::count(r.begin(), r.end(), '\n'));
  }
  s += Linha(2, {{1, "9999"}, {2, std::to_string(nLinhas + 1)}}) + "\r\n";
  efd::TLeitorEfd leitor;
  leitor.Acrescentar(s);
  efd::TEfdLida l = leitor.Concluir();
  EXPECT_TRUE(l.bCompleto) << l.sIncompleto;
  EXPECT_TRUE(l.erros.empty()) << (l.erros.empty() ? "" : l.erros.front().sMotivo);
  return l;
}

// A document of the run: issued by the company to the client unless told, 1000,00 with ICMS of
// 180,00, CFOP 5102, authorised, of 10/07/2026.
TDocumentoXmlEfd Xml(const std::string& sChave, bool bRecebida = false) {
  TDocumentoXmlEfd x;
  x.sChave = sChave;
  x.sEmissao = "2026-07-10";
  x.sTipoNF = "1";
  x.sEmitente = bRecebida ? kFornecedor : kEmpresa;
  x.destinatarios = {bRecebida ? kEmpresa : kCliente};
  x.sSituacaoTexto = "Autorizada";
  x.valores[static_cast<std::size_t>(TValorEfd::VL_DOC)] = 100000;
  x.valores[static_cast<std::size_t>(TValorEfd::VL_ICMS)] = 18000;
  x.cfops = {"5102"};
  x.sArquivo = sChave + "-nfe.xml";
  return x;
}

std::string Chave(std::uint32_t n, const std::string& sEmitente = kEmpresa) {
  return ChaveDeTeste("07", sEmitente, "55", "001", n);
}

TEST(ConferenciaEfd, CadaDivergenciaUmaVez) {
  std::vector<TDocumentoXmlEfd> xmls;
  std::vector<std::string> registros;
  // What each planted difference is found as: the finding, the key, the field.
  std::set<std::tuple<std::string, std::string, std::string>> esperado;
  const auto plantar = [&](std::string_view sDivergencia, const std::string& sChave,
                           const std::string& sCampo = {}) {
    esperado.emplace(std::string(sDivergencia), sChave, sCampo);
  };
  // Agreeing: an issued note and a received one, booked as they are (the received one's CFOP
  // mirrored, 5102 booked as 1102); a received note of June booked in July.
  xmls.push_back(Xml(Chave(1)));
  registros.push_back(C100(Chave(1)));
  xmls.push_back(Xml(Chave(2, kFornecedor), true));
  registros.push_back(
      C100(Chave(2, kFornecedor), "0", "1", "FOR", "00", "10072026", "1000,00", "180,00", "1102"));
  TDocumentoXmlEfd junho = Xml(Chave(3, kFornecedor), true);
  junho.sEmissao = "2026-06-28";
  xmls.push_back(junho);
  registros.push_back(C100(Chave(3, kFornecedor), "0", "1", "FOR", "00", "28062026", "1000,00",
                           "180,00", "1102", "", "01072026"));
  // Another company's note in the folder: nothing to the books.
  TDocumentoXmlEfd alheia = Xml(Chave(4, kFornecedor));
  alheia.sEmitente = kFornecedor;
  alheia.destinatarios = {kCliente};
  xmls.push_back(alheia);

  xmls.push_back(Xml(Chave(10)));
  plantar(t::kSemEscrituracao, Chave(10));
  TDocumentoXmlEfd fimDoMes = Xml(Chave(11, kFornecedor), true);
  fimDoMes.sEmissao = "2026-07-29";
  xmls.push_back(fimDoMes);
  plantar(t::kMesSeguinte, Chave(11, kFornecedor));
  registros.push_back(C100(Chave(12)));
  plantar(t::kSemXml, Chave(12));
  TDocumentoXmlEfd cancelada = Xml(Chave(13));
  cancelada.situacao = TSituacaoXmlEfd::Cancelada;
  xmls.push_back(cancelada);
  registros.push_back(C100(Chave(13)));
  plantar(t::kCanceladaRegular, Chave(13));
  xmls.push_back(Xml(Chave(14)));
  registros.push_back(C100(Chave(14), "1", "0", "", "02", "", "", "", ""));
  plantar(t::kEscrituradaCancelada, Chave(14));
  TDocumentoXmlEfd denegada = Xml(Chave(15));
  denegada.situacao = TSituacaoXmlEfd::Denegada;
  xmls.push_back(denegada);
  registros.push_back(C100(Chave(15)));
  plantar(t::kDenegadaRegular, Chave(15));
  xmls.push_back(Xml(Chave(16)));
  registros.push_back(C100(Chave(16), "1", "0", "", "04", "", "", "", ""));
  plantar(t::kEscrituradaDenegada, Chave(16));
  xmls.push_back(Xml(Chave(17)));
  registros.push_back(C100("", "1", "0", "", "05", "", "", "", "", "17"));
  plantar(t::kEscrituradaInutilizada, Chave(17));
  xmls.push_back(Xml(Chave(18)));
  registros.push_back(C100(Chave(18), "1", "0", "CLI", "00", "10072026", "1000,00", "180,06"));
  plantar(t::kValorDiferente, Chave(18), "VL_ICMS");
  // A difference of a cent is none.
  xmls.push_back(Xml(Chave(19)));
  registros.push_back(C100(Chave(19), "1", "0", "CLI", "00", "10072026", "1000,01"));
  xmls.push_back(Xml(Chave(20, kFornecedor), true));
  registros.push_back(
      C100(Chave(20, kFornecedor), "0", "1", "FOR", "00", "10072026", "1000,00", "0", "1102"));
  plantar(t::kIcmsDiferente, Chave(20, kFornecedor), "VL_ICMS");
  xmls.push_back(Xml(Chave(21)));
  registros.push_back(C100(Chave(21), "1", "0", "CLI", "00", "11072026"));
  plantar(t::kDataDiferente, Chave(21), "DT_DOC");
  xmls.push_back(Xml(Chave(22)));
  registros.push_back(C100(Chave(22), "1", "0", "FOR"));
  plantar(t::kParticipanteDiferente, Chave(22), "COD_PART");
  xmls.push_back(Xml(Chave(23)));
  registros.push_back(C100(Chave(23), "0"));
  plantar(t::kIndicadorDiferente, Chave(23), "IND_OPER");
  xmls.push_back(Xml(Chave(24)));
  registros.push_back(
      C100(Chave(24), "1", "0", "CLI", "00", "10072026", "1000,00", "180,00", "5102", "240"));
  plantar(t::kDiferenteDaChave, Chave(24), "NUM_DOC");
  TDocumentoXmlEfd duasCfops = Xml(Chave(25));
  duasCfops.cfops = {"5102", "5405"};
  xmls.push_back(duasCfops);
  registros.push_back(C100(Chave(25)));
  plantar(t::kCfopDiferente, Chave(25), "CFOP");
  xmls.push_back(Xml(Chave(26)));
  registros.push_back(C100(Chave(26)));
  registros.push_back(C100(Chave(26)));
  plantar(t::kDuasVezes, Chave(26));

  const TConferenciaEfdFeita feita = ConferirEfd(xmls, {{"julho.txt", Efd(registros)}});
  std::set<std::tuple<std::string, std::string, std::string>> achado;
  for (const TDivergenciaEfd& d : feita.divergencias) {
    achado.emplace(d.sDivergencia, d.sChave, d.sCampo);
    EXPECT_EQ(d.sArquivoEfd, "julho.txt");
  }
  EXPECT_EQ(achado, esperado);
  for (const TDivergenciaEfd& d : feita.divergencias) {
    if (!esperado.contains({d.sDivergencia, d.sChave, d.sCampo})) {
      ADD_FAILURE() << d.sDivergencia << " " << d.sChave << " " << d.sCampo;
    }
  }
  EXPECT_EQ(feita.divergencias.size(), esperado.size());
  ASSERT_EQ(feita.resumos.size(), 1u);
  EXPECT_EQ(feita.resumos[0].sEmpresa, kEmpresa);
  EXPECT_EQ(feita.resumos[0].nDocumentosEfd, registros.size());
  // The run's documents of the company in July: all but the other company's.
  EXPECT_EQ(feita.resumos[0].nDocumentosXml, xmls.size() - 1);

  // What a row shows: the two values typed, the line of the books, the party.
  for (const TDivergenciaEfd& d : feita.divergencias) {
    if (d.sDivergencia == t::kValorDiferente) {
      EXPECT_EQ(
          (std::vector<std::string>{d.sValorXml, d.sValorEfd, d.sOperacao, d.sParticipante,
                                    d.sCodSit, d.sNumero}),
          (std::vector<std::string>{"18000", "18006", "Emitida", kCliente, "00", "000000018"}));
      EXPECT_EQ(d.tipoValor, TTipoValorEfd::Dinheiro);
      EXPECT_GT(d.iLinhaEfd, 3u);
    }
    if (d.sDivergencia == t::kSemXml) {
      EXPECT_EQ((std::vector<std::string>{d.sParticipante, d.sParticipanteNome, d.sArquivoXml}),
                (std::vector<std::string>{kCliente, "CLIENTE", ""}));
    }
  }
}

// Two files of one period: the replacement counts; neither one, neither is checked. A later
// month's file given: a note of the month's last days not booked is simply not booked.
TEST(ConferenciaEfd, ArquivosDoMesmoPeriodoEMesSeguinte) {
  TDocumentoXmlEfd fimDoMes = Xml(Chave(11, kFornecedor), true);
  fimDoMes.sEmissao = "2026-07-29";
  const std::vector<TDocumentoXmlEfd> xmls = {fimDoMes, Xml(Chave(1))};
  const efd::TEfdLida original = Efd({});
  const efd::TEfdLida substituta = Efd({C100(Chave(1))}, "01072026", "31072026", "1");
  TConferenciaEfdFeita feita =
      ConferirEfd(xmls, {{"original.txt", original}, {"substituta.txt", substituta}});
  ASSERT_EQ(feita.resumos.size(), 2u);
  EXPECT_EQ(feita.resumos[0].sRecusa, "substituído por substituta.txt");
  EXPECT_EQ(feita.resumos[1].sRecusa, "");
  ASSERT_EQ(feita.divergencias.size(), 1u);
  EXPECT_EQ(feita.divergencias[0].sDivergencia, t::kMesSeguinte);

  feita = ConferirEfd(xmls, {{"a.txt", original}, {"b.txt", original}});
  EXPECT_TRUE(feita.divergencias.empty());
  EXPECT_NE(feita.resumos[0].sRecusa.find("nenhum deles é o substituto"), std::string::npos);

  const efd::TEfdLida agosto = Efd({}, "01082026", "31082026");
  feita = ConferirEfd(xmls, {{"julho.txt", substituta}, {"agosto.txt", agosto}});
  std::set<std::string> achado;
  for (const TDivergenciaEfd& d : feita.divergencias) {
    achado.insert(d.sDivergencia + " " + d.sArquivoEfd);
  }
  EXPECT_EQ(achado, (std::set<std::string>{std::string(t::kSemEscrituracao) + " julho.txt"}));
}

}  // namespace
}  // namespace ordivax
