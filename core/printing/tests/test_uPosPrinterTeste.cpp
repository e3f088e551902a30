// The POS printer set-up dialog and the printer profile files, offscreen, in a
// temporary program folder, with a loopback network printer; and the serial port
// dialog with its handshake coupling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "GravadorMensagens.h"
#include "ImpressoraTCP.h"
#include "VURuDevice.h"
#include "VURuPosPrinter.h"
#include "VURuSpooler.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uMemDataSet.h"
#include "uPerfilImpressora.h"
#include "uPosPrinterConfiguraSerial.h"
#include "uPosPrinterTeste.h"
#include "uVisualizaRelatorioTexto.h"

namespace {

// One print queue, so the port list shows how queues are offered.
struct UmaFila : TVURuSpooler {
  // The port list offers this queue as "RAW:Termica_Balcao".
  std::vector<std::string> Impressoras() override { return {"Termica_Balcao"}; }
  std::string ImpressoraPadrao() override { return {}; }
  // Reports a failure with a text, so a test that reached the spooler by mistake would not look as
  // if it had printed.
  TVURuResultadoSpooler ImprimirRaw(const std::string&, const std::string&, const AnsiString&,
                                    std::string& Erro) override {
    Erro = "sem spooler";
    return TVURuResultadoSpooler::Falhou;
  }
};

class Perfil : public ::testing::Test {
 protected:
  // The program folder and the spooler are global to the process. Both are replaced before a
  // dialog is created, and TearDown puts them back so that later tests do not inherit them.
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    DefinirSpooler(std::make_shared<UmaFila>());
  }
  void TearDown() override {
    DefinirSpooler(nullptr);
    quorvi::internal::DefinePastaPrograma({});
  }
  QTemporaryDir pasta;
  GravadorMensagens msgs;
};

// A profile written without "LINHASPULAR" (by hand, or by an older station) still
// feeds the profile's 5 lines before the cut instead of cutting through the text.
TEST_F(Perfil, AProfileWithoutLinesBeforeTheCutFeedsFive) {
  CriaPastaPrograma("CONF");
  const QString arquivo = ArquivoPerfilImpressora("CAIXA");
  // Creates the profile with no keys. Just the model and the width are added, so the other values
  // must come from the defaults used by the reader.
  CriaArquivoPerfil(arquivo);
  GravaConfigInteiro("MODELO", ppEscPosEpson, arquivo);
  GravaConfigInteiro("COLUNAS", 42, arquivo);
  // The default profile passed here is the empty one, and the missing key still has to give 5. The
  // last check of this test shows that a stored 0 is told apart from a missing key.
  const TPerfilImpressora p = LePerfilImpressora(arquivo, TPerfilImpressora::Vazio());
  EXPECT_EQ(p.LinhasPular, 5);
  EXPECT_EQ(p.Colunas, 42);
  TVURuPosPrinter imp;
  AplicaPerfilImpressora(p, imp);
  EXPECT_EQ(imp.LinhasEntreCupons, 5);

  GravaConfigInteiro("LINHASPULAR", 0, arquivo);  // a 0 chosen in the dialog stays 0
  EXPECT_EQ(LePerfilImpressora(arquivo, TPerfilImpressora::Vazio()).LinhasPular, 0);
}

