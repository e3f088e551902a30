// The customer and supplier registers on a real database: the code a new row is
// given, duplicate tax numbers whatever their punctuation, the person-type and
// required-field rules, the account movement against the credit limit, the
// accent-insensitive neighbourhood match of the registry look-up, and the
// supplier's check digits and address completion.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <thread>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uDetalheCliente.h"
#include "uDetalheFornecedor.h"
#include "uMenu.h"
#include "uRegrasCliente.h"
#include "JanelaNaTela.h"

namespace {

class Clientes : public ::testing::Test {
 protected:
  // User 9 has the customer right and user 10 has not. The two cities share a name and differ only
  // in state, and customers 7 and 3 belong to different companies, so that look-ups ignoring state
  // or company would find the wrong row.
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_clientes"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 9;
    SessaoAtual.sUsuario = QStringLiteral("ANA");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa'), (2, 'Outra');"
        "insert into usuarios (usu_001, usu_002, b_acesso_clientes) values (9, 'ANA', true), (10, 'BIA', false);"
        "insert into cidades (cid_001, cid_002, cid_003, est_001) values (10, 'São José', '4216602', 24),"
        " (11, 'São José', '3549904', 26);"
        "insert into ceps (cep_001, cep_002, cep_003, cep_004, cid_001) values (1, '88101-000', 'Centro',"
        " 'Rua das Flores', 10);"
        "insert into clientes (cli_001, emp_001, cli_002, cli_004) values (7, 1, 'JOSÉ', '123.456.789-09'),"
        " (3, 2, 'OUTRA EMPRESA', '987.654.321-00');");
  }
  // The handles are emptied before the connection is removed by name, as Qt requires, and the
  // global folder and session are put back to their defaults.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_clientes"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }

  // The order matters on destruction, which runs backwards: the connection handle is released
  // before the test database it belongs to.
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

// The customer window on a small screen: on it, with "Salvar" in reach.
TEST_F(Clientes, TheWindowFitsTheScreenWithItsSaveButton) {
  TfrmDetalheCliente f(nullptr, 7);
  // The window has to be shown first, as the frame is part of frameGeometry only once the window
  // system has added it.
  f.show();
  const QRect livre = f.screen()->availableGeometry();
  EXPECT_TRUE(livre.contains(f.frameGeometry())) << f.width() << "x" << f.height();
  // The button may sit inside nested panels, so its corner is translated to window coordinates
  // before the rectangles are compared. The whole button must be inside, not just its corner.
  const QRect salvar(f.btSalvar->mapTo(&f, QPoint(0, 0)), f.btSalvar->size());
  EXPECT_TRUE(f.rect().contains(salvar)) << salvar.y() << " in " << f.height();
}

TEST_F(Clientes, AUserWithoutTheRightGetsNoWindow) {
  SessaoAtual.iUsuario = 10;
  SessaoAtual.sUsuario = QStringLiteral("BIA");
  // The right is checked in the constructor, which throws after giving the message, so no window
  // object ever exists for this user.
  EXPECT_THROW(TfrmDetalheCliente(nullptr, 0), EAbort);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Acesso negado para o usuário BIA!"});
}

