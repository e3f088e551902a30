// The business-rule check over items, totals and payments; the reception time
// around its limits; the collection's text.

#include "apoio_regras.h"

using namespace apoio_regras;

namespace {

using N = TNFe;
using K = TVURuNFe;

// A change of one item that keeps the totals and the NFC-e payment right.
Mutacao MudarItem(const char* nome, int modelo, std::function<void(TDetCollectionItem&)> mudar, Codes esperado) {
  return {nome, modelo,
          [mudar](N& n, K&) {
            mudar(I(n));
            TotalizarTudo(n);
            if (n.Ide.modelo == 65) n.pag.Items(0)->vPag = n.Total.ICMSTot.vNF;
          },
          std::move(esperado)};
}

void GLP(TDetCollectionItem& d) {
  d.Prod.comb.cProdANP = 210203001;
  d.Prod.comb.vPart = M(10);
  d.Prod.comb.pGLP = M(100);
  d.Prod.uTrib = "kg";
}

// The prefix check checks the digit first, so a wrong digit fails both rules.
constexpr const char* kGTIN = "7891234567895";
constexpr const char* kGTINDigito = "7891234567890";
constexpr const char* kGTINPrefixo = "3811234567897";

}  // namespace

TEST(RegrasNegocio, Itens) {
  using D = TDetCollectionItem;
  RodarTabela({
      MudarItem("NCM incompleto", 55, [](D& d) { d.Prod.NCM = "2106909"; }, {"777[1]"}),
      MudarItem("servico sem NCM", 55, [](D& d) { d.Prod.NCM = "00"; d.Prod.vProd = {}; }, {}),
      MudarItem("CFOP de NFC-e", 65, [](D& d) { d.Prod.CFOP = "5949"; }, {"725[1]"}),
      MudarItem("CFOP 5405 de NFC-e", 65, [](D& d) { d.Prod.CFOP = "5.405"; }, {}),
      MudarItem("fora do total", 65, [](D& d) { d.Prod.IndTot = itNaoSomaTotalNFe; }, {"774[1]"}),
      MudarItem("veiculo", 65, [](D& d) { d.Prod.veicProd.chassi = "9BWZZZ377VT004251"; }, {"736[1]"}),
      MudarItem("medicamento sem rastro", 65, [](D& d) { d.Prod.med.New()->cProdANVISA = "1234567890123"; },
           {"737[1]", "873[1]"}),
      MudarItem("medicamento sem rastro em NF-e", 55,
           [](D& d) { d.Prod.med.New()->cProdANVISA = "1"; d.Prod.med.New()->cProdANVISA = "2"; },
           {"873[1]", "873[1]"}),
      MudarItem("medicamento com rastro", 55,
           [](D& d) {
             d.Prod.med.New()->cProdANVISA = "1";
             TRastroCollectionItem* r = d.Prod.rastro.New();
             r->dFab = EmissaoDasNotas() - 10;
             r->dVal = EmissaoDasNotas() + 300;
           },
           {}),
      MudarItem("arma", 65, [](D& d) { d.Prod.arma.New(); }, {"738[1]"}),
      MudarItem("RECOPI", 65, [](D& d) { d.Prod.nRECOPI = "1"; }, {"348[1]"}),
      MudarItem("CST 50", 65, [](D& d) { d.Imposto.ICMS.CST = cst50; }, {"766[1]"}),
      MudarItem("CST 51", 65, [](D& d) { d.Imposto.ICMS.CST = cst51; }, {"740[1]"}),
      MudarItem("partilha", 65, [](D& d) { d.Imposto.ICMS.CST = cstPart90; }, {"741[1]"}),
      MudarItem("IPI", 65, [](D& d) { d.Imposto.IPI.cEnq = "999"; }, {"742[1]"}),
      MudarItem("IPI negativo", 65, [](D& d) { d.Imposto.IPI.pIPI = M(-1); }, {"742[1]"}),
      MudarItem("II", 65, [](D& d) { d.Imposto.II.vIOF = M(1); }, {"743[1]"}),
      MudarItem("CFOP de importacao", 65, [](D& d) { d.Prod.CFOP = "3102"; }, {"725[1]", "743[1]"}),
      MudarItem("PIS-ST", 65, [](D& d) { d.Imposto.PISST.vAliqProd = M(0.1); }, {"746[1]"}),
      MudarItem("COFINS-ST", 65, [](D& d) { d.Imposto.COFINSST.qBCProd = M(1); }, {"749[1]"}),
      MudarItem("GLP sem partida", 55, [](D& d) { GLP(d); d.Prod.comb.vPart = {}; }, {"856[1]"}),
      MudarItem("GLP sem partida em NFC-e", 65, [](D& d) { GLP(d); d.Prod.comb.vPart = {}; }, {}),
      MudarItem("ICMS alem da tolerancia", 55, [](D& d) { d.Imposto.ICMS.vICMS = M(4.52); }, {"528[1]"}),
      MudarItem("ICMS na tolerancia", 55, [](D& d) { d.Imposto.ICMS.vICMS = M(4.51); }, {}),
      MudarItem("SUFRAMA", 55, [](D& d) { d.Imposto.ICMS.motDesICMS = mdiSuframa; }, {"625[1]"}),
      MudarItem("ISSQN sem IM", 55, [](D& d) { d.Imposto.ISSQN.vAliq = M(5); }, {"530[1]"}),
      MudarItem("ISSQN municipio", 55, [](D& d) { d.Imposto.ISSQN.cMunFG = 3550309; }, {"530[1]", "287[1]"}),
      MudarItem("GTIN", 55, [](D& d) { d.Prod.cEAN = d.Prod.cEANTrib = kGTIN; }, {}),
      MudarItem("GTIN digito", 55, [](D& d) { d.Prod.cEAN = kGTINDigito; d.Prod.cEANTrib = kGTIN; },
                {"611[1]", "882[1]"}),
      MudarItem("GTIN prefixo", 55, [](D& d) { d.Prod.cEAN = kGTINPrefixo; d.Prod.cEANTrib = kGTIN; }, {"882[1]"}),
      MudarItem("GTIN sem o tributavel", 55, [](D& d) { d.Prod.cEAN = kGTIN; }, {"885[1]"}),
      MudarItem("GTIN tributavel digito", 55, [](D& d) { d.Prod.cEAN = kGTIN; d.Prod.cEANTrib = kGTINDigito; },
           {"612[1]", "884[1]"}),
      MudarItem("GTIN tributavel prefixo", 55, [](D& d) { d.Prod.cEAN = kGTIN; d.Prod.cEANTrib = kGTINPrefixo; },
           {"884[1]"}),
      MudarItem("GTIN tributavel sem o GTIN", 55, [](D& d) { d.Prod.cEANTrib = kGTIN; }, {"886[1]"}),
      MudarItem("sem GTIN", 55, [](D& d) { d.Prod.cEAN = " "; }, {"889[1]"}),
      MudarItem("escala nao relevante", 55, [](D& d) { d.Prod.indEscala = ieNaoRelevante; }, {"879[1]"}),
      MudarItem("CNPJ do fabricante", 55, [](D& d) { d.Prod.CNPJFab = "11222333000180"; }, {"489[1]"}),
      MudarItem("GLP em unidade", 65, [](D& d) { GLP(d); d.Prod.uTrib = "UN"; }, {"854[1]"}),
      MudarItem("GLP", 65, [](D& d) { GLP(d); }, {}),
      MudarItem("rastro invertido, duas entradas", 55,
           [](D& d) {
             for (int k = 0; k < 2; ++k) {
               TRastroCollectionItem* r = d.Prod.rastro.New();
               r->dFab = EmissaoDasNotas() + 1;
               r->dVal = EmissaoDasNotas();
             }
           },
           {"877[1]", "870[1]", "877[1]", "870[1]"}),
      MudarItem("percentual de GLP em outro combustivel", 55,
           [](D& d) { d.Prod.comb.cProdANP = 320101001; d.Prod.comb.pGNi = M(1); }, {"461[1]"}),
      MudarItem("GLP fora de 100", 55,
           [](D& d) { GLP(d); d.Prod.comb.pGLP = M(60); d.Prod.comb.pGNn = M(39.9999); }, {"855[1]"}),
      {"em 3.10 sem as regras de 4.00", 55,
       [](N& n, K&) {
         n.infNFe.SetVersao(3.1);
         n.pag.Clear();
         I(n).Prod.cEAN.clear();
         I(n).Prod.indEscala = ieNaoRelevante;
         GLP(I(n));
         I(n).Prod.uTrib = "UN";
       },
       {}},
      {"dois itens com NCM incompleto", 65,
       [](N& n, K&) {
         AdicionarItem(n, "SOBREMESA", 12).Prod.cEAN = "SEM GTIN";
         I(n).Prod.NCM = I(n, 1).Prod.NCM = "2106909";
         I(n, 1).Prod.cEANTrib = "SEM GTIN";
         TotalizarTudo(n);
         n.pag.Items(0)->vPag = n.Total.ICMSTot.vNF;
       },
       {"777[1]", "777[2]"}},
  });
}

