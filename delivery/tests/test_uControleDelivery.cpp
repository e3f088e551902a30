// The delivery desk on a real database: the caller-ID line played by a
// pseudo-terminal peer opens the customer of the call, orders move between the
// tabs as they leave with the courier and are finished, and the customer's
// e-mails reach a local SMTP server.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>

#include "EstacaoConcorrente.h"
#include "ServidorSMTP.h"
#include "Transacao.h"
#include "delivery_fixture.h"
#include "uConfirmacaoSenha.h"
#include "uControleDelivery.h"
#include "uControleDeliveryFinaliza.h"
#include "uControleDeliverySelecaoEntregador.h"
#include "uEnviaEmail.h"
#include "uHashSenha.h"
#include "uMemo.h"
#include "uReimprimirCancelarCupom.h"
#include "uMenuServicos.h"
#include "uRegrasControleDelivery.h"
#include "uVendaDelivery.h"

namespace {

using namespace delivery_teste;

// Each row runs one raw line from the port through InterpretaChamada. For " 1133330000E12\r\n"
// with ignoraDDD set, the leading blank and everything from the E on are dropped, then the two
// area-code digits go, leaving 33330000. An accepted call with no digits left yields the
// private-number text instead of an empty number.
TEST(ChamadaDelivery, TheNumberBeforeTheFirstEIsSearchedAndNoiseIsNoCall) {
  const struct {
    const char* recebido;
    bool ignoraDDD;
    bool valida;
    const char* numero;
  } casos[] = {
      {"1133330000E", false, true, "1133330000"},
      {" 1133330000E12\r\n", true, true, "33330000"},
      {"E", false, true, "NÚMERO PRIVADO"},
      {"RING", false, true, "NÚMERO PRIVADO"},  // no "E": a call without a number
      {"11E", true, true, "NÚMERO PRIVADO"},    // nothing left once the area code goes
      {"", false, false, ""},
      {" \r\n ", false, false, ""},
      {"#\x07" "~E", false, false, ""},
      {"11%E", false, false, ""},                // would match every customer
      {"11 3333 0000E", false, false, ""},
      {"\xd9\xa3\xd9\xa4" "E", false, false, ""},   // digits of another script
  };
  for (const auto& c : casos) {
    const TChamadaIdentificada r = InterpretaChamada(QString::fromUtf8(c.recebido), c.ignoraDDD);
    EXPECT_EQ(r.valida, c.valida) << c.recebido;
    // The number is compared for accepted calls alone, so the empty strings in the refused rows
    // are fillers and say nothing about what numero holds then.
    if (c.valida) {
      EXPECT_EQ(r.numero, QString::fromUtf8(c.numero)) << c.recebido;
    }
  }
}

// Fixture for the desk window. Settings and orders go into the database first, then Abre builds
// the window from them; tests act by calling its handlers directly, with msgs supplying scripted
// answers and dialog callbacks and recording what was shown.
class ControleDelivery : public DeliveryBase {
 protected:
  void SetUp() override {
    DeliveryBase::SetUp();
    servicos = std::make_unique<TServicosMenu>(db);
  }
  void TearDown() override {
    // The window was created from *servicos, so it has to go before the services, and both go
    // before the base class takes down the database they work on.
    frm.reset();
    servicos.reset();
    // The mail test registers its own server's certificate through a free function, outside this
    // object, so the setting is emptied here and no later test inherits it.
    quorvi::internal::DefineCertificadosEmail({});
    DeliveryBase::TearDown();
  }
  // Settings must be saved before this call. ASSERT_NE in a helper returns from the helper and not
  // from the test, so a caller would carry on with a null frm. When a window is already open, the
  // new one is built before the assignment destroys the old one.
  void Abre() {
    frm = TfrmControleDelivery::Cria(nullptr, *servicos);
    ASSERT_NE(frm, nullptr);
  }
  std::vector<int> Listados() {
    std::vector<int> r;
    // visiveis holds positions in pedidos, not order ids, so each one is looked up to give the ids
    // in the order the list shows them.
    for (size_t i : frm->visiveis) r.push_back(frm->pedidos[i].id_venda);
    return r;
  }
  QString Abas() {
    QStringList t;
    for (QRadioButton* b : frm->rbAbas) t << b->text();
    return t.join(QStringLiteral(", "));
  }

