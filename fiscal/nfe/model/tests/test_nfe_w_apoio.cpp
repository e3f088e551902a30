// The notes of the writer's tests (see nfe_w_apoio.h).

#include "nfe_w_apoio.h"

#include <cmath>

#include "VURuGerador.h"
#include "VURuNFeW.h"
#include "VURuPlataforma.h"

// Fills electronic invoice notes with fixed data for the writer's tests and turns a note into XML.
// PreencherNotaBase makes a complete small note. The fixture functions then add or replace items,
// call RecalcularTotais, and only afterwards set the values that copy the note total, such as
// payments and instalments. The fixtures are a list of names paired with functions, so a note is
// filled only when a caller runs its function. Amounts go through M, which scales a double and
// rounds it to the nearest raw unit, halves away from zero.
Currency M(double v) { return Currency::FromRaw(std::llround(v * Currency::kScale)); }

namespace {

// Adds the raw integers, so summing many items brings in no floating-point error.
Currency Mais(Currency a, Currency b) { return Currency::FromRaw(a.raw + b.raw); }

// Only the street varies. CEP is a number, so the leading zero of the eight-digit code is not
// held; typing it in the literal would make C++ read it as octal.
void EnderecoSP(TEnderecoNFe& e, const std::string& rua) {
  e.xLgr = rua;
  e.nro = "100";
  e.xBairro = "CENTRO";
  e.cMun = 3550308;
  e.xMun = "SAO PAULO";
  e.UF = "SP";
  e.CEP = 1001000;
  e.cPais = 1058;
  e.xPais = "BRASIL";
  e.fone = "(11) 3333-4444";
}

}  // namespace

// Expects an empty note, because the item and the payment are appended. The issuer's CRT has to be
// set before AdicionarItem, which reads it to choose the ICMS fields, and the totals must be
// computed before the payment copies vNF. A caller that changes items later has to call
// RecalcularTotais again and bring the payment up to date itself.
void PreencherNotaBase(TNFe& n, int modelo, TVURuCRT crt) {
  n.infNFe.SetVersao(4.0);
  TIde& i = n.Ide;
  i.cUF = 35;
  i.cNF = 12345678;
  i.natOp = "VENDA";
  i.modelo = modelo;
  i.serie = 1;
  i.nNF = 123;
  // A fixed moment instead of the clock, so the date in the note is the same on every run.
  i.dEmi = EncodeDateTime(2024, 1, 15, 12, 30, 0, 0);
  i.tpNF = tnSaida;
  i.idDest = doInterna;
  i.cMunFG = 3550308;
  i.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
  i.tpEmis = teNormal;
  i.tpAmb = taProducao;
  i.finNFe = fnNormal;
  i.indFinal = cfConsumidorFinal;
  i.indPres = pcPresencial;
  i.procEmi = peAplicativoContribuinte;
  i.verProc = "Quorvi 1.0";

  TEmit& e = n.Emit;
  // Punctuated here, while the recipient below has bare digits, so a model 55 note hands the
  // writer both forms.
  e.CNPJCPF = "12.345.678/0001-95";
  e.xNome = "RESTAURANTE EXEMPLO LTDA";
  e.xFant = "CANTINA EXEMPLO";
  EnderecoSP(e.EnderEmit, "RUA DAS FLORES");
  e.IE = "111.222.333.444";
  e.CRT = crt;

  // Only model 55 gets a recipient; a model 65 fixture that wants an identified consumer fills
  // Dest itself.
  if (modelo == 55) {
    TDest& d = n.Dest;
    d.CNPJCPF = "11222333000181";
    d.xNome = "EMPRESA CLIENTE LTDA";
    EnderecoSP(d.EnderDest, "AVENIDA PAULISTA");
    d.indIEDest = inNaoContribuinte;
    d.Email = "compras@cliente.com.br";
  }

  AdicionarItem(n, "PRATO EXECUTIVO", 25);
  n.Transp.modFrete = mfSemFrete;
  RecalcularTotais(n);
  if (modelo == 65) {
    TpagCollectionItem* p = n.pag.New();
    p->tPag = fpDinheiro;
    // Covers just the base item, 25.00. Fixtures that add items must replace or correct this
    // payment.
    p->vPag = n.Total.ICMSTot.vNF;
    n.infNFeSupl.qrCode =
        "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"
        "?p=35240112345678000195650010000001231123456780|2|1|1|0123456789ABCDEF0123456789ABCDEF01234567";
    n.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
  } else {
    n.pag.New()->tPag = fpSemPagamento;  // the invoice is billed in cobr
  }
  // Nothing is signed: these are constant texts, so they do not follow later changes to the note.
  TSignature& s = n.signature();
  s.DigestValue = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";
  s.SignatureValue = "YXNzaW5hdHVyYSBkZSB0ZXN0ZQ==";
  s.X509Certificate = "Y2VydGlmaWNhZG8gZGUgdGVzdGU=";
}