// A damaged profile's width of columns is refused with its number, before a
// receipt line reserves gigabytes or a text preview pads to it; the widths the
// profile window offers go through.
TEST_F(Perfil, AWidthOfColumnsNoRollPrinterHasIsRefused) {
  CriaPastaPrograma("CONF");
  const QString arquivo = ArquivoPerfilImpressora("CAIXA");
  for (const char* nome : {"perfil-colunas-2147483647", "perfil-colunas-oom-fuzz-060c49cf"}) {
    SCOPED_TRACE(nome);
    QFile f(QStringLiteral(QUORVI_TEST_DATA_DIR "/round-3/") + QString::fromLatin1(nome));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QFile destino(arquivo);
    ASSERT_TRUE(destino.open(QIODevice::WriteOnly | QIODevice::Truncate));
    destino.write(f.readAll().mid(1));  // the fuzzer's selector byte is not part of the file
    // Closed before the profile is read, so that the buffered bytes are really in the file.
    destino.close();
    TPerfilImpressora p;
    try {
      p = LePerfilImpressora(arquivo, TPerfilImpressora::Vazio());
    } catch (const EDataPacket&) {
      continue;  // a file that is no data packet is refused as such
    }
    EXPECT_EQ(p.Colunas, 2147483647);
    TVURuPosPrinter imp;
    try {
      AplicaPerfilImpressora(p, imp);
      // Reached only if the width was accepted. The failure it records is not an exception, so the
      // catch below does not swallow it.
      ADD_FAILURE() << "aplicado";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Número de colunas inválido na configuração da impressora: 2147483647 (de 0 a 999)");
    }
    // Reading just the width of a place is a separate way to the same number, and it has to refuse
    // it too.
    EXPECT_THROW(ColunasPerfilImpressora("CAIXA"), Exception);
  }
  // Both ends of the accepted range, 0 and 999, are included. The loop after this one takes the
  // nearest values outside, -1 and 1000.
  for (const int colunas : {0, 1, 32, 48, 999}) {
    TPerfilImpressora p = TPerfilImpressora::Vazio();
    p.Colunas = colunas;
    TVURuPosPrinter imp;
    EXPECT_NO_THROW(AplicaPerfilImpressora(p, imp)) << colunas;
  }
  for (const int colunas : {-1, 1000}) {
    TPerfilImpressora p = TPerfilImpressora::Vazio();
    p.Colunas = colunas;
    TVURuPosPrinter imp;
    EXPECT_THROW(AplicaPerfilImpressora(p, imp), Exception) << colunas;
  }
}

TEST_F(Perfil, ANewProfileIsCreatedShownWithTheDefaultsAndWrittenClampedOnClose) {
  // The place is given in lower case, and both the file name and the window title must show it in
  // upper case.
  auto dlg = TFrmPosPrinterConfig::Cria(nullptr, "balcao");
  ASSERT_TRUE(dlg);
  const QString arquivo = CaminhoPrograma("CONF/IMP_BALCAO.xml");
  EXPECT_EQ(dlg->ArquivoPerfil(), arquivo);
  EXPECT_EQ(dlg->windowTitle(), "Configuração de impressora ESC/POS - BALCAO");
  ASSERT_TRUE(QFile::exists(arquivo));
  {
    // Opening the dialog creates a file that has its five columns and no rows. The values shown
    // below are therefore defaults, not stored settings.
    TMemDataSet vazio;
    vazio.LoadFromFile(arquivo);
    EXPECT_EQ(vazio.RecordCount(), 0);
    EXPECT_EQ(vazio.Fields().size(), 5);
  }
  EXPECT_EQ(dlg->pgConfig->currentIndex(), 0);
  EXPECT_EQ(dlg->cbxModelo->count(), 13);
  EXPECT_EQ(dlg->cbxModelo->itemText(1), "ppEscPosEpson");
  EXPECT_EQ(dlg->cbxModelo->currentIndex(), 0);
  EXPECT_EQ(dlg->cbxPagCodigo->currentText(), "pc1252");
  EXPECT_EQ(dlg->seColunas->value(), 48);
  EXPECT_EQ(dlg->seLinhasPular->value(), 5);
  EXPECT_TRUE(dlg->cbTraduzirTags->isChecked());
  EXPECT_FALSE(dlg->cbControlePorta->isChecked());
  EXPECT_FALSE(dlg->cbIgnorarTags->isChecked());
  EXPECT_FALSE(dlg->cbHRI->isChecked());
  EXPECT_EQ(dlg->seQRCodeTipo->value(), 1);
  EXPECT_EQ(dlg->seQRCodeLarguraModulo->value(), 4);  // the component's own, which a phone reads
  EXPECT_EQ(dlg->seQRCodeErrorLevel->value(), 0);
  EXPECT_EQ(dlg->seLogoKC1->value(), 32);
  EXPECT_EQ(dlg->seLogoKC2->value(), 32);
  EXPECT_EQ(dlg->seLogoFatorX->value(), 1);
  EXPECT_EQ(dlg->seLogoFatorY->value(), 1);
  // Port list: serial ports found, an empty entry, the fixed names, the queues.
  QStringList portas;
  for (int i = 0; i < dlg->cbxPorta->count(); ++i) portas << dlg->cbxPorta->itemText(i);
  // The serial ports found depend on the machine, so the list is compared from its end. Without
  // the leading empty entry, the last eight items must be the seven fixed names and the queue.
  const QStringList fim = {"", "LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4", "COM5", "RAW:Termica_Balcao"};
  ASSERT_GE(portas.size(), fim.size());
  EXPECT_EQ(portas.mid(portas.size() - fim.size() + 1), fim.mid(1));
  // Even a rejected dialog writes the profile. There is no way to leave it without saving what the
  // fields show.
  dlg->reject();

  // Starts from the default profile and changes what the dialog shows differently. The fields
  // cannot hold values below their minimum, so the logo codes are saved as 32 and the factors as
  // 1.
  TPerfilImpressora esperado;
  esperado.Tipo = 1;
  esperado.LarguraModulo = 4;
  esperado.KC1 = esperado.KC2 = 32;
  esperado.FatorX = esperado.FatorY = 1;
  esperado.Porta = portas.at(0);
  EXPECT_EQ(LePerfilImpressora(arquivo, TPerfilImpressora::Vazio()), esperado);
  TMemDataSet gravado;
  gravado.LoadFromFile(arquivo);
  // Every key has its row but the empty texts (the log file, maybe the port).
  EXPECT_EQ(gravado.RecordCount(), esperado.Porta.isEmpty() ? 19 : 20);
  // The fallbacks given to these reads differ from the expected values, so a key missing from the
  // file fails the check instead of passing by its default.
  EXPECT_EQ(LerConfigInteiro("PAGINADECODIGO", arquivo, -1), 6);
  EXPECT_TRUE(LerConfigLogico("TRADUZIRTAGS", arquivo, false));
  EXPECT_FALSE(LerConfigLogico("HRI", arquivo, true));
}