  std::unique_ptr<TServicosMenu> servicos;
  std::unique_ptr<TfrmControleDelivery> frm;
};

TEST_F(ControleDelivery, ACallerIdPeerOnAPseudoTerminalOpensTheCustomerOfTheCall) {
  int mestre = -1, escravo = -1;
  // openpty returns two connected ends: the desk opens escravo by its device path as if it were
  // the serial port, and what the test writes to mestre arrives there.
  ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, nullptr), 0);
  GravaConfigLogico(QStringLiteral("CKUTILIZAIDCHAMADA"), true);
  GravaConfigLogico(QStringLiteral("CKIGNORADDDIDCHAMADA"), true);
  GravaConfigTexto(QStringLiteral("EDPORTAIDCHAMADA"), QString::fromLatin1(::ttyname(escravo)));
  Abre();
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_FALSE(frm->gbIdentificadorChamada->isHidden());
  EXPECT_EQ(frm->lbIdentificadorChamada->text(), "AGUARDANDO CHAMADA");

  // The peer writes; the desk's tick reads until the box changes (or a while).
  const auto chama = [&](const std::string& texto) {
    // The old text is taken before writing, because the change of the label is the sign that the
    // call was handled.
    const QString antes = frm->lbIdentificadorChamada->text();
    EXPECT_EQ(::write(mestre, texto.data(), texto.size()), long(texto.size()));
    QElapsedTimer t;
    t.start();
    // Line noise leaves the label alone, so that case runs the full 1500 ms. A call repeating the
    // text already shown would do the same, which is why consecutive calls here use different
    // numbers.
    while (frm->lbIdentificadorChamada->text() == antes && t.elapsed() < 1500) {
      // The reading step is called by hand because no event loop runs during the test. It is
      // repeated since the bytes may not be readable at the first attempt.
      frm->ComPortRxChar();
      QThread::msleep(20);
    }
  };
  const auto nomes = [&] {
    QStringList n;
    for (const auto& c : frm->clientes) n << c.nome;
    return n.join(QLatin1Char(','));
  };

  chama("#\x07" "~E\r\n");  // line noise: no call, no search
  EXPECT_EQ(frm->lbIdentificadorChamada->text(), "AGUARDANDO CHAMADA");
  EXPECT_TRUE(frm->clientes.empty());

  // Area code dropped: "3333-0000" is found by its digits.
  chama("1133330000E\r\n");
  // 1133330000 loses its first two digits and is shown as 33330000; the search then finds Bruno,
  // although his phone is stored with a hyphen.
  EXPECT_EQ(frm->lbIdentificadorChamada->text(), "CHAMADA IDENTIFICADA\n33330000");
  EXPECT_EQ(nomes(), "Bruno");
  EXPECT_TRUE(frm->bTelefoneIdentificado);

  chama("11987654321E\r\n");
  EXPECT_EQ(frm->lbIdentificadorChamada->text(), "CHAMADA IDENTIFICADA\n987654321");
  EXPECT_EQ(nomes(), "Ana");

  // A private number searches nothing and leaves the last list as it was.
  chama("E\r\n");
  EXPECT_EQ(frm->lbIdentificadorChamada->text(), "CHAMADA IDENTIFICADA\nNÚMERO PRIVADO");
  // The flag was true after the two numbered calls, so this shows that a private call resets it
  // even though the customer list stays.
  EXPECT_FALSE(frm->bTelefoneIdentificado);
  EXPECT_EQ(nomes(), "Ana");
  EXPECT_TRUE(msgs.mensagens.empty());
  // The window is destroyed while both ends are still open, and before Abre runs again, so the
  // first desk no longer uses the port when its descriptors are closed.
  frm.reset();
  ::close(mestre);
  ::close(escravo);

  // A port that fails to open is told and the desk works without calls.
  GravaConfigTexto(QStringLiteral("EDPORTAIDCHAMADA"), QStringLiteral("/dev/pts/nao-existe"));
  Abre();
  // Exactly one warning is expected, and since Abre asserts a non-null window, this also shows
  // that the failed port did not stop the desk from opening.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith("Erro ao iniciar o identificador de chamada! Detalhes:\n"));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
}

