/*
 * Decides whether another issuer's document was received by the company of the run, and words the
 * reason when it was not. The recipient read from the document is compared by kind and number; no
 * value means it is the company's, a text is the reason for the report. Issuers are written out as
 * CNPJ or CPF from the 14 characters a key holds, and individuals' recipient numbers are masked.
 */
#include "organize/relacao_empresa.h"

#include "notas/linhas_notas.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

namespace textos = textos_organizacao;

constexpr std::size_t kTamanhoCnpj = 14;

// A CNPJ punctuated when it has its 14 characters; anything else as written.
std::string CnpjLegivel(std::string_view sCnpj) {
  if (sCnpj.size() != kTamanhoCnpj) {
    return std::string(sCnpj);
  }
  return TEmpresa{std::string(sCnpj), false}.Formatada();
}

}  // namespace

// A CPF fills the 14-character field as "000" and its 11 digits, but a CNPJ may begin with "000"
// too. The CPF reading needs valid CPF digits and either an individual's series or 14 characters
// that fail as a CNPJ; so when both numbers validate, the series decides.
std::string EmitenteLegivel(std::string_view sEmitente, int iSerie) {
  if (sEmitente.size() == kTamanhoCnpj && sEmitente.substr(0, 3) == "000" &&
      (SerieDePessoaFisica(iSerie) || !ValidaCNPJ(Utf8ParaUtf16(sEmitente))) &&
      ValidaCPF(Utf8ParaUtf16(sEmitente.substr(3)))) {
    return TEmpresa{std::string(sEmitente.substr(3)), true}.Formatada();
  }
  return CnpjLegivel(sEmitente);
}

// fsNaChave is computed from the member, as the parameter has been moved from by then; fEmpresa
// must stay declared before it.
TRelacaoEmpresa::TRelacaoEmpresa(TEmpresa empresa)
    : fEmpresa(std::move(empresa)), fsNaChave(fEmpresa.ComoNaChave()) {}

std::optional<std::string> TRelacaoEmpresa::NaoRecebida(
    std::string_view sEmitente, int iSerie, const notas::TDestinatarioLido& destinatario) const {
  const std::string sQuem = EmitenteLegivel(sEmitente, iSerie);
  // An unreadable recipient is settled first, so its kind and number are not compared.
  if (!destinatario.sMotivo.empty()) {
    return Formatar(destinatario.bTomador ? textos::kEmitenteTomadorIlegivel
                                          : textos::kEmitenteDestinatarioIlegivel,
                    {sQuem, destinatario.sMotivo});
  }
  if (destinatario.bTomador) {
    // A CT-e: the company's when it pays for it, sent it or receives the goods.
    const auto daEmpresa = [&](notas::TTipoDestinatario tipo, const std::string& sNumero) {
      // Both kind and number must match, so a company with a CPF is not matched by a CNPJ.
      return tipo ==
                 (fEmpresa.bCpf ? notas::TTipoDestinatario::Cpf : notas::TTipoDestinatario::Cnpj) &&
             sNumero == fEmpresa.sNumero;
    };
    if (daEmpresa(destinatario.tipo, destinatario.sNumero)) {
      return std::nullopt;
    }
    // The other parties are tried before a missing tomador is reported: a CT-e without one is
    // still the company's when it is among them.
    for (const notas::TParteLida& p : destinatario.outros) {
      if (daEmpresa(p.tipo, p.sNumero)) {
        return std::nullopt;
      }
    }
    if (destinatario.tipo == notas::TTipoDestinatario::Nenhum) {
      return Formatar(textos::kEmitenteSemTomador, {sQuem});
    }
    // The reason names the tomador alone, though the other parties were compared too.
    return Formatar(textos::kEmitenteTomador,
                    {sQuem, destinatario.tipo == notas::TTipoDestinatario::Cpf
                                ? notas::CpfMascarado(destinatario.sNumero)
                                : CnpjLegivel(destinatario.sNumero)});
  }
  // For a document without a tomador only the recipient counts; outros is not consulted.
  switch (destinatario.tipo) {
    case notas::TTipoDestinatario::Nenhum:
      return Formatar(textos::kEmitenteSemDestinatario, {sQuem});
    case notas::TTipoDestinatario::Cnpj:
      if (!fEmpresa.bCpf && destinatario.sNumero == fEmpresa.sNumero) {
        return std::nullopt;
      }
      return Formatar(textos::kEmitenteDestinatario, {sQuem, CnpjLegivel(destinatario.sNumero)});
    case notas::TTipoDestinatario::Cpf:
      if (fEmpresa.bCpf && destinatario.sNumero == fEmpresa.sNumero) {
        return std::nullopt;
      }
      // A consumer's CPF is shown masked, as the workbook shows it.
      return Formatar(textos::kEmitenteDestinatario,
                      {sQuem, notas::CpfMascarado(destinatario.sNumero)});
    case notas::TTipoDestinatario::Estrangeiro: {
      std::string sMotivo = Formatar(textos::kEmitenteEstrangeiro, {sQuem, destinatario.sNumero});
      // An empty identifier can leave the text ending in blanks. The loop needs some other
      // character in the text, as back() requires a string that is not empty.
      while (sMotivo.back() == ' ') {
        sMotivo.pop_back();  // a foreigner without an identifier
      }
      return sMotivo;
    }
  }
  // Reached only by a kind outside the cases above, reported as having no recipient.
  return Formatar(textos::kEmitenteSemDestinatario, {sQuem});
}

// Makes no comparison: the caller must already know that the company is not the issuer.
std::string TRelacaoEmpresa::NaoEmitida(std::string_view sEmitente, int iSerie) const {
  return Formatar(textos::kSoEmitente, {EmitenteLegivel(sEmitente, iSerie)});
}

}  // namespace ordivax