// Appends an item of quantity 1, so the unit price and the item total are both valor. Returns a
// reference to the item inside the note, which lets the caller override the default taxes.
TDetCollectionItem& AdicionarItem(TNFe& n, const std::string& descricao, double valor) {
  TDetCollectionItem& d = *n.Det.New();
  TProd& p = d.Prod;
  // Taken after New, so numbering starts at 1, and starts there again once a fixture has cleared
  // the list.
  p.nItem = n.Det.Count();
  p.cProd = "P" + std::to_string(p.nItem);
  p.xProd = descricao;
  p.NCM = "21069090";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = M(1);
  p.vUnCom = valor;
  p.vProd = M(valor);
  p.uTrib = "UN";
  p.qTrib = M(1);
  p.vUnTrib = valor;
  TICMS& icms = d.Imposto.ICMS;
  icms.orig = oeNacional;
  // The regime is read from the note at this moment; changing Emit.CRT afterwards does not convert
  // items already added.
  if (n.Emit.CRT == crtSimplesNacional) {
    icms.CSOSN = csosn102;
  } else {
    icms.CST = cst00;
    icms.modBC = dbiValorOperacao;
    icms.vBC = M(valor);
    icms.pICMS = M(18);
    // Multiplying by 18 gives the 18% tax directly in cents, which is rounded and then divided by
    // 100. For 25.00 that is 450 cents, or 4.50; for 0.99 it is 17.82, rounded to 18 cents, or
    // 0.18.
    icms.vICMS = M(std::round(valor * 18) / 100);
  }
  d.Imposto.PIS.CST = pis07;
  d.Imposto.COFINS.CST = cof07;
  return d;
}

// Builds the totals from a new TICMSTot and then replaces the old one, so calling it repeatedly
// does not add items twice. Fields the loop does not sum return to their defaults, so a value set
// by hand in ICMSTot must come after this call.
void RecalcularTotais(TNFe& n) {
  TICMSTot t;
  for (const TDetCollectionItem* d : n.Det) {
    t.vProd = Mais(t.vProd, d->Prod.vProd);
    t.vDesc = Mais(t.vDesc, d->Prod.vDesc);
    const TImposto& i = d->Imposto;
    t.vBC = Mais(t.vBC, i.ICMS.vBC);
    t.vICMS = Mais(t.vICMS, i.ICMS.vICMS);
    t.vBCST = Mais(t.vBCST, i.ICMS.vBCST);
    t.vST = Mais(t.vST, i.ICMS.vICMSST);
    t.vIPI = Mais(t.vIPI, i.IPI.vIPI);
    t.vPIS = Mais(t.vPIS, i.PIS.vPIS);
    t.vCOFINS = Mais(t.vCOFINS, i.COFINS.vCOFINS);
    t.vTotTrib = Mais(t.vTotTrib, i.vTotTrib);
  }
  // Products less discounts, plus ST and IPI. In nfe_impostos_e_fechamento the products are 25 +
  // 80 + 10 + 3 = 118.00 and the IPI is 8.00 + 1.50, giving 127.50.
  t.vNF = Currency::FromRaw(t.vProd.raw - t.vDesc.raw + t.vST.raw + t.vIPI.raw);
  n.Total.ICMSTot = t;
}

// The alerts and the XML are both read from the generator after GerarXml has run. Pass null for
// alertas when only the XML matters.
std::string XmlDaNota(TNFe& n, std::string* alertas) {
  TNFeW w(n);
  w.GerarXml();
  if (alertas) *alertas = w.Gerador().ListaDeAlertasTexto();
  return w.Gerador().ArquivoFormatoXML();
}

// ---------------------------------------------------------------------------
// The fixture set

