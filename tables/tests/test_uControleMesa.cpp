// The records and the map's rules on a real database: the occupancy list, the
// opening of free, reserved and taken tables and tabs, two stations racing for
// one table, the release and the reopening, the actions each status allows; the
// map window offscreen with its refresh tick.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "MesasFixture.h"
#include "uControleMesa.h"
#include "uFuncoes.h"

namespace {

class ControleMesa : public MesasFixture {};

TEST_F(ControleMesa, OccupancyListsTakenAndReservedTablesAndOpenTabs) {
  Venda(1, "M", 1, 8, "null", 120);   // open
  Venda(2, "M", 2, 1, "1", 80);       // closed, waiting for release
  Venda(3, "M", 4, 1, "0", 50);       // closed and released: free again
  Venda(4, "C", 45, 21, "null", 30);  // pre-billed tab
  tdb.Exec("update venda set ven_027 = 'Aniversário' where ven_001 = 1;"
           "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'Dinheiro', 1);"
           "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_situacao)"
           " values (4, 1, 1, 20, 4), (4, 1, 1, 15, 4), (4, 1, 1, 99, 2)");
  const auto o = CarregaOcupacao(db, 1);
  ASSERT_EQ(o.size(), 4u);
  const struct {
    int nro, status, venda;
    const char *tipo, *nome, *descricao, *desc_status;
    double valor, pendente;
  } esperado[] = {
      {1, 8, 1, "M", "1 Aniversário", "MESA 01", "EM ABERTO", 120, 120},
      {2, 15, 2, "M", "2", "MESA 02", "AGUARDANDO LIBERAÇÃO", 80, 80},
      {3, 19, 0, "M", "3 Família Souza", "Varanda 20:30", "RESERVADO / AGENDADO", 0, 0},
      {45, 21, 4, "C", "45", "COMANDA 45", "PRÉ-FECHAMENTO", 30, -5},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(o[i].nro_mesa, esperado[i].nro);
    EXPECT_EQ(o[i].status, esperado[i].status);
    EXPECT_EQ(o[i].id_venda, esperado[i].venda);
    EXPECT_EQ(o[i].tipo_venda, QString::fromLatin1(esperado[i].tipo));
    EXPECT_EQ(o[i].nro_nome_mesa, QString::fromUtf8(esperado[i].nome));
    EXPECT_EQ(o[i].descricao_mesa, QString::fromUtf8(esperado[i].descricao));
    EXPECT_EQ(o[i].desc_status, QString::fromUtf8(esperado[i].desc_status));
    EXPECT_DOUBLE_EQ(o[i].valor_venda, esperado[i].valor);
    EXPECT_DOUBLE_EQ(o[i].valor_pendente, esperado[i].pendente);
  }
  EXPECT_EQ(o[2].cod_venda, -1);
  EXPECT_DOUBLE_EQ(o[3].valor_antecipado, 35);
}

TEST_F(ControleMesa, TypingAFreeTableOpensItsSale) {
  TRegrasControleMesa r(db, *s, QStringLiteral("M"));
  r.Atualiza();
  EXPECT_TRUE(r.NumeroDigitado(QStringLiteral("1"), QStringLiteral("M")));
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.at(0).texto.toStdString();
  TQuery q(db);
  ASSERT_TRUE(AbreSQL(q, QStringLiteral("select sit_001, ven_024, ven_025, ven_026, usu_001_1, id_caixa_abertura,"
                                        " terminal_abertura, ven_029 = ven_001, ven_023, dat_001_1 is not null"
                                        " from venda where emp_001 = 1")));
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Fields(0).AsInteger(), 8);
  EXPECT_EQ(q.Fields(1).AsString(), "M");
  EXPECT_EQ(q.Fields(2).AsInteger(), 1);
  EXPECT_TRUE(q.Fields(3).IsNull());
  EXPECT_EQ(q.Fields(4).AsInteger(), 1);
  EXPECT_EQ(q.Fields(5).AsInteger(), 3);
  EXPECT_EQ(q.Fields(6).AsString(), NomeComputador());
  EXPECT_TRUE(q.Fields(7).AsBoolean());
  EXPECT_EQ(q.Fields(8).AsString(), "N");
  EXPECT_TRUE(q.Fields(9).AsBoolean());
  ASSERT_NE(r.Selecionada(), nullptr);
  EXPECT_EQ(r.Selecionada()->nro_mesa, 1);
  EXPECT_EQ(r.Selecionada()->status, 8);
}

