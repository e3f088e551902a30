// The table and tab registers and the tab blocking on a real database: ranges
// created with their names, numbers and ids; the refusals in their order with
// nothing written; numbers unique whatever the status; deletes refused while a
// table or tab has a live sale; blocking and unblocking by number. Also the
// table map's utilities panel and its scale test.
#include <QPushButton>

#include <string>
#include <utility>
#include <vector>

#include "MesasFixture.h"
#include "uControleMesaUtilitarios.h"
#include "uRegrasMesaComanda.h"

namespace {

using Bloqueio = TRegrasComanda::TResultadoBloqueio;

// Each call of Mesas() or Comandas() builds a new rule object on the same db, so the rules carry
// no state of their own from one step to the next. They ask and report through msgs: a test fills
// respostas before an action that asks and reads mensagens after it. The starting rows decide the
// expected ids and counts: five tables, of which 3 is reserved and 5 inactive, and two tabs, id 1
// with number 45 and id 2 with number 46, which is blocked.
class CadastroMesaComanda : public MesasFixture {
 protected:
  TRegrasDetalhemesa Mesas() { return TRegrasDetalhemesa(db, 1, 1); }
  TRegrasComanda Comandas() { return TRegrasComanda(db, 1, 1); }
  // With no message yet this gives a null string, because back() on an empty vector is undefined;
  // a comparison with an expected text then simply fails.
  QString Ultima() const { return msgs.mensagens.empty() ? QString() : msgs.mensagens.back().texto; }
  // Reads the first field of each row in the order the query returns them, so a query with several
  // rows needs an order by for a stable comparison.
  QStringList Coluna(const QString& sql) {
    TQuery q(db);
    QStringList r;
    AbreSQL(q, sql);
    for (; !q.Eof(); q.Next()) r << q.Fields(0).AsString();
    return r;
  }
};

// The name is trimmed before the number is appended, so " Mesa " and 10 give "Mesa 10". The
// highest id at the start is 5, so the numbers 10 to 13 get the ids 6 to 9.
TEST_F(CadastroMesaComanda, TableRangeCreatesNamedNumberedRowsAfterTheHighestId) {
  EXPECT_EQ(Mesas().Salvar(QStringLiteral(" Mesa "), QStringLiteral("10"), QStringLiteral("13")),
            TCampoCadastro::Nenhum);
  EXPECT_EQ(Ultima(), QStringLiteral("MESAS CADASTRADAS COM SUCESSO!"));
  // Each row is checked as id, name, number, sit_001 and usu_001_1, joined by colons.
  EXPECT_EQ(Coluna(QStringLiteral("select mes_001 || ':' || mes_002 || ':' || mes_003 || ':' || sit_001 || ':' ||"
                                  " usu_001_1 from mesa where emp_001 = 1 and mes_001 > 5 order by mes_001")),
            QStringList({"6:Mesa 10:10:4:1", "7:Mesa 11:11:4:1", "8:Mesa 12:12:4:1", "9:Mesa 13:13:4:1"}));
  // 0 is a number a range may start with (range 0 to 0 is refused below).
  tdb.Exec("delete from mesa where mes_003 = 1");
  // Number 1 had to be deleted first, or the range would be refused as taken. That row's id was 1,
  // so the highest id is still 9 and the two new rows are exactly those above it.
  EXPECT_EQ(Mesas().Salvar(QStringLiteral("Balcão"), QStringLiteral("0"), QStringLiteral("1")),
            TCampoCadastro::Nenhum);
  EXPECT_EQ(Coluna(QStringLiteral("select mes_002 from mesa where mes_001 > 9 order by mes_001")),
            QStringList({"Balcão 0", "Balcão 1"}));
}

TEST_F(CadastroMesaComanda, TableRangeRefusalsComeInOrderAndWriteNothing) {
  struct Caso {
    const char *nome, *ini, *fim;
    // Salvar's result names the input that was refused; Nenhum means it accepted them all.
    TCampoCadastro campo;
    const char* mensagem;
  };
  // The rows show which check comes first. A range whose two ends count as 0 is refused before
  // blank ends are looked at, so two blanks get the zero message and only a single blank end gets
  // the empty one. One taken number is enough to refuse the range: 0 to 1 fails on table 1
  // although 0 is free.
  const std::vector<Caso> casos = {
      {" ", "1", "2", TCampoCadastro::Descricao, "CAMPO DESCRIÇÃO NÃO PODE SER VAZIO!"},
      {"Mesa", "0", "0", TCampoCadastro::Inicial, "FAIXA DE MESAS NÃO PODE SER 0!"},
      {"Mesa", "", "", TCampoCadastro::Inicial, "FAIXA DE MESAS NÃO PODE SER 0!"},
      {"Mesa", "", "8", TCampoCadastro::Inicial, "NÚMERO DA MESA NÃO PODE SER VAZIO!"},
      {"Mesa", "8", "", TCampoCadastro::Final, "NÚMERO DA MESA NÃO PODE SER VAZIO!"},
      {"Mesa", "9", "8", TCampoCadastro::Final, "NÚMERO FINAL DA MESA NÃO PODE SER MENOR QUE O NÚMERO INICIAL! "},
      // a free table, a reserved one (3) and an inactive one (5) keep their numbers
      {"Mesa", "0", "1", TCampoCadastro::Inicial,
       "ESSE NÚMERO DE MESA JÁ EXISTE, POR FAVOR INFORME UM NÚMERO VALIDO!"},
      {"Mesa", "3", "3", TCampoCadastro::Inicial,
       "ESSE NÚMERO DE MESA JÁ EXISTE, POR FAVOR INFORME UM NÚMERO VALIDO!"},
      {"Mesa", "5", "9", TCampoCadastro::Inicial,
       "ESSE NÚMERO DE MESA JÁ EXISTE, POR FAVOR INFORME UM NÚMERO VALIDO!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + " " + c.ini + ".." + c.fim);
    // Cleared in each pass because exactly one message is expected: the rules stop at the first
    // refusal instead of listing several.
    msgs.mensagens.clear();
    EXPECT_EQ(Mesas().Salvar(QString::fromUtf8(c.nome), QString::fromUtf8(c.ini), QString::fromUtf8(c.fim)),
              c.campo);
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(msgs.mensagens[0].titulo, QStringLiteral("ALERTA"));
  }
  // Counted once after the loop. These are the five starting tables, and a row written by a
  // refused case would raise the number.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from mesa")), 5);
}

TEST_F(CadastroMesaComanda, DeletingTablesIsRefusedWhileAnyHasALiveSale) {
  struct Caso {
    int situacao;
    // Held as text so that a case can ask for SQL null as well as for a value.
    const char* ven_015;
    bool recusa;
  };
  // open, pre-billed, closed waiting for release; a released closed sale and a
  // cancelled one leave the table free
  const std::vector<Caso> casos = {{8, "null", true}, {21, "null", true}, {1, "1", true}, {1, "null", false},
                                   {2, "null", false}};
  int venda = 100;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.situacao);
    tdb.Exec("delete from venda");
    // Table 2 is neither the reserved nor the inactive one, so the sale alone decides whether it
    // stays.
    Venda(++venda, "M", 2, c.situacao, c.ven_015);
    msgs.mensagens.clear();
    msgs.respostas = {true};
    const int antes = Inteiro(QStringLiteral("select count(*) from mesa"));
    // One live sale on table 2 stops the whole deletion, so tables 1 and 4 must stay as well.
    EXPECT_EQ(Mesas().Excluir(), !c.recusa);
    ASSERT_FALSE(msgs.mensagens.empty());
    // The question comes first even when the deletion is then refused, so an answer has to be
    // queued in every case.
    EXPECT_TRUE(msgs.mensagens[0].pergunta);
    if (c.recusa) {
      EXPECT_EQ(Ultima(), QStringLiteral("EXISTEM MESAS EM USO, A EXCLUSÃO NÃO É POSSÍVEL! MESAS: 2"));
      EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from mesa")), antes);
    } else {
      // The question, the success and the list of tables kept. A sale that is over no longer stops
      // the deletion, but its table is still spared, so of the five tables only 1 and 4 go.
      ASSERT_EQ(msgs.mensagens.size(), 3u);
      EXPECT_EQ(msgs.mensagens[1].texto, QStringLiteral("MESAS EXCLUIDAS COM SUCESSO"));
      // the sale keeps its table; the reserved and the inactive tables stay
      EXPECT_EQ(Ultima(), QStringLiteral("MESAS COM VENDAS REGISTRADAS NÃO FORAM EXCLUIDAS: 2"));
      EXPECT_EQ(Coluna(QStringLiteral("select mes_003 from mesa order by mes_003")), QStringList({"2", "3", "5"}));
      // Puts tables 1 and 4 back so that the next case starts with five again; the list expected
      // above depends on it.
      tdb.Exec("insert into mesa (mes_001, emp_001, mes_002, mes_003, sit_001) values (1, 1, 'MESA 01', 1, 4),"
               " (4, 1, 'MESA 04', 4, 4)");
    }
  }
}

