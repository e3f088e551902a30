#include "VURuECFDadosRZ.h"

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

TVURuECFDadosRZ::TVURuECFDadosRZ() { Clear(); }

void TVURuECFDadosRZ::SetDataDoMovimento(TDateTime Value) { fsDataDoMovimento = DateOf(Value); }

void TVURuECFDadosRZ::Clear() {
  fsTotalizadoresNaoFiscais.Clear();
  fsRelatorioGerencial.Clear();
  fsMeiosDePagamento.Clear();
  // The views first: their records belong to TodasAliquotas.
  fsICMS.Clear();
  fsISSQN.Clear();
  fsTodasAliquotas.Clear();

  for (std::int32_t* contador :
       {&COO, &GNF, &CRO, &CRZ, &CCF, &CFD, &CDC, &NCN, &GRG, &GNFC, &CCDC, &CFC})
    *contador = -1;
  for (double* valor :
       {&ValorGrandeTotal, &ValorVendaBruta, &CancelamentoICMS, &DescontoICMS, &TotalISSQN,
        &TotalICMS, &CancelamentoISSQN, &CancelamentoOPNF, &DescontoISSQN, &DescontoOPNF,
        &VendaLiquida, &AcrescimoICMS, &AcrescimoISSQN, &AcrescimoOPNF,
        &SubstituicaoTributariaICMS, &IsentoICMS, &NaoTributadoICMS,
        &SubstituicaoTributariaISSQN, &IsentoISSQN, &NaoTributadoISSQN, &TotalOperacaoNaoFiscal,
        &TotalTroco})
    *valor = -1;
  DataDaImpressora = 0;
  DataHoraEmissao = 0;
  fsDataDoMovimento = 0;
  NumeroDeSerie.clear();
  NumeroDeSerieMFD.clear();
  NumeroDoECF.clear();
  NumeroDaLoja.clear();
  NumeroCOOInicial.clear();
}

void TVURuECFDadosRZ::AdicionaAliquota(TVURuECFAliquota* AliqZ) {
  fsTodasAliquotas.Add(AliqZ);
  if (AliqZ->GetTipo() == 'S')
    fsISSQN.Add(AliqZ);
  else
    fsICMS.Add(AliqZ);
}

namespace {

// -1 marks an amount the printer did not report.
bool Conhecido(double Valor) { return Valor > -1; }

// The list's sum, or -1 (still unknown) when it is empty.
template <class Lista>
double SomaDosTotais(const Lista& L) {
  if (L.Count() == 0) return -1;
  double soma = 0;
  for (const auto* r : L) soma += r->Total;
  return soma;
}

}  // namespace

void TVURuECFDadosRZ::CalculaValoresVirtuais() {
  if (TotalOperacaoNaoFiscal < 0) TotalOperacaoNaoFiscal = SomaDosTotais(fsTotalizadoresNaoFiscais);
  if (TotalICMS < 0) TotalICMS = SomaDosTotais(fsICMS);
  if (TotalISSQN < 0) TotalISSQN = SomaDosTotais(fsISSQN);

  if (ValorVendaBruta < 0) {
    double bruta = 0;
    for (double v : {IsentoICMS, NaoTributadoICMS, SubstituicaoTributariaICMS, DescontoICMS,
                     CancelamentoICMS, IsentoISSQN, NaoTributadoISSQN,
                     SubstituicaoTributariaISSQN, DescontoISSQN, CancelamentoISSQN})
      if (Conhecido(v)) bruta += v;
    for (const auto* a : fsTodasAliquotas) bruta += a->Total;
    if (bruta > 0) ValorVendaBruta = bruta;
  }

  if (VendaLiquida < 0 && Conhecido(ValorVendaBruta)) {
    double liquida = ValorVendaBruta;
    for (double v : {CancelamentoICMS, DescontoICMS, TotalISSQN, CancelamentoISSQN, DescontoISSQN,
                     SubstituicaoTributariaISSQN, NaoTributadoISSQN, IsentoISSQN})
      if (Conhecido(v)) liquida -= v;
    VendaLiquida = liquida;
  }
}

namespace {

// Builds the lines; every one ends with CR LF.
class TextoRZ {
 public:
  void Linha(const std::string& L) {
    fTexto += L;
    fTexto += "\r\n";
  }
  // One empty line before every header but the first; the one that closes the
  // non-fiscal block already stands there for the header after it.
  void Secao(const std::string& Nome) {
    if (!fTexto.empty() && !fTexto.ends_with("\r\n\r\n")) Linha("");
    Linha("[" + Nome + "]");
  }
  void Chave(const std::string& Nome, const std::string& Valor) { Linha(Nome + " = " + Valor); }
  void Data(const std::string& Nome, TDateTime Valor, const char* Formato) {
    if (Valor > 0) Chave(Nome, FormatDateTime(Formato, Valor, FormatoECF()));
  }
  void Texto(const std::string& Nome, const AnsiString& Valor) {
    if (!Valor.empty()) Chave(Nome, BytesAnsiParaTexto(Valor));
  }
  void Contador(const std::string& Nome, std::int32_t Valor) {
    if (Valor >= 0) Chave(Nome, FormatFloat("000000", Valor, FormatoECF()));
  }
  void Valor(const std::string& Nome, double V) {
    if (Conhecido(V)) Chave(Nome, Quantia(V));
  }
  // Amounts of the reduction round their half cent up, as the printers print them.
  static std::string Quantia(double V) {
    return FormatFloat("0.00", ArredondarPara(V, -2), FormatoECF());
  }
  static std::string Uso(std::int32_t V) { return FormatFloat("0000", V, FormatoECF()); }
  static std::string Indice(const std::string& I) { return CompletarDireita(I, 2); }

