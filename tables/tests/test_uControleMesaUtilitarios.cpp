// The utilities panel's SAT query against the fake SAT library: the device's
// message shown whatever its code, through the library also on an MF-e station;
// the non-fiscal receipt's buttons opening the reprint window in their modes.
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "FakeSATLib.h"
#include "MesasFixture.h"
#include "VURuUtilArquivos.h"
#include "uConfiguracao.h"
#include "uControleMesaUtilitarios.h"
#include "uReimprimirCancelarCupom.h"
#include "uSegredos.h"
#include "untConstSAT.h"

namespace {

// Points the application at a temporary folder and at the fake library, then loads the SAT
// settings, so the window under test goes through the real configuration path.
class UtilitariosSAT : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    // The folder is set before anything is stored, so that the CONF directory and the files
    // written next land in the test's own folder.
    quorvi::internal::DefinirPastaAplicacao(pasta.path().toStdString() + "/");
    QDir(pasta.path()).mkpath(QStringLiteral("CONF"));
    CriaChaveSegredos();
    GravaConfigTexto(QStringLiteral("EDCAMINHODLLSAT"), QString::fromStdString(lib.Caminho()));
    GravaConfigTexto(QStringLiteral("EDSATCODATIVACAO"), QStringLiteral("Ativ@123456"));
    GravaConfigInteiro(QStringLiteral("RGTIPOSISSAT"), 1);
    // Has to come after the settings above are stored, because it loads the values that the tests
    // then rely on, such as the model.
    IniciaConfiguracaoSAT();
  }

  void TearDown() override {
    // The application folder is process-wide state; it is reset so that later tests do not inherit
    // a folder that belongs to this one.
    quorvi::internal::DefinirPastaAplicacao("");
    MesasFixture::TearDown();
  }

  FakeSATLib lib;
};

TEST_F(UtilitariosSAT, TheQueryShowsTheDevicesMessageWhateverItsCode) {
  ASSERT_EQ(ConfiguracaoSAT::Modelo, mfe_Integrador_XML);
  TfrmControleMesaUtilitarios frm(nullptr, *s);
  ASSERT_TRUE(frm.btConsultarSat->isEnabled());
  // The answers differ in code, one for a working device and one for a busy one, but both must end
  // in a single message with the device's own text.
  for (const char* resposta : {"@SESSAO@|08000|SAT em operação||", "@SESSAO@|08098|SAT em processamento. Tente novamente.||"}) {
    SCOPED_TRACE(resposta);
    // Forgets the previous pass, so the count of calls below covers this click alone.
    lib.Limpar();
    lib.Responder("ConsultarSAT", resposta);
    msgs.mensagens.clear();
    frm.btConsultarSat->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    const std::string r(resposta);
    // Finds the third field of the answer. In "@SESSAO@|08000|SAT em operação||" the bars stand at
    // positions 8 and 14, so the text starts at 15 and runs to the next bar.
    const auto ini = r.find('|', r.find('|') + 1) + 1;
    EXPECT_EQ(msgs.mensagens[0].texto.toStdString(), r.substr(ini, r.find('|', ini) - ini));
    const auto chamadas = lib.Chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    // Only the function name is compared; the arguments after the bar are left open.
    EXPECT_TRUE(chamadas[0].starts_with("ConsultarSAT|"));
  }
}

TEST_F(UtilitariosSAT, BothFiscalReceiptButtonsOpenTheFiscalConsole) {
  TfrmControleMesaUtilitarios frm(nullptr, *s);
  for (QPushButton* b : {frm.btCancelarCupomFiscal, frm.btReimpressaoCupomFiscal}) {
    SCOPED_TRACE(b->objectName().toStdString());
    ASSERT_TRUE(b->isEnabled());
    // One handler is queued per click, and it closes the console as soon as it opens so that the
    // modal call returns.
    msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
    b->click();
    ASSERT_FALSE(msgs.dialogosExecutados.empty());
    EXPECT_EQ(msgs.dialogosExecutados.back(), QStringLiteral("frmConsVendaSAT"));
  }
}

// The fiscal printer's button opens its menu modally (the printer left off).
TEST_F(UtilitariosSAT, TheFiscalPrinterButtonOpensTheFiscalMenu) {
  TfrmControleMesaUtilitarios frm(nullptr, *s);
  ASSERT_TRUE(frm.btImpressoraFiscal->isEnabled());
  QString titulo;
  msgs.dialogos.push_back([&](QDialog& d) {
    // The title is read inside the handler, while the dialog is certain to exist.
    titulo = d.findChild<QLabel*>(QStringLiteral("lbTitulo"))->text();
    d.reject();
  });
  frm.btImpressoraFiscal->click();
  // Comparing the whole list also proves that no second dialog was opened.
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{QStringLiteral("frmPDVMenuFiscalECF")});
  EXPECT_EQ(titulo, QStringLiteral("Menu Fiscal - ECF"));
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(UtilitariosSAT, TheNonFiscalReceiptButtonsOpenTheReprintWindowInTheirModes) {
  TfrmControleMesaUtilitarios frm(nullptr, *s);
  const struct {
    QPushButton* botao;
    const char* modo;
  } casos[] = {{frm.btCancelarCupomNaoFiscal, "C"}, {frm.btReimpressaoCupomNaoFiscal, "I"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo);
    EXPECT_TRUE(c.botao->isEnabled());
    QString modo;
    msgs.dialogos.push_back([&modo](QDialog& d) {
      // The pointer cast gives null for any other window, so a wrong dialog shows up as mode "-"
      // in the comparison instead of throwing.
      auto* j = dynamic_cast<TfrmReimpressaoCupom*>(&d);
      modo = j ? j->Modo : QStringLiteral("-");
      d.reject();
    });
    c.botao->click();
    EXPECT_EQ(modo, QLatin1String(c.modo));
  }
}

}  // namespace