TEST_F(CadastroMesaComanda, DeletingTablesAnsweredNoKeepsThem) {
  msgs.respostas = {false};
  // False stands for a declined question as well as for a refusal, so it is the count that shows
  // nothing was deleted.
  EXPECT_FALSE(Mesas().Excluir());
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from mesa")), 5);
}

TEST_F(CadastroMesaComanda, TabRangeCreatesNumberedTabsAndRefusesTakenNumbersOfAnyStatus) {
  EXPECT_EQ(Comandas().Gerar(QStringLiteral("Comanda"), QStringLiteral("1"), QStringLiteral("44")),
            TCampoCadastro::Nenhum);
  EXPECT_EQ(Ultima(), QStringLiteral("COMANDAS CADASTRADAS COM SUCESSO!"));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comanda where com_002 like 'Comanda %' and sit_001 = 4")), 44);
  // The ids go on from 2, the highest at the start: number 1 gets id 3 and number 44 gets id 46.
  // The range ends just below 45, which is taken.
  EXPECT_EQ(Texto(QStringLiteral("select com_001 || ':' || com_002 from comanda where com_003 = 44")),
            QStringLiteral("46:Comanda 44"));

  struct Caso {
    const char *desc, *ini, *fim;
    TCampoCadastro campo;
    const char* mensagem;
  };
  // The order differs from that of the tables: a blank end is reported before the zero check, and
  // a start of 0 is refused even when the end is higher. So 0 to 60 fails here, while a table
  // range of 0 to 1 is accepted.
  const std::vector<Caso> casos = {
      {"", "50", "60", TCampoCadastro::Descricao, "CAMPO DESCRIÇÃO NÃO PODE SER VAZIO!"},
      {"C", "", "60", TCampoCadastro::Inicial, "FAIXA DE COMANDAS NÃO PODE SER VAZIO!"},
      {"C", "50", "", TCampoCadastro::Final, "FAIXA DE COMANDAS NÃO PODE SER VAZIO!"},
      {"C", "0", "60", TCampoCadastro::Inicial, "FAIXA DE COMANDAS NÃO PODE SER 0!"},
      {"C", "60", "50", TCampoCadastro::Final, "NÚMERO FINAL DA COMANDA NÃO PODE SER MENOR QUE O NÚMERO INICIAL! "},
      {"C", "45", "45", TCampoCadastro::Inicial, "ESSE NÚMERO DE COMANDA JÁ EXISTE!"},
      // 46 is blocked: still taken
      {"C", "46", "60", TCampoCadastro::Inicial, "ESSE NÚMERO DE COMANDA JÁ EXISTE!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ini) + ".." + c.fim);
    msgs.mensagens.clear();
    EXPECT_EQ(Comandas().Gerar(QString::fromUtf8(c.desc), QString::fromUtf8(c.ini), QString::fromUtf8(c.fim)),
              c.campo);
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.mensagem));
  }
  // The 2 starting tabs plus the 44 generated ones; none of the refused ranges added a row.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comanda")), 46);
}