TEST(RegrasNegocio, InterestadualParaAPropriaUF) {
  auto interestadual = [](N& n) {
    n.Ide.idDest = doInterestadual;
    n.Dest.EnderDest.UF = "SP";
  };
  RodarTabela({
      {"outro destinatario", 55, [=](N& n, K&) { interestadual(n); }, {"772"}},
      {"o proprio emitente", 55, [=](N& n, K&) { interestadual(n); n.Dest.CNPJCPF = "12345678000195"; }, {}},
      {"combustivel consumido em outra UF", 55,
       [=](N& n, K&) { interestadual(n); I(n).Prod.comb.UFcons = "RJ"; }, {}},
      {"combustivel consumido em outra UF em 3.10", 55,
       [=](N& n, K&) { interestadual(n); I(n).Prod.comb.UFcons = "RJ"; n.infNFe.SetVersao(3.1); n.pag.Clear(); },
       {"772"}},
  });
}

// Each total one ten-thousandth off its items' sum.
TEST(RegrasNegocio, TotaisDiferentesPorUmDecimoMilesimo) {
  struct Caso {
    Currency TICMSTot::*campo;
    const char* codigo;
    bool soNFe;
  };
  const Caso casos[] = {{&TICMSTot::vBC, "531", false},       {&TICMSTot::vICMS, "532", false},
                        {&TICMSTot::vICMSDeson, "795", false}, {&TICMSTot::vBCST, "533", false},
                        {&TICMSTot::vST, "534", false},        {&TICMSTot::vProd, "564", false},
                        {&TICMSTot::vFrete, "535", false},     {&TICMSTot::vSeg, "536", false},
                        {&TICMSTot::vDesc, "537", false},      {&TICMSTot::vII, "601", false},
                        {&TICMSTot::vIPI, "538", false},       {&TICMSTot::vPIS, "602", false},
                        {&TICMSTot::vCOFINS, "603", false},    {&TICMSTot::vOutro, "604", false},
                        {&TICMSTot::vFCP, "861", false},       {&TICMSTot::vFCPST, "862", true},
                        {&TICMSTot::vFCPSTRet, "859", true},   {&TICMSTot::vIPIDevol, "863", true},
                        {&TICMSTot::vNF, "610", false},        {&TICMSTot::vTotTrib, "685", false}};
  for (int modelo : {55, 65}) {
    for (const Caso& c : casos) {
      Mutacao m{c.codigo, modelo, [&c](N& n, K&) { (n.Total.ICMSTot.*c.campo).raw += 1; }, {}};
      if (c.campo == &TICMSTot::vNF && modelo == 65) m.esperado = {"610", "865"};
      else if (!(c.soNFe && modelo == 65)) m.esperado = {c.codigo};
      SCOPED_TRACE(std::to_string(modelo));
      RodarTabela({m});
    }
  }
  RodarTabela({
      {"PIS de servico", 55, [](N& n, K&) { n.Total.ISSQNtot.vPIS.raw = 1; }, {"608"}},
      {"COFINS de servico", 55, [](N& n, K&) { n.Total.ISSQNtot.vCOFINS.raw = -1; }, {"609"}},
  });
}

