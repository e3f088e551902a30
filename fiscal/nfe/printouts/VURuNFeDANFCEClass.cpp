#include "VURuNFeDANFCEClass.h"

#include <stdexcept>

#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNFeTotais.h"
#include "VURuUtilTexto.h"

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

std::string TVURuNFeDANFCEClass::URLConsultaNFCe(const TNFe& ANFe) const {
  if (!ANFe.infNFeSupl.urlChave.empty()) return ANFe.infNFeSupl.urlChave;
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) return "";
  return nfe->GetURLConsultaNFCe(ANFe.Ide.cUF, ANFe.Ide.tpAmb, ANFe.infNFe.Versao());
}

std::string TVURuNFeDANFCEClass::TextoQRCodeNFCe(const TNFe& ANFe) const {
  if (!Trim(ANFe.infNFeSupl.qrCode).empty()) return ANFe.infNFeSupl.qrCode;
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) throw std::runtime_error("Componente VURuNFe não atribuído");
  const std::string dest =
      !ANFe.Dest.idEstrangeiro.empty() ? ANFe.Dest.idEstrangeiro : FiltrarDigitos(ANFe.Dest.CNPJCPF);
  return nfe->GetURLQRCode(ANFe.Ide.cUF, ANFe.Ide.tpAmb, FiltrarDigitos(ANFe.infNFe.ID), dest, ANFe.Ide.dEmi,
                           ANFe.Total.ICMSTot.vNF, ANFe.Total.ICMSTot.vICMS, ANFe.signature().DigestValue,
                           ANFe.infNFe.Versao());
}
