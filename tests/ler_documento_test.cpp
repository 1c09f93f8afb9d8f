// The data of notes and events read from their XML, the situation a note's protocol and events
// give it, and its rows: tables of documents in the shapes issuers' systems write.
#include "notas/ler_documento.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notas/eventos_notas.h"
#include "notas/ler_destinatario.h"
#include "notas/linhas_notas.h"
#include "tests/documentos_nfe.h"

namespace ordivax::notas {
namespace {

// A 44-digit NF-e access key, whose parts the tests rely on: 35 is the state, 2607 the year and
// month, 11222333000181 the issuer's CNPJ (positions 6 to 19), 55 the model, 001 the series,
// 000000123 the number. The note built below carries the same issuer, model, series and number, so
// the key and the XML agree.
const std::string kChave = "35260711222333000181550010000001231123456786";
// The namespace of the NF-e elements: a dest under another one is expected to be ignored in the
// recipient's table at the end.
const std::string kNs = "http://www.portalfiscal.inf.br/nfe";

// A 4.00 note with two items (one taxed under ICMS00, one under the Simples' CSOSN 102, with
// PIS-ST beside its PIS), its totals and its protocol.
std::string Nota(const std::string& sIde = "<tpAmb>1</tpAmb>",
                 const std::string& sDest =
                     "<dest><CNPJ>99888777000166</CNPJ><xNome>CLIENTE"
                     "</xNome><enderDest><UF>RJ</UF></enderDest></dest>",
                 const std::string& sVProd = "1234.50") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"" + kNs +
         "\" versao=\"4.00\"><NFe xmlns=\"" + kNs + "\"><infNFe versao=\"4.00\" Id=\"NFe" + kChave +
         "\"><ide><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>123</nNF>"
         "<dhEmi>2026-07-10T10:15:30-03:00</dhEmi><tpNF>1</tpNF><finNFe>1</finNFe>" +
         sIde +
         "</ide><emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA</xNome><enderEmit><UF>SP</UF>"
         "</enderEmit><IE>012345</IE></emit>" +
         sDest +
         "<det nItem=\"1\"><prod><cProd>001</cProd><xProd>A</xProd><NCM>84713012</NCM><CFOP>5102"
         "</CFOP><uCom>UN</uCom><qCom>2.5000</qCom><vUnCom>40.1234</vUnCom><vProd>100.31</vProd>"
         "</prod><imposto><ICMS><ICMS00><CST>00</CST><vBC>100.31</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>18.06</vICMS></ICMS00></ICMS><IPI><IPITrib><vIPI>5.02</vIPI></IPITrib></IPI>"
         "<PIS><PISAliq><vPIS>1.66</vPIS></PISAliq></PIS><PISST><vPIS>9.99</vPIS></PISST>"
         "<COFINS><COFINSAliq><vCOFINS>7.62</vCOFINS></COFINSAliq></COFINS></imposto></det>"
         "<det nItem=\"2\"><prod><cProd>002</cProd><vProd>5.00</vProd><vDesc>0.50</vDesc></prod>"
         "<imposto><ICMS><ICMSSN102><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det>"
         "<total><ICMSTot><vProd>" +
         sVProd +
         "</vProd><vNF>1234.50</vNF></ICMSTot></total></infNFe>"
         "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference>"
         "<DigestValue>abc</DigestValue></Reference></SignedInfo></Signature></NFe>"
         "<protNFe versao=\"4.00\"><infProt><chNFe>" +
         kChave +
         "</chNFe><dhRecbto>2026-07-10T10:15:35-03:00</dhRecbto><nProt>135260000000001</nProt>"
         "<cStat>100</cStat></infProt></protNFe></nfeProc>";
}

TEST(LerDocumento, CamposDaNotaEDosItens) {
  const TDocumentoLido lido = LerDocumento(Nota());
  ASSERT_EQ(lido.tipo, TDocumentoLido::TTipo::Nota);
  const TDadosNota& n = lido.nota;
  EXPECT_EQ(n.sChave, kChave);
  // Fields are joined with "|" so that one comparison covers several and a failure prints them
  // together, with an empty field showing as nothing between two bars.
  EXPECT_EQ(n.sModelo + "|" + n.sSerie + "|" + n.sNumero, "55|1|123");
  EXPECT_EQ(n.sEmissao, "2026-07-10T10:15:30-03:00");
  EXPECT_EQ(n.sEmitente + "|" + n.sEmitenteNome + "|" + n.sEmitenteIe + "|" + n.sEmitenteUf,
            "11222333000181|EMPRESA|012345|SP");
  EXPECT_EQ(n.tipoDestinatario, TTipoDestinatario::Cnpj);
  EXPECT_EQ(n.sDestinatario + "|" + n.sDestinatarioNome + "|" + n.sDestinatarioUf,
            "99888777000166|CLIENTE|RJ");
  // The two items add up to 105.31, so 1234.50 can only come from ICMSTot: the total is the one
  // the document declares. It stays text, with its final zero.
  EXPECT_EQ(n.totais[static_cast<std::size_t>(TTotal::vProd)], "1234.50");
  EXPECT_EQ(n.totais[static_cast<std::size_t>(TTotal::vFrete)], "");  // absent, not zero
  EXPECT_TRUE(n.bProtocolo);
  EXPECT_EQ(n.sChaveProtocolo + "|" + n.sStatusProtocolo + "|" + n.sProtocolo,
            kChave + "|100|135260000000001");
  EXPECT_EQ(n.sObservacao, "");
  // Asserted, not just expected, because the lines below index both items.
  ASSERT_EQ(lido.itens.size(), 2u);
  const TItemNota& a = lido.itens[0];
  EXPECT_EQ(a.sItem + "|" + a.sCodigo + "|" + a.sNcm + "|" + a.sCfop + "|" + a.sQuantidade + "|" +
                a.sValorUnitario + "|" + a.sValor,
            "1|001|84713012|5102|2.5000|40.1234|100.31");
  EXPECT_EQ(a.sCst + "|" + a.sBcIcms + "|" + a.sAliquotaIcms + "|" + a.sIcms,
            "00|100.31|18.0000|18.06");
  // PIS-ST's vPIS is not the item's PIS.
  EXPECT_EQ(a.sIpi + "|" + a.sPis + "|" + a.sCofins, "5.02|1.66|7.62");
  const TItemNota& b = lido.itens[1];
  // The Simples' CSOSN lands in the same field as the CST of the first item. ICMSSN102 has no vBC,
  // so the base is empty, neither zero nor carried over from the item before.
  EXPECT_EQ(b.sCst + "|" + b.sDesconto + "|" + b.sBcIcms, "102|0.50|");
}

// Shapes the same note takes in issuers' files: all read alike.
TEST(LerDocumento, FormasDaMesmaNota) {
  const std::string sNota = Nota();
  // Swaps the first occurrence only, and gives the text back unchanged when there is none. The
  // first "EMPRESA" is the issuer's name, and the first versao="4.00" that closes a tag is the one
  // in nfeProc.
  const auto trocar = [](std::string s, const std::string& de, const std::string& para) {
    const auto i = s.find(de);
    return i == std::string::npos ? s : s.replace(i, de.size(), para);
  };
  // The declaration and the bytes must change together: C1, C7 and C3 are Á, Ç and Ã in ISO-8859-1
  // but do not form valid UTF-8 here. The rest of the note is ASCII, the same in both encodings.
  // The name is expected back in UTF-8.
  std::string sLatin1 = trocar(sNota, "UTF-8", "ISO-8859-1");
  sLatin1 = trocar(sLatin1, "<xNome>EMPRESA</xNome>", "<xNome>M\xC1QUINAS \xC7\xC3O</xNome>");
  // The case with a blank line in front drops the declaration, since XML allows one only at the
  // very start. The case without nfeProc cuts before protNFe and then from NFe, which leaves NFe
  // as the single root.
  const struct {
    const char* sNome;
    std::string sXml;
    std::string sEmitente;
  } casos[] = {
      {"UTF-8 com BOM", "\xEF\xBB\xBF" + sNota, "EMPRESA"},
      {"ISO-8859-1", sLatin1, "MÁQUINAS ÇÃO"},
      {"referências de caractere", trocar(sNota, "EMPRESA", "M&#xC1;QUINAS &amp; CIA"),
       "MÁQUINAS & CIA"},
      {"xmlns:xsi no nfeProc",
       trocar(sNota, "versao=\"4.00\">",
              "versao=\"4.00\" xmlns:xsi=\"http://www.w3.org/2001/"
              "XMLSchema-instance\">"),
       "EMPRESA"},
      {"espaços em volta do texto",
       trocar(sNota, "<xNome>EMPRESA</xNome>", "<xNome>\n  EMPRESA\n</xNome>"), "EMPRESA"},
      {"sem declaração, com uma linha em branco antes", "\n" + sNota.substr(sNota.find("<nfeProc")),
       "EMPRESA"},
      {"NFe sem nfeProc", sNota.substr(0, sNota.find("<protNFe")).substr(sNota.find("<NFe")),
       "EMPRESA"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sNome);
    const TDocumentoLido lido = LerDocumento(c.sXml);
    // An empty observation means the whole document was read without a fault, so a form that is
    // only partly understood fails here even if the fields below came out right.
    EXPECT_EQ(lido.nota.sObservacao, "");
    EXPECT_EQ(lido.nota.sChave, kChave);
    EXPECT_EQ(lido.nota.sEmitenteNome, c.sEmitente);
    EXPECT_EQ(lido.itens.size(), 2u);
  }
}

TEST(LerDocumento, OQueNaoPodeSerLidoFicaNaObservacao) {
  const std::string sNota = Nota();
  // sObservacao is only the beginning of the message expected: for malformed XML it ends before
  // the column number, which the table does not pin.
  const struct {
    const char* sNome;
    std::string sXml;
    std::string sObservacao;
    std::string sLido;  // the issuer's CNPJ, read before the fault
  } casos[] = {
      {"cortada", sNota.substr(0, sNota.find("<det")), "XML malformado na linha 1, coluna ",
       "11222333000181"},
      {"número que não é número", Nota("", "", "1.234,50"), "vProd não é um número: \"1.234,50\"",
       "11222333000181"},
      {"sem infNFe", "<nfeProc xmlns=\"" + kNs + "\"><NFe/></nfeProc>",
       "sem infNFe: não é uma NF-e", ""},
      {"outra codificação", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
       "codificação não suportada: UTF-16", ""},
      {"DOCTYPE", "<!DOCTYPE nfeProc [<!ENTITY x \"y\">]>" + sNota.substr(sNota.find("<nfeProc")),
       "XML de outro tipo", ""},
      // Not a declaration ("xml0"), left open: the ISO-8859-1 it names converts nothing, and
      // the garbage before the real note is not dropped with it.
      {"declaração falsa", "<?xml0 encoding=\"ISO-8859-1\"\x16" + sNota,
       "XML malformado na linha 1, coluna ", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sNome);
    const TDocumentoLido lido = LerDocumento(c.sXml);
    EXPECT_EQ(lido.nota.sObservacao.substr(0, c.sObservacao.size()), c.sObservacao);
    // A fault does not throw away what came before it. The truncated note ends at its first det,
    // after emit, so the issuer is kept; the cases that fail before emit leave it empty.
    EXPECT_EQ(lido.nota.sEmitente, c.sLido);
  }
}

// The observation is what marks the note as not read whole and lets the key fill its gaps. Number
// 7 was already read and stays, though the key says 123; the model, series and issuer were empty
// and come from the key, the series 001 without its leading zeros.
TEST(LerDocumento, CompletarPelaChaveSoOQueNaoFoiLido) {
  TDadosNota nota;
  nota.sObservacao = "XML malformado";
  nota.sNumero = "7";
  CompletarPelaChave(nota, kChave);
  EXPECT_EQ(nota.sChave + "|" + nota.sModelo + "|" + nota.sSerie + "|" + nota.sNumero + "|" +
                nota.sEmitente,
            kChave + "|55|1|7|11222333000181");
  // A note read whole keeps what its XML says, absent fields absent.
  TDadosNota inteira;
  // With no observation only the key itself is filled in.
  CompletarPelaChave(inteira, kChave);
  EXPECT_EQ(inteira.sChave, kChave);
  EXPECT_EQ(inteira.sModelo, "");
}

// The protocol read is the note's own, after it in its nfeProc: not one put before the note, nor
// one hidden inside it.
TEST(LerDocumento, OProtocoloDaNotaEhODepoisDela) {
  // The real protocol is given status 302, a denial, and the forged copy 100, an authorisation, so
  // the status read tells which of the two was taken. Both strings are 10 characters long, as the
  // replace calls need.
  std::string sNota = teste::NotaAutorizada(kChave);
  sNota.replace(sNota.find("<cStat>100"), 10, "<cStat>302");
  const std::size_t iProt = sNota.find("<protNFe");
  // The 10 added is the length of the closing tag, so the cut runs from the start of protNFe to
  // the end of its close.
  const std::string sReal = sNota.substr(iProt, sNota.find("</protNFe>") + 10 - iProt);
  std::string sFalso = sReal;
  sFalso.replace(sFalso.find("<cStat>302"), 10, "<cStat>100");
  // insert changes the string it is called on, hence the copies: each variant holds one forged
  // protocol and the real one. The first puts it before NFe, the second 9 characters on, past the
  // closing infNFe but still inside NFe.
  const std::string sAntes = std::string(sNota).insert(sNota.find("<NFe"), sFalso);
  const std::string sDentro = std::string(sNota).insert(sNota.find("</infNFe>") + 9, sFalso);
  for (const std::string& s : {sAntes, sDentro}) {
    const TDocumentoLido lido = LerDocumento(s);
    EXPECT_TRUE(lido.nota.bProtocolo);
    // Taking the first protocol found would give 100 in both variants, and a denied note would
    // pass for an authorised one.
    EXPECT_EQ(lido.nota.sStatusProtocolo, "302");
  }
}

TEST(LerDocumento, Evento) {
  // The key, the type and the sequence expected below are the ones passed here.
  const TDocumentoLido lido = LerDocumento(teste::EventoAutorizado(kChave, "110110", 2));
  ASSERT_EQ(lido.tipo, TDocumentoLido::TTipo::Evento);
  EXPECT_EQ(lido.evento.sChave, kChave);
  EXPECT_EQ(lido.evento.sTipo + "|" + lido.evento.sSequencia + "|" + lido.evento.sStatus,
            "110110|2|135");
  EXPECT_EQ(lido.evento.sData, "2026-07-11T09:00:00-03:00");
}

TEST(SituacaoDaNota, PeloAmbienteEventosEProtocolo) {
  TEventosDaNota cancelada;
  cancelada.bCancelada = true;
  // By default a production note whose protocol carries its own key; each case changes only what
  // it is about.
  const auto nota = [](const std::string& sStatus, const std::string& sAmbiente = "1",
                       const std::string& sChaveProtocolo = kChave, bool bProtocolo = true) {
    TDadosNota n;
    n.sChave = kChave;
    n.sAmbiente = sAmbiente;
    n.bProtocolo = bProtocolo;
    n.sChaveProtocolo = sChaveProtocolo;
    n.sStatusProtocolo = sStatus;
    return n;
  };
  // The table fixes which source wins. Environment 2 comes before everything, even a cancellation;
  // a cancellation event comes before the protocol, even a missing one; a protocol for another key
  // (number 124 instead of 123) counts as none; only then does the cStat decide. A null eventos is
  // a note with no events.
  const struct {
    TDadosNota nota;
    const TEventosDaNota* eventos;
    std::string sSituacao;
  } casos[] = {
      {nota("100"), nullptr, "Autorizada"},
      {nota("150"), nullptr, "Autorizada"},
      {nota("110"), nullptr, "Denegada"},
      {nota("303"), nullptr, "Denegada"},
      {nota("204"), nullptr, "Rejeitada (cStat 204)"},
      {nota("101"), nullptr, "Cancelada"},
      {nota("151"), nullptr, "Cancelada"},
      {nota("100"), &cancelada, "Cancelada"},
      {nota("", "1", "", false), nullptr, "Sem protocolo"},
      {nota("", "1", "", false), &cancelada, "Cancelada"},
      {nota("100", "1", "35260711222333000181550010000001241123456785"), nullptr, "Sem protocolo"},
      {nota("100", "2"), nullptr, "Sem valor fiscal (homologação)"},
      {nota("100", "2"), &cancelada, "Sem valor fiscal (homologação)"},
  };
  for (const auto& c : casos) {
    // The status is part of the trace because several cases share the same situation.
    SCOPED_TRACE(c.sSituacao + " " + c.nota.sStatusProtocolo);
    EXPECT_EQ(SituacaoDaNota(c.nota, c.eventos), c.sSituacao);
  }
}

TEST(EventosNotas, CancelamentoRegistradoECartasContadasUmaVez) {
  TEventosNotas eventos;
  // The default author is the CNPJ inside the key, that is, the note's own issuer.
  const auto evento = [](const std::string& sTipo, const std::string& sStatus,
                         const std::string& sSeq = "1", const std::string& sData = "",
                         const std::string& sAutor = kChave.substr(6, 14)) {
    return TEventoNota{kChave, sTipo, sSeq, sData, sStatus, sAutor, ""};
  };
  eventos.Acrescentar(evento("110111", "573", "1", "2026-07-01T00:00:00-03:00"));  // refused
  // Another company cannot cancel the note.
  eventos.Acrescentar(evento("110111", "135", "1", "2026-07-01T00:00:00-03:00", "99888777000166"));
  // Events that do not count leave no entry behind: the result is still null, not an empty record.
  EXPECT_EQ(eventos.Da(kChave), nullptr);
  // Letters are told apart by their sequence: 1, 1 and 2 make two.
  eventos.Acrescentar(evento("110110", "135", "1"));
  eventos.Acrescentar(evento("110110", "135", "1"));  // the same letter, in a backup
  eventos.Acrescentar(evento("110110", "135", "2"));
  eventos.Acrescentar(evento("210200", "135"));  // a manifestation says nothing here
  eventos.Acrescentar(evento("110112", "155", "1", "2026-07-12T08:30:00-03:00"));
  const TEventosDaNota* da = eventos.Da(kChave);
  ASSERT_NE(da, nullptr);
  EXPECT_EQ(da->nCartasCorrecao, 2u);
  EXPECT_TRUE(da->bCancelada);
  // The date is that of the cancellation accepted, not the 1 July of the two that were turned
  // away.
  EXPECT_EQ(da->sCancelamento, "2026-07-12T08:30:00-03:00");
}

TEST(LinhasNotas, CpfMascaradoCnpjInteiroEDatasSemFuso) {
  TDocumentoLido lido = LerDocumento(
      Nota("<tpAmb>1</tpAmb>", "<dest><CPF>12345678901</CPF><xNome>PESSOA</xNome></dest>"));
  const TLinha linha = LinhaNota(lido.nota, nullptr, "", "arquivo.xml");
  ASSERT_EQ(linha.size(), kNumColunasNotas);
  // Finds a cell by its column's name, so the test does not depend on the order of the columns. An
  // unknown name gives "?", which matches none of the values expected.
  const auto coluna = [&](std::string_view sNome) {
    for (std::size_t i = 0; i < kColunasNotas.size(); ++i) {
      if (kColunasNotas[i].sNome == sNome) {
        return linha[i];
      }
    }
    return std::string("?");
  };
  // Only the fourth to ninth digits are shown: 12345678901 becomes ***.456.789-**. A CNPJ, as in
  // the line below, is left whole.
  EXPECT_EQ(coluna("destinatario"), "***.456.789-**");
  EXPECT_EQ(coluna("emitente"), "11222333000181");
  // The offset is cut off and the hour is not converted: 10:15:30-03:00 stays 10:15:30.
  EXPECT_EQ(coluna("emissao"), "2026-07-10T10:15:30");
  EXPECT_EQ(coluna("tipo") + "|" + coluna("finalidade"), "Saída|Normal");
  // A null events pointer gives a count of zero, not an empty cell.
  EXPECT_EQ(coluna("cartas_correcao"), "0");
  EXPECT_EQ(coluna("arquivo"), "arquivo.xml");
  EXPECT_EQ(CpfMascarado("1234567890"), "1234567890");  // not a CPF: as it is
  EXPECT_EQ(LinhaItem(lido.nota, lido.itens[0]).size(), kNumColunasItens);
}

// Who received a note, as its dest names it: read from the head of the note only, in the NF-e
// namespace, whatever the root; what cannot be read says why.
TEST(LerDestinatario, PeloElementoQueONomeia) {
  const auto dest = [](const std::string& s) { return "<dest>" + s + "<xNome>X</xNome></dest>"; };
  // Unlike trocar above, this fails loudly: erase throws std::out_of_range when the text is not
  // found.
  const auto sem = [](std::string s, const std::string& sDe) {
    return s.erase(s.find(sDe), sDe.size());
  };
  struct TCaso {
    const char* sCaso;
    std::string sXml;
    TTipoDestinatario tipo;
    std::string sNumero;
    std::string sMotivo;
  };
  // Taking away only the tags of nfeProc leaves two roots, NFe and then protNFe, which is not
  // well-formed as a whole. The case still expects no reason, so the reading has to end before it
  // reaches the second root.
  const std::string sNfeSo = sem(sem(Nota("", dest("<CNPJ>11222333000181</CNPJ>")),
                                     "<nfeProc xmlns=\"" + kNs + "\" versao=\"4.00\">"),
                                 "</nfeProc>");
  // A note without a usable dest and a document that is not a note both give Nenhum; the reason,
  // empty for the first and filled for the second, tells them apart.
  const std::vector<TCaso> casos = {
      {"CNPJ", Nota("", dest("<CNPJ>11222333000181</CNPJ>")), TTipoDestinatario::Cnpj,
       "11222333000181", ""},
      {"CPF com brancos em volta", Nota("", dest("<CPF>\n 52998224725 </CPF>")),
       TTipoDestinatario::Cpf, "52998224725", ""},
      {"estrangeiro", Nota("", dest("<idEstrangeiro>AB12</idEstrangeiro>")),
       TTipoDestinatario::Estrangeiro, "AB12", ""},
      {"sem dest", Nota("", ""), TTipoDestinatario::Nenhum, "", ""},
      {"NFe sem o nfeProc", sNfeSo, TTipoDestinatario::Cnpj, "11222333000181", ""},
      {"dest de outro namespace", Nota("", "<dest xmlns=\"urn:x\"><CNPJ>1</CNPJ></dest>"),
       TTipoDestinatario::Nenhum, "", ""},
      {"um evento", "<evento xmlns=\"" + kNs + "\"><infEvento/></evento>",
       TTipoDestinatario::Nenhum, "", "sem infNFe: não é uma NF-e"},
      {"malformado antes do dest", "<nfeProc xmlns=\"" + kNs + "\"><NFe><infNFe></NFe>",
       TTipoDestinatario::Nenhum, "", "XML malformado"},
      {"outra codificação", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Nota().substr(38),
       TTipoDestinatario::Nenhum, "", "codificação não suportada: UTF-16"},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.sCaso);
    const TDestinatarioLido lido = LerDestinatario(c.sXml);
    EXPECT_EQ(lido.tipo, c.tipo);
    EXPECT_EQ(lido.sNumero, c.sNumero);
    EXPECT_EQ(lido.sMotivo.substr(0, c.sMotivo.size()), c.sMotivo);
    // The prefix comparison above passes for any reason when none is expected, since an empty
    // prefix matches everything; this line catches an unexpected one.
    EXPECT_EQ(lido.sMotivo.empty(), c.sMotivo.empty());
  }
}

}  // namespace
}  // namespace ordivax::notas
