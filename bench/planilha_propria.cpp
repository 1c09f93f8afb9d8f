// How fast the notes workbook could be written by a small writer of our own over zlib, against
// libxlsxwriter on the very same cells. Not the program's writer: a measurement, for the decision
// of whether to write one.
//
//   planilha_propria NOTAS.csv SAIDA_PROPRIA.xlsx SAIDA_BIBLIOTECA.xlsx [THREADS...]
//
// NOTAS.csv (and NOTAS-itens.csv beside it) is the CSV form ordivax-cli writes with --notas:
// its cells are read back into memory (codes, texts, numbers, dates, as the workbook types them),
// then written
//   - by libxlsxwriter in constant-memory mode, as notas/planilha_xlsx.cpp does (one thread);
//   - by the small writer, once per THREADS given (default 1, 2 and all processors): the sheets'
//     XML made in blocks of rows, each block formatted and deflated (zlib level 6, raw, ending in
//     a full flush so that the blocks concatenate into one deflate stream, as pigz does) on a
//     worker, the CRC-32s combined, and the blocks written in order into a plain ZIP.
// Each line printed: what was written, the seconds from the cells in memory to the file closed,
// and its size.
#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Times two ways of turning the same CSV cells into an xlsx file. Abas reads both CSV files
// through LerCsv and types the data fields with Celula, giving sheets that PelaBiblioteca and
// Proprio then read without changing them. Proprio turns rows into XML with Linha, compresses them
// with Deflar and hands the finished parts to EscreverZip, which adds the headers. The style
// number ties these steps together: Celula chooses it, and it must mean the same format in the
// library's table and in the styles XML. main keeps the reading outside the timed stretch.
enum class TTipo : std::uint8_t { Vazio, Texto, Numero, Data, DataHora };

// tipo tells which of sTexto and d holds the value; the other keeps its default. A default cell is
// empty, and both writers skip it.
struct TCelula {
  TTipo tipo = TTipo::Vazio;
  std::string sTexto;  // Texto
  double d = 0;        // Numero, Data, DataHora (Excel's serial day)
  // Indexes formatos in PelaBiblioteca and cellXfs in the styles XML, so a new style needs an
  // entry at the same position in both. Linha writes it as a single character, which limits it to
  // 0 to 9.
  int iEstilo = 0;     // 0 general, 1 text (codes), 2 money, 3 quantity, 4 date, 5 date and time
};

using TLinha = std::vector<TCelula>;

struct TAba {
  std::string sNome;
  std::vector<TLinha> linhas;  // the header first
};

// Splits the whole file in one pass. A record is stored only at a CRLF outside quotes, so the last
// one needs its CRLF too, and the blank record begun after it is not returned. A file that cannot
// be opened reads as empty and gives no rows.
std::vector<std::vector<std::string>> LerCsv(const std::string& sArquivo) {
  std::ifstream f(sArquivo, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), {});
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> campos{""};
  bool bAspas = false;
  // Skips a UTF-8 byte order mark, which would otherwise become part of the first column's name.
  for (std::size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < s.size(); ++i) {
    const char c = s[i];
    if (bAspas) {
      // Must be tested before the closing quote. The field "=""123""" gives ="123": each doubled
      // quote adds one, and the lone one at the end closes the field. Celula needs these kept
      // quotes to recognise a code.
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        campos.back().push_back('"');
        ++i;
      } else if (c == '"') {
        bAspas = false;
      } else {
        campos.back().push_back(c);
      }
    } else if (c == '"') {
      bAspas = true;
    } else if (c == ';') {
      campos.emplace_back();
    } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      linhas.push_back(std::move(campos));
      // After the move campos has no content to rely on, so it is set again to one empty field,
      // which campos.back() needs.
      campos = {""};
      ++i;
    } else {
      campos.back().push_back(c);
    }
  }
  return linhas;
}

