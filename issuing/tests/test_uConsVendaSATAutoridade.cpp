// The fiscal sales console's NFC-e road through GerarNFCe against the local tax
// authority: a note on line cancelled (135) and then its sale; a note issued
// off line sent before it is cancelled, and refused while the authority does
// not answer; two pending notes sent from the window, one refused, with the log
// and the list read again.
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "GravadorMensagens.h"
#include "ServidorSMTP.h"
#include "uEnviaEmail.h"
#include "uEnvioEmail.h"
#include "NFCeEmitida.h"
#include "uConsVendaSAT.h"
#include "uConsVendaSATRegras.h"

using namespace vendanfce;

namespace {

const QString kJustificativaConsole = QStringLiteral("Cliente desistiu da compra no caixa");

class ConsoleAutoridade : public NFCeEmitida {
 protected:
  void SetUp() override {
    NFCeEmitida::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    LigaOperacoesConsole();
  }
  void TearDown() override {
    DesligaOperacoesConsole();
    NFCeEmitida::TearDown();
  }
  nlohmann::json EventoConsole(int cStat, const std::string& motivo, const std::string& protocolo) const {
    return teste::AutoridadeNFe::Responder(
        teste::kEvento, teste::RetEnvEvento(128, "Lote de evento processado",
                                            teste::RetEvento(chave, "110111", 1, cStat, motivo, protocolo)));
  }
  static nlohmann::json LoteConsole(int cStat, const std::string& motivo, double atraso = 0) {
    return teste::AutoridadeNFe::Responder(teste::kAutorizacao, teste::RetEnviNFe(cStat, motivo), atraso);
  }
  TVendaFiscal Linha(int id) {
    const auto v = LeVendaFiscal(db, id, 1, QDateTime::currentDateTime());
    EXPECT_TRUE(v);
    return v.value_or(TVendaFiscal{});
  }