  std::string fTexto;
};

}  // namespace

std::string TVURuECFDadosRZ::MontaDadosReducaoZ() const {
  TextoRZ t;
  t.Secao("ECF");
  t.Data("DataECF", DataDaImpressora, "dd/mm/yy");
  t.Data("DataMovimento", fsDataDoMovimento, "dd/mm/yy");
  t.Data("DataHoraEmissao", DataHoraEmissao, "dd/mm/yy hh:nn:ss");
  t.Texto("NumSerie", NumeroDeSerie);
  t.Texto("NumSerieMFD", NumeroDeSerieMFD);
  t.Texto("NumECF", NumeroDoECF);
  t.Texto("NumLoja", NumeroDaLoja);
  t.Texto("NumCOOInicial", NumeroCOOInicial);
  t.Contador("NumCOO", COO);
  t.Contador("NumCRZ", CRZ);
  t.Contador("NumCRO", CRO);
  t.Contador("NumGNF", GNF);
  t.Contador("NumCCF", CCF);
  t.Contador("NumCFD", CFD);
  t.Contador("NumCDC", CDC);
  t.Contador("NumGRG", GRG);
  // Readers look the counter up under either key.
  t.Contador("NumNFC", GNFC);
  t.Contador("NumGNFC", GNFC);
  t.Contador("NumCFC", CFC);
  t.Contador("NumNCN", NCN);
  t.Contador("NumCCDC", CCDC);

  t.Secao("Totalizadores");
  t.Valor("VendaBruta", ValorVendaBruta);
  t.Valor("VendaLiquida", VendaLiquida);
  t.Valor("GrandeTotal", ValorGrandeTotal);
  t.Valor("TotalDescontos", DescontoICMS);
  t.Valor("TotalCancelamentos", CancelamentoICMS);
  t.Valor("TotalAcrescimos", AcrescimoICMS);
  t.Valor("TotalDescontosISSQN", DescontoISSQN);
  t.Valor("TotalCancelamentosISSQN", CancelamentoISSQN);
  t.Valor("TotalAcrescimosISSQN", AcrescimoISSQN);
  t.Valor("TotalNaoFiscal", TotalOperacaoNaoFiscal);
  t.Valor("TotalDescontosOPNF", DescontoOPNF);
  t.Valor("TotalCancelamentosOPNF", CancelamentoOPNF);
  t.Valor("TotalAcrescimosOPNF", AcrescimoOPNF);
  t.Valor("TotalTroco", TotalTroco);

  if (fsTodasAliquotas.Count() > 0) {
    t.Secao("Aliquotas");
    int posicao = 0;
    for (const auto* a : fsTodasAliquotas) {
      ++posicao;
      // The key: place, type and the rate in hundredths of a percent (1800 = 18 %).
      const double centesimos = ArredondarMeioPar(a->Aliquota * 100, 0);
      t.Chave(FormatFloat("00", posicao, FormatoECF()) + a->GetTipo() +
                  InteiroComZeros(static_cast<std::int64_t>(centesimos), 4),
              TextoRZ::Quantia(a->Total));
    }
  }

  t.Secao("OutrasICMS");
  t.Valor("TotalICMS", TotalICMS);
  t.Valor("TotalISSQN", TotalISSQN);
  t.Valor("TotalSubstituicaoTributaria", SubstituicaoTributariaICMS);
  t.Valor("TotalNaoTributado", NaoTributadoICMS);
  t.Valor("TotalIsencao", IsentoICMS);
  t.Valor("TotalSubstituicaoTributariaISSQN", SubstituicaoTributariaISSQN);
  t.Valor("TotalNaoTributadoISSQN", NaoTributadoISSQN);
  t.Valor("TotalIsencaoISSQN", IsentoISSQN);

  if (fsTotalizadoresNaoFiscais.Count() > 0) {
    t.Secao("NaoFiscais");
    for (const auto* n : fsTotalizadoresNaoFiscais)
      t.Chave(TextoRZ::Indice(n->Indice) + "_" + n->Descricao, TextoRZ::Quantia(n->Total));
    for (const auto* n : fsTotalizadoresNaoFiscais)
      t.Chave("CON_" + n->Descricao, TextoRZ::Uso(n->Contador));
  }
  t.Linha("");

  if (fsRelatorioGerencial.Count() > 0) {
    t.Secao("RelatoriosGerenciais");
    for (const auto* r : fsRelatorioGerencial)
      t.Chave(TextoRZ::Indice(r->Indice) + "_" + r->Descricao, TextoRZ::Uso(r->Contador));
  }

  if (fsMeiosDePagamento.Count() > 0) {
    t.Secao("MeiosDePagamento");
    for (const auto* m : fsMeiosDePagamento)
      t.Chave(TextoRZ::Indice(m->Indice) + "_" + m->Descricao, TextoRZ::Quantia(m->Total));
  }
  return t.fTexto;
}
