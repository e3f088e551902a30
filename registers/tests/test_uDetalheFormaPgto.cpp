// The payment-form register: the save checks in their order as a table over the
// widget-free rules, and the edit window driven offscreen on a real database
// (acquirer tax number, card control, the hidden fiscal switch, the account of
// store credit).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uDetalheFormaPgto.h"
#include "uMenu.h"
#include "uRegrasFormaPgto.h"

namespace {

TEST(RegrasFormaPgto, ChecksRunInOrderAndTheFirstRefusalWins) {
  // A card form that passes each check. The cases start from a fresh copy and spoil it, so a
  // refusal can only come from what the case changed.
  auto cartao = [] {
    TDadosFormaPgto d;
    d.sfi_codigo = 4;
    d.utiliza_controle_cartao = true;
    d.taxa_cartao = 2.5;
    d.prazo_cartao = 30;
    d.id_contacorrente = 1;
    d.emite_fiscal = true;
    d.tipo_fiscal = 3;
    d.tipo_integracao = 1;
    d.cnpjcred = "12345678000195";
    return d;
  };
  // Several cases spoil two fields at once to pin the order: "no fee" also removes the integration
  // type, "fiscal kind" does the same, and "integration" also clears the acquirer. The message of
  // the earlier check must win in each.
  struct Caso {
    const char* nome;
    std::function<void(TDadosFormaPgto&)> muda;
    const char* mensagem;  // nullptr: accepted
  } casos[] = {
      {"valid", [](auto&) {}, nullptr},
      {"no fee", [](auto& d) { d.taxa_cartao = QVariant(); d.tipo_integracao = 0; },
       "O valor da taxa de cartão não pode ser vazio"},
      {"zero fee", [](auto& d) { d.taxa_cartao = 0.0; }, "O valor da taxa de cartão não pode ser menor ou iqual a 0"},
      {"no days", [](auto& d) { d.prazo_cartao = QVariant(); }, "O prazo de cartão não pode ser menor ou iqual a 0"},
      {"no account", [](auto& d) { d.id_contacorrente = QVariant(); }, "Conta corrente não pode ser vazio"},
      {"no card control", [](auto& d) { d.utiliza_controle_cartao = false; d.taxa_cartao = QVariant(); }, nullptr},
      {"fiscal kind", [](auto& d) { d.tipo_fiscal = 0; d.tipo_integracao = 0; },
       "Por favor selecione uma opção válida: SAT, ECF ou NFC-e"},
      {"integration", [](auto& d) { d.tipo_integracao = 0; d.cnpjcred.clear(); },
       "Por favor selecione o Tipo de Integração"},
      {"integrated without acquirer", [](auto& d) { d.cnpjcred.clear(); }, "Por favor informe o CNPJ Credenciadora"},
      {"not integrated without acquirer", [](auto& d) { d.cnpjcred.clear(); d.tipo_integracao = 2; }, nullptr},
  };
  for (const Caso& c : casos) {
    TDadosFormaPgto d = cartao();
    c.muda(d);
    // The check takes the record by reference and may empty fields in it, so the copy made for
    // this case must not be reused for the next one.
    const auto r = VerificaSalvarFormaPgto(d);
    if (c.mensagem)
      EXPECT_EQ(r ? r->mensagem : QString(), QString::fromUtf8(c.mensagem)) << c.nome;
    else
      EXPECT_FALSE(r) << c.nome << ": " << r->mensagem.toStdString();
  }
  // The same data with kind 1 still has integration type 1 and an acquirer on entry. It is
  // accepted, and the acquirer is emptied by the check itself.
  TDadosFormaPgto dinheiro = cartao();
  dinheiro.sfi_codigo = 1;
  EXPECT_FALSE(VerificaSalvarFormaPgto(dinheiro));
  EXPECT_EQ(dinheiro.cnpjcred, "");  // only cards keep an acquirer
  // Store credit is checked by a separate function. The earlier check did not object to this
  // record, and only VerificaFiadoFormaPgto asks for the account.
  dinheiro.b_fiado = true;
  EXPECT_EQ(VerificaFiadoFormaPgto(dinheiro)->mensagem, "Informe o tipo de conta para Fiado!");
}

// Seeds one cash form (1), which is fiscal, and one debit form (2), which is not, so that the
// tests can open either by id. Connection, program folder and session are process-wide and have to
// be reset in TearDown.
class FormaPgto : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    QDir(pasta.path()).mkpath(QStringLiteral("CONF"));
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_formapgto"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    // Account 2 differs from account 1 in its id_situacao, 3 instead of 4, which is what makes the
    // store-credit lookup refuse it.
    tdb.Exec(
        "insert into conta (id_conta, id_empresa, descricao, id_situacao) values (1, 1, 'Vendas a prazo', 4),"
        " (2, 1, 'Antiga', 3);"
        "insert into contacorrente (id_contacorrente, id_empresa, banco, agencia, conta) values"
        " (1, 1, 'Banco X', '0001', '123-4');"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, emite_fiscal, tipo_fiscal, cnpjcred,"
        " tipo_integracao) values (1, 1, 'Dinheiro', 1, true, 3, null, 2),"
        " (2, 1, 'Débito', 4, false, 0, '12345678000195', 2);");
  }
  void TearDown() override {
    // The global handle and the fixture's own copy go first, because removeDatabase expects no
    // QSqlDatabase copy of the connection to be alive.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_formapgto"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(FormaPgto, IntegratedDebitNeedsTheAcquirerAndANewFormIsNeverFiscalWhileHidden) {
  TfrmDetalheFormaPgto frm(nullptr, 0);
  frm.show();
  EXPECT_TRUE(frm.cxFiscal->isHidden());
  // Forms 1 and 2 exist, so the new one gets 3.
  EXPECT_EQ(frm.edCodigo->text(), "3");
  frm.edDescricao->setText("Débito Stone");
  frm.cbForma->setCurrentIndex(frm.cbForma->findData(4));
  EXPECT_FALSE(frm.edCNPJ->isHidden());
  frm.cbTipoIntegracao->setCurrentIndex(frm.cbTipoIntegracao->findData(1));
  frm.btSalvar->click();
  // Comparing the whole list also fails the test when an additional message appears.
  ASSERT_EQ(msgs.Textos(), std::vector<QString>{"Por favor informe o CNPJ Credenciadora"});
  EXPECT_EQ(msgs.mensagens[0].titulo, "alerta");
  // A refused save leaves the insert open, so the second click below stores the same new record
  // once the integration type has changed.
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
  // Type 2 is the one that is not integrated; it may be saved with the acquirer still blank.
  frm.cbTipoIntegracao->setCurrentIndex(frm.cbTipoIntegracao->findData(2));
  frm.btSalvar->click();
  // With the fiscal switch hidden, the new form is stored as false/0. The 'O' and the 1 were not
  // entered by the test, and the final 5 is the session's user.
  EXPECT_EQ(Linha("select for_002 || '/' || sfi_codigo || '/' || emite_fiscal || '/' || tipo_fiscal || '/' || "
                  "bandeira_cartao || '/' || codigo_ecf || '/' || usu_001_1 from formapgto where for_001 = 3"),
            "Débito Stone/4/false/0/O/1/5");
}

