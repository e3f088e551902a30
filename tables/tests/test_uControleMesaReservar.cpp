// Reservations and sale titles on a real database: which tables can be booked
// (a table held by a sale, also one waiting for its release, cannot), the
// checks of a booking, booking, listing it on the map and clearing it, the
// company boundary, and the title written on the sale; the dialogs offscreen.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "MesasFixture.h"
#include "uControleMesa.h"
#include "uControleMesaRenomear.h"
#include "uControleMesaReservar.h"

namespace {

// Reduces the bookable list to its table numbers in list order, so one comparison in a test checks
// both which tables are offered and how they are sorted.
class ControleMesaReservar : public MesasFixture {
 protected:
  static QList<int> Numeros(const TRegrasControleMesaReservar& r) {
    QList<int> n;
    for (const auto& m : r.Mesas) n << m.nro_mesa;
    return n;
  }
};

// Each sale covers one reason to keep or drop a table. With tables 1 to 5 in the fixture, the open
// sale removes 1, the unreleased one removes 2, the inactive flag removes 5, and 3 and 4 remain.
TEST_F(ControleMesaReservar, ListLeavesOutTablesHeldBySalesAndUnusableOnes) {
  Venda(1, "M", 1, 8);        // open
  Venda(2, "M", 2, 1, "1");   // closed, waiting for its release
  // Tab 4 and table 4 share a number, so the list has to look at the kind of the sale as well as
  // at its number; matching on the number alone would drop table 4.
  Venda(3, "C", 4, 8);        // a tab whose number matches a table id
  Venda(4, "M", 4, 1, "0");   // closed and released long ago
  TRegrasControleMesaReservar r(db, 0);
  // 5 is inactive; 3 is reserved and stays bookable.
  EXPECT_EQ(Numeros(r), (QList<int>{3, 4}));
  EXPECT_EQ(r.Mesas[0].nome_reserva, "Família Souza");
  EXPECT_EQ(r.Mesas[0].hora_reserva, QTime(20, 30));
  // A pre-billed sale with no release mark holds its table just like the closed one did, so table
  // 2 must still be missing after the reload.
  tdb.Exec("update venda set sit_001 = 21, ven_015 = null where ven_001 = 2");
  // Mesas is a snapshot of the last read. Changes made directly in the database show up only after
  // Carrega runs again.
  r.Carrega();
  EXPECT_EQ(Numeros(r), (QList<int>{3, 4}));
  tdb.Exec("update venda set ven_015 = 0, sit_001 = 1 where ven_001 = 2");  // released
  r.Carrega();
  EXPECT_EQ(Numeros(r), (QList<int>{2, 3, 4}));
}

// Salva checks name, telephone, time and date in that order, stops at the first one that fails,
// gives one message and returns the field concerned. Only a booking that passes them all reaches
// the database.
TEST_F(ControleMesaReservar, BookingIsCheckedFieldByFieldThenWritten) {
  TRegrasControleMesaReservar r(db, 1);
  ASSERT_EQ(r.Mesas.at(0).nro_mesa, 1);
  using C = TRegrasControleMesaReservar::TCampo;
  // The valid booking starts as a copy of the loaded row, so it keeps the table number. The blanks
  // around the name and the 40 seconds are there on purpose: the stored values must come out as
  // "Carla" and 21:15:00.
  TMesaReserva ok = r.Mesas[0];
  ok.nome_reserva = QStringLiteral(" Carla ");
  ok.telefone_reserva = QStringLiteral("3333-1111");
  ok.data_reserva = QDate(2026, 12, 24);
  ok.hora_reserva = QTime(21, 15, 40);
  // A false hora or data means the field is left out. The third row lacks telephone, time and date
  // at once and expects only the telephone message, which proves that the checks stop at the first
  // failure.
  const struct {
    const char *nome, *telefone;
    bool hora, data;
    C campo;
    const char* mensagem;
  } casos[] = {
      {"  ", "3333-1111", true, true, C::Nome, "Informe o nome da reserva!"},
      {"Carla", " ", true, true, C::Telefone, "Informe o telefone da reserva!"},
      {"Carla", "", false, false, C::Telefone, "Informe o telefone da reserva!"},
      {"Carla", "3333-1111", false, false, C::Hora, "Informe a hora da reserva!"},
      {"Carla", "3333-1111", true, false, C::Data, "Informe a data da reserva!"},
  };
  // Every case alters a fresh copy of the valid booking, so a failure can come only from the
  // fields named in its own row.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    msgs.mensagens.clear();
    TMesaReserva m = ok;
    m.nome_reserva = QString::fromUtf8(c.nome);
    m.telefone_reserva = QString::fromUtf8(c.telefone);
    // A default QTime or QDate is null and therefore invalid, which is how an empty field reaches
    // Salva.
    if (!c.hora) m.hora_reserva = QTime();
    if (!c.data) m.data_reserva = QDate();
    EXPECT_EQ(r.Salva(m), c.campo);
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.mensagem));
    // A refused booking must leave the row alone: status 4 is the free state, 19 the reserved one.
    EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from mesa where mes_001 = 1")), 4);
  }
  msgs.mensagens.clear();
  EXPECT_EQ(r.Salva(ok), C::Nenhum);
  EXPECT_TRUE(msgs.mensagens.empty());
  // In SQL a null operand makes the whole concatenation null, so a column left unwritten fails the
  // comparison instead of passing as a shorter text.
  EXPECT_EQ(Texto(QStringLiteral("select sit_001 || '|' || nome_reserva || '|' || telefone_reserva || '|' ||"
                                 " data_reserva || '|' || hora_reserva from mesa where mes_001 = 1")),
            "19|Carla|3333-1111|2026-12-24|21:15:00");
  // The map lists it as reserved, with the time after the description.
  const auto o = CarregaOcupacao(db, 1);
  // Stops here on an empty map, since the next lines index its first entry.
  ASSERT_FALSE(o.empty());
  EXPECT_EQ(o[0].nro_mesa, 1);
  EXPECT_EQ(o[0].status, 19);
  EXPECT_EQ(o[0].nro_nome_mesa, "1 Carla");
  EXPECT_EQ(o[0].descricao_mesa, "MESA 01 21:15");
}

