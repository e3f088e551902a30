// The window's late issue of a CF-e through the fake SAT library: a sale closed
// without a document gets its CF-e once; one issued or being issued at another
// station after the list was read is refused; the device's refusal and a
// failure to reach it are shown as the station's boxes.
#include <gtest/gtest.h>

#include <QPushButton>

#include "VendaSAT.h"
#include "uReimprimirCancelarCupom.h"
#include "uTravaVenda.h"
#include "untConstSAT.h"

namespace {

class JanelaCupomSAT : public vendasat::VendaSAT {
 protected:
  void SetUp() override {
    VendaSAT::SetUp();
    GravaConfigLogico(QStringLiteral("CKUTILIZASAT"), true, Configuracao());
    GravaInteiro("RGTIPOSISSAT", 0);
    SessaoAtual.iIDCaixa = 1;
  }

  // The sale closed in cash and card with no document, as a station without
  // the fiscal menu leaves it.
  void FechaSemDocumento(int venda) {
    vendasat::CriaVenda(tdb, venda);
    TDadosEncerramento d = Fechamento(venda);
    d.documento = TDocumentoFiscal::Nenhum;
    ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
    tdb.Exec(QStringLiteral("update venda set ven_004 = localtimestamp where ven_001 = %1").arg(venda).toStdString());
  }
  std::unique_ptr<TfrmReimpressaoCupom> Janela() {
    auto f = std::make_unique<TfrmReimpressaoCupom>(nullptr, QStringLiteral("I"), nullptr);
    f->show();
    return f;
  }
  // "Emitir Cupom" on the sale, answered Yes.
  void Emite(TfrmReimpressaoCupom& f, int venda) {
    ASSERT_TRUE(f.SelecionaVenda(venda)) << venda;
    msgs.respostas.push_back(true);
    msgs.mensagens.clear();
    f.btEmitirCupom->click();
    ASSERT_FALSE(msgs.mensagens.empty());
    EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Deseja Realmente Emitir Sat Fiscal?"));
    EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Nao);
  }
  std::vector<QString> Caixas() const {
    std::vector<QString> t = msgs.Textos();
    if (!t.empty()) t.erase(t.begin());  // the question
    return t;
  }
  static std::vector<int> Ids(const TfrmReimpressaoCupom& f) {
    std::vector<int> ids;
    for (const TVendaCupom& v : f.Vendas()) ids.push_back(v.id_venda);
    return ids;
  }
};

TEST_F(JanelaCupomSAT, ASaleClosedWithoutADocumentGetsItsCFeOnce) {
  FechaSemDocumento(10);
  const auto f = Janela();
  ASSERT_EQ(Ids(*f), std::vector<int>{10});
  // No: nothing goes to the device.
  ASSERT_TRUE(f->SelecionaVenda(10));
  msgs.respostas.push_back(false);
  f->btEmitirCupom->click();
  EXPECT_EQ(Vendas(), 0);

  Emite(*f, 10);
  EXPECT_TRUE(Caixas().empty()) << Caixas().front().toStdString();
  EXPECT_EQ(Vendas(), 1);
  EXPECT_EQ(Um("select tipofiscal, numero_cupom, sit_001 from venda where ven_001 = 10"), QStringLiteral("SAT 501 1"));
  EXPECT_EQ(Um("select tipofiscal, numero_cupom from venda_documento_fiscal where id_venda = 10"),
            QStringLiteral("SAT 501"));
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
  // Issued, it leaves the list.
  EXPECT_TRUE(f->Vendas().empty());
}

TEST_F(JanelaCupomSAT, ASaleIssuedOrBeingIssuedElsewhereAfterTheListWasReadIsRefused) {
  FechaSemDocumento(10);
  FechaSemDocumento(11);
  const auto f = Janela();
  ASSERT_EQ(Ids(*f), (std::vector<int>{10, 11}));

  // Another station issued sale 10 since.
  {
    QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b_sat"));
    QSqlQuery(b).exec(QStringLiteral("update venda set tipofiscal = 'SAT', ven_038 = 'CFe99', numero_cupom = 99"
                                     " where ven_001 = 10"));
    b = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b_sat"));
  }
  Emite(*f, 10);
  EXPECT_EQ(Caixas(), std::vector<QString>{QStringLiteral("Arquivo fiscal já emitido para esta venda")});
  EXPECT_EQ(Vendas(), 0);
  EXPECT_EQ(Ids(*f), std::vector<int>{11});

  // Another station is issuing sale 11 right now: its claim stands while its
  // connection lives.
  QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b_sat"));
  {
    QSqlQuery q(b);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "insert into encerramento_reserva (id_empresa, id_venda, enc_001, tipofiscal, pid, inicio_sessao, estacao,"
        " modo_pdv, aguarda_liberacao, valor_venda, acrescimos, descontos, somente_documento)"
        " select 1, 11, 0, 'SAT', pid, backend_start, 'CAIXA2', false, false, 0, 0, 0, true"
        " from pg_stat_activity where pid = pg_backend_pid()")));
  }
  Emite(*f, 11);
  EXPECT_EQ(Caixas(), std::vector<QString>{TextoVendaEmEncerramento()});
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Aviso);
  EXPECT_EQ(Vendas(), 0);
  EXPECT_EQ(Um("select coalesce(tipofiscal, '-') from venda where ven_001 = 11"), QStringLiteral("-"));
  b = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("estacao_b_sat"));
}

TEST_F(JanelaCupomSAT, TheDevicesRefusalAndAFailureToReachItAreShown) {
  FechaSemDocumento(10);
  const auto f = Janela();
  vendasat::Disp().recusas.push_back("@SESSAO@|06010|1999|Erro de validação do conteúdo.|||");
  Emite(*f, 10);
  EXPECT_EQ(Caixas(), std::vector<QString>{QStringLiteral("Código erro SAT: 6010\r\nErro de validação do conteúdo.")});
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Aviso);
  EXPECT_EQ(Um("select coalesce(tipofiscal, '-'), (select count(*) from encerramento_reserva) from venda"
               " where ven_001 = 10"),
            QStringLiteral("- 0"));
  EXPECT_EQ(Ids(*f), std::vector<int>{10});

  // The library cannot be reached.
  const QString biblioteca = ConfiguracaoSAT::CaminhoDLL;
  ConfiguracaoSAT::CaminhoDLL = QString::fromStdString(dir.path().toStdString() + "/nao-existe/libsat.so");
  Emite(*f, 10);
  ConfiguracaoSAT::CaminhoDLL = biblioteca;
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_TRUE(Caixas()[0].startsWith(QStringLiteral("Problema ao comunicar-se com o SAT. Detalhes do erro:\r\n")))
      << Caixas()[0].toStdString();
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Erro);
  EXPECT_EQ(Um("select coalesce(tipofiscal, '-') from venda where ven_001 = 10"), QStringLiteral("-"));
}

}  // namespace
