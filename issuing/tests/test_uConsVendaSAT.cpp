// The fiscal sales console offscreen on the SAT road (the fake SAT library):
// the list as the window shows it, a CF-e cancelled by the device (7000) and
// then its sale, the refusals before the device is asked, the reprint of the
// archived CF-e and its PDF e-mailed through the local SMTP server.
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "GravadorMensagens.h"
#include "ServidorSMTP.h"
#include "VURuCFeCanc.h"
#include "VendaSAT.h"
#include "cfe_apoio.h"
#include "uComunicadorServerSAT.h"
#include "uConfirmacaoSenha.h"
#include "uConsVendaSAT.h"
#include "uEnviaEmail.h"
#include "uEnvioEmail.h"
#include "uHashSenha.h"
#include "uMemo.h"
#include "uMenuServicos.h"

using namespace vendasat;

namespace {

// One key ties three places together: the sale's row in the database, the archived XML, and the
// coupon named in the device's cancellation reply. Changing it in one of them alone breaks the
// match.
const QString kChaveCFeConsole = QStringLiteral("35201211111111111111599000040190005010000501");

class ConsoleSAT : public VendaSAT {
 protected:
  void SetUp() override {
    VendaSAT::SetUp();
    // Today's date keeps both sales inside the period the console opens with, from the first of
    // the month to today.
    emissao = QDateTime(QDate::currentDate(), QTime(8, 30));
    // Vera is the supervisor for cancellations: her row has b_cancelamento_balcao on, and the
    // password is stored as the hash of the text the tests type. Her number 8 is later expected in
    // the cancelled sale.
    tdb.Exec("insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, b_cancelamento_balcao) values"
             " (8, 'Vera', 'vera', '" + GeraHashSenha(QStringLiteral("chefe")).toStdString() + "', 4, true);"
             "insert into clientes (cli_001, emp_001, cli_002) values (9, 1, 'JOANA');");
    // Sale 40 is the SAT coupon, with its key and a customer; sale 41 is an ECF coupon with
    // neither serial number nor customer. The value for :e serves both rows, so two values fill
    // three places.
    ExecutaSQLParametros(db,
                         QStringLiteral("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_009, ven_036, ven_037,"
                                        " ven_038, ven_033, tipofiscal, numero_cupom, cli_001) values"
                                        " (40, 1, 'B', 1, 25.5, '900004019', :e, :k, 77, 'SAT', 501, 9),"
                                        " (41, 1, 'B', 1, 10, null, :e, '17', null, 'ECF', 17, null)"),
                         {emissao, kChaveCFeConsole});
    // One incoming entry for each sale. The tests count these rows to tell whether a cancellation
    // added its outgoing one.
    tdb.Exec("insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_venda, id_formapgto) values"
             " (1, 1, 1, 'E', 25.5, 40, 1), (1, 1, 2, 'E', 10, 41, 1);");
    servicos = std::make_unique<TServicosMenu>(db);
  }
  // The services were given the database, so they go before the base closes its own part.
  void TearDown() override {
    servicos.reset();
    VendaSAT::TearDown();
  }
  // The console gets a hook for each GerarCFe it creates, and that one gets a hook for its
  // receipt, where ParaPDF turns printing into a file. Both capture the fixture and the window
  // only borrows the services, so the console must not outlive the test.
  std::unique_ptr<TfrmConsVendaSAT> Console() {
    auto f = std::make_unique<TfrmConsVendaSAT>(nullptr, servicos.get());
    f->OnCriarGerarCFe = [this](GerarCFe& g) { g.OnPrepararExtrato = [this](TExtratosCFe& e) { ParaPDF(e); }; };
    f->show();
    return f;
  }
  // The CF-e the device signed, where the communicator archives it.
  QString Arquiva(const QDate& mes) {
    VURuCFe::TCFe c;
    cfeteste::PreencherVenda(c);
    c.infCFe.ID = kChaveCFeConsole.toStdString();
    // The month is padded to two digits, so May gives 05 and not 5, matching the layout in which
    // the archive is searched.
    const QString pasta = ConfiguracaoSAT::PastaCFeVenda + QStringLiteral("%1/%2/").arg(mes.year()).arg(
                                                               mes.month(), 2, 10, QLatin1Char('0'));
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("CFe") + kChaveCFeConsole + QStringLiteral(".xml");
    // EXPECT and not ASSERT, because an ASSERT returns without a value and would not compile in a
    // function that returns a QString.
    EXPECT_TRUE(c.SaveToFile(arquivo.toStdString()));
    return arquivo;
  }
  void RespondeCancelamento() {
    VURuCFeCanc::TCFeCanc canc;
    // The cancellation has a key of its own, without the CFe prefix here; the reply adds it. The
    // coupon being cancelled is named with the prefix already in place.
    canc.infCFe.ID = "35201211111111111111599000040190005020000502";
    canc.infCFe.chCanc = "CFe" + kChaveCFeConsole.toStdString();
    canc.ide.CNPJ = "16716114000172";
    canc.Emit.CNPJ = "11111111111111";
    lib.Responder("CancelarUltimaVenda", "@SESSAO@|07000|0000|Cupom cancelado com sucesso.|||" +
                                             satteste::B64(canc.GerarXML(false)) + "|20211022160000|CFe" +
                                             canc.infCFe.ID + "|9.50||QR");
  }
  // Nothing is typed yet: the answer is queued and runs when a dialog opens. Answers are used in
  // the order they were queued, so the calls must follow the order of the windows, supervisor
  // first and justification next.
  void Supervisor(const char* login, const char* senha) {
    msgs.dialogos.push_back([login, senha](QDialog& d) {
      // The cast to a reference throws if another dialog opened, so an answer cannot be given to
      // the wrong window unnoticed.
      auto& c = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      EXPECT_EQ(c.campo_permissao, QStringLiteral("b_cancelamento_balcao"));
      c.edUsuario->setText(QString::fromLatin1(login));
      c.edSenha->setText(QString::fromLatin1(senha));
      c.btConfirma->click();
    });
  }
  void Justificativa(const QString& texto) {
    msgs.dialogos.push_back([texto](QDialog& d) {
      auto& m = dynamic_cast<TfrmMemo&>(d);
      m.Memo1->setPlainText(texto);
      m.btConfirma->click();
    });
  }