namespace {

// One item per situation of the normal regime, each with the values its
// group asks for.
void ItensRegimeNormal(TNFe& n) {
  // Drops the base item, so the note holds just the situations listed below. The CRT must be the
  // normal regime, or AdicionarItem would fill CSOSN instead of the 18% ICMS that the code below
  // starts from.
  n.Det.Clear();
  struct Caso {
    TVURuCSTIcms cst;
    const char* nome;
  };
  const Caso casos[] = {{cst00, "CST 00"},       {cst10, "CST 10"},       {cst20, "CST 20"},
                        {cst30, "CST 30"},       {cst40, "CST 40"},       {cst41, "CST 41"},
                        {cst50, "CST 50"},       {cst51, "CST 51"},       {cst60, "CST 60"},
                        {cst70, "CST 70"},       {cst90, "CST 90"},       {cstPart10, "PART 10"},
                        {cstPart90, "PART 90"},  {cstRep41, "REPASSE 41"}, {cstRep60, "REPASSE 60"}};
  for (const Caso& c : casos) {
    TDetCollectionItem& d = AdicionarItem(n, std::string("ITEM ") + c.nome, 100);
    TICMS& i = d.Imposto.ICMS;
    i.CST = c.cst;
    const bool proprio = c.cst == cst00 || c.cst == cst10 || c.cst == cst20 || c.cst == cst51 ||
                         c.cst == cst70 || c.cst == cst90 || c.cst == cstPart10 || c.cst == cstPart90;
    // AdicionarItem gave the item a base of 100 and a tax of 18. Situations without ICMS of their
    // own must lose them, or RecalcularTotais would count them in vBC and vICMS.
    if (!proprio) {
      i.vBC = {};
      i.pICMS = {};
      i.vICMS = {};
    }
    const bool st = c.cst == cst10 || c.cst == cst30 || c.cst == cst70 || c.cst == cst90 ||
                    c.cst == cstPart10 || c.cst == cstPart90;
    // The 40% margin lifts the base from 100 to 140. At 18% that is 25.20, less the 18.00 of the
    // operation itself, which leaves 7.20.
    if (st) {
      i.modBCST = dbisMargemValorAgregado;
      i.pMVAST = M(40);
      i.vBCST = M(140);
      i.pICMSST = M(18);
      i.vICMSST = M(7.2);
    }
    switch (c.cst) {
      case cst10:
        i.vBCFCP = M(100); i.pFCP = M(2); i.vFCP = M(2);
        // 2% of 140 is 2.80, less the 2.00 of the line above, giving 0.80.
        i.vBCFCPST = M(140); i.pFCPST = M(2); i.vFCPST = M(0.8);
        break;
      case cst20:
        i.pRedBC = M(33.3333);
        i.vICMSDeson = M(6);
        i.motDesICMS = mdiOutros;
        break;
      case cst30:
        i.vICMSDeson = M(18);
        i.motDesICMS = mdiOutros;
        break;
      case cst40:
        i.vICMSDeson = M(18);
        i.motDesICMS = mdiOutros;
        break;
      case cst51:
        i.pRedBC = M(0);
        // 33.33% of the 18.00 is deferred, rounded to 6.00, so vICMS is overwritten with the
        // remaining 12.00.
        i.vICMSOp = M(18); i.pDif = M(33.33); i.vICMSDif = M(6); i.vICMS = M(12);
        i.pFCPDif = M(10); i.vFCPDif = M(0.2); i.vFCPEfet = M(1.8);
        break;
      case cst60:
        // Substituto and retained tax together make 18% of the base: 10 + 8 = 18.
        i.vBCSTRet = M(100); i.pST = M(18); i.vICMSSubstituto = M(10); i.vICMSSTRet = M(8);
        i.vBCFCPSTRet = M(100); i.pFCPSTRet = M(2); i.vFCPSTRet = M(2);
        // The effective base is 100 reduced by 10%, and 18% of 90 is 16.20.
        i.pRedBCEfet = M(10); i.vBCEfet = M(90); i.pICMSEfet = M(18); i.vICMSEfet = M(16.2);
        break;
      case cst70:
        i.pRedBC = M(10);
        i.vBCFCP = M(90); i.pFCP = M(2); i.vFCP = M(1.8);
        i.vICMSSTDeson = M(3); i.motDesICMSST = mdiOutros;
        break;
      case cst90:
        i.pRedBC = M(5);
        i.vBCFCP = M(95); i.pFCP = M(2); i.vFCP = M(1.9);
        break;
      case cstPart10:
      case cstPart90:
        i.pBCOp = M(100);
        i.UFST = "RJ";
        break;
      case cstRep41:
      case cstRep60:
        i.vBCSTRet = M(100); i.vICMSSTRet = M(8);
        i.vBCSTDest = M(100); i.vICMSSTDest = M(12);
        break;
      // cst00, cst41 and cst50 need nothing more than the steps before the switch left them.
      default: break;
    }
  }
}

// Needs a note whose CRT is Simples Nacional, so that AdicionarItem leaves CST and the 18% values
// unset. The base item is removed here too.
void ItensSimples(TNFe& n) {
  n.Det.Clear();
  const TVURuCSOSNIcms casos[] = {csosn101, csosn102, csosn103, csosn201, csosn202,
                                  csosn203, csosn300, csosn400, csosn500, csosn900};
  for (TVURuCSOSNIcms c : casos) {
    TDetCollectionItem& d = AdicionarItem(n, "ITEM CSOSN " + CSOSNIcmsParaCodigo(c), 50);
    TICMS& i = d.Imposto.ICMS;
    i.CSOSN = c;
    if (c == csosn101 || c == csosn201 || c == csosn900) {
      i.pCredSN = M(2.56);
      // 2.56% of the item's 50.00.
      i.vCredICMSSN = M(1.28);
    }
    if (c == csosn201 || c == csosn202 || c == csosn203 || c == csosn900) {
      i.modBCST = dbisMargemValorAgregado;
      i.pMVAST = M(35);
      i.vBCST = M(67.5);
      i.pICMSST = M(18);
      // A 35% margin makes the base 67.50; 18% of it is 12.15, less 9.00 on the original 50.00,
      // giving 3.15.
      i.vICMSST = M(3.15);
      i.vBCFCPST = M(67.5);
      i.pFCPST = M(2);
      i.vFCPST = M(1.35);
    }
    if (c == csosn500) {
      i.vBCSTRet = M(50); i.pST = M(18); i.vICMSSubstituto = M(5); i.vICMSSTRet = M(4);
    }
    // The only code in this list that also carries ICMS of its own.
    if (c == csosn900) {
      i.modBC = dbiValorOperacao;
      i.vBC = M(50);
      i.pICMS = M(18);
      i.vICMS = M(9);
    }
  }
}

// Adds to the base item instead of clearing it, so these become items 2 to 4. AdicionarItem's PIS
// and COFINS situations are replaced on each.
void ImpostosDoItem(TNFe& n) {
  // IPI taxed by rate, by quantity and not taxed; PIS and COFINS in each form.
  TDetCollectionItem& a = AdicionarItem(n, "BEBIDA IMPORTADA", 80);
  a.Prod.CFOP = "3102";
  a.Imposto.IPI.CST = ipi50;
  a.Imposto.IPI.vBC = M(80);
  a.Imposto.IPI.pIPI = M(10);
  a.Imposto.IPI.vIPI = M(8);
  a.Imposto.II.vBc = M(80);
  a.Imposto.II.vII = M(8);
  a.Imposto.PIS.CST = pis01;
  a.Imposto.PIS.vBC = M(80);
  a.Imposto.PIS.pPIS = M(1.65);
  a.Imposto.PIS.vPIS = M(1.32);
  a.Imposto.COFINS.CST = cof01;
  a.Imposto.COFINS.vBC = M(80);
  a.Imposto.COFINS.pCOFINS = M(7.6);
  a.Imposto.COFINS.vCOFINS = M(6.08);
  a.Imposto.vTotTrib = M(20);

  TDetCollectionItem& b = AdicionarItem(n, "CIGARRO", 10);
  b.Imposto.IPI.CST = ipi99;
  b.Imposto.IPI.cEnq = "101";
  // Taxed per unit: one unit at 1.50, with no base or percentage. PIS and COFINS below follow the
  // same pattern with their own unit rates.
  b.Imposto.IPI.qUnid = M(1);
  b.Imposto.IPI.vUnid = M(1.5);
  b.Imposto.IPI.vIPI = M(1.5);
  b.Imposto.PIS.CST = pis03;
  b.Imposto.PIS.qBCProd = M(1);
  b.Imposto.PIS.vAliqProd = M(0.1);
  b.Imposto.PIS.vPIS = M(0.1);
  b.Imposto.COFINS.CST = cof03;
  b.Imposto.COFINS.qBCProd = M(1);
  b.Imposto.COFINS.vAliqProd = M(0.5);
  b.Imposto.COFINS.vCOFINS = M(0.5);
  b.Imposto.PISST.vBc = M(10);
  b.Imposto.PISST.pPis = M(1.65);
  // 1.65% of 10.00 is 0.165, rounded to 0.17. RecalcularTotais reads only the PIS and COFINS
  // groups, so the ST amounts stay out of vPIS and vCOFINS.
  b.Imposto.PISST.vPIS = M(0.17);
  b.Imposto.PISST.indSomaPISST = ispPISSTNaoCompoe;
  b.Imposto.COFINSST.vBC = M(10);
  b.Imposto.COFINSST.pCOFINS = M(7.6);
  b.Imposto.COFINSST.vCOFINS = M(0.76);
  b.Imposto.COFINSST.indSomaCOFINSST = iscCOFINSSTNaoCompoe;

  TDetCollectionItem& c = AdicionarItem(n, "AGUA MINERAL", 3);
  c.Imposto.IPI.CST = ipi53;
  c.Imposto.PIS.CST = pis99;
  c.Imposto.PIS.vBC = M(3);
  c.Imposto.PIS.pPIS = M(0.65);
  c.Imposto.PIS.vPIS = M(0.02);
  c.Imposto.COFINS.CST = cof99;
  c.Imposto.ICMSUFDest.vBCUFDest = M(3);
  c.Imposto.ICMSUFDest.vBCFCPUFDest = M(3);
  c.Imposto.ICMSUFDest.pFCPUFDest = M(2);
  c.Imposto.ICMSUFDest.pICMSUFDest = M(18);
  c.Imposto.ICMSUFDest.pICMSInter = M(12);
  c.Imposto.ICMSUFDest.pICMSInterPart = M(100);
  c.Imposto.ICMSUFDest.vFCPUFDest = M(0.06);
  // The difference between the 18% and 12% rates, 6% of 3.00, with the whole share going to the
  // destination.
  c.Imposto.ICMSUFDest.vICMSUFDest = M(0.18);
  c.pDevol = M(50);
  c.vIPIDevol = M(0);
  // The ampersand cannot stand raw in XML text, so this item makes the writer deal with it.
  c.infAdProd = "Devolucao parcial & troca";
}

// Call after RecalcularTotais: the invoice, the instalments and the payment copy vNF and do not
// follow later changes.
void GruposDeFechamento(TNFe& n) {
  TTransp& t = n.Transp;
  t.modFrete = mfContaEmitente;
  t.Transporta.CNPJCPF = "11222333000181";
  t.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
  t.Transporta.IE = "ISENTO";
  t.Transporta.xEnder = "RODOVIA DOS BANDEIRANTES KM 20";
  t.Transporta.xMun = "JUNDIAI";
  t.Transporta.UF = "SP";
  t.veicTransp.placa = "ABC1D23";
  t.veicTransp.UF = "SP";
  t.veicTransp.RNTC = "12345678";
  TreboqueCollectionItem* r = t.Reboque.New();
  r->placa = "XYZ9A87";
  r->UF = "SP";
  TVolCollectionItem* v = t.Vol.New();
  v->qVol = 3;
  v->esp = "CAIXA";
  v->marca = "EXEMPLO";
  v->nVol = "1-3";
  v->pesoL = M(30.5);
  v->pesoB = M(32);
  v->Lacres.New()->nLacre = "L0001";

  n.Cobr.Fat.nFat = "123";
  n.Cobr.Fat.vOrig = n.Total.ICMSTot.vNF;
  n.Cobr.Fat.vLiq = n.Total.ICMSTot.vNF;
  for (int k = 1; k <= 2; ++k) {
    TDupCollectionItem* d = n.Cobr.Dup.New();
    d->nDup = "00" + std::to_string(k);
    // The month comes from the counter, so the instalments fall due on 15 February and 15 March
    // 2024.
    d->dVenc = EncodeDate(2024, 1 + k, 15);
    // Integer division of the raw amount. Here 127.50 splits into two of 63.75; an odd raw total
    // would leave the instalments one unit short of it.
    d->vDup = Currency::FromRaw(n.Total.ICMSTot.vNF.raw / 2);
  }
  // Removes the no-payment entry that PreencherNotaBase added.
  n.pag.Clear();
  TpagCollectionItem* p = n.pag.New();
  p->indPag = ipPrazo;
  p->tPag = fpBoletoBancario;
  p->vPag = n.Total.ICMSTot.vNF;

  n.InfAdic.infAdFisco = "Documento emitido por ME ou EPP";
  n.InfAdic.infCpl = "Pedido 4711; entregar nos fundos";
  TobsContCollectionItem* oc = n.InfAdic.obsCont.New();
  oc->xCampo = "Garcom";
  oc->xTexto = "Joao";
  TobsFiscoCollectionItem* of = n.InfAdic.obsFisco.New();
  // The surrounding blanks are part of the data; trimming them here would change what the writer
  // is given.
  of->xCampo = " Regime ";
  of->xTexto = "Especial";
  TprocRefCollectionItem* pr = n.InfAdic.procRef.New();
  pr->nProc = "PROC123";
  pr->indProc = ipSEFAZ;
  n.compra.xPed = "4711";
  n.compra.xCont = "CONTRATO 9";
  n.autXML.New()->CNPJCPF = "11222333000181";
  n.Entrega.CNPJCPF = "11222333000181";
  n.Entrega.xNome = "EMPRESA CLIENTE LTDA";
  n.Entrega.xLgr = "RUA DA ENTREGA";
  n.Entrega.nro = "5";
  n.Entrega.xBairro = "MOOCA";
  n.Entrega.cMun = 3550308;
  n.Entrega.xMun = "SAO PAULO";
  n.Entrega.UF = "SP";
  n.infRespTec.CNPJ = "11222333000181";
  n.infRespTec.xContato = "Suporte Quorvi";
  n.infRespTec.email = "suporte@quorvi.com.br";
  n.infRespTec.fone = "1133334444";
}

// Each function expects an empty note and begins with PreencherNotaBase. The lambdas capture
// nothing, so they can be run in any order and more than once, on a new note each time.
std::vector<NotaFixture> MontarFixtures() {
  std::vector<NotaFixture> v;
  v.push_back({"nfce_simples_pagamentos", [](TNFe& n) {
    PreencherNotaBase(n, 65, crtSimplesNacional);
    AdicionarItem(n, "SUCO DE LARANJA", 8.5);
    AdicionarItem(n, "SOBREMESA", 12);
    RecalcularTotais(n);
    // The base payment of 25.00 must go. The three payments below make 50.50, which less 5.00
    // change equals the 45.50 of the items.
    n.pag.Clear();
    TpagCollectionItem* dinheiro = n.pag.New();
    dinheiro->indPag = ipVista;
    dinheiro->tPag = fpDinheiro;
    dinheiro->vPag = M(20);
    TpagCollectionItem* credito = n.pag.New();
    credito->tPag = fpCartaoCredito;
    credito->vPag = M(20);
    credito->tpIntegra = tiPagIntegrado;
    credito->CNPJ = "11222333000181";
    credito->tBand = bcMasterCard;
    credito->cAut = "A1B2C3";
    TpagCollectionItem* debito = n.pag.New();
    debito->tPag = fpCartaoDebito;
    debito->vPag = M(10.5);
    debito->tpIntegra = tiPagNaoIntegrado;
    n.pag.vTroco = M(5);
  }});
  v.push_back({"nfce_normal_consumidor_cpf", [](TNFe& n) {
    PreencherNotaBase(n, 65, crtRegimeNormal);
    n.Dest.CNPJCPF = "123.456.789-09";
    n.Dest.xNome = "CONSUMIDOR IDENTIFICADO";
    n.Dest.indIEDest = inNaoContribuinte;
    TDetCollectionItem& d = AdicionarItem(n, "REFRIGERANTE LATA", 6);
    d.Imposto.ICMS.CST = cst60;
    // Cleared before the totals, so only the base item's 4.50 counts as ICMS.
    d.Imposto.ICMS.vBC = {};
    d.Imposto.ICMS.pICMS = {};
    d.Imposto.ICMS.vICMS = {};
    d.Prod.CEST = "03.007.00";
    d.Prod.CFOP = "5405";
    RecalcularTotais(n);
    // The base payment was 25.00; it now has to cover 31.00.
    n.pag.Items(0)->vPag = n.Total.ICMSTot.vNF;
    n.InfAdic.infCpl = "Mesa 12; atendente Maria";
  }});
  v.push_back({"nfe_normal_cst", [](TNFe& n) {
    PreencherNotaBase(n, 55, crtRegimeNormal);
    // The base item is discarded inside this call. The totals then cover fifteen items of 100 plus
    // six ST amounts of 7.20, or 1543.20.
    ItensRegimeNormal(n);
    RecalcularTotais(n);
  }});
  v.push_back({"nfe_simples_csosn", [](TNFe& n) {
    PreencherNotaBase(n, 55, crtSimplesNacional);
    ItensSimples(n);
    RecalcularTotais(n);
  }});
  v.push_back({"nfe_impostos_e_fechamento", [](TNFe& n) {
    PreencherNotaBase(n, 55, crtRegimeNormal);
    ImpostosDoItem(n);
    RecalcularTotais(n);
    GruposDeFechamento(n);
  }});
  v.push_back({"nfe_servico_issqn", [](TNFe& n) {
    PreencherNotaBase(n, 55, crtRegimeNormal);
    n.Emit.IM = "12345";
    n.Emit.CNAE = "5611201";
    TDetCollectionItem& d = AdicionarItem(n, "SERVICO DE BUFFET", 500);
    d.Prod.NCM = "00";
    d.Prod.CFOP = "5933";
    d.Imposto.ISSQN.vBC = M(500);
    d.Imposto.ISSQN.vAliq = M(5);
    d.Imposto.ISSQN.vISSQN = M(25);
    d.Imposto.ISSQN.cMunFG = 3550308;
    d.Imposto.ISSQN.cListServ = "17.11";
    d.Imposto.ISSQN.indISS = iiExigivel;
    d.Imposto.ISSQN.indIncentivo = iiNao;
    // Resets the ICMS that AdicionarItem filled, leaving ISSQN as this item's tax. It has to
    // precede RecalcularTotais, or 90.00 of ICMS on the service would enter the totals.
    d.Imposto.ICMS = TICMS();
    RecalcularTotais(n);
    // RecalcularTotais writes only ICMSTot, so the service totals and the withheld taxes are set
    // by hand and must match the ISSQN item above.
    n.Total.ISSQNtot.vServ = M(500);
    n.Total.ISSQNtot.vBC = M(500);
    n.Total.ISSQNtot.vISS = M(25);
    n.Total.ISSQNtot.dCompet = EncodeDate(2024, 1, 15);
    n.Total.ISSQNtot.cRegTrib = RTISSMEEPP;
    n.Total.retTrib.vRetPIS = M(3.25);
    n.Total.retTrib.vRetCOFINS = M(15);
  }});
  v.push_back({"nfe_destinatario_estrangeiro", [](TNFe& n) {
    PreencherNotaBase(n, 55, crtRegimeNormal);
    TDest& d = n.Dest;
    // The base note gave the recipient a CNPJ; it is removed so that idEstrangeiro alone
    // identifies the buyer. The address below overwrites every field EnderecoSP had filled.
    d.CNPJCPF.clear();
    d.idEstrangeiro = "P123456789";
    d.xNome = "FOREIGN FOODS INC";
    d.EnderDest.xLgr = "MAIN STREET";
    d.EnderDest.nro = "1";
    d.EnderDest.xBairro = "DOWNTOWN";
    d.EnderDest.cMun = 0;
    d.EnderDest.xMun = "MIAMI";
    d.EnderDest.UF = "FL";
    d.EnderDest.CEP = 0;
    d.EnderDest.cPais = 2496;
    d.EnderDest.xPais = "ESTADOS UNIDOS";
    d.EnderDest.fone = "";
    n.Ide.idDest = doExterior;
    n.Ide.indFinal = cfNao;
    // Changes the base item in place. Items counts from 0, although nItem starts at 1.
    TDetCollectionItem& i = *n.Det.Items(0);
    i.Prod.CFOP = "7101";
    i.Imposto.ICMS.CST = cst41;
    i.Imposto.ICMS.vBC = {};
    i.Imposto.ICMS.pICMS = {};
    i.Imposto.ICMS.vICMS = {};
    RecalcularTotais(n);
    n.exporta.UFSaidaPais = "SP";
    n.exporta.xLocExporta = "PORTO DE SANTOS";
    n.exporta.xLocDespacho = "ARMAZEM 3";
  }});
  return v;
}

}  // namespace

// The list is built on the first call and kept until the program ends, so the reference stays
// valid and callers share the same entries.
const std::vector<NotaFixture>& FixturesNFe() {
  static const std::vector<NotaFixture> f = MontarFixtures();
  return f;
}
