// The Z-reduction data: its completion of unread totals and its text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "VURuECFDadosRZ.h"
#include "VURuPlataforma.h"

namespace {

// Makes a rate on the heap, and no test deletes it: the pointer goes straight into
// AdicionaAliquota and is the record's from then on. Tipo goes through its setter; 'T' sends the
// rate to the ICMS view and 'S' to the ISSQN view.
TVURuECFAliquota* NovaAliquota(double Aliquota, char Tipo, double Total) {
  auto* a = new TVURuECFAliquota();
  a->Aliquota = Aliquota;
  a->SetTipo(Tipo);
  a->Total = Total;
  return a;
}

// The text of a record in which nothing is known: these three headings stand even when empty, each
// followed by one empty line, while [Aliquotas], [NaoFiscais] and the later sections appear only
// with content.
const char* const kReducaoLimpa = "[ECF]\r\n\r\n[Totalizadores]\r\n\r\n[OutrasICMS]\r\n\r\n";

// The same constant is compared before filling and after Clear, so Clear has to bring back the
// state the constructor gives, not merely zeros.
TEST(DadosRZ, ClearedRecordGivesOnlyTheSections) {
  TVURuECFDadosRZ rz;
  EXPECT_EQ(rz.MontaDadosReducaoZ(), kReducaoLimpa);

  // Everything a reading filled goes, lists included.
  rz.COO = 10;
  rz.TotalTroco = 5;
  rz.NumeroDeSerie = "X1";
  rz.SetDataDoMovimento(EncodeDate(2024, 3, 5));
  // One rate of each kind, so that both tax views and the full list have something to lose.
  rz.AdicionaAliquota(NovaAliquota(18, 'T', 1));
  rz.AdicionaAliquota(NovaAliquota(5, 'S', 1));
  rz.TotalizadoresNaoFiscais().Add(new TVURuECFComprovanteNaoFiscal());
  rz.RelatorioGerencial().Add(new TVURuECFRelatorioGerencial());
  // New creates the item inside the list, whereas the two lists above take an object made by the
  // caller.
  rz.MeiosDePagamento().New();
  rz.Clear();
  EXPECT_EQ(rz.MontaDadosReducaoZ(), kReducaoLimpa);
  // -1 means "not read". Zero can't serve for that, since a counter of 0 is a real reading and is
  // printed as 000000.
  EXPECT_EQ(rz.COO, -1);
  EXPECT_EQ(rz.GetDataDoMovimento(), 0);
  // Counts can't be negative, so a sum of 0 proves that each list is empty.
  EXPECT_EQ(rz.ICMS().Count() + rz.ISSQN().Count() + rz.TodasAliquotas().Count(), 0);
  EXPECT_EQ(rz.TotalizadoresNaoFiscais().Count() + rz.RelatorioGerencial().Count() +
                rz.MeiosDePagamento().Count(), 0);
}

// The kinds are added in the order T, S, T so that numbering within a view differs from numbering
// over the whole list: the 7% rate is the third one added but gets Sequencia 2.
TEST(DadosRZ, RatesEnterTheirTaxViewNumberedThere) {
  TVURuECFDadosRZ rz;
  auto* icms = NovaAliquota(18, 'T', 0);
  auto* iss = NovaAliquota(5, 'S', 0);
  auto* icms2 = NovaAliquota(7, 'T', 0);
  rz.AdicionaAliquota(icms);
  rz.AdicionaAliquota(iss);
  rz.AdicionaAliquota(icms2);
  EXPECT_EQ(rz.TodasAliquotas().Count(), 3);
  // ASSERT stops the test here, because the indexing below would read past the end of a shorter
  // list.
  ASSERT_EQ(rz.ICMS().Count(), 2);
  ASSERT_EQ(rz.ISSQN().Count(), 1);
  // Pointers are compared, not values: the views must hold the very objects that were added.
  EXPECT_EQ(rz.ICMS()[0], icms);
  EXPECT_EQ(rz.ICMS()[1], icms2);
  EXPECT_EQ(rz.ISSQN()[0], iss);
  EXPECT_EQ(icms->Sequencia, 1);
  EXPECT_EQ(iss->Sequencia, 1);
  EXPECT_EQ(icms2->Sequencia, 2);
}

TEST(DadosRZ, BusinessDayKeepsTheDateOnly) {
  TVURuECFDadosRZ rz;
  // The time of 15:30 is given on purpose; it must be gone when the date is read back, leaving
  // midnight of the same day.
  rz.SetDataDoMovimento(EncodeDateTime(2024, 3, 4, 15, 30, 0, 0));
  EXPECT_EQ(rz.GetDataDoMovimento(), EncodeDate(2024, 3, 4));
}

// One case: preparar fills a fresh record, and the five amounts are what CalculaValoresVirtuais
// must leave in it. An expected -1 says the amount is still unknown.
struct CasoVirtuais {
  const char* nome;
  std::function<void(TVURuECFDadosRZ&)> preparar;
  double naoFiscal, icms, issqn, bruta, liquida;
};

TEST(DadosRZ, VirtualValuesFillOnlyWhatWasNotRead) {
  // The numbers in each row follow the struct's order: non-fiscal, ICMS, ISSQN, gross, net.
  const CasoVirtuais casos[] = {
      {"cleared", [](TVURuECFDadosRZ&) {}, -1, -1, -1, -1, -1},
      {"one ICMS rate", [](TVURuECFDadosRZ& r) { r.AdicionaAliquota(NovaAliquota(18, 'T', 100)); },
       -1, 100, -1, 100, 100},
      {"ISS rate leaves the ISS out of the net sale",
       [](TVURuECFDadosRZ& r) {
         // The gross sale is 60 + 40 = 100; the net sale takes the ISS total of 40 off again and
         // gives 60.
         r.AdicionaAliquota(NovaAliquota(18, 'T', 60));
         r.AdicionaAliquota(NovaAliquota(5, 'S', 40));
       },
       -1, 60, 40, 100, 60},
      {"amounts the printer gave, zeros included, stay",
       [](TVURuECFDadosRZ& r) {
         r.AdicionaAliquota(NovaAliquota(18, 'T', 100));
         // Zero is a reading, so the rate of 100 must not replace it. Testing for "not above zero"
         // instead of for -1 would break this case.
         r.TotalICMS = 0;
         r.ValorVendaBruta = 0;
         r.VendaLiquida = 0;
       },
       -1, 0, -1, 0, 0},
      {"net sale from a gross sale the printer gave",
       [](TVURuECFDadosRZ& r) {
         // 200 - 10 - 5 - 1 - 2 - 3 - 4 - 0 = 175. The ICMS substitution of 30 is not taken off,
         // and with no rates both tax totals stay at -1.
         r.ValorVendaBruta = 200;
         r.CancelamentoICMS = 10;
         r.DescontoICMS = 5;
         r.SubstituicaoTributariaICMS = 30;  // part of the net sale
         r.CancelamentoISSQN = 1;
         r.DescontoISSQN = 2;
         r.SubstituicaoTributariaISSQN = 3;
         r.NaoTributadoISSQN = 4;
         r.IsentoISSQN = 0;
       },
       -1, -1, -1, 200, 175},
      {"gross sale summed from the reported amounts",
       [](TVURuECFDadosRZ& r) {
         // The ten amounts add up to 55, and the rate brings the gross sale to 155. The net sale
         // takes off 49 and gives 106, keeping the ICMS exempt, untaxed and substitution amounts.
         // TotalISSQN is still -1 and must not slip into either sum as a number.
         r.IsentoICMS = 1;
         r.NaoTributadoICMS = 2;
         r.SubstituicaoTributariaICMS = 3;
         r.DescontoICMS = 4;
         r.CancelamentoICMS = 5;
         r.IsentoISSQN = 6;
         r.NaoTributadoISSQN = 7;
         r.SubstituicaoTributariaISSQN = 8;
         r.DescontoISSQN = 9;
         r.CancelamentoISSQN = 10;
         r.AdicionaAliquota(NovaAliquota(18, 'T', 100));
       },
       -1, 100, -1, 155, 155 - 5 - 4 - 10 - 9 - 8 - 7 - 6},
      {"non-fiscal totals of zero are a known zero",
       [](TVURuECFDadosRZ& r) {
         // This first totalizer keeps the Total it was built with and adds nothing; the zero of
         // the second is enough to turn the sum from unknown into 0.
         r.TotalizadoresNaoFiscais().Add(new TVURuECFComprovanteNaoFiscal());
         auto* n = new TVURuECFComprovanteNaoFiscal();
         n->Total = 0;
         r.TotalizadoresNaoFiscais().Add(n);
       },
       0, -1, -1, -1, -1},
      {"non-fiscal totals summed",
       [](TVURuECFDadosRZ& r) {
         // Both values and their sum, 19.75, are exact in binary, so no rounding enters the
         // comparison.
         for (double t : {12.5, 7.25}) {
           auto* n = new TVURuECFComprovanteNaoFiscal();
           n->Total = t;
           r.TotalizadoresNaoFiscais().Add(n);
         }
       },
       19.75, -1, -1, -1, -1},
  };
  for (const CasoVirtuais& c : casos) {
    // A new record for each case, since completed amounts would look like readings to the next
    // one.
    TVURuECFDadosRZ rz;
    c.preparar(rz);
    rz.CalculaValoresVirtuais();
    EXPECT_DOUBLE_EQ(rz.TotalOperacaoNaoFiscal, c.naoFiscal) << c.nome;
    EXPECT_DOUBLE_EQ(rz.TotalICMS, c.icms) << c.nome;
    EXPECT_DOUBLE_EQ(rz.TotalISSQN, c.issqn) << c.nome;
    EXPECT_DOUBLE_EQ(rz.ValorVendaBruta, c.bruta) << c.nome;
    EXPECT_DOUBLE_EQ(rz.VendaLiquida, c.liquida) << c.nome;
  }

  // An unknown amount must also be left out of the text, not printed as a negative number, so
  // completing an empty record changes nothing in it.
  TVURuECFDadosRZ limpo;
  limpo.CalculaValoresVirtuais();
  EXPECT_EQ(limpo.MontaDadosReducaoZ(), kReducaoLimpa);  // nothing became known
}

TEST(DadosRZ, OneRateText) {
  TVURuECFDadosRZ rz;
  // The key 01T1800 is the rate's position, its kind and the rate in hundredths: 18 x 100 = 1800.
  // No ISS was sold, so TotalISSQN stays unknown and has no line.
  rz.AdicionaAliquota(NovaAliquota(18, 'T', 100));
  rz.CalculaValoresVirtuais();
  EXPECT_EQ(rz.MontaDadosReducaoZ(),
            "[ECF]\r\n"
            "\r\n"
            "[Totalizadores]\r\n"
            "VendaBruta = 100,00\r\n"
            "VendaLiquida = 100,00\r\n"
            "\r\n"
            "[Aliquotas]\r\n"
            "01T1800 = 100,00\r\n"
            "\r\n"
            "[OutrasICMS]\r\n"
            "TotalICMS = 100,00\r\n"
            "\r\n");
}

TEST(DadosRZ, FullRecordText) {
  TVURuECFDadosRZ rz;
  // Only the emission time is printed with its hour; this field and the business day lose theirs,
  // and years have two digits.
  rz.DataDaImpressora = EncodeDateTime(2024, 3, 5, 23, 10, 0, 0);
  rz.SetDataDoMovimento(EncodeDateTime(2024, 3, 4, 15, 0, 0, 0));
  rz.DataHoraEmissao = EncodeDateTime(2024, 3, 5, 23, 9, 58, 0);
  // The byte 0xC9 has to come out as a UTF-8 É in the text.
  rz.NumeroDeSerie = "S\xC9RIE";  // the printer's ANSI bytes
  rz.NumeroDeSerieMFD = "MFD01";
  rz.NumeroDoECF = "001";
  rz.NumeroDaLoja = "01";
  rz.NumeroCOOInicial = "000120";
  // Counters are padded to six digits but never cut: 45 gives 000045, while these seven digits are
  // printed whole.
  rz.COO = 1234567;
  rz.CRZ = 45;
  rz.CRO = 2;
  rz.GNF = 0;
  rz.CCF = 100;
  rz.CDC = 3;
  rz.GRG = 7;
  // This one value feeds two lines, NumNFC and NumGNFC.
  rz.GNFC = 5;
  rz.NCN = 0;
  rz.CCDC = 1;  // CFD and CFC unread

  // A given gross sale stays as it is, and the net sale follows from it: 250 - 1.005 - 0 - 2.5 -
  // 40.555 - 0 = 205.94. The ISS surcharge of 0.5 plays no part.
  rz.ValorVendaBruta = 250;
  rz.ValorGrandeTotal = 123456.785;
  // Printed as 1,01 although the nearest double lies just below 1.005, so amounts round half up on
  // their decimal value. The rate in a key rounds half to even instead.
  rz.DescontoICMS = 1.005;
  rz.CancelamentoICMS = 0;
  rz.DescontoISSQN = 2.5;
  rz.AcrescimoISSQN = 0.5;
  rz.DescontoOPNF = 0;
  rz.TotalTroco = 3.2;
  rz.SubstituicaoTributariaICMS = 5;
  rz.IsentoICMS = 1;
  rz.IsentoISSQN = 0;

  // TotalICMS becomes 150 + 0 + 10 = 160. The number in the key counts over all rates, not within
  // a view: the only ISS rate is 02S0700 although its Sequencia is 1.
  rz.AdicionaAliquota(NovaAliquota(18, 'T', 150));
  rz.AdicionaAliquota(NovaAliquota(7, 'S', 40.555));
  // A rate that sold nothing still gets its line, 0,00.
  rz.AdicionaAliquota(NovaAliquota(12.5, 'T', 0));
  rz.AdicionaAliquota(NovaAliquota(0.125, 'T', 10));  // 12.5 hundredths: to the even 12

  struct NaoFiscal { const char* indice; const char* descricao; double total; int contador; };
  // The index is fitted to two characters, so "123" gives 12 and "5" gives "5 ". Counters have at
  // least four digits and 12345 stays whole. The blank at the end of the third description is kept
  // in both of its lines.
  for (const NaoFiscal& n : {NaoFiscal{"01", "Sangria", 50, 3}, NaoFiscal{"123", "Suprimento", 20.5, 12345},
                             NaoFiscal{"5", "Recebimento ", 0, 0}}) {
    auto* c = new TVURuECFComprovanteNaoFiscal();
    c->Indice = n.indice;
    c->Descricao = n.descricao;
    c->Total = n.total;
    c->Contador = n.contador;
    rz.TotalizadoresNaoFiscais().Add(c);
  }
  // The fields are index, description and counter.
  for (const char* r : {"01|TEF|7", "2|Caixa|12"}) {
    auto* g = new TVURuECFRelatorioGerencial();
    g->SetAsString(r);
    rz.RelatorioGerencial().Add(g);
  }
  // The total is the fourth field, with a decimal comma: 300,2 prints as 300,20 and 45,675 as
  // 45,68.
  for (const char* m : {"01|Dinheiro|-1|300,2|05/03/2024||", "02|Cartão|-1|45,675|05/03/2024||"}) {
    auto* f = rz.MeiosDePagamento().New();
    f->SetAsString(m);
  }
  // Has to run after all lists are filled and before the text is built; the net sale, the tax
  // totals and the non-fiscal total of 70,50 come from here.
  rz.CalculaValoresVirtuais();

  EXPECT_EQ(rz.MontaDadosReducaoZ(),
            "[ECF]\r\n"
            "DataECF = 05/03/24\r\n"
            "DataMovimento = 04/03/24\r\n"
            "DataHoraEmissao = 05/03/24 23:09:58\r\n"
            "NumSerie = SÉRIE\r\n"
            "NumSerieMFD = MFD01\r\n"
            "NumECF = 001\r\n"
            "NumLoja = 01\r\n"
            "NumCOOInicial = 000120\r\n"
            "NumCOO = 1234567\r\n"
            "NumCRZ = 000045\r\n"
            "NumCRO = 000002\r\n"
            "NumGNF = 000000\r\n"
            "NumCCF = 000100\r\n"
            "NumCDC = 000003\r\n"
            "NumGRG = 000007\r\n"
            "NumNFC = 000005\r\n"
            "NumGNFC = 000005\r\n"
            "NumNCN = 000000\r\n"
            "NumCCDC = 000001\r\n"
            "\r\n"
            "[Totalizadores]\r\n"
            "VendaBruta = 250,00\r\n"
            "VendaLiquida = 205,94\r\n"
            "GrandeTotal = 123456,79\r\n"
            "TotalDescontos = 1,01\r\n"
            "TotalCancelamentos = 0,00\r\n"
            "TotalDescontosISSQN = 2,50\r\n"
            "TotalAcrescimosISSQN = 0,50\r\n"
            "TotalNaoFiscal = 70,50\r\n"
            "TotalDescontosOPNF = 0,00\r\n"
            "TotalTroco = 3,20\r\n"
            "\r\n"
            "[Aliquotas]\r\n"
            "01T1800 = 150,00\r\n"
            "02S0700 = 40,56\r\n"
            "03T1250 = 0,00\r\n"
            "04T0012 = 10,00\r\n"
            "\r\n"
            "[OutrasICMS]\r\n"
            "TotalICMS = 160,00\r\n"
            "TotalISSQN = 40,56\r\n"
            "TotalSubstituicaoTributaria = 5,00\r\n"
            "TotalIsencao = 1,00\r\n"
            "TotalIsencaoISSQN = 0,00\r\n"
            "\r\n"
            "[NaoFiscais]\r\n"
            "01_Sangria = 50,00\r\n"
            "12_Suprimento = 20,50\r\n"
            "5 _Recebimento  = 0,00\r\n"
            "CON_Sangria = 0003\r\n"
            "CON_Suprimento = 12345\r\n"
            "CON_Recebimento  = 0000\r\n"
            "\r\n"
            "[RelatoriosGerenciais]\r\n"
            "01_TEF = 0007\r\n"
            "2 _Caixa = 0012\r\n"
            "\r\n"
            "[MeiosDePagamento]\r\n"
            "01_Dinheiro = 300,20\r\n"
            "02_Cartão = 45,68\r\n");
}

// Without non-fiscal totalizers their closing empty line still stands, and it is
// the one empty line before the next section.
TEST(DadosRZ, SectionsAfterTheNonFiscalBlockKeepOneEmptyLine) {
  TVURuECFDadosRZ rz;
  auto* m = rz.MeiosDePagamento().New();
  m->Indice = "01";
  m->Descricao = "Dinheiro";
  m->Total = 10;
  EXPECT_EQ(rz.MontaDadosReducaoZ(),
            "[ECF]\r\n\r\n[Totalizadores]\r\n\r\n[OutrasICMS]\r\n\r\n"
            "[MeiosDePagamento]\r\n01_Dinheiro = 10,00\r\n");
}

}  // namespace
