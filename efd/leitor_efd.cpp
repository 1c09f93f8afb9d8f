/*
 * Turns the bytes of an EFD text file, fed in pieces, into one TEfdLida. Acrescentar cuts the
 * pieces into lines and carries an unfinished one in fsResto; Linha counts each line, settles its
 * encoding, splits it into fCampos and sends it to the handler of its record. The handlers fill
 * fLida and report bad fields through Erro without stopping the reading, while a refusal in
 * sRecusa makes Linha ignore what follows. Concluir comes last: it reads the remaining line,
 * compares the count declared by 9999 with the lines read, and moves the result out.
 */
#include "efd/leitor_efd.h"

#include <algorithm>

#include "efd/textos.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/especies.h"
#include "validation/util_texto.h"

namespace ordivax::efd {

namespace {

// A real line is a few hundred bytes; what runs past this without a line end is no EFD line.
constexpr std::size_t kLinhaMaxima = std::size_t{1} << 20;

// How many fields each kept record has (REG included), by the practical guide.
constexpr std::size_t kCampos0000 = 15;
constexpr std::size_t kCampos0150 = 13;
constexpr std::size_t kCamposC100 = 29;
constexpr std::size_t kCamposD100 = 25;
constexpr std::size_t kCamposC190 = 12;
constexpr std::size_t kCamposD190 = 9;
constexpr std::size_t kCampos9999 = 2;

// In the order of TValorEfd, since both NomeDoValor and RegistroDocumento index it by that
// position, as they do the tables of positions below.
constexpr std::array<std::string_view, kNumValoresEfd> kNomesValores = {
    "VL_DOC",     "VL_DESC", "VL_MERC",       "VL_FRT",     "VL_SEG", "VL_OUT_DA",
    "VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI",
};

// Where each value is in a C100 and in a D100 (the field's number, from 1); 0: not there.
constexpr std::array<std::size_t, kNumValoresEfd> kPosicoesC100 = {12, 14, 16, 18, 19, 20,
                                                                   21, 22, 23, 24, 25};
constexpr std::array<std::size_t, kNumValoresEfd> kPosicoesD100 = {15, 16, 0, 0, 0, 0,
                                                                   19, 20, 0, 0, 0};

bool Ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

// Takes the length of each sequence from its first byte, then asks for that many continuation
// bytes (10xxxxxx). A sequence cut by the end of the text fails, and so do 0xC0 and 0xC1, which
// could only encode ASCII in two bytes.
bool Utf8Valido(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) {
      return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += n;
  }
  return true;
}

// A Latin-1 byte is its own code point, so those from 0x80 up take exactly two bytes: 0xE7 gives
// 0xC3 0xA7. The result is cleared first, so s must not be a view of r.
void Latin1ParaUtf8(std::string_view s, std::string& r) {
  r.clear();
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      r.push_back(c);
    } else {
      r.push_back(static_cast<char>(0xC0 | (b >> 6)));
      r.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
}

// False for an empty text, which Valor relies on to refuse a number with nothing before or after
// its comma.
bool Digitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Bissexto(int a) {
  return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

// A field of the line (from 1), blanks around it dropped; empty when the line has no such field.
std::string_view Campo(const std::vector<std::string_view>& campos, std::size_t i) {
  return i >= 1 && i <= campos.size() ? SemBrancosEmVolta(campos[i - 1]) : std::string_view();
}

std::string Maiusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return r;
}

}  // namespace

std::string_view NomeDoValor(TValorEfd valor) {
  return kNomesValores[static_cast<std::size_t>(valor)];
}

void TLeitorEfd::Acrescentar(std::string_view sBytes) {
  while (!sBytes.empty()) {
    const std::size_t iFim = sBytes.find('\n');
    if (iFim == std::string_view::npos) {
      // Bounds the memory a file without line ends can take. Once the mark is set, its size alone
      // is over the limit, so later pieces set it again instead of growing it.
      if (fsResto.size() + sBytes.size() > kLinhaMaxima) {
        // Kept as the mark of a line too long, read to its end and refused there.
        fsResto.assign(kLinhaMaxima + 1, ' ');
      } else {
        fsResto.append(sBytes);
      }
      return;
    }
    // A line wholly inside this piece is read in place; only one begun in an earlier piece is
    // joined in fsResto.
    if (fsResto.empty()) {
      Linha(sBytes.substr(0, iFim));
    } else {
      if (fsResto.size() + iFim <= kLinhaMaxima) {
        fsResto.append(sBytes.substr(0, iFim));
      } else {
        fsResto.assign(kLinhaMaxima + 1, ' ');
      }
      // Moved to a local so that fsResto is empty for the next line while the views that Linha
      // takes still have their bytes.
      const std::string sLinha = std::move(fsResto);
      fsResto.clear();
      Linha(sLinha);
    }
    sBytes.remove_prefix(iFim + 1);
  }
}

