// The outgoing note's freight and insurance apportionment, header totals and the
// removal of a child row with the renumbering of the rest, on PostgreSQL.
#include <string>

#include "NotaSaidaFixture.h"
#include "uNotaSaidaTotais.h"
#include "uQueryCadastro.h"

namespace {

// Seeds the rows the tests share and offers helpers that write item lines, read the shares back as
// one text and open note 1 for editing.
class NotaSaidaTotais : public NotaSaidaFixture {
 protected:
  // The base fixture must run first, since the rows added here belong to company 1 and the tests
  // work on its note 1. Material 10 and payment form 1 are the ids that the item and payment rows
  // below refer to.
  void SetUp() override {
    NotaSaidaFixture::SetUp();
    tdb.Exec("insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
             "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, sit_001, utiliza_combo)"
             " values (10, 1, 'CERVEJA', '10', 1, 4, false);"
             "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1);");
  }
  // One item line in short form. The situation defaults to 4, the value the sums below filter on
  // as active; a case gives 3 as the sixth value to make a line inactive.
  struct Linha {
    int item;
    double quantidade, unitario, desconto, peso;
    int situacao = 4;
  };
  // Replaces all item rows, so each case starts from its own lines alone. The line total is
  // quantity times unit price less discount. Freight and insurance are left out of the insert, so
  // a line that gets no share shows the column's initial 0.00.
  void Itens(std::initializer_list<Linha> itens) {
    tdb.Exec("delete from nota_saida_item");
    for (const Linha& i : itens)
      tdb.Exec("insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, quantidade,"
               " valor_unitario, valor_desconto, valor_total, peso_unitario_bruto, id_situacao) values (1, 1, " +
               std::to_string(i.item) + ", 10, " + std::to_string(i.quantidade) + ", " +
               std::to_string(i.unitario) + ", " + std::to_string(i.desconto) + ", " +
               std::to_string(i.quantidade * i.unitario - i.desconto) + ", " + std::to_string(i.peso) + ", " +
               std::to_string(i.situacao) + ")");
  }
  // Gives one text such as "1:7.50/0.00 2:2.50/0.00": item, freight, insurance, in item order. A
  // null amount would make its whole entry null, and string_agg would skip that line, so the
  // comparison also catches a missing value.
  QString Partes() {
    return Linhas("select string_agg(item || ':' || valor_frete || '/' || valor_seguro, ' ' order by item) "
                  "from nota_saida_item");
  }
  // The header open in the editor's data set, in edit mode.
  std::unique_ptr<TQueryCadastro> Cabecalho() {
    // Values set on the returned data set stay in memory until it is posted, which lets a test
    // tell the data set's totals from the stored ones.
    auto q = std::make_unique<TQueryCadastro>();
    q->Conexao = db;
    q->SQL = QStringLiteral("select * from nota_saida where id_nota_saida = 1 and id_empresa = :id_empresa");
    q->SetParam(QStringLiteral("id_empresa"), 1);
    q->Open();
    q->Edit();
    return q;
  }
};

TEST_F(NotaSaidaTotais, FreightByWeightOrValueInsuranceByValueAndTheRestOnTheFirstActiveLine) {
  const struct {
    const char* caso;
    std::initializer_list<Linha> itens;
    double frete, seguro;
    const char* partes;
  } casos[] = {
      {"no weights: freight by value", {{1, 1, 300, 0, 0}, {2, 1, 100, 0, 0}}, 10, 0, "1:7.50/0.00 2:2.50/0.00"},
      {"weights 1 and 3 kg: freight by weight, insurance by value", {{1, 1, 300, 0, 1}, {2, 1, 100, 0, 3}}, 10, 10,
       "1:2.50/7.50 2:7.50/2.50"},
      // Only the active lines weigh: the weight of an inactive one sends the
      // freight by value.
      {"only an inactive line weighs", {{1, 1, 300, 0, 0}, {2, 1, 100, 0, 0}, {3, 1, 0, 0, 5, 3}}, 10, 0,
       "1:7.50/0.00 2:2.50/0.00 3:0.00/0.00"},
      // A zero product total is divided as 0.01: no share from nothing, the whole
      // amount on the first line, no division by zero written as NaN.
      {"zero product total", {{1, 2, 0, 0, 0}, {2, 1, 0, 0, 0}}, 10, 4, "1:10.00/4.00 2:0.00/0.00"},
      {"three equal lines add up exactly", {{1, 1, 5, 0, 0}, {2, 1, 5, 0, 0}, {3, 1, 5, 0, 0}}, 10, 10,
       "1:3.34/3.34 2:3.33/3.33 3:3.33/3.33"},
      // The product total counts the inactive line (300): the active shares are
      // 3.33 each, and what is left goes to line 2, never to the inactive line 1.
      {"line 1 inactive", {{1, 1, 100, 0, 0, 3}, {2, 1, 100, 0, 0}, {3, 1, 100, 0, 0}}, 10, 10,
       "1:0.00/0.00 2:6.67/6.67 3:3.33/3.33"},
  };
  // The cases run on the same note one after another; the fresh lines of each keep the shares of
  // the previous case from showing through.
  for (const auto& c : casos) {
    Itens(c.itens);
    NotaSaida::RateiaFreteSeguro(1, c.frete, c.seguro);
    EXPECT_EQ(Partes(), QString::fromLatin1(c.partes)) << c.caso;
    // Whatever the rounding did, the active lines together must carry exactly the amounts passed
    // in. Both sides are compared as text with two decimals, so a lost cent fails here.
    EXPECT_EQ(Linhas("select sum(valor_frete) || '/' || sum(valor_seguro) from nota_saida_item "
                     "where id_situacao = 4"),
              QStringLiteral("%1/%2").arg(c.frete, 0, 'f', 2).arg(c.seguro, 0, 'f', 2))
        << c.caso;
  }
  // Without an active line nothing is written.
  Itens({{1, 1, 100, 0, 0, 3}});
  // The 10 and 10 have no line to go to: the call returns without an exception and the inactive
  // line keeps its zeros.
  NotaSaida::RateiaFreteSeguro(1, 10, 10);
  EXPECT_EQ(Partes(), "1:0.00/0.00");
}

TEST_F(NotaSaidaTotais, TheHeaderSumsEveryLineWithFreightAndInsurance) {
  tdb.Exec("insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, quantidade, valor_unitario,"
           " valor_desconto, valor_despesas, valor_total, valor_base_icms, valor_icms, valor_base_icms_sub,"
           " valor_icms_sub, valor_ipi, valor_pis, valor_cofins, id_situacao) values"
           " (1, 1, 1, 10, 2, 50, 5, 0, 95, 95, 17.10, 10, 1.5, 4, 0.62, 2.85, 4),"
           " (1, 1, 2, 10, 1, 20, 0, 3, 23, 23, 4.14, 0, 0, 1, 0.15, 0.70, 3)");
  auto nota = Cabecalho();
  // Freight and insurance are set in the data set and not in the table, so the totals and shares
  // checked below must come from these unsaved values.
  nota->SetValue(QStringLiteral("valor_frete"), 7.0);
  nota->SetValue(QStringLiteral("valor_seguro"), 2.5);
  NotaSaida::AtualizaTotalNota(*nota);
  // Every line counts in the totals, the inactive one too.
  const std::pair<const char*, double> esperados[] = {
      {"valor_produtos", 120},  {"valor_desconto", 5},    {"valor_despesas", 3},
      {"valor_base_icms", 118}, {"valor_icms", 21.24},    {"valor_base_icms_sub", 10},
      {"valor_icms_sub", 1.5},  {"valor_ipi", 5},         {"valor_pis", 0.77},
      {"valor_cofins", 3.55},   {"valor_icms_retido", 0}, {"valor_total", 127.5}};
  // The products are gross, 100 + 20 = 120, before the discount. The note total is the line totals
  // plus freight and insurance, 95 + 23 + 7 + 2.5 = 127.5; the IPI of 5 and the ICMS substitution
  // of 1.5 are not added on top.
  for (const auto& [campo, valor] : esperados)
    EXPECT_DOUBLE_EQ(nota->Value(QString::fromLatin1(campo)).toDouble(), valor) << campo;
  // The shares are written at once; the header's totals wait for its save.
  EXPECT_EQ(Partes(), "1:7.00/2.50 2:0.00/0.00");
  EXPECT_EQ(Linhas("select valor_total from nota_saida"), "0.00");

  // A note without lines totals its freight and insurance.
  tdb.Exec("delete from nota_saida_item");
  // The same data set is still in edit, with 7 and 2.5 in it, so the total becomes 9.5. The
  // product sum over no rows must come out as 0 and replace the earlier 120.
  NotaSaida::AtualizaTotalNota(*nota);
  EXPECT_DOUBLE_EQ(nota->Value(QStringLiteral("valor_total")).toDouble(), 9.5);
  EXPECT_DOUBLE_EQ(nota->Value(QStringLiteral("valor_produtos")).toDouble(), 0);
}

TEST_F(NotaSaidaTotais, ANoteNoLongerBeingTypedIsNotRecomputed) {
  Itens({{1, 1, 100, 0, 0}});
  // Opened authorised: browse state, nothing runs.
  tdb.Exec("update nota_saida set id_situacao = 11, valor_frete = 10, valor_total = 110");
  {
    // This data set is opened without Edit, unlike the one from Cabecalho. The call must return
    // quietly and leave 110 in place, with no exception for a note that is merely being viewed.
    TQueryCadastro nota;
    nota.Conexao = db;
    nota.SQL = QStringLiteral("select * from nota_saida where id_nota_saida = 1 and id_empresa = :id_empresa");
    nota.SetParam(QStringLiteral("id_empresa"), 1);
    nota.Open();
    NotaSaida::AtualizaTotalNota(nota);
    EXPECT_DOUBLE_EQ(nota.Value(QStringLiteral("valor_total")).toDouble(), 110);
  }
  // Authorised by another station while this one had it open in edit: refused
  // under the lock, no share written.
  tdb.Exec("update nota_saida set id_situacao = 0");
  // The order matters: the data set is opened while the row still has situation 0, and the row
  // changes to 11 afterwards. The copy in memory is then out of date, so the refusal has to come
  // from reading the table again.
  auto nota = Cabecalho();
  tdb.Exec("update nota_saida set id_situacao = 11");
  nota->SetValue(QStringLiteral("valor_frete"), 10.0);
  // A plain EXPECT_THROW would accept any failure; catching the exception allows its text to be
  // compared with the message for a note that can't be edited.
  try {
    NotaSaida::AtualizaTotalNota(*nota);
    ADD_FAILURE() << "an authorised note was recomputed";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), TextoNotaSaidaNaoEditavel());
  }
  EXPECT_EQ(Partes(), "1:0.00/0.00");
  // Removing a child row and storing the totals follow the same rule as the recomputation: both
  // throw for this note, the item stays, and the stored total remains the 110 written above.
  EXPECT_THROW(NotaSaida::ExcluiFilhoNota(1, QStringLiteral("nota_saida_item"), 1), Exception);
  EXPECT_EQ(Linhas("select count(*) from nota_saida_item"), "1");
  EXPECT_THROW(NotaSaida::GravaTotaisNota(1), Exception);
  EXPECT_EQ(Linhas("select valor_total from nota_saida"), "110.00");
}

