// The station's SAT settings: the kind chooses model and folders, missing keys
// give their defaults, secrets read the same protected or in clear.
#include <QFileInfo>

#include "apoio_comunicador.h"

using namespace comunicadorteste;

class ConfiguracaoSATTeste : public ComunicadorTeste {};

TEST_F(ConfiguracaoSATTeste, TheKindOneIsTheIntegratorAnyOtherValueTheSATLibrary) {
  struct Caso {
    const char* nome;
    int valor;  // -1: the key is missing
    TVURuSATModelo modelo;
    const char *venda, *canc, *log;
  } casos[] = {
      {"MFE", 1, mfe_Integrador_XML, "MFE/MFEVenda/", "MFE/MFECancelamento/", "Log/MFE/"},
      {"zero", 0, satDinamico_stdcall, "CFeVenda/", "CFeCanc/", "Log/SAT/"},
      {"dois", 2, satDinamico_stdcall, "CFeVenda/", "CFeCanc/", "Log/SAT/"},
      {"ausente", -1, satDinamico_stdcall, "CFeVenda/", "CFeCanc/", "Log/SAT/"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TArquivoConfiguracao arq(Configuracao());
    arq.Carrega();
    arq.Remove(QStringLiteral("RGTIPOSISSAT"));
    if (c.valor >= 0) arq.GravaInteiro(QStringLiteral("RGTIPOSISSAT"), c.valor);
    arq.Salva();
    CarregaConfiguracaoSAT();
    EXPECT_EQ(ConfiguracaoSAT::Modelo, c.modelo);
    EXPECT_EQ(ConfiguracaoSAT::PastaCFeVenda, Arquivo(QString::fromLatin1(c.venda)));
    EXPECT_EQ(ConfiguracaoSAT::PastaCFeCancelamento, Arquivo(QString::fromLatin1(c.canc)));
    EXPECT_EQ(ConfiguracaoSAT::PastaLog, Arquivo(QString::fromLatin1(c.log)));
    EXPECT_EQ(ConfiguracaoSAT::PastaLogVuru, Arquivo(QStringLiteral("Log/LogVuru/")));
    EXPECT_TRUE(QFileInfo(ConfiguracaoSAT::PastaCFeVenda).isDir());
  }
  // Switching back and forth leaves both sets of folders, and their files, in place.
  EXPECT_TRUE(QFileInfo(Arquivo(QStringLiteral("MFE/MFECancelamento"))).isDir());
  EXPECT_TRUE(QFileInfo(Arquivo(QStringLiteral("CFeCanc"))).isDir());
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(ConfiguracaoSATTeste, MissingKeysGiveTheirDefaultsAndNetworkOrdinalsZero) {
  EXPECT_EQ(ConfiguracaoSAT::Rede.tipoInter, infETHE);
  EXPECT_EQ(ConfiguracaoSAT::Rede.seg, segNONE);
  EXPECT_EQ(ConfiguracaoSAT::Rede.tipoLan, lanDHCP);
  EXPECT_EQ(ConfiguracaoSAT::Rede.proxy_porta, 0);
  EXPECT_EQ(ConfiguracaoSAT::PastaEntradaMFe, QStringLiteral("c:\\Integrador\\Input\\"));
  EXPECT_EQ(ConfiguracaoSAT::PastaSaidaMFe, QStringLiteral("c:\\Integrador\\Output\\"));
  EXPECT_EQ(ConfiguracaoSAT::TimeoutMFe, 30);
  EXPECT_DOUBLE_EQ(ConfiguracaoSAT::VersaoDadosEnt, 0.07);

  GravaInteiro("RGSATREDETIPOINTER", 1);
  GravaInteiro("CBSATREDESEG", 3);
  GravaInteiro("RGSATREDETIPOLAN", 2);
  GravaInteiro("EDSATREDEPROXYPORTA", 3128);
  Grava("EDSATREDEIP", QStringLiteral("10.0.0.9"));
  CarregaConfiguracaoSAT();
  EXPECT_EQ(ConfiguracaoSAT::Rede.tipoInter, infWIFI);
  EXPECT_EQ(ConfiguracaoSAT::Rede.seg, segWPA2);
  EXPECT_EQ(ConfiguracaoSAT::Rede.tipoLan, lanIPFIX);
  EXPECT_EQ(ConfiguracaoSAT::Rede.proxy_porta, 3128);
  EXPECT_EQ(ConfiguracaoSAT::Rede.lanIP, "10.0.0.9");
}

TEST_F(ConfiguracaoSATTeste, SecretsReadTheSameProtectedOrStillInClear) {
  Grava("EDSATREDESENHA", QStringLiteral("pppoe-s3nha"));
  QFile f(Configuracao());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray protegido = f.readAll();
  f.close();
  EXPECT_FALSE(protegido.contains("pppoe-s3nha"));
  EXPECT_FALSE(protegido.contains(satteste::kCodigo));
  CarregaConfiguracaoSAT();
  EXPECT_EQ(ConfiguracaoSAT::CodigoAtivacao, Q(satteste::kCodigo));
  EXPECT_EQ(ConfiguracaoSAT::Rede.senha, "pppoe-s3nha");

  // A value an older station wrote in clear: the same row under a plain key,
  // renamed in the file.
  TArquivoConfiguracao arq(Configuracao());
  arq.Carrega();
  arq.Remove(QStringLiteral("EDSATREDECODIGO"));
  arq.GravaTexto(QStringLiteral("XXSATREDECODIGO"), QStringLiteral("wifi-clara"));
  arq.Salva();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray texto = f.readAll();
  f.close();
  texto.replace("XXSATREDECODIGO", "EDSATREDECODIGO");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texto);
  f.close();
  CarregaConfiguracaoSAT();
  EXPECT_EQ(ConfiguracaoSAT::Rede.codigo, "wifi-clara");
}

TEST_F(ConfiguracaoSATTeste, AMissingSettingsFileIsToldAndChangesNothing) {
  const QString dll = ConfiguracaoSAT::CaminhoDLL;
  QFile::remove(Configuracao());
  CarregaConfiguracaoSAT();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Arquivo de configuração não encontrado!"));
  EXPECT_EQ(msgs.mensagens[0].titulo, QStringLiteral("Atenção"));
  EXPECT_EQ(ConfiguracaoSAT::CaminhoDLL, dll);
}