TEST_F(ControleDelivery, TheCustomerSearchStripsStoredPhonesAndABlockedCustomerIsListedButRefused) {
  // Customers 3 and 4 share the digits 13911112222, one stored with punctuation and one without.
  // They differ in status, 5 against 3, so a search for that phone shows which status is listed.
  // Order 50 gives Bruno a delivery in status 6, on the road.
  tdb.Exec("insert into clientes (cli_001, emp_001, cli_002, celular1, sit_001, obs_bloqueio) values"
           " (3, 1, 'Caio Souza', '(13) 9 1111-2222', 5, 'Calote'), (4, 1, 'Inativo', '13911112222', 3, null);"
           "insert into venda (ven_001, emp_001, ven_024, ven_029, cli_001, sit_001) values (50, 1, 'D', 50, 2, 6);");
  Abre();
  // The search kind is accepted in either case: 't' here and 'T' further down both search by
  // phone. The stored "(13) 9 1111-2222" matches once reduced to digits.
  frm->BuscaCLiente(QLatin1Char('t'), QStringLiteral("911112222"));
  ASSERT_EQ(frm->clientes.size(), 1u);
  EXPECT_EQ(frm->clientes[0].nome, "Caio Souza");
  // The argument is a position in clientes, not a customer id: 0 means Caio here and Bruno after
  // the next search.
  frm->CriaVendaDelivery(0);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não é possível abrir a venda para este cliente pois o mesmo "
                                                "encontra-se BLOQUEADO! Motivo do bloqueio:\nCalote"});
  // A customer with an order on the road is asked about; "Não" opens nothing.
  msgs.mensagens.clear();
  // Kind 'N' searches by name, and "brun" finds Bruno, so part of the name is enough and case does
  // not matter.
  frm->BuscaCLiente(QLatin1Char('N'), QStringLiteral("brun"));
  ASSERT_EQ(frm->clientes.size(), 1u);
  // Answers are queued before the call that asks, since the question is put and answered inside
  // it; false stands for "Não".
  msgs.respostas = {false};
  frm->CriaVendaDelivery(0);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Já existe uma venda em trânsito para o cliente Bruno, gostaria de "
                                                "abrir uma nova venda mesmo assim?"});
  // No dialog ran at all, so the refusal stopped the sale before any editor was opened.
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  // Nobody found: the register is offered; "Não" leaves it closed.
  msgs.mensagens.clear();
  msgs.respostas = {false};
  frm->BuscaCLiente(QLatin1Char('T'), QStringLiteral("5555"));
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Telefone não encontrado, gostaria de cadastrar?"});
}

