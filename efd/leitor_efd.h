// The EFD ICMS/IPI ("SPED Fiscal") text file, read as it streams: lines of fields between '|',
// ISO-8859-1 as SPED files are, or UTF-8 (with or without its byte order mark), decided by the
// bytes. Only what the check against the XMLs needs is kept: the company and the period (0000),
// the participants' CNPJ or CPF (0150), and per document of C100 (models 55 and 65) and D100
// (57 and 67) its line, its fields and the CFOPs of its C190 or D190; memory grows with those
// lines, never with the items (C170) or anything else. Values are kept in cents, dates as
// "AAAA-MM-DD", keys as written.
//
// What breaks the layout (a line with fewer fields than its record has, a value that is no
// number, a date that is none, a key whose check digit fails) is one message with its line in
// Portuguese, and the reading goes on; a file that is not an EFD (no "|0000|" first) is refused
// whole, and one without its "|9999|" line, or whose line count disagrees, is incomplete. Nothing
// here reads a disk or throws except on exhausted memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ordivax::efd {

// The values of a C100 or D100 the check compares, in this order (D100 has VL_DOC, VL_DESC,
// VL_BC_ICMS and VL_ICMS only).
enum class TValorEfd : std::uint8_t {
  VL_DOC,
  VL_DESC,
  VL_MERC,
  VL_FRT,
  VL_SEG,
  VL_OUT_DA,
  VL_BC_ICMS,
  VL_ICMS,
  VL_BC_ICMS_ST,
  VL_ICMS_ST,
  VL_IPI,
};
inline constexpr std::size_t kNumValoresEfd = 11;

// A field's name as the guide writes it: "VL_DOC"...
std::string_view NomeDoValor(TValorEfd valor);

// 0000: the company and the period.
struct TAberturaEfd {
  std::string sCodVer;
  std::string sCodFin;  // "0" original, "1" substituta
  std::string sInicio;  // DT_INI, "AAAA-MM-DD"
  std::string sFim;     // DT_FIN
  std::string sNome;
  std::string sCnpj;  // or
  std::string sCpf;
  std::string sUf;
};

// 0150: a participant, by its COD_PART.
struct TParticipanteEfd {
  std::string sNome;
  std::string sCnpj;
  std::string sCpf;
};

// A C100 or a D100 with a key.
struct TDocumentoEfd {
  char cBloco = 'C';         // 'C' (C100) or 'D' (D100)
  std::uint64_t iLinha = 0;  // 1-based
  std::string sIndOper;
  std::string sIndEmit;
  std::string sCodPart;
  std::string sCodMod;
  std::string sCodSit;
  std::string sSerie;
  std::string sNumero;
  std::string sChave;
  std::string sData;          // DT_DOC, "AAAA-MM-DD"; empty when blank
  std::string sEntradaSaida;  // DT_E_S (DT_A_P for a D100)
  std::array<std::optional<std::int64_t>, kNumValoresEfd> valores;  // cents; none when blank
  std::vector<std::string> cfops;  // of its C190 or D190, each once, in order
};

// A line that breaks the layout, and why.
struct TErroEfd {
  std::uint64_t iLinha = 0;
  std::string sMotivo;
};

struct TEfdLida {
  // The file is no EFD at all: why (nothing else is meaningful).
  std::optional<std::string> sRecusa;
  TAberturaEfd abertura;
  std::unordered_map<std::string, TParticipanteEfd> participantes;
  std::vector<TDocumentoEfd> documentos;
  std::vector<TErroEfd> erros;
  std::uint64_t nLinhas = 0;
  // It ended with its 9999 line, whose count agrees with the lines read.
  bool bCompleto = false;
  // Why it is not complete, when it is not (no 9999 line, a count that disagrees).
  std::string sIncompleto;
};

// Fed the file's bytes in pieces of any size, in order; Concluir gives what was read.
class TLeitorEfd {
 public:
  void Acrescentar(std::string_view sBytes);
  TEfdLida Concluir();

 private:
  void Linha(std::string_view sLinha);
  void Erro(std::string sMotivo);
  void Registro0000(const std::vector<std::string_view>& campos);
  void Registro0150(const std::vector<std::string_view>& campos);
  void RegistroDocumento(char cBloco, const std::vector<std::string_view>& campos);
  void RegistroAnalitico(const std::vector<std::string_view>& campos);
  void Registro9999(const std::vector<std::string_view>& campos);
  std::optional<std::int64_t> Valor(std::string_view sCampo, std::string_view sNome);
  std::string Data(std::string_view sCampo, std::string_view sNome);

  TEfdLida fLida;
  std::string fsResto;       // the start of a line the last piece cut
  std::string fsConvertida;  // a Latin-1 line as UTF-8
  std::vector<std::string_view> fCampos;
  // Decided by the first line that is not ASCII: UTF-8 when it is valid UTF-8.
  std::optional<bool> fbUtf8;
  bool fbFim = false;                         // the 9999 line was read
  std::optional<std::uint64_t> fnDeclaradas;  // 9999's QTD_LIN
  bool fbDocumentoAberto = false;             // the last C100/D100 was kept: its C190/D190 follow
};

}  // namespace ordivax::efd
