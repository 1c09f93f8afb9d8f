// An XML reading written down event by event, to compare readers: "<{namespace}name
// attribute=value>" (a few attributes asked by name), "</>", the text inside elements in one piece
// however the reader splits it, "doctype"; only "malformado" when the reading ends in an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conteudo/leitor_xml.h"

namespace ordivax::xml {

class TTranscricao final : public TReceptorXml {
 public:
  bool Inicio(std::string_view sNamespace, std::string_view sNome, const TAtributosXml& atributos,
              TPosicaoXml) override {
    Descarregar();
    std::string s = "<{" + std::string(sNamespace) + "}" + std::string(sNome);
    for (const char* sAtributo : {"Id", "a", "b", "versao", "xmlns", "x"}) {
      if (const std::optional<std::string_view> sValor = atributos.Valor(sAtributo)) {
        s += ' ';
        s += sAtributo;
        s += '=';
        s += *sValor;
      }
    }
    fEventos.push_back(s + ">");
    ++fnProfundidade;
    return true;
  }
  bool Fim() override {
    Descarregar();
    fEventos.push_back("</>");
    --fnProfundidade;
    return true;
  }
  bool Texto(std::string_view s) override {
    if (fnProfundidade > 0) {  // blanks around the root are not text of the document
      fsTexto += s;
    }
    return true;
  }
  bool Doctype() override {
    Descarregar();
    fEventos.push_back("doctype");
    return false;
  }

  std::vector<std::string> Terminar(const std::optional<TErroXml>& erro) {
    Descarregar();
    if (erro) {
      return {"malformado"};
    }
    return fEventos;
  }

 private:
  void Descarregar() {
    if (!fsTexto.empty()) {
      fEventos.push_back(fsTexto);
      fsTexto.clear();
    }
  }

  std::vector<std::string> fEventos;
  std::string fsTexto;
  int fnProfundidade = 0;
};

template <typename TLer>
std::vector<std::string> Transcrever(TLer ler, std::string_view sDocumento) {
  TTranscricao transcricao;
  const std::optional<TErroXml> erro = ler(sDocumento, transcricao);
  return transcricao.Terminar(erro);
}

}  // namespace ordivax::xml