TEST_F(ControleMesa, ReservedTableIsConfirmedAndLosesItsReservation) {
  TRegrasControleMesa r(db, *s, QStringLiteral("M"));
  r.Atualiza();
  msgs.respostas = {false};  // "abrir mesmo assim?" No: nothing written
  EXPECT_FALSE(r.NumeroDigitado(QStringLiteral("3"), QStringLiteral("M")));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda")), 0);
  EXPECT_EQ(Texto(QStringLiteral("select nome_reserva from mesa where mes_001 = 3")), "Família Souza");

  msgs.respostas = {true};
  EXPECT_TRUE(r.NumeroDigitado(QStringLiteral("3"), QStringLiteral("M")));
  EXPECT_EQ(msgs.Textos().back(), "A mesa está reservada, gostaria de abrir mesmo assim?");
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_025 = 3 and sit_001 = 8")), 1);
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from mesa where mes_001 = 3")), 4);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from mesa where mes_001 = 3 and nome_reserva is null and"
                                   " telefone_reserva is null and hora_reserva is null")),
            1);
}

TEST_F(ControleMesa, TableWaitingForReleaseIsOnlyReleased) {
  Venda(1, "M", 2, 1, "1");
  TRegrasControleMesa r(db, *s, QStringLiteral("M"));
  r.Atualiza();
  EXPECT_TRUE(r.VendaAtiva(QStringLiteral("M"), 0, 2));
  msgs.respostas = {false};
  EXPECT_FALSE(r.NumeroDigitado(QStringLiteral("2"), QStringLiteral("M")));
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Deseja liberar esta mesa?")});
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda")), 1);
  // Even past the check, the database keeps the table taken.
  EXPECT_EQ(r.InsereVenda(QStringLiteral("M"), 0, 2), 0);
  EXPECT_EQ(msgs.Textos().back(), "Impossível abrir a venda. A venda já encontra-se ativa!");
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda")), 1);

  msgs.respostas = {true};
  EXPECT_FALSE(r.NumeroDigitado(QStringLiteral("2"), QStringLiteral("M")));  // released, no launch window
  EXPECT_EQ(Inteiro(QStringLiteral("select ven_015 from venda where ven_001 = 1")), 0);
  ASSERT_EQ(r.Tiles().size(), 1u);  // only the reserved table is left
  EXPECT_EQ(r.Tiles()[0]->nro_mesa, 3);
  EXPECT_TRUE(r.NumeroDigitado(QStringLiteral("2"), QStringLiteral("M")));  // free again: a new sale
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_025 = 2 and sit_001 = 8")), 1);
}

TEST_F(ControleMesa, TwoStationsRacingForOneTableGetOneSale) {
  const auto t2 = tdb.Open(QStringLiteral("conexao_mesas_2"));
  {
    TServicosMenu s2(t2);
    TRegrasControleMesa a(db, *s, QStringLiteral("M"));
    TRegrasControleMesa b(t2, s2, QStringLiteral("M"));
    // Both stations find the table free; the second inserts first.
    EXPECT_FALSE(a.VendaAtiva(QStringLiteral("M"), 0, 1));
    EXPECT_FALSE(b.VendaAtiva(QStringLiteral("M"), 0, 1));
    const int vb = b.InsereVenda(QStringLiteral("M"), 0, 1);
    EXPECT_GT(vb, 0);
    EXPECT_EQ(a.InsereVenda(QStringLiteral("M"), 0, 1), 0);
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Impossível abrir a venda. A venda já encontra-se ativa!")});
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda")), 1);
    // The loser's launch window works on the winner's sale.
    msgs.mensagens.clear();
    a.Atualiza();
    EXPECT_TRUE(a.NumeroDigitado(QStringLiteral("1"), QStringLiteral("M")));
    EXPECT_EQ(a.vendaSelecionada, vb);
    // And the next sale of another table gets a number of its own.
    EXPECT_GT(a.InsereVenda(QStringLiteral("M"), 0, 2), vb);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_mesas_2"));
}

TEST_F(ControleMesa, TabsOpenByNumberUnlessMissingOrBlocked) {
  TRegrasControleMesa r(db, *s, QStringLiteral("C"));
  r.Atualiza();
  const struct {
    const char* numero;
    bool abre;
    const char* mensagem;
  } casos[] = {
      {"99", false, "Comanda inexistente!"},
      {"46", false, "Comanda inexistente!"},  // blocked: no active row
      {"x", false, "Mesa inexistente!"},
      {"45", true, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    msgs.mensagens.clear();
    EXPECT_EQ(r.NumeroDigitado(QString::fromLatin1(c.numero), QStringLiteral("C")), c.abre);
    if (c.mensagem) {
      ASSERT_EQ(msgs.mensagens.size(), 1u);
      EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.mensagem));
    } else {
      EXPECT_TRUE(msgs.mensagens.empty());
    }
  }
  EXPECT_EQ(Inteiro(QStringLiteral("select ven_026 from venda where ven_024 = 'C' and sit_001 = 8 and ven_025 is null")),
            45);
  // A tab blocked while it is open is refused at the map.
  tdb.Exec("update comanda set sit_001 = 5 where com_003 = 45");
  msgs.mensagens.clear();
  EXPECT_FALSE(r.NumeroDigitado(QStringLiteral("45"), QStringLiteral("C")));
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Comanda bloqueada!")});
  EXPECT_EQ(msgs.mensagens[0].titulo, "Alerta");
}

