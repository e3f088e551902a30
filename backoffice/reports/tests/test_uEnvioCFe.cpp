// The accountant's export: the month's folders and files of each kind, the ZIP
// archive of a folder's XML files (kept entries, a stop and a failed write that
// leave the old archive whole), and the window on a temporary program folder:
// the PDFs and archives it writes, the message the local SMTP server receives,
// the recipient it keeps, and the export stopped or failed sending nothing.
#include <signal.h>
#include <sys/resource.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>

#include <map>
#include <unzip.h>

#include "BaseFiscais.h"
#include "PdfTeste.h"
#include "ServidorSMTP.h"
#include "uArquivoServidor.h"
#include "uConfiguracao.h"
#include "uEnviaEmail.h"
#include "uEnvioCFe.h"
#include "uLogin.h"
#include "uMenu.h"
#include "uRegrasEnvioCFe.h"
#include "uTelasRelatorios.h"

namespace {

// The entries of a ZIP archive and their contents.
std::map<QString, QByteArray> LeZip(const QString& arquivo) {
  std::map<QString, QByteArray> r;
  unzFile u = unzOpen64(QFile::encodeName(arquivo).constData());
  if (!u) return r;
  for (int st = unzGoToFirstFile(u); st == UNZ_OK; st = unzGoToNextFile(u)) {
    char nome[512];
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(u, &info, nome, sizeof nome, nullptr, 0, nullptr, 0);
    unzOpenCurrentFile(u);
    QByteArray dados;
    char buf[4096];
    int n;
    while ((n = unzReadCurrentFile(u, buf, sizeof buf)) > 0) dados.append(buf, n);
    unzCloseCurrentFile(u);
    r[QString::fromUtf8(nome)] = dados;
  }
  unzClose(u);
  return r;
}

QByteArray Le(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An XML file of some kilobytes that hardly compresses.
QByteArray Xml(quint32 semente) {
  QRandomGenerator g(semente);
  QByteArray b;
  for (int i = 0; i < 6000; ++i) b.append(static_cast<char>(g.bounded(256)));
  return "<CFe>" + b.toBase64() + "</CFe>";
}

// Files of the program folder, relative, besides CONF.
QStringList Arquivos(const QString& raiz) {
  QStringList r;
  const QDir d(raiz);
  std::function<void(const QString&)> anda = [&](const QString& p) {
    for (const QFileInfo& f : QDir(p).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                    QDir::Name)) {
      if (f.isDir()) {
        if (f.fileName() != "CONF") anda(f.absoluteFilePath());
      } else {
        r << d.relativeFilePath(f.absoluteFilePath());
      }
    }
  };
  anda(raiz);
  return r;
}

// A file-size limit for the writes of this process while it lives: the next
// write beyond it fails, as on a full disk.
class LimiteArquivo {
 public:
  explicit LimiteArquivo(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &antes_);
    rlimit l = antes_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~LimiteArquivo() { setrlimit(RLIMIT_FSIZE, &antes_); }