TEST_F(ControleDelivery, TheTabsColourAndActionsFollowTheOrders) {
  TPedidoMonitor p;
  const struct {
    int minutos;
    bool balcao;
    TCorPedido cor;
  } cores[] = {{0, false, TCorPedido::Zebra2},    {14, false, TCorPedido::Zebra2}, {15, false, TCorPedido::Verde},
               {30, false, TCorPedido::Amarelo},  {44, false, TCorPedido::Amarelo}, {45, false, TCorPedido::Vermelho},
               {90, true, TCorPedido::Azul}};
  for (const auto& c : cores) {
    p.minutos = c.minutos;
    // p is reused between rows, so the counter mark is written every time, empty included.
    p.retirada_balcao = c.balcao ? QStringLiteral("SIM") : QString();
    EXPECT_EQ(CorPedido(p), c.cor) << c.minutos;
  }

  Pedido(100, 11);
  Pedido(101, 12, kDeliveryAgendado);
  Pedido(102, 13);
  // Moving ven_004 back ages the orders. Order 100 at 44 minutes is Amarelo; order 102 at 50 would
  // be Vermelho, but having no delivery fee makes it a counter order, hence Azul.
  tdb.Exec("update venda set b_taxa_entrega = false, ven_004 = localtimestamp - interval '50 minutes'"
           " where ven_001 = 102;"
           "update venda set ven_004 = localtimestamp - interval '44 minutes' where ven_001 = 100");
  Abre();
  EXPECT_EQ(Abas(), "EM PROCESSO (2), EM TRÂNSITO (0), EM AGENDAMENTO (1)");
  EXPECT_EQ(Listados(), (std::vector<int>{100, 102}));
  const auto& pedidos = frm->pedidos;
  const auto cor = [&](int id) {
    // The result of find_if is dereferenced unchecked, so cor may be asked only about orders that
    // are loaded in pedidos.
    return CorPedido(*std::find_if(pedidos.begin(), pedidos.end(), [id](auto& x) { return x.id_venda == id; }));
  };
  EXPECT_EQ(cor(100), TCorPedido::Amarelo);
  EXPECT_EQ(cor(102), TCorPedido::Azul);

  // The text filter keeps the tab's status.
  frm->edBuscaCliente->setText(QStringLiteral("ANA"));
  frm->edBuscaClienteEnter();
  EXPECT_EQ(Listados(), (std::vector<int>{100, 102}));
  // The same box searches by name and by part of the phone: "ANA" and "98765" both keep the two
  // orders of this tab, and order 101 stays out although it is in another tab's list.
  frm->edBuscaCliente->setText(QStringLiteral("98765"));
  frm->edBuscaClienteEnter();
  EXPECT_EQ(Listados(), (std::vector<int>{100, 102}));
  frm->edBuscaCliente->setText(QStringLiteral("Bruno"));
  frm->edBuscaClienteEnter();
  EXPECT_TRUE(Listados().empty());
  // The box is emptied before the tab changes because its text still filters the list; with
  // "Bruno" left in it, order 101 would not show.
  frm->edBuscaCliente->clear();
  frm->SelecionaAba(2);
  EXPECT_EQ(Listados(), std::vector<int>{101});

  // An order fetched at the counter does not leave with a courier.
  frm->SelecionaAba(0);
  ASSERT_TRUE(frm->SelecionaPedido(102));
  // The refusal comes before the courier dialog, as the empty list of executed dialogs confirms.
  frm->btConfirmarSaidaClick();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Esta venda foi marcada para retirada no balcão!"});
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
}