// The first argument is the id of the tab being saved, or 0 for a new one, and it leaves that tab
// out of the duplicate check. Id 1 may keep its own number 45, while a new tab cannot take 46 even
// though the tab holding it is blocked.
TEST_F(CadastroMesaComanda, SingleTabSaveRefusesAnotherTabsNumberButNotItsOwn) {
  EXPECT_EQ(Comandas().ValidaSalvar(1, QStringLiteral("Comanda 45"), QStringLiteral("45")), TCampoCadastro::Nenhum);
  EXPECT_EQ(Comandas().ValidaSalvar(0, QStringLiteral("Nova"), QStringLiteral("46")), TCampoCadastro::Numero);
  EXPECT_EQ(Ultima(), QStringLiteral("Esse número de comanda já existe!"));
  // 47 is free, so only the blank description can cause this refusal; the last call passes with
  // the same number and a name.
  EXPECT_EQ(Comandas().ValidaSalvar(0, QStringLiteral(" "), QStringLiteral("47")), TCampoCadastro::Descricao);
  EXPECT_EQ(Ultima(), QStringLiteral("Preencha a Descrição!"));
  EXPECT_EQ(Comandas().ValidaSalvar(0, QStringLiteral("Nova"), QString()), TCampoCadastro::Numero);
  EXPECT_EQ(Ultima(), QStringLiteral("Preencha o Número!"));
  EXPECT_EQ(Comandas().ValidaSalvar(0, QStringLiteral("Nova"), QStringLiteral("47")), TCampoCadastro::Nenhum);
}

