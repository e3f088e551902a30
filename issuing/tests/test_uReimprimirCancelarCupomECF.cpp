// The window's late issue on a fiscal-printer station: a sale closed without a
// document gets its coupon on the emulated printer, once; a refusal in the
// middle of the coupon is shown and leaves the sale to be issued.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "ConsultaTeste.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uConfiguracao.h"
#include "uEncerramentoVenda.h"
#include "uGerarECF.h"
#include "uReimprimirCancelarCupom.h"
#include "uSessao.h"

namespace {

// Runs the reprint window against a virtual fiscal printer, with a temporary folder for the
// configuration and a test database behind the main connection. SetUp wires these through
// process-wide hooks, and TearDown takes them back. The test closes a sale through
// TEncerramentoVenda, presses the window's button through Emite, then compares the printer's
// coupon counter from COO with what the tables hold.
class JanelaCupomECF : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    quorvi::internal::DefinirPastaAplicacao(dir.path().toStdString() + "/");
    QDir().mkpath(dir.path() + QStringLiteral("/CONF"));
    {
      TArquivoConfiguracao a(dir.path() + QStringLiteral("/CONF/CONFIGURACAO.XML"));
      a.Carrega();
      a.GravaTexto(QStringLiteral("CBECFPORTA"), QStringLiteral("/dev/null"));
      a.GravaInteiro(QStringLiteral("CBECFMODELO"), ecfECFVirtual);
      a.GravaLogico(QStringLiteral("ckECFindiceFormaPagDuasCasas"), true);
      a.GravaLogico(QStringLiteral("CKUTILIZAECF"), true);
      a.Salva();
    }
    virt = std::make_unique<TVURuECFVirtual>();
    virt->SetNomeArqINI(dir.path().toStdString() + "/ecf.ini");
    // The hook reads falharNaVenda through the captured fixture on each call, so a test can switch
    // the failure on and off between two issues without installing it again.
    DefinePreparaECF([this](TECF& e) {
      e.SetECFVirtual(virt.get());
      if (falharNaVenda) e.EventosVendeItem.OnAntes = [](auto&&...) { throw Exception("Papel acabou"); };
    });
    {
      // Programmed once the configuration is saved and the hook is in place, as both lead to the
      // virtual printer. The 18 matches the icms of the only material.
      TECF e;
      e.ProgramaAliquota(18, 'T');
    }
    db = tdb.Open(QStringLiteral("conexao_janela_ecf"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_004, emp_005, emp_006, crt_codigo, aliqmunicipalpadrao,"
        " aliqestadualpadrao, aliqfednacionalpadrao) values (1, 'Casa', '11.111.111/1111-11', '111', '1', 3, 1, 2, 3);"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, ncm, cst_consumidor, icms) values"
        " (1, 1, 'Refrigerante', 1, '22021000', 0, 18);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef, codigo_ecf) values"
        " (1, 1, 'Dinheiro', 1, false, false, 1);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);");
    DefineEmissorFiscal(&emissor);
  }
  void TearDown() override {
    DefineEmissorFiscal(nullptr);
    // The hook goes before virt is reset, since its lambda captures this fixture and hands out
    // virt.get().
    DefinePreparaECF({});
    DefineConexaoPrincipal(QSqlDatabase());
    // Both handles are given up before removeDatabase, because Qt expects no live QSqlDatabase on
    // a connection being removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_janela_ecf"));
    virt.reset();
    SessaoAtual = Projeto{};
    quorvi::internal::DefinePastaPrograma({});
    quorvi::internal::DefinirPastaAplicacao("");
  }

  // A counter sale of 10.00 closed in cash with no document.
  void FechaSemDocumento(int venda) {
    // The sale number also serves as ven_029. The amounts must agree with the payment below: 2
    // units at 5 make the 10 of the item, of ven_009 and of the single cash line.
    tdb.Exec(QStringLiteral("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009, ven_004) values"
                            " (%1, 1, 'B', %1, 0, 10, localtimestamp);"
                            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                            " sit_001) values (1, %1, 1, 1, 2, 5, 10, 4);")
                 .arg(venda)
                 .toStdString());
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = 10;
    TLinhaPagamento dinheiro;
    dinheiro.id_formapgto = 1;
    dinheiro.valor = 10;
    dinheiro.dinheiro = true;
    d.linhas = {dinheiro};
    // A fatal assertion here ends only this helper; the calling test goes on.
    ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
  }
  // Reads the counter through a second driver object on the same virtual device, so it sees the
  // numbers spent by the window. Text that is not a number would come back as 0.
  int COO() {
    TVURuECF e;
    e.SetECFVirtual(virt.get());
    e.SetModelo(ecfECFVirtual);
    e.SetPorta("/dev/null");
    e.Ativar();
    return QString::fromStdString(e.GetNumCupom()).toInt();
  }
  // "Emitir Cupom" on the sale, answered Yes; the boxes after the question.
  std::vector<QString> Emite(TfrmReimpressaoCupom& f, int venda) {
    // Non-fatal checks, because gtest's ASSERT macros need a function returning void; hence the
    // explicit return before front() is read.
    EXPECT_TRUE(f.SelecionaVenda(venda));
    // The answer must be queued before the click, which opens the question while it runs.
    msgs.respostas.push_back(true);
    msgs.mensagens.clear();
    f.btEmitirCupom->click();
    std::vector<QString> t = msgs.Textos();
    EXPECT_FALSE(t.empty());
    if (t.empty()) return t;
    EXPECT_EQ(t.front(), QStringLiteral("Deseja Realmente Emitir Cupom Fiscal (ECF)?"));
    t.erase(t.begin());
    return t;
  }
  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }

  QTemporaryDir dir;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TVURuECFVirtual> virt;
  TEmissorECF emissor;
  bool falharNaVenda = false;
};

