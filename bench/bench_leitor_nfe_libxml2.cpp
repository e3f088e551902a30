// The NF-e reader beside libxml2 on the same note: a supplier's NF-e of 99, 990
// and 4,950 items as other programs write it (indented, every item with its
// product, ICMS, IPI, PIS and COFINS groups and a short additional text). The
// reader fills the model; libxml2 parses the text into a tree (network and
// entities off) and a walk copies out every element's text and every attribute,
// which is what a reader built on it would do at the least.
//
//   taskset -c N build-release/bench/bench_leitor_nfe_libxml2
// Compare real_time of BM_TNFeR/N with BM_LibXml2LeituraCompleta/N.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "VURuLeitor.h"
#include "VURuNFe.h"
#include "VURuNFeR.h"

namespace {

std::string Nota(int itens) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n<NFe>\r\n"
      "<infNFe versao=\"4.00\" Id=\"NFe35240112345678000195550010000000011000000016\">\r\n"
      "<ide><cUF>35</cUF><cNF>00000001</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>"
      "<nNF>1</nNF><dhEmi>2024-01-15T12:30:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
      "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>6</cDV><tpAmb>1</tpAmb>"
      "<finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres><procEmi>0</procEmi>"
      "<verProc>ERP 5.2</verProc></ide>\r\n"
      "<emit><CNPJ>12345678000195</CNPJ><xNome>DISTRIBUIDORA D&apos;OESTE DE BEBIDAS LTDA</xNome>"
      "<xFant>D&apos;OESTE</xFant><enderEmit><xLgr>RUA DAS INDUSTRIAS</xLgr><nro>1000</nro>"
      "<xBairro>DISTRITO INDUSTRIAL</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
      "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit>"
      "<IE>111222333444</IE><CRT>3</CRT></emit>\r\n"
      "<dest><CNPJ>11222333000181</CNPJ><xNome>RESTAURANTE BOM SABOR LTDA</xNome><enderDest>"
      "<xLgr>AVENIDA PAULISTA</xLgr><nro>900</nro><xBairro>BELA VISTA</xBairro><cMun>3550308</cMun>"
      "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
      "</enderDest><indIEDest>1</indIEDest><IE>123456789012</IE></dest>\r\n";
  for (int i = 1; i <= itens; ++i) {
    const std::string n = std::to_string(i);
    x += "<det nItem=\"" + n + "\">\r\n"
         "  <prod><cProd>" + std::to_string(100000 + i) + "</cProd><cEAN>7891234567895</cEAN>"
         "<xProd>CERVEJA PILSEN LATA 350ML CX C/12 &amp; BRINDE " + n + "</xProd><NCM>22030000</NCM>"
         "<CEST>0302100</CEST><CFOP>5405</CFOP><uCom>CX</uCom><qCom>2.0000</qCom>"
         "<vUnCom>39.9000000000</vUnCom><vProd>79.80</vProd><cEANTrib>7891234567895</cEANTrib>"
         "<uTrib>UN</uTrib><qTrib>24.0000</qTrib><vUnTrib>3.3250000000</vUnTrib><vDesc>1.80</vDesc>"
         "<indTot>1</indTot><xPed>PED-2024-0001</xPed><nItemPed>" + n + "</nItemPed></prod>\r\n"
         "  <imposto><vTotTrib>21.55</vTotTrib><ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC>"
         "<vBC>78.00</vBC><pICMS>18.0000</pICMS><vICMS>14.04</vICMS><modBCST>4</modBCST>"
         "<pMVAST>70.0000</pMVAST><vBCST>132.60</vBCST><pICMSST>18.0000</pICMSST><vICMSST>9.83</vICMSST>"
         "</ICMS10></ICMS><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"
         "<PIS><PISAliq><CST>01</CST><vBC>78.00</vBC><pPIS>1.6500</pPIS><vPIS>1.29</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>01</CST><vBC>78.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>5.93</vCOFINS>"
         "</COFINSAliq></COFINS></imposto>\r\n"
         "  <infAdProd>LOTE 2024" + n + " VAL 12/2024</infAdProd>\r\n</det>\r\n";
  }
  x += "<total><ICMSTot><vBC>1.00</vBC><vICMS>0.18</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
       "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
       "<vProd>1.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
       "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
       "<vOutro>0.00</vOutro><vNF>1.00</vNF></ICMSTot></total>\r\n"
       "<transp><modFrete>0</modFrete><vol><qVol>10</qVol><esp>CAIXA</esp><pesoL>100.000</pesoL>"
       "<pesoB>110.000</pesoB></vol></transp>\r\n"
       "<cobr><fat><nFat>1</nFat><vOrig>1.00</vOrig><vLiq>1.00</vLiq></fat><dup><nDup>001</nDup>"
       "<dVenc>2024-02-15</dVenc><vDup>1.00</vDup></dup></cobr>\r\n"
       "<pag><detPag><tPag>15</tPag><vPag>1.00</vPag></detPag></pag>\r\n"
       "<infAdic><infCpl>PEDIDO 2024-0001 &#8211; ENTREGA AGENDADA</infCpl></infAdic>\r\n"
       "</infNFe>\r\n</NFe>\r\n<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009</verAplic>"
       "<chNFe>35240112345678000195550010000000011000000016</chNFe><dhRecbto>2024-01-15T12:31:00-03:00</dhRecbto>"
       "<nProt>135240000000001</nProt><digVal>AAAA</digVal><cStat>100</cStat>"
       "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>\r\n</nfeProc>\r\n";
  return x;
}

const std::string& NotaDe(int itens) {
  static std::string notas[3];
  const int i = itens < 500 ? 0 : itens < 2000 ? 1 : 2;
  if (notas[i].empty()) notas[i] = Nota(itens);
  return notas[i];
}

void BM_TNFeR(benchmark::State& state) {
  const std::string& xml = NotaDe(int(state.range(0)));
  for (auto _ : state) {
    TNFe n;
    TNFeR r(n);
    r.Leitor().SetArquivo(xml);
    r.LerXml();
    benchmark::DoNotOptimize(n.Det.Count());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(xml.size()));
}

// Every element's text and every attribute value copied out of the tree.
void Percorrer(xmlNodePtr no, std::string& valor, std::size_t& soma) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr a = no->properties; a; a = a->next)
      if (a->children && a->children->content) {
        valor.assign(reinterpret_cast<const char*>(a->children->content));
        soma += valor.size();
      }
    xmlNodePtr filho = no->children;
    if (filho && filho->type == XML_TEXT_NODE && !filho->next) {
      valor.assign(reinterpret_cast<const char*>(filho->content));
      soma += valor.size();
    } else {
      Percorrer(filho, valor, soma);
    }
  }
}

void BM_LibXml2LeituraCompleta(benchmark::State& state) {
  const std::string& xml = NotaDe(int(state.range(0)));
  std::string valor;
  std::size_t soma = 0;
  for (auto _ : state) {
    xmlDocPtr d = xmlReadMemory(xml.data(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
    Percorrer(xmlDocGetRootElement(d), valor, soma);
    xmlFreeDoc(d);
  }
  benchmark::DoNotOptimize(soma);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(xml.size()));
}

BENCHMARK(BM_TNFeR)->Arg(99)->Arg(990)->Arg(4950)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2LeituraCompleta)->Arg(99)->Arg(990)->Arg(4950)->Unit(benchmark::kMillisecond);

}  // namespace