TEST(RegrasNegocio, TotalDaNotaComposto) {
  // An item of R$ 40 outside the total beside the R$ 25 one.
  auto foraDoTotal = [](N& n, K&) {
    TDetCollectionItem& d = AdicionarItem(n, "BRINDE", 40);
    d.Prod.cEAN = d.Prod.cEANTrib = "SEM GTIN";
    d.Prod.IndTot = itNaoSomaTotalNFe;
    d.Imposto.ICMS.vICMSDeson = M(1);
    d.Imposto.vTotTrib = M(3);
    TotalizarTudo(n);
  };
  // Every part of the total and ICMS exempted on the item.
  auto composto = [](N& n, K&) {
    TDetCollectionItem& d = I(n);
    d.Prod.vFrete = M(1); d.Prod.vSeg = M(2); d.Prod.vOutro = M(3); d.Prod.vDesc = M(4);
    d.Imposto.ICMS.vICMSST = M(5); d.Imposto.ICMS.vFCPST = M(0.5);
    d.Imposto.IPI.vIPI = M(6); d.Imposto.II.vII = M(7); d.vIPIDevol = M(0.25);
    d.Imposto.ICMS.vICMSDeson = M(2);
    TotalizarTudo(n);
  };
  RodarTabela({
      {"item fora do total", 55, foraDoTotal, {}},
      {"T", 55, composto, {}},
      {"T mais o ICMS desonerado", 55,
       [=](N& n, K& k) { composto(n, k); n.Total.ICMSTot.vNF.raw += M(2).raw; }, {}},
      {"T mais o desonerado e um decimo milesimo", 55,
       [=](N& n, K& k) { composto(n, k); n.Total.ICMSTot.vNF.raw += M(2).raw + 1; }, {"610"}},
      {"T sem o ST de faturamento direto", 55,
       [=](N& n, K& k) {
         composto(n, k);
         I(n).Prod.veicProd.tpOP = toFaturamentoDireto;
         n.Total.ICMSTot.vNF.raw -= M(5.75).raw;
       },
       {}},
      {"T com o ST de faturamento direto", 55,
       [=](N& n, K& k) { composto(n, k); I(n).Prod.veicProd.tpOP = toFaturamentoDireto; }, {"610"}},
      {"CFOP de importacao desliga", 55,
       [=](N& n, K& k) { composto(n, k); I(n).Prod.CFOP = "3102"; n.Total.ICMSTot.vNF.raw += 1; }, {}},
      {"servico entra pela base", 55,
       [](N& n, K&) {
         n.Emit.IM = "12345";
         TDetCollectionItem& d = AdicionarItem(n, "BUFFET", 500);
         d.Prod.cEAN = d.Prod.cEANTrib = "SEM GTIN";
         d.Prod.NCM = "00";
         d.Imposto.ICMS = TICMS();
         d.Imposto.ISSQN.vBC = M(500);
         d.Imposto.ISSQN.cListServ = "17.11";
         d.Imposto.PIS.vPIS = M(3.25);
         TotalizarTudo(n);
       },
       {}},
  });
}