// The row is copied while table 1 is free and saved after a sale has taken it. Salva therefore has
// to ask the database again; trusting Mesas would book an occupied table.
TEST_F(ControleMesaReservar, ATableTakenAfterTheListWasReadIsNotBooked) {
  TRegrasControleMesaReservar r(db, 0);
  TMesaReserva m = r.Mesas.at(0);
  ASSERT_EQ(m.nro_mesa, 1);
  Venda(1, "M", 1, 1, "1");  // another station opened and closed it meanwhile
  m.nome_reserva = QStringLiteral("Carla");
  m.telefone_reserva = QStringLiteral("1");
  m.data_reserva = QDate(2026, 12, 24);
  m.hora_reserva = QTime(20, 0);
  // The refusal is reported as a problem of the table, not of a typed field, with one message and
  // the status still 4.
  EXPECT_EQ(r.Salva(m), TRegrasControleMesaReservar::TCampo::Mesa);
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from mesa where mes_001 = 1")), 4);
  EXPECT_EQ(msgs.Textos().size(), 1u);
  EXPECT_FALSE(Numeros(r).contains(1));  // the list is read again
}

// Two companies own a table with id 3, both reserved. Clearing by id alone would wipe both rows,
// so the company has to be part of the condition.
TEST_F(ControleMesaReservar, ClearingAsksAndFreesOnlyThisCompanysTable) {
  tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (2, 'Outra', 'Outra');"
           "insert into mesa (mes_001, emp_001, mes_002, mes_003, sit_001, nome_reserva, telefone_reserva)"
           " values (3, 2, 'Outra varanda', 3, 19, 'Outro', '1')");
  TRegrasControleMesaReservar r(db, 3);
  // The confirmations are answered in this order: the first Limpa is refused and must change
  // nothing, the second is accepted and clears the table.
  msgs.respostas = {false, true};
  EXPECT_FALSE(r.Limpa(3));
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from mesa where mes_001 = 3 and emp_001 = 1")), 19);
  EXPECT_TRUE(r.Limpa(3));
  EXPECT_EQ(msgs.mensagens.back().texto, "Confirma a limpeza dos dados de reserva?");
  // Each null column becomes a dash, so "4|----" means status 4 and all four reservation columns
  // null. An empty string left in one of them would give fewer dashes.
  EXPECT_EQ(Texto(QStringLiteral("select sit_001 || '|' || coalesce(nome_reserva, '-') || coalesce(telefone_reserva, '-')"
                                 " || coalesce(data_reserva::text, '-') || coalesce(hora_reserva::text, '-')"
                                 " from mesa where mes_001 = 3 and emp_001 = 1")),
            "4|----");
  EXPECT_EQ(Texto(QStringLiteral("select sit_001 || nome_reserva from mesa where mes_001 = 3 and emp_001 = 2")),
            "19Outro");
}

