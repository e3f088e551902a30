// The settings window offscreen on a real database and settings file: controls
// built from the key catalogue by the binding rule, the round trip of the values
// through the controls, a refusal keeping the window open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>

#include "CupsPrivado.h"
#include "ConsultaTeste.h"
#include "JanelaConfiguracao.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "ImpressoraTCP.h"
#include "Relatorio.h"
#include "TestDatabase.h"
#include "VURuPosPrinter.h"
#include "VURuSpooler.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"
#include "uPosPrinterTeste.h"
#include "uSegredos.h"
#include "uTesteImpressao.h"
#include "ufrmConfiguracao.h"

namespace {

// Drives the whole settings window: it is opened by Abre, its controls are found by key, and
// buttons are clicked as a user would. Answers to questions and scripts for dialogs are queued
// before the click that needs them, and the messages shown are compared afterwards. Saved values
// are checked by reading the settings file or by opening a second window. Test prints go to a
// local TCP printer or a private spooler, where the bytes that arrive can be read.
TEST_F(JanelaConfiguracao, EveryKeyHasTheControlOfItsKindOnItsPage) {
  Abre();
  ASSERT_EQ(frm->pgConfiguracao->count(), int(kPaginasConfiguracao));
  EXPECT_EQ(frm->pgConfiguracao->tabText(pgSATNFC), "SAT / MFE");
  EXPECT_FALSE(frm->pgConfiguracao->isTabVisible(pgCasaNoturna));
  for (const auto& c : ChavesConfiguracao()) {
    SCOPED_TRACE(c.Chave);
    QWidget* w = frm->Controle(c.Chave);
    ASSERT_NE(w, nullptr);
    // Object names may mix upper and lower case, while the catalogue's keys are in upper case.
    EXPECT_EQ(w->objectName().toUpper(), QString(c.Chave));
    EXPECT_TRUE(frm->Paginas[c.Pagina]->isAncestorOf(w));
    // On the pages with a set of sub-pages, on its own sub-page.
    if (QTabWidget* abas = c.Pagina == pgNFCe ? frm->pcNFe : c.Pagina == pgEcf ? frm->pcECF : nullptr) {
      // A negative SubPagina means the control belongs to the page itself, outside the inner tabs.
      if (c.Pagina.SubPagina >= 0)
        EXPECT_TRUE(abas->widget(c.Pagina.SubPagina)->isAncestorOf(w));
      else
        EXPECT_FALSE(abas->isAncestorOf(w));
    }
    switch (ControleChave(c)) {
      case TControleChave::Check: EXPECT_NE(qobject_cast<QCheckBox*>(w), nullptr); break;
      case TControleChave::Lista:
        ASSERT_NE(qobject_cast<QComboBox*>(w), nullptr);
        // This kind accepts typed text, so its items are suggestions. The positional kind below is
        // saved by its index, so its items must match the catalogue's.
        EXPECT_TRUE(qobject_cast<QComboBox*>(w)->isEditable());
        break;
      case TControleChave::ListaPosicional: {
        auto* l = qobject_cast<QComboBox*>(w);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->count(), ItensChave(c).size());
        break;
      }
      case TControleChave::Spin: {
        auto* s = qobject_cast<QSpinBox*>(w);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->minimum(), MinimoChave(c));
        EXPECT_EQ(s->maximum(), MaximoChave(c));
        break;
      }
      case TControleChave::Radio:
        // A radio key maps to a container widget; the choice is held by a button group inside it
        // named "grupo", with one button per item.
        EXPECT_EQ(w->findChild<QButtonGroup*>("grupo")->buttons().size(), ItensChave(c).size());
        break;
      default: {
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(e, nullptr);
        // Works both ways: a secret must be masked, and a plain field must not be.
        EXPECT_EQ(e->echoMode() == QLineEdit::Password, SegredoConfiguracao(c.Chave));
      }
    }
  }
  for (const char* secreto : {"CAMPASS", "cliente_secret_ifood", "password_ifood", "senha_dropbox"})
    EXPECT_EQ(C<QLineEdit>(secreto)->echoMode(), QLineEdit::Password) << secreto;
  EXPECT_EQ(C<QComboBox>("CAMIMPCOZINHA")->itemText(0), "Cozinha-01");
  EXPECT_EQ(C<QComboBox>("CBBALANCAMODELO")->count(), 33);
  EXPECT_EQ(C<QComboBox>("CBMODELOIMPGAVETA")->count(), 13);
  ASSERT_EQ(frm->pcNFe->count(), 6);
  EXPECT_EQ(frm->pcNFe->tabText(spDANFe), "DANFe");
  // The company's numbering on the sub-page of its document.
  EXPECT_TRUE(frm->pcNFe->widget(spDadosNFCe)->isAncestorOf(frm->Controle("numero_nfce")));
  EXPECT_TRUE(frm->pcNFe->widget(spDadosNFe)->isAncestorOf(frm->Controle("ultimonsu")));
  EXPECT_FALSE(frm->cbNFCeFormaEmissao->isEnabled());
  EXPECT_EQ(frm->cbNFCeFormaEmissao->count(), 9);
}