TEST(RegrasNegocio, Pagamentos) {
  auto pagar = [](N& n, double valor, TVURuFormaPagamento forma = fpDinheiro) {
    TpagCollectionItem* p = n.pag.New();
    p->tPag = forma;
    p->vPag = M(valor);
  };
  RodarTabela({
      {"3.10 diferente do total", 65,
       [](N& n, K&) { n.infNFe.SetVersao(3.1); n.pag.Items(0)->vPag.raw += 1; }, {"767"}},
      {"sem pagamento informado", 65, [=](N& n, K&) { pagar(n, 0, fpSemPagamento); }, {"899"}},
      {"abaixo do total", 65, [](N& n, K&) { n.pag.Items(0)->vPag.raw -= 1; }, {"865"}},
      {"acima sem troco", 65, [](N& n, K&) { n.pag.Items(0)->vPag.raw += 1; }, {"866"}},
      {"acima com troco", 65, [](N& n, K&) { n.pag.Items(0)->vPag = M(30); n.pag.vTroco = M(5); }, {}},
      {"troco errado", 65, [](N& n, K&) { n.pag.Items(0)->vPag = M(30); n.pag.vTroco = M(4.9999); }, {"869"}},
      {"NF-e acima sem troco", 55, [=](N& n, K&) { pagar(n, 100); }, {"866"}},
      {"NF-e sem pagamento informado", 55, [](N&, K&) {}, {}},
      {"devolucao paga", 55,
       [=](N& n, K&) {
         n.Ide.finNFe = fnDevolucao;
         n.Ide.NFref.New()->refNFe = n.infNFe.ID.substr(3);
         pagar(n, 10);
         pagar(n, 15, fpCartaoCredito);
       },
       {"871", "871"}},
      {"NF-e 3.10 sem regras de pagamento", 55,
       [](N& n, K&) { n.infNFe.SetVersao(3.1); n.pag.Clear(); n.Cobr.Fat.vLiq = M(1); }, {}},
  });
}

