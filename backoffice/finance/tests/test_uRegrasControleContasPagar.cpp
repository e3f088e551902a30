// The payables list: its filters against a small set of payables, the status
// column, the cancellation and the printed report read back from the PDF.
#include <QSqlQuery>
#include <QStandardPaths>

#include "BaseFinanceiro.h"
#include "PdfTeste.h"
#include "RelatorioSaida.h"
#include "uRegrasControleContasPagar.h"

namespace {

// Seeds a throwaway set of payables in SetUp and runs TRegrasControleContasPagar over it as
// company 1 and user 5. Each test sets filtro, calls Pesquisa to load contas, and only then uses
// that loaded list for status names, refusals, cancellation or the report. Due dates are written
// relative to current_date, so the expected statuses hold on whatever day the tests run, while
// entry and payment dates are fixed in 2026 for the period filters. Payable 6 repeats payable 1's
// note and document under company 2, so a search that forgot the company would return it.
class ControleContasPagar : public BaseFinanceiro {
 protected:
  void SetUp() override {
    BaseFinanceiro::SetUp();
    tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
             " values (9, 1, 'BEBIDAS', 'BEBIDAS SA', 5), (3, 2, 'OUTRO', 'OUTRO SA', 5);"
             "insert into conta (id_conta, id_empresa, descricao, b_pagar, b_receber, id_situacao) values"
             " (1, 2, 'OUTRA', true, false, 4);"
             "insert into cpagar (id_cpagar, id_empresa, id_fornecedor, id_conta, data, nota, documento, descricao,"
             " valor, valor_pago, data_vencimento, id_situacao, conta_fixa, especie, data_pagamento) values"
             " (1, 1, 3, 1, '2026-03-01 10:00', 12, '12/1', 'Aluguel março', 1000, 0, current_date - 1, 4, true, 0,"
             "  null),"
             " (2, 1, 3, 1, '2026-03-05 10:00', 0, 'X-0', 'Gás', 80, 0, current_date, 4, false, 1, null),"
             " (3, 1, 9, 1, '2026-03-31 23:00', 55, 'B55', 'Cerveja', 1234.56, 1234.56, current_date + 3, 7, false,"
             "  2, '2026-04-02 09:00'),"
             " (4, 1, 9, 1, '2026-04-01 00:00', 56, 'B56', 'cerveja', 20, 0, current_date + 9, 4, false, 99, null),"
             " (5, 1, 3, 1, '2026-02-10 08:00', 13, 'C13', 'Antiga', 30, 0, current_date + 1, 2, false, 0, null),"
             " (6, 2, 3, 1, '2026-03-01 10:00', 12, '12/1', 'Outra empresa', 1, 0, current_date, 4, false, 0, null);");
  }
  // Builds a new rules object for each filter, so nothing carries over between cases. The ids are
  // sorted because the order of the list is not under test, but duplicates stay, so a payable
  // returned twice fails the comparison.
  std::vector<int> Ids(const TFiltroContasPagar& f) {
    TRegrasControleContasPagar r(db, 1, 5);
    r.filtro = f;
    r.Pesquisa();
    std::vector<int> ids;
    for (const auto& c : r.contas) ids.push_back(c.id_cpagar);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

using S = TSituacaoFiltroPagar;
using C = TCampoFiltroPagar;

TEST_F(ControleContasPagar, FiltersSelectTheRightPayables) {
  struct Caso {
    const char* nome;
    TFiltroContasPagar f;
    std::vector<int> esperado;
  };
  // With the defaults the field is Nota and the text is empty, which must not narrow the list:
  // "Todas" expects all five payables, whereas the text "abc" is searched as note 0.
  const auto F = [](S s, C c = C::Nota, const char* texto = "") {
    TFiltroContasPagar f;
    f.situacao = s;
    f.campo = c;
    f.texto = QString::fromUtf8(texto);
    return f;
  };
  // The end day counts in full: payable 3, entered on 31 March at 23:00, is in, and payable 4,
  // entered on 1 April at 00:00, is out.
  TFiltroContasPagar marco = F(S::Todas);
  marco.intervalo = true;
  marco.inicio = QDate(2026, 3, 1);
  marco.fim = QDate(2026, 3, 31);
  TFiltroContasPagar pagamento = marco;
  pagamento.data = TDataFiltroPagar::Pagamento;
  // Both ends fall on the same day, yet payable 3, paid at 09:00, must be found; an end taken as
  // midnight would lose it. Payables with a null payment date stay out.
  pagamento.inicio = pagamento.fim = QDate(2026, 4, 2);
  TFiltroContasPagar vencimento = F(S::Todas);
  vencimento.intervalo = true;
  vencimento.data = TDataFiltroPagar::Vencimento;
  vencimento.inicio = QDate::currentDate().addDays(-1);
  vencimento.fim = QDate::currentDate();  // payable 5 is due the day after
  TFiltroContasPagar fornecedor = F(S::Todas);
  fornecedor.cod_fornecedor = 9;
  TFiltroContasPagar conta = F(S::Todas);
  conta.cod_conta = 2;
  // Several cases differ by a single trait. "B5" finds B55 and B56, so the document matches on a
  // part; "erveja" finds both beers but "Cerv" only payable 3, whose capital letter matches.
  // Payable 4, due in nine days, is unpaid but not overdue.
  const Caso casos[] = {
      {"Não Pagas", F(S::NaoPagas), {1, 2, 4}},
      {"Vencidas includes today", F(S::Vencidas), {1, 2}},
      {"Pagas", F(S::Pagas), {3}},
      {"Canceladas", F(S::Canceladas), {5}},
      {"Todas", F(S::Todas), {1, 2, 3, 4, 5}},
      {"Nota 12", F(S::Todas, C::Nota, " 12 "), {1}},
      {"Nota with letters is note 0", F(S::Todas, C::Nota, "abc"), {2}},
      {"Documento", F(S::Todas, C::Documento, "B5"), {3, 4}},
      {"Histórico is case-sensitive", F(S::Todas, C::Historico, "erveja"), {3, 4}},
      {"Histórico Cerveja", F(S::Todas, C::Historico, "Cerv"), {3}},
      {"a quote is only text", F(S::Todas, C::Historico, "' or ''='"), {}},
      {"Conta Fixa ignores the text", F(S::Todas, C::ContaFixa, "zzz"), {1}},
      {"Conta Avulsa", F(S::Todas, C::ContaAvulsa), {2, 3, 4, 5}},
      {"Lançamento in March, last day whole", marco, {1, 2, 3}},
      {"Pagamento on one day", pagamento, {3}},
      {"Vencimento up to the end day, not the day after", vencimento, {1, 2}},
      {"Fornecedor", fornecedor, {3, 4}},
      {"Conta of no payable", conta, {}},
  };
  for (const Caso& c : casos) {
    // Names the case in a failure message, since all of them fail on the same line.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Ids(c.f), c.esperado);
  }
}

TEST_F(ControleContasPagar, StatusColumnAndKindNames) {
  TRegrasControleContasPagar r(db, 1, 5);
  r.filtro.situacao = S::Todas;
  r.Pesquisa();
  QStringList status;
  // The id leads each text, so sorting the texts puts the payables in id order whatever order the
  // list came in.
  for (const auto& c : r.contas) status << QString::number(c.id_cpagar) + "=" + NomeStatusPagar(c.cod_status_pag);
  status.sort();
  EXPECT_EQ(status.join(' '), "1=VENCIDO 2=VENCE HOJE 3=PAGO 4=PENDENTE 5=CANCELADO");
  // Payable 4 is stored with especie 99, which must still give a readable name in the list.
  for (const auto& c : r.contas) {
    if (c.id_cpagar == 4) {
      EXPECT_EQ(c.especie_desc, "Não informado");
    }
  }
}

TEST_F(ControleContasPagar, RefusalsAndCancellationLeaveRowsPaidMeanwhile) {
  TRegrasControleContasPagar r(db, 1, 5);
  r.filtro.situacao = S::Todas;
  r.Pesquisa();
  // The Recusa methods answer with the reason, or with an empty text when the action may go ahead.
  // One paid payable in a selection is enough to refuse the whole payment, as {1, 3} shows.
  EXPECT_EQ(r.RecusaEdicao({1, 2}), "É necessário selecionar apenas um registro para editar!");
  EXPECT_EQ(r.RecusaEdicao({3}), "Não é possivel editar conta paga!");
  EXPECT_EQ(r.RecusaEdicao({5}), "Não é possivel editar uma conta cancelada!");
  EXPECT_EQ(r.RecusaEdicao({1}), "");
  EXPECT_EQ(r.RecusaPagamento({1, 3}), "Não é possivel efetuar o pagamento pois uma conta já paga foi selecionada!");
  EXPECT_EQ(r.RecusaPagamento({5}), "Não é possivel efetuar o pagamento pois uma conta cancelada foi selecionada!");
  EXPECT_EQ(r.RecusaPagamento({}), "Nenhum item selecionado!");
  EXPECT_EQ(r.RecusaCancelamento({3}), "Não é possivel excluir a(s) conta(s) pois uma conta paga foi selecionada!");
  EXPECT_EQ(r.RecusaCancelamento({5}),
            "Não é possivel excluir a(s) conta(s) pois uma conta já cancelada foi selecionada!");
  EXPECT_EQ(r.RecusaCancelamento({}), "Nenhum item selecionado!");
  EXPECT_EQ(r.RecusaCancelamento({1, 2}), "");

  // Another station pays payable 2 after the list was read.
  tdb.Exec("update cpagar set id_situacao = 7, valor_pago = 80 where id_cpagar = 2");
  // The loaded list still has payable 2 as open, so the count of 1 shows that cancelling goes by
  // the row's present state in the database, skips what was paid and still cancels the rest.
  EXPECT_EQ(r.Cancela({1, 2}), 1);
  // Payable 1 reads situation 2, cancelled by user 5, with a date; payable 2 keeps situation 7
  // with neither user nor date.
  EXPECT_EQ(Linhas("select id_cpagar, id_situacao, coalesce(id_usuario_cancelamento, 0), data_cancelamento is null"
                   " from cpagar where id_cpagar in (1, 2) order by 1"),
            "1/2/5/false;2/7/0/true");
}

TEST_F(ControleContasPagar, ReportTotalsAndFilterLine) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  TRegrasControleContasPagar r(db, 1, 5);
  r.filtro.situacao = S::Todas;
  r.Pesquisa();
  const QString pdf = pasta.filePath("cpagar.pdf");
  SalvaRelatorioPDF(r.Relatorio(QDateTime(QDate(2026, 4, 3), QTime(9, 0))), pdf);
  const QStringList l = pdfteste::LinhasPDF(pdf.toStdString());
  const QString texto = l.join('\n');
  EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE CONTAS A PAGAR"));
  // The line break closing the expected text makes sure nothing follows the period on that line
  // when no other filter is set.
  EXPECT_TRUE(texto.contains("Situação: Todas | Período de Lançamento: TODOS\n")) << texto.toStdString();
  // 1000 + 80 + 1234,56 + 20 + 30 written, 1234,56 paid.
  EXPECT_TRUE(pdfteste::Contem(l, "TOTAL 2.364,56 1.234,56")) << texto.toStdString();
  EXPECT_TRUE(pdfteste::Contem(l, "Página 1 / 1"));

  // The filter line is built from the filter alone, so no new Pesquisa is needed after these
  // changes.
  r.filtro.intervalo = true;
  r.filtro.data = TDataFiltroPagar::Vencimento;
  r.filtro.inicio = QDate(2026, 3, 1);
  r.filtro.fim = QDate(2026, 3, 31);
  EXPECT_EQ(InfoFiltroContasPagar(r.filtro), "Situação: Todas | Período de Vencimento: 01/03/2026 a 31/03/2026");
}

}  // namespace