// The hidden switch must not overwrite what is stored: changing only the description of form 1
// leaves true/3. For form 2, moving from kind 4 to kind 1 hides the acquirer field and the save
// turns its stored number into null, shown as 'nulo'.
TEST_F(FormaPgto, AnExistingFiscalFormKeepsItsValuesAndAKindChangeEmptiesTheAcquirer) {
  TfrmDetalheFormaPgto dinheiro(nullptr, 1);
  dinheiro.show();
  dinheiro.btEditar->click();
  dinheiro.edDescricao->setText("Dinheiro!");
  dinheiro.btSalvar->click();
  EXPECT_EQ(Linha("select emite_fiscal || '/' || tipo_fiscal from formapgto where for_001 = 1"), "true/3");

  TfrmDetalheFormaPgto debito(nullptr, 2);
  debito.show();
  debito.btEditar->click();
  debito.cbForma->setCurrentIndex(debito.cbForma->findData(1));
  EXPECT_TRUE(debito.edCNPJ->isHidden());
  debito.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{});
  EXPECT_EQ(Linha("select sfi_codigo || '/' || coalesce(cnpjcred, 'nulo') from formapgto where for_001 = 2"), "1/nulo");
}

TEST_F(FormaPgto, VisibleFiscalSwitchNeedsAKind) {
  // With this key set to true the window shows the fiscal checkbox. It is written before the
  // window is built; in the other tests the key is not set and the checkbox stays hidden.
  GravaConfigLogico("ckOcultar_menu_fiscal", true);
  TfrmDetalheFormaPgto frm(nullptr, 2);
  frm.show();
  EXPECT_FALSE(frm.cxFiscal->isHidden());
  EXPECT_TRUE(frm.cbTipoFiscal->isHidden());
  frm.btEditar->click();
  // Ticking the box is what reveals the kind list. Form 2 has kind 0 stored, so the save that
  // follows is refused until a kind is picked.
  frm.cxFiscal->click();
  EXPECT_FALSE(frm.cbTipoFiscal->isHidden());
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Por favor selecione uma opção válida: SAT, ECF ou NFC-e"});
  frm.cbTipoFiscal->setCurrentIndex(frm.cbTipoFiscal->findData(1));
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select emite_fiscal || '/' || tipo_fiscal from formapgto where for_001 = 2"), "true/1");
}