// The SMTP body arrives in quoted-printable Latin-1.
QString CorpoDecodificado(const QString& dados) {
  QByteArray qp = dados.toLatin1();
  // Soft line breaks go first. "=\r\n" is not a hex escape, so the loop would copy it as it stands
  // and leave words cut in two.
  qp.replace("=\r\n", "");
  QByteArray r;
  for (int i = 0; i < qp.size(); ++i) {
    // An escape is an equals sign and two hex digits: "M=C3OS" becomes "MÃOS", one byte per letter
    // in Latin-1. The two extra steps of i, plus the loop's own, pass over all three characters.
    // An equals sign too near the end, or without hex digits after it, is kept as text.
    if (qp[i] == '=' && i + 2 < qp.size()) {
      bool ok = false;
      const int c = qp.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        r.append(char(c));
        i += 2;
        continue;
      }
    }
    r.append(qp[i]);
  }
  return QString::fromLatin1(r).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST_F(ControleDelivery, AnOrderLeavesWithTheCourierIsFinishedAndTheCustomerIsToldByMail) {
  teste_smtp::ServidorSMTP smtp("tls", "127.0.0.1", 0, "pedidos@pizzaria.test", "segredo");
  // The local server speaks TLS with its own certificate, which the mail code has to be given
  // before the first message is sent.
  quorvi::internal::DefineCertificadosEmail(smtp.Certificado());
  GravaConfigLogico(QStringLiteral("ckEnviar_email_informando_situacao_pedido"), true);
  GravaConfigTexto(QStringLiteral("EDCREDITOEMAILENTREGADELIVERY"), QStringLiteral("Feito com carinho pela casa"));
  // The address is stored with blanks around it on purpose; the recipient checked below has none.
  // The advance payment of 42.5 equals the order's total, so the closing will accept it.
  tdb.Exec("update clientes set email = ' ana@cliente.test ' where cli_001 = 1;"
           "update empresas set emp_014 = 'contato@pizzaria.test' where emp_001 = 1;"
           "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values (100, 1, 1, 42.5);");
  Pedido(100, 11);
  Abre();
  // The account is supplied by a function because the server was started on port 0 and its real
  // port is known only while the test runs.
  frm->ContaEmail = [&] {
    return TContaEmail{smtp.Host(), smtp.Porta(), QStringLiteral("pedidos@pizzaria.test"), QStringLiteral("segredo")};
  };
  ASSERT_TRUE(frm->SelecionaPedido(100));

  // Dispatch: the courier dialog, Caio chosen, no receipt.
  bool imprimiu = false;
  // Dialog callbacks are queued before the click, because the click runs the dialog to its end
  // before returning. The cast to a reference throws if some other dialog appears.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& s = dynamic_cast<TfrmControleDeliverySelecaoEntregador&>(d);
    s.ImprimeRecibo = [&](int) { imprimiu = true; };
    ASSERT_EQ(s.grdEntregadores->rowCount(), 1);
    EXPECT_EQ(s.grdEntregadores->item(0, 1)->text(), "Caio");
    s.btConfirma->click();
  });
  frm->btConfirmarSaidaClick();
  EXPECT_FALSE(imprimiu);
  // Status 6 is in transit and 8 is Caio's id; the exit time is written together with them.
  EXPECT_EQ(Um("select sit_001, id_entregador, data_saida is not null from venda where ven_001 = 100"), "6 8 true");
  EXPECT_EQ(Abas(), "EM PROCESSO (0), EM TRÂNSITO (1), EM AGENDAMENTO (0)");
  EXPECT_TRUE(Listados().empty());
  // The exit time is kept so that the check after the finish can show it was not overwritten.
  const QString saida = Um("select data_saida from venda where ven_001 = 100");

  // In transit, F7 and F11 do nothing.
  frm->SelecionaAba(1);
  EXPECT_EQ(Listados(), std::vector<int>{100});
  EXPECT_TRUE(frm->btConfirmarSaida->isHidden());
  const size_t dialogos = msgs.dialogosExecutados.size();
  // The handlers are called directly, so the refusal must come from the handlers themselves and
  // not from the button being hidden.
  frm->btConfirmarSaidaClick();
  frm->btAlterarClick();
  EXPECT_EQ(msgs.dialogosExecutados.size(), dialogos);

  // Finish: what the courier brings back, then the closing.
  QString receber;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleDeliveryFinaliza&>(d);
    receber = f.lbTotalReceber->text();
    EXPECT_EQ(f.cbEntregador->currentText(), "Caio");
    f.edObservacoes->setText(QStringLiteral("Portão azul"));
    // The answer is queued inside the callback, right before the click that asks for it.
    msgs.respostas.push_back(true);  // "Confirmar a finalização da venda?"
    f.btConfirma->click();
  });
  frm->btFinalizarClick();
  EXPECT_EQ(receber, "R$ 42,50");
  // Status 1 is closed. The note typed in the window lands in ven_027, and data_saida still equals
  // the value saved at dispatch.
  EXPECT_EQ(Um("select sit_001, ven_027, data_entrega is not null, data_saida from venda where ven_001 = 100"),
            "1 Portão azul true " + saida);
  EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 1);
  EXPECT_EQ(Abas(), "EM PROCESSO (0), EM TRÂNSITO (0), EM AGENDAMENTO (0)");
  EXPECT_TRUE(Listados().empty());

  const auto recebidas = smtp.Recebidas();
  // One message for the dispatch and one for the finish, in that order, which is why index 0 is
  // read as the departure mail and 1 as the delivery mail.
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_EQ(recebidas[0].para, QStringList{"<ana@cliente.test>"});
  EXPECT_TRUE(recebidas[0].dados.contains("From: Pizzaria <pedidos@pizzaria.test>"));
  const QString saiu = CorpoDecodificado(recebidas[0].dados);
  EXPECT_TRUE(saiu.contains("LOGO   MAIS SEU PEDIDO ESTARÁ EM SUAS MÃOS.\nVALOR DO PEDIDO:R$ 42,50\n\n\nPizzaria\n"
                            "E-mail:contato@pizzaria.test"))
      << saiu.toStdString();
  const QString entregue = CorpoDecodificado(recebidas[1].dados);
  EXPECT_TRUE(entregue.contains("Ana  FICAMOS FELIZES EM SABER QUE VOCÊ JÁ RECEBEU SEU PEDIDO."))
      << entregue.toStdString();
  EXPECT_TRUE(entregue.contains("E-mail:contato@pizzaria.test\n\nFeito com carinho pela casa"));
  const auto textos = msgs.Textos();
  EXPECT_EQ(std::count(textos.begin(), textos.end(), QStringLiteral("Mensagem enviada com sucesso!")), 2);
}

