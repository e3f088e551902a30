// The company page of the settings window offscreen: the postal-code, city and
// CFOP look-ups through the search dialog, the logo of the fiscal documents, and
// what the masked and number edits take.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "JanelaConfiguracao.h"
#include "uBuscaRegistro.h"
#include "uConfiguracao.h"

namespace {

// Types `texto` key by key, as the keyboard would.
void DigitaEmpresa(QWidget* w, const QString& texto) {
  for (const QChar ch : texto) {
    const int tecla = ch == '-' ? int(Qt::Key_Minus) : ch == ',' ? int(Qt::Key_Comma) : int(ch.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// A search dialog answer: searches `termo` in the first column offered and picks
// the first row; with an empty term it cancels.
GravadorMensagens::RoteiroDialogo EscolheNaBusca(QString termo, QStringList* colunas = nullptr) {
  return [termo, colunas](QDialog& d) {
    auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
    if (colunas) *colunas = busca.caption_campos;
    if (termo.isEmpty()) return busca.btCancela->click();
    busca.edBusca->setText(termo);
    busca.btPesquisar->click();
    busca.btConfirma->click();
  };
}

class JanelaConfiguracaoEmpresa : public JanelaConfiguracao {
 protected:
  void SetUp() override {
    JanelaConfiguracao::SetUp();
    tdb.Exec(
        "insert into paises values (901, 'Terra Nova'); insert into estados values (901, 'Estado Novo', 'XN', 901);"
        "insert into cidades values (9990001, 'Vila Nova', '9990001', 901), (9990002, 'Vila Sem Codigo', null, 901);"
        "insert into ceps values (9990001, '99001-000', 'Centro', 'Praça Nova', 9990001);"
        "update empresas set cep_003 = 'Meu bairro', emp_013 = '11987654321' where emp_001 = 1;");
  }
  QString Texto(const char* chave) { return C<QLineEdit>(chave)->text(); }
  void Confirma() {
    msgs.respostas.push_back(true);
    frm->btConfirmar->click();
    ASSERT_EQ(frm->result(), QDialog::Accepted) << msgs.Textos().back().toStdString();
  }
};

TEST_F(JanelaConfiguracaoEmpresa, ThePostalCodeAndCityLookUpsFillTheAddressButNotTheNeighbourhood) {
  Abre();
  QStringList colunas;
  msgs.dialogos.push_back(EscolheNaBusca("99001", &colunas));
  frm->btBuscaCep->click();
  EXPECT_EQ(colunas, QStringList({"CEP", "Endereço", "Bairro", "Cidade", "Estado", "Pais"}));
  EXPECT_EQ(Texto("cep_002"), "99001-000");
  EXPECT_EQ(Texto("cep_004"), "Praça Nova");
  EXPECT_EQ(Texto("cid_001"), "9990001");
  EXPECT_EQ(Texto("cid_002") + "/" + Texto("est_003") + "/" + Texto("pai_002") + "/" + Texto("cod_ibge"),
            "Vila Nova/XN/Terra Nova/9990001");
  EXPECT_EQ(Texto("cep_003"), "Meu bairro");
  EXPECT_TRUE(msgs.mensagens.empty());

  // A city without IBGE code is kept, with the warning.
  msgs.dialogos.push_back(EscolheNaBusca("Vila Sem", &colunas));
  frm->btBuscaCidade->click();
  EXPECT_EQ(colunas, QStringList({"Cidade", "Estado", "Pais"}));
  EXPECT_EQ(Texto("cid_002"), "Vila Sem Codigo");
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "A cidade selecionada não possui código de IBGE. Este é um campo obrigatório para SAT e NFCe!");

  // A cancelled search changes nothing.
  msgs.dialogos.push_back(EscolheNaBusca(""));
  frm->btBuscaCep->click();
  EXPECT_EQ(Texto("cep_002"), "99001-000");

  msgs.mensagens.clear();
  Confirma();
  TQuery q;
  ASSERT_TRUE(AbreSQL(q, "select cep_002, cep_004, cep_003, cid_001 from empresas where emp_001 = 1"));
  EXPECT_EQ(q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString() + "|" +
                q.Fields(3).AsString(),
            "99001-000|Praça Nova|Meu bairro|9990002");
}

TEST_F(JanelaConfiguracaoEmpresa, TheCfopLookUpWorksWithoutACompanyRowAndTheAddressOnesDoNot) {
  SessaoAtual.iEmp = 77;  // no such company: its row is not open
  SessaoAtual.sEmp = "Empresa da sessão";
  Abre();
  frm->btBuscaCep->click();
  frm->btBuscaCidade->click();
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  EXPECT_TRUE(msgs.mensagens.empty());

  QStringList colunas;
  msgs.dialogos.push_back(EscolheNaBusca("5102", &colunas));
  frm->btBuscaCFOP->click();
  EXPECT_EQ(colunas, QStringList({"CFOP", "Descrição"}));
  EXPECT_EQ(Texto("EDNFECFOPSAIDAPADRAO"), "5102");
  Confirma();
  EXPECT_EQ(LerConfigTexto("EDNFECFOPSAIDAPADRAO", ""), "5102");
  EXPECT_EQ(SessaoAtual.sEmp, "Empresa da sessão");  // no row, no names taken from it
}

TEST_F(JanelaConfiguracaoEmpresa, TheLogoIsShownFromItsSavedPathAndClearedForAFileThatIsNoPicture) {
  const QString logo = dir.filePath("logo.png");
  QImage imagem(60, 30, QImage::Format_RGB32);
  imagem.fill(QColor(200, 0, 0));
  ASSERT_TRUE(imagem.save(logo));
  Abre();
  frm->CarregaLogoTipo(logo);
  EXPECT_EQ(Texto("EDLOGOTIPO"), logo);
  EXPECT_FALSE(frm->imLogoTipo->pixmap().isNull());
  Confirma();
  EXPECT_EQ(LerConfigTexto("EDLOGOTIPO", ""), logo);

  Abre();
  EXPECT_FALSE(frm->imLogoTipo->pixmap().isNull());
  const struct {
    const char* nome;
    QString arquivo;
  } casos[] = {{"missing", dir.filePath("nao-existe.png")}, {"not a picture", dir.filePath("CONF/CONFIGURACAO.XML")}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    frm->CarregaLogoTipo(logo);
    frm->CarregaLogoTipo(c.arquivo);
    EXPECT_TRUE(frm->imLogoTipo->pixmap().isNull());
    EXPECT_TRUE(Texto("EDLOGOTIPO").isEmpty());
  }

  // A saved path whose file is gone: no picture, the path kept.
  GravaConfigTexto("EDLOGOTIPO", dir.filePath("apagado.png"));
  Abre();
  EXPECT_TRUE(frm->imLogoTipo->pixmap().isNull());
  EXPECT_EQ(Texto("EDLOGOTIPO"), dir.filePath("apagado.png"));
}

TEST_F(JanelaConfiguracaoEmpresa, MaskedEditsKeepAnUntouchedValueAndNumberEditsRefuseTheSignWhereAsked) {
  Abre();
  // The stored phone does not fit the phone's mask; untouched it is kept as stored.
  C<QLineEdit>("celular")->home(false);
  DigitaEmpresa(C<QLineEdit>("celular"), "11987654321");
  C<QLineEdit>("emp_014")->setText("bar@exemplo.com");
  // The kind's mask from a change of kind on.
  auto* tipo = C<QComboBox>("emp_012");
  tipo->setCurrentIndex(tipo->findData(2));
  emit tipo->activated(tipo->currentIndex());
  EXPECT_TRUE(C<QLineEdit>("emp_004")->inputMask().startsWith("999.999.999-99"));

  for (auto [chave, negativo] : {std::pair{"EDVALORCOUVERTFEM", false}, {"EDVALORCOUVERTMASCCOMANDA", false},
                                 {"taxadeliverypadrao", false}, {"taxa_juros", false}, {"EDVALORCONSUMACAO", true}}) {
    SCOPED_TRACE(chave);
    auto* e = C<QLineEdit>(chave);
    e->setEnabled(true);
    e->clear();
    DigitaEmpresa(e, "-12,5");
    EXPECT_EQ(e->text(), negativo ? "-12,5" : "12,5");
  }
  Confirma();
  TQuery q;
  ASSERT_TRUE(AbreSQL(q, "select emp_013, celular, emp_014, taxa_juros from empresas where emp_001 = 1"));
  EXPECT_EQ(q.Fields(0).AsString(), "11987654321");
  EXPECT_EQ(q.Fields(1).AsString(), "(11)98765-4321");
  EXPECT_EQ(q.Fields(2).AsString(), "bar@exemplo.com");
  EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), 12.5);

  // An emptied phone is stored empty, not as the mask's literals.
  Abre();
  auto* telefone = C<QLineEdit>("emp_013");
  telefone->selectAll();
  QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(telefone, &apaga);
  Confirma();
  ASSERT_TRUE(AbreSQL(q, "select emp_013 from empresas where emp_001 = 1"));
  EXPECT_EQ(q.Fields(0).AsString(), "");
}

}  // namespace