TEST_F(Clientes, ANewCustomerIsShownByTheCodeItsInsertReturned) {
  // A higher code in another company and a counter ahead of the rows: the new row
  // is neither "the highest code" nor 8.
  tdb.Exec("insert into clientes (cli_001, emp_001, cli_002) values (90, 2, 'LONGE');"
           "insert into numerador (contador, id_empresa, ultimo) values ('clientes.cli_001', 1, 20)");
  // The counter of company 1 stands at 20, so the insert is given 21. Until then the window shows
  // code 0, and after the save it must find the row by the returned code.
  TfrmDetalheCliente frm(nullptr, 0);
  EXPECT_EQ(frm.edCodigo->text(), "0");
  EXPECT_EQ(frm.qrDetalhe->Value("sexo").toString(), "N");
  frm.edNome->setText("MARIA");
  // On a new customer, typing cli_002 fills cli_003 with the same text.
  EXPECT_EQ(frm.qrDetalhe->Value("cli_003").toString(), "MARIA");
  frm.btSalvar->click();
  // The streamed text is evaluated only when the expectation fails, so at(0) is not called on an
  // empty list.
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.at(0).texto.toStdString();
  EXPECT_EQ(frm.qrDetalhe->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_EQ(frm.qrDetalhe->Value("cli_001").toInt(), 21);
  EXPECT_EQ(frm.edNome->text(), "MARIA");
  EXPECT_EQ(Linha("select cli_002 || '/' || sit_001 || '/' || b_limite_fiado || '/' || usu_001_1 from clientes "
                  "where emp_001 = 1 and cli_001 = 21"),
            "MARIA/4/true/9");
}

TEST_F(Clientes, ATaxNumberOnFileWithOtherPunctuationIsADuplicate) {
  // DocumentoDuplicado receives the table and its columns as data: table, document, code, name and
  // company, in that order.
  const TColunasDocumento c{"clientes", "cli_004", "cli_001", "cli_002", "emp_001"};
  const struct {
    const char* digitado;
    // The code of the record being edited, left out of the search so that it does not find itself;
    // 0 stands for a new record.
    int proprio;
    int empresa;
    const char* achado;
  } casos[] = {
      {"12345678909", 0, 1, "7 - JOSÉ"},
      {"123 456 789-09", 0, 1, "7 - JOSÉ"},
      {"123.456.789-09", 7, 1, ""},   // the customer's own row
      {"98765432100", 0, 1, ""},      // another company's customer
      {"98765432100", 0, 2, "3 - OUTRA EMPRESA"},
      {"...", 0, 1, ""},
  };
  // Numbers are compared by their digits alone, so "123 456 789-09" matches the stored
  // "123.456.789-09". Input without a digit, such as "...", finds nothing instead of matching
  // every customer without a number.
  for (const auto& k : casos)
    EXPECT_EQ(DocumentoDuplicado(c, k.empresa, k.proprio, k.digitado), QString::fromUtf8(k.achado)) << k.digitado;

  // In the window, "No" empties the field; "Yes" keeps it.
  TfrmDetalheCliente frm(nullptr, 0);
  msgs.respostas = {false, true};
  frm.edCPFCNPJ->setText("12345678909");
  // setText does not emit editingFinished, so the signal that starts the duplicate check is sent
  // by hand.
  emit frm.edCPFCNPJ->editingFinished();
  EXPECT_TRUE(frm.qrDetalhe->Value("cli_004").isNull());
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "O CPF/CNPJ informado já está cadastrado para o cliente: \r\n7 - JOSÉ\r\nDeseja continuar com o "
            "registro mesmo assim?");
  // No is the default button, so a hasty Enter does not accept a duplicate.
  EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Nao);
  frm.edCPFCNPJ->setText("123.456.789-09");
  emit frm.edCPFCNPJ->editingFinished();
  EXPECT_EQ(frm.qrDetalhe->Value("cli_004").toString(), "123.456.789-09");
}

