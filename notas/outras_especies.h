// The workbook's sheets of the fiscal documents that are not NF-e: "CTe" (the CT-e and the CT-e
// OS), "MDFe" and "NFSe" (the national NFS-e), each with its columns, and each kind's row made
// from its XML (its reading in its own unit: linha_cte.cpp, linha_mdfe.cpp, linha_nfse.cpp) and
// from what the run's events say of it: a cancellation by its issuer (110111; an NFS-e's
// 101101, or 105102 by substitution), an MDF-e's encerramento (110112). Values are as the XML
// wrote them, as in the "Notas" sheet; what could not be read is said in the observation, never
// guessed. Nothing here throws except on exhausted memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "notas/linhas_notas.h"
#include "validation/empresa.h"
#include "validation/especies.h"

namespace ordivax::notas {

class TLeitorCampos;

enum class TAbaEspecie : std::uint8_t { CTe, MDFe, NFSe };
inline constexpr std::size_t kNumAbasEspecies = 3;

struct TDadosAba {
  std::string_view sNome;       // the sheet's
  std::string_view sSufixoCsv;  // the CSV form's file: the notes' name with this before ".csv"
  std::span<const TColuna> colunas;
};
const TDadosAba& DadosDaAba(TAbaEspecie aba);

// The sheet of a kind; none for the NF-e's and the NFC-e's, which have "Notas" and "Itens".
std::optional<TAbaEspecie> AbaDaEspecie(TEspecie especie);

// What the run's events say of one document.
struct TEventosOutra {
  bool bCancelado = false;
  bool bSubstituido = false;  // an NFS-e cancelled by substitution
  std::string sCancelamento;  // the event's date, as written
  bool bEncerrado = false;    // an MDF-e
  std::string sEncerramento;
};

// One event of those kinds as its XML says it; an empty key when it is none.
struct TEventoOutra {
  std::string sChave;
  std::uint32_t iTipo = 0;
  std::string sStatus;  // the answer's cStat (a CT-e's or an MDF-e's)
  std::string sData;    // dhEvento
  std::string sAutorCnpj;
  std::string sAutorCpf;
};
TEventoOutra LerEventoOutra(std::string_view sXml, TEspecie especie);

// The events of a run, by the key of their document: only what counts (a cancellation by the
// document's issuer, registered by the authority), never the documents themselves.
class TEventosOutras {
 public:
  void Acrescentar(const TEventoOutra& evento, TEspecie especie);
  const TEventosOutra* Da(std::string_view sChave) const;

 private:
  std::unordered_map<std::string, TEventosOutra> fPorChave;
};

// What the run knows of the document's file: the key it read, what the document is to the
// company (empty: not known, then read from the parties when the run filed for a company), where
// its file is and what the observation says first.
struct TContextoLinha {
  std::string sChave;
  std::string_view sOperacao;
  std::string sArquivo;
  std::string sObservacao;
  const TEmpresa* empresa = nullptr;
  // False when the file could not be read (sObservacao says why): the row has the run's data
  // only.
  bool bLido = true;
};

// The row of a document of that kind from its XML, in its sheet's columns.
TLinha LinhaOutraEspecie(std::string_view sXml, TEspecie especie, const TEventosOutra* eventos,
                         const TContextoLinha& contexto);

// What each kind's unit gives: the paths it reads (for TLeitorCampos, in the namespace of its
// kind) and its row made from what was read; sObservacao says what the reading could not.
struct TLeituraEspecie {
  std::span<const std::string_view> caminhos;
  TLinha (*linha)(const TLeitorCampos& lido, const TEventosOutra* eventos,
                  const TContextoLinha& contexto, const std::string& sObservacao);
};
const TLeituraEspecie& LeituraCte();
const TLeituraEspecie& LeituraMdfe();
const TLeituraEspecie& LeituraNfse();
std::span<const TColuna> ColunasCte();
std::span<const TColuna> ColunasMdfe();
std::span<const TColuna> ColunasNfse();

// For the kinds' units: the observation's parts joined by "; ".
std::string Juntar(const std::string& a, const std::string& b);
// Whether the company is this CNPJ, or "000" and CPF / the CPF itself.
bool EhAEmpresa(const TEmpresa* empresa, std::string_view sCnpj, std::string_view sCpf);

}  // namespace ordivax::notas