// Bloquear looks for an active tab with the number and Desbloquear for a blocked one, so a tab in
// the wrong status is reported exactly like an unknown number. Blocking sets sit_001 to 5.
TEST_F(CadastroMesaComanda, BlockingAndUnblockingGoByNumberAndStatus) {
  EXPECT_TRUE(ComandaUtilizavel(db, 1, 45));
  msgs.respostas = {true};
  EXPECT_EQ(Comandas().Bloquear(45), Bloqueio::Alterada);
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda bloqueada com sucesso!"));
  EXPECT_FALSE(ComandaUtilizavel(db, 1, 45));
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from comanda where com_003 = 45")), 5);

  // already blocked, unknown: not found; an active tab cannot be unblocked
  EXPECT_EQ(Comandas().Bloquear(45), Bloqueio::NaoCadastrada);
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda não cadastrada!"));
  EXPECT_EQ(Comandas().Bloquear(99), Bloqueio::NaoCadastrada);
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda não cadastrada!"));
  msgs.respostas = {true};
  // Tab 46 starts out blocked, so the first call succeeds and the second finds no blocked tab with
  // that number.
  EXPECT_EQ(Comandas().Desbloquear(46), Bloqueio::Alterada);
  EXPECT_EQ(Comandas().Desbloquear(46), Bloqueio::NaoCadastrada);
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda não cadastrada!"));

  // No keeps the status
  msgs.respostas = {false};
  // Mantida tells a declined question apart from a tab that was not found.
  EXPECT_EQ(Comandas().Desbloquear(45), Bloqueio::Mantida);
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from comanda where com_003 = 45")), 5);
  msgs.respostas = {true};
  EXPECT_EQ(Comandas().Desbloquear(45), Bloqueio::Alterada);
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda desbloqueada com sucesso!"));
  EXPECT_TRUE(ComandaUtilizavel(db, 1, 45));
  EXPECT_TRUE(ComandaUtilizavel(db, 1, 46));
  // The same number is not usable with 2 as the second argument, so the lookup does not go by the
  // number alone.
  EXPECT_FALSE(ComandaUtilizavel(db, 2, 45));
}

// Excluir and PodeExcluir take the id, not the number as Bloquear does: 1 is tab 45, which has the
// pre-billed sale, and 2 is tab 46.
TEST_F(CadastroMesaComanda, DeletingTabsAsksAndRefusesATabWithALiveSale) {
  Venda(10, "C", 45, 21);
  msgs.respostas = {false};
  // Tab 46 has no sale, so only the No can stop this deletion.
  EXPECT_FALSE(Comandas().Excluir(2));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comanda")), 2);

  msgs.respostas = {true};
  EXPECT_FALSE(Comandas().Excluir(1));
  EXPECT_EQ(Ultima(), QStringLiteral("COMANDA EM USO, A EXCLUSÃO NÃO É POSSÍVEL! COMANDAS: 45"));
  msgs.respostas = {true};
  // Deleting all tabs is all or nothing: the sale on 45 also keeps 46, which could go on its own,
  // as PodeExcluir(2) shows.
  EXPECT_FALSE(Comandas().ExcluirTodas());
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comanda")), 2);
  EXPECT_FALSE(Comandas().PodeExcluir(1));
  EXPECT_TRUE(Comandas().PodeExcluir(2));

  msgs.respostas = {true};
  EXPECT_TRUE(Comandas().Excluir(2));
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda excluida com sucesso!"));

  // once released, every tab goes, blocked ones too
  tdb.Exec("update venda set sit_001 = 1, ven_015 = 0 where ven_001 = 10;"
           "insert into comanda (com_001, emp_001, com_003, sit_001) values (3, 1, 47, 5)");
  // Tab 46 is gone by now. What is left is 45, whose closed sale with ven_015 = 0 no longer counts
  // as live, and the blocked 47 just added.
  msgs.respostas = {true};
  EXPECT_TRUE(Comandas().ExcluirTodas());
  EXPECT_EQ(Ultima(), QStringLiteral("Todas as comandas foram excluidas com sucesso!"));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comanda")), 0);
}

}  // namespace

