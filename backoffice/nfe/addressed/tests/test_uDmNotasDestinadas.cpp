// The service module without the authority: the station's settings turned
// into the component's, the company's identity, the NSU that never goes back,
// what an event result writes on its row, and the status log.
#include <QDirIterator>
#include <QFile>

#include "NotasDestinadasFixture.h"

using namespace destinadas;

namespace {

using ModuloNotasDestinadas = NotasDestinadasFixture;

// One text stands for two units: "30" is taken as seconds and gives 30000, "1500" is already
// milliseconds and stays. Blank or empty falls to 1000.
TEST_F(ModuloNotasDestinadas, WaitSettingsAreSecondsBelowAThousandElseMilliseconds) {
  struct Caso {
    const char* texto;
    int aguardar, intervalo;
  } casos[] = {{"30", 30000, 30000}, {"5000", 5000, 5000}, {"2", 2000, 2000},
               {"1500", 1500, 1500}, {"   ", 1000, 1000}, {nullptr, 1000, 1000}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto ? c.texto : "ausente");
    // Both settings get the same text, which is why the two expected numbers of a case are equal;
    // the null case is written as an empty text.
    for (const char* chave : {"EDNFCEAGUARDAR", "EDNFCEINTERVALO"}) {
      if (c.texto)
        GravaConfigTexto(chave, c.texto);
      else
        GravaConfigTexto(chave, "");
    }
    Modulo().ConfigurarComponente();
    const TWebServicesConf& w = Modulo().VURuNFe.Configuracoes().WebServices();
    EXPECT_EQ(int(w.AguardarConsultaRet), c.aguardar);
    EXPECT_EQ(int(w.IntervaloTentativas()), c.intervalo);
  }
  GravaConfigTexto("EDNFCETENTATIVAS", "dez");
  // A number of attempts that is no number is not replaced by a default: the conversion error
  // reaches the caller.
  EXPECT_THROW(Modulo().ConfigurarComponente(), EConvertError);
}

TEST_F(ModuloNotasDestinadas, TheStationSettingsReachTheComponent) {
  GravaConfigInteiro("RGNFCETIPOAMB", 1);
  GravaConfigTexto("EDNFCEPROXYHOST", "proxy.local");
  GravaConfigTexto("EDNFCEPROXYSENHA", "segredo-do-proxy");
  GravaConfigTexto("EDNFCETENTATIVAS", "7");
  Modulo().ConfigurarComponente();
  TConfiguracoesNFe& c = Modulo().VURuNFe.Configuracoes();
  // The stored 1 selects the homologation environment.
  EXPECT_EQ(c.WebServices().Ambiente(), taHomologacao);
  EXPECT_EQ(c.WebServices().UF(), "SP");
  EXPECT_EQ(c.WebServices().UFCodigo(), 35);
  EXPECT_EQ(c.WebServices().Tentativas(), 7);
  EXPECT_EQ(c.WebServices().ProxyHost(), "proxy.local");
  EXPECT_EQ(c.WebServices().ProxyPass(), "segredo-do-proxy");
  EXPECT_EQ(c.Certificados().Senha(), "1234");
  EXPECT_EQ(c.Geral().ModeloDF(), moNFe);
  EXPECT_EQ(c.Arquivos().PathNFe, programa + "ImportacaoNfe/nfe/");
  EXPECT_EQ(Modulo().VURuNFeDANFeRL1.PathPDF(), programa + "ImportacaoNfe/pdf/");
  for (const char* p : {"download", "eventos", "inutilizacao", "salvar", "pdf", "nfe"})
    EXPECT_TRUE(QDir(QString::fromStdString(programa + "ImportacaoNfe/") + p).exists()) << p;
  // The secrets are kept protected in the station's file.
  QFile f(ArquivoConfiguracao());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray arquivo = f.readAll();
  EXPECT_FALSE(arquivo.contains("segredo-do-proxy"));
  // The angle brackets look for the password as the whole text of an element; a bare 1234 could
  // also match inside a longer number.
  EXPECT_FALSE(arquivo.contains(">1234<"));
}

TEST_F(ModuloNotasDestinadas, TheCompanyIdentityComesFromItsCity) {
  EXPECT_EQ(Modulo().FCnpj, "12.345.678/0001-95");
  EXPECT_EQ(Modulo().FUF, "SP");
  EXPECT_EQ(Modulo().FCUF, 35);
  tdb.Exec("update empresas set cid_001 = null");
  // The identity was read when the module was made, so a change in the table shows only after
  // loading again. Without a city the CNPJ still loads, while the state becomes empty and its code
  // -1.
  Modulo().CarregaEmpresa();
  EXPECT_EQ(Modulo().FCnpj, "12.345.678/0001-95");
  EXPECT_EQ(Modulo().FUF, "");
  EXPECT_EQ(Modulo().FCUF, -1);
}