  QDateTime emissao;
  std::unique_ptr<TServicosMenu> servicos;
  GravadorMensagens msgs;
};

TEST_F(ConsoleSAT, TheListShowsTheCompanysCouponsOfTheKind) {
  auto f = Console();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta de vendas Fiscais"));
  EXPECT_EQ(f->dtpDataInicial->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
  EXPECT_EQ(f->dtpDataFinal->date(), QDate::currentDate());
  // Sale 41 falls in the same period and is left out by its kind alone.
  ASSERT_EQ(f->qrVendasSAT->rowCount(), 1);
  const QAbstractItemModel& m = *f->qrVendasSAT;
  EXPECT_EQ(m.data(m.index(0, TModeloVendasFiscais::Venda)).toInt(), 40);
  EXPECT_EQ(m.data(m.index(0, TModeloVendasFiscais::Cliente)).toString(), QStringLiteral("JOANA"));
  EXPECT_EQ(m.data(m.index(0, TModeloVendasFiscais::Valor)).toString(), QStringLiteral("25,50"));
  EXPECT_EQ(m.data(m.index(0, TModeloVendasFiscais::EnvioSefaz)).toString(), QStringLiteral("ENVIADA"));
  // An uncoloured row is one not cancelled; the cancellation test looks for the colour.
  EXPECT_FALSE(m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
  EXPECT_EQ(f->lbChaveAcesso->text(), kChaveCFeConsole);
  EXPECT_EQ(f->lbSatTotal->text(), QStringLiteral("25,50"));
  EXPECT_FALSE(f->btEnviarNFCEContingencia->isEnabled());
  // The ECF kind: its coupon, and the total of what is listed (not the SAT's);
  // the contingency button only for the NFC-e.
  f->grupoTipoFiscal->button(2)->click();
  // Choosing the kind does not read the list again, so without this click the row checked below
  // would still be the SAT one.
  f->btPesquisar->click();
  ASSERT_EQ(f->qrVendasSAT->rowCount(), 1);
  EXPECT_EQ(m.data(m.index(0, TModeloVendasFiscais::EnvioSefaz)).toString(), QStringLiteral("NÃO SE APLICA"));
  EXPECT_EQ(f->lbSatTotal->text(), m.data(m.index(0, TModeloVendasFiscais::Valor)).toString());
  EXPECT_FALSE(f->btEnviarNFCEContingencia->isEnabled());
  // The button follows the chosen kind at once, with no search in between.
  f->grupoTipoFiscal->button(1)->click();
  EXPECT_TRUE(f->btEnviarNFCEContingencia->isEnabled());
  // The reprint of an ECF coupon is not offered.
  f->grupoTipoFiscal->button(2)->click();
  f->btImprimir->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Opção disponível apenas para SAT, NFCE ou MFE!"));
}

TEST_F(ConsoleSAT, TheDeviceCancelsTheCFeAndThenTheSaleIsCancelled) {
  RespondeCancelamento();
  auto f = Console();
  // A justification of 14 characters: refused before the device is asked, and
  // asked again with what was typed; leaving the dialog ends the cancellation.
  Supervisor("vera", "chefe");
  // The blanks do not count: 18 characters were typed but only 14 remain after trimming, under the
  // minimum of 15.
  Justificativa(QStringLiteral("  cliente desist  "));
  QString reaberta;
  msgs.dialogos.push_back([&reaberta](QDialog& d) {
    reaberta = dynamic_cast<TfrmMemo&>(d).Memo1->toPlainText();
    d.reject();
  });
  // The click returns only after the queued dialogs have run, so reaberta is already filled when
  // it is checked.
  f->btExcluir->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("É necessário uma justificativa com  mais 15 caracteres!"));
  // The text comes back just as typed, outer blanks included; trimming is only for the count.
  EXPECT_EQ(reaberta, QStringLiteral("  cliente desist  "));
  EXPECT_TRUE(Chamadas("CancelarUltimaVenda").empty());
  // The supervisor not confirmed: nothing asked further.
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  f->btExcluir->click();
  // Three dialogs in the first attempt, the supervisor and the justification twice, and one here.
  // A fifth would mean the justification was asked without a confirmed supervisor.
  EXPECT_EQ(msgs.dialogosExecutados.size(), 4u);

  // Too short, then completed in the dialog opened again: the device is asked once.
  Supervisor("vera", "chefe");
  Justificativa(QStringLiteral("Cliente desist"));
  msgs.dialogos.push_back([](QDialog& d) {
    auto& m = dynamic_cast<TfrmMemo&>(d);
    EXPECT_EQ(m.Memo1->toPlainText(), QStringLiteral("Cliente desist"));
    // Adding 12 characters to the 14 gives 26, past the minimum, so this time the cancellation
    // goes on to the device.
    m.Memo1->setPlainText(m.Memo1->toPlainText() + QStringLiteral("iu da compra"));
    m.btConfirma->click();
  });
  f->btExcluir->click();
  EXPECT_EQ(Chamadas("CancelarUltimaVenda").size(), 1u);
  // The row now holds status 2, the supervisor's number 8 and the cancellation's own key, taken
  // from the device's reply.
  EXPECT_EQ(Um("select sit_001 || ' ' || usu_001_2 || ' ' || ven_034 from venda where ven_001 = 40"),
            QStringLiteral("2 8 35201211111111111111599000040190005020000502"));
  // The cash entry is not deleted but offset by one outgoing row.
  EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 40 and tipo_movimento = 'S'"), QStringLiteral("1"));
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Venda cancelada com sucesso!"));
  // The list read again: the row red, cancelled, out of the total.
  const QAbstractItemModel& m = *f->qrVendasSAT;
  ASSERT_EQ(m.rowCount(), 1);
  EXPECT_TRUE(m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
  EXPECT_EQ(m.data(m.index(0, TModeloVendasFiscais::EnvioSefaz)).toString(), QStringLiteral("CANCELADA"));
  EXPECT_EQ(f->lbChaveCancelamento->text(), QStringLiteral("35201211111111111111599000040190005020000502"));
  // The cancelled sale stays in the list yet adds nothing to the total: 25,50 has become 0,00.
  EXPECT_EQ(f->lbSatTotal->text(), QStringLiteral("0,00"));
  // Cancelling again is refused.
  f->btExcluir->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Este cupom já foi cancelado!"));
}

// The device is asked before the database is changed, so a refusal has nothing to undo.
TEST_F(ConsoleSAT, ADeviceRefusalLeavesTheSaleAsItWas) {
  lib.Responder("CancelarUltimaVenda", "@SESSAO@|07007|1085|Cupom não pode ser cancelado|||");
  auto f = Console();
  Supervisor("vera", "chefe");
  Justificativa(QStringLiteral("Cliente desistiu da compra"));
  f->btExcluir->click();
  EXPECT_TRUE(msgs.Textos().back().startsWith(QStringLiteral("Código erro SAT/MFE: 7007\r\n")))
      << msgs.Textos().back().toStdString();
  // In SQL joining a null gives null, so coalesce puts a dash in its place: 1- reads as status 1
  // with no cancellation key.
  EXPECT_EQ(Um("select sit_001 || coalesce(ven_034, '-') from venda where ven_001 = 40"), QStringLiteral("1-"));
  EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 40"), QStringLiteral("1"));
}

TEST_F(ConsoleSAT, TheArchivedCFeIsReprintedAndEmailedAsPDF) {
  auto f = Console();
  // Not archived: told, nothing printed.
  f->btImprimir->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Não foi possível encontrar o arquivo do CFe!"));

  Arquiva(emissao.date());
  std::vector<std::string> vistos;
  // The hook runs for the reprint and again for the e-mail, and notes the key of the CF-e loaded
  // each time, which the final comparison of vistos relies on.
  f->OnPrepararExtrato = [&](TVURuSATExtratoFortes& e) {
    EXPECT_EQ(e.LarguraBobina, 280);
    EXPECT_DOUBLE_EQ(e.MargemSuperior(), 2);
    EXPECT_DOUBLE_EQ(e.MargemEsquerda(), 0);
    EXPECT_DOUBLE_EQ(e.MargemDireita(), 2);
    EXPECT_TRUE(e.MostraSetup);
    ASSERT_TRUE(e.VURuSAT());
    vistos.push_back(e.VURuSAT()->CFe().infCFe.ID);
    // No filter means a real print, which is turned into a PDF here. The e-mail road arrives with
    // its filter already chosen and keeps its own file name.
    if (e.Filtro == fiNenhum) {
      EXPECT_FALSE(e.MostraPreview);
      // The printer of the tests is a file.
      e.Filtro = fiPDF;
      e.SetNomeDocumento(dir.path().toStdString() + "/reimpressao.pdf");
    }
  };
  // The message about the missing archive is cleared, so the check after the click sees only what
  // the reprint itself said.
  msgs.mensagens.clear();
  f->btImprimir->click();
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.Textos().back().toStdString();
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/reimpressao.pdf")));

  // E-mailed: the PDF in tmp, attached, received, deleted afterwards.
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  quorvi::internal::DefineCertificadosEmail(s.Certificado());
  SessaoAtual.MailHost = s.Host();
  SessaoAtual.MailPort = s.Porta();
  SessaoAtual.MailUsername = QStringLiteral("caixa@restaurante.test");
  SessaoAtual.MailPassword = QStringLiteral("segredo");
  SessaoAtual.sEmp = QStringLiteral("Casa");
  const QString pdf = dir.path() + QStringLiteral("/tmp/cupom.pdf");
  // The attachment can only be checked from inside the dialog, since the PDF is deleted once the
  // sending is over.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& e = dynamic_cast<TfrmEnvioEmail&>(d);
    EXPECT_EQ(e.cdsAnexos.Caminhos(), QStringList{pdf});
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(e.habilita_anexo);
    EXPECT_EQ(e.edAssunto->text(), QStringLiteral("Envio de cupom fiscal"));
    EXPECT_EQ(e.meMensagem->toPlainText(),
              QStringLiteral("Casa\n\nSegue anexo o arquivo de cupom fiscal referente à venda 501\n\n"
                             "Mensagem automática, não responda a este email"));
    e.edDestinatario->setText(QStringLiteral("cliente@casa.test"));
    e.btEnviar->click();
  });
  f->btEnviarEmail->click();
  EXPECT_EQ(vistos, (std::vector<std::string>{kChaveCFeConsole.toStdString(), kChaveCFeConsole.toStdString()}));
  const auto recebidas = s.Recebidas();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_NE(recebidas[0].dados.indexOf(QStringLiteral("cupom.pdf")), -1);
  EXPECT_FALSE(QFile::exists(pdf));
  // The certificate setting outlasts the test, so it is put back before the server and its
  // certificate go.
  quorvi::internal::DefineCertificadosEmail({});
}

}  // namespace