TEST_F(Clientes, PersonTypeAndContributorRules) {
  TfrmDetalheCliente frm(nullptr, 0);
  // Changing the index from code does not emit activated, which Qt sends only for a user's choice.
  // Both steps are needed to act like a user.
  frm.cbTipoPessoa->setCurrentIndex(1);
  emit frm.cbTipoPessoa->activated(1);
  EXPECT_EQ(frm.qrDetalhe->Value("situacao_ie").toString(), "C");
  EXPECT_EQ(frm.qrDetalhe->Value("sexo").toString(), "N");
  // isVisibleTo answers as if the window were shown, which it never is in this test.
  EXPECT_TRUE(frm.btAtualizarSintegra->isVisibleTo(&frm));
  frm.edNome->setText("EMPRESA X");
  // The tax number is asked for before the registration, and each refusal leaves the record in the
  // inserting state so that typing can go on.
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"PREENCHA O CPF/CNPJ!"});
  frm.edCPFCNPJ->setText("11.222.333/0001-81");
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "PREENCHA O RG/IE!");
  EXPECT_EQ(frm.qrDetalhe->State(), TQueryCadastro::Estado::Inserindo);
  frm.cbTipoPessoa->setCurrentIndex(0);
  emit frm.cbTipoPessoa->activated(0);
  EXPECT_EQ(frm.qrDetalhe->Value("situacao_ie").toString(), "N");
  EXPECT_EQ(frm.qrDetalhe->Value("sexo").toString(), "F");
  // Back as a person, the customer is saved without any tax number: the two required fields apply
  // to type 1 only.
  frm.edCPFCNPJ->clear();
  frm.btSalvar->click();
  EXPECT_EQ(frm.qrDetalhe->State(), TQueryCadastro::Estado::Navegando);

  // On a saved customer the type changes nothing else.
  frm.btEditar->click();
  // While editing, the same change leaves situacao_ie at "N", whereas on a new record it became
  // "C".
  frm.cbTipoPessoa->setCurrentIndex(1);
  emit frm.cbTipoPessoa->activated(1);
  EXPECT_EQ(frm.qrDetalhe->Value("situacao_ie").toString(), "N");
}

// Two debits at once: another station holds the customer's row while it debits
// 80,00 of a 100,00 limit. This station's 50,00 waits for it and is then checked
// against the balance the other left, so it is refused and the limit holds.
TEST_F(Clientes, ADebitWaitsForAnotherStationsDebitAndChecksTheLimitAfterIt) {
  tdb.Exec("update clientes set saldo_atual = 0, limite_credito = 100, b_limite_fiado = true where cli_001 = 7");
  // travado tells the main thread that the row is locked, and fim tells the other one that it may
  // stop waiting. They are atomic because both threads use them.
  std::atomic<bool> travado{false}, fim{false};
  std::thread outra([&] {
    // A Qt connection may be used only in the thread that created it, so both are opened here. The
    // second one watches: within the open transaction of the first, pg_stat_activity would keep
    // showing the same snapshot.
    QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
    QSqlDatabase olho = tdb.Open(QStringLiteral("estacao_b_olho"));
    {
      // This block ends before the connections are removed, so that no query still holds them.
      QSqlQuery q(b);
      q.exec(QStringLiteral("begin"));
      q.exec(QStringLiteral("select 1 from clientes where cli_001 = 7 and emp_001 = 1 for update"));
      q.exec(QStringLiteral("update clientes set saldo_atual = saldo_atual - 80 where cli_001 = 7 and emp_001 = 1"));
      // Set only after the lock and the debit are in place; otherwise the main thread's debit
      // could run first and nothing would be tested.
      travado = true;
      // Commit once this station waits on the row (or after 10 s, so the test ends).
      QSqlQuery w(olho);
      // At most 1000 rounds of 10 ms. fim ends the loop early if the main thread's call returned
      // without ever waiting.
      for (int i = 0; i < 1000 && !fim; ++i) {
        w.exec(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                              " and datname = current_database()"));
        if (w.next() && w.value(0).toInt() > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      q.exec(QStringLiteral("commit"));
    }
    b = olho = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b_olho"));
  });
  while (!travado) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Blocks until the other station commits. The balance is then -80, and -80 - 50 = -130 goes
  // beyond the limit of 100. A balance read before the lock would be 0, giving -50, and the debit
  // would wrongly pass.
  const bool lancado = LancaMovimentoManualCliente(7, "D", 50, "compra");
  // Must be set before join, or a thread still polling would use up its full waiting time.
  fim = true;
  outra.join();
  EXPECT_FALSE(lancado);
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"O cliente não possui saldo suficente!\r\nSaldo: R$ -80,00\r\nLimite: R$ 100,00"});
  EXPECT_EQ(Linha("select saldo_atual::text from clientes where cli_001 = 7 and emp_001 = 1"), "-80.00");
}

