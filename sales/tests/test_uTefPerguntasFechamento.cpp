// The closing's card sale on a client that asks its questions at the till,
// against the fake client library: the menu and the typed card number are
// answered in the question window (scripted here through the message service),
// the card is approved, recorded and confirmed once the closing commits.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "EncerramentoFixture.h"
#include "FakeCliSiTefLib.h"
#include "VURuTEFDCliSiTef.h"
#include "uPerguntaTef.h"
#include "uTefCartao.h"

namespace {

namespace fs = std::filesystem;

const std::string kCartaoSiTef = "4111111111111111";

std::string PassoSiTef(int comando, int tipo, const std::string& buffer, int min = 0, int max = 0) {
  return "10000|" + std::to_string(comando) + "|" + std::to_string(tipo) + "|" + std::to_string(min) + "|" +
         std::to_string(max) + "|" + buffer;
}
std::string CampoSiTef(int id, const std::string& valor) { return "10000|0|" + std::to_string(id) + "|0|0|" + valor; }

// The question window's answers: the option of a menu, the text of a field.
GravadorMensagens::RoteiroDialogo EscolheOpcao(int linha, QString* titulo = nullptr) {
  return [linha, titulo](QDialog& d) {
    auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
    if (titulo) *titulo = f.lbTitulo->text();
    EXPECT_TRUE(f.lstOpcoes->isVisibleTo(&f));
    f.lstOpcoes->setCurrentRow(linha);
    f.btConfirma->click();
  };
}
class TefPerguntasFechamento : public EncerramentoVenda {
 protected:
  void SetUp() override {
    EncerramentoVenda::SetUp();
    pasta = (fs::temp_directory_path() / ("quorvi-tefperguntas-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta + "/backup");
  }
  void TearDown() override {
    DefineTefCartao(nullptr);
    cartao.reset();
    fs::remove_all(pasta);
    EncerramentoVenda::TearDown();
  }
  TVURuTEFD& Estacao(TVURuTEFDTipo gp) {
    SessaoAtual.dTEF_TIPO = gp;
    cartao = std::make_unique<TTefCartaoTEFD>(db);
    cartao->ConfiguraDaEstacao(gp, QString(), QString(), QStringLiteral("2"));
    TVURuTEFD& t = cartao->Componente();
    t.SetEsperaSleep(10);
    t.SetPathBackup(pasta + "/backup");
    t.EsperaMinimaMensagemFinal = 0;
    DefineTefCartao(cartao.get());
    return t;
  }
  QString Situacoes() {
    return Um("select string_agg(valor || ':' || situacao, ' ' order by id_venda_tef) from venda_tef");
  }

  std::string pasta;
  std::unique_ptr<TTefCartaoTEFD> cartao;
};

TEST_F(TefPerguntasFechamento, CliSiTefPerguntaNaJanelaECobraNaMesa) {
  FakeCliSiTefLib lib;
  TVURuTEFD& t = Estacao(gpCliSiTef);
  auto& s = dynamic_cast<TVURuTEFDCliSiTef&>(t.GP(gpCliSiTef));
  s.SetPathDLL(lib.Pasta());
  s.ArqLOG = pasta + "/clisitef.log";
  cartao->Inicializar(gpCliSiTef);
  lib.Dialogo(PassoSiTef(4, 0, "Forma de pagamento") + "\n" + PassoSiTef(21, 0, "1:Credito;2:Debito;") + "\n" +
              PassoSiTef(30, 512, "Digite o numero do cartao", 13, 19) + "\n" + CampoSiTef(29, "1") + "\n" +
              CampoSiTef(100, "0200") + "\n" + CampoSiTef(105, "20261217101500") + "\n" + CampoSiTef(133, "T555") + "\n" +
              CampoSiTef(134, "555") + "\n" + CampoSiTef(135, "AUT555") + "\n" + CampoSiTef(156, "REDE") + "\n" +
              CampoSiTef(121, "VIA CLIENTE\\nNSU 555") + "\n" + CampoSiTef(122, "VIA LOJA\\nNSU 555") + "\n" +
              CampoSiTef(157, "LOJA1") + "\n0|0|0|0|0|");
  QString menu;
  bool oculto = false;
  msgs.dialogos.push_back(EscolheOpcao(0, &menu));
  // Too short first: the window refuses it and waits for the whole number.
  msgs.dialogos.push_back([&oculto](QDialog& d) {
    auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
    oculto = f.edResposta->echoMode() == QLineEdit::Password;
    f.edResposta->setText(QStringLiteral("4111"));
    f.btConfirma->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    f.edResposta->setText(QString::fromStdString(kCartaoSiTef));
    f.btConfirma->click();
  });

  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_EQ(menu, QStringLiteral("Forma de pagamento"));
  EXPECT_TRUE(oculto);  // the card number is typed hidden
  EXPECT_TRUE(msgs.dialogos.empty());
  EXPECT_EQ(msgs.mensagens.at(0).texto, QStringLiteral("Digite no mínimo 13 caracteres."));
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  EXPECT_TRUE(lib.Chamadas("FinalizaFuncaoSiTefInterativo").empty());
  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  EXPECT_EQ(lib.Chamadas("FinalizaFuncaoSiTefInterativo").size(), 1u);
}

}  // namespace