 private:
  rlimit antes_{};
};

TEST(RegrasEnvioCFe, EachKindHasItsMonthFoldersReportsAndArchives) {
  QTemporaryDir pasta;
  quorvi::internal::DefinePastaPrograma(pasta.path());
  const QString p = pasta.path() + '/';
  const struct {
    const char* tipo;
    int indices[2];
    const char* arquivos[6];  // sales PDF, cancellation PDF, archives (sales, cancellation, correction)
  } casos[] = {
      {"SAT", {6, 7}, {"CFeVenda/2021/03/Enviados_03_2021.pdf", "CFeCanc/2021/03/Cancelados_03_2021.pdf",
                       "CFeVenda/2021/03/Enviados_03_2021.zip", "CFeCanc/2021/03/Cancelados_03_2021.zip", ""}},
      {"NFCE", {8, 9}, {"NFCe/NFCeVenda/202103/Enviados_03_2021.pdf", "NFCe/NFCeCancelamento/202103/Cancelados_03_2021.pdf",
                        "NFCe/NFCeVenda/202103/Enviados_03_2021.zip", "NFCe/NFCeCancelamento/202103/Cancelados_03_2021.zip", ""}},
      // Both reports of the notes in the sales folder, and the corrections.
      {"NFE", {15, 16}, {"NFe/NFeVenda/202103/NFeVenda_03_2021.pdf", "NFe/NFeVenda/202103/NFeCancelamento_03_2021.pdf",
                         "NFe/NFeVenda/202103/Enviados_03_2021.zip", "NFe/NFeCancelamento/202103/Cancelados_03_2021.zip",
                         "NFe/NFeCorrecao/202103/Correcao_03_2021.zip"}},
      {"MFE", {23, 24}, {"MFE/MFEVenda/2021/03/Enviados_03_2021.pdf", "MFE/MFECancelamento/2021/03/Cancelados_03_2021.pdf",
                         "MFE/MFEVenda/2021/03/Enviados_03_2021.zip", "MFE/MFECancelamento/2021/03/Cancelados_03_2021.zip", ""}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    const TArquivosEnvioCFe a = ArquivosEnvioCFe(c.tipo, 2021, 3);
    EXPECT_EQ(a.indice_venda, c.indices[0]);
    EXPECT_EQ(a.indice_cancelamento, c.indices[1]);
    const QString e = QString::fromLatin1(c.arquivos[4]);
    EXPECT_EQ(QStringList({a.pdf_venda, a.pdf_cancelamento, a.zip_venda, a.zip_cancelamento, a.zip_correcao}),
              QStringList({p + c.arquivos[0], p + c.arquivos[1], p + c.arquivos[2], p + c.arquivos[3],
                           e.isEmpty() ? QString() : p + e}));
    EXPECT_EQ(a.pasta_venda, QFileInfo(a.zip_venda).path() + '/');
  }
  // Any other kind takes the MF-e folders.
  EXPECT_EQ(ArquivosEnvioCFe("OUTRO", 2021, 3).zip_venda, p + "MFE/MFEVenda/2021/03/Enviados_03_2021.zip");
  quorvi::internal::DefinePastaPrograma({});

  // The month offered is the one before, January's December of the year before.
  const struct {
    QDate hoje, mes;
  } meses[] = {{{2025, 1, 10}, {2024, 12, 1}}, {{2025, 3, 31}, {2025, 2, 1}}, {{2024, 12, 1}, {2024, 11, 1}}};
  for (const auto& m : meses) EXPECT_EQ(MesPadraoEnvioCFe(m.hoje), m.mes) << m.hoje.toString().toStdString();
  EXPECT_EQ(AnosEnvioCFe(QDate(2025, 1, 10)), QStringList({"2024", "2025"}));
  EXPECT_EQ(AssuntoEnvioCFe("SAT", 3, "2021", "Casa"), "Arquivos de Cupom Fiscal SAT 03/2021 - Casa");
  EXPECT_EQ(MesesEnvioCFe().value(11), "12 - Dezembro");
}

TEST(CompactaXml, ASecondRunKeepsTheEntriesAndAStopOrAFailedWriteLeavesTheOldArchive) {
  QTemporaryDir pasta;
  const auto grava = [&](const QString& nome, const QByteArray& dados) {
    QFile f(pasta.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
  };
  grava("a.xml", Xml(1));
  grava("b.xml", Xml(2));
  grava("nota.txt", "not an xml");
  const QString zip = pasta.filePath("Enviados_03_2021.zip");
  EXPECT_EQ(CompactaXmlPasta(pasta.path(), zip), 2);
  auto z = LeZip(zip);
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z["a.xml"], Xml(1));
  EXPECT_EQ(z["b.xml"], Xml(2));

  // The next run: a.xml gone from the folder stays in the archive, b.xml changed
  // is replaced, c.xml is added.
  QFile::remove(pasta.filePath("a.xml"));
  grava("b.xml", Xml(3));
  grava("c.xml", Xml(4));
  EXPECT_EQ(CompactaXmlPasta(pasta.path(), zip), 2);
  z = LeZip(zip);
  ASSERT_EQ(z.size(), 3u);
  EXPECT_EQ(z["a.xml"], Xml(1));
  EXPECT_EQ(z["b.xml"], Xml(3));
  EXPECT_EQ(z["c.xml"], Xml(4));

  const QByteArray antes = Le(zip);
  const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden);
  grava("d.xml", Xml(5));
  const QStringList comD = QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden);
  // Stopped before the second file.
  EXPECT_THROW(CompactaXmlPasta(pasta.path(), zip, [](int feito, int) { return feito < 1; }), ECompactacaoCancelada);
  EXPECT_EQ(Le(zip), antes);
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), comD);
  // A write that fails half-way, as on a full disk.
  {
    LimiteArquivo limite(4096);
    EXPECT_THROW(CompactaXmlPasta(pasta.path(), zip), ECompactacao);
  }
  EXPECT_EQ(Le(zip), antes);
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), comD);
  EXPECT_EQ(arquivos.size() + 1, comD.size());
}