TEST_F(Clientes, TheDebitLimitRefusesOnlyABlockedAccountBeyondItsLimit) {
  tdb.Exec("update clientes set saldo_atual = 0, limite_credito = 50, b_limite_fiado = true where cli_001 = 7");
  // 0 - 100 = -100 is below the -50 allowed, so it is refused. The next debit of 50 lands exactly
  // on the limit and passes.
  EXPECT_FALSE(LancaMovimentoManualCliente(7, "D", 100, "compra"));
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"O cliente não possui saldo suficente!\r\nSaldo: R$ 0,00\r\nLimite: R$ 50,00"});
  EXPECT_TRUE(LancaMovimentoManualCliente(7, "D", 50, "compra"));  // exactly at the limit
  EXPECT_EQ(Linha("select saldo_atual::text from clientes where cli_001 = 7 and emp_001 = 1"), "-50.00");
  tdb.Exec("update clientes set b_limite_fiado = false where cli_001 = 7");
  // With b_limite_fiado off, the limit of 50 is ignored: -50 - 100 = -150, and the credit of 30
  // brings it to -120.
  EXPECT_TRUE(LancaMovimentoManualCliente(7, "D", 100, "compra"));
  EXPECT_TRUE(LancaMovimentoManualCliente(7, "C", 30, "pagamento"));
  EXPECT_EQ(Linha("select saldo_atual::text from clientes where cli_001 = 7 and emp_001 = 1"), "-120.00");
  // A debit "D" is stored as "S" and a credit "C" as "E". The refused debit of 100 has left no
  // row: the only 100.00 is the later one.
  EXPECT_EQ(Linha("select string_agg(tipo_movimento || valor || lancamento_manual, ',' order by "
                  "id_movimentocontacliente) from movimentocontacliente"),
            "S50.00true,S100.00true,E30.00true");
  msgs.mensagens.clear();
  EXPECT_FALSE(LancaMovimentoManualCliente(7, "C", 0, "x"));
  // A reason made only of blanks counts as none.
  EXPECT_FALSE(LancaMovimentoManualCliente(7, "C", 10, "  "));
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Valor inválido!", "Informe o motivo do lançamento!"}));

  // The dialog from the window: the balance shown again afterwards.
  TfrmDetalheCliente frm(nullptr, 7);
  msgs.dialogos.push_back([](QDialog& d) {
    auto& m = dynamic_cast<TfrmDetalheClienteMovimentoConta&>(d);
    EXPECT_TRUE(m.rbCredito->isChecked());
    m.edValor->setText("20,00");
    m.edObservacao->setText("acerto");
    m.btConfirma->click();
    // The dialog reports a confirmed movement to its caller through Tag.
    EXPECT_EQ(m.Tag, 1);
  });
  frm.btLancarCreditoCC->click();
  // The window reads the balance again after the dialog: -120 + 20 = -100.
  EXPECT_EQ(frm.qrDetalhe->Value("saldo_atual").toDouble(), -100.0);
}

