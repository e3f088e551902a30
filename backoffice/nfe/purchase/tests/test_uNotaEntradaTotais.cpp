// The note totals, the freight and insurance apportionment and the renumbering
// of child rows, on PostgreSQL.
#include <string>

#include "NotaEntradaFixture.h"
#include "uNotaEntradaTotais.h"
#include "uQueryCadastro.h"

namespace {

// Checks how a note's freight and insurance are spread over its items, how the header's totals are
// summed and how child rows are renumbered. The tests write items with Itens or plain SQL, call
// RateiaFreteSeguro, AtualizaTotalNota or ReordenaItensNf, and read the outcome back with Texto or
// Partes. AtualizaTotalNota works in two places: the item shares go to the table at once, while
// the totals go into the open data set that Cabecalho returns.
class NotaEntradaTotais : public NotaEntradaFixture {
 protected:
  // One item as the apportionment sees it: its value is quantidade times unitario less desconto,
  // and peso is the gross weight of one unit.
  struct ItemRateio {
    int item;
    double quantidade, unitario, desconto, peso;
    // 4 is an active item; the case with an inactive one passes 3.
    int situacao = 4;
  };
  // Replaces the items with the given ones. Freight and insurance start at 0, so what Partes shows
  // later was written by the call being tested. valor_total is stored net of the discount, for
  // example 1 x 100 - 10 = 90.
  void Itens(std::initializer_list<ItemRateio> itens) {
    tdb.Exec("delete from nota_entrada_item");
    for (const ItemRateio& i : itens)
      tdb.Exec("insert into nota_entrada_item (id_nota_entrada, id_empresa, item, quantidade, valor_unitario,"
               " valor_desconto, valor_total, peso_unitario_bruto, id_situacao, valor_frete, valor_seguro) values"
               " (1, 1, " + std::to_string(i.item) + ", " + std::to_string(i.quantidade) + ", " +
               std::to_string(i.unitario) + ", " + std::to_string(i.desconto) + ", " +
               std::to_string(i.quantidade * i.unitario - i.desconto) + ", " + std::to_string(i.peso) + ", " +
               std::to_string(i.situacao) + ", 0, 0)");
  }
  // Gives the shares as in '1:7.50/0.00 2:2.50/0.00', freight before the slash. The order by is
  // needed because string_agg otherwise promises no order.
  QString Partes() {
    return Texto("select string_agg(item || ':' || valor_frete || '/' || valor_seguro, ' ' order by item) "
                 "from nota_entrada_item");
  }
  // The header open in the editor's data set, in edit mode.
  std::unique_ptr<TQueryCadastro> Cabecalho() {
    auto q = std::make_unique<TQueryCadastro>();
    q->SQL = QStringLiteral("select * from nota_entrada where id_nota_entrada = 1 and id_empresa = :id_empresa");
    q->SetParam(QStringLiteral("id_empresa"), 1);
    q->Open();
    // Values are put into this record, which needs edit mode. They stay in the data set until it
    // is saved, so the table keeps the old header.
    q->Edit();
    return q;
  }
};

TEST_F(NotaEntradaTotais, FreightByWeightOrValueInsuranceByValueAndTheRestOnTheFirstActiveItem) {
  // Weights 3 and 1 split freight 10 into 10 x 3 / 4 = 7.50 and 2.50. With weights 1 and 3 but
  // values 300 and 100, freight gives 2.50 and 7.50 and insurance 7.50 and 2.50. Three equal items
  // get 3.33 each, and the missing 0.01 makes the first 3.34. The discount case fits 90 and 100
  // over a gross 200: 4.50 and 5.00, with the rest of 0.50 on the first. A first item worth 0
  // stays at 0 when the second takes the full 9.99.
  const struct {
    const char* caso;
    std::initializer_list<ItemRateio> itens;
    double frete, seguro;
    const char* partes;
  } casos[] = {
      {"weights 3 and 1 kg", {{1, 1, 300, 0, 3}, {2, 1, 100, 0, 1}}, 10, 0, "1:7.50/0.00 2:2.50/0.00"},
      {"no weights: by value", {{1, 1, 300, 0, 0}, {2, 1, 100, 0, 0}}, 10, 0, "1:7.50/0.00 2:2.50/0.00"},
      {"insurance by value though weighed", {{1, 1, 300, 0, 1}, {2, 1, 100, 0, 3}}, 10, 10,
       "1:2.50/7.50 2:7.50/2.50"},
      {"three equal items", {{1, 1, 5, 0, 0}, {2, 1, 5, 0, 0}, {3, 1, 5, 0, 0}}, 10, 10,
       "1:3.34/3.34 2:3.33/3.33 3:3.33/3.33"},
      // The product total counts the inactive item too (300), so the active shares
      // are 3.33 each and the first active item takes the rest.
      {"item 1 inactive", {{1, 1, 100, 0, 0, 3}, {2, 1, 100, 0, 0}, {3, 1, 100, 0, 0}}, 10, 0,
       "1:0.00/0.00 2:6.67/0.00 3:3.33/0.00"},
      {"a discount leaves a rest", {{1, 1, 100, 10, 0}, {2, 1, 100, 0, 0}}, 10, 0, "1:5.00/0.00 2:5.00/0.00"},
      {"the first item zero-valued", {{1, 1, 0, 0, 0}, {2, 2, 50, 0, 0}}, 9.99, 0, "1:0.00/0.00 2:9.99/0.00"},
  };
  for (const auto& c : casos) {
    Itens(c.itens);
    RateiaFreteSeguro(1, c.frete, c.seguro);
    EXPECT_EQ(Partes(), QString::fromLatin1(c.partes)) << c.caso;
    // Whatever the rounding, the active items must add up to the header's amounts to the cent,
    // such as 6.67 + 3.33 = 10.00. Two decimals are forced on the right side to match the text of
    // the columns.
    EXPECT_EQ(Texto("select sum(valor_frete) || '/' || sum(valor_seguro) from nota_entrada_item "
                    "where id_situacao = 4"),
              QStringLiteral("%1/%2").arg(c.frete, 0, 'f', 2).arg(c.seguro, 0, 'f', 2))
        << c.caso;
  }
}

TEST_F(NotaEntradaTotais, TheHeaderSumsItsItemsWithFreightAndInsurance) {
  // Item 1 is 2 x 50 less a discount of 5, so 95; item 2 is 1 x 20 plus 3 of expenses, so 23.
  tdb.Exec("insert into nota_entrada_item (id_nota_entrada, id_empresa, item, quantidade, valor_unitario,"
           " valor_desconto, valor_despesas, valor_total, valor_base_icms, valor_icms, valor_base_icms_sub,"
           " valor_icms_sub, valor_ipi, valor_pis, valor_cofins) values"
           " (1, 1, 1, 2, 50, 5, 0, 95, 95, 17.10, 10, 1.5, 4, 0.62, 2.85),"
           " (1, 1, 2, 1, 20, 0, 3, 23, 23, 4.14, 0, 0, 1, 0.15, 0.70)");
  auto nota = Cabecalho();
  nota->SetValue(QStringLiteral("valor_frete"), 7.0);
  nota->SetValue(QStringLiteral("valor_seguro"), 2.5);
  AtualizaTotalNota(*nota);
  // valor_produtos is gross, 100 + 20. valor_total is 120 - 5 + 3 + 7 of freight + 2.5 of
  // insurance = 127.5; the IPI of 5 and the substitution ICMS of 1.5 are summed in their own
  // fields but stay out of it.
  const std::pair<const char*, double> esperados[] = {
      {"valor_produtos", 120},  {"valor_desconto", 5},    {"valor_despesas", 3},
      {"valor_base_icms", 118}, {"valor_icms", 21.24},    {"valor_base_icms_sub", 10},
      {"valor_icms_sub", 1.5},  {"valor_ipi", 5},         {"valor_pis", 0.77},
      {"valor_cofins", 3.55},   {"valor_icms_retido", 0}, {"valor_total", 127.5}};
  for (const auto& [campo, valor] : esperados)
    EXPECT_DOUBLE_EQ(nota->Value(QString::fromLatin1(campo)).toDouble(), valor) << campo;
  // The shares are already written; the header's totals wait for its save.
  EXPECT_EQ(Texto("select sum(valor_frete) || '/' || sum(valor_seguro) from nota_entrada_item"),
            QStringLiteral("7.00/2.50"));
  EXPECT_EQ(Texto("select valor_total from nota_entrada"), QStringLiteral("0"));
}

// A SQL sum over no rows is null, yet the header must show 0 for the products and 0 + 5 = 5 for
// the total. Freight with no item to go to is not an error.
TEST_F(NotaEntradaTotais, ANoteWithoutItemsTotalsItsFreight) {
  auto nota = Cabecalho();
  nota->SetValue(QStringLiteral("valor_frete"), 5.0);
  AtualizaTotalNota(*nota);
  EXPECT_DOUBLE_EQ(nota->Value(QStringLiteral("valor_total")).toDouble(), 5.0);
  EXPECT_DOUBLE_EQ(nota->Value(QStringLiteral("valor_produtos")).toDouble(), 0.0);
}

TEST_F(NotaEntradaTotais, APostedNoteRecomputesNothing) {
  Itens({{1, 1, 100, 0, 0}});
  // Opened posted: the header stays in browse mode and nothing runs.
  tdb.Exec("update nota_entrada set id_situacao = 1, valor_frete = 10, valor_total = 110");
  {
    // Opened without Edit, unlike the header from Cabecalho; the call must return without an
    // exception and leave the 110 as read.
    TQueryCadastro nota;
    nota.SQL = QStringLiteral("select * from nota_entrada where id_nota_entrada = 1 and id_empresa = :id_empresa");
    nota.SetParam(QStringLiteral("id_empresa"), 1);
    nota.Open();
    AtualizaTotalNota(nota);
    EXPECT_DOUBLE_EQ(nota.Value(QStringLiteral("valor_total")).toDouble(), 110.0);
  }
  // Posted by another station while this one had it open in edit: refused under
  // the lock, no share written.
  tdb.Exec("update nota_entrada set id_situacao = 0");
  auto nota = Cabecalho();
  // This goes past the open data set, which still holds the status 0 it was read with. The refusal
  // can therefore come only from reading the note again in the database.
  tdb.Exec("update nota_entrada set id_situacao = 1");
  nota->SetValue(QStringLiteral("valor_frete"), 10.0);
  try {
    AtualizaTotalNota(*nota);
    // Reached when no exception came; it records the failure and lets the checks below still run.
    ADD_FAILURE() << "a posted note was recomputed";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), TextoNotaEntradaLancada());
  }
  // Freight was 10 both times, so zero shares show that neither call wrote to the item.
  EXPECT_EQ(Partes(), QStringLiteral("1:0.00/0.00"));
  EXPECT_THROW(ReordenaItensNf(1, QStringLiteral("nota_entrada_item")), Exception);
}