  GravadorMensagens msgs;
};

TEST_F(ConsoleAutoridade, ANoteOnLineIsCancelledByTheAuthorityAndThenItsSale) {
  EmiteAutorizada("135240000000201");
  Autoridade({{}, {}, {}, {EventoConsole(135, "Evento registrado e vinculado a NF-e", "135240000000299")}});
  TCancelamentoVendaFiscal c(db, 1, 7);
  const auto r = c.Cancela(Linha(10), 7, kJustificativaConsole);
  EXPECT_TRUE(r.cancelada) << r.aviso.toStdString();
  EXPECT_EQ(aut->Requisicoes(teste::kEvento).size(), 1u);
  EXPECT_EQ(Um(QStringLiteral("select sit_001 || ' ' || ven_034 from venda where ven_001 = 10")),
            QStringLiteral("2 135240000000299"));
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Venda cancelada com sucesso!"));
}

TEST_F(ConsoleAutoridade, ANoteIssuedOffLineIsSentBeforeItIsCancelled) {
  EmiteOffLine();
  ASSERT_FALSE(HasFatalFailure());
  TCancelamentoVendaFiscal c(db, 1, 7);
  // The authority does not answer: refused with the reason, the note and the
  // sale as they were.
  tempoMs = kTempoSemResposta;
  Autoridade({{LoteConsole(104, "Lote processado", kRetida)}});
  auto r = c.Cancela(Linha(10), 7, kJustificativaConsole);
  EXPECT_FALSE(r.cancelada);
  EXPECT_NE(r.aviso.indexOf(QStringLiteral("Time Out / Servidor não responde no tempo esperado")), -1)
      << r.aviso.toStdString();
  EXPECT_TRUE(aut->Requisicoes(teste::kEvento).empty());
  EXPECT_TRUE(QFile::exists(Contingencia()));
  EXPECT_EQ(Um(QStringLiteral("select sit_001 || ' ' || nfce_contingencia_enviada from venda where ven_001 = 10")),
            QStringLiteral("1 false"));

  // Answering: the note whose answer was lost is asked for first (unknown
  // here), sent, then cancelled like any other note, then the sale.
  tempoMs = kTempoUsual;
  Autoridade({{Autorizada(chave, "135240000000101")},
              {},
              {teste::AutoridadeNFe::Responder(teste::kConsulta, teste::RetConsSitNFe(217, chave)),
               Consultada(chave, "135240000000101")},
              {EventoConsole(135, "Evento registrado e vinculado a NF-e", "135240000000299")}});
  r = c.Cancela(Linha(10), 7, kJustificativaConsole);
  EXPECT_TRUE(r.cancelada) << r.aviso.toStdString();
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
  EXPECT_EQ(aut->Requisicoes(teste::kEvento).size(), 1u);
  EXPECT_EQ(Um(QStringLiteral("select sit_001 || ' ' || nfce_contingencia_enviada || ' ' || ven_034 from venda"
                              " where ven_001 = 10")),
            QStringLiteral("2 true 135240000000299"));
  EXPECT_FALSE(QFile::exists(Contingencia()));
}

TEST_F(ConsoleAutoridade, TwoPendingNotesAreSentFromTheWindowAndTheRefusedOneLogged) {
  EmiteOffLine();
  ASSERT_FALSE(HasFatalFailure());
  const std::string chave10 = chave;
  // A second sale issued off line the same way.
  CriaVendaNFCe(tdb, 11);
  GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", true);
  tempoMs = kTempoSemResposta;
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 100, "Autorizado o uso da NF-e", kRetida)}};
  };
  ASSERT_TRUE(Fechar(11).encerrada);
  tdb.Exec("delete from nfce_chave_incerta");
  GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", false);
  roteiro = nullptr;
  aut.reset();
  tempoMs = kTempoUsual;
  ASSERT_EQ(Um(QStringLiteral("select count(*) from venda where nfce_contingencia and not nfce_contingencia_enviada")),
            QStringLiteral("2"));

  // The first note authorised, the second refused as a duplicate of nothing.
  Autoridade({{Autorizada(chave10, "135240000000101"),
               LoteConsole(999, "Rejeicao: Erro interno no servidor da SEFAZ")}});
  TfrmConsVendaSAT f(nullptr);
  QStringList abertos;
  f.AbreArquivo = [&](const QString& a) { abertos << a; };
  f.show();
  f.grupoTipoFiscal->button(1)->click();
  f.btPesquisar->click();
  ASSERT_EQ(f.qrVendasSAT->rowCount(), 2);
  msgs.mensagens.clear();
  msgs.respostas = {true, true};
  f.btEnviarNFCEContingencia->click();
  ASSERT_EQ(msgs.mensagens.size(), 2u) << msgs.Textos().back().toStdString();
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Confirma o envio das NFCe's em contingência à SEFAZ?"));
  EXPECT_TRUE(msgs.mensagens[1].texto.startsWith(QStringLiteral("Erros ao transmitir NFCe's.")));
  ASSERT_EQ(abertos.size(), 1);
  QFile log(abertos[0]);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 2);
  EXPECT_EQ(linhas[0], QStringLiteral("Venda 10, Chave ") + QString::fromStdString(chave10) + QStringLiteral(" . OK!"));
  EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Venda 11, Chave "))) << linhas[1].toStdString();
  // The authority's code and text, not a bare "Erro Interno".
  EXPECT_TRUE(linhas[1].endsWith(
      QStringLiteral(" . Erro : Código erro NFCe: 999 - Rejeicao: Erro interno no servidor da SEFAZ")))
      << linhas[1].toStdString();
  // The list read again: the first sent, the second still waiting.
  const auto& vendas = f.qrVendasSAT->Vendas();
  ASSERT_EQ(vendas.size(), 2u);
  EXPECT_EQ(vendas[0].id_venda, 10);
  EXPECT_EQ(vendas[0].status_envio_sefaz, kEnviada);
  EXPECT_EQ(vendas[1].status_envio_sefaz, kNaoEnviada);
}

// What the console tells when the authority cannot be asked: the transport's
// failure at a closed port, a certificate file that is not there; never the
// transport's bare "Erro Interno".
TEST_F(ConsoleAutoridade, ACancellationThatCannotReachTheAuthorityTellsWhy) {
  EmiteAutorizada("135240000000201");
  ASSERT_FALSE(HasFatalFailure());
  // An authority's address where nothing listens any more.
  Autoridade({});
  const std::string servicos = aut->GravarTabelaServicos(pasta);
  aut.reset();
  aoPrepararNFCe = [servicos](TNFCe& n) {
    n.Configuracoes().Arquivos().SetIniServicos(servicos);
    n.Configuracoes().WebServices().Params().Clear();
    n.CarregarParamsServicos();
    n.Configuracoes().WebServices().SetTimeOut(2000);
  };
  const QString semCertificado = QString::fromStdString(pasta) + QStringLiteral("nao-existe.pfx");
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    QString causa;
  };
  const Caso casos[] = {
      {"closed port", [] {}, QStringLiteral("Falha na comunicação com a SEFAZ: ")},
      {"no certificate", [&] { GravaConfigTexto("EDNFCECAMINHOCERTIFICADO", semCertificado); }, semCertificado},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    TCancelamentoVendaFiscal cancelamento(db, 1, 7);
    const auto r = cancelamento.Cancela(Linha(10), 7, kJustificativaConsole);
    EXPECT_FALSE(r.cancelada);
    QString dito = r.aviso;
    for (const QString& t : msgs.Textos()) dito += QLatin1Char('\n') + t;
    EXPECT_NE(dito.indexOf(c.causa), -1) << dito.toStdString();
    for (const char* nunca : {"Erro Interno", "Código erro NFCe: -1", "Código erro NFCe: 0"})
      EXPECT_EQ(dito.indexOf(QString::fromUtf8(nunca)), -1) << dito.toStdString();
    EXPECT_EQ(Um(QStringLiteral("select sit_001 || ' ' || coalesce(ven_034, '') from venda where ven_001 = 10")),
              QStringLiteral("1"));
    msgs.mensagens.clear();
  }
}