TEST_F(Clientes, RegistryNamesMatchWithoutAccents) {
  tdb.Exec("insert into bairro (bai_001, emp_001, bai_002) values (4, 1, 'São João'), (5, 2, 'Centro')");
  QString nome;
  EXPECT_EQ(BuscaBairroSemAcento(1, "SAO JOAO", nome), 4);
  EXPECT_EQ(nome, "São João");
  // 0 means not found. "Centro" exists only as code 5 of company 2.
  EXPECT_EQ(BuscaBairroSemAcento(1, "Centro", nome), 0);  // the other company's
  // The new neighbourhood gets code 5, the one after company 1's 4, even though company 2 already
  // uses 5: codes are counted per company.
  const int novo = CadastraBairro(1, 9, "Centro");
  EXPECT_EQ(novo, 5);
  EXPECT_EQ(BuscaBairroSemAcento(1, "centro", nome), novo);
  EXPECT_EQ(Linha("select bai_003 || '/' || sit_001 || '/' || usu_001_1 from bairro where emp_001 = 1 and bai_001 = 5"),
            "0.00/4/9");
  int cidade = 0;
  QString cid_002;
  // The name alone fits cities 10 and 11, so the state decides: "SP" gives 11, and a state with no
  // such city gives false.
  ASSERT_TRUE(BuscaCidadeSemAcento("SAO JOSE", "SP", cidade, cid_002));
  EXPECT_EQ(cidade, 11);
  EXPECT_FALSE(BuscaCidadeSemAcento("SAO JOSE", "RJ", cidade, cid_002));

  QString t1, t2;
  // The slash separates the numbers, and the blank after the area code is dropped.
  SeparaTelefonesRegistro("(48) 3333-4444 / (48) 9999-8888", t1, t2);
  EXPECT_EQ(t1, "(48)3333-4444");
  EXPECT_EQ(t2, "(48)9999-8888");
  // t2 still holds the second number of the previous call, so this also checks that it is emptied
  // when there is only one.
  SeparaTelefonesRegistro("(48) 3333-4444", t1, t2);
  EXPECT_EQ(t1, "(48)3333-4444");
  EXPECT_EQ(t2, "");
}

TEST_F(Clientes, PostcodeFillsTheCustomersAddressAndAnUnknownCityIsRefused) {
  TfrmDetalheCliente frm(nullptr, 0);
  frm.edCEP->setText("88101-000");
  // The postcode brings street, city and state together; the "SC" comes with city 10.
  emit frm.edCEP->editingFinished();
  EXPECT_EQ(frm.qrDetalhe->Value("cep_004").toString(), "Rua das Flores");
  EXPECT_EQ(frm.qrDetalhe->Value("cid_001").toInt(), 10);
  EXPECT_EQ(frm.qrDetalhe->Value("uf").toString(), "SC");
  frm.edCidade->setText("99");
  emit frm.edCidade->editingFinished();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Cidade não encontrada(o)!"});
  // The unknown code 99 does not bring back the earlier city 10: the field ends up null.
  EXPECT_TRUE(frm.qrDetalhe->Value("cid_001").isNull());
}

TEST_F(Clientes, DeletingARefusedCustomerOffersInactivationAndClosesTheRecord) {
  // This movement refers to customer 7 and makes the database refuse the delete. The two answers
  // below are for the delete and for the inactivation offered after it.
  tdb.Exec("insert into movimentocontacliente (id_empresa, id_cliente, valor, tipo_movimento) values (1, 7, 1, 'E')");
  TfrmDetalheCliente frm(nullptr, 7);
  msgs.respostas = {true, true};
  frm.btExcluir->click();
  EXPECT_EQ(Linha("select sit_001 from clientes where cli_001 = 7 and emp_001 = 1"), "3");
  // The record is closed although the row still exists as inactive, so only the buttons that start
  // a new customer remain usable.
  EXPECT_FALSE(frm.qrDetalhe->Active());
  EXPECT_TRUE(frm.btNovo->isEnabled());
  EXPECT_TRUE(frm.btNovoSintegra->isEnabled());
  EXPECT_FALSE(frm.btEditar->isEnabled());
}

// ---- suppliers

// The supplier window on a 1366x768 screen: on it, with "Salvar" in reach.
TEST_F(Clientes, TheSupplierWindowFitsTheScreenWithItsSaveButton) {
  TfrmDetalheFornecedor f(nullptr, 0);
  f.show();
  EXPECT_TRUE(CabeNaTela(f, f.btSalvar));
}

