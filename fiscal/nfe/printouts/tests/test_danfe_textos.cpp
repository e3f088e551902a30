// The A4 DANFE's text rules as tables: vehicle, medicine (3.10 and 4.00), fuel
// with CIDE and a pump nozzle, batches, weapons, approximate taxes, discounts,
// referenced documents, contingency, protocol, payments and the whole
// additional-information text.
#include <gtest/gtest.h>

#include <functional>

#include "VURuConversaoNFe.h"
#include "VURuNFe.h"
#include "VURuNFeDANFEClass.h"
#include "VURuPlataforma.h"
#include "nfe_w_apoio.h"

namespace {

const std::string S = "\r\n";

// One item whose product the case fills.
struct Nota {
  TNFe n;
  TProd& p;
  Nota() : p(n.Det.New()->Prod) { n.infNFe.SetVersao(4); }
};

}  // namespace

TEST(TextosDANFe, ItemDetailsByKindAndMembers) {
  struct Caso {
    const char* nome;
    std::function<void(Nota&, TVURuNFeDANFEClass&)> montar;
    std::function<std::string(TVURuNFeDANFEClass&, const TNFe&)> regra;
    std::string esperado;
  };
  const auto veiculos = [](TVURuNFeDANFEClass& d, const TNFe& n) { return d.ManterVeiculos(n, 0); };
  const auto medicamentos = [](TVURuNFeDANFEClass& d, const TNFe& n) { return d.ManterMedicamentos(n, 0); };
  const auto combustivel = [](TVURuNFeDANFEClass& d, const TNFe& n) { return d.ManterCombustivel(n, 0); };
  const auto rastro = [](TVURuNFeDANFEClass& d, const TNFe& n) { return d.ManterRastro(n, 0); };
  const auto arma = [](TVURuNFeDANFEClass& d, const TNFe& n) { return d.ManterArma(n, 0); };
  const auto veiculo = [](Nota& x, TVURuNFeDANFEClass&) {
    TveicProd& v = x.p.veicProd;
    v.chassi = "9BWZZZ377VT004251";
    v.xCor = "PRATA";
    v.nSerie = "S1";
    v.tpComb = "02";
    v.nMotor = "M123";
    v.anoMod = 2024;
    v.anoFab = 2023;
    v.cCor = "07";
  };
  const std::vector<Caso> casos = {
      {"veiculo sem chassi", [](Nota& x, TVURuNFeDANFEClass& d) {
         x.p.veicProd.xCor = "PRATA";
         for (int m = dv_tpOp; m <= dv_tpRest; ++m) d.DetVeiculos.insert(static_cast<TDetVeiculo>(m));
       },
       veiculos, ""},
      {"veiculo padrao", veiculo, veiculos,
       S + "CHASSI: 9BWZZZ377VT004251" + S + "NOME DA COR: PRATA" + S + "NÚMERO DE SÉRIE: S1" + S +
           "COMBUSTÍVEL: " + CombustivelVeiculoParaDescricao("02") + S + "NÚMERO DO MOTOR: M123" + S +
           "ANO DO MODELO: 2024" + S + "ANO DE FABRICAÇÃO: 2023" + S},
      {"veiculo com cor e operacao",
       [&](Nota& x, TVURuNFeDANFEClass& d) {
         veiculo(x, d);
         d.DetVeiculos = {dv_cCor, dv_tpOp};
       },
       veiculos, S + "TIPO DA OPERAÇÃO: " + TipoOperacaoParaDescricao(toVendaConcessionaria) + S + "CÓDIGO DA COR: 07" + S},
      {"medicamento 3.10",
       [](Nota& x, TVURuNFeDANFEClass&) {
         x.n.infNFe.SetVersao(3.1);
         TmedCollectionItem* m = x.p.med.New();
         m->nLote = "L7";
         m->qLote = M(1234.5);
         m->dFab = EncodeDate(2024, 1, 2);
         m->dVal = EncodeDate(2026, 1, 2);
         m->vPMC = M(19.9);
       },
       medicamentos,
       S + "LOTE: L7" + S + "QTD: 1.234,500" + S + "FAB: 02/01/2024" + S + "VAL: 02/01/2026" + S + "PMC: R$19,90" + S},
      {"medicamento 4.00",
       [](Nota& x, TVURuNFeDANFEClass&) {
         TmedCollectionItem* m = x.p.med.New();
         m->cProdANVISA = "1234567890123";
         m->nLote = "L7";
         m->vPMC = M(19.9);
       },
       medicamentos, S + "C.P. ANVISA 1234567890123" + S + "PMC: R$19,90" + S},
      {"medicamento sem pmc escolhido",
       [](Nota& x, TVURuNFeDANFEClass& d) {
         x.p.med.New()->cProdANVISA = "1";
         x.p.med.Items(0)->vPMC = M(5);
         d.DetMedicamentos.erase(dm_vPMC);
       },
       medicamentos, S + "C.P. ANVISA 1" + S},
      {"combustivel com cide",
       [](Nota& x, TVURuNFeDANFEClass&) {
         TComb& c = x.p.comb;
         c.cProdANP = 320102001;
         c.CODIF = "C9";
         c.qTemp = M(1000.5);
         c.UFcons = "SP";
         c.CIDE.qBCProd = M(1000);
         c.CIDE.vAliqProd = M(0.1);
         c.CIDE.vCIDE = M(100);
       },
       combustivel,
       S + "CÓD. PRODUTO ANP: 320102001" + S + "AUTORIZAÇÃO/CODIF: C9" + S +
           "QTD. FATURADA TEMP. AMBIENTE: 1.000,5000" + S + "UF DE CONSUMO: SP" + S +
           "BASE DE CÁLCULO CIDE: 1.000,0000" + S + "ALÍQUOTA CIDE: 0,1000" + S + "VALOR CIDE: 100,00" + S},
      {"combustivel sem base cide e bico sem membros",
       [](Nota& x, TVURuNFeDANFEClass& d) {
         TComb& c = x.p.comb;
         c.cProdANP = 320102001;
         c.CIDE.vAliqProd = M(0.1);
         c.encerrante.nBico = 3;
         c.encerrante.nTanque = 2;
         c.encerrante.vEncIni = M(1500.25);
         c.encerrante.vEncFin = M(1540.5);
         d.DetCombustiveis.clear();
       },
       combustivel,
       S + "ENCERRANTE" + S + "BICO: 3" + S + "TANQUE: 2" + S + "NO INÍCIO: 1.500,250" + S + "NO FINAL: 1.540,500" + S},
      {"lotes",
       [](Nota& x, TVURuNFeDANFEClass&) {
         for (const char* l : {"A1", "B2"}) {
           TRastroCollectionItem* r = x.p.rastro.New();
           r->nLote = l;
           r->qLote = M(2);
           r->dFab = EncodeDate(2024, 3, 4);
           r->dVal = EncodeDate(2025, 3, 4);
         }
         x.p.rastro.Items(1)->cAgreg = "AG9";
       },
       rastro,
       S + "LOTE: A1" + S + "QTD: 2,00" + S + "FAB: 04/03/2024" + S + "VAL: 04/03/2025" + S + "LOTE: B2" + S +
           "QTD: 2,00" + S + "FAB: 04/03/2024" + S + "VAL: 04/03/2025" + S + "C.AGREGAÇÃO: AG9" + S},
      {"lotes sem membros", [](Nota& x, TVURuNFeDANFEClass& d) {
         x.p.rastro.New()->nLote = "A1";
         d.DetRastros.clear();
       },
       rastro, ""},
      {"arma",
       [](Nota& x, TVURuNFeDANFEClass&) {
         TarmaCollectionItem* a = x.p.arma.New();
         a->nSerie = "N1";
         a->nCano = "C1";
         a->descr = "PISTOLA";
       },
       arma,
       S + "TIPO DE ARMA: " + TipoArmaParaDescricao(taUsoPermitido) + S + "No. SÉRIE ARMA: N1" + S +
           "No. SÉRIE CANO: C1" + S + "DESCRIÇÃO ARMA: PISTOLA" + S},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Nota x;
    TVURuNFeDANFEClass d;
    c.montar(x, d);
    EXPECT_EQ(c.regra(d, x.n), c.esperado);
    EXPECT_EQ(c.regra(d, TNFe()), "");  // an index outside the items
  }
}