TEST_F(NotaSaidaTotais, RemovingTheMiddleRowOfEachChildTableRenumbersTheRest) {
  // The letters travel with their rows. After row 2 goes, "1A 2C" proves that C moved from 3 to 2,
  // where the numbers alone could not tell whether B or C was left.
  tdb.Exec(
      "insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, complemento_descricao) values"
      " (1, 1, 1, 10, 'A'), (1, 1, 2, 10, 'B'), (1, 1, 3, 10, 'C');"
      "insert into nota_saida_duplicata (id_nota_saida, id_empresa, item, numero_duplicata, valor) values"
      " (1, 1, 1, 'A', 1), (1, 1, 2, 'B', 2), (1, 1, 3, 'C', 3);"
      "insert into nota_saida_doc_referenciado (id_nota_saida, id_empresa, item, tipo_doc, chave_nfe) values"
      " (1, 1, 1, 'NFE', 'A'), (1, 1, 2, 'NFE', 'B'), (1, 1, 3, 'NFE', 'C');"
      "insert into nota_saida_pagamentos (id_nota_saida, id_empresa, item, id_forma, valor, autorizacao) values"
      " (1, 1, 1, 1, 1, 'A'), (1, 1, 2, 1, 2, 'B'), (1, 1, 3, 1, 3, 'C');"
      // Another note's rows stay as they are.
      "insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, numero, cfop)"
      " values (2, 1, 1, 5, 101, '5102');"
      "insert into nota_saida_duplicata (id_nota_saida, id_empresa, item, numero_duplicata, valor) values"
      " (2, 1, 3, 'X', 1);");
  // Each table is paired with the column that holds its letter, so one query can check them all.
  const std::pair<const char*, const char*> tabelas[] = {{"nota_saida_item", "complemento_descricao"},
                                                         {"nota_saida_duplicata", "numero_duplicata"},
                                                         {"nota_saida_doc_referenciado", "chave_nfe"},
                                                         {"nota_saida_pagamentos", "autorizacao"}};
  for (const auto& [tabela, marca] : tabelas) {
    const QString t = QString::fromLatin1(tabela);
    NotaSaida::ExcluiFilhoNota(1, t, 2);
    EXPECT_EQ(Linhas(QStringLiteral("select string_agg(item || %2, ' ' order by item) from %1 "
                                    "where id_nota_saida = 1")
                         .arg(t, QString::fromLatin1(marca))),
              "1A 2C")
        << tabela;
  }
  // Note 2 has a single row numbered 3. A renumbering that forgot to filter by note would turn it
  // into 1.
  EXPECT_EQ(Linhas("select item from nota_saida_duplicata where id_nota_saida = 2"), "3");
  // The table is passed as text, so a value that is more than a table name must end in an
  // exception.
  EXPECT_THROW(NotaSaida::ReordenaItensNf(1, QStringLiteral("nota_saida; drop table nota_saida")), Exception);
}