TEST_F(JanelaConfiguracao, OpenedForOnePageShowsThatPageAlone) {
  Abre(pgNFCe);
  // The other pages stay in the tab widget and are only hidden, so page numbers keep their
  // meaning.
  for (int i = 0; i < kPaginasConfiguracao; ++i) EXPECT_EQ(frm->pgConfiguracao->isTabVisible(i), i == pgNFCe);
  EXPECT_EQ(frm->pgConfiguracao->currentIndex(), int(pgNFCe));
}

// Sized for a whole 1366x768 screen, the window still fits on it once the
// window manager's frame counts, and "Confirmar" is in reach.
TEST_F(JanelaConfiguracao, TheWindowFitsTheScreenAndConfirmIsInReach) {
  Abre();
  const QRect livre = frm->screen()->availableGeometry();
  // frameGeometry includes the title bar and borders, so a window that fits only without them
  // fails here.
  EXPECT_TRUE(livre.contains(frm->frameGeometry())) << frm->width() << "x" << frm->height();
  auto* area = frm->findChild<QScrollArea*>("sbCorpo");
  ASSERT_TRUE(area);
  area->ensureWidgetVisible(frm->btConfirmar);
  // mapTo gives the button's position in window coordinates after scrolling, so it can be compared
  // with the window's own rectangle. It must be computed after ensureWidgetVisible.
  const QRect r(frm->btConfirmar->mapTo(frm.get(), QPoint(0, 0)), frm->btConfirmar->size());
  EXPECT_TRUE(frm->rect().contains(r)) << r.y() << " in " << frm->height();
}

TEST_F(JanelaConfiguracao, AFreshStationConfirmsAndTheChosenValuesComeBack) {
  Abre();
  EXPECT_EQ(C<QComboBox>("CBBALANCAPORTASERIAL")->currentText(), "COM1");
  EXPECT_EQ(C<QSpinBox>("EDBALANCATIMEOUT")->value(), 2000);
  EXPECT_EQ(C<QLineEdit>("EDNFCETIMEOUT")->text(), "20");
  EXPECT_EQ(C<QLineEdit>("emp_002")->text(), "Bar Ltda");
  C<QCheckBox>("CKPERMITEACESSOPDV")->setChecked(true);
  C<QComboBox>("CBNFCEHTTPLIB")->setCurrentIndex(3);
  frm->Controle("RGNFCETIPOAMB")->findChild<QButtonGroup*>("grupo")->button(1)->setChecked(true);
  C<QLineEdit>("EDNFCETOKEN")->setText("CSC-SEGREDO");
  C<QLineEdit>("emp_003")->setText("Bar Novo");
  C<QCheckBox>("utiliza_ifood")->setChecked(true);
  // The credentials can be edited once the integration is ticked, so the box is set before the
  // texts.
  EXPECT_TRUE(C<QLineEdit>("password_ifood")->isEnabled());
  for (auto [coluna, valor] : {std::pair{"cliente_id_ifood", "id"}, {"cliente_secret_ifood", "segredo"},
                               {"username_ifood", "u"}, {"password_ifood", "senha-ifood"}})
    C<QLineEdit>(coluna)->setText(valor);
  C<QComboBox>("TAXAADICIONAL")->setCurrentIndex(0);
  C<QLineEdit>("EDTXMESA")->setText("10,5");
  // Answers Yes to the confirmation question; it has to be queued before the click.
  msgs.respostas.push_back(true);
  frm->btConfirmar->click();
  EXPECT_EQ(frm->result(), QDialog::Accepted);
  EXPECT_EQ(SessaoAtual.sEmpFantasia, "Bar Novo");
  // The token must not be readable in the settings file, yet the second window shows it again in
  // clear text.
  EXPECT_FALSE(Conteudo().contains("CSC-SEGREDO"));
  EXPECT_TRUE(LerConfigLogico("CKPERMITEACESSOPDV", false));
  EXPECT_DOUBLE_EQ(LerConfigReal("EDTXMESA", 0), 10.5);

  // A second window loads everything afresh, so values that match came from storage and not from
  // the first window's controls.
  Abre();
  EXPECT_TRUE(C<QCheckBox>("CKPERMITEACESSOPDV")->isChecked());
  EXPECT_EQ(C<QComboBox>("CBNFCEHTTPLIB")->currentIndex(), 3);
  EXPECT_EQ(frm->Controle("RGNFCETIPOAMB")->findChild<QButtonGroup*>("grupo")->checkedId(), 1);
  EXPECT_EQ(C<QLineEdit>("EDNFCETOKEN")->text(), "CSC-SEGREDO");
  EXPECT_EQ(C<QLineEdit>("password_ifood")->text(), "senha-ifood");
  // Typed as "10,5", stored as the number 10.5 and shown again with two decimals.
  EXPECT_EQ(C<QLineEdit>("EDTXMESA")->text(), "10,50");
  EXPECT_EQ(C<QComboBox>("TAXAADICIONAL")->currentText(), "Sim");
}