TEfdLida TLeitorEfd::Concluir() {
  // A file that ends with a line end leaves nothing here, so no extra line is counted.
  if (!fsResto.empty()) {
    const std::string sLinha = std::move(fsResto);
    fsResto.clear();
    Linha(sLinha);  // the last line, with no line end
  }
  if (fLida.nLinhas == 0 && !fLida.sRecusa) {
    fLida.sRecusa = std::string(textos_efd::kNaoEhEfd);
  }
  if (!fLida.sRecusa) {
    if (!fbFim) {
      // An empty fnDeclaradas differs from any count, so a 9999 whose number could not be read
      // also ends here, shown as "?".
      fLida.sIncompleto = textos_efd::kSemFim;
    } else if (fnDeclaradas != fLida.nLinhas) {
      fLida.sIncompleto = Formatar(textos_efd::kContagem,
                                   {fnDeclaradas ? std::to_string(*fnDeclaradas) : std::string("?"),
                                    std::to_string(fLida.nLinhas)});
    }
    fLida.bCompleto = fLida.sIncompleto.empty();
  }
  // Leaves fLida moved from: a reader serves one file, and Concluir is its last call.
  return std::move(fLida);
}

// Takes the line from nLinhas, so it is right only after Linha has counted the current one.
void TLeitorEfd::Erro(std::string sMotivo) {
  fLida.erros.push_back({fLida.nLinhas, std::move(sMotivo)});
}

void TLeitorEfd::Linha(std::string_view sLinha) {
  if (fLida.sRecusa) {
    return;  // not an EFD: nothing more to read
  }
  // Counted before any check: blank, overlong and misplaced lines all enter the total that
  // Concluir compares with the one in 9999.
  ++fLida.nLinhas;
  // UTF-8's byte order mark, which a text editor may have written.
  if (fLida.nLinhas == 1 && sLinha.starts_with("\xEF\xBB\xBF")) {
    sLinha.remove_prefix(3);
    fbUtf8 = true;
  }
  if (sLinha.size() > kLinhaMaxima) {
    Erro(std::string(textos_efd::kLongaDemais));
    return;
  }
  if (!sLinha.empty() && sLinha.back() == '\r') {
    sLinha.remove_suffix(1);
  }
  // An ASCII line reads the same in both encodings, so it decides nothing and leaves fbUtf8 open.
  if (!Ascii(sLinha)) {
    if (!fbUtf8) {
      fbUtf8 = Utf8Valido(sLinha);
    }
    // Even in a file taken as UTF-8, a line that is not valid UTF-8 is converted from Latin-1.
    if (!*fbUtf8 || !Utf8Valido(sLinha)) {
      Latin1ParaUtf8(sLinha, fsConvertida);
      // The line is now a view of fsConvertida, which must stay untouched until the fields have
      // been handled.
      sLinha = fsConvertida;
    }
  }
  if (fbFim) {
    Erro(std::string(textos_efd::kDepoisDoFim));
    return;
  }
  if (sLinha.empty()) {
    if (fLida.nLinhas == 1) {
      fLida.sRecusa = std::string(textos_efd::kNaoEhEfd);
      return;
    }
    Erro(std::string(textos_efd::kLinhaVazia));
    return;
  }
  if (sLinha.front() != '|') {
    if (fLida.nLinhas == 1) {
      fLida.sRecusa = std::string(textos_efd::kNaoEhEfd);
      return;
    }
    Erro(std::string(textos_efd::kSemBarra));
    return;
  }
  // "|REG|campo 2|...|": the fields between the bars.
  fCampos.clear();
  // The closing bar adds no field, but two bars together give an empty one: "|0150|A||B|" gives
  // "0150", "A", "" and "B". These views die with the line, so the handlers copy what they keep.
  std::string_view sResto = sLinha.substr(1);
  while (!sResto.empty()) {
    const std::size_t i = sResto.find('|');
    fCampos.push_back(sResto.substr(0, i));
    sResto = i == std::string_view::npos ? std::string_view() : sResto.substr(i + 1);
  }
  const std::string sRegistro = Maiusculas(Campo(fCampos, 1));
  if (fLida.nLinhas == 1 && sRegistro != "0000") {
    fLida.sRecusa = std::string(textos_efd::kNaoEhEfd);
    return;
  }
  // Only a minimum: a line with more fields than the record needs is accepted.
  const auto bastante = [&](std::size_t nCampos) {
    if (fCampos.size() >= nCampos) {
      return true;
    }
    Erro(Formatar(textos_efd::kPoucosCampos,
                  {sRegistro, std::to_string(fCampos.size()), std::to_string(nCampos)}));
    return false;
  };
  if (sRegistro == "C190" || sRegistro == "D190") {
    if (bastante(sRegistro == "C190" ? kCamposC190 : kCamposD190)) {
      RegistroAnalitico(fCampos);
    }
    return;
  }
  if (sRegistro == "C170") {
    return;  // the items: nothing of them is kept (C190 gives the CFOPs)
  }
  fbDocumentoAberto = false;
  if (sRegistro == "0000") {
    // A later 0000 is only reported; the company and period of the first line stay.
    if (fLida.nLinhas != 1) {
      Erro(std::string(textos_efd::kSegundaAbertura));
    } else if (bastante(kCampos0000)) {
      Registro0000(fCampos);
    }
  } else if (sRegistro == "0150") {
    if (bastante(kCampos0150)) {
      Registro0150(fCampos);
    }
  } else if (sRegistro == "C100") {
    if (bastante(kCamposC100)) {
      RegistroDocumento('C', fCampos);
    }
  } else if (sRegistro == "D100") {
    if (bastante(kCamposD100)) {
      RegistroDocumento('D', fCampos);
    }
  } else if (sRegistro == "9999") {
    // Set before the fields are counted, so a 9999 with too few of them still ends the file, its
    // count left unknown.
    fbFim = true;
    if (bastante(kCampos9999)) {
      Registro9999(fCampos);
    }
  }
}

