// The TEF manager window offscreen against the fake payment manager process:
// the administrative call's receipts in the preview (each copy once, two calls
// adding up), the three-second highlight of a copy, "CancelarResp" ending the
// wait for a manager that never answers, and the error handler it takes over
// given back when it goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>

#include "GravadorMensagens.h"
#include "UGerenciaTef.h"
#include "VURuTEFDCliSiTef.h"
#include "VURuTEFDVeSPague.h"
#include "gerenciador_tef.h"
#include "uCaminhos.h"
#include "uSessao.h"
#include "uTefCartao.h"

namespace {

namespace fs = std::filesystem;

class GerenciaTef : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    SessaoAtual = Projeto{};
    pasta = dir.path().toStdString() + "/gp";
    fs::create_directories(pasta);
  }
  void TearDown() override {
    frm.reset();
    gerenciador.reset();
    quorvi::internal::DefinePastaPrograma(QString());
  }
  // The window over a fake TEF_DIAL manager that answers from `roteiro`; the
  // highlight's clock advances by the 200 ms it waits, so nothing sleeps.
  void Abre(const nlohmann::json& roteiro) {
    gerenciador = std::make_unique<teste::GerenciadorTEF>(pasta, roteiro);
    frm = std::make_unique<TFGerenciaTef>();
    TVURuTEFD& t = frm->Regras.TEF();
    t.SetEsperaSleep(10);
    t.EsperaMinimaMensagemFinal = 0;
    TVURuTEFDClass& dial = t.GP(gpTefDial);
    dial.SetArqReq(gerenciador->ArqReq());
    dial.SetArqTemp(gerenciador->ArqTemp());
    dial.SetArqResp(gerenciador->ArqResp());
    dial.SetArqSTS(gerenciador->ArqSTS());
    dial.AutoAtivarGP = false;
    dial.EsperaSTS = 3;
    // A wait the window fails to end gives up here instead of after minutes.
    dial.EsperaResposta = 5;
    frm->Regras.Mensagens.Relogio = {[this] { return agora; }, [this](int ms) {
                             agora += ms;
                             destaques << frm->lMensagemOperador->text();
                           }};
  }
  // The preview's text each time it is shown, closed at once.
  void VePreview(QStringList& textos) {
    msgs.dialogos.push_back([&textos, this](QDialog& d) {
      EXPECT_EQ(d.objectName(), "comprovantes");
      textos << frm->RLMemo1;
      d.reject();
    });
  }

  QTemporaryDir dir;
  std::string pasta;
  GravadorMensagens msgs;
  std::unique_ptr<teste::GerenciadorTEF> gerenciador;
  std::unique_ptr<TFGerenciaTef> frm;
  qint64 agora = 0;
  QStringList destaques;
};

TEST_F(GerenciaTef, EachAdministrativeCallAddsItsReceiptOnceToThePreview) {
  Abre({{"ADM", {{{"linhas", {"CANCELAMENTO", "VALOR 80,00"}}}, {{"linhas", {"REIMPRESSAO"}}}}}});
  EXPECT_EQ(frm->windowTitle(), "Gerenciador TEF");
  EXPECT_EQ(frm->cbxGP->count(), 19);
  EXPECT_EQ(frm->cbxGP->currentText(), "gpTefDial");
  EXPECT_TRUE(frm->ckTEFDIAL->isChecked());

  QStringList previas;
  VePreview(previas);
  frm->bInicializar->click();
  ASSERT_EQ(previas.size(), 1) << frm->Memo1->toPlainText().toStdString();
  // Each copy once under its header; the printer left free for the next call.
  const QString primeiro = previas[0];
  EXPECT_EQ(primeiro.count("CANCELAMENTO"), frm->Regras.TEF().NumVias()) << primeiro.toStdString();
  EXPECT_TRUE(primeiro.contains("Via: 1\nCANCELAMENTO\nVALOR 80,00")) << primeiro.toStdString();
  EXPECT_EQ(frm->Regras.estadoSimuladoEcf, tpsLivre);
  EXPECT_FALSE(frm->Regras.TEF().GP(gpTefDial).Inicializado());

  VePreview(previas);
  frm->bInicializar->click();
  ASSERT_EQ(previas.size(), 2);
  EXPECT_TRUE(previas[1].startsWith(primeiro));
  EXPECT_EQ(previas[1].count("REIMPRESSAO"), frm->Regras.TEF().NumVias());
  EXPECT_EQ(gerenciador->Headers().substr(0, 3), "ADM");
  for (const auto& m : msgs.mensagens) EXPECT_NE(m.texto, "Falha ao executar ADM.");

  // "gpNenhum" keeps the component's manager and the list shows it again.
  frm->cbxGP->setCurrentIndex(gpNenhum);
  frm->cbxGPChange();
  EXPECT_EQ(frm->Regras.TEF().GPAtual(), gpTefDial);
  EXPECT_EQ(frm->cbxGP->currentIndex(), int(gpTefDial));
}