// Days since 1899-12-30, Excel's day 0 (the 1900 leap year included, as Excel counts).
double Serial(int iAno, int iMes, int iDia) {
  // The year is made to start in March, so the leap day comes last and (153 * m + 2) / 5 gives the
  // days before each month. For 1 January 1970: a = 1969, yoe = 369, doy = 306, doe = 135080 and
  // dias = 0, so the result is 25569.
  const int a = iAno - (iMes <= 2 ? 1 : 0);
  const int era = a / 400;
  const int yoe = a - era * 400;
  const int doy = (153 * (iMes + (iMes > 2 ? -3 : 9)) + 2) / 5 + iDia - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long dias = static_cast<long>(era) * 146097 + doe - 719468;  // since 1970-01-01
  return static_cast<double>(dias + 25569);
}

// Checks nothing itself: the n characters from i must lie inside s and be digits for the value to
// mean anything.
int Digitos(const std::string& s, std::size_t i, std::size_t n) {
  int v = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    v = v * 10 + (s[k] - '0');
  }
  return v;
}

bool SoDigitos(const std::string& s, std::size_t i, std::size_t n) {
  // The length test comes first, so the iterators are formed only when the whole range lies inside
  // s.
  return i + n <= s.size() &&
         std::all_of(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i + n),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The CSV's text as the workbook's cell: ="..." a code, dd/mm/aaaa[ hh:mm:ss] a date, a decimal
// with a comma a number.
TCelula Celula(const std::string& s, bool bDinheiro) {
  TCelula c;
  if (s.empty()) {
    return c;
  }
  // Drops the two leading characters and the final quote: ="123" has 6 characters, and substr(2,
  // 3) leaves 123. Kept as text, a code does not lose leading zeros or digits beyond a double's
  // precision.
  if (s.starts_with("=\"") && s.ends_with("\"")) {
    c.tipo = TTipo::Texto;
    c.sTexto = s.substr(2, s.size() - 3);
    c.iEstilo = 1;
    return c;
  }
  // The size is tested first, so s[2] and s[5] exist when they are read.
  if ((s.size() == 10 || s.size() == 19) && SoDigitos(s, 0, 2) && s[2] == '/' &&
      SoDigitos(s, 3, 2) && s[5] == '/' && SoDigitos(s, 6, 4)) {
    c.d = Serial(Digitos(s, 6, 4), Digitos(s, 3, 2), Digitos(s, 0, 2));
    c.tipo = TTipo::Data;
    c.iEstilo = 4;
    if (s.size() == 19) {
      // Excel holds the time as a fraction of the day: 18:00:00 adds 64800 / 86400 = 0.75.
      c.d += (Digitos(s, 11, 2) * 3600 + Digitos(s, 14, 2) * 60 + Digitos(s, 17, 2)) / 86400.0;
      c.tipo = TTipo::DataHora;
      c.iEstilo = 5;
    }
    return c;
  }
  std::string sPonto = s;
  // from_chars takes only a point, whatever the locale. "1234,50" becomes 1234.5 with style 2 or
  // 3, and "12" has no point and gets style 0. "1.234,56" becomes "1.234.56", which is not
  // consumed to its end, so it stays text.
  std::replace(sPonto.begin(), sPonto.end(), ',', '.');
  double d = 0;
  const auto [p, erro] = std::from_chars(sPonto.data(), sPonto.data() + sPonto.size(), d);
  if (erro == std::errc() && p == sPonto.data() + sPonto.size()) {
    c.tipo = TTipo::Numero;
    c.d = d;
    c.iEstilo = sPonto.find('.') != std::string::npos ? (bDinheiro ? 2 : 3) : 0;
    return c;
  }
  c.tipo = TTipo::Texto;
  c.sTexto = s;
  return c;
}

std::vector<TAba> Abas(const std::string& sNotas) {
  // Replaces the last four characters, so the path must end in an extension such as .csv:
  // notas.csv leads to notas-itens.csv.
  const std::string sItens = sNotas.substr(0, sNotas.size() - 4) + "-itens.csv";
  std::vector<TAba> abas;
  for (const auto& [sNome, sArquivo] :
       {std::pair<std::string, std::string>{"Notas", sNotas}, {"Itens", sItens}}) {
    const std::vector<std::vector<std::string>> csv = LerCsv(sArquivo);
    // The most rows an Excel sheet can have. The header counts, leaving 1048575 rows of data per
    // sheet.
    constexpr std::size_t kMaximo = 1048576;
    // i carries on from sheet to sheet, so a long CSV continues in "Notas (2)" with the header
    // repeated. An empty CSV gives no sheet, and one with only a header gives a sheet with only
    // that row.
    for (std::size_t i = 0, nAba = 0; i < csv.size(); ++nAba) {
      TAba aba;
      aba.sNome = nAba == 0 ? sNome : sNome + " (" + std::to_string(nAba + 1) + ")";
      TLinha cabecalho;
      for (const std::string& s : csv[0]) {
        TCelula c;
        c.tipo = TTipo::Texto;
        c.sTexto = s;
        cabecalho.push_back(c);
      }
      aba.linhas.push_back(std::move(cabecalho));
      // The max skips the CSV's header on the first sheet and changes nothing on later ones, where
      // i is already past it.
      for (i = std::max<std::size_t>(i, 1); i < csv.size() && aba.linhas.size() < kMaximo; ++i) {
        TLinha linha;
        for (std::size_t k = 0; k < csv[i].size(); ++k) {
          // Quantities and unit values have up to four decimals; the rest of the decimals is
          // money.
          const std::string& sColuna = k < csv[0].size() ? csv[0][k] : std::string();
          // The names must match the CSV's header exactly. A field beyond the header's width has
          // an empty column name and is treated as money.
          linha.push_back(Celula(csv[i][k], sColuna != "quantidade" &&
                                                sColuna != "valor_unitario" &&
                                                sColuna != "aliquota_icms"));
        }
        aba.linhas.push_back(std::move(linha));
      }
      abas.push_back(std::move(aba));
    }
  }
  return abas;
}

// ---- libxlsxwriter, as the program writes the workbook ----

void PelaBiblioteca(const std::vector<TAba>& abas, const std::string& sSaida) {
  lxw_workbook_options opcoes{};
  // In this mode the library keeps only the current row, so cells must be written in row order, as
  // the loops below do.
  opcoes.constant_memory = LXW_TRUE;
  opcoes.use_zip64 = LXW_TRUE;
  lxw_workbook* livro = workbook_new_opt(sSaida.c_str(), &opcoes);
  // Position 0 stays null, which the library takes as its default format; the others follow
  // iEstilo.
  lxw_format* formatos[6] = {nullptr};
  formatos[1] = workbook_add_format(livro);
  format_set_num_format(formatos[1], "@");
  formatos[2] = workbook_add_format(livro);
  format_set_num_format(formatos[2], "#,##0.00");
  formatos[3] = workbook_add_format(livro);
  format_set_num_format(formatos[3], "#,##0.00##");
  formatos[4] = workbook_add_format(livro);
  format_set_num_format(formatos[4], "dd/mm/yyyy");
  formatos[5] = workbook_add_format(livro);
  format_set_num_format(formatos[5], "dd/mm/yyyy hh:mm");
  for (const TAba& aba : abas) {
    lxw_worksheet* folha = workbook_add_worksheet(livro, aba.sNome.c_str());
    for (std::size_t r = 0; r < aba.linhas.size(); ++r) {
      const TLinha& linha = aba.linhas[r];
      for (std::size_t c = 0; c < linha.size(); ++c) {
        const TCelula& cel = linha[c];
        const auto iLinha = static_cast<lxw_row_t>(r);
        const auto iColuna = static_cast<lxw_col_t>(c);
        if (cel.tipo == TTipo::Texto) {
          worksheet_write_string(folha, iLinha, iColuna, cel.sTexto.c_str(), formatos[cel.iEstilo]);
        } else if (cel.tipo != TTipo::Vazio) {
          worksheet_write_number(folha, iLinha, iColuna, cel.d, formatos[cel.iEstilo]);
        }
      }
    }
  }
  // Assembles and writes the file and frees the workbook with its sheets and formats, so none of
  // them may be used afterwards.
  workbook_close(livro);
}

// ---- the small writer ----

void Escapar(std::string& s, const std::string& sTexto) {
  // Each source character is looked at once, so the & of an entity just added is not escaped
  // again.
  for (char c : sTexto) {
    switch (c) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      default:
        s.push_back(c);
    }
  }
}