TEST_F(Perfil, StoredValuesOutsideTheirRangesShowAndSaveAsTheNearestBound) {
  CriaPastaPrograma("CONF");
  const QString arquivo = ArquivoPerfilImpressora("COZINHA");
  TPerfilImpressora p;
  // The list has 13 models, numbered 0 to 12, so 20 selects nothing. The dialog shows index -1 and
  // saves -1; a choice from a list has no nearest bound, unlike the numeric fields.
  p.Modelo = 20;          // not in the list
  p.PaginaDeCodigo = -3;  // nor this
  p.Porta = "LPT2";
  p.Colunas = 5000;
  p.LinhasPular = -1;
  p.Largura = 9;
  p.Tipo = 7;
  p.KC1 = 10;
  p.KC2 = 200;
  p.FatorY = 9;
  p.ErrorLevel = 3;
  // Saving the profile directly does not clamp, so the out-of-range values really reach the file.
  // The correction happens when the dialog loads them into its fields.
  GravaPerfilImpressora(p, arquivo);
  GravaConfigTexto("OUTRA", "fica", arquivo);  // a key of someone else

  auto dlg = TFrmPosPrinterConfig::Cria(nullptr, "COZINHA");
  EXPECT_EQ(dlg->cbxModelo->currentIndex(), -1);
  EXPECT_EQ(dlg->cbxPagCodigo->currentIndex(), -1);
  EXPECT_EQ(dlg->cbxPorta->currentText(), "LPT2");
  EXPECT_EQ(dlg->cbxPorta->itemText(0), "LPT2");
  dlg->show();
  dlg->close();

  const TPerfilImpressora lido = LePerfilImpressora(arquivo);
  EXPECT_EQ(lido.Modelo, -1);
  EXPECT_EQ(lido.PaginaDeCodigo, -1);
  EXPECT_EQ(lido.Porta, "LPT2");
  // 5000 columns become 999 and -1 lines become 0, the ends of the two fields. ErrorLevel 3 is
  // within its range and comes back unchanged.
  EXPECT_EQ(lido.Colunas, 999);
  EXPECT_EQ(lido.LinhasPular, 0);
  EXPECT_EQ(lido.Largura, 5);
  EXPECT_EQ(lido.Tipo, 2);
  EXPECT_EQ(lido.KC1, 32);
  EXPECT_EQ(lido.KC2, 126);
  EXPECT_EQ(lido.FatorY, 4);
  EXPECT_EQ(lido.ErrorLevel, 3);
  // The dialog rewrites its own keys in the file. Keys it does not know must survive the save.
  EXPECT_EQ(LerConfigTexto("OUTRA", arquivo, ""), "fica");
}

