// The NF-e reader on a supplier's note of 990 items (about 5 MB, each item with
// a long additional text), and on half and twice as many: the time per byte must stay the
// same, since items are cut from one text in a single pass.
//
//   build-release/bench/bench_leitor_nfe
// Compare bytes_per_second of the two sizes.

#include <benchmark/benchmark.h>

#include <string>

#include "VURuLeitor.h"
#include "VURuNFe.h"
#include "VURuNFeR.h"

namespace {

std::string NotaComItens(int itens) {
  std::string x =
      "<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe35240112345678000195550010000000011000000016\">"
      "<ide><cUF>35</cUF><mod>55</mod><dhEmi>2024-01-15T12:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
      "<emit><CNPJ>12345678000195</CNPJ><xNome>FORNECEDOR</xNome><enderEmit><cMun>3550308</cMun>"
      "</enderEmit><CRT>3</CRT></emit><dest><CNPJ>11222333000144</CNPJ><xNome>RESTAURANTE</xNome></dest>";
  const std::string texto(4600, 'x');
  for (int i = 1; i <= itens; ++i) {
    x += "<det nItem=\"" + std::to_string(i) + "\">\r\n<prod><cProd>P" + std::to_string(i) +
         "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO " + std::to_string(i) +
         "</xProd><NCM>22030000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
         "<vUnCom>3.2500000000</vUnCom><vProd>6.50</vProd><indTot>1</indTot></prod><imposto>"
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>6.50</vBC><pICMS>18.00</pICMS>"
         "<vICMS>1.17</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"
         "<PIS><PISAliq><CST>01</CST><vBC>6.50</vBC><pPIS>1.65</pPIS><vPIS>0.11</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>01</CST><vBC>6.50</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.49</vCOFINS>"
         "</COFINSAliq></COFINS></imposto><infAdProd>" + texto + "</infAdProd></det>\r\n";
  }
  x += "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
       "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><nProt>135240000000001</nProt></infProt>"
       "</protNFe></nfeProc>";
  return x;
}

void BM_TNFeR(benchmark::State& state) {
  const std::string xml = NotaComItens(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TNFe n;
    TNFeR r(n);
    r.Leitor().SetArquivo(xml);
    r.LerXml();
    benchmark::DoNotOptimize(n.Det.Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_TNFeR)->Arg(495)->Arg(990)->Arg(1980)->Unit(benchmark::kMillisecond);

}  // namespace