// Appends the letters of a zero-based column. There is no zero digit in this base 26, hence the c
// - 1. For c = 27: 28 gives B and leaves 1, which gives A; read backwards, AB. Three letters reach
// Excel's last column, XFD.
void Coluna(std::string& s, std::size_t c) {
  char sLetras[4];
  int n = 0;
  ++c;
  while (c > 0) {
    sLetras[n++] = static_cast<char>('A' + (c - 1) % 26);
    c = (c - 1) / 26;
  }
  while (n > 0) {
    s.push_back(sLetras[--n]);
  }
}

// r counts from zero and the sheet's rows from 1. Each cell carries its own reference, such as C5,
// so leaving out empty cells does not shift those after them.
void Linha(std::string& s, const TLinha& linha, std::size_t r) {
  char sNumero[32];
  const std::string sR = std::to_string(r + 1);
  s += "<row r=\"" + sR + "\">";
  for (std::size_t c = 0; c < linha.size(); ++c) {
    const TCelula& cel = linha[c];
    if (cel.tipo == TTipo::Vazio) {
      continue;
    }
    s += "<c r=\"";
    Coluna(s, c);
    s += sR;
    s += '"';
    if (cel.iEstilo != 0) {
      s += " s=\"";
      s += static_cast<char>('0' + cel.iEstilo);
      s += '"';
    }
    if (cel.tipo == TTipo::Texto) {
      // Text goes inside the cell instead of into a shared string table, so a block of rows
      // depends on no other block and workers need not coordinate.
      s += " t=\"inlineStr\"><is><t>";
      Escapar(s, cel.sTexto);
      s += "</t></is></c>";
    } else {
      // Gives the shortest text that reads back as the same double, with a point in any locale; it
      // fits in the 32 characters.
      const auto [p, erro] = std::to_chars(sNumero, sNumero + sizeof sNumero, cel.d);
      s += "><v>";
      s.append(sNumero, erro == std::errc() ? p : sNumero);
      s += "</v></c>";
    }
  }
  s += "</row>";
}

