// The printer's table records, their text forms, lists and the consumer.
#include <gtest/gtest.h>

#include <string>

#include "VURuECFRegistros.h"
#include "VURuPlataforma.h"

namespace {

enum class Erro { Nenhum, Conversao, ECF };

// Writes Inicial, then Texto, and gives the record's text afterwards and what
// the second write raised.
template <class R>
std::string LerTexto(const std::string& Inicial, const std::string& Texto, Erro& Levantado) {
  // The starting text is written outside the try, so a row with a bad Inicial ends the test with
  // an uncaught exception instead of passing that error off as the one under test.
  R r;
  if (!Inicial.empty()) r.SetAsString(Inicial);
  // Callers pass an Erro without a value, and the handlers below are the only other writers, so a
  // write that succeeds depends on this line.
  Levantado = Erro::Nenhum;
  try {
    r.SetAsString(Texto);
  } catch (const EConvertError&) {
    Levantado = Erro::Conversao;
  } catch (const EVURuECFErro&) {
    Levantado = Erro::ECF;
  }
  // The text is read after a failed write too. That lets a row pin how far the write got before it
  // raised.
  return r.GetAsString();
}

enum class Registro { Aliquota, Totalizador, Forma, Relatorio, Comprovante };

// Turns a run-time Registro into the template argument, so one table can mix rows for all five
// record types. The explicit template arguments below select the template above and not this
// overload.
std::string LerTexto(Registro Tipo, const std::string& Inicial, const std::string& Texto,
                     Erro& Levantado) {
  switch (Tipo) {
    case Registro::Aliquota: return LerTexto<TVURuECFAliquota>(Inicial, Texto, Levantado);
    case Registro::Totalizador:
      return LerTexto<TVURuECFTotalizadorNaoTributado>(Inicial, Texto, Levantado);
    case Registro::Forma: return LerTexto<TVURuECFFormaPagamento>(Inicial, Texto, Levantado);
    case Registro::Relatorio: return LerTexto<TVURuECFRelatorioGerencial>(Inicial, Texto, Levantado);
    case Registro::Comprovante:
      return LerTexto<TVURuECFComprovanteNaoFiscal>(Inicial, Texto, Levantado);
  }
  return {};
}

// One row of the table. When erro is not Nenhum, depois holds the mixture a failed write leaves:
// new values up to the refused field, old ones from there on.
struct CasoTexto {
  Registro tipo;
  const char* inicial;  // "" = a new record
  const char* texto;
  const char* depois;   // the record's text form after reading texto
  Erro erro;
};

// Fields are stored from left to right as they are converted. Writing "3|03|7.5|S|1|" over
// "1|01|18|T|2|" stores 3 and 03, fails on "7.5", and leaves "3|03|18|T|2|". A text with too few
// fields changes nothing and raises nothing, while surplus fields are ignored. The rate's sequence
// is one byte, so 300 comes back as 300 - 256 = 44. Any whole number but 0 reads as true and is
// written as -1, so "2" becomes "-1", but "sim" is refused. A date without a time stays without
// one.
const CasoTexto kCasosTexto[] = {
    // Rates: totals to the even cent when written, read unrounded.
    {Registro::Aliquota, "", "2|02|18|T|10,125|", "2|02|18|T|10,12|", Erro::Nenhum},
    {Registro::Aliquota, "", "2|02|18|T|10,375|", "2|02|18|T|10,38|", Erro::Nenhum},
    {Registro::Aliquota, "", "3|03|7,5|s|1,5|extra|", "3|03|7,5|S|1,5|", Erro::Nenhum},
    {Registro::Aliquota, "", "3|03|7,5| |1|", "3|03|7,5|T|1|", Erro::Nenhum},
    {Registro::Aliquota, "5|05|12|S|3|", "3|03|7,5||1|", "3|03|7,5|T|1|", Erro::Nenhum},
    {Registro::Aliquota, "", "300| 04 |0,125|T|0|", "44| 04 |0,125|T|0|", Erro::Nenhum},
    {Registro::Aliquota, "1|01|18|T|2|", "1|01|18", "1|01|18|T|2|", Erro::Nenhum},
    {Registro::Aliquota, "1|01|18|T|2|", "3|03|7.5|S|1|", "3|03|18|T|2|", Erro::Conversao},
    {Registro::Aliquota, "1|01|18|T|2|", "x|03|7|S|1|", "1|01|18|T|2|", Erro::Conversao},
    {Registro::Aliquota, "1|01|18|T|2|", "3|03|7|X|1|", "3|03|7|T|2|", Erro::ECF},
    // Non-taxed totalizers take their type as written, nothing folded.
    {Registro::Totalizador, "", "F1|S|12,5|", "F1|S|12,5|", Erro::Nenhum},
    {Registro::Totalizador, "", "I1||3|", "I1|T|3|", Erro::Nenhum},
    {Registro::Totalizador, "F1|S|2|", "I1|s|1|", "I1|S|2|", Erro::ECF},
    {Registro::Totalizador, "F1|S|2|", "I1| |1|", "I1|S|2|", Erro::ECF},
    {Registro::Totalizador, "F1|S|2|", "I1|T", "F1|S|2|", Erro::Nenhum},
    // Payment forms: booleans, dates with and without a time.
    {Registro::Forma, "", "01|Dinheiro|-1|0|", "||-1|0|30/12/1899||", Erro::Nenhum},
    {Registro::Forma, "", "01|Dinheiro|0|12,345|05/03/2024|DOC|",
     "01|Dinheiro|0|12,34|05/03/2024|DOC|", Erro::Nenhum},
    {Registro::Forma, "", "01|Dinheiro|True|1|05/03/2024 14:30:00|DOC|",
     "01|Dinheiro|-1|1|05/03/2024 14:30:00|DOC|", Erro::Nenhum},
    {Registro::Forma, "", "02|Cartao|false|1|05/03/2024||", "02|Cartao|0|1|05/03/2024||",
     Erro::Nenhum},
    {Registro::Forma, "02|Cartao|0|1|05/03/2024||", "03|Vale|2|1|05/03/2024||",
     "03|Vale|-1|1|05/03/2024||", Erro::Nenhum},
    {Registro::Forma, "02|Cartao|0|5|05/03/2024|D|", "03|Vale|sim|1|06/03/2024||",
     "03|Vale|0|5|05/03/2024|D|", Erro::Conversao},
    {Registro::Forma, "02|Cartao|0|5|05/03/2024|D|", "03|Vale|-1|1|31/02/2024||",
     "03|Vale|-1|1|05/03/2024|D|", Erro::Conversao},
    // Management reports: no final bar.
    {Registro::Relatorio, "", "01|TEF|7", "01|TEF|7", Erro::Nenhum},
    {Registro::Relatorio, "", "01|TEF|7|", "01|TEF|7", Erro::Nenhum},
    {Registro::Relatorio, "01|TEF|7", "02|Caixa", "01|TEF|7", Erro::Nenhum},
    {Registro::Relatorio, "01|TEF|7", "02|Caixa|x", "02|Caixa|7", Erro::Conversao},
    // Non-fiscal receipt kinds.
    {Registro::Comprovante, "", "05|Sangria|0|01|10,005|3|", "05|Sangria|0|01|10|3|", Erro::Nenhum},
    {Registro::Comprovante, "05|Sangria|0|01|10|3|", "06|Suprimento|-1|02|1,5|z|",
     "06|Suprimento|-1|02|1,5|3|", Erro::Conversao},
};

TEST(RegistrosTexto, ReadingTheTextFormsFieldByField) {
  // The checks do not stop the loop, so one run reports each failing row, named by its input text.
  for (const CasoTexto& c : kCasosTexto) {
    Erro e;
    // This call fills e, so it has to come before the comparison of e below.
    EXPECT_EQ(LerTexto(c.tipo, c.inicial, c.texto, e), c.depois) << c.texto;
    EXPECT_EQ(e, c.erro) << c.texto;
  }
}

TEST(RegistrosTexto, WritingTheTextForms) {
  // Tipo is not assigned here, so the T in the expected text is the default of a new rate.
  TVURuECFAliquota a;
  a.Sequencia = 2;
  a.Indice = "02";
  a.Aliquota = 18;
  // 10.125 and 10.375 are exact in binary, so both are true halves: the first goes down to 10,12
  // and the second up to 10,38, each time to the even cent.
  a.Total = 10.125;
  EXPECT_EQ(a.GetAsString(), "2|02|18|T|10,12|");
  a.Total = 10.375;
  // Only the total is rounded to cents. The rate is written with up to fifteen significant digits,
  // so one third keeps them all.
  a.Aliquota = 1.0 / 3;
  EXPECT_EQ(a.GetAsString(), "2|02|0,333333333333333|T|10,38|");

  TVURuECFRelatorioGerencial r;
  r.Indice = "01";
  r.Descricao = "TEF";
  r.Contador = 7;
  EXPECT_EQ(r.GetAsString(), "01|TEF|7");

  TVURuECFFormaPagamento f;
  // The blank before the index and the one after the description must come back unchanged: writing
  // trims nothing.
  f.Indice = " 01";
  f.Descricao = "Cartão ";
  f.PermiteVinculado = false;
  f.Total = 1234567.891;
  // Midnight is written as the date alone. The same day at 08:05:09 gets its time appended, so a
  // time of exactly 00:00:00 cannot be told from no time.
  f.Data = EncodeDateTime(2024, 3, 5, 0, 0, 0, 0);
  f.TipoDoc = "CF";
  EXPECT_EQ(f.GetAsString(), " 01|Cartão |0|1234567,89|05/03/2024|CF|");
  f.Data = EncodeDateTime(2024, 3, 5, 8, 5, 9, 0);
  EXPECT_EQ(f.GetAsString(), " 01|Cartão |0|1234567,89|05/03/2024 08:05:09|CF|");

  // A new record is not all zeros: the flag in the third field starts true and is written as -1.
  TVURuECFComprovanteNaoFiscal n;
  EXPECT_EQ(n.GetAsString(), "||-1||0|0|");
  TVURuECFTotalizadorNaoTributado t;
  t.Indice = "F1";
  t.Total = -0.005;  // the half goes to the even cent, zero
  // The minus sign goes with the rounding: the expected text is "0", not "-0".
  EXPECT_EQ(t.GetAsString(), "F1|T|0|");
}

// The forms are stored files: a station whose program changed its own number and
// date settings still writes and reads them in the Brazilian form.
TEST(RegistrosTexto, TheStoredFormIgnoresTheProcessSettings) {
  // FormatSettings belongs to the whole process. It is copied here and put back before the checks,
  // so that the changed separators do not reach later tests.
  const TFormatSettings salvo = FormatSettings;
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  TVURuECFFormaPagamento f;
  f.SetAsString("01|Dinheiro|-1|10,5|05/03/2024||");
  // Both texts are produced while the changed settings are in force. Taken after the restore, they
  // would prove nothing.
  const std::string texto = f.GetAsString();
  Erro e;
  const std::string ponto =
      LerTexto<TVURuECFFormaPagamento>("", "01|Dinheiro|-1|10.5|05/03/2024||", e);
  FormatSettings = salvo;
  EXPECT_EQ(texto, "01|Dinheiro|-1|10,5|05/03/2024||");
  EXPECT_EQ(e, Erro::Conversao);  // "." is not the stored decimal separator
  // The write stopped at the total, the fourth field. Index, description and flag were already
  // stored, while total and date still have a new record's values, and day zero is written as
  // 30/12/1899.
  EXPECT_EQ(ponto, "01|Dinheiro|-1|0|30/12/1899||");
}

TEST(RegistrosTipo, RateFoldsTheTypeTotalizerTakesItAsWritten) {
  struct Caso { char dado; char aliquota; char totalizador; };  // 0 = refused
  const Caso casos[] = {
      {'T', 'T', 'T'}, {'S', 'S', 'S'}, {'s', 'S', 0}, {'t', 'T', 0}, {' ', 'T', 0}, {'I', 0, 0}};
  for (const Caso& c : casos) {
    TVURuECFAliquota a;
    // Both records start at S, which is not the default. A refused write that fell back to T would
    // therefore show up in the checks below.
    a.SetTipo('S');
    TVURuECFTotalizadorNaoTributado t;
    t.SetTipo('S');
    // The 0 of a refused case doubles as false here, which works because no accepted type is the
    // zero character.
    if (c.aliquota) {
      a.SetTipo(c.dado);
      EXPECT_EQ(a.GetTipo(), c.aliquota) << c.dado;
    } else {
      EXPECT_THROW(a.SetTipo(c.dado), EVURuECFErro) << c.dado;
      EXPECT_EQ(a.GetTipo(), 'S');
    }
    if (c.totalizador) {
      t.SetTipo(c.dado);
      EXPECT_EQ(t.GetTipo(), c.totalizador) << c.dado;
    } else {
      EXPECT_THROW(t.SetTipo(c.dado), EVURuECFErro) << c.dado;
      EXPECT_EQ(t.GetTipo(), 'S');
    }
  }
  TVURuECFAliquota a;
  // Written out with try because the message itself is checked. FAIL returns from the test if
  // SetTipo accepts the X.
  try {
    a.SetTipo('X');
    FAIL();
  } catch (const EVURuECFErro& e) {
    EXPECT_STREQ(e.what(), "Valores válidos para TVURuECFAliquota.Tipo: \"T\" - ICMS ou \"S\" - ISS");
  }
}

TEST(RegistrosAssign, CopiesTheFieldsThePaymentFormKeepsItsDocumentType) {
  TVURuECFAliquota a;
  // Comparing text forms checks all the written fields at once, so a field that Assign forgets
  // shows as a new record's value.
  a.SetAsString("4|04|12|S|9,5|");
  TVURuECFAliquota b;
  b.Assign(a);
  EXPECT_EQ(b.GetAsString(), "4|04|12|S|9,5|");

  TVURuECFFormaPagamento f;
  f.SetAsString("01|Dinheiro|0|3|05/03/2024 10:00:00|CF|");
  TVURuECFFormaPagamento g;
  // The target gets its own document type first. After Assign it still has CNF although the source
  // holds CF, while the other five fields are the source's.
  g.TipoDoc = "CNF";
  g.Assign(f);
  EXPECT_EQ(g.GetAsString(), "01|Dinheiro|0|3|05/03/2024 10:00:00|CNF|");

  TVURuECFComprovanteNaoFiscal n;
  n.SetAsString("05|Sangria|0|01|10|3|");
  TVURuECFComprovanteNaoFiscal m;
  m.Assign(n);
  EXPECT_EQ(m.GetAsString(), "05|Sangria|0|01|10|3|");
  TVURuECFRelatorioGerencial r;
  r.SetAsString("01|TEF|7");
  TVURuECFRelatorioGerencial s;
  s.Assign(r);
  EXPECT_EQ(s.GetAsString(), "01|TEF|7");
  TVURuECFTotalizadorNaoTributado t;
  t.SetAsString("F1|S|2|");
  TVURuECFTotalizadorNaoTributado u;
  u.Assign(t);
  EXPECT_EQ(u.GetAsString(), "F1|S|2|");
}

// A rate that counts its own destruction.
struct AliquotaContada : TVURuECFAliquota {
  // Keeps a reference to the caller's counter, which must outlive the record and any list that
  // owns it.
  explicit AliquotaContada(int& Liberadas) : liberadas(Liberadas) {}
  // The override compiles only while the base destructor is virtual, and that is what lets a list
  // deleting through a TVURuECFAliquota pointer reach this counter.
  ~AliquotaContada() override { ++liberadas; }
  int& liberadas;
};

TEST(RegistrosListas, RatesAreNumberedByTheirLastList) {
  TVURuECFAliquotas primeira;
  // Passing false makes a list that does not own its records. The record shared below may have
  // only one owner, or it would be deleted twice.
  TVURuECFAliquotas segunda(false);
  primeira.New();
  primeira.New();
  auto* a = primeira.New();
  EXPECT_EQ(a->Sequencia, 3);
  // Add returns the position counted from 0, while Sequencia counts from 1, so the same place
  // reads as 0 here and 1 below.
  EXPECT_EQ(segunda.Add(a), 0);
  EXPECT_EQ(a->Sequencia, 1);  // its place in the second list
  // Joining the second list does not take the record out of the first: it is still at position 2
  // there, although its Sequencia now says 1.
  EXPECT_EQ(primeira.IndexOf(a), 2);

  TVURuECFAliquotas muitas;
  // Position 254 gets number 255. Position 255 would get 256, which does not fit in one byte and
  // wraps to 0, so Sequencia is no unique key in a long list.
  for (int i = 0; i < 256; ++i) muitas.New();
  EXPECT_EQ(muitas[254]->Sequencia, 255);
  EXPECT_EQ(muitas[255]->Sequencia, 0);  // one byte
}

TEST(RegistrosListas, ReplacingAndClearingFreeOwnedRecords) {
  // Declared outside the block because the list's destructor still counts into it when the block
  // ends.
  int liberadas = 0;
  {
    TVURuECFAliquotas lista;
    lista.Add(new AliquotaContada(liberadas));
    lista.Add(new AliquotaContada(liberadas));
    // A plain rate, not a counted one, so its own release at the end of the block does not add to
    // the total.
    auto* nova = new TVURuECFAliquota();
    lista.SetObject(0, nova);
    // SetObject deleted the counted record it replaced. The second counted record goes with the
    // list, which makes 2 after the block.
    EXPECT_EQ(liberadas, 1);
    EXPECT_EQ(lista.GetObject(0), nova);
    TVURuECFAliquotas vista(false);
    vista.Add(lista.GetObject(1));
    vista.Clear();  // not its records
    EXPECT_EQ(liberadas, 1);
  }
  EXPECT_EQ(liberadas, 2);

  TVURuECFRelatoriosGerenciais relatorios;
  for (const char* t : {"01|A|1", "03|C|3"}) {
    auto* r = new TVURuECFRelatorioGerencial();
    r->SetAsString(t);
    relatorios.Add(r);
  }
  auto* b = new TVURuECFRelatorioGerencial();
  b->SetAsString("02|B|2");
  // Inserting at 1 pushes "03" to position 2 and overwrites nothing.
  relatorios.Insert(1, b);
  // ASSERT and not EXPECT, because the lines below index all three positions.
  ASSERT_EQ(relatorios.Count(), 3);
  EXPECT_EQ(relatorios[0]->Indice, "01");
  EXPECT_EQ(relatorios[1]->Indice, "02");
  EXPECT_EQ(relatorios[2]->Indice, "03");
}

TEST(RegistrosListas, PaymentFormsOrderedByDayThenDescriptionWithoutCase) {
  struct Forma { const char* descricao; TDateTime data; };
  // The whole part of a TDateTime is the day and the fraction is the time, so dia5 + 0.1 and dia5
  // + 0.9 are the same day.
  const TDateTime dia5 = EncodeDate(2024, 3, 5);
  const TDateTime dia4 = EncodeDate(2024, 3, 4);
  const Forma formas[] = {
      {"Dinheiro", dia5 + 0.1},  // the time of day plays no part
      {"  cartao", dia5 + 0.9},
      {"Vale", dia4 + 0.95},
      {"Ágil", dia5 + 0.5},
      {"Cheque", dia5},
  };
  TVURuECFFormasPagamento lista;
  for (const Forma& f : formas) {
    auto* p = lista.New();
    p->Descricao = f.descricao;
    p->Data = f.data;
  }
  lista.Ordenar();
  std::string ordem;
  for (const auto* f : lista) ordem += Trim(f->Descricao) + ";";
  // Vale comes first because its day is earlier, late as its hour is. Within the 5th, the leading
  // blanks do not put cartao first, the accented Á sorts as a letter before c, and case is
  // ignored, so cartao precedes Cheque.
  EXPECT_EQ(ordem, "Vale;Ágil;cartao;Cheque;Dinheiro;");
}

TEST(RegistrosConsumidor, StatesAndRefusals) {
  TVURuECFConsumidor c;
  EXPECT_FALSE(c.GetAtribuido());
  EXPECT_TRUE(c.GetEnviado());  // nothing to send

  // The document alone is enough. All three values are stored trimmed, so a name or address of
  // blanks counts as not given.
  c.AtribuiConsumidor("  123.456.789-09 ", "", "  ");
  EXPECT_EQ(c.GetDocumento(), "123.456.789-09");
  EXPECT_EQ(c.GetNome(), "");
  EXPECT_EQ(c.GetEndereco(), "");
  EXPECT_TRUE(c.GetAtribuido());
  EXPECT_FALSE(c.GetEnviado());
  c.SetEnviado(true);
  EXPECT_TRUE(c.GetEnviado());

  c.AtribuiConsumidor("12345678000195", " Bar do Zé ", " Rua A, 1 ");
  EXPECT_EQ(c.GetNome(), "Bar do Zé");
  EXPECT_EQ(c.GetEndereco(), "Rua A, 1");
  EXPECT_FALSE(c.GetEnviado());  // a new consumer is still to be printed

  struct Recusa { const char* documento; const char* nome; const char* endereco; const char* mensagem; };
  // The document is checked before the name: the row with everything empty gets the document's
  // message. An address needs a name, but a name needs no address.
  const Recusa recusas[] = {
      {"  ", "Fulano", "Rua A", "CPF/CNPJ Não informado"},
      {"", "", "", "CPF/CNPJ Não informado"},
      {"123", " ", "Rua A", "Para informar o Endereço é necessário informar o Nome"},
  };
  for (const Recusa& r : recusas) {
    try {
      c.AtribuiConsumidor(r.documento, r.nome, r.endereco);
      // ADD_FAILURE lets the loop go on to the other refusals, where FAIL would leave the test.
      ADD_FAILURE() << r.mensagem;
    } catch (const EVURuECFErro& e) {
      EXPECT_STREQ(e.what(), r.mensagem);
    }
    // The consumer assigned before the loop must survive each refusal, so checking has to be
    // finished before anything is stored.
    EXPECT_EQ(c.GetDocumento(), "12345678000195");  // nothing changed
    EXPECT_EQ(c.GetNome(), "Bar do Zé");
  }

  // Zera leads back to the state of a new object, in which Enviado is true because there is
  // nothing to print.
  c.Zera();
  EXPECT_FALSE(c.GetAtribuido());
  EXPECT_TRUE(c.GetEnviado());
  EXPECT_EQ(c.GetDocumento(), "");
}

TEST(RegistrosEnumeracoes, StoredOrdinalsAndNames) {
  // These ordinals are pinned because stored data holds the number. An enumerator inserted before
  // one of them would silently change what old data means.
  EXPECT_EQ(estNaoFiscal, 9);
  EXPECT_EQ(NomeValor(estLivre), "estLivre");
  // A value without an enumerator gives an empty name and does not raise.
  EXPECT_EQ(NomeValor(static_cast<TVURuECFEstado>(10)), "");
  EXPECT_EQ(tbAquInternac, 8);
  EXPECT_EQ(NomeValor(tbFerInterest), "tbFerInterest");
  EXPECT_EQ(docNenhum, 19);
  EXPECT_EQ(NomeValor(docCNFCancelamento), "docCNFCancelamento");
  EXPECT_EQ(finSPED, 8);
  EXPECT_EQ(NomeValor(finNFPTDM), "finNFPTDM");
  EXPECT_EQ(NomeValor(tpcCRZ), "tpcCRZ");
  EXPECT_EQ(NomeValor(tdmfdCOO), "tdmfdCOO");
  EXPECT_EQ(chqAutenticacao, 5);
  EXPECT_EQ(NomeValor(chqRetire), "chqRetire");

  // docNenhum is held like any other member: Contem finds it, and it has to be taken out by its
  // own Excluir.
  TVURuECFTipoDocumentoSet s{docRZ, docNenhum};
  EXPECT_TRUE(s.Contem(docRZ));
  EXPECT_TRUE(s.Contem(docNenhum));
  EXPECT_FALSE(s.Contem(docLX));
  s.Excluir(docRZ);
  s.Excluir(docNenhum);
  EXPECT_TRUE(s.Vazio());
  EXPECT_EQ(s, TVURuECFTipoDocumentoSet{});
}

}  // namespace
