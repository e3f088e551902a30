#pragma once
// The two receipt layouts of one note, described for the report engine: each
// section a band whose texts are stacked by their measured heights, so the
// receipt grows with long names and addresses as the roll does.

#include <QString>

#include <string>

#include "Relatorio.h"

class TNFe;
class TVURuNFeDANFCeFortes;

class TVURuNFeDANFCeFortesFr {
 public:
  TVURuNFeDANFCeFortesFr(TVURuNFeDANFCeFortes& ACompo, TNFe& ANFe) : FComponente(ACompo), FNFe(ANFe) {}

  TRelatorio rlVenda(bool Resumido);
  TRelatorio rlCancelamento();

  // The texts of the sale receipt that more than one section prints.
  std::string MontarEnderecoEmitente() const;
  std::string MontarEnderecoConsumidor() const;
  std::string TextoQRCode() const;
  std::string URLConsulta() const;
  std::string MontarLinhaItemUmaLinha(int i, const TFonte& f, double larguraMm);
  std::string MontarLinhaItemDuasLinhas(int i, const TFonte& f, double larguraMm);

 private:
  TRelatorio NovoRelatorio() const;
  std::string AjustarDescricaoProduto(const std::string& linha, const std::string& xProd, const TFonte& f,
                                      double larguraMm) const;

  TVURuNFeDANFCeFortes& FComponente;
  TNFe& FNFe;
};
