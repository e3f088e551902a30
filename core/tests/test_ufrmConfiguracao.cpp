// The settings window offscreen on a real database and settings file: controls
// built from the key catalogue by the binding rule, the round trip of the values
// through the controls, a refusal keeping the window open.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuSpooler.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uMenu.h"
#include "uSegredos.h"
#include "ufrmConfiguracao.h"

namespace {

struct SpoolerSemFilasConfiguracao : TVURuSpooler {
  std::vector<std::string> Impressoras() override { return {"Cozinha-01", "Caixa-02"}; }
  std::string ImpressoraPadrao() override { return {}; }
  TVURuResultadoSpooler ImprimirRaw(const std::string&, const std::string&, const AnsiString&,
                                    std::string&) override {
    return {};
  }
};

class JanelaConfiguracao : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    QDir(dir.path()).mkpath("CONF");
    CriaChaveSegredos();
    DefinirSpooler(std::make_shared<SpoolerSemFilasConfiguracao>());
    db = tdb.Open(QStringLiteral("conexao_janela_cfg"));
    DefineConexaoPrincipal(db);
    SessaoAtual.iEmp = 1;
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003, emp_012) values (1, 'Bar Ltda', 'Bar', 1)");
  }
  void TearDown() override {
    frm.reset();
    SessaoAtual = Projeto();
    DefinirSpooler(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_janela_cfg"));
    quorvi::internal::DefinePastaPrograma(QString());
  }
  void Abre(int pagina = -1) {
    frm = std::make_unique<TfrmConfiguracao>(nullptr, pagina);
    frm->show();
  }
  template <class T>
  T* C(const char* chave) {
    auto* w = qobject_cast<T*>(frm->Controle(chave));
    EXPECT_NE(w, nullptr) << chave;
    return w;
  }
  QByteArray Conteudo() {
    QFile f(CaminhoPrograma("CONF\\CONFIGURACAO.XML"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  QTemporaryDir dir;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmConfiguracao> frm;
};

TEST_F(JanelaConfiguracao, EveryKeyHasTheControlOfItsKindOnItsPage) {
  Abre();
  ASSERT_EQ(frm->pgConfiguracao->count(), int(kPaginasConfiguracao));
  EXPECT_EQ(frm->pgConfiguracao->tabText(pgSATNFC), "SAT / MFE");
  EXPECT_FALSE(frm->pgConfiguracao->isTabVisible(pgCasaNoturna));
  for (const auto& c : ChavesConfiguracao()) {
    SCOPED_TRACE(c.Chave);
    QWidget* w = frm->Controle(c.Chave);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName().toUpper(), QString(c.Chave));
    EXPECT_TRUE(frm->Paginas[c.Pagina]->isAncestorOf(w));
    switch (ControleChave(c)) {
      case TControleChave::Check: EXPECT_NE(qobject_cast<QCheckBox*>(w), nullptr); break;
      case TControleChave::Lista:
        ASSERT_NE(qobject_cast<QComboBox*>(w), nullptr);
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
        EXPECT_EQ(w->findChild<QButtonGroup*>("grupo")->buttons().size(), ItensChave(c).size());
        break;
      default: {
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->echoMode() == QLineEdit::Password, SegredoConfiguracao(c.Chave));
      }
    }
  }
  for (const char* secreto : {"CAMPASS", "cliente_secret_ifood", "password_ifood", "senha_dropbox"})
    EXPECT_EQ(C<QLineEdit>(secreto)->echoMode(), QLineEdit::Password) << secreto;
  EXPECT_EQ(C<QComboBox>("CAMIMPCOZINHA")->itemText(0), "Cozinha-01");
  EXPECT_EQ(C<QComboBox>("CBBALANCAMODELO")->count(), 33);
  EXPECT_EQ(C<QComboBox>("CBMODELOIMPGAVETA")->count(), 13);
}

TEST_F(JanelaConfiguracao, OpenedForOnePageShowsThatPageAlone) {
  Abre(pgNFCe);
  for (int i = 0; i < kPaginasConfiguracao; ++i) EXPECT_EQ(frm->pgConfiguracao->isTabVisible(i), i == pgNFCe);
  EXPECT_EQ(frm->pgConfiguracao->currentIndex(), int(pgNFCe));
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
  EXPECT_TRUE(C<QLineEdit>("password_ifood")->isEnabled());
  for (auto [coluna, valor] : {std::pair{"cliente_id_ifood", "id"}, {"cliente_secret_ifood", "segredo"},
                               {"username_ifood", "u"}, {"password_ifood", "senha-ifood"}})
    C<QLineEdit>(coluna)->setText(valor);
  C<QComboBox>("TAXAADICIONAL")->setCurrentIndex(0);
  C<QLineEdit>("EDTXMESA")->setText("10,5");
  msgs.respostas.push_back(true);
  frm->btConfirmar->click();
  EXPECT_EQ(frm->result(), QDialog::Accepted);
  EXPECT_EQ(SessaoAtual.sEmpFantasia, "Bar Novo");
  EXPECT_FALSE(Conteudo().contains("CSC-SEGREDO"));
  EXPECT_TRUE(LerConfigLogico("CKPERMITEACESSOPDV", false));
  EXPECT_DOUBLE_EQ(LerConfigReal("EDTXMESA", 0), 10.5);

  Abre();
  EXPECT_TRUE(C<QCheckBox>("CKPERMITEACESSOPDV")->isChecked());
  EXPECT_EQ(C<QComboBox>("CBNFCEHTTPLIB")->currentIndex(), 3);
  EXPECT_EQ(frm->Controle("RGNFCETIPOAMB")->findChild<QButtonGroup*>("grupo")->checkedId(), 1);
  EXPECT_EQ(C<QLineEdit>("EDNFCETOKEN")->text(), "CSC-SEGREDO");
  EXPECT_EQ(C<QLineEdit>("password_ifood")->text(), "senha-ifood");
  EXPECT_EQ(C<QLineEdit>("EDTXMESA")->text(), "10,50");
  EXPECT_EQ(C<QComboBox>("TAXAADICIONAL")->currentText(), "Sim");
}

TEST_F(JanelaConfiguracao, ARefusalKeepsTheWindowOpenAndWritesNothing) {
  Abre();
  const QByteArray antes = Conteudo();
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
  EXPECT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(frm->isVisible());
}

TEST_F(JanelaConfiguracao, TheCallerIdTestReportsABadPortAndTheScaleAnswerIsExplained) {
  Abre();
  C<QLineEdit>("EDPORTAIDCHAMADA")->setText("/dev/pts/nao-existe");
  frm->btTesteIdChamada->click();
  EXPECT_TRUE(msgs.Textos().back().startsWith("Erro ao iniciar o identificador de chamada! Detalhes:\r\n"));
  EXPECT_EQ(frm->mmIdChamada->toPlainText(), "Erro de configuração");
  frm->VURuBAL1LePeso(0, "\x02" "000", 0);
  EXPECT_TRUE(frm->mmBalanca->toPlainText().endsWith("TimeOut !\nColoque o produto sobre a Balança!"));
  frm->VURuBAL1LePeso(1.25, "1,250", 1.25);
  EXPECT_TRUE(frm->mmBalanca->toPlainText().endsWith("Leitura OK !"));
}

}  // namespace
