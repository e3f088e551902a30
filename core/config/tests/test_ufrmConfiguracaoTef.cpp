// The payment-client tests of the settings window offscreen: the simulated
// fiscal printer's answers, the administrative function refused once a report
// has closed until the client is initialised again (against the fake payment
// manager process), and the three-second highlight of a copy.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "JanelaConfiguracao.h"
#include "gerenciador_tef.h"
#include "uConfiguracaoTef.h"
#include "uTefCartao.h"

namespace {

namespace fs = std::filesystem;

// Opens the payment page on a simulated clock, so pauses and countdowns take no real time. Tests
// that need a payment manager call Gerenciador before initialising the client.
class JanelaConfiguracaoTef : public JanelaConfiguracao {
 protected:
  void SetUp() override {
    JanelaConfiguracao::SetUp();
    // The simulated printer's state outlives the window, so without this a test would start from
    // whatever the previous one left.
    EstadoECFSimulado() = 0;
    Abre(pgTEF);
    TTesteTefConfiguracao& t = frm->TesteTef();
    // The first function tells the time and the second replaces sleeping: it moves agora on by the
    // milliseconds asked and notes the operator's label as it stood during that wait.
    t.Mensagens.Relogio = {[this] { return agora; }, [this](int ms) {
                             agora += ms;
                             destaques << frm->lMensagemOperador->text();
                           }};
  }
  // The window goes before the fake manager, so that the client is no longer there when its
  // partner ends.
  void TearDown() override {
    frm.reset();
    gerenciador.reset();
    JanelaConfiguracao::TearDown();
  }
  // TEF_DIAL talks to a fake manager answering from `roteiro`.
  void Gerenciador(const nlohmann::json& roteiro) {
    // Client and manager talk through files in this folder, so the four paths set below must be
    // the very ones the manager was built with.
    const std::string pasta = dir.path().toStdString() + "/gp";
    fs::create_directories(pasta);
    gerenciador = std::make_unique<teste::GerenciadorTEF>(pasta, roteiro);
    TVURuTEFD& t = frm->TesteTef().TEF();
    t.SetEsperaSleep(10);
    t.EsperaMinimaMensagemFinal = 0;
    TVURuTEFDClass& dial = t.GP(gpTefDial);
    dial.SetArqReq(gerenciador->ArqReq());
    dial.SetArqTemp(gerenciador->ArqTemp());
    dial.SetArqResp(gerenciador->ArqResp());
    dial.SetArqSTS(gerenciador->ArqSTS());
    // The fake manager is already running, so the client must not try to start one.
    dial.AutoAtivarGP = false;
    dial.EsperaSTS = 3;
  }
  // Empty parts are skipped so that an empty memo counts as no lines rather than one; the command
  // table relies on that count.
  QStringList Memo() const { return frm->mTEF->toPlainText().split('\n', Qt::SkipEmptyParts); }

