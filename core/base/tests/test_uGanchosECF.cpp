// The program's please-wait form for the fiscal-printer drivers, offscreen: the
// procedure runs inside the modal wait, the form sizes itself to its text,
// refuses to close while the procedure runs, and a procedure's error comes out
// after the wait with only its message.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "VURuECFClass.h"
#include "uGanchosECF.h"

namespace {

class DonoSemPortaECF : public TComponent, public TVURuECFDonoDriver {
 public:
  TVURuDevice* DeviceDoDriver() override { return nullptr; }
};

class GanchosECF : public ::testing::Test {
 protected:
  void SetUp() override {
    anterior = JanelasECF();
    InstalaGanchosECF();
  }
  void TearDown() override {
    DefinirJanelasECF(anterior);
  }
  TVURuECFJanelas* anterior = nullptr;
};

TEST_F(GanchosECF, ProcedimentoCorreDentroDaEsperaModal) {
  DonoSemPortaECF dono;
  TVURuECFClass d(&dono);
  TfrmAguardeECF* form = nullptr;
  QSize tamanho;
  std::string pintado;
  d.FormMsgDoProcedure(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* f = qobject_cast<TfrmAguardeECF*>(w); f && f->isVisible()) form = f;
        if (!form) return;
        EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        d.FormMsgPinta("Impressora está\ntrabalhando");
        tamanho = form->size();
        pintado = form->Texto().toStdString();
        form->Fechar();  // still running: the form stays
        EXPECT_TRUE(form->isVisible());
      },
      0);
  ASSERT_NE(form, nullptr) << "o procedimento não correu dentro do formulário modal";
  EXPECT_EQ(pintado, "Impressora está trabalhando");  // LF shown as a space
  const QSize texto = QFontMetrics(QApplication::font()).size(Qt::TextSingleLine, QString::fromStdString(pintado));
  EXPECT_NEAR(tamanho.width(), texto.width() + 20, 4);
  EXPECT_NEAR(tamanho.height(), texto.height() + 10, 4);
  EXPECT_EQ(d.FormMsgEstado(), fmsConcluido);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<TfrmAguardeECF*>(w)) << "o formulário ficou depois da espera";
}

// The component's colour and font reach the form: its fill, its text pen and
// the font the text is measured in; the desktop's highlight until set.
TEST_F(GanchosECF, FormaTomaCorEFonteDoComponente) {
  TfrmAguardeECF form(nullptr, nullptr);
  const QColor realce = form.palette().color(QPalette::Highlight);
  form.Aparencia(TVURuECFCor{}, TVURuECFFonte{});
  EXPECT_EQ(form.palette().color(QPalette::Window), realce);

  TVURuECFFonte fonte;
  fonte.Tamanho = 21;
  fonte.Negrito = true;
  fonte.Cor = TVURuECFCor{false, 255, 255, 0};
  form.Aparencia(TVURuECFCor{false, 0, 0, 128}, fonte);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0, 0, 128));
  EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(255, 255, 0));
  EXPECT_EQ(form.font().pointSize(), 21);
  EXPECT_TRUE(form.font().bold());
  form.Pintar("Aguarde");
  EXPECT_NEAR(form.height(), QFontMetrics(form.font()).height() + 10, 4);
}

TEST_F(GanchosECF, ErroDoProcedimentoSaiDepoisDaEsperaSoComAMensagem) {
  DonoSemPortaECF dono;
  TVURuECFClass d(&dono);
  std::string msg;
  bool comoTimeOut = false;
  try {
    d.FormMsgDoProcedure([] { throw EVURuECFTimeOut("Impressora X não está respondendo"); }, 0);
  } catch (const EVURuECFTimeOut&) {
    comoTimeOut = true;
  } catch (const EVURuECFErro& e) {
    msg = e.what();
  }
  EXPECT_FALSE(comoTimeOut);
  EXPECT_EQ(msg, "Impressora X não está respondendo");
  // Without a main window the reply wait never asks for the form.
  EXPECT_FALSE(JanelasECF()->TemJanelaPrincipal());
}

}  // namespace