// A blank field is no value and no error. "1234,5" becomes 123450 cents, the missing decimal taken
// as 0. A sign, a point, a third decimal or a comma with nothing after it is reported. Fifteen
// digits and two decimals make 17, well within 64 bits.
std::optional<std::int64_t> TLeitorEfd::Valor(std::string_view sCampo, std::string_view sNome) {
  if (sCampo.empty()) {
    return std::nullopt;
  }
  const std::size_t iVirgula = sCampo.find(',');
  const std::string_view sInteiro = sCampo.substr(0, iVirgula);
  const std::string_view sDecimais =
      iVirgula == std::string_view::npos ? std::string_view() : sCampo.substr(iVirgula + 1);
  // Two decimals at most (the guide's "-,02"), and no more digits than cents can hold.
  if (!Digitos(sInteiro) || sInteiro.size() > 15 || sDecimais.size() > 2 ||
      (iVirgula != std::string_view::npos && !Digitos(sDecimais))) {
    Erro(Formatar(textos_efd::kNaoNumero, {std::string(sNome), std::string(sCampo)}));
    return std::nullopt;
  }
  std::int64_t n = 0;
  for (const char c : sInteiro) {
    n = n * 10 + (c - '0');
  }
  for (std::size_t k = 0; k < 2; ++k) {
    n = n * 10 + (k < sDecimais.size() ? sDecimais[k] - '0' : 0);
  }
  return n;
}

// "29022024" gives "2024-02-29"; "29022023" is reported and gives an empty text, as a blank field
// does without a report.
std::string TLeitorEfd::Data(std::string_view sCampo, std::string_view sNome) {
  if (sCampo.empty()) {
    return {};
  }
  const auto numero = [&](std::size_t i, std::size_t n) {
    int v = 0;
    for (std::size_t k = i; k < i + n; ++k) {
      v = v * 10 + (sCampo[k] - '0');
    }
    return v;
  };
  // The size and the digits are checked first because numero reads sCampo with no check of its
  // own.
  if (sCampo.size() == 8 && Digitos(sCampo)) {
    const int iDia = numero(0, 2);
    const int iMes = numero(2, 2);
    const int iAno = numero(4, 4);
    static constexpr std::array<int, 12> kDias = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (iAno >= 1900 && iMes >= 1 && iMes <= 12 && iDia >= 1 &&
        iDia <= kDias[static_cast<std::size_t>(iMes - 1)] + (iMes == 2 && Bissexto(iAno) ? 1 : 0)) {
      return std::string(sCampo.substr(4, 4)) + "-" + std::string(sCampo.substr(2, 2)) + "-" +
             std::string(sCampo.substr(0, 2));
    }
  }
  Erro(Formatar(textos_efd::kNaoData, {std::string(sNome), std::string(sCampo)}));
  return {};
}

void TLeitorEfd::Registro0000(const std::vector<std::string_view>& c) {
  TAberturaEfd& a = fLida.abertura;
  a.sCodVer = Campo(c, 2);
  a.sCodFin = Campo(c, 3);
  a.sInicio = Data(Campo(c, 4), "DT_INI");
  a.sFim = Data(Campo(c, 5), "DT_FIN");
  a.sNome = Campo(c, 6);
  a.sCnpj = Campo(c, 7);
  a.sCpf = Campo(c, 8);
  a.sUf = Campo(c, 9);
}

