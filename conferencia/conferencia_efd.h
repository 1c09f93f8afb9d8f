// The check of the books against the documents (conferência com a EFD): each EFD ICMS/IPI file's
// C100 and D100 against the run's documents of its company and period, one finding per
// difference: a document of the company not booked, a booking without its XML, a cancelled note
// booked as regular (and the other way round, and the denied and unused ones), values, dates,
// parties and direction that disagree, a key booked twice, CFOPs that do not mirror the items'.
// It knows nothing of the run or of XML: the run hands it plain records of its documents, as
// their XML stated them, and the EFD reader's records. Pure; nothing here throws except on
// exhausted memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "efd/leitor_efd.h"

namespace ordivax {

// What a document of the run is, for the books.
enum class TSituacaoXmlEfd : std::uint8_t { Autorizada, Cancelada, Denegada, Outra };

// One document of the run (an NF-e, NFC-e, CT-e or CT-e OS), as its XML stated it.
struct TDocumentoXmlEfd {
  std::string sChave;     // 44 characters
  std::string sEmissao;   // the date of dhEmi as the document states it, "AAAA-MM-DD"
  std::string sTipoNF;    // tpNF: "0" entrada, "1" saída (a CT-e: empty)
  std::string sEmitente;  // CNPJ or CPF
  std::string sEmitenteNome;
  // Who it is for: an NF-e's dest; a CT-e's tomador first, then its sender and recipient.
  std::vector<std::string> destinatarios;
  std::string sDestinatarioNome;
  TSituacaoXmlEfd situacao = TSituacaoXmlEfd::Autorizada;
  std::string sSituacaoTexto;  // as the notes workbook says it: "Autorizada", "Cancelada"...
  // In cents, in the EFD's order (efd::TValorEfd); none where the XML has none.
  std::array<std::optional<std::int64_t>, efd::kNumValoresEfd> valores;
  std::vector<std::string> cfops;  // of its items, each once
  std::string sArquivo;
};

// An EFD file the user gave, read.
struct TEfdDaConferencia {
  std::string sArquivo;
  efd::TEfdLida lida;
};

// The findings' texts, exactly as the sheet writes them.
namespace textos_conferencia_efd {
inline constexpr std::string_view kSemEscrituracao = "XML sem escrituração";
inline constexpr std::string_view kMesSeguinte =
    "XML sem escrituração (pode estar na escrituração do mês seguinte)";
inline constexpr std::string_view kSubstituido = "substituído por %1";
inline constexpr std::string_view kPeriodoRepetido =
    "outro arquivo da mesma empresa e período (%1), e nenhum deles é o substituto";
inline constexpr std::string_view kSemXml = "Escriturada sem XML";
inline constexpr std::string_view kCanceladaRegular = "Cancelada e escriturada como regular";
inline constexpr std::string_view kEscrituradaCancelada = "Escriturada como cancelada";
inline constexpr std::string_view kDenegadaRegular = "Denegada e escriturada como regular";
inline constexpr std::string_view kEscrituradaDenegada = "Escriturada como denegada";
inline constexpr std::string_view kEscrituradaInutilizada = "Escriturada como inutilizada";
inline constexpr std::string_view kValorDiferente = "Valor diferente";
inline constexpr std::string_view kIcmsDiferente = "ICMS escriturado diferente do destacado";
inline constexpr std::string_view kDataDiferente = "Data diferente";
inline constexpr std::string_view kParticipanteDiferente = "Participante diferente";
inline constexpr std::string_view kIndicadorDiferente = "Indicador diferente";
inline constexpr std::string_view kDiferenteDaChave = "Diferente da chave";
inline constexpr std::string_view kDuasVezes = "Escriturada duas vezes";
inline constexpr std::string_view kCfopDiferente = "CFOP diferente";
inline constexpr std::string_view kEmitida = "Emitida";
inline constexpr std::string_view kRecebida = "Recebida";
}  // namespace textos_conferencia_efd

// How a finding's two values are to be shown: as money (cents), as a date, as text.
enum class TTipoValorEfd : std::uint8_t { Texto, Dinheiro, Data };

// One difference.
struct TDivergenciaEfd {
  std::string sDivergencia;
  std::string sChave;
  std::string sModelo;
  std::string sSerie;
  std::string sNumero;
  std::string sOperacao;  // Emitida, Recebida
  std::string sParticipante;
  std::string sParticipanteNome;
  std::string sCampo;     // the EFD's field: "VL_ICMS", "DT_DOC"...
  std::string sValorXml;  // cents as digits for money, "AAAA-MM-DD" for a date
  std::string sValorEfd;
  TTipoValorEfd tipoValor = TTipoValorEfd::Texto;
  std::string sSituacaoXml;
  std::string sCodSit;
  std::string sArquivoXml;
  std::string sArquivoEfd;
  std::uint64_t iLinhaEfd = 0;  // 0: none
};

// Per EFD file: what it covers and how many findings of each kind.
struct TResumoEfd {
  std::string sArquivo;
  std::string sEmpresa;  // CNPJ or CPF of its 0000
  std::string sInicio;
  std::string sFim;
  std::size_t nDocumentosEfd = 0;  // C100 and D100 kept
  std::size_t nDocumentosXml = 0;  // the run's documents of the company in the period
  std::vector<std::pair<std::string, std::size_t>> porDivergencia;  // in order of first finding
  // Why the file was not checked (not an EFD, another file of its company and period replaces
  // it...); empty when it was.
  std::string sRecusa;
  std::string sIncompleto;  // the reader's, when the file ended early
};

struct TConferenciaEfdFeita {
  std::vector<TDivergenciaEfd> divergencias;
  std::vector<TResumoEfd> resumos;
};

// The check of every EFD file against the documents, in the files' order. Two files of one
// company and period: the replacement (COD_FIN 1) counts and the other is left out, said in its
// summary; neither or both a replacement, both are left out. A document is the company's when
// the 0000's CNPJ (or CPF) issued it or is among whom it is for; it is of the period when issued
// in it, or, received, when booked in it (a note of the month before included). A received
// note issued in the last five days of a period and booked in none "pode estar na escrituração
// do mês seguinte" when no EFD of a later period of the company was given.
TConferenciaEfdFeita ConferirEfd(const std::vector<TDocumentoXmlEfd>& documentos,
                                 const std::vector<TEfdDaConferencia>& efds);

}  // namespace ordivax