TEST_F(Perfil, ABlankPlaceGivesNoDialog) {
  // Cria turns the refusal into a null pointer, which callers have to check, while the constructor
  // itself throws EAbort. Neither may create the CONF folder first.
  EXPECT_EQ(TFrmPosPrinterConfig::Cria(nullptr, "  "), nullptr);
  EXPECT_THROW(TFrmPosPrinterConfig(nullptr, ""), EAbort);
  EXPECT_FALSE(QFile::exists(CaminhoPrograma("CONF")));
}

TEST_F(Perfil, ActivationPrintsOnTheNetworkPrinterAndSavesTheProfile) {
  ImpressoraTCP impressora;
  auto dlg = TFrmPosPrinterConfig::Cria(nullptr, "BAR");
  dlg->cbxModelo->setCurrentIndex(ppEscPosEpson);
  EXPECT_EQ(dlg->PosPrinter->GetModelo(), ppEscPosEpson);  // applied at once
  dlg->cbxPorta->setEditText(QString::fromStdString(impressora.Endereco()));
  dlg->cbxPortaChange();
  EXPECT_EQ(dlg->PosPrinter->GetPorta(), impressora.Endereco());
  dlg->seColunas->setValue(42);
  EXPECT_EQ(dlg->PosPrinter->ColunasFonteNormal, 42);

  dlg->bAtivar->click();
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_TRUE(dlg->PosPrinter->GetAtivo());
  EXPECT_EQ(dlg->bAtivar->text(), "Desativar");
  // The serial settings are locked while the printer is active and become available again once it
  // is deactivated.
  EXPECT_FALSE(dlg->btSerial->isEnabled());
  // Saved after the activation, before any close.
  EXPECT_EQ(LePerfilImpressora(dlg->ArquivoPerfil()).Porta, QString::fromStdString(impressora.Endereco()));
  EXPECT_EQ(LePerfilImpressora(dlg->ArquivoPerfil()).Colunas, 42);

  dlg->bTagsTestePagCodigo->click();
  EXPECT_EQ(dlg->mImp->toPlainText().toStdString(), "</zera>\n</linha_dupla>\nÁÉÍÓÚáéíóúçÇãõÃÕÊêÀà\n</corte_total>");
  dlg->bImprimir->click();
  dlg->bGaveta->click();
  const std::string bytes = impressora.Bytes();
  // The accented line in Windows-1252 (the default code page), then the drawer pulse.
  EXPECT_NE(bytes.find("\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA\xE7\xC7\xE3\xF5\xC3\xD5\xCA\xEA\xC0\xE0"),
            std::string::npos);
  // The pulse contains a zero byte, at which a plain C string would end. The explicit length of 5
  // makes the search compare the whole command.
  EXPECT_NE(bytes.find("\x1B\x70\x00\x32\xC8", 0, 5), std::string::npos);
  EXPECT_FALSE(dlg->mLog->toPlainText().isEmpty());  // the component's log lines

  dlg->bAtivar->click();
  EXPECT_FALSE(dlg->PosPrinter->GetAtivo());
  EXPECT_EQ(dlg->bAtivar->text(), "Ativar");
  EXPECT_TRUE(dlg->btSerial->isEnabled());
}

TEST_F(Perfil, PrintingWhileInactiveActivatesFirstAndAFailureIsReportedTwice) {
  // Takes a port number from a listener that is already closed when the dialog connects, so
  // activation fails at once on a refused connection.
  int livre;
  {
    ImpressoraTCP fechada;
    livre = fechada.Porta();
  }
  auto dlg = TFrmPosPrinterConfig::Cria(nullptr, "SALAO");
  dlg->cbxModelo->setCurrentIndex(ppEscPosEpson);
  dlg->cbxPorta->setEditText(QStringLiteral("TCP:127.0.0.1:%1").arg(livre));
  dlg->mImp->setPlainText("TESTE");
  dlg->bImprimir->click();
  // One click gives two errors: first the dialog's own text about the port, then the one from the
  // component. Afterwards the dialog must be usable again, with the port still as typed.
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith(
      "Erro ao ativar a porta da impressora, verifique a porta!!! Detalhe do erro:\r\n"));
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_EQ(msgs.mensagens[1].icone, IconeMensagem::Erro);  // the component's own error
  EXPECT_FALSE(dlg->PosPrinter->GetAtivo());
  EXPECT_EQ(dlg->bAtivar->text(), "Ativar");
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_EQ(dlg->cbxPorta->currentText(), QStringLiteral("TCP:127.0.0.1:%1").arg(livre));
}