TEST_F(NotaSaidaTotais, ARemovalWhoseRenumberingFailsLeavesEveryRowAsItWas) {
  // The trigger raises its error when a row goes from above 10000 to below it. Renumbering takes
  // rows through that high range before giving them their final numbers, so the failure strikes in
  // the last step, when row 2 is already deleted and row 3 already moved.
  tdb.Exec(
      "insert into nota_saida_duplicata (id_nota_saida, id_empresa, item, numero_duplicata, valor) values"
      " (1, 1, 1, 'A', 1), (1, 1, 2, 'B', 2), (1, 1, 3, 'C', 3);"
      "create function falha_renumeracao() returns trigger language plpgsql as $$ begin"
      "  if new.item < 10000 and old.item > 10000 then raise exception 'falha injetada'; end if;"
      "  return new; end $$;"
      "create trigger falha_renumeracao before update on nota_saida_duplicata for each row"
      " execute function falha_renumeracao();");
  // This also depends on the passage above 10000: a renumbering that went straight from 3 to 2
  // would not fire the error, and the test would fail here. Removal and renumbering have to share
  // one transaction for the rows to come back.
  EXPECT_THROW(NotaSaida::ExcluiFilhoNota(1, QStringLiteral("nota_saida_duplicata"), 2), EDatabaseError);
  // The removed row is back with the others, under their old numbers.
  EXPECT_EQ(Linhas("select string_agg(item || numero_duplicata, ' ' order by item) from nota_saida_duplicata"),
            "1A 2B 3C");
}

}  // namespace
