// The request builders: the JSON they write, a signed sale printed to PDF with
// its temporary copy removed, also when the printing fails, and a cancellation's
// receipt on the cashier's serial POS printer or on the cashier's print queue.
#include <QFileInfo>
#include <QSqlDatabase>
#include <fstream>

#include "CupsPrivado.h"
#include "PdfTeste.h"
#include "PtyTeste.h"
#include "VURuPosPrinter.h"
#include "VURuSATExtratoFortes.h"
#include "apoio_comunicador.h"
#include "uComunicadorServerSAT.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"

using namespace comunicadorteste;

namespace {

// The product is rounded, not truncated: 1.1 and 3.2 have no exact binary form, and a cast could
// leave the amount one raw unit short.
Currency C(double v) { return Currency::FromRaw(std::llround(v * Currency::kScale)); }

// Two units at 12.50 make 25.00, the total and the payment that the tests below pass beside it.
// Only the tax codes are filled; the CEST is left unset and still appears in the JSON as an empty
// text.
TProdutoCFe ProdutoSemImpostos() {
  TProdutoCFe p;
  p.codigo = QStringLiteral("7");
  p.descricao = QStringLiteral("CAIPIRINHA");
  p.NCM = QStringLiteral("22089000");
  p.CFOP = QStringLiteral("5102");
  p.unidade = QStringLiteral("UN");
  p.quantidade = C(2);
  p.unitario = C(12.5);
  p.arredTrunc = QStringLiteral("A");
  p.ICMS_Origem = QStringLiteral("0");
  p.ICMS_CSTCSOSN = QStringLiteral("102");
  p.PIS_CST = QStringLiteral("49");
  p.COFINS_CST = QStringLiteral("49");
  return p;
}

}  // namespace

class Construtores : public ComunicadorTeste {};

// The comparison is on the whole dumped text, so a pair that is added, lost, renamed or moved
// fails the row.
TEST_F(Construtores, TheRequestsCarryTheirPairsInOrder) {
  struct Caso {
    const char* nome;
    // Each row builds its own request when called, so no row sees pairs left by another.
    std::function<std::string()> json;
    const char* esperado;
  } casos[] = {
      {"venda vazia",
       [] {
         // With no add call made, gerarJson still writes the defaults: environment H, tax regime
         // 1, a zero total and both sections as empty arrays.
         AutorizarCFe a;
         a.gerarJson();
         return a.objJson.dump();
       },
       R"({"NumeroCaixa":0,"Ambiente":"H","Emit_CNPJ":"","Emit_InscEst":"","Emit_RegTrib":1,"totCFe":0.0,)"
       R"("SecProdutos":[],"SecFormasPagtos":[]})"},
      {"produto sem impostos, endereço sem número",
       [] {
         AutorizarCFe a;
         a.addGeral(2, QStringLiteral("P"), QString());
         a.addEmitente(QStringLiteral("11111111111111"), QStringLiteral("111"), QString(), 3);
         // The number is a single blank. The whole address is then left out, so the expected text
         // holds nothing of Rua A, Centro or Rio.
         a.addLocalEntrega(QStringLiteral("Rua A"), QStringLiteral(" "), QString(), QStringLiteral("Centro"),
                           QStringLiteral("Rio"), QStringLiteral("RJ"));
         // The first amount is zero and gives no pair. The others become AcrescSubtotal 1.1,
         // vLei12741 3.2 and totCFe 25.0.
         a.addTotais(Currency(), C(1.1), C(3.2), C(25));
         a.addProduto(ProdutoSemImpostos());
         a.addFormasPagto(3, C(25), 4);
         a.gerarJson();
         return a.objJson.dump();
       },
       R"({"NumeroCaixa":2,"Ambiente":"P","Emit_CNPJ":"11111111111111","Emit_InscEst":"111","Emit_RegTrib":3,)"
       R"("AcrescSubtotal":1.1,"vLei12741":3.2,"totCFe":25.0,"SecProdutos":[{"Prod_Codigo":"7",)"
       R"("Prod_Descricao":"CAIPIRINHA","Prod_NCM":"22089000","Prod_CEST":"","Prod_CFOP":"5102","Prod_Unidade":"UN",)"
       R"("Prod_Quantidade":2.0,"Prod_Unitario":12.5,"Prod_ArredTrunc":"A","ICMS_Origem":"0","ICMS_CSTCSOSN":"102",)"
       R"("PIS_CST":"49","COFINS_CST":"49","codigo_anp":""}],)"
       R"("SecFormasPagtos":[{"formaPagto":3,"valor":25.0,"admCartao":4}]})"},
      {"cancelamento",
       [] {
         CancelarCFe c;
         // The date is written day first and with its seconds, 31/05/2024 23:59:58. The last
         // argument is empty and its pair is kept, unlike the empty arguments left out of the sale
         // above.
         c.addGeral(3, QStringLiteral("H"), QStringLiteral("11111111111111"),
                    QDateTime(QDate(2024, 5, 31), QTime(23, 59, 58)), QStringLiteral("3515"), QString());
         c.gerarJson();
         return c.objJson.dump();
       },
       R"({"Ambiente":"H","NumeroCaixa":3,"Emit_CNPJ":"11111111111111","DataHoraEmissao":"31/05/2024 23:59:58",)"
       R"("ChaveAut":"3515","Dest_CNPJCPF":""})"},
      {"consulta",
       [] {
         ConsultarCFe c;
         c.addGeral(QStringLiteral("H"), 4242);
         c.gerarJson();
         return c.objJson.dump();
       },
       R"({"Ambiente":"H","numSessao":4242})"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.json(), c.esperado);
  }
}

