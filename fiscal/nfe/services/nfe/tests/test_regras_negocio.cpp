// The business-rule check: valid notes of both models and the writer tests'
// notes pass; single mutations give exactly their rejection lines, in order;
// the reception time around its limits; the collection's text.

#include "apoio_regras.h"

using namespace apoio_regras;

namespace {

// Sets the type together with its justification and entry time, since a contingency type without
// them is rejected with 557, and either of them on a normal note with 556. The entry falls 30
// minutes before emission.
void Contingencia(TNFe& n, TVURuTipoEmissao t) {
  n.Ide.tpEmis = t;
  n.Ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ";
  n.Ide.dhCont = n.Ide.dEmi - Minutos(30);
}

// Changes the destination and the recipient's state but not the municipality code, so a row that
// passes EX has to set 9999999 itself to avoid a municipality rejection.
void Interestadual(TNFe& n, const std::string& uf) {
  n.Ide.idDest = doInterestadual;
  n.Dest.EnderDest.UF = uf;
}

// The three fields go together: 9999999 is the code for a municipality abroad, a real one such as
// 3550308 gives 509, and a Brazilian state left in place gives 727.
void Exterior(TNFe& n) {
  n.Ide.idDest = doExterior;
  n.Dest.EnderDest.UF = "EX";
  n.Dest.EnderDest.cMun = 9999999;
}

// Fills everything a home delivery needs to pass on model 65, address and carrier included, so
// that a row can blank one field and get just its rejection: 787 for the street, 786 for the
// carrier's name.
void Domicilio(TNFe& n) {
  n.Ide.indPres = pcEntregaDomicilio;
  n.Entrega.xLgr = "RUA DO CLIENTE";
  n.Transp.Transporta.CNPJCPF = "11222333000181";
  n.Transp.Transporta.xNome = "ENTREGAS LTDA";
}

// Each call appends one reference, so calling it twice makes the note with two references that 255
// rejects. The state and CNPJ given here are what the rules compare with the issuer: another CNPJ
// gives 269, another state 678.
void Complementar(TNFe& n, const std::string& cnpj, int nNF, int cUF) {
  n.Ide.finNFe = fnComplementar;
  TNFrefCollectionItem* r = n.Ide.NFref.New();
  r->RefNF.CNPJ = cnpj;
  r->RefNF.nNF = nNF;
  r->RefNF.cUF = cUF;
}

// The due date counts from the emission day with its time dropped, so 0 is the same day and a
// negative value lies before it. The amount defaults to 10 for rows that look only at numbers or
// dates.
void Parcela(TNFe& n, const std::string& numero, double dias, double valor = 10) {
  TDupCollectionItem* d = n.Cobr.Dup.New();
  d->nDup = numero;
  d->dVenc = DateOf(n.Ide.dEmi) + dias;
  d->vDup = M(valor);
}

}  // namespace