class EnvioCFe : public BaseFiscais {
 protected:
  void SetUp() override {
    BaseFiscais::SetUp();
    // The month's XML files as the fiscal subsystems leave them.
    Grava("CFeVenda/2021/03/CFe201.xml", Xml(201));
    Grava("CFeVenda/2021/03/CFe207.xml", Xml(207));
    Grava("CFeCanc/2021/03/CFeCanc202.xml", Xml(202));
    Grava("NFCe/NFCeVenda/202103/NFCe206.xml", Xml(206));
    Grava("NFe/NFeVenda/202103/NFe1001.xml", Xml(1001));
    Grava("NFe/NFeCancelamento/202103/NFe1004.xml", Xml(1004));
    Grava("NFe/NFeCorrecao/202103/CCe1001.xml", Xml(11001));
    SessaoAtual.sEmp = "Casa";
  }
  void TearDown() override {
    quorvi::internal::DefineCertificadosEmail({});
    BaseFiscais::TearDown();
  }
  void Grava(const QString& relativo, const QByteArray& dados) {
    const QString caminho = pasta.filePath(relativo);
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
  }
  void Conta(const teste_smtp::ServidorSMTP& s, const QString& senha) {
    quorvi::internal::DefineCertificadosEmail(s.Certificado());
    SessaoAtual.MailHost = s.Host();
    SessaoAtual.MailPort = s.Porta();
    SessaoAtual.MailUsername = "caixa@restaurante.test";
    SessaoAtual.MailPassword = senha;
  }
  // The window on March 2021 of the kind, to the recipients.
  std::unique_ptr<TfrmEnvioCFe> Tela(const QString& tipo, const QString& destinatario) {
    auto f = std::make_unique<TfrmEnvioCFe>(nullptr);
    f->cbAno->addItem("2021");
    f->cbAno->setCurrentText("2021");
    f->cbMes->setCurrentIndex(2);
    f->cbTipoFiscal->setCurrentText(tipo);
    f->edDestinatario->setText(destinatario);
    f->MostraAndamento = [this](const QString& etapa, int, int) {
      etapas << etapa;
      return true;
    };
    return f;
  }
  static std::vector<teste_smtp::MensagemRecebida> Espera(const teste_smtp::ServidorSMTP& s, size_t n) {
    QElapsedTimer t;
    t.start();
    while (s.Recebidas().size() < n && t.elapsed() < 10000) QThread::msleep(20);
    return s.Recebidas();
  }
  // The attachments' names in the message, in their order.
  static QStringList Anexos(const QString& dados) {
    QStringList r;
    static const QRegularExpression nome("filename=\"([^\"]+)\"");
    for (auto it = nome.globalMatch(dados); it.hasNext();) r << it.next().captured(1);
    return r;
  }
  QStringList etapas;
};