TEST_F(Clientes, SupplierTaxNumbersAreCheckedAndStoredAsDigits) {
  tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj, "
           "id_usuario_cadastro) values (3, 1, 'Moinho', 'Moinho SA', '11222333000181', 9)");
  TfrmDetalheFornecedor frm(nullptr, 0);
  EXPECT_EQ(frm.edCodigo->text(), "4");
  // A new supplier starts as a company: the CNPJ field is open and the CPF field closed.
  EXPECT_TRUE(frm.edCNPJ->isEnabled());
  EXPECT_FALSE(frm.edCPF->isEnabled());
  frm.edFornecedor->setText("Padaria");
  frm.edRazaoSocial->setText("Padaria Ltda");
  // A CNPJ on file: No empties the field.
  msgs.respostas = {false};
  frm.edCNPJ->setText("11.222.333/0001-81");
  emit frm.edCNPJ->editingFinished();
  EXPECT_EQ(msgs.mensagens.size(), 1u);  // valid digits: only the duplicate question
  EXPECT_EQ(msgs.mensagens[0].texto,
            "O CNPJ informado já está cadastrado para o fornecedor: \r\n3 - Moinho\r\nDeseja continuar com o "
            "registro mesmo assim?");
  // The refused number is cleared in the record too, not just in the edit box.
  EXPECT_TRUE(frm.qrCadastro->Value("cnpj").isNull());
  // A wrong check digit kept with Yes; the duplicate check still runs.
  tdb.Exec("update fornecedor set cnpj = '11222333000100' where id_fornecedor = 3");
  msgs.mensagens.clear();
  // Two questions follow, first for the wrong check digits and then for the duplicate, which
  // exists because supplier 3 was just given the same digits.
  msgs.respostas = {true, true};
  frm.edCNPJ->setText("11.222.333/0001-00");
  emit frm.edCNPJ->editingFinished();
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].texto, "O CNPJ informado é inválido! Deseja continuar com o registro mesmo assim?");
  EXPECT_TRUE(msgs.mensagens[1].texto.startsWith("O CNPJ informado já está cadastrado"));
  // The punctuation typed is removed, so the record holds the 14 digits alone.
  EXPECT_EQ(frm.qrCadastro->Value("cnpj").toString(), "11222333000100");
  frm.btSalvar->click();
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_EQ(Linha("select id_fornecedor || '/' || cnpj from fornecedor where id_empresa = 1 and "
                  "nome_fantasia = 'Padaria'"),
            "4/11222333000100");
  EXPECT_EQ(frm.qrCadastro->Value("id_fornecedor").toInt(), 4);

  // Editing without touching the CNPJ never finds itself.
  msgs.mensagens.clear();
  // Supplier 3 still has the same CNPJ, yet leaving the unchanged field asks nothing.
  frm.btEditar->click();
  emit frm.edCNPJ->editingFinished();
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(Clientes, APersonSupplierNeedsACpfAndThePostcodeFillsOnlyEmptyFields) {
  TfrmDetalheFornecedor frm(nullptr, 0);
  frm.edFornecedor->setText("Seu Zé");
  frm.edRazaoSocial->setText("José");
  frm.rbFisica->click();
  EXPECT_TRUE(frm.edCPF->isEnabled());
  EXPECT_FALSE(frm.edCNPJ->isEnabled());
  // Typed before the postcode, so "Rua das Flores" must not replace it, while the empty
  // neighbourhood, city and state are filled in.
  frm.edEndereco->setText("Rua Minha");
  frm.edCEP->setText("88101-000");
  emit frm.edCEP->editingFinished();
  EXPECT_EQ(frm.qrCadastro->Value("endereco_logradouro").toString(), "Rua Minha");
  EXPECT_EQ(frm.qrCadastro->Value("endereco_bairro").toString(), "Centro");
  EXPECT_EQ(frm.qrCadastro->Value("endereco_cidade").toString(), "São José");
  EXPECT_EQ(frm.qrCadastro->Value("endereco_uf").toString(), "SC");
  // With the person type chosen, the missing CPF stops the save and the missing CNPJ is not asked
  // for. The record stays in the inserting state.
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"O CPF não foi informado!"});
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
}

}  // namespace