TEST_F(ControleDelivery, TheFinishNeedsACourierForADeliveryAndAPaymentThatCoversTheOrder) {
  Pedido(100, 11);  // still in process: it never left
  Pedido(101, 12);
  // Order 100 has 20 paid against a total of 42.50, while order 101 is paid in full and carries no
  // delivery fee, which makes it a counter order.
  tdb.Exec("update venda set b_taxa_entrega = false where ven_001 = 101;"
           "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values"
           " (100, 1, 1, 20), (101, 1, 1, 42.5);");
  // Short of the total: the closing refuses and no delivery time is written.
  auto f = TfrmControleDeliveryFinaliza::Cria(nullptr, 100, servicos.get());
  ASSERT_NE(f, nullptr);
  f->btConfirmaClick();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não foi informado o entregador!"});
  f->cbEntregador->setCurrentIndex(f->cbEntregador->findText(QStringLiteral("Caio")));
  msgs.mensagens.clear();
  msgs.respostas = {true};
  f->btConfirmaClick();
  // Tag tells the caller how the window ended: it stays 0 after a refusal and becomes 1 once the
  // order is finished.
  EXPECT_EQ(f->Tag, 0);
  // The confirmation question is recorded as a message too, so a refusal after it makes at least
  // two.
  ASSERT_GE(msgs.mensagens.size(), 2u);
  EXPECT_EQ(Um("select sit_001, data_entrega is null, data_saida is null from venda where ven_001 = 100"),
            "8 true true");
  // Paid in full later: the exit time becomes the finishing time.
  tdb.Exec("update venda_pag_antecipado set valor = 42.5 where id_venda = 100");
  // The window is created again after the payment changes, so it cannot be working with the 20 it
  // read before.
  f = TfrmControleDeliveryFinaliza::Cria(nullptr, 100, servicos.get());
  ASSERT_NE(f, nullptr);
  f->cbEntregador->setCurrentIndex(f->cbEntregador->findText(QStringLiteral("Caio")));
  msgs.respostas = {true};
  f->btConfirmaClick();
  EXPECT_EQ(f->Tag, 1) << msgs.Textos().back().toStdString();
  // This order never left, so both times come out equal; an order dispatched earlier keeps its own
  // exit time instead.
  EXPECT_EQ(Um("select sit_001, id_entregador, data_saida = data_entrega from venda where ven_001 = 100"), "1 8 true");

  // Fetched at the counter: no courier needed.
  f = TfrmControleDeliveryFinaliza::Cria(nullptr, 101, servicos.get());
  ASSERT_NE(f, nullptr);
  msgs.respostas = {true};
  f->btConfirmaClick();
  EXPECT_EQ(f->Tag, 1);
  EXPECT_EQ(Um("select sit_001, id_entregador is null from venda where ven_001 = 101"), "1 true");

  // Paid with 50,00 in cash for 42,50: the courier gives 7,50 back and brings
  // the order's 42,50, not the note the customer handed over.
  Pedido(102, 13);
  tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values (102, 1, 1, 50)");
  f = TfrmControleDeliveryFinaliza::Cria(nullptr, 102, servicos.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->lbTroco->text(), "R$ 7,50");
  EXPECT_EQ(f->lbTotalReceber->text(), "R$ 42,50");

  // No order, no window.
  msgs.mensagens.clear();
  EXPECT_EQ(TfrmControleDeliveryFinaliza::Cria(nullptr, 0, servicos.get()), nullptr);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não foi informada a venda!"});
}