class ConstrutorVenda : public ComunicadorTeste {
 protected:
  // The smallest sale used here: one product of 2 x 12.50, a total of 25 and one payment of 25.
  // These three must be changed together to stay in agreement. The tests go from here straight to
  // transmitir and do not call gerarJson themselves.
  void Preenche(AutorizarCFe& a) {
    a.addGeral(3, QStringLiteral("H"), QStringLiteral("Mesa 12"));
    a.addEmitente(QStringLiteral("11111111111111"), QStringLiteral("111111111111"), QString(), 1);
    a.addTotais(Currency(), Currency(), Currency(), C(25));
    a.addProduto(ProdutoSemImpostos());
    a.addFormasPagto(1, C(25), 0);
  }
  // The copy is named after the sale's key. No separator is added, so PastaAplicacao has to bring
  // its own; otherwise the checks that the file is gone would look in the wrong place and pass.
  QString Temporario() const {
    return ConfiguracaoSAT::PastaAplicacao + QString::fromLatin1(satteste::kChave) + QStringLiteral(".xml");
  }
};

TEST_F(ConstrutorVenda, ASignedSalePrintsItsReceiptAndRemovesItsCopy) {
  lib.Responder("EnviarDadosVenda", satteste::R6000("@SESSAO@", satteste::Assinada().bytes, false));
  AutorizarCFe a;
  Preenche(a);
  // The PDF filter sends the receipt to a file, so no printer is needed.
  a.FExtrato->Filtro = fiPDF;
  a.FExtrato->SetPathPDF(dir.path().toStdString() + "/pdf/");
  TRetornoCFe r;
  EXPECT_TRUE(a.transmitir(r));
  EXPECT_EQ(r.codigoRetorno, 6000);
  EXPECT_EQ(r.Chave, QString::fromLatin1(satteste::kChave));
  EXPECT_EQ(r.serieSAT, QStringLiteral("900004019"));
  EXPECT_EQ(r.tipo_fiscal, QStringLiteral("SAT"));
  EXPECT_EQ(r.Mensagem, QStringLiteral("Emitido com sucesso + conteúdo notas."));
  EXPECT_GT(r.numCFe, 0);
  EXPECT_TRUE(r.DataHoraEmissao.isValid());
  // QFileInfo gives size 0 for a missing file, so this one check covers both a PDF never written
  // and an empty one.
  EXPECT_TRUE(QFileInfo(QString::fromStdString(a.FExtrato->ArquivoPDF())).size() > 0) << a.FExtrato->ArquivoPDF();
  EXPECT_FALSE(QFileInfo::exists(Temporario()));
}