TEST_F(JanelaConfiguracao, ARefusalKeepsTheWindowOpenAndWritesNothing) {
  Abre();
  const QByteArray antes = Conteudo();
  // Ticked without the message it requires, so the rules refuse after the user has already said
  // Yes.
  C<QCheckBox>("CKCOUVERTCOMANDA")->setChecked(true);
  msgs.respostas.push_back(true);
  frm->btConfirmar->click();
  EXPECT_EQ(msgs.Textos().back(), "É necessário informar a mensagem do couvert!");
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(Conteudo(), antes);
  // "Não" to the question: nothing at all.
  msgs.mensagens.clear();
  msgs.respostas.push_back(false);
  frm->btConfirmar->click();
  // The one message is the question itself; after No, validation does not run and adds nothing.
  EXPECT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(frm->isVisible());
}

// With "Ocultar menu fiscal" off the confirmation clears the fiscal choice of
// the company's payment forms; it asks first, and No keeps the window open with
// nothing written. With the box ticked nothing is asked and the choices stay.
TEST_F(JanelaConfiguracao, TheFiscalChoiceOfThePaymentFormsIsDiscardedOnlyOnceAsked) {
  // Forms 1 and 2 carry a fiscal choice, 3 has none and 4 belongs to another company. The question
  // must therefore speak of 2 forms.
  tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo, emite_fiscal, tipo_fiscal) values"
           " (1, 1, 'DINHEIRO', 1, true, 3), (2, 1, 'CARTAO', 3, false, 1), (3, 1, 'VALE', 9, false, 0),"
           " (4, 2, 'OUTRA', 1, true, 3)");
  // Lists the forms that still have a choice in either column. Form 2 counts through tipo_fiscal
  // alone.
  const auto fiscais = [this] {
    return quorvi::test::TextoConsulta(db, "select string_agg(for_001::text, ' ' order by for_001) from formapgto"
                                           " where emite_fiscal or tipo_fiscal <> 0");
  };
  const QString pergunta = QStringLiteral("Com \"Ocultar menu fiscal\" desmarcado, o documento fiscal escolhido em 2 "
                                          "forma(s) de pagamento será apagado.\r\nDeseja continuar?");
  Abre();
  const QByteArray antes = Conteudo();
  // Yes to the changes, then No to discarding the choices.
  msgs.respostas = {true, false};
  frm->btConfirmar->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Confirma as alterações?", pergunta}));
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(frm->result(), QDialog::Rejected);
  EXPECT_EQ(Conteudo(), antes);
  EXPECT_EQ(fiscais(), "1 2 4");

  C<QCheckBox>("CKOCULTAR_MENU_FISCAL")->setChecked(true);
  msgs.mensagens.clear();
  msgs.respostas = {true};
  frm->btConfirmar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Confirma as alterações?"});
  EXPECT_EQ(frm->result(), QDialog::Accepted);
  EXPECT_EQ(fiscais(), "1 2 4");

  // The accepted window is finished, so another one is opened, and the box saved as ticked is
  // cleared again.
  Abre();
  C<QCheckBox>("CKOCULTAR_MENU_FISCAL")->setChecked(false);
  msgs.mensagens.clear();
  msgs.respostas = {true, true};
  frm->btConfirmar->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Confirma as alterações?", pergunta}));
  EXPECT_EQ(frm->result(), QDialog::Accepted);
  EXPECT_EQ(fiscais(), "4");  // another company's forms are its own
}

