/*
 * Fills a sale and its cancellation with fixed values, so that the receipts' tests can compare
 * printed text literally. The two documents are tied: the cancellation names the sale's key in
 * chCanc and repeats its serial number, consumer and total. The keys differ just in their last
 * three digits, so a check must compare them to the end.
 */
#pragma once
// A signed sale and its cancellation as the receipts' tests print them.

#include "VURuCFe.h"
#include "VURuCFeCanc.h"
#include "VURuPlataforma.h"

namespace extratoteste {

// Currency holds ten-thousandths. Half a unit is added away from zero before the cast truncates,
// so 2.35 gives 23500 even if the product falls just below it.
inline Currency M(double v) { return Currency::FromRaw(static_cast<std::int64_t>(v * 10000.0 + (v < 0 ? -0.5 : 0.5))); }

inline const char* const kChave = "35150811111111111111591234567890001234567891";
inline const char* const kChaveCanc = "35150811111111111111591234567890001234567905";

inline void PreencherVenda(VURuCFe::TCFe& c) {
  using namespace VURuCFe;
  c.Clear();
  c.infCFe.ID = kChave;
  c.ide.cUF = 35;
  c.ide.nserieSAT = 900004019;
  c.ide.nCFe = 42;
  c.ide.SetdEmi(EncodeDate(2015, 8, 21));
  c.ide.SethEmi(EncodeTime(14, 5, 9, 0));
  c.ide.tpAmb = taProducao;
  c.ide.assinaturaQRCODE = "SIG";
  c.Emit.CNPJ = "11111111111111";
  c.Emit.xNome = "Restaurante Bom Prato Ltda";
  c.Emit.xFant = "Bom Prato";
  c.Emit.EnderEmit.xLgr = "Rua das Flores";
  c.Emit.EnderEmit.nro = "7";
  c.Emit.EnderEmit.xBairro = "Centro";
  c.Emit.EnderEmit.xMun = "Sao Paulo";
  c.Emit.EnderEmit.CEP = 1310100;
  c.Emit.IE = "111111111111";
  c.Emit.IM = "12345";
  c.Emit.cRegTrib = RTRegimeNormal;
  c.Dest.CNPJCPF = "11144477735";
  c.Dest.xNome = "Maria Cliente";
  TDetCollectionItem& d = *c.Det.New();
  d.nItem = 1;
  d.Prod.cProd = "101";
  d.Prod.cEAN = "7891234567895";
  d.Prod.xProd = "Refrigerante lata";
  d.Prod.uCom = "UN";
  d.Prod.qCom = M(2);
  d.Prod.vUnCom = 5.5;
  // The amounts agree: 2 x 5.50 = 11, less 1 gives 10, and 20 paid leaves 10 of change.
  d.Prod.vProd = M(11);
  d.Prod.vDesc = M(1);
  d.Imposto.vItem12741 = M(2.35);
  c.Total.ICMSTot.vProd = M(11);
  c.Total.ICMSTot.vDesc = M(1);
  c.Total.vCFe = M(10);
  c.Total.vCFeLei12741 = M(2.35);
  TMPCollectionItem& mp = *c.Pagto.New();
  mp.cMP = mpDinheiro;
  mp.vMP = M(20);
  c.Pagto.vTroco = M(10);
  c.InfAdic.infCpl = "Mesa 4;Volte sempre";
}

// Nothing is cleared here, unlike in PreencherVenda, so pass a new document.
inline void PreencherCancelamento(VURuCFeCanc::TCFeCanc& k) {
  k.infCFe.ID = kChaveCanc;
  k.infCFe.chCanc = kChave;
  k.ide.nserieSAT = 900004019;
  k.ide.nCFe = 123;
  k.ide.SetdEmi(EncodeDate(2015, 8, 21));
  k.ide.SethEmi(EncodeTime(14, 20, 0, 0));
  k.ide.assinaturaQRCODE = "SIGC";
  k.Dest.CNPJCPF = "11144477735";
  k.Total.vCFe = M(10);
}

}  // namespace extratoteste