// The utilities panel and the scale test's rules.
namespace {

TEST(TesteBalanca, TimeoutMessagesAndReadableAnswer) {
  // A setting up to 1000 is replaced by 2000, and the higher ones are used as they stand. This is
  // not a lower bound of 2000: 1001 gives a shorter time than 1000 does.
  const std::pair<int, int> timeouts[] = {{0, 2000}, {500, 2000}, {1000, 2000}, {1001, 1001}, {3000, 3000}};
  for (auto [config, usado] : timeouts) EXPECT_EQ(TRegrasTesteBalanca::TimeoutLeitura(config), usado) << config;
  // Only the positive reading is a weight. The negative values are result codes and 0 is a
  // timeout, each with its own text.
  const std::pair<double, const char*> mensagens[] = {{0.125, "Leitura OK !"},
                                                      {-10, "Sobrepeso !"},
                                                      {-2, "Peso Negativo !"},
                                                      {-1, "Peso Instavel ! \nTente Nova Leitura"},
                                                      {0, "TimeOut !\nColoque o produto sobre a Balança!"}};
  for (auto [peso, texto] : mensagens) EXPECT_EQ(TRegrasTesteBalanca::MensagemLeitura(peso), QString::fromUtf8(texto));
  // The literal is split after \x02 because a hex escape takes in every hex digit that follows, so
  // the 0 would become part of it. The length 7 is one control byte, five characters and another
  // control byte. A control byte is written as # and its number with no space after it, so "#20"
  // is byte 2 followed by the character 0.
  EXPECT_EQ(TRegrasTesteBalanca::TextoLegivel(std::string("\x02" "0,125\x03", 7)), QStringLiteral("#20 , 1 2 5 #3"));
  // An empty result means that the settings are accepted; blank data bits or a speed that is not a
  // number give a text.
  EXPECT_TRUE(TRegrasTesteBalanca::RecusaConfiguracao(QStringLiteral("8"), QStringLiteral("9600")).isEmpty());
  EXPECT_FALSE(TRegrasTesteBalanca::RecusaConfiguracao(QString(), QStringLiteral("9600")).isEmpty());
  EXPECT_FALSE(TRegrasTesteBalanca::RecusaConfiguracao(QStringLiteral("8"), QStringLiteral("rápida")).isEmpty());
}

TEST_F(CadastroMesaComanda, UtilitiesPanelOffersTheDrawerAndScaleOnlyWhereTheStationUsesThem) {
  // The settings are written before the panel is built, and each pass builds a new panel to pick
  // them up.
  for (bool usa : {false, true}) {
    GravaConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), usa);
    GravaConfigLogico(QStringLiteral("CKUTILIZABALANCA"), usa);
    TfrmControleMesaUtilitarios frm(nullptr, *s);
    EXPECT_EQ(frm.btGaveta->isEnabled(), usa);
    EXPECT_EQ(frm.btBalanca->isEnabled(), usa);
    EXPECT_TRUE(frm.btSangria->isEnabled());
    EXPECT_TRUE(frm.btConsultarSat->isEnabled());
  }
  // speed setting that is not a number: the test window does not open
  GravaConfigTexto(QStringLiteral("CBBALANCADATABITS"), QStringLiteral("8"));
  GravaConfigTexto(QStringLiteral("CBBALANCABAUD"), QString());
  // The loop ended with usa true, so the scale button is enabled on this panel. That matters
  // because click() does nothing on a disabled button and no message would appear.
  TfrmControleMesaUtilitarios frm(nullptr, *s);
  frm.btBalanca->click();
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().titulo, QStringLiteral("Erro"));
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
}

}  // namespace