// A part's bytes deflated, as blocks that concatenate.
struct TBloco {
  std::string sDeflado;
  std::uint32_t iCrc = 0;
  // Size before compression, which both crc32_combine and the ZIP headers need.
  std::uint64_t nTamanho = 0;
};

// Each call starts a fresh stream, so a block never refers back to an earlier one. bUltimo must be
// true for the last block of a part and for no other, because Z_FINISH marks the end of the whole
// deflate stream.
TBloco Deflar(const std::string& s, bool bUltimo) {
  z_stream z{};
  // Negative window bits leave out the zlib header and trailer, which a ZIP entry does not have.
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  TBloco b;
  // deflate is called once, without a loop, so the buffer must hold the entire result; the 64
  // extra bytes leave room for the flush marker.
  b.sDeflado.resize(deflateBound(&z, static_cast<uLong>(s.size())) + 64);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(b.sDeflado.data());
  z.avail_out = static_cast<uInt>(b.sDeflado.size());
  deflate(&z, bUltimo ? Z_FINISH : Z_FULL_FLUSH);
  b.sDeflado.resize(b.sDeflado.size() - z.avail_out);
  deflateEnd(&z);
  b.iCrc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
  b.nTamanho = s.size();
  return b;
}

struct TParte {
  std::string sNome;
  // In file order, with only the last one finished by Z_FINISH.
  std::vector<TBloco> blocos;
};