TEST_F(JanelaCupomECF, AWaitingSaleGetsItsCouponOnceAndARefusalLeavesItWaiting) {
  FechaSemDocumento(10);
  TfrmReimpressaoCupom f(nullptr, QStringLiteral("I"), nullptr);
  f.show();
  EXPECT_FALSE(f.venda_sat || f.venda_nfce);
  // CKUTILIZAECF is the only document switch SetUp turns on.
  EXPECT_TRUE(f.venda_ecf);
  const int antes = COO();

  // The printer refuses in the middle: the coupon is cancelled, the sale waits.
  falharNaVenda = true;
  std::vector<QString> caixas = Emite(f, 10);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_NE(caixas[0].indexOf(QStringLiteral("Papel acabou")), -1) << caixas[0].toStdString();
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Aviso);
  EXPECT_EQ(Um("select coalesce(tipofiscal, '-') from venda where ven_001 = 10"), QStringLiteral("-"));
  // A claim left behind would keep the sale reserved after the refusal.
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
  ASSERT_TRUE(f.SelecionaVenda(10));
  const int cancelado = COO();
  // The cancelled coupon spends a number too, so the counter has moved although the sale got no
  // document.
  EXPECT_GT(cancelado, antes);

  falharNaVenda = false;
  caixas = Emite(f, 10);
  // gtest evaluates the streamed text only on failure, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(caixas.empty()) << caixas.front().toStdString();
  // Exactly one more coupon: if the cancelled one was 5, the counter reads 6 and the sale row
  // gives "ECF 6 1".
  EXPECT_EQ(COO(), cancelado + 1);
  EXPECT_EQ(Um("select tipofiscal, numero_cupom, sit_001 from venda where ven_001 = 10"),
            QStringLiteral("ECF %1 1").arg(cancelado + 1));
  EXPECT_EQ(Um("select tipofiscal, numero_cupom from venda_documento_fiscal where id_venda = 10"),
            QStringLiteral("ECF %1").arg(cancelado + 1));
  // Sale 10 was the only one listed, so issuing it empties the list.
  EXPECT_TRUE(f.Vendas().empty());
}

}  // namespace
