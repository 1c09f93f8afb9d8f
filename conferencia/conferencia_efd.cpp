/*
 * Compares the XML documents of a run with the EFD books of the same companies and lists where the
 * two disagree. ConferirEfd hands both to a TConferidor, which first settles which files count,
 * then gathers the keys each company books across them, and only then checks file by file. Each
 * file is walked both ways, from its bookings to the XMLs and from the XMLs of its period back to
 * the bookings. Findings pass through Achar, which stores them and counts them in the summary of
 * the file that fiEfd points to, so fiEfd is set before a file's first finding and the summaries
 * are handed over last.
 */
#include "conferencia/conferencia_efd.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "validation/util_texto.h"

namespace ordivax {

namespace {

namespace t = textos_conferencia_efd;
using efd::TDocumentoEfd;
using efd::TValorEfd;

// COD_SIT: a regular booking, a cancelled one, a denied one, an unused number.
bool Regular(std::string_view s) {
  // Any other code, a blank one included, is not regular, and Comparar then stops after the
  // situation check.
  return s == "00" || s == "01" || s == "06" || s == "07" || s == "08";
}
// Codes 04 and 05 are left out on purpose of this test: Comparar gives each of them a finding of
// its own.
bool Cancelada(std::string_view s) {
  return s == "02" || s == "03";
}

// A number field read as a number ("1" and "001" are one series); none when it is none.
std::optional<std::uint64_t> Numero(std::string_view s) {
  // Blanks go before the length is measured. Eighteen digits at most stay below 10^18, so the sum
  // further down cannot overflow 64 bits; a longer text gives none instead of a wrapped number.
  s = SemBrancosEmVolta(s);
  if (s.empty() || s.size() > 18 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t n = 0;
  for (const char c : s) {
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// A received note's CFOPs are the issuer's mirrored: 5xxx, 6xxx and 7xxx booked as 1xxx, 2xxx
// and 3xxx.
std::string Espelhado(const std::string& sCfop) {
  // Taking 4 from the first digit mirrors the code: 5102 becomes 1102, 6102 becomes 2102 and 7102
  // becomes 3102. A code of another length or first digit comes back unchanged.
  if (sCfop.size() == 4 && sCfop[0] >= '5' && sCfop[0] <= '7') {
    return std::string(1, static_cast<char>(sCfop[0] - 4)) + sCfop.substr(1);
  }
  return sCfop;
}

// The set has already sorted the texts and dropped repeats, so equal sets give equal text: 5405,
// 5102, 5102 reads "5102, 5405". An empty set gives an empty text.
std::string Juntar(const std::set<std::string>& s) {
  std::string r;
  for (const std::string& x : s) {
    r += (r.empty() ? "" : ", ") + x;
  }
  return r;
}

// "AAAA-MM-DD" as days since an epoch (0 for what is no date): the days between two dates.
int Dias(const std::string& s) {
  // Called only once the length is known to be 10, since the || below stops at the first failure
  // and substr would throw on a start past the end.
  const auto numero = [&](std::size_t i, std::size_t n) { return Numero(s.substr(i, n)); };
  if (s.size() != 10 || !numero(0, 4) || !numero(5, 2) || !numero(8, 2)) {
    return 0;
  }
  const int a = static_cast<int>(*numero(0, 4));
  const int m = static_cast<int>(*numero(5, 2));
  const int d = static_cast<int>(*numero(8, 2));
  // Days from civil (proleptic Gregorian).
  const int y = a - (m <= 2 ? 1 : 0);
  // The year is counted from March, so a leap day falls at the end of it and needs no special
  // case; January and February belong to the year before. Day 0 is 0000-03-01, and only
  // differences matter: 2026-07-31 less 2026-07-27 gives 4.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

// The CNPJ wins when both are there. This text identifies the company throughout the check,
// compared as it stands with the issuers and recipients of the XMLs.
std::string Empresa(const efd::TAberturaEfd& a) {
  return a.sCnpj.empty() ? a.sCpf : a.sCnpj;
}

// Good for one check only: the counts gather in its members and Conferir moves the result out at
// the end.
class TConferidor {
 public:
  TConferidor(const std::vector<TDocumentoXmlEfd>& documentos,
              const std::vector<TEfdDaConferencia>& efds)
      : fDocumentos(documentos), fEfds(efds) {
    for (std::size_t i = 0; i < documentos.size(); ++i) {
      // emplace keeps the first document of a repeated key, so a booking is compared with that one
      // and not with a later copy.
      fPorChave.emplace(documentos[i].sChave, i);
    }
  }

  TConferenciaEfdFeita Conferir() {
    // Has to come first: it sizes fResumos and fills the refusals that both loops below test.
    Escolher();
    // Booked anywhere: a received note of one month may be booked in the next one's file.
    std::unordered_map<std::string, std::set<std::string>> escrituradas;  // company -> keys
    for (std::size_t e = 0; e < fEfds.size(); ++e) {
      if (fResumos[e].sRecusa.empty()) {
        for (const TDocumentoEfd& d : fEfds[e].lida.documentos) {
          escrituradas[Empresa(fEfds[e].lida.abertura)].insert(d.sChave);
        }
      }
    }
    // A second loop, because a file may need the keys of one that comes after it in the list;
    // merged with the first, a note booked in a later file would be reported as not booked.
    for (std::size_t e = 0; e < fEfds.size(); ++e) {
      if (fResumos[e].sRecusa.empty()) {
        ConferirArquivo(e, escrituradas[Empresa(fEfds[e].lida.abertura)]);
      }
    }
    // Copied only now, since Achar adds to the counts in fResumos during the checks.
    fFeita.resumos = fResumos;
    // A member is not moved by a plain return, so the move is spelled out to spare a copy of all
    // the findings.
    return std::move(fFeita);
  }

 private:
  // Which files are checked: one per company and period, the replacement when there are two.
  void Escolher() {
    // Summaries and files share their index. A refused file keeps its summary, with the reason,
    // though it is not checked.
    fResumos.resize(fEfds.size());
    for (std::size_t e = 0; e < fEfds.size(); ++e) {
      const efd::TEfdLida& l = fEfds[e].lida;
      TResumoEfd& r = fResumos[e];
      r.sArquivo = fEfds[e].sArquivo;
      r.sEmpresa = Empresa(l.abertura);
      r.sInicio = l.abertura.sInicio;
      r.sFim = l.abertura.sFim;
      r.nDocumentosEfd = l.documentos.size();
      r.sIncompleto = l.sIncompleto;
      if (l.sRecusa) {
        r.sRecusa = *l.sRecusa;
      }
    }
    for (std::size_t a = 0; a < fEfds.size(); ++a) {
      for (std::size_t b = a + 1; b < fEfds.size(); ++b) {
        TResumoEfd& ra = fResumos[a];
        TResumoEfd& rb = fResumos[b];
        // Tests the refusal found on reading, not one given by this loop, so with three files of
        // one period each pair is still looked at. Two originals first refuse each other, then
        // each is marked as replaced by the third file if that one is a replacement, which alone
        // remains.
        if (fEfds[a].lida.sRecusa || fEfds[b].lida.sRecusa || ra.sEmpresa != rb.sEmpresa ||
            ra.sInicio != rb.sInicio || ra.sFim != rb.sFim) {
          continue;
        }
        // "1" marks a replacement file. When just one of the two has it, the other is refused and
        // names it.
        const bool bA = fEfds[a].lida.abertura.sCodFin == "1";
        const bool bB = fEfds[b].lida.abertura.sCodFin == "1";
        if (bA != bB) {
          (bA ? rb : ra).sRecusa = Formatar(t::kSubstituido, {(bA ? ra : rb).sArquivo});
        } else {
          // Both are originals or both replacements, so nothing tells which one counts: both are
          // refused, each naming the other.
          ra.sRecusa = Formatar(t::kPeriodoRepetido, {rb.sArquivo});
          rb.sRecusa = Formatar(t::kPeriodoRepetido, {ra.sArquivo});
        }
      }
    }
  }

  // Bookings come first because they fill vistas, by which the second loop knows which XMLs this
  // file already has. escrituradas covers every accepted file of the company, this one included.
  void ConferirArquivo(std::size_t e, const std::set<std::string>& escrituradas) {
    const efd::TEfdLida& l = fEfds[e].lida;
    const std::string sEmpresa = Empresa(l.abertura);
    fiEfd = e;
    // An EFD of a later period of the company, given too.
    bool bMesSeguinte = false;
    for (std::size_t o = 0; o < fEfds.size(); ++o) {
      bMesSeguinte = bMesSeguinte ||
                     (o != e && fResumos[o].sRecusa.empty() && fResumos[o].sEmpresa == sEmpresa &&
                      fResumos[o].sInicio > l.abertura.sFim);
    }
    std::unordered_map<std::string, std::size_t> vistas;  // key -> times booked in this file
    std::set<std::size_t> doPeriodo;  // the run's documents of the company in the period
    for (const TDocumentoEfd& d : l.documentos) {
      // Without a key there is nothing to look up. Only an unused number can still be tied to
      // XMLs, through its model, series and number; other such bookings are passed over.
      if (d.sChave.empty()) {
        if (d.sCodSit == "05") {
          for (const std::size_t i : Inutilizada(d, sEmpresa)) {
            ++vistas[fDocumentos[i].sChave];  // booked, though as unused
            doPeriodo.insert(i);
          }
        }
        continue;
      }
      // Counted before any lookup, so that a key with no XML is noted too. Testing for exactly 2
      // reports a key booked three times only once.
      if (++vistas[d.sChave] == 2) {
        Achar(t::kDuasVezes, nullptr, &d, sEmpresa);
      }
      const auto it = fPorChave.find(d.sChave);
      if (it == fPorChave.end()) {
        // Only a regular booking calls for an XML here; a cancelled or denied one without it
        // raises no finding.
        if (Regular(d.sCodSit)) {
          Achar(t::kSemXml, nullptr, &d, sEmpresa);
        }
        continue;
      }
      const TDocumentoXmlEfd& x = fDocumentos[it->second];
      if (x.sEmitente != sEmpresa && !Para(x, sEmpresa)) {
        continue;  // another company's document, booked here: the key says it is not its own
      }
      // Compared at the first booking only, or a repeated key would give every difference twice.
      if (vistas[d.sChave] == 1) {
        doPeriodo.insert(it->second);
        Comparar(x, d, sEmpresa);
      }
    }
    for (std::size_t i = 0; i < fDocumentos.size(); ++i) {
      const TDocumentoXmlEfd& x = fDocumentos[i];
      const bool bEmitida = x.sEmitente == sEmpresa;
      if (!bEmitida && !Para(x, sEmpresa)) {
        continue;
      }
      // Dates written year first sort as text in time order, so plain comparison is enough; both
      // ends of the period are included.
      const bool bNoPeriodo = x.sEmissao >= l.abertura.sInicio && x.sEmissao <= l.abertura.sFim;
      if (!bNoPeriodo || vistas.contains(x.sChave)) {
        continue;
      }
      // Counted before the filters below, so the summary's number of XMLs includes cancelled notes
      // and those booked in another month's file.
      doPeriodo.insert(i);
      if (x.situacao != TSituacaoXmlEfd::Autorizada || escrituradas.contains(x.sChave)) {
        continue;
      }
      // With a period ending on 2026-07-31, a note of the 27th is 4 days away and counts as month
      // end; one of the 26th is 5 away and does not. The milder finding also needs the note to be
      // a received one and no later file of the company, where the booking would have shown up.
      const bool bFimDoMes = Dias(l.abertura.sFim) - Dias(x.sEmissao) < 5;
      Achar(!bEmitida && bFimDoMes && !bMesSeguinte ? t::kMesSeguinte : t::kSemEscrituracao, &x,
            nullptr, sEmpresa);
    }
    fResumos[e].nDocumentosXml = doPeriodo.size();
  }

  static bool Para(const TDocumentoXmlEfd& x, const std::string& sEmpresa) {
    // A document may name several recipients, and any one of them makes it the company's.
    return std::find(x.destinatarios.begin(), x.destinatarios.end(), sEmpresa) !=
           x.destinatarios.end();
  }

  void Comparar(const TDocumentoXmlEfd& x, const TDocumentoEfd& d, const std::string& sEmpresa) {
    const bool bEmitida = x.sEmitente == sEmpresa;
    // The branches exclude each other, so a booking gets at most one finding about its situation.
    // They come before the early return, which would otherwise hide the bookings that are not
    // regular.
    if (x.situacao == TSituacaoXmlEfd::Cancelada && Regular(d.sCodSit)) {
      Achar(t::kCanceladaRegular, &x, &d, sEmpresa);
    } else if (x.situacao == TSituacaoXmlEfd::Autorizada && Cancelada(d.sCodSit)) {
      Achar(t::kEscrituradaCancelada, &x, &d, sEmpresa);
    } else if (x.situacao == TSituacaoXmlEfd::Denegada && Regular(d.sCodSit)) {
      Achar(t::kDenegadaRegular, &x, &d, sEmpresa);
    } else if (x.situacao == TSituacaoXmlEfd::Autorizada && d.sCodSit == "04") {
      Achar(t::kEscrituradaDenegada, &x, &d, sEmpresa);
    } else if (x.situacao == TSituacaoXmlEfd::Autorizada && d.sCodSit == "05") {
      Achar(t::kEscrituradaInutilizada, &x, &d, sEmpresa);
    }
    if (!Regular(d.sCodSit)) {
      return;  // a cancelled or denied booking has no values
    }
    for (std::size_t v = 0; v < efd::kNumValoresEfd; ++v) {
      // Blank in the books, nothing to compare; a CT-e's are its VL_DOC and VL_ICMS only.
      const auto valor = static_cast<TValorEfd>(v);
      if (!d.valores[v] ||
          (d.cBloco == 'D' && valor != TValorEfd::VL_DOC && valor != TValorEfd::VL_ICMS)) {
        continue;
      }
      // A total the XML lacks counts as zero, so a booked zero agrees with it and any larger
      // booked value shows as a difference.
      const std::int64_t nXml = x.valores[v].value_or(0);
      // A gap of one unit is let through for rounding: 10000 against 10001 agrees, 10000 against
      // 10002 is reported.
      if (std::llabs(nXml - *d.valores[v]) > 1) {
        // On a received note a differing VL_ICMS has a text of its own; on an issued one it is
        // reported like any other value.
        const bool bIcms = valor == TValorEfd::VL_ICMS && !bEmitida;
        TDivergenciaEfd& r =
            Achar(bIcms ? t::kIcmsDiferente : t::kValorDiferente, &x, &d, sEmpresa);
        r.sCampo = efd::NomeDoValor(valor);
        r.sValorXml = std::to_string(nXml);
        r.sValorEfd = std::to_string(*d.valores[v]);
        r.tipoValor = TTipoValorEfd::Dinheiro;
      }
    }
    // Reported only when both sides have a date; a blank on either is no divergence.
    if (!d.sData.empty() && !x.sEmissao.empty() && d.sData != x.sEmissao) {
      TDivergenciaEfd& r = Achar(t::kDataDiferente, &x, &d, sEmpresa);
      r.sCampo = "DT_DOC";
      r.sValorXml = x.sEmissao;
      r.sValorEfd = d.sData;
      r.tipoValor = TTipoValorEfd::Data;
    }
    // The other party: the recipient of a note the company issued, the issuer of one it received.
    if (!d.sCodPart.empty()) {
      const auto it = fEfds[fiEfd].lida.participantes.find(d.sCodPart);
      const std::string sOutra =
          bEmitida ? (x.destinatarios.empty() ? std::string() : x.destinatarios.front())
                   : x.sEmitente;
      // A code with no entry among the file's participants is passed over, as there is no CNPJ or
      // CPF to compare.
      if (it != fEfds[fiEfd].lida.participantes.end()) {
        const std::string sNaEfd = it->second.sCnpj.empty() ? it->second.sCpf : it->second.sCnpj;
        if (sNaEfd != sOutra) {
          TDivergenciaEfd& r = Achar(t::kParticipanteDiferente, &x, &d, sEmpresa);
          r.sCampo = "COD_PART";
          r.sValorXml = sOutra;
          r.sValorEfd = sNaEfd;
        }
      }
    }
    // The direction: issued as a sale 1/0, issued as an entry 0/0, received 0/1.
    const std::string sOper = bEmitida ? (x.sTipoNF == "0" ? "0" : "1") : "0";
    const std::string sEmit = bEmitida ? "0" : "1";
    for (const auto& [sCampo, sXml, sEfd] :
         {std::tuple<std::string, std::string, std::string>{"IND_OPER", sOper, d.sIndOper},
          {"IND_EMIT", sEmit, d.sIndEmit}}) {
      // Blank fields are not exempt here, unlike the values and dates above: an empty indicator
      // differs from "0" and "1" and is reported.
      if (sXml != sEfd) {
        TDivergenciaEfd& r = Achar(t::kIndicadorDiferente, &x, &d, sEmpresa);
        r.sCampo = sCampo;
        r.sValorXml = sXml;
        r.sValorEfd = sEfd;
      }
    }
    // The fields the key carries.
    const std::string_view k(x.sChave);
    // The positions below hold only for a key of 44 characters, counted from 0: model at 20,
    // series at 22, number at 25. Other keys skip these checks.
    if (k.size() == 44) {
      for (const auto& [sCampo, sChave, sEfd] :
           {std::tuple<std::string, std::string_view, std::string>{"COD_MOD", k.substr(20, 2),
                                                                   d.sCodMod},
            {"SER", k.substr(22, 3), d.sSerie},
            {"NUM_DOC", k.substr(25, 9), d.sNumero}}) {
        // The key pads series and number with zeros, so they are compared as numbers: "001" agrees
        // with "1". The model is compared as text.
        const bool bIgual = sCampo == "COD_MOD" ? sChave == sEfd : Numero(sChave) == Numero(sEfd);
        if (!bIgual && !sEfd.empty()) {
          TDivergenciaEfd& r = Achar(t::kDiferenteDaChave, &x, &d, sEmpresa);
          r.sCampo = sCampo;
          r.sValorXml = std::string(sChave);
          r.sValorEfd = sEfd;
        }
      }
    }
    // The CFOPs booked against the items', mirrored for a received note.
    if (!d.cfops.empty() && !x.cfops.empty()) {
      // Compared as sets, so the order and repeats of the items do not matter. A received note
      // with items under 5102 and 6102 is expected in the books under 1102 and 2102.
      std::set<std::string> doXml;
      for (const std::string& c : x.cfops) {
        doXml.insert(bEmitida ? c : Espelhado(c));
      }
      const std::set<std::string> daEfd(d.cfops.begin(), d.cfops.end());
      if (doXml != daEfd) {
        TDivergenciaEfd& r = Achar(t::kCfopDiferente, &x, &d, sEmpresa);
        r.sCampo = "CFOP";
        r.sValorXml = Juntar(doXml);
        r.sValorEfd = Juntar(daEfd);
      }
    }
  }

  // A number booked as unused (COD_SIT 05, no key): the company's own authorised note of it.
  // The documents it names.
  std::vector<std::size_t> Inutilizada(const TDocumentoEfd& d, const std::string& sEmpresa) {
    std::vector<std::size_t> nomeados;
    for (std::size_t i = 0; i < fDocumentos.size(); ++i) {
      const TDocumentoXmlEfd& x = fDocumentos[i];
      const std::string_view k(x.sChave);
      // The length is tested first, since substr would throw on a key shorter than the position
      // asked for.
      if (k.size() == 44 && x.sEmitente == sEmpresa && k.substr(20, 2) == d.sCodMod &&
          Numero(k.substr(22, 3)) == Numero(d.sSerie) &&
          Numero(k.substr(25, 9)) == Numero(d.sNumero)) {
        // Named whatever its situation, so the caller counts it as booked; only an authorised note
        // goes on to become a finding.
        nomeados.push_back(i);
        if (x.situacao == TSituacaoXmlEfd::Autorizada) {
          Achar(t::kEscrituradaInutilizada, &x, &d, sEmpresa);
        }
      }
    }
    return nomeados;
  }

  // A finding of one document (of the run, of the books, or both), counted in its file's summary.
  TDivergenciaEfd& Achar(std::string_view sDivergencia, const TDocumentoXmlEfd* x,
                         const TDocumentoEfd* d, const std::string& sEmpresa) {
    // The caller gets a reference to the stored finding, to fill in the field and the two values.
    // It holds only until the next call, as growing the vector may move its elements.
    TDivergenciaEfd r;
    r.sDivergencia = sDivergencia;
    r.sArquivoEfd = fEfds[fiEfd].sArquivo;
    if (x != nullptr) {
      const bool bEmitida = x->sEmitente == sEmpresa;
      r.sChave = x->sChave;
      r.sOperacao = bEmitida ? t::kEmitida : t::kRecebida;
      r.sParticipante = bEmitida
                            ? (x->destinatarios.empty() ? std::string() : x->destinatarios.front())
                            : x->sEmitente;
      r.sParticipanteNome = bEmitida ? x->sDestinatarioNome : x->sEmitenteNome;
      r.sSituacaoXml = x->sSituacaoTexto;
      r.sArquivoXml = x->sArquivo;
      if (x->sChave.size() == 44) {
        r.sModelo = x->sChave.substr(20, 2);
        r.sSerie = x->sChave.substr(22, 3);
        r.sNumero = x->sChave.substr(25, 9);
      }
    }
    if (d != nullptr) {
      r.iLinhaEfd = d->iLinha;
      r.sCodSit = d->sCodSit;
      // With an XML at hand its data, set above, are kept; the booking fills in key, model,
      // series, number and party only when there is none.
      if (x == nullptr) {
        r.sChave = d->sChave;
        r.sModelo = d->sCodMod;
        r.sSerie = d->sSerie;
        r.sNumero = d->sNumero;
        r.sOperacao = d->sIndEmit == "0" ? t::kEmitida : t::kRecebida;
        const auto it = fEfds[fiEfd].lida.participantes.find(d->sCodPart);
        if (it != fEfds[fiEfd].lida.participantes.end()) {
          r.sParticipante = it->second.sCnpj.empty() ? it->second.sCpf : it->second.sCnpj;
          r.sParticipanteNome = it->second.sNome;
        }
      }
    }
    // A list searched in order, not a map, so the summary shows the divergences in the order they
    // first came up. The few distinct texts keep the search short.
    std::vector<std::pair<std::string, std::size_t>>& contagem = fResumos[fiEfd].porDivergencia;
    const auto it = std::find_if(contagem.begin(), contagem.end(),
                                 [&](const auto& p) { return p.first == sDivergencia; });
    if (it == contagem.end()) {
      contagem.emplace_back(std::string(sDivergencia), 1);
    } else {
      ++it->second;
    }
    fFeita.divergencias.push_back(std::move(r));
    return fFeita.divergencias.back();
  }

  const std::vector<TDocumentoXmlEfd>& fDocumentos;  // the caller's, for this call
  const std::vector<TEfdDaConferencia>& fEfds;       // the caller's, for this call
  std::unordered_map<std::string, std::size_t> fPorChave;
  std::vector<TResumoEfd> fResumos;
  TConferenciaEfdFeita fFeita;
  std::size_t fiEfd = 0;  // the file being checked
};

}  // namespace

// Each call builds its own TConferidor, which refers to both arguments without copying them and is
// gone when the call ends.
TConferenciaEfdFeita ConferirEfd(const std::vector<TDocumentoXmlEfd>& documentos,
                                 const std::vector<TEfdDaConferencia>& efds) {
  return TConferidor(documentos, efds).Conferir();
}

}  // namespace ordivax