TEST_F(JanelaConfiguracao, TheCallerIdTestReportsABadPortAndTheScaleAnswerIsExplained) {
  Abre();
  C<QLineEdit>("EDPORTAIDCHAMADA")->setText("/dev/pts/nao-existe");
  frm->btTesteIdChamada->click();
  EXPECT_TRUE(msgs.Textos().back().startsWith("Erro ao iniciar o identificador de chamada! Detalhes:\r\n"));
  EXPECT_EQ(frm->mmIdChamada->toPlainText(), "Erro de configuração");
  // The literal is split because a hex escape takes in every hex digit after it: "\x02000" would
  // be read as one character, not as 0x02 followed by three zeros. The weight handler is called
  // directly, so no scale is needed.
  frm->VURuBAL1LePeso(0, "\x02" "000", 0);
  EXPECT_TRUE(frm->mmBalanca->toPlainText().endsWith("TimeOut !\nColoque o produto sobre a Balança!"));
  frm->VURuBAL1LePeso(1.25, "1,250", 1.25);
  EXPECT_TRUE(frm->mmBalanca->toPlainText().endsWith("Leitura OK !"));
}

// The mode serves as the button's id within the group, so it is chosen by id and not by its
// caption.
void EscolheModo(TfrmConfiguracao& frm, const char* chave, int modo) {
  frm.Controle(chave)->findChild<QButtonGroup*>("grupo")->button(modo)->setChecked(true);
}

// Two clicks on the same button, first without a profile for the kitchen and then with one. The
// window is not reopened between them, so the profile has to be read at the time of the click.
TEST_F(JanelaConfiguracao, AnEscPosPlacePrintsTheTestTextOnItsSavedProfileOrNothingWithoutOne) {
  TServicosMenu servicos(db);
  Abre();
  // The window does not create the services; the test lends it a local object that must outlive
  // the clicks.
  frm->Servicos = &servicos;
  EscolheModo(*frm, "CXMODOIMPCOZINHA", 1);
  C<QComboBox>("CAMIMPCOZINHA")->setCurrentText("Cozinha-01");

  // No profile for the kitchen: the services explain it and nothing is sent.
  frm->btTestarImpressoraCozinha->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Erro ao iniciar a impressora! Detalhes:\r\n"
            "Configuração do modo ESC/POS da impressora COZINHA não encontrada!");

  ImpressoraTCP impressora;
  TPerfilImpressora p;
  p.Modelo = ppEscPosEpson;
  p.Porta = QString::fromStdString(impressora.Endereco());
  p.Colunas = 48;
  p.PaginaDeCodigo = pc850;
  GravaPerfilImpressora(p, ArquivoPerfilImpressora("COZINHA"));
  frm->btTestarImpressoraCozinha->click();
  // Still the one message from the first click, so the second printed without complaint.
  EXPECT_EQ(msgs.mensagens.size(), 1u) << msgs.Textos().back().toStdString();
  const std::string bytes = impressora.Bytes();
  // Converted to the profile's code page (Ã is 0xC7 in 850), the tags decoded.
  for (const char* parte : {"TESTE DE IMPRESS\xC7O", "Impressora: Cozinha-01", "Local: COZINHA", "Modo ESC/POS"})
    EXPECT_NE(bytes.find(parte), std::string::npos) << parte;
  // Tags are commands to the printer driver. If they turned up in the bytes, they would be printed
  // as text.
  EXPECT_EQ(bytes.find("</n>"), std::string::npos);
  EXPECT_EQ(bytes.find("<n>"), std::string::npos);
}

