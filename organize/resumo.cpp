/*
 * Builds the text lines that tell people how a run ended and which options it had. Both public
 * functions only read their argument and return a new string, with their fixed wording taken from
 * the organizing texts. LinhaResumo first settles a run that stopped before copying, then an empty
 * listing, and otherwise joins the counts by situation, leaving out those that do not apply. An
 * empty result means there is nothing to say.
 */
#include "organize/resumo.h"

#include <string_view>

#include "organize/organizar_arquivos.h"
#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// Only 1 takes the singular, so zero reads "0 copiados". Wordings that do not vary are passed
// twice.
std::string Plural(std::size_t n, std::string_view sSingular, std::string_view sPlural) {
  return std::to_string(n) + " " + std::string(n == 1 ? sSingular : sPlural);
}

}  // namespace

std::string LinhaResumo(const TResultadoOrganizacao& r) {
  namespace t = textos_organizacao;
  // Tested before the empty listing, so a run stopped this way still gives its reason when
  // nListados is 0.
  if (r.fim == TFimOrganizacao::EmitenteInvalido) {
    return Plural(r.nListados, t::kListado, t::kListados) + ": " +
           std::string(r.bNadaReconhecido ? t::kNenhumReconhecido : t::kNadaCopiado);
  }
  if (r.nListados == 0) {
    return {};
  }
  // A preview says what would be copied.
  const bool bSimulado = r.registro != nullptr && r.registro->bSimulado;
  // Without a record the line reads as that of a real run, with no company or signature counts.
  const bool bEmpresa = r.registro != nullptr && r.registro->empresa.has_value();
  const bool bAssinaturas = r.registro != nullptr && r.registro->bAssinaturas;
  return Plural(r.nListados, t::kListado, t::kListados) + ": " +
         (bSimulado ? Plural(r.Contar(TSituacao::Copiado), t::kACopiar, t::kACopiar)
                    : Plural(r.Contar(TSituacao::Copiado), t::kCopiado, t::kCopiados)) +
         ", " +
         Plural(r.Contar(TSituacao::IgualAoExistente), t::kIgualAoExistente,
                t::kIguaisAoExistente) +
         ", " +
         Plural(r.Contar(TSituacao::NaoReconhecido), t::kNaoReconhecido, t::kNaoReconhecidos) +
         ", " +
         Plural(r.Contar(TSituacao::ChaveInvalida), t::kComChaveInvalida, t::kComChaveInvalida) +
         ", " +
         (bAssinaturas ? Plural(r.Contar(TSituacao::AssinaturaInvalida), t::kComAssinaturaInvalida,
                                t::kComAssinaturaInvalida) +
                             ", "
                       : std::string()) +
         // What is not the company's, when the run filed for one.
         (bEmpresa ? Plural(r.Contar(TSituacao::DeOutraEmpresa), t::kDeOutraEmpresa,
                            t::kDeOutraEmpresa) +
                         ", "
                   : std::string()) +
         Plural(r.Contar(TSituacao::Falhou), t::kFalha, t::kFalhas) +
         // What a stopped run left alone.
         (r.Contar(TSituacao::Interrompido) > 0 ? ", " + Plural(r.Contar(TSituacao::Interrompido),
                                                                t::kInterrompido, t::kInterrompidos)
                                                : std::string());
}

std::string LinhaOpcoes(const TOpcoesOrganizacao& opcoes) {
  namespace t = textos_organizacao;
  std::string s;
  // Puts the comma before every option but the first, so the order of the tests below is the order
  // of the text.
  const auto acrescentar = [&](const std::string& sOpcao) {
    s += s.empty() ? "" : ", ";
    s += sOpcao;
  };
  if (opcoes.empresa) {
    acrescentar(Formatar(t::kOpcaoEmpresa, {opcoes.empresa->Formatada()}));
  }
  if (opcoes.bPorEmitente) {
    acrescentar(std::string(t::kOpcaoPorEmitente));
  }
  if (opcoes.bConteudo) {
    acrescentar(std::string(t::kOpcaoConteudo));
  }
  if (opcoes.bZip) {
    acrescentar(std::string(t::kOpcaoZip));
  }
  if (opcoes.bAssinaturas) {
    acrescentar(std::string(t::kOpcaoAssinaturas));
  }
  // The prefix is added only when some option was named: bConteudo with bZip gives "Opções: também
  // pelo conteúdo, também arquivos .zip".
  return s.empty() ? s : Formatar(t::kOpcoes, {s});
}

}  // namespace ordivax