TEST_F(ControleMesa, UnknownOrInactiveTableIsRefused) {
  TRegrasControleMesa r(db, *s, QStringLiteral("M"));
  r.Atualiza();
  for (const char* n : {"77", "5"}) {
    msgs.mensagens.clear();
    EXPECT_FALSE(r.NumeroDigitado(QString::fromLatin1(n), QStringLiteral("M"))) << n;
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Mesa inexistente!")}) << n;
  }
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda")), 0);
}

TEST_F(ControleMesa, PreBilledSaleAsksToReopen) {
  Venda(1, "M", 1, 21);
  TRegrasControleMesa r(db, *s, QStringLiteral("M"));
  r.Atualiza();
  msgs.respostas = {false};
  EXPECT_FALSE(r.NumeroDigitado(QStringLiteral("1"), QStringLiteral("M")));
  EXPECT_EQ(msgs.Textos().back(), "A mesa encontra-se fechada, deseja reabrir a mesa selecionada?");
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda")), 21);
  msgs.respostas = {true};  // the user holds the right: no password
  EXPECT_TRUE(r.NumeroDigitado(QStringLiteral("1"), QStringLiteral("M")));
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda")), 8);
}

TEST_F(ControleMesa, ActionsFollowTheStatus) {
  const TAcoesMesa nenhuma;
  auto acoes = [&](int status, const char* tipo, bool bloqueada = false) {
    return AcoesPorStatus(false, status, QString::fromLatin1(tipo), bloqueada, nenhuma);
  };
  EXPECT_EQ(AcoesPorStatus(true, 8, QStringLiteral("M"), false, acoes(8, "M")), nenhuma);
  TAcoesMesa livre;
  livre.abertura = livre.prefechamento = livre.fechamento = livre.reservar = true;
  EXPECT_EQ(acoes(4, "M"), livre);
  EXPECT_EQ(acoes(19, "M"), livre);
  TAcoesMesa aberta;
  aberta.prefechamento = aberta.fechamento = aberta.transferencia = aberta.juntar = aberta.pagamento_parcial =
      aberta.cancelar = aberta.reservar = aberta.renomear = aberta.clientes = true;
  EXPECT_EQ(acoes(8, "M"), aberta);
  TAcoesMesa comanda = aberta;
  comanda.transferencia = comanda.reservar = false;
  EXPECT_EQ(acoes(8, "C"), comanda);
  comanda.juntar = false;
  EXPECT_EQ(acoes(8, "C", true), comanda);
  TAcoesMesa limpeza;
  limpeza.liberar = true;
  EXPECT_EQ(acoes(15, "M"), limpeza);
  TAcoesMesa pre;
  pre.prefechamento = pre.fechamento = pre.reabrir = pre.cancelar = pre.renomear = true;
  EXPECT_EQ(acoes(21, "M"), pre);
  EXPECT_EQ(AcoesPorStatus(false, 6, QStringLiteral("M"), false, pre), pre);  // unknown: kept
}