TEST_F(EnvioCFe, TheMonthOfSatGoesWithItsArchivesAndReportsToEveryRecipient) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  Conta(s, "segredo");
  auto f = Tela("SAT", " contador@escritorio.test, fiscal@escritorio.test ");
  EXPECT_EQ(f->windowTitle(), "Utilitário de envio de arquivos CFe");
  EXPECT_EQ(f->edAssunto->text(), "Arquivos de Cupom Fiscal SAT 03/2021 - Casa");
  f->meMensagem->setPlainText("Segue o mês.");
  f->btEnviar->click();

  const QString p = pasta.path() + '/';
  const auto venda = LeZip(p + "CFeVenda/2021/03/Enviados_03_2021.zip");
  ASSERT_EQ(venda.size(), 2u);
  EXPECT_EQ(venda.at("CFe201.xml"), Le(p + "CFeVenda/2021/03/CFe201.xml"));
  EXPECT_EQ(venda.at("CFe207.xml"), Le(p + "CFeVenda/2021/03/CFe207.xml"));
  const auto canc = LeZip(p + "CFeCanc/2021/03/Cancelados_03_2021.zip");
  ASSERT_EQ(canc.size(), 1u);
  EXPECT_EQ(canc.at("CFeCanc202.xml"), Xml(202));
  EXPECT_TRUE(pdfteste::Contem(pdfteste::LinhasPDF((p + "CFeVenda/2021/03/Enviados_03_2021.pdf").toStdString()),
                               "TOTAL 30,00"));
  EXPECT_TRUE(pdfteste::Contem(pdfteste::LinhasPDF((p + "CFeCanc/2021/03/Cancelados_03_2021.pdf").toStdString()),
                               "TOTAL 20,00"));
  // No temporary file is left anywhere.
  for (const QString& a : Arquivos(pasta.path())) EXPECT_FALSE(QFileInfo(a).fileName().startsWith('.')) << a.toStdString();

  const auto recebidas = Espera(s, 1);
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(recebidas[0].para, QStringList({"<contador@escritorio.test>", "<fiscal@escritorio.test>"}));
  EXPECT_TRUE(recebidas[0].dados.contains("Subject: Arquivos de Cupom Fiscal SAT 03/2021 - Casa\r\n"));
  EXPECT_TRUE(recebidas[0].dados.contains("Quorvi"));
  EXPECT_EQ(Anexos(recebidas[0].dados), QStringList({"Enviados_03_2021.zip", "Cancelados_03_2021.zip",
                                                     "Enviados_03_2021.pdf", "Cancelados_03_2021.pdf"}));
  EXPECT_EQ(LerConfigTexto("EDEMAILENVIOCFE", {}), "contador@escritorio.test, fiscal@escritorio.test");
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Mensagem enviada com sucesso!");
  // Its steps were shown.
  for (const char* e : {"Gerando os relatórios...", "Compactando os arquivos de venda...",
                        "Compactando os arquivos de cancelamento...", "Enviando o e-mail..."})
    EXPECT_TRUE(etapas.contains(QString::fromUtf8(e))) << e;

  // A second export of the month adds the new file and keeps the others.
  Grava("CFeVenda/2021/03/CFe211.xml", Xml(211));
  f->btEnviar->click();
  EXPECT_EQ(LeZip(p + "CFeVenda/2021/03/Enviados_03_2021.zip").size(), 3u);
  EXPECT_EQ(Espera(s, 2).size(), 2u);

  // The window opened again remembers the recipient.
  TfrmEnvioCFe outra(nullptr);
  EXPECT_EQ(outra.edDestinatario->text(), "contador@escritorio.test, fiscal@escritorio.test");
}

TEST_F(EnvioCFe, AMonthWithoutCancellationsAndTheNotesWithTheirCorrections) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  Conta(s, "segredo");
  const QString p = pasta.path() + '/';
  Tela("NFCE", "contador@escritorio.test")->btEnviar->click();
  EXPECT_TRUE(QFileInfo::exists(p + "NFCe/NFCeVenda/202103/Enviados_03_2021.pdf"));
  EXPECT_EQ(LeZip(p + "NFCe/NFCeVenda/202103/Enviados_03_2021.zip").size(), 1u);
  EXPECT_TRUE(QDir(p + "NFCe/NFCeCancelamento/202103").isEmpty());
  auto recebidas = Espera(s, 1);
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(Anexos(recebidas[0].dados), QStringList({"Enviados_03_2021.zip", "Enviados_03_2021.pdf"}));

  // An earlier export of the month, when it had a cancellation, left its report
  // and archive: the month sent now has none, and neither goes.
  Grava("NFCe/NFCeCancelamento/202103/Cancelados_03_2021.pdf", "%PDF antigo");
  Grava("NFCe/NFCeCancelamento/202103/Cancelados_03_2021.zip", "PK antigo");
  Tela("NFCE", "contador@escritorio.test")->btEnviar->click();
  recebidas = Espera(s, 2);
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_EQ(Anexos(recebidas[1].dados), QStringList({"Enviados_03_2021.zip", "Enviados_03_2021.pdf"}));
  EXPECT_TRUE(QDir(p + "NFCe/NFCeCancelamento/202103").isEmpty());

  Tela("NFE", "contador@escritorio.test")->btEnviar->click();
  EXPECT_EQ(QDir(p + "NFe/NFeVenda/202103").entryList(QDir::Files),
            QStringList({"Enviados_03_2021.zip", "NFe1001.xml", "NFeCancelamento_03_2021.pdf", "NFeVenda_03_2021.pdf"}));
  EXPECT_EQ(LeZip(p + "NFe/NFeCorrecao/202103/Correcao_03_2021.zip").at("CCe1001.xml"), Xml(11001));
  recebidas = Espera(s, 3);
  ASSERT_EQ(recebidas.size(), 3u);
  EXPECT_EQ(Anexos(recebidas[2].dados), QStringList({"Enviados_03_2021.zip", "Cancelados_03_2021.zip",
                                                     "NFeVenda_03_2021.pdf", "NFeCancelamento_03_2021.pdf",
                                                     "Correcao_03_2021.zip"}));
}

