// The data of an NF-e or NFC-e, and of an event about one, as its XML states them: plain records
// of texts exactly as written (decimal points, dates with their offsets), filled by
// ler_documento.h. Writers format them and know nothing of XML; nothing here knows of a writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ordivax::notas {

// The totals of a note, in the workbook's column order: ICMSTot's, then the tax reform's
// (IBSCBSTot), which older notes do not carry.
enum class TTotal : std::uint8_t {
  vProd,
  vDesc,
  vFrete,
  vSeg,
  vOutro,
  vBC,
  vICMS,
  vICMSDeson,
  vFCP,
  vBCST,
  vST,
  vIPI,
  vPIS,
  vCOFINS,
  vNF,
  vBCIBSCBS,
  vIBS,
  vCBS,
};
inline constexpr std::size_t kNumTotais = 18;

// Who the recipient is, by the element that names it.
enum class TTipoDestinatario : std::uint8_t { Nenhum, Cnpj, Cpf, Estrangeiro };

struct TDadosNota {
  std::string sChave;  // the infNFe's Id without "NFe"
  std::string sModelo;
  std::string sSerie;
  std::string sNumero;
  std::string sEmissao;  // dhEmi (3.10, 4.00) or dEmi (2.00), as written
  std::string sTipo;     // tpNF: "0" entrada, "1" saída
  std::string sFinalidade;
  std::string sNatureza;
  std::string sAmbiente;  // ide's tpAmb: "1" production, "2" the test environment
  std::string sEmitente;  // CNPJ or CPF
  std::string sEmitenteNome;
  std::string sEmitenteIe;
  std::string sEmitenteUf;
  TTipoDestinatario tipoDestinatario = TTipoDestinatario::Nenhum;
  std::string sDestinatario;  // CNPJ, CPF or idEstrangeiro, as tipoDestinatario says
  std::string sDestinatarioNome;
  std::string sDestinatarioUf;
  std::array<std::string, kNumTotais> totais;
  bool bProtocolo = false;  // a protNFe came with the note
  std::string sChaveProtocolo;
  std::string sStatusProtocolo;  // cStat
  std::string sProtocolo;        // nProt
  std::string sAutorizacao;      // dhRecbto
  // Why some of the data could not be read (the document is not well-formed, has no infNFe, a
  // number is not one); empty when all could.
  std::string sObservacao;
};

// One det of a note.
struct TItemNota {
  std::string sItem;  // nItem
  std::string sCodigo;
  std::string sDescricao;
  std::string sNcm;
  std::string sCfop;
  std::string sUnidade;
  std::string sQuantidade;
  std::string sValorUnitario;
  std::string sValor;
  std::string sDesconto;
  std::string sCst;  // the ICMS group's CST, or its CSOSN
  std::string sBcIcms;
  std::string sAliquotaIcms;
  std::string sIcms;
  std::string sIcmsSt;
  std::string sIpi;
  std::string sPis;
  std::string sCofins;
};

// An event about a note (evento, or procEventoNFe with the authority's answer).
struct TEventoNota {
  std::string sChave;  // chNFe
  std::string sTipo;   // tpEvento
  std::string sSequencia;
  std::string sData;       // dhEvento
  std::string sStatus;     // the answer's cStat; empty without an answer
  std::string sAutorCnpj;  // infEvento's CNPJ, or
  std::string sAutorCpf;   // its CPF
};

// What an XML document held, read as a note or as an event by its root.
struct TDocumentoLido {
  enum class TTipo : std::uint8_t { Outro, Nota, Evento };
  TTipo tipo = TTipo::Outro;
  TDadosNota nota;
  std::vector<TItemNota> itens;  // in document order
  TEventoNota evento;
};

}  // namespace ordivax::notas