TEST_F(Perfil, TestTextsFollowTheColumnsOfTheComponent) {
  auto dlg = TFrmPosPrinterConfig::Cria(nullptr, "CAIXA");
  dlg->cbxModelo->setCurrentIndex(ppEscPosEpson);
  dlg->seColunas->setValue(48);
  dlg->bTagFormatacao->click();
  const QStringList l = dlg->mImp->toPlainText().split('\n');
  ASSERT_GE(l.size(), 12);
  EXPECT_EQ(l[2], "FONTE NORMAL: 48 Colunas");
  EXPECT_EQ(l[3], "....+....1....+....2....+....3....+....4....+...");
  EXPECT_EQ(l[4], "<e>EXPANDIDO: 24 Colunas");
  EXPECT_EQ(l[6], "</e><c>CONDENSADO: 64 Colunas");
  EXPECT_EQ(l[7].size(), 64);
  EXPECT_EQ(l[8], "<e><c>EXPANDIDO + CONDENSADO: 32 Colunas");
  EXPECT_EQ(l.last(), "</corte_total>");

  // The text is cleared before another sample is inserted, because the checks address lines by
  // their position from the top.
  dlg->bLimpar->click();
  EXPECT_TRUE(dlg->mImp->toPlainText().isEmpty());
  dlg->bTagsTestInvalidas->click();
  EXPECT_EQ(dlg->mImp->toPlainText().split('\n').at(2), "<ce> <>tags inválidas no texto\">\">><<</CE>");
  dlg->bLimpar->click();
  dlg->bTagQRCode->click();
  const QStringList qr = dlg->mImp->toPlainText().split('\n');
  ASSERT_EQ(qr.size(), 8);
  EXPECT_EQ(qr[2].size(), 25 + 17);
  EXPECT_EQ(qr[4].size(), 73 + 17);
  EXPECT_EQ(qr[6].size(), 82 + 17);
  dlg->bLimpar->click();
  dlg->seLogoKC1->setValue('A');
  dlg->seLogoKC2->setValue('B');
  dlg->seLogoFatorX->setValue(2);
  dlg->bTagLogo->click();
  EXPECT_EQ(dlg->mImp->toPlainText().split('\n').at(2), "Logo: AB - FatorX: 2 - FatorY: 1");

  EXPECT_EQ(TFrmPosPrinterConfig::Regua(10), "....+....1");
  // A ruler wider than 80 is the 80-column one with blanks in front, two of them for 82, so its
  // marks line up with the right edge.
  EXPECT_EQ(TFrmPosPrinterConfig::Regua(82), "  " + TFrmPosPrinterConfig::Regua(80));
  EXPECT_EQ(TFrmPosPrinterConfig::TextoStatus(0), "Nennhum Erro encontrado");
  // The names come out in the order of the status bits, not in the order given here. A separator
  // follows the last name too.
  TVURuPosPrinterStatus st{stTampaAberta, stSemPapel};
  EXPECT_EQ(TFrmPosPrinterConfig::TextoStatus(st.Bits()), "stSemPapel, stTampaAberta, ");
}

