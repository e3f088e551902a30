#include "VURuNFeDANFCEClass.h"

#include "VURuNFeTotais.h"

void TVURuNFeDANFCEClass::SetImprimeEmUmaLinha(bool Value) {
  FImprimeEmUmaLinha = Value;
  if (Value) FImprimeEmDuasLinhas = false;
}

void TVURuNFeDANFCEClass::SetImprimeEmDuasLinhas(bool Value) {
  FImprimeEmDuasLinhas = Value;
  if (Value) FImprimeEmUmaLinha = false;
}

std::string TVURuNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) {
  // Brand and authorization only for a card paid through a terminal or with
  // the code the card network gave.
  const bool cartao = (aPagto.tPag == fpCartaoCredito || aPagto.tPag == fpCartaoDebito) &&
                      (aPagto.tpIntegra == tiPagIntegrado || !aPagto.cAut.empty());
  const std::string bandeira = cartao ? BandeiraCartaoParaDescricao(aPagto.tBand) : "";
  const std::string autorizacao = cartao ? "- Aut: " + aPagto.cAut : "";
  std::string r;
  if (DescricaoPagamentos.count(icaTipo)) r += FormaPagamentoParaDescricao(aPagto.tPag, aPagto.xPag) + " ";
  if (DescricaoPagamentos.count(icaBandeira)) r += bandeira + " ";
  if (DescricaoPagamentos.count(icaAutorizacao)) r += autorizacao;
  return r;
}
