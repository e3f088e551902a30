// The monthly instalment plan against rows worked out here by hand (the day
// clamped with our own month lengths, the shares in whole cents), the kind names
// of payables and receivables, and the finance right on a real database.
#include <gtest/gtest.h>

#include "BaseFinanceiro.h"
#include "Mensagens.h"
#include "uFinanceiro.h"

namespace {

int DiasDoMes(int ano, int mes) {
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return mes == 2 && bissexto ? 29 : dias[mes - 1];
}

// Rows the plan should give, computed without the code under test.
std::vector<TParcelaMensal> Esperado(long long totalCentavos, int n, const QDate& base, const QString& nota) {
  std::vector<TParcelaMensal> r;
  // The share rounded to the cent, ties to even, in integers.
  const long long q = totalCentavos / n, resto = totalCentavos % n;
  long long parte = q;
  if (2 * resto > n || (2 * resto == n && q % 2 != 0)) parte = q + 1;
  for (int i = 1; i <= n; ++i) {
    const int meses = base.month() - 1 + i;
    const int ano = base.year() + meses / 12, mes = meses % 12 + 1;
    TParcelaMensal p;
    p.data_vencimento = QDate(ano, mes, std::min(base.day(), DiasDoMes(ano, mes)));
    p.documento = nota.isEmpty() ? QString::number(i) : nota + "/" + QString::number(i);
    p.valor = double(i < n ? parte : totalCentavos - parte * (n - 1)) / 100.0;
    p.nro_parcela = i;
    r.push_back(p);
  }
  return r;
}

TEST(ParcelamentoMensal, MatchesRowsWorkedOutIndependently) {
  struct Caso {
    const char* nome;
    double total;
    long long centavos;
    int n;
    QDate base;
    const char* nota;
    std::vector<double> valores;  // the values expected, when the case pins them
  } casos[] = {
      {"100,00 in 3", 100.00, 10000, 3, {2024, 1, 15}, "123", {33.33, 33.33, 33.34}},
      {"10,00 in 4", 10.00, 1000, 4, {2024, 3, 10}, "", {2.50, 2.50, 2.50, 2.50}},
      {"0,02 in 3: the last smaller", 0.02, 2, 3, {2024, 3, 10}, "9", {0.01, 0.01, 0.00}},
      {"one instalment", 50.00, 5000, 1, {2024, 5, 10}, "", {50.00}},
      {"31 January, common year", 90.00, 9000, 3, {2023, 1, 31}, "77", {30.00, 30.00, 30.00}},
      {"31 January, leap year", 90.00, 9000, 3, {2024, 1, 31}, "", {}},
      {"12 from 31 January", 1000.00, 100000, 12, {2024, 1, 31}, "NF55", {}},
      {"a year's turn", 0.07, 7, 2, {2024, 12, 31}, "", {0.04, 0.03}},
  };
  for (const Caso& c : casos) {
    const auto r = ParcelamentoMensal(c.total, c.n, c.base, QString::fromUtf8(c.nota), 3, "Compra");
    const auto e = Esperado(c.centavos, c.n, c.base, QString::fromUtf8(c.nota));
    ASSERT_EQ(r.size(), e.size()) << c.nome;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].data_vencimento, e[i].data_vencimento) << c.nome << " row " << i + 1;
      EXPECT_EQ(r[i].documento, e[i].documento) << c.nome << " row " << i + 1;
      EXPECT_DOUBLE_EQ(r[i].valor, e[i].valor) << c.nome << " row " << i + 1;
      if (!c.valores.empty()) {
        EXPECT_DOUBLE_EQ(r[i].valor, c.valores[i]) << c.nome << " row " << i + 1;
      }
      EXPECT_EQ(r[i].nro_parcela, int(i + 1));
      EXPECT_EQ(r[i].especie, 3);
      EXPECT_EQ(r[i].descricao, "Compra");
    }
  }
  // The dates the calendar asks for, spelled out once.
  const auto fev = ParcelamentoMensal(90, 3, {2023, 1, 31}, "", 0, "");
  EXPECT_EQ(fev[0].data_vencimento, QDate(2023, 2, 28));
  EXPECT_EQ(fev[1].data_vencimento, QDate(2023, 3, 31));
  EXPECT_EQ(fev[2].data_vencimento, QDate(2023, 4, 30));
  EXPECT_EQ(ParcelamentoMensal(90, 1, {2024, 1, 31}, "", 0, "")[0].data_vencimento, QDate(2024, 2, 29));
  EXPECT_TRUE(ParcelamentoMensal(10, 0, {2024, 1, 1}, "", 0, "").empty());
}

TEST(Especies, PayablesAndReceivablesNameTheirOwnKinds) {
  struct Caso { TipoConta tipo; int codigo; const char* nome; } casos[] = {
      {TipoConta::Pagar, 0, "Boleto"},        {TipoConta::Pagar, 1, "Cartão"},
      {TipoConta::Pagar, 4, "Débito Conta"},  {TipoConta::Pagar, 7, "Promissória"},
      {TipoConta::Pagar, 8, "Não informado"}, {TipoConta::Receber, 1, "Local"},
      {TipoConta::Receber, 3, "Crediário"},   {TipoConta::Receber, 4, "Não informado"},
      {TipoConta::Receber, -1, "Não informado"},
  };
  for (const Caso& c : casos) EXPECT_EQ(NomeEspecie(c.tipo, c.codigo), QString::fromUtf8(c.nome)) << c.codigo;
  EXPECT_EQ(Especies(TipoConta::Pagar).size(), 8u);
  EXPECT_EQ(Especies(TipoConta::Receber).size(), 4u);
}

using AcessoFinanceiro = BaseFinanceiro;

TEST_F(AcessoFinanceiro, OnlyAUserWithTheRightOpensAndIsTheOneRecorded) {
  // The logged-in user (BIA) lacks the right; ANA confirms and is the actor.
  Autoriza("ana", "ana1");
  EXPECT_EQ(ConfirmaAcessoFinanceiro(nullptr), 5);
  // Cancelled: the silent abort, so a window asking in its constructor is never made.
  Autoriza("", "");
  EXPECT_THROW(ConfirmaAcessoFinanceiro(nullptr), EAbort);
  // BIA's own password does not open it: the dialog stays until cancelled.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    dlg.edUsuario->setText("bia");
    dlg.edSenha->setText("bia1");
    dlg.btConfirma->click();
    EXPECT_EQ(dlg.Tag, 0);
    dlg.btCancela->click();
  });
  EXPECT_THROW(ConfirmaAcessoFinanceiro(nullptr), EAbort);
  EXPECT_EQ(msgs.dialogosExecutados.size(), 3u);
}

}  // namespace
