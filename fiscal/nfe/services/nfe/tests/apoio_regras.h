#pragma once
// What the business-rule tests share: a component of São Paulo in production
// with its clock fixed a minute after the notes' emission, valid notes of both
// models built on the writer tests' notes, and the check's result read as its
// code lines ("777[2]" for an item line of item 2).

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuPlataforma.h"
#include "apoio_nfe.h"

namespace apoio_regras {

using apoio_nfe::LerArquivo;

inline TDateTime Minutos(double m) { return m / (24 * 60); }
// The writer tests' notes are emitted at this instant.
inline TDateTime EmissaoDasNotas() { return EncodeDateTime(2024, 1, 15, 12, 30, 0, 0); }

inline TDetCollectionItem& I(TNFe& n, int k = 0) { return *n.Det.Items(k); }

// The key from the note's fields, as the writer builds it.
inline void Chavear(TNFe& n) {
  const int tpEmis = std::stoi(TipoEmissaoParaCodigo(n.Ide.tpEmis));
  n.infNFe.ID = "NFe" + MontarChaveAcesso(n.Ide.cUF, n.Emit.CNPJCPF, n.Ide.serie, n.Ide.dEmi, n.Ide.nNF, tpEmis,
                                          n.Ide.cNF, n.Ide.modelo);
}

// The totals of the items the way the authority adds them: every field of
// the rules, goods and services apart.
inline void TotalizarTudo(TNFe& n) {
  TICMSTot t;
  TISSQNtot& s = n.Total.ISSQNtot;
  s.vPIS = s.vCOFINS = {};
  auto mais = [](Currency& a, Currency b) { a.raw += b.raw; };
  Currency servicos;
  for (const TDetCollectionItem* d : n.Det) {
    if (d->Prod.IndTot != itSomaTotalNFe) continue;
    const TImposto& i = d->Imposto;
    const bool servico = Trim(d->Prod.NCM) == "00" || !Trim(i.ISSQN.cListServ).empty();
    mais(t.vBC, i.ICMS.vBC);
    mais(t.vICMS, i.ICMS.vICMS);
    mais(t.vICMSDeson, i.ICMS.vICMSDeson);
    mais(t.vBCST, i.ICMS.vBCST);
    mais(t.vST, i.ICMS.vICMSST);
    if (!servico) mais(t.vProd, d->Prod.vProd);
    mais(t.vFrete, d->Prod.vFrete);
    mais(t.vSeg, d->Prod.vSeg);
    mais(t.vDesc, d->Prod.vDesc);
    mais(t.vOutro, d->Prod.vOutro);
    mais(t.vII, i.II.vII);
    mais(t.vIPI, i.IPI.vIPI);
    mais(servico ? s.vPIS : t.vPIS, i.PIS.vPIS);
    mais(servico ? s.vCOFINS : t.vCOFINS, i.COFINS.vCOFINS);
    mais(t.vFCP, i.ICMS.vFCP);
    mais(t.vFCPST, i.ICMS.vFCPST);
    mais(t.vFCPSTRet, i.ICMS.vFCPSTRet);
    mais(t.vIPIDevol, d->vIPIDevol);
    mais(t.vTotTrib, i.vTotTrib);
    mais(servicos, i.ISSQN.vBC);
  }
  t.vNF.raw = t.vProd.raw + t.vST.raw + t.vFrete.raw + t.vSeg.raw + t.vOutro.raw + t.vII.raw + t.vIPI.raw +
              servicos.raw + t.vFCPST.raw + t.vIPIDevol.raw - t.vDesc.raw - t.vICMSDeson.raw;
  n.Total.ICMSTot = t;
}

// What the writer tests' notes lack for the authority: a numeric code that is
// not a trivial sequence and a state registration whose check digits hold.
inline void DadosAceitos(TNFe& n) {
  n.Ide.cNF = 38471925;
  n.Emit.IE = "110.042.490.114";
}

// A note the authority accepts: the writer tests' base note of the regime
// normal with DadosAceitos, its barcodes declared absent, its key, and (NFC-e)
// its payment equal to the total.
inline void NotaValida(TNFe& n, int modelo) {
  PreencherNotaBase(n, modelo, crtRegimeNormal);
  DadosAceitos(n);
  for (TDetCollectionItem* d : n.Det) d->Prod.cEAN = d->Prod.cEANTrib = "SEM GTIN";
  TotalizarTudo(n);
  if (modelo == 65) n.pag.Items(0)->vPag = n.Total.ICMSTot.vNF;
  Chavear(n);
}

// The code lines of an error text: the digits before the first "-", and the
// item's number in brackets for an item line.
inline std::vector<std::string> Codigos(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  std::string linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (linha.empty() || linha.rfind("Erro(s) nas Regras", 0) == 0) continue;
    std::string codigo = linha.substr(0, linha.find('-'));
    const std::size_t item = linha.rfind("[nItem: ");
    if (item != std::string::npos) codigo += "[" + linha.substr(item + 8, linha.size() - item - 9) + "]";
    r.push_back(codigo);
  }
  return r;
}

// A component of São Paulo in production whose check reads a fixed clock.
class Regras : public ::testing::Test {
 protected:
  Regras() {
    nfe.Configuracoes().WebServices().SetAmbiente(taProducao);
    nfe.Configuracoes().WebServices().SetUF("SP");
    nfe.NotasFiscais().SetRelogioRegras([this] { return agora; });
  }
  NotaFiscal& Nova(int modelo) {
    NotaFiscal& n = nfe.NotasFiscais().Add();
    NotaValida(n.NFe(), modelo);
    return n;
  }
  std::vector<std::string> Verificar(NotaFiscal& n) {
    n.ValidarRegrasdeNegocios();
    return Codigos(n.ErroRegrasdeNegocios());
  }

  TVURuNFe nfe;
  TDateTime agora = EmissaoDasNotas() + Minutos(1);
};

using Codes = std::vector<std::string>;

// One mutation of a valid note and the code lines it must give, in order.
struct Mutacao {
  const char* nome;
  int modelo;
  std::function<void(TNFe&, TVURuNFe&)> mudar;
  Codes esperado;
  bool rechavear = true;  // the key follows the changed fields
};

inline void PrintTo(const Mutacao& m, std::ostream* os) { *os << m.nome; }

// Runs one mutation on a fresh component: the valid note, the change, the key
// again, the check.
inline Codes Rodar(const Mutacao& m, TDateTime agora = EmissaoDasNotas() + Minutos(1)) {
  TVURuNFe nfe;
  nfe.Configuracoes().WebServices().SetAmbiente(taProducao);
  nfe.Configuracoes().WebServices().SetUF("SP");
  nfe.NotasFiscais().SetRelogioRegras([agora] { return agora; });
  NotaFiscal& nota = nfe.NotasFiscais().Add();
  NotaValida(nota.NFe(), m.modelo);
  m.mudar(nota.NFe(), nfe);
  if (m.rechavear) Chavear(nota.NFe());
  const bool ok = nota.ValidarRegrasdeNegocios();
  const Codes r = Codigos(nota.ErroRegrasdeNegocios());
  EXPECT_EQ(ok, r.empty());
  return r;
}

inline void RodarTabela(const std::vector<Mutacao>& tabela) {
  for (const Mutacao& m : tabela) {
    SCOPED_TRACE(m.nome);
    EXPECT_EQ(Rodar(m), m.esperado);
  }
}

}  // namespace apoio_regras