TEST_F(GerenciaTef, CliSiTefStopsAtItsMissingMenuEventAndTheMessageLandsInTheMemo) {
  Abre(nlohmann::json::object());
  auto& sitef = dynamic_cast<TVURuTEFDCliSiTef&>(frm->Regras.TEF().GP(gpCliSiTef));
  EXPECT_EQ(sitef.CodigoLoja, "00000000");
  EXPECT_EQ(sitef.NumeroTerminal, "SE000001");
  EXPECT_EQ(fs::path(sitef.ArqLOG).filename(), "CliSiTef.log");
  frm->cbxGP->setCurrentIndex(gpCliSiTef);
  frm->cbxGPChange();
  bool previa = false;
  msgs.dialogos.push_back([&previa](QDialog& d) {
    previa = true;
    d.reject();
  });
  frm->bInicializar->click();
  EXPECT_TRUE(frm->Regras.TextoMemo().contains("Evento \"OnExibeMenu\" não programado"))
      << frm->Regras.TextoMemo().toStdString();
  EXPECT_FALSE(previa);
  EXPECT_FALSE(sitef.Inicializado());
}

TEST_F(GerenciaTef, ARefusedAdministrativeFunctionIsReportedAndStillPreviewed) {
  Abre({{"ADM", {{{"resp", "recusada"}}}}});
  QStringList previas;
  VePreview(previas);
  frm->bInicializar->click();
  EXPECT_EQ(previas.size(), 1);
  bool falha = false;
  for (const auto& m : msgs.mensagens) falha = falha || m.texto == "Falha ao executar ADM.";
  EXPECT_TRUE(falha);
}

TEST_F(GerenciaTef, CancelarRespEndsTheWaitForASilentManager) {
  Abre({{"ADM", {{{"resp", "nenhuma"}}}}});
  bool mostrado = false;
  // The operator gives up as soon as the button shows.
  frm->Regras.Mensagens.ProcessaMensagens = [&] {
    if (!frm->bCancelarResp->isHidden()) {
      mostrado = true;
      frm->bCancelarResp->click();
    }
  };
  frm->bInicializar->click();
  EXPECT_TRUE(mostrado);
  EXPECT_TRUE(frm->bCancelarResp->isHidden());
  // The error went to the window's memo, not to a box, and no preview was shown.
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  EXPECT_TRUE(frm->Memo1->toPlainText().contains("não recebida")) << frm->Memo1->toPlainText().toStdString();
  for (const auto& m : msgs.mensagens) EXPECT_NE(m.titulo, "Erro") << m.texto.toStdString();
}