TEST_F(Perfil, ThePortDialogChangesOnlyTheDialogsPrinterAndOnlyOnOK) {
  auto dlg = TFrmPosPrinterConfig::Cria(nullptr, "DELIVERY");
  // A snapshot of the port's parameters as text. Comparing it after Cancel covers the settings
  // together, not just the speed that was changed.
  const std::string antes = dlg->PosPrinter->Device()->GetParamsString();
  // The queued function runs when the serial dialog opens and acts as the user. One is used up per
  // opening, so the second click needs another.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& s = dynamic_cast<TfrConfiguraSerial&>(d);
    s.cmbBaudRate->setCurrentText("19200");
    s.btCancelar->click();
  });
  dlg->btSerial->click();
  EXPECT_EQ(dlg->PosPrinter->Device()->GetParamsString(), antes);

  msgs.dialogos.push_back([](QDialog& d) {
    auto& s = dynamic_cast<TfrConfiguraSerial&>(d);
    s.cmbPortaSerial->setCurrentText("COM3");
    s.cmbBaudRate->setCurrentText("19200");
    s.btOK->click();
  });
  dlg->btSerial->click();
  EXPECT_EQ(dlg->PosPrinter->Device()->GetBaud(), 19200);
  // Accepting carries the port back as well as the speed, to the printer and to the port field of
  // the calling dialog.
  EXPECT_EQ(dlg->PosPrinter->GetPorta(), "COM3");
  EXPECT_EQ(dlg->cbxPorta->currentText(), "COM3");
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST(ConfiguraSerial, ShowsTheDeviceAndKeepsHandshakeAndFlowFlagsTogether) {
  GravadorMensagens msgs;
  TfrConfiguraSerial s;
  EXPECT_EQ(s.windowTitle(), "Porta Serial");
  s.show();
  EXPECT_EQ(s.cmbBaudRate->currentText(), "9600");
  EXPECT_EQ(s.cmbDataBits->currentText(), "8");
  EXPECT_EQ(s.cmbParity->currentText(), "None");
  EXPECT_EQ(s.cmbStopBits->currentText(), "1");
  EXPECT_EQ(s.cmbHandShaking->currentText(), "Nenhum");
  EXPECT_FALSE(s.chHardFlow->isChecked());
  EXPECT_FALSE(s.chSoftFlow->isChecked());

  // The combo box and the two check boxes are views of one setting. Changing either side must
  // update the other, and the two flow boxes exclude each other.
  s.cmbHandShaking->setCurrentIndex(hsXON_XOFF);
  EXPECT_TRUE(s.chSoftFlow->isChecked());
  EXPECT_FALSE(s.chHardFlow->isChecked());
  s.chHardFlow->click();
  EXPECT_EQ(s.cmbHandShaking->currentText(), "RTS/CTS");
  EXPECT_TRUE(s.chHardFlow->isChecked());
  EXPECT_FALSE(s.chSoftFlow->isChecked());
  // Unticking the active box returns to no handshake. It does not fall back to the XON/XOFF chosen
  // before.
  s.chHardFlow->click();
  EXPECT_EQ(s.cmbHandShaking->currentText(), "Nenhum");
  EXPECT_EQ(s.Device->GetHandShake(), hsNenhum);

  // The enum values are used as list positions, so the order of the items in these combo boxes
  // must follow the enums.
  s.cmbParity->setCurrentIndex(pEven);
  s.cmbStopBits->setCurrentIndex(s2);
  s.cmbDataBits->setCurrentText("7");
  EXPECT_EQ(s.Device->GetParity(), pEven);
  EXPECT_EQ(s.Device->GetStop(), s2);
  EXPECT_EQ(s.Device->GetData(), 7);

  // A speed that is no number is refused when the field is left; the device keeps
  // its speed and OK keeps the dialog open.
  s.cmbBaudRate->setCurrentText("96x");
  // Setting the text from code does not count as leaving the field, so the signal that triggers
  // the check is emitted by hand.
  emit s.cmbBaudRate->lineEdit()->editingFinished();
  EXPECT_EQ(s.Device->GetBaud(), 9600);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "'96x' is not a valid integer value");
  s.btOK->click();
  // OK checks the speed again and adds a second message. Without that check the dialog would close
  // with 9600 still in the device while "96x" is on screen.
  EXPECT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_NE(s.result(), QDialog::Accepted);
}

// Typing a speed digit by digit shows nothing until the field is left.
TEST(ConfiguraSerial, TheSpeedIsCheckedWhenTheFieldIsLeftNotOnEveryKey) {
  GravadorMensagens msgs;
  TfrConfiguraSerial s;
  s.show();
  QLineEdit* ed = s.cmbBaudRate->lineEdit();
  // The first digit typed replaces the selected 9600 instead of being added to it.
  ed->selectAll();
  for (QChar c : QStringLiteral("19200")) {
    // The event carries the text of the key and no key code, which is enough for the line edit to
    // insert the character.
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(ed, &k);
  }
  EXPECT_EQ(s.cmbBaudRate->currentText(), "19200");
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.front().texto.toStdString();
  // The field already reads 19200, but the device keeps its old speed until the edit is finished.
  EXPECT_EQ(s.Device->GetBaud(), 9600);
  // Return makes the line edit signal that editing is finished, the same signal it gives when the
  // focus leaves. Only then does the device receive 19200.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(ed, &enter);
  EXPECT_EQ(s.Device->GetBaud(), 19200);
  EXPECT_TRUE(msgs.mensagens.empty());
}

}  // namespace
