// Price rules of a sale line: the line discount with its cent correction, and the
// happy-hour and promotion look-ups on a real database.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"

namespace {

TEST(DescontoItem, DiscountAndTotalSplitIntoWholeCentsPerUnit) {
  struct Caso {
    const char* nome;
    int tipo;
    double informado, quantidade, unitario, acrescimo;
    double desconto, total;
  } casos[] = {
      // 1.00 off 9.99 leaves 8.99, which is no whole number of cents per unit:
      // 3 x 3.00 = 9.00, so a cent moves from the discount to the total.
      {"10 % de 3 x 3,33", 0, 10, 3, 3.33, 0, 0.99, 9.00},
      // 1.01 off 10.02 leaves 9.01; 3 x 3.00 = 9.00 takes the cent the other way.
      {"10,1 % de 3 x 3,34", 0, 10.1, 3, 3.34, 0, 1.02, 9.00},
      {"0,50 por unidade de 2 x 4,00", 1, 0.50, 2, 4.00, 0, 1.00, 7.00},
      {"o percentual inclui o acrescimo", 0, 10, 1, 10, 2, 1.20, 10.80},
      // Half to even: 0.125 becomes 0.12.
      {"meio centavo par", 1, 0.125, 1, 5, 0, 0.12, 4.88},
      // A weight: 0.35 x 37.89 = 13.2615 misses 13.26 by less than half a cent.
      {"peso", 0, 5, 0.35, 39.90, 0, 0.70, 13.26},
      {"tipo 2 nao desconta", 2, 10, 3, 3.33, 0, 0, 9.99},
      {"quantidade 0", 0, 10, 0, 5, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    double desconto = -1, total = -1;
    CalculaDescontoItem(c.tipo, desconto, total, c.informado, c.quantidade, c.unitario, c.acrescimo);
    EXPECT_DOUBLE_EQ(desconto, c.desconto);
    EXPECT_DOUBLE_EQ(total, c.total);
  }
}

class RegrasPreco : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_preco"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    // Product 10: happy hour on Fridays at tables, 17:00 to 19:00, at 12.50;
    // product 11 the same but switched off. Product 10's promotion: Fridays, PDV
    // only, per unit; Sunday's columns hold a value but Sunday is not ticked.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'TESTE'), (2, 'OUTRA');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN'),"
        " (1, 2, 'UNIDADE', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_008, uni_001, hh_ativar, hh_dia_sex,"
        " hh_tipo_mesa, hh_inicial, hh_final, hh_valor) values"
        " (10, 1, 'CHOPP', 15, 1, true, true, true, '17:00:00', '19:00:00', 12.50),"
        " (11, 1, 'CAIPIRINHA', 20, 1, false, true, true, '17:00:00', '19:00:00', 10),"
        " (10, 2, 'CHOPP OUTRA', 15, 1, true, true, true, '00:00:00', '23:59:59', 1);"
        "insert into promocao (id_empresa, id_material, dia_sex, dia_dom, tipo_pdv, tipo_desconto,"
        " desconto_sex_padrao, desconto_sex_tam_gg, desconto_dom_padrao) values"
        " (1, 10, true, false, true, 1, 1.50, 3, 9);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_preco"));
    SessaoAtual = Projeto{};
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(RegrasPreco, HappyHourWindowIncludesBothEnds) {
  struct Caso {
    const char* nome;
    int produto, dia;
    const char* tipo;
    QTime hora;
    bool aplica;
  } casos[] = {
      {"fim da janela", 10, 5, "m", QTime(19, 0, 0), true},
      {"um segundo depois", 10, 5, "M", QTime(19, 0, 1), false},
      {"inicio da janela", 10, 5, "M", QTime(17, 0, 0), true},
      {"antes", 10, 5, "M", QTime(16, 59, 59), false},
      {"sabado", 10, 6, "M", QTime(18, 0, 0), false},
      {"balcao", 10, 5, "B", QTime(18, 0, 0), false},
      {"desligado", 11, 5, "M", QTime(18, 0, 0), false},
      {"outro produto", 12, 5, "M", QTime(18, 0, 0), false},
  };
  TRotinasPreco regras(db, 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    double preco = -1;
    EXPECT_EQ(regras.PrecoHappyHour(c.tipo, c.produto, preco, c.dia, c.hora), c.aplica);
    EXPECT_DOUBLE_EQ(preco, c.aplica ? 12.50 : -1);  // set only when it applies
  }
  // Today, now, on the main connection: the statement runs whatever the day.
  double preco = 0;
  EXPECT_NO_THROW(PrecoHappyHour("M", 10, preco));
}

TEST_F(RegrasPreco, PromotionByWeekdaySizeAndKindOfSale) {
  struct Caso {
    const char* nome;
    bool porTamanho;
    const char* tamanho;
    const char* tipo;
    int produto, dia;
    bool aplica;
    double desconto;
  } casos[] = {
      {"padrao no pdv", false, "GG", "P", 10, 5, true, 1.50},
      {"tamanho GG", true, "GG", "p", 10, 5, true, 3},
      {"tamanho sem desconto", true, "P", "P", 10, 5, true, 0},
      {"tipo desconhecido conta como pdv", false, "", "Z", 10, 5, true, 1.50},
      {"domingo nao marcado", false, "", "P", 10, 7, false, 0},
      {"mesa nao marcada", false, "", "M", 10, 5, false, 0},
      {"tamanho que nao existe", true, "XG", "P", 10, 5, false, 0},
      {"tamanho com SQL", true, "P or true", "P", 10, 5, false, 0},
      {"sem promocao", false, "", "P", 11, 5, false, 0},
  };
  TRotinasPreco regras(db, 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    double desconto = -1;
    int tipo = -1;
    EXPECT_EQ(regras.DescontoPromocao(c.porTamanho, c.tamanho, c.tipo, c.produto, desconto, tipo, c.dia),
              c.aplica);
    EXPECT_DOUBLE_EQ(desconto, c.aplica ? c.desconto : -1);
    EXPECT_EQ(tipo, c.aplica ? 1 : -1);
  }
  double desconto = 0;
  int tipo = 0;
  EXPECT_NO_THROW(DescontoPromocao(false, "", "P", 10, desconto, tipo));
}

}  // namespace