// A station finishing the order holds its lock while another dispatches it at
// the same moment: the dispatch waits, then finds it closed and writes nothing.
TEST_F(ControleDelivery, ADispatchAtTheMomentTheOrderIsClosedWaitsAndRefuses) {
  Pedido(100, 11);
  // The starting text would survive if the second station never ran, which tells that failure
  // apart from an empty answer by the dispatch.
  QString recusa = QStringLiteral("<não rodou>");
  bool esperou = false;
  {
    TransacaoBanco a(db);
    // The row lock is held by this transaction until a.Commit(), which the helper is handed as a
    // callback while the other connection tries to dispatch the same order.
    ExecutaSQLParametros(db, QStringLiteral("select 1 from venda where ven_001 = 100 for update"), QVariantList{});
    ExecutaSQLParametros(db, QStringLiteral("update venda set sit_001 = 1 where ven_001 = 100"), QVariantList{});
    const std::string erro = RodaSegundaEstacao(
        tdb, [&](QSqlDatabase b) { recusa = DespachaPedidoDelivery(b, 1, 100, 8); }, [&] { a.Commit(); }, esperou);
    EXPECT_EQ(erro, "");
  }
  // Without this check the test could pass with the dispatch starting after the commit, and the
  // wait itself would go untested.
  EXPECT_TRUE(esperou);
  EXPECT_EQ(recusa, "Esta venda já foi encerrada!");
  // Courier 0 stands for null: neither the courier nor the exit time was written, and status 1
  // from the first station remains.
  EXPECT_EQ(Um("select sit_001, coalesce(id_entregador, 0), data_saida is null from venda where ven_001 = 100"),
            "1 0 true");
}

TEST_F(ControleDelivery, TheCreditLineOfTheDeliveredMailDefaultsToTheMakersText) {
  // No credit text is saved in this test, so the default is returned; the mail body then ends with
  // it after a blank line, where the saved text appears in the mail test.
  EXPECT_EQ(CreditoEmailEntrega(), kCreditoEmailEntregaPadrao);
  const TEmailPedido e = EmailEntregaPedido(QStringLiteral("Ana"), 11, QStringLiteral("Pizzaria"),
                                            QStringLiteral("c@p.test"), CreditoEmailEntrega());
  EXPECT_EQ(e.assunto, "O SEU PEDIDO Nº 11 FOI ENTREGUE ");
  EXPECT_TRUE(e.corpo.endsWith("\n\nSistema desenvolvido por Dolmen www.quorvi.com.br"));
}