// The higher number wins: 9 stays when 5 comes. An empty or non-numeric new value is ignored, and
// a stored text that is no number gives way to a valid one, as "lixo" does to 3.
TEST_F(ModuloNotasDestinadas, TheStoredNSUNeverGoesBack) {
  struct Caso {
    const char* guardado;  // nullptr: null
    const char* novo;
    const char* fica;
  } casos[] = {{nullptr, "000000000000005", "000000000000005"},
               {"000000000000005", "000000000000009", "000000000000009"},
               {"000000000000009", "000000000000005", "000000000000009"},
               {"000000000000009", "", "000000000000009"},
               {"000000000000009", "abc", "000000000000009"},
               {"lixo", "000000000000003", "000000000000003"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.guardado ? c.guardado : "null") + " <- " + c.novo);
    // An empty QVariant binds as null, which is how the first case starts from a company that has
    // no NSU.
    ExecutaSQLParametros(db, "update empresas set ultimonsu = :n where emp_001 = 1",
                         {c.guardado ? QVariant(QString(c.guardado)) : QVariant()});
    Modulo().GravarUltimoNSU(c.novo);
    EXPECT_EQ(Modulo().LerUltimoNSU(), c.fica);
  }
}

// 135, 136 and 573 (duplicate event) set the manifestation and the sequence; 596 and 650 change
// only status and reason. The 573 case has an empty protocol, so the row keeps 700 while the
// manifestation becomes 3.
TEST_F(ModuloNotasDestinadas, OnlyARegisteredEventChangesTheManifestation) {
  struct Caso {
    int cstat;
    TVURuTpEvento tipo;
    const char* prot;
    const char* fica;  // situacao_conf/cstat/xmotivo/nprotevento/nseqevento
  } casos[] = {{135, teManifDestCiencia, "891", "2/135/motivo/891/1"},
               {136, teManifDestConfirmacao, "892", "1/136/motivo/892/1"},
               {573, teManifDestDesconhecimento, "", "3/573/motivo/700/1"},
               {135, teManifDestOperNaoRealizada, "893", "4/135/motivo/893/1"},
               {596, teManifDestConfirmacao, "", "2/596/motivo/700/9"},
               {650, teManifDestCiencia, "", "2/650/motivo/700/9"}};
  const int id = Linha(Chave(1));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cstat);
    // Restores known values before each case, so a column left alone shows 2, 700 or 9. In the
    // first case the expected 2 equals the reset value, and the write shows in the protocol and
    // the sequence instead.
    ExecutaSQLParametros(db,
                         "update dfe set situacao_conf = 2, nprotevento = '700', nseqevento = 9, cstat = null,"
                         " xmlevento = null where id_dfe = :id",
                         {id});
    Modulo().GravarEvento(id, c.tipo, 1, "<procEventoNFe/>", c.prot, QDateTime(QDate(2025, 3, 11), QTime(9, 0)),
                          "motivo", c.cstat);
    EXPECT_EQ(Linhas(QStringLiteral("select situacao_conf, cstat, xmotivo, nprotevento, nseqevento from dfe")),
              c.fica);
  }
}

TEST_F(ModuloNotasDestinadas, TheLogIsNamedByDateAndTimeAndReplacedWithinTheSameSecond) {
  Modulo().SalvarLog({"primeira", "linha"});
  const QString nome = Modulo().FArquivoLog;
  EXPECT_TRUE(nome.startsWith(pasta.path() + "/Log/DFe/")) << nome.toStdString();
  const QString base = QFileInfo(nome).completeBaseName();
  // Parsing checks more than the digits: the name must be a real date, day first, and time.
  const QDateTime quando = QDateTime::fromString(base, "ddMMyyyy_HHmmss");
  ASSERT_TRUE(quando.isValid()) << base.toStdString();
  EXPECT_LE(std::abs(quando.secsTo(QDateTime::currentDateTime())), 5);
  QFile f(nome);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Each line ends with a line feed, the last one too.
  EXPECT_EQ(f.readAll(), "primeira\nlinha\n");
  // Closed because the same QFile is opened again below, and opening one that is still open fails.
  f.close();
  // Written again at once (same second): one file, the second text.
  Modulo().SalvarLog({"segunda"});
  // If the clock moved to the next second between the two calls, the second log has a name of its
  // own and there is no replacement to check.
  if (Modulo().FArquivoLog == nome) {
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "segunda\n");
  }
}

}  // namespace