TEST_F(NotaEntradaTotais, RemovingTheMiddleRowOfEachChildTableKeepsTheOrder) {
  tdb.Exec(
      "insert into nota_entrada_item (id_nota_entrada, id_empresa, item, descricao_fornecedor) values"
      " (1, 1, 1, 'A'), (1, 1, 2, 'B'), (1, 1, 3, 'C');"
      "insert into nota_entrada_duplicata (id_nota_entrada, id_empresa, item, numero_duplicata, valor) values"
      " (1, 1, 1, 'A', 1), (1, 1, 2, 'B', 2), (1, 1, 3, 'C', 3);"
      "insert into nota_entrada_doc_referenciado (id_nota_entrada, id_empresa, item, tipo_doc, chave_nfe) values"
      " (1, 1, 1, 'NFE', 'A'), (1, 1, 2, 'NFE', 'B'), (1, 1, 3, 'NFE', 'C');"
      // Another note's rows stay as they are.
      "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, cfop)"
      " values (2, 1, 1, 5, 101, '1102');"
      "insert into nota_entrada_duplicata (id_nota_entrada, id_empresa, item, numero_duplicata, valor) values"
      " (2, 1, 3, 'X', 1);");
  // Pairs each child table with a column that still tells its rows apart once the numbers change.
  const std::pair<const char*, const char*> tabelas[] = {{"nota_entrada_item", "descricao_fornecedor"},
                                                         {"nota_entrada_duplicata", "numero_duplicata"},
                                                         {"nota_entrada_doc_referenciado", "chave_nfe"}};
  for (const auto& [tabela, marca] : tabelas) {
    const QString t = QString::fromLatin1(tabela);
    // A table name cannot be a bound parameter, so it is put into the text; it comes from the
    // fixed list above.
    ExecutaSQL(QStringLiteral("delete from %1 where id_nota_entrada = 1 and item = 2").arg(t));
    ReordenaItensNf(1, t);
    // C moves from 3 to 2 and A stays at 1. Joining number and mark shows which row moved, which
    // the numbers alone would not.
    EXPECT_EQ(Texto(QStringLiteral("select string_agg(item || %2, ' ' order by item) from %1 "
                                   "where id_nota_entrada = 1").arg(t, QString::fromLatin1(marca))),
              QStringLiteral("1A 2C"))
        << tabela;
  }
  // Note 2 has a single instalment numbered 3, so renumbering without the note's filter would have
  // turned it into 1.
  EXPECT_EQ(Texto("select item from nota_entrada_duplicata where id_nota_entrada = 2"), QStringLiteral("3"));
  // Note 1 was renumbered just before, so it is the name that is refused here and not the note.
  EXPECT_THROW(ReordenaItensNf(1, QStringLiteral("nota_entrada; drop table nota_entrada")), Exception);
}

TEST_F(NotaEntradaTotais, AFailureAfterTheShiftLeavesTheNumbersAsTheyWere) {
  // Renumbering takes two steps: the items go above 10000, out of the way of numbers in use, and
  // then come down to their final ones. The trigger lets the first step through and raises when a
  // row comes back below 10000. The gap between 1 and 3 gives the call something to renumber.
  tdb.Exec(
      "insert into nota_entrada_item (id_nota_entrada, id_empresa, item) values (1, 1, 1), (1, 1, 3), (1, 1, 4);"
      "create function falha_renumeracao() returns trigger language plpgsql as $$ begin"
      "  if new.item < 10000 and old.item > 10000 then raise exception 'falha injetada'; end if;"
      "  return new; end $$;"
      "create trigger falha_renumeracao before update on nota_entrada_item for each row"
      " execute function falha_renumeracao();");
  EXPECT_THROW(ReordenaItensNf(1, QStringLiteral("nota_entrada_item")), EDatabaseError);
  // Numbers above 10000 would show here if the first step had been kept.
  EXPECT_EQ(Texto("select string_agg(item::text, ' ' order by item) from nota_entrada_item"),
            QStringLiteral("1 3 4"));
}

}  // namespace