TEST_F(EnvioCFe, MissingFieldsAnEmptyMonthAndARefusedLogin) {
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  Conta(s, "errada");
  auto f = Tela("SAT", "  ");
  f->btEnviar->click();
  f->edDestinatario->setText("contador@escritorio.test");
  f->edAssunto->setText(" ");
  f->btEnviar->click();
  // January has no document (the month change fills the subject again).
  f->cbMes->setCurrentIndex(0);
  f->btEnviar->click();
  ASSERT_EQ(msgs.mensagens.size(), 3u);
  EXPECT_EQ(msgs.mensagens[0].texto, "O destinatário não foi informado!");
  EXPECT_EQ(msgs.mensagens[1].texto, "O assunto da mensagem não foi informado!");
  EXPECT_EQ(msgs.mensagens[2].texto, "Sem dados no período!");
  EXPECT_EQ(msgs.mensagens[2].titulo, "Backup");
  EXPECT_EQ(msgs.mensagens[2].icone, IconeMensagem::Aviso);
  EXPECT_TRUE(LerConfigTexto("EDEMAILENVIOCFE", {}).isEmpty());
  EXPECT_TRUE(QDir(pasta.filePath("CFeVenda/2021/01")).isEmpty());

  // The server refuses the login: the error is shown, the recipient kept.
  f->cbMes->setCurrentIndex(2);
  f->btEnviar->click();
  ASSERT_EQ(msgs.mensagens.size(), 4u);
  EXPECT_TRUE(msgs.mensagens[3].texto.startsWith("Erro na conexão ou autenticação: ")) << msgs.mensagens[3].texto.toStdString();
  EXPECT_TRUE(s.Recebidas().empty());
  EXPECT_EQ(LerConfigTexto("EDEMAILENVIOCFE", {}), "contador@escritorio.test");
}

TEST_F(EnvioCFe, AStopDuringTheArchivesOrAFailedArchiveLeavesTheEarlierOneAndSendsNothing) {
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  Conta(s, "segredo");
  const QString zip = pasta.filePath("CFeVenda/2021/03/Enviados_03_2021.zip");
  const QString zipCanc = pasta.filePath("CFeCanc/2021/03/Cancelados_03_2021.zip");
  // Stopped at the first archive: none is written.
  auto f = Tela("SAT", "contador@escritorio.test");
  f->MostraAndamento = [](const QString& etapa, int, int) { return !etapa.startsWith("Compactando"); };
  f->btEnviar->click();
  EXPECT_FALSE(QFileInfo::exists(zip));
  EXPECT_FALSE(QFileInfo::exists(zipCanc));
  EXPECT_TRUE(s.Recebidas().empty());

  // An earlier archive, then a new file and a stop at the cancellations.
  CompactaXmlPasta(pasta.filePath("CFeVenda/2021/03"), zip);
  const QByteArray antes = Le(zip);
  Grava("CFeVenda/2021/03/CFe211.xml", Xml(211));
  const QStringList esperados = Arquivos(pasta.path());
  f->MostraAndamento = [](const QString& etapa, int, int) { return etapa != "Compactando os arquivos de venda..."; };
  f->btEnviar->click();
  EXPECT_EQ(Le(zip), antes);
  EXPECT_EQ(Arquivos(pasta.path()), esperados);

  // The sales archive's write fails half-way: the export stops with its error.
  {
    std::unique_ptr<LimiteArquivo> limite;
    f->MostraAndamento = [&](const QString& etapa, int feito, int) {
      if (etapa == "Compactando os arquivos de venda..." && feito == 0 && !limite)
        limite = std::make_unique<LimiteArquivo>(4096);
      return true;
    };
    f->btEnviar->click();
  }
  EXPECT_EQ(Le(zip), antes);
  EXPECT_EQ(Arquivos(pasta.path()), esperados);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Erro ao compactar os arquivos de venda!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Backup");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_TRUE(s.Recebidas().empty());
  EXPECT_TRUE(LerConfigTexto("EDEMAILENVIOCFE", {}).isEmpty());
}

}  // namespace