TEST(TextosDANFe, ItemTextJoinsTheDetailsInOrderUnlessSwitchedOff) {
  Nota x;
  x.p.xProd = "GASOLINA";
  x.p.comb.cProdANP = 1;
  x.p.comb.UFcons = "SP";
  x.p.rastro.New()->nLote = "L1";
  x.n.Det.Items(0)->infAdProd = "BOMBA 2";
  TVURuNFeDANFEClass d;
  d.DetRastros = {dr_nLote};
  d.DetCombustiveis = {dc_UFCons};
  EXPECT_EQ(d.ManterXProd(x.n, 0), "GASOLINA" + S + "BOMBA 2" + S + "LOTE: L1" + S + S + "UF DE CONSUMO: SP" + S);
  d.ImprimeDetalhamentoEspecifico = false;
  EXPECT_EQ(d.ManterXProd(x.n, 0), "GASOLINA" + S + "BOMBA 2");
}

TEST(TextosDANFe, TaxesDiscountsAndTheDiscountColumn) {
  Nota x;
  x.p.vProd = M(80);
  x.p.vFrete = M(10);
  x.p.vSeg = M(5);
  x.p.vOutro = M(5);
  x.n.Det.Items(0)->Imposto.vTotTrib = M(20);
  TVURuNFeDANFEClass d;
  EXPECT_EQ(d.ManterValAprox(x.n, 0), "");  // not asked for
  d.ExibeTotalTributosItem = true;
  EXPECT_EQ(d.ManterValAprox(x.n, 0), S + "Val Aprox Tributos: 20,00 (25,00%)");
  d.SetTributosPercentual(ptValorNF);
  EXPECT_EQ(d.ManterValAprox(x.n, 0), S + "Val Aprox Tributos: 20,00 (20,00%)");
  x.p.vProd = x.p.vFrete = x.p.vSeg = x.p.vOutro = Currency();
  EXPECT_EQ(d.ManterValAprox(x.n, 0), S + "Val Aprox Tributos: 20,00");

  struct Caso {
    TVURuPercentualTributos base;
    double personalizado, esperado;
  };
  for (const Caso& c : std::vector<Caso>{{ptValorProdutos, 9, 25}, {ptValorNF, 9, 20}, {ptPersonalizado, 9, 9}}) {
    d.SetTributosPercentual(c.base);
    d.SetTributosPercentualPersonalizado(c.personalizado);
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(20, 80, 100), c.esperado) << c.base;
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(20, 0, 0), c.base == ptPersonalizado ? 9 : 0);
  }
  d.SetTributosPercentual(ptValorNF);  // another base clears the custom percentage
  EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);

  EXPECT_DOUBLE_EQ(d.ManterVDesc(M(5), 10, 2), 5);
  d.ImprimeDescPorPercentual = true;
  EXPECT_DOUBLE_EQ(d.ManterVDesc(M(5), 10, 2), 25);
  EXPECT_DOUBLE_EQ(d.ManterVDesc(M(5), 10, 0), 0);

  for (const auto& [modo, zero, valor] : {std::tuple{idaiSempre, true, true}, {idaiNunca, false, false},
                                          {idaiComValor, false, true}}) {
    d.ImprimeDescAcrescItem = modo;
    EXPECT_EQ(d.ManterColunaDesconto(0), zero) << modo;
    EXPECT_EQ(d.ManterColunaDesconto(1.5), valor) << modo;
  }
}