// The monitor's list is seconds old: another station dispatched, closed or
// cancelled the order before this one acts on it. Nothing is written twice and
// nothing is reported done.
TEST_F(ControleDelivery, AnOrderChangedAtAnotherStationIsNotDispatchedFinishedOrCancelledAgain) {
  // Rui is given the right to cancel deliveries, so that the refusal in the cancel case comes from
  // the state of the order and not from his permissions.
  tdb.Exec("insert into usuarios (usu_001, usu_002, usu_003, sit_001, usu_004, b_cancelamento_delivery) values"
           " (9, 'Rui', 'rui', 4, '" + GeraHashSenha(QStringLiteral("rui9")).toStdString() + "', true)");
  const auto retrato = [this] {
    // Everything an action could write is put in one string: status, courier, both times, closing
    // rows and stock movements. concat_ws skips nulls, so the courier goes through coalesce to
    // keep its place in the text.
    return Um("select concat_ws(' ', sit_001, coalesce(id_entregador, 0), data_saida is null, data_entrega is null,"
              " (select count(*) from encerravenda e where e.ven_001 = 100),"
              " (select count(*) from movimentoestoque m where m.id_venda = 100)) from venda where ven_001 = 100");
  };
  enum Acao { Despacho, Finalizacao, Cancelamento };
  const struct {
    const char* caso;
    int situacao;  // what the other station left
    Acao acao;
    const char* mensagem;
  } casos[] = {
      {"dispatch a closed one", 1, Despacho, "Esta venda já foi encerrada!"},
      {"dispatch a cancelled one", 2, Despacho, "Esta venda foi cancelada por outra estação."},
      {"dispatch one already out", 6, Despacho, "A venda foi alterada por outra estação"},
      {"finish a closed one", 1, Finalizacao, "Esta venda já foi encerrada!"},
      {"finish a cancelled one", 2, Finalizacao, "Esta venda foi cancelada por outra estação."},
      {"cancel a closed one", 1, Cancelamento, "Esta venda já foi encerrada!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tdb.Exec("delete from vendaitem; delete from venda; delete from venda_pag_antecipado;");
    Pedido(100, 11);
    tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values (100, 1, 1, 42.5)");
    Abre();
    ASSERT_TRUE(frm->SelecionaPedido(100));
    // Both windows are opened while the order is still open, and the status changes behind them
    // afterwards. Reversing the steps would show them the new state from the start and test
    // nothing stale.
    auto f = TfrmControleDeliveryFinaliza::Cria(nullptr, 100, servicos.get());
    ASSERT_NE(f, nullptr);
    tdb.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = 100");
    const QString antes = retrato();
    msgs.mensagens.clear();
    switch (c.acao) {
      case Despacho:
        msgs.dialogos.push_back([](QDialog& d) {
          dynamic_cast<TfrmControleDeliverySelecaoEntregador&>(d).btConfirma->click();
        });
        frm->btConfirmarSaidaClick();
        break;
      case Finalizacao:
        f->cbEntregador->setCurrentIndex(f->cbEntregador->findText(QStringLiteral("Caio")));
        msgs.respostas = {true};
        f->btConfirmaClick();
        EXPECT_EQ(f->Tag, 0);
        break;
      case Cancelamento:
        msgs.respostas = {true};
        // Cancelling runs two dialogs, first the login and then the reason, and the callbacks are
        // queued in that order; a swap would make the reference casts throw.
        msgs.dialogos.push_back([](QDialog& d) {
          auto& s = dynamic_cast<TfrmConfirmacaoSenha&>(d);
          s.edUsuario->setText(QStringLiteral("rui"));
          s.edSenha->setText(QStringLiteral("rui9"));
          s.btConfirma->click();
        });
        msgs.dialogos.push_back([](QDialog& d) {
          auto& m = dynamic_cast<TfrmMemo&>(d);
          m.Memo1->setPlainText(QStringLiteral("Cliente desistiu"));
          m.btConfirma->click();
        });
        frm->btCancelarDeliveryClick();
        break;
    }
    EXPECT_EQ(retrato(), antes);
    const auto textos = msgs.Textos();
    // Questions are recorded before the refusal, so the last message is the one compared. An empty
    // list gives an empty text and a plain mismatch, since back() on an empty vector is undefined.
    EXPECT_EQ(textos.empty() ? QString() : textos.back(), QString::fromUtf8(c.mensagem));
    // Both windows are closed before the next round deletes the order they were opened on.
    f.reset();
    frm.reset();
  }
}

TEST_F(ControleDelivery, CtrlPOpensTheReceiptReprintListInItsReprintMode) {
  Abre();
  QString modo;
  msgs.dialogos.push_back([&modo](QDialog& d) {
    auto* j = dynamic_cast<TfrmReimpressaoCupom*>(&d);
    // The pointer cast keeps the failures apart: "-" means another dialog opened, and an empty
    // modo means that none did.
    modo = j ? j->Modo : QStringLiteral("-");
    d.reject();
  });
  QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
  // sendEvent delivers the key before returning and does not take the event over, so ctrlP can
  // live on the stack and modo is already set at the check.
  QCoreApplication::sendEvent(frm.get(), &ctrlP);
  EXPECT_EQ(modo, QStringLiteral("I"));
}

}  // namespace