void TLeitorEfd::Registro0150(const std::vector<std::string_view>& c) {
  const std::string sCodigo(Campo(c, 2));
  if (sCodigo.empty()) {
    return;
  }
  // A code that comes again replaces the earlier participant.
  fLida.participantes[sCodigo] = TParticipanteEfd{
      std::string(Campo(c, 3)), std::string(Campo(c, 5)), std::string(Campo(c, 6))};
}

void TLeitorEfd::RegistroDocumento(char cBloco, const std::vector<std::string_view>& c) {
  const std::string sModelo(Campo(c, 5));
  // The NF-e's and the NFC-e's in C100, the CT-e's and the CT-e OS's in D100: the others have no
  // XML of theirs to compare with.
  const bool bNosso =
      cBloco == 'C' ? sModelo == "55" || sModelo == "65" : sModelo == "57" || sModelo == "67";
  if (!bNosso) {
    return;
  }
  const bool bC = cBloco == 'C';
  TDocumentoEfd d;
  d.cBloco = cBloco;
  d.iLinha = fLida.nLinhas;
  d.sIndOper = Campo(c, 2);
  d.sIndEmit = Campo(c, 3);
  d.sCodPart = Campo(c, 4);
  d.sCodMod = sModelo;
  d.sCodSit = Campo(c, 6);
  d.sSerie = Campo(c, 7);
  // From here to the second date, a D100 has each field one place later than a C100.
  d.sNumero = Campo(c, bC ? 8 : 9);
  d.sChave = Campo(c, bC ? 9 : 10);
  d.sData = Data(Campo(c, bC ? 10 : 11), "DT_DOC");
  d.sEntradaSaida = Data(Campo(c, bC ? 11 : 12), bC ? "DT_E_S" : "DT_A_P");
  const std::array<std::size_t, kNumValoresEfd>& posicoes = bC ? kPosicoesC100 : kPosicoesD100;
  for (std::size_t v = 0; v < kNumValoresEfd; ++v) {
    // A value the record does not have stays empty, just like a blank one.
    if (posicoes[v] != 0) {
      d.valores[v] = Valor(Campo(c, posicoes[v]), kNomesValores[v]);
    }
  }
  if (!d.sChave.empty()) {
    // A blank key is not checked. One that fails is reported, and the document is kept all the
    // same.
    TValidaChaveNFe validador(u"");
    std::string sMotivo;
    try {
      const std::optional<TEspecie> especie = EspecieDoModelo(Utf8ParaUtf16(sModelo));
      // A model for which no species is found is checked as an NF-e.
      validador.SetChave(Utf8ParaUtf16(d.sChave), especie.value_or(TEspecie::NFe));
      if (validador.GetResultado().HasError) {
        sMotivo = Utf16ParaUtf8(validador.GetResultado().Mensage);
      }
    } catch (const EConvertError& e) {
      // The exception becomes the reason in this line's error, so the reading goes on.
      sMotivo = e.what();
    }
    if (!sMotivo.empty()) {
      Erro(Formatar(textos_efd::kChaveInvalida, {d.sChave, sMotivo}));
    }
  }
  fLida.documentos.push_back(std::move(d));
  fbDocumentoAberto = true;
}

void TLeitorEfd::RegistroAnalitico(const std::vector<std::string_view>& c) {
  // After a C100 or D100 that was not kept, the last document in the list is an earlier one, which
  // must not receive these CFOPs.
  if (!fbDocumentoAberto || fLida.documentos.empty()) {
    return;  // of a document not kept
  }
  std::vector<std::string>& cfops = fLida.documentos.back().cfops;
  const std::string sCfop(Campo(c, 3));
  // Several analytic lines of a document can share a CFOP; only the first adds it, which keeps the
  // order of the file.
  if (!sCfop.empty() && std::find(cfops.begin(), cfops.end(), sCfop) == cfops.end()) {
    cfops.push_back(sCfop);
  }
}

void TLeitorEfd::Registro9999(const std::vector<std::string_view>& c) {
  const std::string_view s = Campo(c, 2);
  // Eighteen digits always fit in 64 bits, so the sum below cannot overflow.
  if (Digitos(s) && s.size() <= 18) {
    std::uint64_t n = 0;
    for (const char ch : s) {
      n = n * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    fnDeclaradas = n;
  } else {
    Erro(Formatar(textos_efd::kNaoNumero, {"QTD_LIN", std::string(s)}));
  }
}

}  // namespace ordivax::efd
