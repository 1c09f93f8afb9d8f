/*
 * Compares EFD files with the XML documents of an organising run and writes the result to a
 * two-sheet workbook. The workbook is created first, then the EFD files are read, the XML
 * documents loaded, both sides compared, and the rows written: divergences on sheet 0, summaries
 * on sheet 1. Problems with single files become warnings and do not end the run; the returned
 * status tells of the workbook or of an interruption. Cells are matched to columns by position
 * alone, so column tables and row builders must change together.
 */
#include "organize/efd_execucao.h"

#include <array>

#include "efd/textos.h"
#include "notas/planilha_notas.h"
#include "organize/efd_arquivos.h"
#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

using F = notas::TFormato;

// LinhaDivergencia fills these sixteen columns in this order.
constexpr std::array<notas::TColuna, 16> kColunasDivergencias = {{
    {"divergencia", F::Texto},
    {"chave", F::Codigo},
    {"modelo", F::Codigo},
    {"serie", F::Inteiro},
    {"numero", F::Inteiro},
    {"operacao", F::Texto},
    {"participante", F::Codigo},
    {"participante_nome", F::Texto},
    {"campo", F::Texto},
    {"valor_xml", F::Valor},
    {"valor_efd", F::Valor},
    {"situacao_xml", F::Texto},
    {"cod_sit", F::Codigo},
    {"arquivo_xml", F::Texto},
    {"arquivo_efd", F::Texto},
    {"linha_efd", F::Inteiro},
}};

// The lambda linha in GravarConferenciaEfd fills these nine columns in this order.
constexpr std::array<notas::TColuna, 9> kColunasResumo = {{
    {"arquivo_efd", F::Texto},
    {"empresa", F::Codigo},
    {"inicio", F::DataHora},
    {"fim", F::DataHora},
    {"documentos_efd", F::Inteiro},
    {"documentos_xml", F::Inteiro},
    {"divergencia", F::Texto},
    {"quantidade", F::Inteiro},
    {"observacao", F::Texto},
}};

// The position here is the sheet number given to Acrescentar. The list of output files and the
// workbook itself are both built from this, so they agree.
std::vector<notas::TDadosAba> Abas() {
  return {{textos_organizacao::kAbaConferenciaEfd, "", kColunasDivergencias},
          {textos_organizacao::kAbaResumoEfd, "-resumo", kColunasResumo}};
}

// Cents as the workbook's values write money: "1234.56", "-0.05".
std::string Dinheiro(const std::string& sCentavos) {
  // Works on the digits as text, so a long amount neither overflows nor gets rounded. One or two
  // digits are padded: "5" gives "0.05" and "-5" gives "-0.05", while "123456" gives "1234.56". An
  // empty string would give "0.00".
  std::string_view d(sCentavos);
  std::string r;
  if (d.starts_with('-')) {
    r.push_back('-');
    d.remove_prefix(1);
  }
  if (d.size() <= 2) {
    r.append("0.");
    r.append(2 - d.size(), '0');
    r.append(d);
    return r;
  }
  r.append(d.substr(0, d.size() - 2));
  r.push_back('.');
  r.append(d.substr(d.size() - 2));
  return r;
}

notas::TLinha LinhaDivergencia(const TDivergenciaEfd& d) {
  // An empty amount stays empty, so that a value that is absent does not show as "0.00".
  const auto valor = [&](const std::string& s) {
    return d.tipoValor == TTipoValorEfd::Dinheiro && !s.empty() ? Dinheiro(s) : s;
  };
  return {d.sDivergencia,     d.sChave,
          d.sModelo,          d.sSerie,
          d.sNumero,          d.sOperacao,
          d.sParticipante,    d.sParticipanteNome,
          d.sCampo,           valor(d.sValorXml),
          valor(d.sValorEfd), d.sSituacaoXml,
          d.sCodSit,          d.sArquivoXml,
          d.sArquivoEfd,      d.iLinhaEfd != 0 ? std::to_string(d.iLinhaEfd) : std::string()};
}

}  // namespace

std::vector<TCaminho> ArquivosDaConferenciaEfd(const TCaminho& sSaida) {
  return notas::ArquivosDaPlanilhaAbas(sSaida, Abas());
}