TEST_F(GerenciaTef, AHighlightedCopyCountsDownThreeSecondsAndTheMessagesShowInTheirPanels) {
  Abre(nlohmann::json::object());
  TVURuTEFD& t = frm->Regras.TEF();
  t.DoExibeMsg(opmExibirMsgOperador, "Aguarde");
  EXPECT_FALSE(frm->pMensagem->isHidden());
  EXPECT_TRUE(frm->pMensagemCliente->isHidden());

  t.DoExibeMsg(opmDestaqueVia, "Destaque a 1a via");
  QStringList esperado;
  for (const char* s : {"2", "1", "0"})
    for (int i = 0; i < 5; ++i) esperado << QStringLiteral("Destaque a 1a via ") + s;
  EXPECT_EQ(destaques, esperado);
  EXPECT_EQ(frm->lMensagemOperador->text(), "Aguarde");

  struct Caso {
    TVURuTEFDOperacaoMensagem op;
    const char* texto;
    bool operador, cliente;
  } casos[] = {
      {opmExibirMsgCliente, "Insira o cartão", true, true},
      {opmRemoverMsgOperador, "", false, true},
      {opmRemoverMsgCliente, "", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    t.DoExibeMsg(c.op, c.texto);
    EXPECT_EQ(!frm->pMensagemOperador->isHidden(), c.operador);
    EXPECT_EQ(!frm->pMensagemCliente->isHidden(), c.cliente);
    EXPECT_EQ(!frm->pMensagem->isHidden(), c.operador || c.cliente);
  }

  // The questions go through the message service.
  msgs.respostas.push_back(true);
  EXPECT_EQ(t.DoExibeMsg(opmYesNo, "Confirma?"), mrYes);
  EXPECT_EQ(t.InfoECFAsString(ineSubTotal), "0");
  EXPECT_EQ(t.InfoECFAsString(ineEstadoECF), "L");
}

TEST_F(GerenciaTef, StartingTheManagerHereLeavesAClosingsUnconfirmedApprovalAlone) {
  Abre({{"ADM", {{{"linhas", {"ADM"}}}}}});
  // The closings' card service of this station, its backups where the program
  // keeps them, holds an approval whose closing has not committed yet.
  TTefCartaoTEFD cartao{QSqlDatabase()};
  cartao.ConfiguraDaEstacao(gpTefDial, QString::fromStdString(pasta + "/req"), QString::fromStdString(pasta + "/resp"),
                            QStringLiteral("1"));
  TVURuTEFD& c = cartao.Componente();
  c.SetEsperaSleep(10);
  c.SetPathBackup(CaminhoPrograma(QStringLiteral("TEF")).toStdString());
  c.EsperaMinimaMensagemFinal = 0;
  c.TEF().AutoAtivarGP = false;
  c.Inicializar(gpTefDial);
  ASSERT_TRUE(cartao.CRT(80, "02", "510", 0).aprovada);

  QStringList previas;
  VePreview(previas);
  frm->bInicializar->click();
  ASSERT_EQ(previas.size(), 1) << frm->Memo1->toPlainText().toStdString();
  EXPECT_EQ(gerenciador->Headers(), "CRT ADM CNF");  // the administrative call confirmed, the card not touched
  EXPECT_EQ(c.RespostasPendentes().Count(), 1);
}

TEST_F(GerenciaTef, TheFormerErrorHandlerIsBackAfterTheWindowGoes) {
  QStringList anteriores;
  const TTratadorErros original = DefineTratadorErros([&](const QString& m) { anteriores << m; });
  const auto falha = [](const char* m) { ExecutaEvento([m] { throw std::runtime_error(m); }); };
  Abre(nlohmann::json::object());
  falha("durante");
  EXPECT_TRUE(frm->Memo1->toPlainText().contains("durante"));
  frm.reset();
  falha("depois");
  EXPECT_EQ(anteriores, QStringList{"depois"});
  DefineTratadorErros(original);
  EXPECT_TRUE(msgs.mensagens.empty());
}

// The window binds neither the menu nor the typed-field event: choosing V&SPague
// stops at its start, before any connection, and the message lands in the memo.
TEST_F(GerenciaTef, VeSPagueStopsAtItsMissingMenuEventWithTheWindowsSettings) {
  Abre(nlohmann::json::object());
  auto& vs = dynamic_cast<TVURuTEFDVeSPague&>(frm->Regras.TEF().GP(gpVeSPague));
  EXPECT_EQ(fs::path(vs.ArqLOG).filename(), "VeSPague.log");
  EXPECT_EQ(vs.AplicacaoVersao, "1.0");
  EXPECT_EQ(vs.Porta, "60906");
  EXPECT_EQ(vs.TimeOut(), 500);
  EXPECT_EQ(vs.GPExeName(), R"(C:\VeSPague\Client\VeSPagueClient.bat)");
  EXPECT_EQ(vs.TransacaoCRT, "Cartao Vender");
  frm->cbxGP->setCurrentIndex(gpVeSPague);
  frm->cbxGPChange();
  frm->bInicializar->click();
  EXPECT_TRUE(frm->Regras.TextoMemo().contains("Evento \"OnExibeMenu\" não programado"))
      << frm->Regras.TextoMemo().toStdString();
  EXPECT_FALSE(vs.Inicializado());
  EXPECT_EQ(vs.Socket(), nullptr);
}

}  // namespace