// Checks the contents of both test pages without a printer: the graphic one as laid out on a page,
// the ESC/POS one as tagged text before it is converted.
TEST_F(JanelaConfiguracao, TheGraphicTestPageNamesThePrinterAndThePlace) {
  const TRelatorio r = RelatorioTesteImpressao("Caixa-02", "CAIXA");
  EXPECT_EQ(r.Impressora, "Caixa-02");
  const auto paginas = PreparaRelatorio(r);
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(paginas[0].Textos(), QStringList({"TESTE DE IMPRESSÃO", "Impressora: Caixa-02", "Local: CAIXA",
                                               "Modo Gráfico"}));
  EXPECT_EQ(TextoTesteImpressaoPOS("Caixa-02", "CAIXA"),
            QString::fromUtf8("</zera>\r\n</linha_dupla>\r\n</fn></ce>\r\n<n>TESTE DE IMPRESSÃO\r\n"
                              "Impressora: Caixa-02\r\nLocal: CAIXA\r\nModo ESC/POS \r\n</n></linha_dupla>\r\n"
                              "</corte_total>"));
}

TEST_F(JanelaConfiguracao, TheProfileButtonWarnsOutsideEscPosAndOpensThePlacesDialogAnyway) {
  Abre();
  QStringList abertos;
  // Stands in for the user in the modal dialog: it notes which place the dialog was opened for and
  // cancels. The cast relies on these buttons opening this dialog class.
  auto roteiro = [&](QDialog& d) {
    abertos << static_cast<TFrmPosPrinterConfig&>(d).NomeImpressora();
    d.reject();
  };
  struct Caso {
    // Pointers to members let one loop click different buttons of the current window.
    QPushButton* TfrmConfiguracao::*botao;
    const char* modo;
    int valor;
    const char* local;
    bool aviso;
  };
  // Mode 1 is ESC/POS and opens the dialog without comment; modes 0 and 2 get the notice first.
  const Caso casos[] = {
      {&TfrmConfiguracao::btConfigBAR, "CXMODOIMPBAR", 0, "BAR", true},
      {&TfrmConfiguracao::btConfigCozinha2, "CXMODOIMPSALAO", 2, "SALAO", true},
      {&TfrmConfiguracao::btConfigBar2, "CXMODOIMPAMBIENTE", 1, "AMBIENTE", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.local);
    msgs.mensagens.clear();
    EscolheModo(*frm, c.modo, c.valor);
    // Queued before the click, because the click returns only when the modal dialog has closed.
    msgs.dialogos.push_back(roteiro);
    ((*frm).*c.botao)->click();
    EXPECT_EQ(abertos.back(), c.local);
    if (c.aviso) {
      ASSERT_EQ(msgs.mensagens.size(), 1u);
      EXPECT_EQ(msgs.mensagens[0].texto,
                "As configurações a seguir somente tem efeito para a impressora no modo ESC/POS!");
      EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
    } else {
      EXPECT_TRUE(msgs.mensagens.empty());
    }
    // The dialog leaves the place's profile behind; the settings file is not written.
    EXPECT_TRUE(QFile::exists(ArquivoPerfilImpressora(c.local)));
  }
  // One dialog for each of the three cases, so the notice did not stop any of them from opening.
  EXPECT_EQ(msgs.dialogosExecutados.size(), 3u);
}

TEST_F(JanelaConfiguracao, TheFiscalSwitchesShowTheirGroupsAsLoadedAndAsToggled) {
  // Saved before the window opens, to test the state as loaded; clearing the box below tests the
  // live toggle.
  GravaConfigLogico("CKUTILIZANFE", true);
  Abre();
  frm->pgConfiguracao->setCurrentIndex(pgNFCe);
  EXPECT_TRUE(frm->gbNFe->isVisible());
  EXPECT_TRUE(frm->gbNFe->isAncestorOf(frm->Controle("numero_nfce")));
  EXPECT_TRUE(frm->gbNFe->isAncestorOf(frm->Controle("CBNFCETIPODANFE")));
  // The switch sits outside the group it shows and hides. Inside, it would vanish with the group
  // and could not be ticked again.
  EXPECT_FALSE(frm->gbNFe->isAncestorOf(frm->Controle("CKUTILIZANFE")));
  C<QCheckBox>("CKUTILIZANFE")->setChecked(false);
  EXPECT_FALSE(frm->gbNFe->isVisible());
  EXPECT_TRUE(C<QCheckBox>("CKUTILIZANFE")->isVisible());
  struct Caso {
    int pagina;
    const char* chave;
    QGroupBox* TfrmConfiguracao::*grupo;
  };
  for (const Caso c : {Caso{pgSATNFC, "CKUTILIZASAT", &TfrmConfiguracao::gbSAT},
                       Caso{pgEcf, "CKUTILIZAECF", &TfrmConfiguracao::gbECF}}) {
    SCOPED_TRACE(c.chave);
    // A widget on a page that is not current counts as not visible. The page is brought up first
    // so that the result speaks of the group and not of the tab.
    frm->pgConfiguracao->setCurrentIndex(c.pagina);
    EXPECT_FALSE(((*frm).*c.grupo)->isVisible());
    C<QCheckBox>(c.chave)->setChecked(true);
    EXPECT_TRUE(((*frm).*c.grupo)->isVisible());
  }
}