TEST_F(FormaPgto, CardControlNeedsItsFieldsAndUncheckingEmptiesThem) {
  TfrmDetalheFormaPgto frm(nullptr, 2);
  frm.show();
  frm.btEditar->click();
  EXPECT_FALSE(frm.edTaxa->isEnabled());
  frm.cxControlecartao->click();
  EXPECT_TRUE(frm.edTaxa->isEnabled());
  // Each save is refused for the next missing field, and the test fills in just that one before
  // saving again: fee, then days, then account. The messages are compared further down in that
  // order.
  frm.btSalvar->click();
  frm.edTaxa->setText("2,5");
  frm.btSalvar->click();
  frm.edPrazo->setText("30");
  frm.btSalvar->click();
  // Account 9 does not exist, which adds the fourth message at once, without a save; account 1
  // then fills the description label from bank, branch and account number.
  frm.edContabancaria->setText("9");
  emit frm.edContabancaria->editingFinished();
  frm.edContabancaria->setText("1");
  emit frm.edContabancaria->editingFinished();
  EXPECT_EQ(frm.lbDescContabancaria->text(), "Banco X  - 0001  - 123-4");
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"O valor da taxa de cartão não pode ser vazio",
                                                 "O prazo de cartão não pode ser menor ou iqual a 0",
                                                 "Conta corrente não pode ser vazio",
                                                 "Conta corrente não encontrado!"}));
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select taxa_cartao || '/' || prazo_cartao || '/' || id_contacorrente from formapgto "
                  "where for_001 = 2"),
            "2.5000/30/1");

  frm.btEditar->click();
  // Unticking card control empties the fields on screen right away, and the save stores them as
  // null, not as zero.
  frm.cxControlecartao->click();
  EXPECT_EQ(frm.edTaxa->text(), "");
  frm.btSalvar->click();
  // The casts to text are needed because PostgreSQL requires the arguments of coalesce to share a
  // type, and '-' is not a number.
  EXPECT_EQ(Linha("select utiliza_controle_cartao || '/' || coalesce(taxa_cartao::text, '-') || '/' || "
                  "coalesce(prazo_cartao::text, '-') || '/' || coalesce(id_contacorrente::text, '-') "
                  "from formapgto where for_001 = 2"),
            "false/-/-/-");
}

TEST_F(FormaPgto, StoreCreditNeedsAnActiveAccountOfTheCompany) {
  TfrmDetalheFormaPgto frm(nullptr, 1);
  frm.show();
  EXPECT_FALSE(frm.edConta->isEnabled());
  frm.btEditar->click();
  frm.cxFiado->click();
  EXPECT_TRUE(frm.edConta->isEnabled());
  frm.edConta->setText("2");  // inactive
  emit frm.edConta->editingFinished();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Conta não encontrada(o)!"});
  // The refused code does not reach the record, so the save that follows still finds store credit
  // without an account.
  EXPECT_TRUE(frm.qrCadastro->Value("id_conta").isNull());
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Informe o tipo de conta para Fiado!");
  // This refusal is shown with the title "Atenção", while the missing acquirer came with "alerta".
  EXPECT_EQ(msgs.mensagens.back().titulo, "Atenção");
  frm.edConta->setText("1");
  emit frm.edConta->editingFinished();
  EXPECT_EQ(frm.lbDescConta->text(), "Vendas a prazo");
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select b_fiado || '/' || id_conta from formapgto where for_001 = 1"), "true/1");
}

}  // namespace