TEST_F(Regras, NotasValidasDosDoisModelosEDosDoisLayoutsPassam) {
  for (int modelo : {65, 55}) {
    for (double versao : {4.0, 3.1}) {
      SCOPED_TRACE(std::to_string(modelo) + " " + std::to_string(versao));
      NotaFiscal& n = Nova(modelo);
      n.NFe().infNFe.SetVersao(versao);
      // Model 55 has no payment group in layout 3.10, and leaving it would give 768. Model 65
      // keeps its group in both layouts, because there its absence is the error.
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
  // The fixtures were built for the writer, so their amounts are made consistent first. The order
  // matters: totals are computed before payments and instalments are derived from them, and the
  // XML is written last.
  for (const NotaFixture& f : FixturesNFe()) {
    SCOPED_TRACE(f.nome);
    NotaFiscal& n = nfe.NotasFiscais().Add();
    f.montar(n.NFe());
    DadosAceitos(n.NFe());
    TotalizarTudo(n.NFe());
    TpagCollection& pag = n.NFe().pag;
    // A single NFC-e payment is set to the total just computed; with several payments the
    // fixture's own split is kept.
    if (n.NFe().Ide.modelo == 65 && pag.Count() == 1) pag.Items(0)->vPag = n.NFe().Total.ICMSTot.vNF;
    if (pag.Count() == 1 && pag.Items(0)->tPag == fpBoletoBancario) pag.Items(0)->vPag = n.NFe().Total.ICMSTot.vNF;
    if (n.NFe().Cobr.Dup.Count() > 0) {
      const Currency vNF = n.NFe().Total.ICMSTot.vNF;
      // No discount is set here, so the original and net amounts both take the note's total.
      n.NFe().Cobr.Fat.vOrig = n.NFe().Cobr.Fat.vLiq = vNF;
      // Halving the raw integer and giving the second instalment the remainder loses nothing: a
      // raw 250001 splits into 125000 and 125001. A fixture with instalments must have at least
      // two, as both items are indexed.
      n.NFe().Cobr.Dup.Items(0)->vDup.raw = vNF.raw / 2;
      n.NFe().Cobr.Dup.Items(1)->vDup.raw = vNF.raw - vNF.raw / 2;
    }
    const std::string xml = n.GerarXML();
    // Reading the XML back into the same note makes the rules see the values as transmitted. A
    // failed read ends the test, since the checks after it would run on a half-filled note.
    ASSERT_TRUE(n.LerXML(xml));
    // Writing and reading must leave no rejection behind; otherwise the result below could not be
    // put down to the rules alone.
    EXPECT_EQ(Codigos(n.ErroRegrasdeNegocios()), Codes{}) << "before";
    n.ValidarRegrasdeNegocios();
    EXPECT_EQ(n.ErroRegrasdeNegocios(), "");
  }
}

TEST_F(Regras, TextoDaNotaComMensagensDaAutoridade) {
  NotaFiscal& n = Nova(65);
  // This one change accounts for two lines of the expected text, 715 because an NFC-e cannot be a
  // return and 871 because a return must state that there is no payment.
  n.NFe().Ide.finNFe = fnDevolucao;
  n.NFe().Ide.cNF = 11111111;
  // The numeric code is part of the access key, so the key is rebuilt after changing it; with the
  // old key the note would also fail for a mismatch and the text would gain another line.
  Chavear(n.NFe());
  I(n.NFe()).Prod.CFOP = "5949";
  EXPECT_FALSE(n.ValidarRegrasdeNegocios());
  // The whole text is compared, including the header with the note's number, the CRLF after each
  // line, the spacing and the repeated word. The item number in brackets appears only on the line
  // that concerns an item.
  EXPECT_EQ(n.ErroRegrasdeNegocios(),
            "Erro(s) nas Regras de negócios da nota: 123\r\n"
            "897-Rejeição: Código numérico em formato inválido \r\n"
            "715-Rejeição: Rejeição: NFC-e com finalidade inválida\r\n"
            "725-Rejeição: NFC-e com CFOP inválido [nItem: 1]\r\n"
            "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento\r\n");
}

// Each row takes a note of the given model, applies one change to the note or the component, and
// lists the exact codes expected in order. A second code means the same change also breaks a later
// rule: an empty state registration gives 229 for being absent and then 209 for being invalid.
TEST(RegrasNegocio, Cabecalho) {
  // The two rows ending in false need a key that disagrees with the note or its own check digit.
  // Municipality codes come in pairs of tests: 355030 with weights 1 and 2, adding the digits of
  // each product, sums to 12, so its check digit is 8. Thus 3550309 fails on the digit alone,
  // while 3304557 has a correct digit but belongs to another state.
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

// Rows with an empty list mark what the NFC-e still accepts next to a change it refuses, so a rule
// made too strict fails here as well as one that stops firing.
TEST(RegrasNegocio, SecaoNFCe) {
  using N = TNFe;
  using K = TVURuNFe;
  // The SCAN and SVC rows set the type on both the note and the component; with only one side
  // changed, the mismatch rules 570, 571 or 713 would come into play. State XX also breaks the
  // checks that compare the issuer's state with municipalities and registration, hence the codes
  // ahead of 785. Text made only of spaces counts as empty, as the street, carrier and purchase
  // rows show.
  RodarTabela({
      {"data de saida", 65, [](N& n, K&) { n.Ide.dSaiEnt = n.Ide.dEmi; }, {"705"}},
      {"entrada", 65, [](N& n, K&) { n.Ide.tpNF = tnEntrada; }, {"706"}},
      {"interestadual", 65, [](N& n, K&) { n.Ide.idDest = doInterestadual; }, {"707"}},
      {"DANFE retrato", 65, [](N& n, K&) { n.Ide.tpImp = tiRetrato; }, {"709"}},
      {"DANFE por mensagem", 65, [](N& n, K&) { n.Ide.tpImp = tiMsgEletronica; }, {}},
      {"off-line em SP", 65, [](N& n, K&) { Contingencia(n, teOffLine); }, {"712"}},
      {"SCAN", 65,
       [](N& n, K& c) { n.Ide.tpEmis = teSCAN; c.Configuracoes().Geral().SetFormaEmissao(teSCAN); }, {"782"}},
      {"SVC", 65,
       [](N& n, K& c) { n.Ide.tpEmis = teSVCRS; c.Configuracoes().Geral().SetFormaEmissao(teSVCRS); }, {"783"}},
      {"complementar", 65, [](N& n, K&) { n.Ide.finNFe = fnComplementar; }, {"715"}},
      {"nao consumidor final", 65, [](N& n, K&) { n.Ide.indFinal = cfNao; }, {"716"}},
      {"nao presencial", 65, [](N& n, K&) { n.Ide.indPres = pcInternet; }, {"717"}},
      {"entrega a domicilio", 65, [](N& n, K&) { Domicilio(n); }, {}},
      {"entrega a domicilio em UF que a recusa", 65,
       [](N& n, K&) { Domicilio(n); n.Emit.EnderEmit.UF = "XX"; }, {"271", "273", "209", "785"}},
      {"referencia", 65, [](N& n, K&) { n.Ide.NFref.New()->refNFe = n.infNFe.ID.substr(3); }, {"708"}},
      {"IE ST", 65, [](N& n, K&) { n.Emit.IEST = "123"; }, {"718"}},
      {"domicilio sem endereco", 65, [](N& n, K&) { Domicilio(n); n.Entrega.xLgr = " "; }, {"787"}},
      {"domicilio com endereco do destinatario", 65,
       [](N& n, K&) { Domicilio(n); n.Entrega.xLgr.clear(); n.Dest.EnderDest.xLgr = "RUA A"; }, {}},
      {"consumidor identificado contribuinte", 65,
       [](N& n, K&) { n.Dest.CNPJCPF = "123.456.789-09"; n.Dest.indIEDest = inContribuinte; }, {"789"}},
      {"consumidor identificado nao contribuinte", 65,
       [](N& n, K&) { n.Dest.CNPJCPF = "123.456.789-09"; n.Dest.indIEDest = inNaoContribuinte; }, {}},
      {"IE do destinatario", 65, [](N& n, K&) { n.Dest.IE = "110042490114"; }, {"729"}},
      {"SUFRAMA", 65, [](N& n, K&) { n.Dest.ISUF = "123"; }, {"730"}},
      {"frete", 65, [](N& n, K&) { n.Transp.modFrete = mfContaDestinatario; }, {"753"}},
      {"transportador", 65, [](N& n, K&) { n.Transp.Transporta.xMun = "SAO PAULO"; }, {"754"}},
      {"domicilio sem transportador", 65, [](N& n, K&) { Domicilio(n); n.Transp.Transporta.xNome = " "; }, {"786"}},
      {"retencao no transporte", 65, [](N& n, K&) { n.Transp.retTransp.cMunFG = 3550308; }, {"755"}},
      {"veiculo", 65, [](N& n, K&) { n.Transp.veicTransp.RNTC = "123"; }, {"756"}},
      {"reboque", 65, [](N& n, K&) { n.Transp.Reboque.New(); }, {"757"}},
      {"vagao", 65, [](N& n, K&) { n.Transp.vagao = "V1"; }, {"758"}},
      {"balsa", 65, [](N& n, K&) { n.Transp.balsa = "B1"; }, {"759"}},
      {"duplicata", 65, [](N& n, K&) { Parcela(n, "001", 30); }, {"760"}},
      {"sem pagamento", 65, [](N& n, K&) { n.pag.Clear(); }, {"769", "865"}},
      {"sem pagamento, layout 3.10", 65, [](N& n, K&) { n.infNFe.SetVersao(3.1); n.pag.Clear(); }, {"769", "767"}},
      {"compra", 65, [](N& n, K&) { n.compra.xCont = "C1"; }, {"762"}},
      {"compra em branco", 65, [](N& n, K&) { n.compra.xPed = "  "; }, {}},
      {"cana", 65, [](N& n, K&) { n.cana.deduc.New(); }, {"763"}},
  });
}

// These rows cover the model 55 rules, several of them mirrors of the NFC-e ones: there tiRetrato
// is refused with 709, here tiNFCe with 710.
TEST(RegrasNegocio, SecaoNFe) {
  using N = TNFe;
  using K = TVURuNFe;
  // Dates are in days, so 31 days back breaks both the limit (505) and the order against emission
  // (506), while 60 minutes back breaks only the order. Instalments are compared in sequence: due
  // days 30, 20, 10, 40 drop twice and give 867 twice. The invoice tolerates no difference, as 30
  // against 29.9999 already gives 896.
  RodarTabela({
      {"saida muito adiante", 55, [](N& n, K&) { n.Ide.dSaiEnt = n.Ide.dEmi + 31; }, {"504"}},
      {"saida muito atras", 55, [](N& n, K&) { n.Ide.dSaiEnt = n.Ide.dEmi - 31; }, {"505", "506"}},
      {"saida antes da emissao", 55, [](N& n, K&) { n.Ide.dSaiEnt = n.Ide.dEmi - Minutos(60); }, {"506"}},
      {"DANFE de NFC-e", 55, [](N& n, K&) { n.Ide.tpImp = tiNFCe; }, {"710"}},
      {"off-line", 55, [](N& n, K&) { Contingencia(n, teOffLine); }, {"711"}},
      {"complementar sem referencia", 55, [](N& n, K&) { n.Ide.finNFe = fnComplementar; }, {"254"}},
      {"complementar com duas", 55,
       [](N& n, K&) { Complementar(n, "12345678000195", 5, 35); Complementar(n, "12345678000195", 6, 35); },
       {"255"}},
      {"complementar de outro emitente", 55, [](N& n, K&) { Complementar(n, "11222333000181", 5, 35); }, {"269"}},
      {"complementar do produtor de outro emitente", 55,
       [](N& n, K&) {
         // Called with an empty CNPJ and zeros so that the next line can identify the producer
         // instead; it must come first, because it creates the item indexed there.
         Complementar(n, "", 0, 0);
         n.Ide.NFref.Items(0)->RefNFP.CNPJCPF = "123.456.789-09";
       },
       {"269"}},
      {"complementar de outra UF", 55, [](N& n, K&) { Complementar(n, "12345678000195", 5, 33); }, {"678"}},
      {"complementar do proprio emitente", 55, [](N& n, K&) { Complementar(n, "12345678000195", 5, 35); }, {}},
      {"devolucao sem referencia", 55, [](N& n, K&) { n.Ide.finNFe = fnDevolucao; }, {"321"}},
      {"entrega a domicilio", 55, [](N& n, K&) { n.Ide.indPres = pcEntregaDomicilio; }, {"794"}},
      {"CPF do destinatario", 55, [](N& n, K&) { n.Dest.CNPJCPF = "12345678900"; }, {"237"}},
      {"interestadual sem documento", 55,
       [](N& n, K&) { Interestadual(n, "RJ"); n.Dest.CNPJCPF = " "; }, {"721"}},
      {"interna com estrangeiro", 55,
       [](N& n, K&) { n.Dest.idEstrangeiro = "P1"; n.Ide.indFinal = cfNao; }, {"723"}},
      {"sem nome do destinatario", 55, [](N& n, K&) { n.Dest.xNome = " "; }, {"724"}},
      {"sem endereco do destinatario", 55, [](N& n, K&) { n.Dest.EnderDest.xLgr.clear(); }, {"726"}},
      {"exterior", 55, [](N& n, K&) { Exterior(n); }, {}},
      {"exterior com municipio", 55, [](N& n, K&) { Exterior(n); n.Dest.EnderDest.cMun = 3550308; }, {"509"}},
      {"exterior com UF", 55, [](N& n, K&) { n.Ide.idDest = doExterior; }, {"727"}},
      {"interestadual para EX", 55,
       [](N& n, K&) { Interestadual(n, "EX"); n.Dest.EnderDest.cMun = 9999999; }, {"771"}},
      {"interna para outra UF nao presencial", 55,
       [](N& n, K&) { n.Dest.EnderDest.UF = "RJ"; n.Ide.indPres = pcTeleatendimento; }, {"773"}},
      {"exterior contribuinte", 55, [](N& n, K&) { Exterior(n); n.Dest.indIEDest = inIsento; }, {"790"}},
      {"sem pagamento", 55, [](N& n, K&) { n.pag.Clear(); }, {"769"}},
      {"pagamento em 3.10", 55, [](N& n, K&) { n.infNFe.SetVersao(3.1); }, {"768"}},
      {"fora do estabelecimento sem referencia", 55,
       [](N& n, K&) { n.Ide.indPres = pcPresencialForaEstabelecimento; }, {"864"}},
      {"interestadual com veiculo", 55,
       [](N& n, K&) { Interestadual(n, "RJ"); n.Transp.veicTransp.placa = "ABC1D23"; }, {"868"}},
      {"interestadual com veiculo em 3.10", 55,
       [](N& n, K&) { Interestadual(n, "RJ"); n.Transp.Reboque.New(); n.infNFe.SetVersao(3.1); n.pag.Clear(); },
       {}},
      {"desconto da fatura maior", 55,
       [](N& n, K&) { n.Cobr.Fat.vOrig = M(10); n.Cobr.Fat.vDesc = M(20); n.Cobr.Fat.vLiq = M(-10); }, {"895"}},
      {"liquido da fatura", 55,
       [](N& n, K&) { n.Cobr.Fat.vOrig = M(30); n.Cobr.Fat.vLiq = M(29.9999); }, {"896"}},
      {"parcela sem numero", 55, [](N& n, K&) { Parcela(n, "", 30); }, {"857"}},
      {"parcela antes da emissao", 55, [](N& n, K&) { Parcela(n, "001", -1); }, {"894", "867"}},
      {"parcela no dia da emissao", 55, [](N& n, K&) { Parcela(n, "001", 0); }, {}},
      {"parcelas fora de ordem", 55,
       [](N& n, K&) { Parcela(n, "001", 30); Parcela(n, "002", 20); Parcela(n, "003", 10); Parcela(n, "004", 40); },
       {"867", "867"}},
      {"parcelas de devolucao nao conferidas", 55,
       [](N& n, K&) {
         n.Ide.finNFe = fnDevolucao;
         // A return needs a reference or it gets 321. The key is the note's own identifier without
         // its three-letter prefix.
         n.Ide.NFref.New()->refNFe = n.infNFe.ID.substr(3);
         // An unnumbered instalment due before emission would give 857, 894 and 867 on a normal
         // sale; on a return none of them applies.
         Parcela(n, "", -1);
       },
       {}},
      {"parcelas abaixo do liquido", 55,
       [](N& n, K&) {
         // The net amount is the limit the instalments must reach: 50 plus 49.9999 is 99.9999, one
         // ten-thousandth short of 100, and that is enough for 872.
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = M(100);
         Parcela(n, "001", 30, 50);
         Parcela(n, "002", 60, 49.9999);
       },
       {"872"}},
      {"parcelas iguais ao liquido", 55,
       [](N& n, K&) {
         // The same invoice with 50 plus 50 meets the net amount exactly, which shows that
         // equality passes.
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = M(100);
         Parcela(n, "001", 30, 50);
         Parcela(n, "002", 60, 50);
       },
       {}},
  });
}

// The rule reports per entry and keeps the entry order, instead of stopping at the first bad
// document or grouping by kind.
TEST(RegrasNegocio, AutorizadosParaDownloadUmaLinhaPorEntrada) {
  RodarTabela({
      {"CPF e CNPJ invalidos", 65,
       [](TNFe& n, TVURuNFe&) {
         n.autXML.New()->CNPJCPF = "123.456.789-00";
         // A valid CNPJ between the bad ones adds no line, so four entries give three codes.
         n.autXML.New()->CNPJCPF = "11222333000181";
         n.autXML.New()->CNPJCPF = "11222333000180";
         // The same invalid CPF as the first entry, without punctuation: both forms give 325, and
         // the repeat is reported again.
         n.autXML.New()->CNPJCPF = "12345678900";
       },
       {"325", "323", "325"}},
  });
}