// Walks through every page and inner tab, renders the window and checks that the controls due
// there are visible.
TEST_F(JanelaConfiguracao, EveryPageAndSubPageRendersWithItsSettingControlsShown) {
  // These switches hide their groups when off, so they are saved as on before the window loads
  // them.
  for (const char* chave : {"CKUTILIZASAT", "CKUTILIZANFE", "CKUTILIZAECF"}) GravaConfigLogico(chave, true);
  Abre();
  QImage anterior;
  for (int i = 0; i < kPaginasConfiguracao; ++i) {
    if (i == pgCasaNoturna) continue;  // never shown
    const auto pagina = TPaginaConfiguracao(i);
    frm->pgConfiguracao->setCurrentIndex(i);
    QTabWidget* abas = pagina == pgNFCe ? frm->pcNFe : pagina == pgEcf ? frm->pcECF : nullptr;
    // A page without inner tabs goes through the loop once.
    for (int s = 0; s < (abas ? abas->count() : 1); ++s) {
      SCOPED_TRACE(frm->pgConfiguracao->tabText(i).toStdString() + (abas ? " / " + abas->tabText(s).toStdString() : ""));
      if (abas) abas->setCurrentIndex(s);
      QApplication::processEvents();  // the page's layout and scroll bars settle
      const QImage imagem = frm->grab().toImage();
      ASSERT_FALSE(imagem.isNull());
      // The whole window, as large as the screen lets it be (1366x768 at most).
      EXPECT_EQ(imagem.size(), frm->size() * imagem.devicePixelRatio());
      EXPECT_EQ(frm->size(), frm->size().boundedTo(QSize(1366, 768)));
      EXPECT_TRUE(frm->screen()->availableGeometry().contains(frm->frameGeometry()));
      // Compared with the page drawn just before, so a tab change that altered nothing would be
      // noticed.
      EXPECT_NE(imagem, anterior);  // each page draws its own controls
      anterior = imagem;
      for (const auto& c : ChavesConfiguracao()) {
        if (c.Pagina != pagina || c.Oculto) continue;
        // Controls with a negative SubPagina lie outside the inner tabs and must be visible on
        // each of them.
        if (abas && c.Pagina.SubPagina >= 0 && c.Pagina.SubPagina != s) continue;
        EXPECT_TRUE(frm->Controle(c.Chave)->isVisible()) << c.Chave;
      }
    }
  }
  frm->pgConfiguracao->setCurrentIndex(pgNFCe);
  frm->pcNFe->setCurrentIndex(spDadosNFe);
  for (QWidget* w : {static_cast<QWidget*>(frm->btLogoTipo), static_cast<QWidget*>(frm->imLogoTipo),
                     static_cast<QWidget*>(frm->btBuscaCFOP)})
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  // The key has a control that holds its value, but the user sees the button and the picture
  // instead.
  EXPECT_FALSE(frm->Controle("EDLOGOTIPO")->isVisible());
}