void Le16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first: 0x04034b50 comes out as the bytes 50 4B 03 04.
void Le32(std::string& s, std::uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

// The parts into a ZIP (no ZIP64: the bench's sheets stay under 4 GB).
void EscreverZip(std::vector<TParte>& partes, const std::string& sSaida) {
  std::FILE* f = std::fopen(sSaida.c_str(), "wb");
  std::string sCentral;
  std::uint32_t iPosicao = 0;
  for (TParte& parte : partes) {
    std::uint32_t iCrc = 0;
    std::uint64_t nCru = 0;
    std::uint64_t nDeflado = 0;
    // The totals are needed before anything is written, since the local header precedes the data.
    // crc32_combine joins the CRC so far with the next block's, using that block's uncompressed
    // length, so the order of the blocks matters.
    for (const TBloco& b : parte.blocos) {
      iCrc =
          static_cast<std::uint32_t>(crc32_combine(iCrc, b.iCrc, static_cast<z_off_t>(b.nTamanho)));
      nCru += b.nTamanho;
      nDeflado += b.sDeflado.size();
    }
    std::string h;
    Le32(h, 0x04034b50);
    Le16(h, 20);
    Le16(h, 0x0800);  // UTF-8 names
    Le16(h, 8);
    Le16(h, 0);
    Le16(h, 0x21);
    Le32(h, iCrc);
    Le32(h, static_cast<std::uint32_t>(nDeflado));
    Le32(h, static_cast<std::uint32_t>(nCru));
    Le16(h, static_cast<std::uint32_t>(parte.sNome.size()));
    Le16(h, 0);
    h += parte.sNome;
    std::fwrite(h.data(), 1, h.size(), f);
    for (const TBloco& b : parte.blocos) {
      std::fwrite(b.sDeflado.data(), 1, b.sDeflado.size(), f);
    }
    Le32(sCentral, 0x02014b50);
    Le16(sCentral, 20);
    Le16(sCentral, 20);
    Le16(sCentral, 0x0800);
    Le16(sCentral, 8);
    Le16(sCentral, 0);
    Le16(sCentral, 0x21);
    Le32(sCentral, iCrc);
    Le32(sCentral, static_cast<std::uint32_t>(nDeflado));
    Le32(sCentral, static_cast<std::uint32_t>(nCru));
    Le16(sCentral, static_cast<std::uint32_t>(parte.sNome.size()));
    Le16(sCentral, 0);
    Le16(sCentral, 0);
    Le16(sCentral, 0);
    Le16(sCentral, 0);
    Le32(sCentral, 0);
    // Where this part's local header begins; iPosicao moves on only after this entry is made.
    Le32(sCentral, iPosicao);
    sCentral += parte.sNome;
    iPosicao += static_cast<std::uint32_t>(h.size() + nDeflado);
  }
  std::string sFim;
  Le32(sFim, 0x06054b50);
  Le16(sFim, 0);
  Le16(sFim, 0);
  Le16(sFim, static_cast<std::uint32_t>(partes.size()));
  Le16(sFim, static_cast<std::uint32_t>(partes.size()));
  Le32(sFim, static_cast<std::uint32_t>(sCentral.size()));
  // After the last part iPosicao is the end of the data, which is where the central directory
  // starts.
  Le32(sFim, iPosicao);
  Le16(sFim, 0);
  std::fwrite(sCentral.data(), 1, sCentral.size(), f);
  std::fwrite(sFim.data(), 1, sFim.size(), f);
  std::fclose(f);
}

// A single block that is also the last, so it is a complete deflate stream.
TParte Pequena(const std::string& sNome, const std::string& sXml) {
  return {sNome, {Deflar(sXml, true)}};
}

// nThreads must be at least 1, since only the workers fill the blocks of rows. Sheets are made one
// after another, and the compressed parts stay in memory until EscreverZip runs.
void Proprio(const std::vector<TAba>& abas, const std::string& sSaida, unsigned nThreads) {
  constexpr std::size_t kLinhasPorBloco = 4096;
  std::vector<TParte> partes;
  std::string sTipos =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  std::string sLivro =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  // The styles take rId0, leaving rId1 onwards for the sheets; these ids must match the r:id
  // values put in sLivro.
  std::string sRelacoes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId0\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>";
  for (std::size_t a = 0; a < abas.size(); ++a) {
    const std::string sN = std::to_string(a + 1);
    sTipos += "<Override PartName=\"/xl/worksheets/sheet" + sN +
              ".xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    sLivro +=
        "<sheet name=\"" + abas[a].sNome + "\" sheetId=\"" + sN + "\" r:id=\"rId" + sN + "\"/>";
    sRelacoes += "<Relationship Id=\"rId" + sN +
                 "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/worksheet\" Target=\"worksheets/sheet" +
                 sN + ".xml\"/>";
  }
  sTipos += "</Types>";
  sLivro += "</sheets></workbook>";
  sRelacoes += "</Relationships>";
  partes.push_back(Pequena("[Content_Types].xml", sTipos));
  partes.push_back(Pequena(
      "_rels/.rels",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
  partes.push_back(Pequena("xl/workbook.xml", sLivro));
  partes.push_back(Pequena("xl/_rels/workbook.xml.rels", sRelacoes));
  // The order of cellXfs is what counts, as iEstilo is a position in it: 0 general, 1 text, 2
  // money (167), 3 quantity (164), 4 date (165), 5 date and time (166).
  partes.push_back(Pequena(
      "xl/styles.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00##\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy\"/>"
      "<numFmt numFmtId=\"166\" formatCode=\"dd/mm/yyyy hh:mm\"/>"
      "<numFmt numFmtId=\"167\" formatCode=\"#,##0.00\"/></numFmts>"
      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border/></borders>"
      "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"6\"><xf/>"
      "<xf numFmtId=\"49\" applyNumberFormat=\"1\"/><xf numFmtId=\"167\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/><xf numFmtId=\"165\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"166\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>"));
  for (std::size_t a = 0; a < abas.size(); ++a) {
    const std::vector<TLinha>& linhas = abas[a].linhas;
    // Rounded up: 10000 rows give 14095 / 4096 = 3 blocks. The two slots added below hold the XML
    // before and after the rows.
    const std::size_t nBlocos = (linhas.size() + kLinhasPorBloco - 1) / kLinhasPorBloco;
    TParte parte{"xl/worksheets/sheet" + std::to_string(a + 1) + ".xml", {}};
    parte.blocos.resize(nBlocos + 2);
    parte.blocos.front() = Deflar(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>",
        false);
    std::atomic<std::size_t> proximo{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < nThreads; ++t) {
      threads.emplace_back([&] {
        std::string s;
        // The atomic increment gives each block number to one worker only, and a worker stops when
        // the number reaches nBlocos.
        for (std::size_t b = proximo++; b < nBlocos; b = proximo++) {
          s.clear();
          for (std::size_t r = b * kLinhasPorBloco;
               r < std::min(linhas.size(), (b + 1) * kLinhasPorBloco); ++r) {
            Linha(s, linhas[r], r);
          }
          // Slot 0 is the opening XML, hence b + 1. Each worker writes only its own slots and the
          // vector is not resized meanwhile, so no lock is needed.
          parte.blocos[b + 1] = Deflar(s, false);
        }
      });
    }
    // The workers hold references to locals of this loop, so they must end before parte is moved.
    for (std::thread& t : threads) {
      t.join();
    }
    parte.blocos.back() = Deflar("</sheetData></worksheet>", true);
    partes.push_back(std::move(parte));
  }
  EscreverZip(partes, sSaida);
}

double Segundos(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Opened at the end, so the position is the size; -1 when the file cannot be opened.
long Tamanho(const std::string& s) {
  std::ifstream f(s, std::ios::binary | std::ios::ate);
  return static_cast<long>(f.tellg());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "uso: planilha_propria NOTAS.csv PROPRIA.xlsx BIBLIOTECA.xlsx [THREADS...]\n";
    return 64;
  }
  const std::vector<TAba> abas = Abas(argv[1]);
  std::size_t nLinhas = 0;
  for (const TAba& a : abas) {
    // Includes the header row of each sheet.
    nLinhas += a.linhas.size();
  }
  std::cout << "células na memória: " << abas.size() << " abas, " << nLinhas << " linhas\n";
  auto t0 = std::chrono::steady_clock::now();
  PelaBiblioteca(abas, argv[3]);
  std::printf("libxlsxwriter, 1 thread: %.3f s, %ld bytes\n", Segundos(t0), Tamanho(argv[3]));
  std::vector<unsigned> threads;
  for (int i = 4; i < argc; ++i) {
    threads.push_back(static_cast<unsigned>(std::stoul(argv[i])));
  }
  if (threads.empty()) {
    // hardware_concurrency may return 0 when the number is unknown, hence the max.
    threads = {1, 2, std::max(1u, std::thread::hardware_concurrency())};
  }
  for (unsigned n : threads) {
    t0 = std::chrono::steady_clock::now();
    // Each run overwrites the same file, so the one left on disk comes from the last thread count.
    Proprio(abas, argv[2], n);
    std::printf("próprio, %u thread(s): %.3f s, %ld bytes\n", n, Segundos(t0), Tamanho(argv[2]));
  }
  return 0;
}