TEST_F(ControleMesa, MapWindowOpensTheLaunchWindowAndRefreshesOnItsTick) {
  Venda(1, "M", 1, 8, "null", 42);
  TfrmControleMesa frm(nullptr, *s, QStringLiteral("M"));
  frm.resize(1024, 768);
  frm.show();
  EXPECT_TRUE(frm.rbMesa->isChecked());
  EXPECT_EQ(frm.tmAtualiza->interval(), 5000);
  EXPECT_EQ(frm.Regras.Tiles().size(), 2u);  // table 1 and the reserved table 3
  int aberto = 0;
  QString tipo;
  frm.AbreLancamento = [&](int numero, const QString& t) {
    aberto = numero;
    tipo = t;
  };
  frm.edNumero->setText(QStringLiteral("4"));
  frm.edNumeroExit();
  EXPECT_EQ(aberto, 4);
  EXPECT_EQ(tipo, "M");
  EXPECT_TRUE(frm.edNumero->text().isEmpty());
  EXPECT_EQ(frm.Regras.Tiles().size(), 3u);

  // Another station opens table 2: the next tick shows it.
  Venda(50, "M", 2, 8);
  frm.tmAtualizaTimer();
  EXPECT_EQ(frm.Regras.Tiles().size(), 4u);
  // Tab mode shows the tabs only.
  frm.rbComanda->click();
  EXPECT_TRUE(frm.Regras.Tiles().empty());
}

// The number field holds the focus while the map is open; its own editing keys
// (Ctrl+A select-all, Ctrl+U delete-line) must not swallow the map's reopen and
// utilities. The utilities also have a button.
TEST_F(ControleMesa, CtrlKeysReachTheMapWhileTheNumberFieldHoldsTheFocus) {
  Venda(1, "M", 1, 21, "null", 42);  // pre-billed
  TfrmControleMesa frm(nullptr, *s, QStringLiteral("M"));
  frm.resize(1366, 768);
  frm.show();
  QApplication::setActiveWindow(&frm);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
  frm.TileClick(0);
  frm.edNumero->setFocus();
  QTest::keyClicks(frm.edNumero, "12");
  ASSERT_EQ(QApplication::focusWidget(), frm.edNumero);

  msgs.respostas.push_back(false);  // "... deseja reabrir a mesa selecionada?" No
  QTest::keyClick(frm.edNumero, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"A mesa encontra-se fechada, deseja reabrir a mesa selecionada?"});
  EXPECT_EQ(frm.edNumero->text(), "");  // the answer No clears it
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda")), 21);

  QTest::keyClicks(frm.edNumero, "7");
  for (bool botao : {false, true}) {
    SCOPED_TRACE(botao ? "button" : "Ctrl+U");
    msgs.dialogosExecutados.clear();
    msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
    if (botao) {
      ASSERT_TRUE(frm.btUtilitarios->isVisible());
      frm.btUtilitarios->click();
    } else {
      QTest::keyClick(frm.edNumero, Qt::Key_U, Qt::ControlModifier);
    }
    EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmControleMesaUtilitarios"});
  }
  EXPECT_EQ(frm.edNumero->text(), "7");  // no line deleted
  // Any other key is the field's.
  QTest::keyClick(frm.edNumero, Qt::Key_Backspace);
  EXPECT_EQ(frm.edNumero->text(), "");
}

TEST_F(ControleMesa, MapRefusesWithoutRightOrCashRegister) {
  SessaoAtual.iIDCaixa = 0;
  EXPECT_THROW(TfrmControleMesa(nullptr, *s, QStringLiteral("M")), EAbort);
  EXPECT_EQ(msgs.Textos().back(), "Não existe caixa aberto para o usuário Ana!");
  SessaoAtual.iIDCaixa = 3;
  SessaoAtual.iUsuario = 7;
  EXPECT_THROW(TfrmControleMesa(nullptr, *s, QStringLiteral("M")), EAbort);
  EXPECT_EQ(msgs.Textos().back(), "Acesso negado para o usuário Ana!");
}

// The tile was read pre-billed; another station closed or cancelled the sale
// before the reopen was confirmed: it stays as the other station left it.
TEST_F(ControleMesa, AStaleTileNeverReopensASaleClosedElsewhere) {
  const struct {
    int situacao;
    bool reabre;
    const char* mensagem;
  } casos[] = {
      {21, true, nullptr},
      {1, false, "Esta venda já foi encerrada!"},
      {2, false, "Esta venda foi cancelada por outra estação."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.situacao);
    tdb.Exec("delete from venda");
    Venda(1, "M", 1, 21);
    TRegrasControleMesa r(db, *s, QStringLiteral("M"));
    r.Atualiza();
    tdb.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = 1");
    msgs.mensagens.clear();
    msgs.respostas = {true};
    EXPECT_EQ(r.NumeroDigitado(QStringLiteral("1"), QStringLiteral("M")), c.reabre);
    EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 1")), c.reabre ? 8 : c.situacao);
    if (c.mensagem) {
      EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8(c.mensagem));
    }
  }
}

}  // namespace