TEST_F(JanelaConfiguracao, TheDrawerTestOpensDrawerOneWithAPrinterOfItsOwnOrTheMainWindows) {
  // The explicit length of 5 keeps the zero byte; built from the literal alone, the string would
  // end before it, after two bytes.
  const std::string gaveta_epson("\x1B\x70\x00\x32\xC8", 5);  // ESC p, drawer 1, 50 and 200 ms pulses
  // Without the main window: a printer of the window's own, made from the cash
  // register's profile (here its log); model and port are the page's.
  TPerfilImpressora perfil;
  // Model and port differ from those chosen on the page. Bytes arriving at the page's printer show
  // that the page wins, while the log file still comes from the profile.
  perfil.Modelo = ppEscBematech;
  perfil.Porta = "TCP:127.0.0.1:1";
  perfil.ArqLog = dir.filePath("gaveta.log");
  GravaPerfilImpressora(perfil, ArquivoPerfilImpressora("CAIXA"));
  GravaConfigLogico("CKUTILIZAGAVETA", true);
  Abre();
  // The button depends on the drawer setting, which was saved as on before opening.
  ASSERT_TRUE(frm->btTestarGaveta->isEnabled());
  ImpressoraTCP propria;
  C<QComboBox>("CBMODELOIMPGAVETA")->setCurrentIndex(ppEscPosEpson);
  C<QComboBox>("CBPORTAIMPGAVETA")->setCurrentText(QString::fromStdString(propria.Endereco()));
  frm->btTestarGaveta->click();
  // The text after << is evaluated only when the assertion fails, so back() is not called on an
  // empty list.
  ASSERT_TRUE(msgs.mensagens.empty()) << msgs.Textos().back().toStdString();
  EXPECT_NE(propria.Bytes().find(gaveta_epson), std::string::npos);
  // The printer is switched off again after the test, which frees its connection.
  EXPECT_FALSE(frm->ImpressoraGaveta().GetAtivo());
  QFile log(perfil.ArqLog);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("AbrirGaveta"));

  // With the main window's services: their receipt printer is borrowed and left off.
  TServicosMenu servicos(db);
  frm->Servicos = &servicos;
  ImpressoraTCP emprestada;
  C<QComboBox>("CBPORTAIMPGAVETA")->setCurrentText(QString::fromStdString(emprestada.Endereco()));
  frm->btTestarGaveta->click();
  ASSERT_TRUE(msgs.mensagens.empty()) << msgs.Textos().back().toStdString();
  EXPECT_NE(emprestada.Bytes().find(gaveta_epson), std::string::npos);
  // Compares addresses: once services are set, the window uses their printer object and not its
  // own.
  EXPECT_EQ(&frm->ImpressoraGaveta(), servicos.VURuPosPrinter1.get());
  EXPECT_FALSE(servicos.VURuPosPrinter1->GetAtivo());

  // A port that refuses: the printer's own error in the error box, the printer off.
  C<QComboBox>("CBPORTAIMPGAVETA")->setCurrentText("TCP:127.0.0.1:1");
  frm->btTestarGaveta->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_FALSE(servicos.VURuPosPrinter1->GetAtivo());
}

// The graphic test page on a real (private) spooler queue.
class JanelaConfiguracaoCups : public TCupsPrivado {
 protected:
  // The base may skip or fail the test when it sets up the spooler. Nothing more is prepared then,
  // and gtest still runs TearDown.
  void SetUp() override {
    TCupsPrivado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    QDir(pasta.path()).mkpath("CONF");
    // The key for stored secrets is created after the program folder and its CONF folder are in
    // place.
    CriaChaveSegredos();
    db = tdb.Open(QStringLiteral("conexao_janela_cfg_cups"));
    DefineConexaoPrincipal(db);
    SessaoAtual.iEmp = 1;
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003, emp_012) values (1, 'Bar Ltda', 'Bar', 1)");
  }
  // Undone in reverse: the window goes before its connection and the spooler last. It must also
  // cope with a setup that stopped early, when the window is null and no connection was opened.
  void TearDown() override {
    frm.reset();
    SessaoAtual = Projeto();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_janela_cfg_cups"));
    quorvi::internal::DefinePastaPrograma(QString());
    TCupsPrivado::TearDown();
  }
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmConfiguracao> frm;
};

// Mode 2 prints the graphic page through the system's queue and not as ESC/POS bytes, so a real
// queue is needed to see it arrive.
TEST_F(JanelaConfiguracaoCups, AProductionMonitorPlacePrintsTheGraphicPageOnItsQueue) {
  NovaFila("Salao");
  TServicosMenu servicos(db);
  frm = std::make_unique<TfrmConfiguracao>(nullptr);
  frm->show();
  frm->Servicos = &servicos;
  EscolheModo(*frm, "CXMODOIMPSALAO", 2);
  qobject_cast<QComboBox*>(frm->Controle("CAMIMPSALAO"))->setCurrentText("Salao");
  frm->btTestarImpressoraCozinha2->click();
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.Textos().back().toStdString();
  // A PDF file starts with these five characters, so the page reached the queue as a PDF document.
  EXPECT_EQ(Saida("Salao", 5).substr(0, 5), "%PDF-");

  // A queue the spooler does not know is reported, not taken for a success.
  qobject_cast<QComboBox*>(frm->Controle("CAMIMPSALAO"))->setCurrentText("Nao-Existe");
  frm->btTestarImpressoraCozinha2->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Impressora não encontrada [Nao-Existe]");
}

}  // namespace
