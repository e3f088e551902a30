// The scale and caller-ID tests of the settings window against devices on
// pseudo-terminals: a scripted scale that answers each request with a frame,
// and a caller-ID modem that sends a call.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <atomic>
#include <thread>

#include "JanelaConfiguracao.h"
#include "uConfiguracao.h"

namespace {

// The device side of a pseudo-terminal; `quadro`, when given, answers every
// request that arrives.
class DispositivoPtyConfiguracao {
 public:
  DispositivoPtyConfiguracao() { ok_ = ::openpty(&mestre_, &escravo_, nullptr, nullptr, nullptr) == 0; }
  ~DispositivoPtyConfiguracao() {
    fim_ = true;
    if (peer_.joinable()) peer_.join();
    ::close(mestre_);
    ::close(escravo_);
  }
  bool Ok() const { return ok_; }
  QString Porta() const { return QString::fromLatin1(::ttyname(escravo_)); }
  void Responde(std::string quadro) {
    peer_ = std::thread([this, quadro] {
      while (!fim_) {
        pollfd p{mestre_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char b[64];
        if (::read(mestre_, b, sizeof b) > 0 && !quadro.empty())
          (void)!::write(mestre_, quadro.data(), quadro.size());
      }
    });
  }
  void Envia(const std::string& s) { (void)!::write(mestre_, s.data(), s.size()); }

 private:
  int mestre_ = -1, escravo_ = -1;
  bool ok_ = false;
  std::atomic<bool> fim_{false};
  std::thread peer_;
};

using JanelaConfiguracaoDispositivos = JanelaConfiguracao;

TEST_F(JanelaConfiguracaoDispositivos, TheScaleTestReadsTheWeightOrExplainsTheTimeOut) {
  GravaConfigLogico("CKUTILIZABALANCA", true);
  Abre();
  ASSERT_TRUE(frm->btBalancaLerPeso->isEnabled());
  struct Caso {
    const char* nome;
    std::string quadro;  // "" a scale that does not answer
    const char* peso;    // what the memo starts with ("" left as it was)
    const char* fim;
  } casos[] = {
      {"weight", "\x02" "01250" "\x03", "Peso: 1,250", "Leitura OK !"},
      {"nothing on the plate", "\x02" "00000" "\x03", "Peso: 0,000", "TimeOut !\nColoque o produto sobre a Balança!"},
      {"silent", "", "", "anterior"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    DispositivoPtyConfiguracao balanca;
    ASSERT_TRUE(balanca.Ok());
    balanca.Responde(c.quadro);
    C<QComboBox>("CBBALANCAMODELO")->setCurrentIndex(1);  // Filizola: ENQ, then STX weight ETX
    C<QComboBox>("CBBALANCAPORTASERIAL")->setCurrentText(balanca.Porta());
    C<QSpinBox>("EDBALANCATIMEOUT")->setValue(400);
    frm->mmBalanca->setPlainText("anterior");
    frm->btBalancaLerPeso->click();
    EXPECT_TRUE(msgs.mensagens.empty()) << msgs.Textos().back().toStdString();
    const QString texto = frm->mmBalanca->toPlainText();
    EXPECT_TRUE(texto.startsWith(c.peso)) << "[" << texto.toStdString() << "]";
    EXPECT_TRUE(texto.endsWith(c.fim)) << "[" << texto.toStdString() << "]";
    EXPECT_TRUE(frm->btBalancaLerPeso->isEnabled());
  }
  EXPECT_TRUE(QFile::exists(CaminhoPrograma(QStringLiteral("Log\\Balanca\\Balanca_%1.log")
                                                .arg(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))))));

  // A port that is not there: the error box, and the button back.
  C<QComboBox>("CBBALANCAPORTASERIAL")->setCurrentText("/dev/pts/nao-existe");
  frm->btBalancaLerPeso->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith(
      "Erro ao executar o teste, verifique as configurações! Detalhes do erro:\r\n"));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_TRUE(frm->btBalancaLerPeso->isEnabled());
}

TEST_F(JanelaConfiguracaoDispositivos, TheCallerIdTestShowsTheCallOfAPseudoTerminalModem) {
  Abre();
  DispositivoPtyConfiguracao modem;
  ASSERT_TRUE(modem.Ok());
  C<QLineEdit>("EDPORTAIDCHAMADA")->setText(modem.Porta());
  // Lists left empty name no parity or flow control: chosen here as a user would.
  C<QComboBox>("CBBAUDIDCHAMADA")->setCurrentText("9600");
  C<QComboBox>("CBPARIDADEIDCHAMADA")->setCurrentText("None");
  C<QComboBox>("CBFLOWCONTROLIDCHAMADA")->setCurrentText("None");
  C<QCheckBox>("CKIGNORADDDIDCHAMADA")->setChecked(true);
  frm->btTesteIdChamada->click();
  ASSERT_TRUE(msgs.mensagens.empty()) << msgs.Textos().back().toStdString();
  EXPECT_EQ(frm->mmIdChamada->toPlainText(), "Configuração OK!\nAguardando chamada");

  modem.Envia("11987654321E\r\n");
  QElapsedTimer t;
  t.start();
  while (!frm->mmIdChamada->toPlainText().startsWith("Chamada") && t.elapsed() < 3000) {
    frm->ComPort1RxChar();  // what the window's poll runs
    QThread::msleep(20);
  }
  EXPECT_EQ(frm->mmIdChamada->toPlainText(), "Chamada identificada\n987654321");

  // The line stays open: the next call is shown too; one without "E" is private.
  C<QCheckBox>("CKIGNORADDDIDCHAMADA")->setChecked(false);
  modem.Envia("1133334444\r\n");
  t.restart();
  while (!frm->mmIdChamada->toPlainText().endsWith("PRIVADO") && t.elapsed() < 3000) {
    frm->ComPort1RxChar();
    QThread::msleep(20);
  }
  EXPECT_EQ(frm->mmIdChamada->toPlainText(), "Chamada identificada\nNÚMERO PRIVADO");
}

}  // namespace
