// The window's settings kept in memory, as the registry or Qt's settings would keep them, so
// that window tests never touch the user's.
#pragma once

#include <map>
#include <string>

#include "app/formulario.h"

namespace ordivax::teste {

class TPreferenciasDeTeste : public TPreferencias {
 public:
  bool Ler(TItemMarcavel item) override { return fValores[item]; }
  void Gravar(TItemMarcavel item, bool b) override {
    fValores[item] = b;
    ++nGravacoes;
  }
  std::string LerEmpresa() override { return sEmpresa; }
  void GravarEmpresa(const std::string& s) override {
    sEmpresa = s;
    ++nGravacoes;
  }
  std::string LerCadeia() override { return sCadeia; }
  void GravarCadeia(const std::string& s) override {
    sCadeia = s;
    ++nGravacoes;
  }
  bool Valor(TItemMarcavel item) { return fValores[item]; }
  std::string sEmpresa;
  std::string sCadeia;
  void Definir(TItemMarcavel item, bool b) { fValores[item] = b; }
  int nGravacoes = 0;

 private:
  std::map<TItemMarcavel, bool> fValores;
};

}  // namespace ordivax::teste