TEST_F(ControleMesaReservar, DialogBooksTheChosenTableAndOffersClearOnlyWhenReserved) {
  TfrmControleMesaReservar dlg(nullptr, db, 1);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Controle de mesa - Reservar");
  // The combo index is a position, not a table number: index 1 is table 2 and index 2 is the
  // reserved table 3.
  ASSERT_EQ(dlg.cbMesa->count(), 4);  // 1, 2, 3, 4
  EXPECT_EQ(dlg.cbMesa->currentText(), "MESA 01");
  // Saving stays off until something is edited, while clearing depends on whether the chosen table
  // holds a reservation; table 1 has neither.
  EXPECT_FALSE(dlg.btSalvar->isEnabled());
  EXPECT_FALSE(dlg.btLimpar->isEnabled());
  // "Família Souza" is exactly 13 characters long, so the fixture's name just fits the limit.
  EXPECT_EQ(dlg.edNomeReserva->maxLength(), 13);
  dlg.cbMesa->setCurrentIndex(2);
  EXPECT_EQ(dlg.edNomeReserva->text(), "Família Souza");
  EXPECT_TRUE(dlg.btLimpar->isEnabled());
  dlg.cbMesa->setCurrentIndex(1);  // MESA 02
  dlg.edNomeReserva->setText(QStringLiteral("Bruno"));
  // In Qt setText emits textChanged but not textEdited, which is kept for typing by the user. The
  // signal is emitted by hand so that the handler which enables the save button runs.
  emit dlg.edNomeReserva->textEdited(dlg.edNomeReserva->text());
  EXPECT_TRUE(dlg.btSalvar->isEnabled());
  dlg.edTelefone->setText(QStringLiteral("9876"));
  dlg.edHorario->setText(QStringLiteral("19:45"));
  dlg.edData->setText(QStringLiteral("31/02/2026"));  // invalid: today
  dlg.btSalvar->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // The date is compared inside the database, so the text ends in "true" when the impossible
  // 31/02/2026 was replaced by the current day.
  EXPECT_EQ(Texto(QStringLiteral("select sit_001 || nome_reserva || hora_reserva || (data_reserva = current_date)"
                                 " from mesa where mes_001 = 2")),
            "19Bruno19:45:00true");
}