  std::unique_ptr<teste::GerenciadorTEF> gerenciador;
  // Simulated time in milliseconds, moved on by the clock's wait function.
  qint64 agora = 0;
  QStringList destaques;
};

TEST_F(JanelaConfiguracaoTef, TheSimulatedPrinterAnswersEachCommandAndKeepsItsState) {
  TVURuTEFD& t = frm->TesteTef().TEF();
  TStringList via;
  via.Add("COMPROVANTE");
  via.Add("NSU 1001");
  // The rows run in order on one printer and start from the state the row before left: P through
  // the sale and its linked receipt, R once that receipt closes, and L after the coupon closes.
  // Moving a row can change the states expected of the others.
  struct Caso {
    const char* nome;
    std::function<int()> comando;
    QStringList memo;  // the lines it adds
    const char* estado;
  } casos[] = {
      // The component has the payments printed after the subtotal.
      {"subtotal", [&] { return t.ECFSubtotaliza(0); }, {"ImprimePagamentos"}, "P"},
      {"subtotaliza cupom", [&] { return t.ComandarECF(opeSubTotalizaCupom); }, {"Sub Totaliza"}, "P"},
      {"imprime pagamentos", [&] { return t.ComandarECF(opeImprimePagamentos); }, {"ImprimePagamentos"}, "P"},
      {"abre vinculado", [&] { return t.ECFAbreVinculado("123", "02", 10); }, {}, "P"},
      {"via vinculada", [&] { return t.ECFImprimeVia(trVinculado, 1, via); },
       {"VINCULADO:", "COMPROVANTE", "NSU 1001"}, "P"},
      {"fecha vinculado", [&] { return t.ComandarECF(opeFechaVinculado); }, {}, "R"},
      {"abre gerencial", [&] { return t.ComandarECF(opeAbreGerencial); }, {"Abre Gerencial"}, "R"},
      {"via gerencial", [&] { return t.ECFImprimeVia(trGerencial, 2, via); },
       {"GERENCIAL:", "COMPROVANTE", "NSU 1001"}, "R"},
      {"pula linhas", [&] { return t.ComandarECF(opePulaLinhas); }, {"PulaLinhas"}, "R"},
      {"cancela cupom", [&] { return t.ComandarECF(opeCancelaCupom); }, {}, "R"},
      {"fecha cupom", [&] { return t.ComandarECF(opeFechaCupom); }, {}, "L"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The memo keeps growing, so the lines counted before the command are cut off and what is left
    // is what the command added.
    const QStringList antes = Memo();
    EXPECT_EQ(c.comando(), 1);
    EXPECT_EQ(Memo().mid(antes.size()), c.memo);
    EXPECT_EQ(t.InfoECFAsString(ineEstadoECF), c.estado);
  }
  EXPECT_EQ(agora, 200);  // the pause after skipping lines
  EXPECT_EQ(t.InfoECFAsString(ineSubTotal), "0");
  EXPECT_EQ(t.InfoECFAsString(ineTotalAPagar), "0");
  // Set by hand because no command in the table leads to these states: 1 reads as V and 3 as O.
  EstadoECFSimulado() = 1;
  EXPECT_EQ(t.InfoECFAsString(ineEstadoECF), "V");
  EstadoECFSimulado() = 3;
  EXPECT_EQ(t.InfoECFAsString(ineEstadoECF), "O");
}

TEST_F(JanelaConfiguracaoTef, AdministrativeFunctionIsRefusedAfterAReportUntilInitialisedAgain) {
  Gerenciador({{"ADM", {{{"linhas", {"RELATORIO ADM"}}}}}});
  auto* cbx = C<QComboBox>("CBXGP");
  // Choosing an index in code doesn't count as a user's choice in Qt, so the window's handler is
  // called directly afterwards.
  cbx->setCurrentIndex(gpTefDial);
  frm->cbxGPChange();
  EXPECT_EQ(frm->TesteTef().TEF().GPAtual(), gpTefDial);

  frm->bInicializar->click();
  EXPECT_EQ(frm->bInicializar->text(), "DesInicializar");
  EXPECT_TRUE(frm->shTEF[0]->property("Ligado").toBool());
  EXPECT_TRUE(frm->ckTEF[0]->isChecked());
  EXPECT_FALSE(frm->shTEF[1]->property("Ligado").toBool());

  frm->bADM->click();
  const QStringList memo = Memo();
  EXPECT_EQ(memo.first(), "Inicializar");
  EXPECT_TRUE(memo.contains("GERENCIAL:")) << frm->mTEF->toPlainText().toStdString();
  EXPECT_TRUE(memo.contains("RELATORIO ADM"));
  // Closing the report leaves the printer in state 5, not 0, and this is what makes the next click
  // be refused.
  EXPECT_EQ(EstadoECFSimulado(), 5);

  // The report closed: refused, and the manager is not asked.
  frm->bADM->click();
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().titulo, "Erro");
  EXPECT_EQ(msgs.mensagens.back().texto, "Estado do Simulador ECF deve ser Livre");
  EXPECT_EQ(gerenciador->Headers().find("ADM ADM"), std::string::npos) << gerenciador->Headers();

  // This click shuts the client down, as the button is a toggle; the second click initialises it
  // again and puts the printer back to 0.
  frm->bInicializar->click();
  EXPECT_EQ(Memo().last(), "VURuTEFD.DesInicializar Executado");
  EXPECT_EQ(frm->bInicializar->text(), "Inicializar");
  EXPECT_FALSE(frm->shTEF[0]->property("Ligado").toBool());
  frm->bInicializar->click();
  EXPECT_EQ(EstadoECFSimulado(), 0);
  // The earlier refusal is still in the list, so the count must stay the same rather than be zero.
  const size_t mensagens = msgs.mensagens.size();
  frm->bADM->click();
  EXPECT_EQ(msgs.mensagens.size(), mensagens);
  // First and last position differ only if ADM was requested at least twice, so the second report
  // did reach the manager.
  EXPECT_NE(gerenciador->Headers().find("ADM"), gerenciador->Headers().rfind("ADM")) << gerenciador->Headers();
  // The state outlives the window.
  frm.reset();
  EXPECT_EQ(EstadoECFSimulado(), 5);
}

// A second client plays the closing of a sale in the same folder: its approval of 80 is never
// confirmed. Initialising the window's client must send neither a confirmation (CNF) nor an undo
// (NCN) for it, and the approval must still be pending afterwards.
TEST_F(JanelaConfiguracaoTef, InitialisingHereLeavesAClosingsUnconfirmedApprovalAlone) {
  Gerenciador(nlohmann::json::object());
  TTefCartaoTEFD cartao{QSqlDatabase()};
  const QString pasta = dir.path() + "/gp";
  cartao.ConfiguraDaEstacao(gpTefDial, pasta + "/req", pasta + "/resp", QStringLiteral("1"));
  TVURuTEFD& c = cartao.Componente();
  c.SetEsperaSleep(10);
  c.SetPathBackup(CaminhoPrograma(QStringLiteral("TEF")).toStdString());
  c.EsperaMinimaMensagemFinal = 0;
  c.TEF().AutoAtivarGP = false;
  c.Inicializar(gpTefDial);
  ASSERT_TRUE(cartao.CRT(80, "02", "510", 0).aprovada);

  C<QComboBox>("CBXGP")->setCurrentIndex(gpTefDial);
  frm->cbxGPChange();
  frm->bInicializar->click();
  EXPECT_EQ(frm->bInicializar->text(), "DesInicializar");
  EXPECT_EQ(gerenciador->Headers().find("NCN"), std::string::npos) << gerenciador->Headers();
  EXPECT_EQ(gerenciador->Headers().find("CNF"), std::string::npos) << gerenciador->Headers();
  EXPECT_EQ(c.RespostasPendentes().Count(), 1);
}

TEST_F(JanelaConfiguracaoTef, AHighlightedCopyCountsDownAndGivesTheOperatorMessageBack) {
  TVURuTEFD& t = frm->TesteTef().TEF();
  t.DoExibeMsg(opmExibirMsgOperador, "Passe o cartão");
  EXPECT_FALSE(frm->pMensagemTEF->isHidden());
  t.DoExibeMsg(opmDestaqueVia, "Destaque a via");
  // The label is noted at each simulated wait, so the same second can appear several times; what
  // remains is the countdown from 2 to 0.
  destaques.removeDuplicates();
  EXPECT_EQ(destaques, QStringList({"Destaque a via 2", "Destaque a via 1", "Destaque a via 0"}));
  EXPECT_EQ(frm->lMensagemOperador->text(), "Passe o cartão");
  t.DoExibeMsg(opmRemoverMsgOperador, "");
  EXPECT_TRUE(frm->pMensagemTEF->isHidden());
}

}  // namespace