std::string LinhaConferenciaEfd(std::size_t nDivergencias) {
  return Formatar(nDivergencias == 1 ? textos_organizacao::kUmaDivergenciaEfd
                                     : textos_organizacao::kDivergenciasEfd,
                  {std::to_string(nDivergencias)});
}

TResultadoEfd GravarConferenciaEfd(const TResultadoOrganizacao& resultado,
                                   const std::vector<TCaminho>& efds, const TCaminho& sSaida,
                                   TJanelaOrganizacao& janela, const TOpcoesNotas& opcoes) {
  TSistemaArquivos& sistema = opcoes.sistema != nullptr ? *opcoes.sistema : SistemaArquivosPadrao();
  TResultadoEfd r;
  // On failure the reason is already in r.status, and no EFD file has been read.
  std::unique_ptr<notas::TPlanilhaAbas> planilha =
      notas::CriarPlanilhaAbas(sSaida, Abas(), sistema, r.status);
  if (!planilha) {
    return r;
  }
  std::vector<TEfdDaConferencia> lidas;
  const std::vector<TCaminho> arquivos = ArquivosEfd(sistema, efds, r.avisos);
  // Taken before the loop, whose warnings about single lines do not count as unreadable files.
  r.nIlegiveis = r.avisos.size();  // the folders that could not be listed
  for (const TCaminho& sArquivo : arquivos) {
    // A refused file stays in the list too, as the summaries are later matched to it by index.
    lidas.push_back(LerArquivoEfd(sistema, sArquivo));
    const TEfdDaConferencia& l = lidas.back();
    if (l.lida.sRecusa) {
      r.avisos.push_back(l.sArquivo + ": " + *l.lida.sRecusa);
      ++r.nIlegiveis;
    }
    for (const efd::TErroEfd& e : l.lida.erros) {
      r.avisos.push_back(l.sArquivo + ", " +
                         Formatar(textos_efd::kNaLinha, {std::to_string(e.iLinha), e.sMotivo}));
    }
    if (!l.lida.sIncompleto.empty()) {
      r.avisos.push_back(l.sArquivo + ": " + l.lida.sIncompleto);
    }
    janela.ProcessMessages();
  }
  const std::vector<TDocumentoXmlEfd> documentos = LerDocumentosParaEfd(resultado, janela, opcoes);
  // Tested before the comparison: an interrupted run returns without concluding the workbook, with
  // the warnings gathered so far.
  if (opcoes.parar != nullptr && opcoes.parar->load()) {
    r.status = TStatus::Erro(std::string(textos_organizacao::kEfdInterrompida));
    return r;
  }
  const TConferenciaEfdFeita feita = ConferirEfd(documentos, lidas);
  for (const TDivergenciaEfd& d : feita.divergencias) {
    planilha->Acrescentar(0, LinhaDivergencia(d));
  }
  r.nDivergencias = feita.divergencias.size();
  for (std::size_t e = 0; e < feita.resumos.size(); ++e) {
    const TResumoEfd& s = feita.resumos[e];
    std::string sObservacao = s.sRecusa;
    // Relies on the summaries coming in the order of lidas, one for each file at most.
    const std::size_t nErros = lidas[e].lida.erros.size();
    if (sObservacao.empty() && !s.sIncompleto.empty()) {
      sObservacao = s.sIncompleto;
    }
    if (nErros > 0) {
      const std::string sErros =
          Formatar(textos_organizacao::kEfdLinhasComErro, {std::to_string(nErros)});
      // The refusal, or failing that the incomplete reading, comes first, and the count of bad
      // lines follows after "; ".
      sObservacao = sObservacao.empty() ? sErros : sObservacao + "; " + sErros;
    }
    const auto linha = [&](const std::string& sDivergencia, std::size_t n) {
      planilha->Acrescentar(
          1, {s.sArquivo, s.sEmpresa, s.sInicio, s.sFim, std::to_string(s.nDocumentosEfd),
              std::to_string(s.nDocumentosXml), sDivergencia, std::to_string(n), sObservacao});
    };
    // A file without divergences still gets one row, with an empty kind and 0; one with three
    // kinds gets three rows that repeat its other data.
    if (s.porDivergencia.empty()) {
      linha(std::string(), 0);
    }
    for (const auto& [sDivergencia, n] : s.porDivergencia) {
      linha(sDivergencia, n);
    }
  }
  r.status = planilha->Concluir();
  return r;
}

}  // namespace ordivax