TEST_F(ControleMesaReservar, TitleIsWrittenTrimmedAndAnEmptyOneClearsIt) {
  // The release mark is passed as null only to reach the last argument, the sale value 42.5, which
  // the dialog shows as "42,50".
  Venda(1, "M", 1, 8, "null", 42.5);
  TfrmControleMesaRenomear dlg(nullptr, db, 1);
  EXPECT_EQ(dlg.windowTitle(), "Controle de mesa - Renomear");
  EXPECT_EQ(dlg.lbMesa->text(), "1");
  EXPECT_EQ(dlg.lbValor->text(), "42,50");
  EXPECT_EQ(dlg.lbStatus->text(), "EM ABERTO");
  dlg.edTitulo->setText(QStringLiteral("  Aniversário da Ana "));
  dlg.btSalvar->click();
  EXPECT_EQ(Texto(QStringLiteral("select ven_027 from venda where ven_001 = 1")), "Aniversário da Ana");
  EXPECT_EQ(CarregaOcupacao(db, 1).at(0).nro_nome_mesa, "1 Aniversário da Ana");

  // A second dialog must load the stored title, and cancelling it must throw the typed "Nada"
  // away.
  TfrmControleMesaRenomear outro(nullptr, db, 1);
  EXPECT_EQ(outro.edTitulo->text(), "Aniversário da Ana");
  outro.edTitulo->setText(QStringLiteral("Nada"));
  outro.btCancelar->click();
  EXPECT_EQ(Texto(QStringLiteral("select ven_027 from venda where ven_001 = 1")), "Aniversário da Ana");
  GravaTituloVenda(db, 1, QStringLiteral("   "));
  // Testing for null tells a cleared title from one stored as an empty string or as blanks.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_001 = 1 and ven_027 is null")), 1);
}

TEST_F(ControleMesaReservar, TheMapAsksTheTitleOfANewSaleOnlyWhenTheSettingSaysSo) {
  for (bool exige : {false, true}) {
    SCOPED_TRACE(exige);
    // The first pass leaves a sale on table 2. Without this delete the second pass would find the
    // table taken and open no new sale.
    tdb.Exec("delete from venda");
    GravaConfigLogico(QStringLiteral("ckExigirnomemesa"), exige);
    TRegrasControleMesa r(db, *s, QStringLiteral("M"));
    int renomeada = 0;
    // Takes the place of the rename dialog: it notes which sale was handed over and writes a title
    // at once, so the tile can be checked for having picked it up.
    r.Renomeia = [&](int id_venda) {
      renomeada = id_venda;
      GravaTituloVenda(db, id_venda, QStringLiteral("Carla"));
    };
    r.Atualiza();
    EXPECT_TRUE(r.NumeroDigitado(QStringLiteral("2"), QStringLiteral("M")));
    const int venda = Inteiro(QStringLiteral("select ven_001 from venda where ven_025 = 2"));
    // A zero means the hook never ran, as expected with the setting off. With it on, the id must
    // be that of the sale just opened on table 2.
    EXPECT_EQ(renomeada, exige ? venda : 0);
    ASSERT_NE(r.Selecionada(), nullptr);
    EXPECT_EQ(r.Selecionada()->nro_nome_mesa, exige ? "2 Carla" : "2");
  }
}

TEST_F(ControleMesaReservar, TheMapReservesFromTheSelectedTileAndNeverForATab) {
  // Provides one tab, so that there is a tile to select once the map is switched to tabs.
  Venda(1, "C", 45, 8);
  TfrmControleMesa frm(nullptr, *s, QStringLiteral("M"));
  frm.show();
  ASSERT_FALSE(frm.Regras.Tiles().empty());
  frm.TileClick(0);  // the reserved table 3
  EXPECT_TRUE(frm.btReservar->isEnabled());
  int numero = -1;
  // The handler runs when the reservation dialog opens, notes the table it was given and closes it
  // without booking. Casting to a reference throws if another dialog opens instead.
  msgs.dialogos.push_back([&numero](QDialog& d) {
    numero = dynamic_cast<TfrmControleMesaReservar&>(d).Regras.numero_mesa;
    d.reject();
  });
  frm.btReservar->click();
  EXPECT_EQ(numero, 3);
  frm.rbComanda->click();
  // After the switch index 0 is a tab, so selecting it must leave the button disabled although its
  // text now speaks of a tab.
  frm.TileClick(0);
  EXPECT_EQ(frm.btReservar->text(), "&Reservar comanda [Ctrl+F]");
  EXPECT_FALSE(frm.btReservar->isEnabled());
}

}  // namespace