// By the time the receipt is printed the device has signed the sale, so transmitir must still
// return true with code 6000 and the key. Returning false would have the caller treat an issued
// document as refused.
TEST_F(ConstrutorVenda, APrintThatFailsStillGivesTheSignedSale) {
  lib.Responder("EnviarDadosVenda", satteste::R6000("@SESSAO@", satteste::Assinada().bytes, false));
  AutorizarCFe a;
  Preenche(a);
  a.FExtrato->Filtro = fiPDF;
  // A file where the PDF folder should be: the receipt cannot be written.
  QFile bloqueio(dir.path() + QStringLiteral("/bloqueio"));
  // An ASSERT, because without this file the PDF folder could simply be created and the failure
  // under test would not happen.
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  a.FExtrato->SetPathPDF(dir.path().toStdString() + "/bloqueio/pdf/");
  TRetornoCFe r;
  EXPECT_TRUE(a.transmitir(r));
  EXPECT_EQ(r.codigoRetorno, 6000);
  EXPECT_EQ(r.Chave, QString::fromLatin1(satteste::kChave));
  // Only the start is compared: the reason after the colon comes from the failed write.
  EXPECT_TRUE(r.Mensagem.startsWith(QStringLiteral("Emitido com sucesso + conteúdo notas.\r\nErro ao imprimir o extrato: ")))
      << r.Mensagem.toStdString();
  // Told apart, for the closing windows' warning.
  EXPECT_FALSE(r.impresso);
  // The same failure is also given in fields of its own, so a caller need not search the message
  // for it.
  EXPECT_FALSE(r.erroImpressao.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Temporario()));
}

// The reply's 06010 arrives as the number 6010. Nothing was signed, so transmitir returns false,
// the coupon number stays 0 and the receipt object has no PDF name.
TEST_F(ConstrutorVenda, ARefusalPrintsNothingAndWritesNoCopy) {
  lib.Responder("EnviarDadosVenda", "@SESSAO@|06010|1999|Erro de validação do conteúdo|||");
  AutorizarCFe a;
  Preenche(a);
  a.FExtrato->Filtro = fiPDF;
  a.FExtrato->SetPathPDF(dir.path().toStdString() + "/pdf/");
  TRetornoCFe r;
  EXPECT_FALSE(a.transmitir(r));
  EXPECT_EQ(r.codigoRetorno, 6010);
  EXPECT_EQ(r.Mensagem, QStringLiteral("Erro de validação do conteúdo"));
  EXPECT_EQ(r.numCFe, 0);
  EXPECT_TRUE(a.FExtrato->ArquivoPDF().empty());
}

TEST_F(ConstrutorVenda, AFailureReplyGivesZerosAndItsMessage) {
  // The fixture's prepared replies are dropped, then the status is given tomorrow's date, so the
  // device and the computer disagree about the day.
  lib.Limpar();
  lib.Responder("ConsultarStatusOperacional", StatusEm(QDateTime::currentDateTime().addDays(1)));
  ConsultarCFe c;
  c.addGeral(QStringLiteral("H"), 7);
  TRetornoCFe r;
  // The return value is true although no session was found. For a query the caller has to look at
  // codigoRetorno, 0 here, before using the result.
  EXPECT_TRUE(c.transmitir(r));
  EXPECT_EQ(r.numeroSessao, 0);
  EXPECT_EQ(r.codigoRetorno, 0);
  EXPECT_TRUE(r.Mensagem.startsWith(QStringLiteral("A data do computador"))) << r.Mensagem.toStdString();
}

// The folder must come from the emission date and not from the day of the query: a sale of 21
// August 2015 goes to 2015/08 whenever it is asked for.
TEST_F(ConstrutorVenda, AQueryThatFindsASignedSaleGivesItAndArchivesItInItsOwnMonth) {
  // The device signed session 4242 in August 2015 (the fixture's emission).
  lib.Responder("ConsultarNumeroSessao", satteste::R6000("4242", satteste::Assinada().bytes, false));
  ConsultarCFe c;
  c.addGeral(QStringLiteral("H"), 4242);
  TRetornoCFe r;
  EXPECT_TRUE(c.transmitir(r));
  EXPECT_EQ(r.codigoRetorno, 6000);
  EXPECT_EQ(r.numeroSessao, 4242);
  EXPECT_EQ(r.Chave, QString::fromLatin1(satteste::kChave));
  EXPECT_EQ(r.tipo_fiscal, QStringLiteral("SAT"));
  EXPECT_EQ(r.XML.toStdString(), satteste::Assinada().bytes);
  EXPECT_EQ(r.numCFe, 42);
  EXPECT_EQ(r.DataHoraEmissao, QDateTime(QDate(2015, 8, 21), QTime(14, 5, 9)));
  const auto consultas = Chamadas("ConsultarNumeroSessao");
  ASSERT_EQ(consultas.size(), 1u);
  // The session number is the last argument recorded for the call, so the one asked for is the one
  // given to addGeral.
  EXPECT_TRUE(consultas[0].ends_with("|4242")) << consultas[0];
  EXPECT_TRUE(QFileInfo::exists(ConfiguracaoSAT::PastaCFeVenda + QStringLiteral("2015/08/CFe") +
                                QString::fromLatin1(satteste::kChave) + QStringLiteral(".xml")));
  EXPECT_FALSE(QFileInfo::exists(Temporario()));
}

