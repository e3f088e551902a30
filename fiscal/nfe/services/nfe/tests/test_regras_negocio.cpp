// The business-rule check: valid notes of both models and the writer tests'
// notes pass; single mutations give exactly their rejection lines, in order;
// the reception time around its limits; the collection's text.

#include "apoio_regras.h"

using namespace apoio_regras;

namespace {

TDetCollectionItem& I(TNFe& n, int k = 0) { return *n.Det.Items(k); }

// Runs one mutation on a fresh component: the valid note, the change, the key
// again, the check.
Codes Rodar(const Mutacao& m, TDateTime agora = Emissao() + Minutos(1)) {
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

void RodarTabela(const std::vector<Mutacao>& tabela) {
  for (const Mutacao& m : tabela) {
    SCOPED_TRACE(m.nome);
    EXPECT_EQ(Rodar(m), m.esperado);
  }
}

void Contingencia(TNFe& n, TVURuTipoEmissao t) {
  n.Ide.tpEmis = t;
  n.Ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ";
  n.Ide.dhCont = n.Ide.dEmi - Minutos(30);
}

void Interestadual(TNFe& n, const std::string& uf) {
  n.Ide.idDest = doInterestadual;
  n.Dest.EnderDest.UF = uf;
}

void Exterior(TNFe& n) {
  n.Ide.idDest = doExterior;
  n.Dest.EnderDest.UF = "EX";
  n.Dest.EnderDest.cMun = 9999999;
}

void Domicilio(TNFe& n) {
  n.Ide.indPres = pcEntregaDomicilio;
  n.Entrega.xLgr = "RUA DO CLIENTE";
  n.Transp.Transporta.CNPJCPF = "11222333000181";
  n.Transp.Transporta.xNome = "ENTREGAS LTDA";
}

void Complementar(TNFe& n, const std::string& cnpj, int nNF, int cUF) {
  n.Ide.finNFe = fnComplementar;
  TNFrefCollectionItem* r = n.Ide.NFref.New();
  r->RefNF.CNPJ = cnpj;
  r->RefNF.nNF = nNF;
  r->RefNF.cUF = cUF;
}

void Parcela(TNFe& n, const std::string& numero, double dias, double valor = 10) {
  TDupCollectionItem* d = n.Cobr.Dup.New();
  d->nDup = numero;
  d->dVenc = DateOf(n.Ide.dEmi) + dias;
  d->vDup = M(valor);
}

void GLP(TDetCollectionItem& d) {
  d.Prod.comb.cProdANP = 210203001;
  d.Prod.comb.vPart = M(10);
  d.Prod.comb.pGLP = M(100);
  d.Prod.uTrib = "kg";
}

constexpr const char* kGTIN = "7891234567895";

}  // namespace

TEST_F(Regras, NotasValidasDosDoisModelosEDosDoisLayoutsPassam) {
  for (int modelo : {65, 55}) {
    for (double versao : {4.0, 3.1}) {
      SCOPED_TRACE(std::to_string(modelo) + " " + std::to_string(versao));
      NotaFiscal& n = Nova(modelo);
      n.NFe().infNFe.SetVersao(versao);
      if (modelo == 55 && versao < 4) n.NFe().pag.Clear();
      EXPECT_TRUE(n.ValidarRegrasdeNegocios());
      EXPECT_EQ(n.ErroRegrasdeNegocios(), "");
    }
  }
}

// Each note of the writer's tests as it is sent: written, read back from its
// XML (so the foreign recipient carries "EX" and the barcodes "SEM GTIN"), with
// DadosAceitos and the totals the authority adds up.
TEST_F(Regras, NotasDoEscritorComoEnviadasPassam) {
  for (const NotaFixture& f : FixturesNFe()) {
    SCOPED_TRACE(f.nome);
    NotaFiscal& n = nfe.NotasFiscais().Add();
    f.montar(n.NFe());
    DadosAceitos(n.NFe());
    TotalizarTudo(n.NFe());
    TpagCollection& pag = n.NFe().pag;
    if (n.NFe().Ide.modelo == 65 && pag.Count() == 1) pag.Items(0)->vPag = n.NFe().Total.ICMSTot.vNF;
    if (pag.Count() == 1 && pag.Items(0)->tPag == fpBoletoBancario) pag.Items(0)->vPag = n.NFe().Total.ICMSTot.vNF;
    if (n.NFe().Cobr.Dup.Count() > 0) {
      const Currency vNF = n.NFe().Total.ICMSTot.vNF;
      n.NFe().Cobr.Fat.vOrig = n.NFe().Cobr.Fat.vLiq = vNF;
      n.NFe().Cobr.Dup.Items(0)->vDup.raw = vNF.raw / 2;
      n.NFe().Cobr.Dup.Items(1)->vDup.raw = vNF.raw - vNF.raw / 2;
    }
    const std::string xml = n.GerarXML();
    ASSERT_TRUE(n.LerXML(xml));
    EXPECT_EQ(Codigos(n.ErroRegrasdeNegocios()), Codes{}) << "before";
    n.ValidarRegrasdeNegocios();
    EXPECT_EQ(n.ErroRegrasdeNegocios(), "");
  }
}

TEST_F(Regras, TextoDaNotaComMensagensDaAutoridade) {
  NotaFiscal& n = Nova(65);
  n.NFe().Ide.finNFe = fnDevolucao;
  n.NFe().Ide.cNF = 11111111;
  Chavear(n.NFe());
  I(n.NFe()).Prod.CFOP = "5949";
  EXPECT_FALSE(n.ValidarRegrasdeNegocios());
  EXPECT_EQ(n.ErroRegrasdeNegocios(),
            "Erro(s) nas Regras de negócios da nota: 123\r\n"
            "897-Rejeição: Código numérico em formato inválido \r\n"
            "715-Rejeição: Rejeição: NFC-e com finalidade inválida\r\n"
            "725-Rejeição: NFC-e com CFOP inválido [nItem: 1]\r\n"
            "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento\r\n");
}

TEST(RegrasNegocio, Cabecalho) {
  RodarTabela({
      {"versao 3.00", 65, [](TNFe& n, TVURuNFe&) { n.infNFe.SetVersao(3.0); }, {"701"}},
      {"versao nao definida", 55, [](TNFe& n, TVURuNFe&) { n.infNFe.SetVersao(0); n.pag.Clear(); }, {"701"}},
      {"chave de outro numero", 65, [](TNFe& n, TVURuNFe&) { n.Ide.nNF = 124; }, {"502"}, false},
      {"codigo numerico trivial", 55, [](TNFe& n, TVURuNFe&) { n.Ide.cNF = 11111111; }, {"897"}},
      {"codigo numerico igual ao numero", 65, [](TNFe& n, TVURuNFe&) { n.Ide.cNF = 123; }, {"897"}},
      {"UF autorizadora RJ", 65, [](TNFe&, TVURuNFe& c) { c.Configuracoes().WebServices().SetUF("RJ"); }, {"226"}},
      {"digito da chave", 65, [](TNFe& n, TVURuNFe&) { n.infNFe.ID.back() = n.infNFe.ID.back() == '0' ? '1' : '0'; },
       {"253"}, false},
      {"municipio FG digito", 55, [](TNFe& n, TVURuNFe&) { n.Ide.cMunFG = 3550309; }, {"270"}},
      {"municipio FG outra UF", 55, [](TNFe& n, TVURuNFe&) { n.Ide.cMunFG = 3304557; }, {"271"}},
      {"SVC sem contingencia", 55, [](TNFe& n, TVURuNFe&) { n.Ide.tpEmis = teSVCAN; }, {"570"}},
      {"contingencia SCAN, nota normal", 55,
       [](TNFe&, TVURuNFe& c) { c.Configuracoes().Geral().SetFormaEmissao(teSCAN); }, {"571"}},
      {"contingencia SVC, nota normal", 55,
       [](TNFe&, TVURuNFe& c) { c.Configuracoes().Geral().SetFormaEmissao(teSVCRS); }, {"713"}},
      {"ambiente de homologacao", 65,
       [](TNFe&, TVURuNFe& c) { c.Configuracoes().WebServices().SetAmbiente(taHomologacao); }, {"252"}},
      {"avulsa em contingencia", 55,
       [](TNFe& n, TVURuNFe&) { n.Ide.procEmi = peAvulsaFisco; Contingencia(n, teContingencia); }, {"370"}},
      {"justificativa em emissao normal", 65, [](TNFe& n, TVURuNFe&) { n.Ide.xJust = "X"; }, {"556"}},
      {"entrada em contingencia em emissao normal", 55,
       [](TNFe& n, TVURuNFe&) { n.Ide.dhCont = n.Ide.dEmi; }, {"556"}},
      {"FS-DA sem justificativa", 55, [](TNFe& n, TVURuNFe&) { n.Ide.tpEmis = teFSDA; }, {"557"}},
      {"CNPJ do emitente (a chave o repete)", 65, [](TNFe& n, TVURuNFe&) { n.Emit.CNPJCPF = "12345678000190"; },
       {"253", "207"}},
      {"municipio do emitente digito", 55, [](TNFe& n, TVURuNFe&) { n.Emit.EnderEmit.cMun = 3550309; }, {"272"}},
      {"municipio do emitente no RJ", 55, [](TNFe& n, TVURuNFe&) { n.Emit.EnderEmit.cMun = 3304557; },
       {"226", "273"}},
      {"IE do emitente vazia", 65, [](TNFe& n, TVURuNFe&) { n.Emit.IE.clear(); }, {"229", "209"}},
      {"IE do emitente", 65, [](TNFe& n, TVURuNFe&) { n.Emit.IE = "111.222.333.445"; }, {"209"}},
      {"CNPJ do destinatario", 55, [](TNFe& n, TVURuNFe&) { n.Dest.CNPJCPF = "11222333000180"; }, {"208"}},
      {"retirada EX", 55, [](TNFe& n, TVURuNFe&) { n.Retirada.UF = "EX"; n.Retirada.cMun = 3550308; },
       {"513", "277"}},
      {"retirada digito", 55,
       [](TNFe& n, TVURuNFe&) { n.Retirada.UF = "SP"; n.Retirada.xMun = "SAO PAULO"; n.Retirada.cMun = 3550309; },
       {"276"}},
      {"retirada outra UF", 55, [](TNFe& n, TVURuNFe&) { n.Retirada.UF = "RJ"; n.Retirada.cMun = 3550308; }, {"277"}},
      {"entrega EX", 55, [](TNFe& n, TVURuNFe&) { n.Entrega.UF = "EX"; n.Entrega.cMun = 3550308; }, {"515", "279"}},
      {"entrega EX 9999999", 55, [](TNFe& n, TVURuNFe&) { n.Entrega.UF = "EX"; n.Entrega.cMun = 9999999; }, {"279"}},
      {"entrega digito", 55,
       [](TNFe& n, TVURuNFe&) { n.Entrega.UF = "SP"; n.Entrega.xMun = "SAO PAULO"; n.Entrega.cMun = 3550309; },
       {"278"}},
      {"entrega outra UF", 55, [](TNFe& n, TVURuNFe&) { n.Entrega.UF = "MG"; n.Entrega.cMun = 3550308; }, {"279"}},
      {"CNPJ do transportador", 55, [](TNFe& n, TVURuNFe&) { n.Transp.Transporta.CNPJCPF = "11222333000180"; },
       {"542"}},
      {"CPF do transportador", 55, [](TNFe& n, TVURuNFe&) { n.Transp.Transporta.CNPJCPF = "123.456.789-00"; },
       {"543"}},
      {"IE do transportador sem UF", 55, [](TNFe& n, TVURuNFe&) { n.Transp.Transporta.IE = "111222333444"; },
       {"559", "544"}},
      {"IE do transportador", 55,
       [](TNFe& n, TVURuNFe&) { n.Transp.Transporta.IE = "123"; n.Transp.Transporta.UF = "SP"; }, {"544"}},
  });
}