TEST(TextosDANFe, ReferencedDocumentsContingencyProtocolAndPayments) {
  TVURuNFeDANFEClass d;
  TNFe n;
  const std::string k65 = "35240112345678000195650010000001231123456781";
  const std::string k55 = "35240112345678000195550010000001231123456781";
  for (const std::string& k : {k65, k65}) n.Ide.NFref.New()->refNFe = k;
  EXPECT_EQ(d.ManterDocreferenciados(n),
            "NFCe Ref.:(" + SepararChaveEmBlocos(k65) + "), (" + SepararChaveEmBlocos(k65) + ")" + S);
  n.Ide.NFref.New()->refNFe = k55;
  TNFrefCollectionItem* ecf = n.Ide.NFref.New();
  ecf->RefECF.modelo = ECFModRef2D;
  ecf->RefECF.nECF = "001";
  ecf->RefECF.nCOO = "000123";
  TNFrefCollectionItem* nf = n.Ide.NFref.New();
  nf->RefNF.CNPJ = "11222333000181";
  nf->RefNF.serie = 1;
  nf->RefNF.nNF = 77;
  nf->RefNF.modelo = 1;
  TNFrefCollectionItem* nfp = n.Ide.NFref.New();
  nfp->RefNFP.nNF = 5;
  nfp->RefNFP.serie = 2;
  nfp->RefNFP.modelo = "04";
  nfp->RefNFP.CNPJCPF = "12345678909";
  nfp->RefNFP.IE = "ISENTO";
  nfp->RefNFP.cUF = 35;
  EXPECT_EQ(d.ManterDocreferenciados(n),
            "NFCe Ref.:(" + SepararChaveEmBlocos(k65) + "), (" + SepararChaveEmBlocos(k65) + "), NFe Ref.:(" +
                SepararChaveEmBlocos(k55) + "), ECF Ref.:(modelo: " + ECFModRefParaCodigo(ECFModRef2D) +
                " ECF: 001 COO: 000123), NF Ref.:(série: 1 número: 77 emit: 11.222.333/0001-81 modelo: 1), "
                "NFP Ref.:(série: 2 número: 5 modelo: 04 emit: 123.456.789-09 IE: ISENTO UF: SP)" + S);
  d.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(d.ManterDocreferenciados(n), "");

  struct Caso {
    TVURuTipoEmissao tp;
    std::string texto;
  };
  const std::string tecnico = "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
  TNFe c;
  for (const Caso& k : std::vector<Caso>{{teNormal, ""},
                                         {teContingencia, tecnico},
                                         {teFSDA, tecnico},
                                         {teSVCAN, tecnico},
                                         {teOffLine, tecnico},
                                         {teDPEC,
                                          "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA "
                                          "FEDERAL DO BRASIL;DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;"}}) {
    c.Ide.tpEmis = k.tp;
    EXPECT_EQ(d.ManterContingencia(c), k.texto) << int(k.tp);
  }
  c.Ide.dhCont = EncodeDateTime(2024, 1, 15, 11, 0, 0, 0);
  c.Ide.xJust = "SEM INTERNET";
  EXPECT_EQ(d.ManterContingencia(c), "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA "
                                     "FEDERAL DO BRASIL;DATA/HORA INÍCIO: " + DateTimeToStr(c.Ide.dhCont) +
                                         ";MOTIVO CONTINGÊNCIA: SEM INTERNET;");

  // The protocol note: only contingency notes that were authorized after all.
  c.procNFe.cStat = 100;
  c.procNFe.nProt = "135240000012345";
  c.procNFe.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 30, 5, 0);
  for (const auto& [tp, texto] : {std::pair{teFSDA, true}, {teContingencia, true}, {teNormal, false}, {teDPEC, false}}) {
    c.Ide.tpEmis = tp;
    EXPECT_EQ(d.ManterProtocolo(c),
              texto ? "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135240000012345 15/01/2024 12:30:05;" : "")
        << int(tp);
  }

  TNFe p;
  for (const auto& [forma, valor] : {std::pair{fpDinheiro, 10.0}, {fpCartaoCredito, 32.5}}) {
    TpagCollectionItem* i = p.pag.New();
    i->tPag = forma;
    i->vPag = M(valor);
  }
  EXPECT_EQ(d.ManterPagamentos(p), "");  // not in the additional information
  d.ExibeCampoDePagamento = eipAdicionais;
  EXPECT_EQ(d.ManterPagamentos(p), "Pagamento(s): (" + FormaPagamentoParaDescricao(fpDinheiro, "") + " R$10,00, " +
                                       FormaPagamentoParaDescricao(fpCartaoCredito, "") + " R$32,50)" + S);
}

TEST(TextosDANFe, TheAdditionalInformationInItsOrderWithLineBreaks) {
  TVURuNFeDANFEClass d;
  d.ExibeCampoDePagamento = eipAdicionais;
  TNFe n;
  n.Ide.tpEmis = teFSDA;
  n.procNFe.cStat = 100;
  n.procNFe.nProt = "1";
  n.procNFe.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 0, 0, 0);
  n.Dest.ISUF = "12345";
  n.pag.New()->vPag = M(5);
  n.InfAdic.infCpl = "MESA 7;GARCOM JOAO";
  const std::string r = d.ManterInformacoesDadosAdicionais(n);
  EXPECT_EQ(r.find(';'), std::string::npos);
  const std::vector<std::string> ordem = {"PROTOCOLO DE AUTORIZAÇÃO DE USO: 1", "INSCRIÇÃO SUFRAMA: 12345",
                                          "Pagamento(s):", "MESA 7\r\nGARCOM JOAO\r\nDANFE EM",
                                          "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n"};
  std::size_t antes = 0;
  for (const std::string& t : ordem) {
    const std::size_t aqui = r.find(t, antes);
    ASSERT_NE(aqui, std::string::npos) << t << "\n" << r;
    antes = aqui;
  }
}