// A cancellation of today's fixture sale with the station's services open (the
// cashier's POS printer is theirs), the device answering 7000.
class ConstrutorCancelamento : public CancelamentoTeste {
 protected:
  // The base comes first, as the later steps rely on what it prepares. A fatal failure in it only
  // returns from the base's own SetUp, hence the check before going on.
  void SetUp() override {
    CancelamentoTeste::SetUp();
    if (HasFatalFailure()) return;
    // A default QSqlDatabase is not a valid connection, so these services run without a database.
    servicos = std::make_unique<TServicosMenu>(QSqlDatabase());
    DefineServicosPrincipais(servicos.get());
    ArquivaVenda(QDate::currentDate());
    Responde7000();
  }
  // The program-wide pointer is cleared before the services are destroyed, so that nothing can
  // reach them through it afterwards; the base is taken down last.
  void TearDown() override {
    DefineServicosPrincipais(nullptr);
    servicos.reset();
    CancelamentoTeste::TearDown();
  }
  // The cashier's ESC/POS profile on `porta`.
  static void PerfilCaixa(const std::string& porta) {
    // Saved under CAIXA, the profile the builder needs when the cashier's mode is 1. It has to be
    // on disk before CancelarCFe is constructed, as the constructor throws without it.
    TPerfilImpressora p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QString::fromStdString(porta);
    p.Colunas = 48;
    GravaPerfilImpressora(p, ArquivoPerfilImpressora(QStringLiteral("CAIXA")));
  }
  // The key is that of the sale SetUp archived under today's date, and the emission given is the
  // present moment, so the two agree.
  bool Cancela(CancelarCFe& c, TRetornoCFe& r) {
    c.addGeral(3, QStringLiteral("H"), QStringLiteral("11111111111111"), QDateTime::currentDateTime(),
               QString::fromLatin1(satteste::kChave), QString());
    return c.transmitir(r);
  }
  // This copy carries the key of the cancellation, not that of the sale it cancels.
  QString Temporario() const {
    return ConfiguracaoSAT::PastaAplicacao + QString::fromLatin1(kChaveCanc) + QStringLiteral(".xml");
  }
  std::unique_ptr<TServicosMenu> servicos;
};