// The reception time is the clock plus 5 minutes, read once.
TEST(RegrasNegocio, HorarioDeRecebimento) {
  const TDateTime agora = EmissaoDasNotas() + 40;  // the notes are moved relative to it
  struct Caso {
    const char* nome;
    int modelo;
    double emissao;  // minutes from now
    double contingencia;  // minutes from now, 0 for none
    Codes esperado;
  };
  const double mes = 30 * 24 * 60;
  const Caso casos[] = {
      {"6 minutos adiante", 55, 6, 0, {"703"}},
      {"4 minutos adiante", 55, 4, 0, {}},
      {"NFC-e de 6 minutos atras", 65, -6, 0, {"704"}},
      {"NFC-e de 4 minutos atras", 65, -4, 0, {}},
      {"NFC-e em contingencia de 6 minutos atras", 65, -6, -10, {}},
      {"30 dias e 4 minutos atras", 55, -mes + 4, 0, {"228"}},
      {"30 dias e 6 minutos atras", 55, -mes + 6, 0, {}},
      {"contingencia 6 minutos adiante", 55, -1, 6, {"558"}},
      {"contingencia 4 minutos adiante", 55, -1, 4, {}},
      {"contingencia de 30 dias e 4 minutos atras", 55, -1, -mes + 4, {"569"}},
      {"contingencia de 30 dias e 6 minutos atras", 55, -1, -mes + 6, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Mutacao m{c.nome, c.modelo,
              [&](N& n, K&) {
                n.Ide.dEmi = agora + Minutos(c.emissao);
                if (c.contingencia != 0) {
                  n.Ide.tpEmis = c.modelo == 65 ? teContingencia : teFSDA;
                  n.Ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ";
                  n.Ide.dhCont = agora + Minutos(c.contingencia);
                }
              },
              c.esperado};
    EXPECT_EQ(Rodar(m, agora), c.esperado);
  }
}

TEST_F(Regras, ColecaoJuntaOsTextosNaOrdemELimpaOsAntigos) {
  std::string erros = "texto antigo";
  EXPECT_TRUE(nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
  EXPECT_EQ(erros, "");

  NotaFiscal& a = Nova(65);
  NotaFiscal& b = Nova(55);
  NotaFiscal& c = Nova(65);
  a.NFe().Ide.nNF = 7;
  c.NFe().Ide.nNF = 9;
  Chavear(a.NFe());
  Chavear(c.NFe());
  a.NFe().Emit.IEST = "1";
  c.NFe().Transp.vagao = "V";
  EXPECT_FALSE(nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
  EXPECT_EQ(erros,
            "Erro(s) nas Regras de negócios da nota: 7\r\n"
            "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário\r\n\r\n"
            "Erro(s) nas Regras de negócios da nota: 9\r\n"
            "758-Rejeição: NFC-e com dados do Vagão de Transporte\r\n\r\n");
  EXPECT_EQ(b.ErroRegrasdeNegocios(), "");

  a.NFe().Emit.IEST.clear();
  c.NFe().Transp.vagao.clear();
  EXPECT_TRUE(nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
  EXPECT_EQ(erros, "");
  EXPECT_EQ(a.ErroRegrasdeNegocios(), "");
  EXPECT_EQ(c.ErroRegrasdeNegocios(), "");
}

// The clock is read once per check, whatever the number of dated rules.
TEST_F(Regras, RelogioLidoUmaVezPorNota) {
  int leituras = 0;
  nfe.NotasFiscais().SetRelogioRegras([&] {
    ++leituras;
    return agora;
  });
  NotaFiscal& n = Nova(65);
  EXPECT_TRUE(n.ValidarRegrasdeNegocios());
  EXPECT_EQ(leituras, 1);
}