// A note owed to the authority is listed with why: the connection's failure
// that sent it off line, then the refusal of the last sending; once sent, no
// cause is shown.
TEST_F(ConsoleAutoridade, APendingNoteIsListedWithItsCause) {
  EmiteOffLine();
  ASSERT_FALSE(HasFatalFailure());
  TVendaFiscal v = Linha(10);
  EXPECT_EQ(v.status_envio_sefaz, kNaoEnviada);
  EXPECT_TRUE(MotivoPendenciaNFCe(v).startsWith(QStringLiteral("Falha na comunicação com a SEFAZ: ")))
      << MotivoPendenciaNFCe(v).toStdString();

  TfrmConsVendaSAT f(nullptr);
  f.AbreArquivo = [](const QString&) {};
  f.show();
  f.grupoTipoFiscal->button(1)->click();
  f.btPesquisar->click();
  ASSERT_EQ(f.qrVendasSAT->rowCount(), 1);
  f.SelecionaLinha(0);
  EXPECT_EQ(f.lbMotivoPendencia->text(), MotivoPendenciaNFCe(v));
  EXPECT_EQ(f.qrVendasSAT->index(0, TModeloVendasFiscais::EnvioSefaz).data(Qt::ToolTipRole).toString(),
            MotivoPendenciaNFCe(v));

  // Refused: the refusal is the cause now.
  Autoridade({{LoteConsole(999, "Rejeicao: Erro interno no servidor da SEFAZ")}});
  msgs.respostas = {true, false};
  f.btEnviarNFCEContingencia->click();
  v = Linha(10);
  EXPECT_EQ(v.status_envio_sefaz, kNaoEnviada);
  EXPECT_EQ(MotivoPendenciaNFCe(v), QStringLiteral("Código erro NFCe: 999 - Rejeicao: Erro interno no servidor da SEFAZ"));
  f.SelecionaLinha(0);
  EXPECT_EQ(f.lbMotivoPendencia->text(), MotivoPendenciaNFCe(v));

  // Sent: nothing owed, nothing shown.
  Autoridade({{Autorizada(chave, "135240000000101")}});
  msgs.respostas = {true};
  f.btEnviarNFCEContingencia->click();
  v = Linha(10);
  EXPECT_EQ(v.status_envio_sefaz, kEnviada);
  EXPECT_TRUE(MotivoPendenciaNFCe(v).isEmpty());
  f.SelecionaLinha(0);
  EXPECT_TRUE(f.lbMotivoPendencia->text().isEmpty());
}

TEST_F(ConsoleAutoridade, TheNoteIsExportedAndEmailedAndThePDFGoesAfterwards) {
  EmiteAutorizada("135240000000201");
  imprimir = true;
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  quorvi::internal::DefineCertificadosEmail(s.Certificado());
  SessaoAtual.MailHost = s.Host();
  SessaoAtual.MailPort = s.Porta();
  SessaoAtual.MailUsername = QStringLiteral("caixa@restaurante.test");
  SessaoAtual.MailPassword = QStringLiteral("segredo");
  TfrmConsVendaSAT f(nullptr);
  f.show();
  f.grupoTipoFiscal->button(1)->click();
  f.btPesquisar->click();
  ASSERT_EQ(f.qrVendasSAT->rowCount(), 1);
  const QString pdf = QString::fromStdString(pasta) + QStringLiteral("tmp/cupom.pdf");
  QByteArray inicio;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& e = dynamic_cast<TfrmEnvioEmail&>(d);
    EXPECT_EQ(e.cdsAnexos.Caminhos(), QStringList{pdf});
    QFile arquivo(pdf);
    if (arquivo.open(QIODevice::ReadOnly)) inicio = arquivo.read(5);
    e.edDestinatario->setText(QStringLiteral("cliente@casa.test"));
    e.btEnviar->click();
  });
  f.btEnviarEmail->click();
  EXPECT_EQ(inicio, QByteArray("%PDF-"));
  const auto recebidas = s.Recebidas();
  ASSERT_EQ(recebidas.size(), 1u) << msgs.Textos().back().toStdString();
  EXPECT_NE(recebidas[0].dados.indexOf(QStringLiteral("cupom.pdf")), -1);
  EXPECT_FALSE(QFile::exists(pdf));
  // No file named after the key is left beside it.
  EXPECT_TRUE(QDir(QString::fromStdString(pasta) + QStringLiteral("tmp")).entryList(QDir::Files).isEmpty());
  quorvi::internal::DefineCertificadosEmail({});
}

}  // namespace
