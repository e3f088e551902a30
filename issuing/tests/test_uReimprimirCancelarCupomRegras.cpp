// The reprint, cancellation and late-issue rules on PostgreSQL: the list per
// filters and dates, the sales whose document is still to be issued (none, or
// an NFC-e interrupted before its key), the refusals of the cancellation and
// reprint, and the late issue refused once another station issued the sale.
#include <gtest/gtest.h>

#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "uReimprimirCancelarCupomRegras.h"

namespace {

// 44 digits, the length of an NFC-e access key. Sale 3 holds only 8 digits in the same column, and
// that difference separates an authorised note from an interrupted one.
const QString kChaveVenda = QStringLiteral("35260312345678000195650010000000041000000041");

// Gives each test the same eleven sales, numbered so that most differ from a listed one in a
// single point. Ids runs the search over 10 and 11 March 2026 for company 1 and keeps only the
// sale numbers; the other tests call the rules directly.
class ReimprimirCancelarCupom : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_cupom"));
    // For company 1 and the two days, sales 1, 2, 3 and 11 are to be listed. The others each drop
    // out on one point: 4 has a full key, 5 went by SAT, 6 has a row in venda_documento_fiscal
    // though its own tipofiscal is null, 7 and 8 closed outside the dates, 9 belongs to company 2
    // and 10 has no ven_004. Sale 11 carries an empty tipofiscal, which must count the same as
    // null.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Casa'), (2, 'Outra', 'Outra');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (1, 'Ana', 'ana', 4);"
        // 1 open, 3 closed, 2 of the other company.
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values"
        " (1, 1, 1, 'A', 4), (3, 1, 1, 'B', 5), (2, 2, 1, 'A', 4);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (5, 1, 'MESA 5', 5);"
        "insert into clientes (cli_001, emp_001, cli_002) values (9, 1, 'JOANA');"
        "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_009, ven_004, ven_025, ven_026, cli_001,"
        " tipofiscal, ven_038, numero_cupom) values"
        " (1, 1, 'B', 1, 10.5, '2026-03-10 10:00', null, null, 9, null, null, 101),"
        " (2, 1, 'M', 2, 20, '2026-03-11 23:00', 5, null, null, null, null, 102),"
        " (3, 1, 'C', 1, 30, '2026-03-10 11:00', null, 12, null, 'NFCE', '12345678', 7),"
        " (4, 1, 'P', 1, 40, '2026-03-10 12:00', null, null, null, 'NFCE', '" + kChaveVenda.toStdString() + "', 4),"
        " (5, 1, 'D', 1, 50, '2026-03-10 13:00', null, null, null, 'SAT', '1', 5),"
        " (6, 1, 'B', 1, 60, '2026-03-10 14:00', null, null, null, null, null, 106),"
        " (7, 1, 'B', 1, 70, '2026-03-11 23:00', null, null, null, null, null, 107),"
        " (8, 1, 'B', 1, 80, '2026-03-09 23:00', null, null, null, null, null, 108),"
        " (9, 2, 'B', 1, 90, '2026-03-10 10:00', null, null, null, null, null, 109),"
        " (10, 1, 'B', 1, 100, null, null, null, null, null, null, 110),"
        " (11, 1, 'X', 1, 110, '2026-03-10 15:00', null, null, null, '', null, 111);"
        "insert into venda_documento_fiscal (id_empresa, id_venda, tipofiscal, numero_cupom, ven_038) values"
        " (1, 6, 'NFCE', 6, '" + kChaveVenda.toStdString() + "');"
        // Sale 11 is paid in two cash items; sale 2 closes on the final date's last second and
        // sale 7 on the first second after it, sale 8 on the last second before the initial date.
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_venda) values"
        " (1, 1, 1, 'E', 1, 1), (1, 1, 2, 'E', 1, 2), (1, 1, 3, 'E', 1, 3), (1, 1, 4, 'E', 1, 4),"
        " (1, 1, 5, 'E', 1, 5), (1, 1, 6, 'E', 1, 6), (1, 1, 7, 'E', 1, 7), (1, 1, 8, 'E', 1, 8),"
        " (2, 2, 1, 'E', 1, 9), (1, 1, 10, 'E', 1, 10), (1, 3, 1, 'E', 1, 11), (1, 3, 2, 'E', 1, 11);"
        "insert into encerravenda (enc_001, emp_001, ven_001, enc_002) values"
        " (1, 1, 1, '2026-03-10 10:05'), (2, 1, 2, '2026-03-11 23:59:59'), (3, 1, 3, '2026-03-10 00:00'),"
        " (4, 1, 4, '2026-03-10 12:05'), (5, 1, 5, '2026-03-10 13:05'), (6, 1, 6, '2026-03-10 14:05'),"
        " (7, 1, 7, '2026-03-12 00:00'), (8, 1, 8, '2026-03-09 23:59:59'), (1, 2, 9, '2026-03-10 10:05'),"
        " (10, 1, 10, '2026-03-10 10:05'), (11, 1, 11, '2026-03-10 15:05');");
  }

  // Keeps the order and any repetition of the search result, so a comparison also fails if the two
  // cash items of sale 11 list it twice or if the rows come in another order.
  std::vector<int> Ids(TSituacaoFiltro s, TTipoVendaFiltro t) const {
    std::vector<int> ids;
    for (const TVendaCupom& v : PesquisaVendasCupom(db, QDate(2026, 3, 10), QDate(2026, 3, 11), 1, s, t))
      ids.push_back(v.id_venda);
    return ids;
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

// The situation filter follows sit_001, not the fiscal document: "issued" means the sale was not
// cancelled, and its rows still wait for a document. Sale 11, of type X, shows only when the type
// filter is open. PDV and delivery come out empty because their only sales, 4 and 5, already have
// a document.
TEST_F(ReimprimirCancelarCupom, TheListTakesTheSalesStillToBeIssuedPerFilter) {
  using S = TSituacaoFiltro;
  using T = TTipoVendaFiltro;
  struct Caso {
    const char* nome;
    S situacao;
    T tipo;
    std::vector<int> ids;
  } casos[] = {
      {"all", S::Todas, T::Todos, {1, 2, 3, 11}},
      {"issued", S::Emitidas, T::Todos, {1, 3, 11}},
      {"cancelled", S::Canceladas, T::Todos, {2}},
      {"tables", S::Todas, T::Mesa, {2}},
      {"tabs", S::Todas, T::Comanda, {3}},
      {"counter", S::Todas, T::Balcao, {1}},
      {"PDV", S::Todas, T::PDV, {}},
      {"delivery", S::Todas, T::Delivery, {}},
      {"cancelled tables", S::Canceladas, T::Mesa, {2}},
      {"issued tables", S::Emitidas, T::Mesa, {}},
  };
  for (const Caso& c : casos) {
    // Names the failing row of the table in the gtest output.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Ids(c.situacao, c.tipo), c.ids);
  }
  // One day alone: its first second in, the next day's first second out.
  std::vector<int> dia;
  for (const TVendaCupom& v : PesquisaVendasCupom(db, QDate(2026, 3, 11), QDate(2026, 3, 11), 1, S::Todas, T::Todos))
    dia.push_back(v.id_venda);
  // The closing time decides, not ven_004: sales 2 and 7 both have ven_004 at 23:00 on the 11th,
  // but 2 closed at 23:59:59 that day and 7 at 00:00 on the 12th.
  EXPECT_EQ(dia, std::vector<int>{2});
  // The other company sees its own sale only.
  const auto outra = PesquisaVendasCupom(db, QDate(2026, 3, 10), QDate(2026, 3, 11), 2, S::Todas, T::Todos);
  // Fatal, because the next line indexes the first row.
  ASSERT_EQ(outra.size(), 1u);
  EXPECT_EQ(outra[0].id_venda, 9);
}

TEST_F(ReimprimirCancelarCupom, TheRowsCarryWhatTheWindowShowsAndDecidesOn) {
  const auto vendas =
      PesquisaVendasCupom(db, QDate(2026, 3, 10), QDate(2026, 3, 11), 1, TSituacaoFiltro::Todas, TTipoVendaFiltro::Todos);
  ASSERT_EQ(vendas.size(), 4u);
  // Binds the rows by position, so it relies on the order 1, 2, 3, 11 and on vendas outliving the
  // references.
  const TVendaCupom &balcao = vendas[0], &mesa = vendas[1], &comanda = vendas[2], &outro = vendas[3];
  // 10:05 is enc_002, the closing; the sale's own ven_004 says 10:00.
  EXPECT_EQ(balcao.emissao, QDateTime(QDate(2026, 3, 10), QTime(10, 5)));
  EXPECT_EQ(balcao.numero_cupom, 101);
  EXPECT_DOUBLE_EQ(balcao.valor, 10.5);
  EXPECT_EQ(balcao.tipo_venda, QStringLiteral("Balcão"));
  EXPECT_EQ(balcao.nome_cliente, QStringLiteral("JOANA"));
  EXPECT_EQ(balcao.situacao_caixa, 4);
  EXPECT_FALSE(balcao.venda_cancelada);
  // Sale 1 has neither ven_025 nor ven_026, so there is no table or tab to describe.
  EXPECT_TRUE(balcao.descricao_mesa_comanda.isEmpty());
  EXPECT_TRUE(mesa.venda_cancelada);
  EXPECT_EQ(mesa.tipo_venda, QStringLiteral("Mesa"));
  // The name comes from the mesa row that ven_025 points to, while the tab's text further down is
  // built from the number in ven_026: 12 gives "COMANDA 12".
  EXPECT_EQ(mesa.descricao_mesa_comanda, QStringLiteral("MESA 5"));
  EXPECT_EQ(comanda.tipo_venda, QStringLiteral("Comanda"));
  EXPECT_EQ(comanda.descricao_mesa_comanda, QStringLiteral("COMANDA 12"));
  EXPECT_EQ(comanda.tipofiscal, QStringLiteral("NFCE"));
  // The field carries ven_038 as stored, so for an interrupted NFC-e it holds the short code and
  // not a key.
  EXPECT_EQ(comanda.chave_acesso, QStringLiteral("12345678"));
  EXPECT_EQ(outro.tipo_venda, QStringLiteral("Outro"));
  // Sale 11 was paid in register 3, which is closed; the row reaches that register through its
  // cash items.
  EXPECT_EQ(outro.situacao_caixa, 5);
}

// Works on rows built in memory, without the tables. Each refused case has a single cause, so the
// test does not fix which refusal wins when two apply. Only the refusal for the sale type is
// flagged as a warning.
TEST_F(ReimprimirCancelarCupom, CancellationAndReprintRefusals) {
  struct Caso {
    const char* nome;
    bool cancelada;
    int caixa;
    const char* tipo;
    const char* recusa;  // nullptr: may be cancelled
    bool aviso;
  } casos[] = {
      {"cancelled", true, 4, "B", "Esta venda já foi cancelada!", false},
      {"register closed", false, 5, "B", "O caixa desta venda não encontra-se aberto!", false},
      {"unknown type", false, 4, "X", "Sem permissão para cancelar esse tipo de venda!", true},
      {"empty type", false, 4, "", "Sem permissão para cancelar esse tipo de venda!", true},
      {"tab", false, 4, "C", nullptr, false},
      {"counter in lower case", false, 4, "b", nullptr, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TVendaCupom v;
    v.venda_cancelada = c.cancelada;
    v.situacao_caixa = c.caixa;
    v.ven_024 = QString::fromLatin1(c.tipo);
    const auto r = RecusaCancelamento(v);
    // Checked before r is used: a case with a null recusa must give an empty optional.
    ASSERT_EQ(r.has_value(), c.recusa != nullptr);
    if (r) {
      // The expected texts hold accented letters and need fromUtf8; the one-letter types are plain
      // ASCII, so fromLatin1 is enough for them.
      EXPECT_EQ(r->texto, QString::fromUtf8(c.recusa));
      EXPECT_EQ(r->aviso, c.aviso);
    }
  }
  struct Direito {
    const char* tipo;
    const char* direito;
  } direitos[] = {{"M", "b_cancelamento_mesa"},   {"C", "b_cancelamento_mesa"},     {"c", "b_cancelamento_mesa"},
                  {"D", "b_cancelamento_delivery"}, {"P", "b_cancelamento_pdv"}, {"B", "b_cancelamento_balcao"},
                  {"X", nullptr}};
  // Tables and tabs share one right, and a lower-case type is accepted. An unknown type yields no
  // right at all, in line with its refusal above.
  for (const Direito& d : direitos) {
    SCOPED_TRACE(d.tipo);
    const auto r = DireitoCancelamento(QString::fromLatin1(d.tipo));
    ASSERT_EQ(r.has_value(), d.direito != nullptr);
    if (r) {
      EXPECT_EQ(*r, QLatin1String(d.direito));
    }
  }
  TVendaCupom cancelada;
  cancelada.venda_cancelada = true;
  ASSERT_TRUE(RecusaReimpressao(cancelada));
  EXPECT_EQ(RecusaReimpressao(cancelada)->texto,
            QStringLiteral("Não é possível reimprimir este cupom pois a venda foi cancelada!"));
  // A default row, with no cancellation set, may be reprinted.
  EXPECT_FALSE(RecusaReimpressao(TVendaCupom{}));
}

// RecusaEmissaoTardia gets only the sale and company numbers, so its answer rests on the tables at
// the time of the call and not on a row the window read earlier.
TEST_F(ReimprimirCancelarCupom, TheLateIssueReadsTheSaleAfresh) {
  const QString ja = QStringLiteral("Arquivo fiscal já emitido para esta venda");
  // Listed and still to be issued: none yet, and the interrupted NFC-e.
  EXPECT_FALSE(RecusaEmissaoTardia(db, 1, 1));
  EXPECT_FALSE(RecusaEmissaoTardia(db, 3, 1));
  EXPECT_FALSE(RecusaEmissaoTardia(db, 11, 1));
  // Authorised, issued by SAT, recorded, unknown, another company's.
  for (const auto& [venda, empresa] : std::vector<std::pair<int, int>>{{4, 1}, {5, 1}, {6, 1}, {99, 1}, {9, 1}}) {
    SCOPED_TRACE(venda);
    // An empty optional is not equal to a text, so this also fails when no refusal comes back.
    EXPECT_EQ(RecusaEmissaoTardia(db, venda, empresa), ja);
  }
  // Another station issues sales 1 and 3 after the list was read.
  const auto lista =
      PesquisaVendasCupom(db, QDate(2026, 3, 10), QDate(2026, 3, 11), 1, TSituacaoFiltro::Todas, TTipoVendaFiltro::Todos);
  // Shows that the sales were still listed before the updates below; the stale list is then left
  // unused.
  ASSERT_EQ(lista.size(), 4u);
  // Sale 3 already had tipofiscal NFCE, so only ven_038 changes, from 8 digits to the full 44.
  // That alone turns it from pending into issued.
  tdb.Exec("update venda set tipofiscal = 'SAT', ven_038 = 'CFe123' where ven_001 = 1 and emp_001 = 1;"
           "update venda set ven_038 = '" + kChaveVenda.toStdString() + "' where ven_001 = 3 and emp_001 = 1;");
  EXPECT_EQ(RecusaEmissaoTardia(db, 1, 1), ja);
  EXPECT_EQ(RecusaEmissaoTardia(db, 3, 1), ja);
  // A document recorded for a sale whose row was not written yet counts as issued.
  tdb.Exec("insert into venda_documento_fiscal (id_empresa, id_venda, tipofiscal, numero_cupom, ven_038) values"
           " (1, 11, 'SAT', 11, 'CFe11');");
  // The same call let sale 11 through earlier in this test. Its venda row has not changed since,
  // so the refusal comes from the recorded document alone.
  EXPECT_EQ(RecusaEmissaoTardia(db, 11, 1), ja);
}

}  // namespace
