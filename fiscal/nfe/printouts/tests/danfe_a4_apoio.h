#pragma once
// The notes the A4 DANFE tests print: an authorized NF-e 4.00 and its
// instalments.

#include <string>

#include "VURuChaveAcesso.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "apoio_nfe.h"

namespace danfe_a4 {

using namespace apoio_nfe;

// An authorized NF-e 4.00 of `itens` items with its key, to a company.
inline TNFe& NotaA4(TVURuNFe& nfe, int itens = 3, int numero = 123) {
  NotaFiscal& nf = NovaNota(nfe, 55, itens);
  TNFe& n = nf.NFe();
  n.Ide.nNF = numero;
  n.Ide.tpNF = tnSaida;
  n.Dest.EnderDest.cMun = 3550308;
  n.Ide.natOp = "VENDA DE MERCADORIA";
  const std::string chave =
      MontarChaveAcesso(35, "12345678000195", n.Ide.serie, n.Ide.dEmi, numero, 1, 12345678, 55);
  n.infNFe.ID = "NFe" + chave;
  n.procNFe.cStat = 100;
  n.procNFe.nProt = "135240000012345";
  n.procNFe.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 30, 5, 0);
  return n;
}

inline void SemProtocolo(TNFe& n) {
  n.procNFe.cStat = 0;
  n.procNFe.nProt.clear();
  n.procNFe.dhRecbto = 0;
}

inline std::string Chave(const TNFe& n) { return FiltrarDigitos(n.infNFe.ID); }

inline void Duplicatas(TNFe& n, int quantas) {
  for (int k = 1; k <= quantas; ++k) {
    TDupCollectionItem* d = n.Cobr.Dup.New();
    d->nDup = CompletarEsquerda(std::to_string(k), 3, U'0');
    d->dVenc = EncodeDate(2024, 2, 15) + k;
    d->vDup = M(10);
  }
}

}  // namespace danfe_a4