// Mode 1 is the serial road; the queue test further down covers 0 and 2. The pseudo-terminal plays
// the printer and keeps what it received, so the receipt is checked as raw ESC/POS bytes.
TEST_F(ConstrutorCancelamento, WithThePOSModeTheReceiptGoesOverTheSerialLine) {
  GravaInteiro("CXMODOIMPCAIXA", 1);
  PtyTeste pty;
  ASSERT_TRUE(pty.Ok());
  // The printer reads as the bytes come: a full line would block the job.
  pty.Responder([](const std::string&) { return std::vector<PedacoPty>{}; });
  PerfilCaixa(pty.Caminho());
  CancelarCFe c;
  TRetornoCFe r;
  EXPECT_TRUE(Cancela(c, r));
  EXPECT_EQ(r.codigoRetorno, 7000);
  EXPECT_EQ(r.Chave, QString::fromLatin1(kChaveCanc));
  EXPECT_EQ(r.Mensagem, QStringLiteral("Cupom cancelado com sucesso."));
  // The job ends with the paper cut the profile turns on (GS V).
  for (int i = 0; i < 500 && pty.Pedidos().find("\x1D\x56") == std::string::npos; ++i) ::poll(nullptr, 0, 10);
  // The loop above gives the cut up to 500 x 10 ms, five seconds, to arrive. If it does not, the
  // loop just ends and the check for the cut below reports it.
  pty.Parar();
  const std::string bytes = pty.Pedidos();
  EXPECT_NE(bytes.find("CANCELAMENTO"), std::string::npos) << bytes;
  // The text stops at ELETR because the next letter is accented, and its byte depends on the
  // printer's code page.
  EXPECT_NE(bytes.find("DADOS DO CUPOM FISCAL ELETR"), std::string::npos);
  EXPECT_NE(bytes.find("\x1D\x28\x6B"), std::string::npos) << "no QR code command";  // GS ( k
  EXPECT_NE(bytes.find("\x1D\x56"), std::string::npos) << "no cut";
  EXPECT_FALSE(QFileInfo::exists(Temporario()));
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(ConstrutorCancelamento, APOSPrinterThatCannotStartStopsOnlyBeforeTheDevice) {
  GravaInteiro("CXMODOIMPCAIXA", 1);
  // No profile: the builder cannot be made, and nothing reaches the device.
  EXPECT_THROW(CancelarCFe(), Exception);
  EXPECT_TRUE(Chamadas("CancelarUltimaVenda").empty());

  // The profile gone once the builder stands: the device cancelled, so the
  // cancellation stands too, the printer's failure told beside its message.
  PtyTeste pty;
  ASSERT_TRUE(pty.Ok());
  PerfilCaixa(pty.Caminho());
  CancelarCFe c;
  // Removed between construction and transmission, so the early check has passed and only the
  // printing can fail.
  ASSERT_TRUE(QFile::remove(ArquivoPerfilImpressora(QStringLiteral("CAIXA"))));
  TRetornoCFe r;
  EXPECT_TRUE(Cancela(c, r));
  EXPECT_EQ(r.codigoRetorno, 7000);
  EXPECT_EQ(r.Chave, QString::fromLatin1(kChaveCanc));
  EXPECT_EQ(r.Mensagem, QStringLiteral("Cupom cancelado com sucesso.\r\nErro ao imprimir o extrato: Não foi possível "
                                       "iniciar a impressora! Verifique as configurações, se a impressora está ligada "
                                       "e devidaemente conectada."));
  // One call in the whole test: the failed constructor made none, and the failed printing did not
  // send the cancellation again.
  EXPECT_EQ(Chamadas("CancelarUltimaVenda").size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(Temporario()));
}

// The same cancellation printing the report form to the cashier's queue of a
// private scheduler.
class ConstrutorCancelamentoCups : public TCupsPrivado {
 protected:
  // Both fixtures are tests of their own, so the station is held as a member instead of being a
  // second base. The using lines make its protected members public for the test.
  struct Estacao : ConstrutorCancelamento {
    // TestBody is pure virtual in testing::Test; without this override the station could not be
    // created.
    void TestBody() override {}
    using ConstrutorCancelamento::Cancela;
    using ConstrutorCancelamento::Grava;
    using ConstrutorCancelamento::GravaInteiro;
    using ConstrutorCancelamento::SetUp;
    using ConstrutorCancelamento::TearDown;
    using ConstrutorCancelamento::Temporario;
    using ConstrutorCancelamento::dir;
    using ConstrutorCancelamento::kChaveCanc;
  };
  // The scheduler's SetUp may skip the test, and a skip only returns from that function. The
  // station is then never created, which is why TearDown checks the pointer.
  void SetUp() override {
    TCupsPrivado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    estacao = std::make_unique<Estacao>();
    estacao->SetUp();
  }
  void TearDown() override {
    if (estacao) estacao->TearDown();
    estacao.reset();
    TCupsPrivado::TearDown();
  }
  std::unique_ptr<Estacao> estacao;
};

// Unlike the serial case no profile is saved, so reaching code 7000 also shows that modes 0 and 2
// do not need one.
TEST_F(ConstrutorCancelamentoCups, OtherwiseTheReportFormGoesToTheCashiersQueue) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
  for (int modo : {0, 2}) {
    SCOPED_TRACE(modo);
    estacao->GravaInteiro("CXMODOIMPCAIXA", modo);
    // A queue for each mode, Caixa0 and Caixa2, so the second pass cannot read the first one's
    // job. The fake device keeps its 7000 reply, which lets the same sale be cancelled in both
    // passes.
    const std::string fila = "Caixa" + std::to_string(modo);
    NovaFila(fila);
    estacao->Grava("CAMIMPCAIXA", QString::fromStdString(fila));
    CancelarCFe c;
    TRetornoCFe r;
    EXPECT_TRUE(estacao->Cancela(c, r));
    EXPECT_EQ(r.codigoRetorno, 7000);
    EXPECT_EQ(r.Mensagem, QStringLiteral("Cupom cancelado com sucesso."));
    const std::string job = Saida(fila, 2000);
    // Fatal, since a job this short would leave the PDF tools below with nothing useful to read.
    ASSERT_GE(job.size(), 2000u);
    EXPECT_EQ(job.substr(0, 4), "%PDF");
    const std::string arquivo = estacao->dir.path().toStdString() + "/fila.pdf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // LinhasPDF opens it.
    std::ofstream(arquivo, std::ios::binary) << job;
    const QStringList linhas = pdfteste::LinhasPDF(arquivo);
    EXPECT_TRUE(pdfteste::Contem(linhas, QStringLiteral("CANCELAMENTO"))) << linhas.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(linhas, QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO")));
    EXPECT_FALSE(QFileInfo::exists(estacao->Temporario()));
  }
}
