// The settings readers keep a file once read: whatever changes the file, and
// however it is changed, the next read must see it, and a file gone or broken
// must read as it did when every read opened the file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uSegredos.h"

namespace {

class CacheConfiguracao : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    cfg.AbreXMLCFG("1.0");
    DefineConfiguracaoAtual(&cfg);
    CriaChaveSegredos();
  }
  void TearDown() override {
    DefineConfiguracaoAtual(nullptr);
    quorvi::internal::DefinePastaPrograma(QString());
  }

  // The file as another station writes it: whole, to a temporary file renamed
  // over it, nothing of this process told.
  void GravaDeFora(const QString& chave, const QString& valor) {
    TMemDataSet cds(CamposConfiguracao());
    const int r = cds.Append();
    cds.SetValue(r, "NOME", chave);
    cds.SetValue(r, "TEXTO", SegredoConfiguracao(chave) ? ProtegeSegredo(valor) : valor);
    const QString tmp = cfg.FileName + ".outra";
    Escreve(tmp, cds.SaveToXml());
    ASSERT_EQ(std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(cfg.FileName).constData()), 0);
  }
  // Rewritten where it stands (a hand edit).
  static void Escreve(const QString& arquivo, const QByteArray& conteudo) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
  }

  QTemporaryDir dir;
  TConfiguracaoXML cfg;
};

TEST_F(CacheConfiguracao, AChangedFileIsReadAtOnceHoweverItWasWritten) {
  struct Caso {
    const char* como;
    const char* chave;
    std::function<void(const QString& chave, const QString& valor)> grava;
    bool mesmoTamanho;  // the values written keep the file's size
  };
  const std::vector<Caso> casos = {
      {"by our writer", "EDPORTA",
       [](const QString& c, const QString& v) { GravaConfigTexto(c, v); }, true},
      {"by the settings class", "EDPORTA",
       [this](const QString& c, const QString& v) {
         TArquivoConfiguracao a(cfg.FileName);
         a.Carrega();
         a.GravaTexto(c, v);
         a.Salva();
       },
       true},
      {"by another station, renamed over it", "EDPORTA",
       [this](const QString& c, const QString& v) { GravaDeFora(c, v); }, true},
      {"by another station, a protected value", "EDNFCETOKEN",
       [this](const QString& c, const QString& v) { GravaDeFora(c, v); }, true},
      {"in place", "EDPORTA",
       [this](const QString& c, const QString& v) {
         TMemDataSet cds(CamposConfiguracao());
         const int r = cds.Append();
         cds.SetValue(r, "NOME", c);
         cds.SetValue(r, "TEXTO", v);
         Escreve(cfg.FileName, cds.SaveToXml());
       },
       false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.como);
    // Many changes in quick succession, each read at once: changes within one
    // tick of the file system's clock, and inodes freed and handed out again.
    for (int i = 0; i < 40; ++i) {
      const QString valor = caso.mesmoTamanho ? QString("COM%1").arg(i % 2) : QString("COM").repeated(1 + i % 2);
      caso.grava(caso.chave, valor);
      ASSERT_EQ(LerConfigTexto(caso.chave, ""), valor) << "change " << i;
      ASSERT_EQ(cfg.LerTexto(caso.chave, ""), valor) << "change " << i;
    }
  }
}

TEST_F(CacheConfiguracao, AFileGoneEmptiedOrBrokenReadsAsAFreshReadWould) {
  GravaConfigInteiro("CBXGP", 3);
  ASSERT_EQ(LerConfigInteiro("CBXGP", 0), 3);

  ASSERT_TRUE(QFile::remove(cfg.FileName));
  EXPECT_EQ(LerConfigInteiro("CBXGP", 9), 9);
  EXPECT_TRUE(cfg.LerLogico("CBXGP", true));

  for (const QByteArray& ruim : {QByteArray(), QByteArray("<DATAPACKET Version=\"2.0\"><METADATA>")}) {
    Escreve(cfg.FileName, ruim);
    EXPECT_THROW(LerConfigInteiro("CBXGP", 0), EDataPacket);
    EXPECT_THROW(LerConfigInteiro("CBXGP", 0), EDataPacket);  // a failure is not kept as a file
  }

  GravaDeFora("CBXGP", "ignored");  // a whole file again, without the number
  EXPECT_EQ(LerConfigInteiro("CBXGP", 5), 0);  // the row is there, its number null
  EXPECT_EQ(LerConfigTexto("CBXGP", ""), "ignored");
}

TEST_F(CacheConfiguracao, ReadersOnOtherThreadsSeeOneWholeFileOrTheNext) {
  GravaConfigTexto("EDPORTA", "COM0");
  std::atomic<bool> fim{false};
  std::atomic<int> erradas{0};
  std::vector<std::thread> leitores;
  for (int t = 0; t < 4; ++t)
    leitores.emplace_back([&] {
      while (!fim) {
        try {
          const QString v = LerConfigTexto("EDPORTA", "");
          if (v != "COM0" && v != "COM1") ++erradas;
        } catch (...) {
          ++erradas;
        }
      }
    });
  for (int i = 0; i < 100; ++i) {
    GravaDeFora("EDPORTA", QString("COM%1").arg(i % 2));
    if (i % 10 == 0) GravaConfigTexto("EDPORTA", QString("COM%1").arg(i % 2));
  }
  fim = true;
  for (std::thread& t : leitores) t.join();
  EXPECT_EQ(erradas, 0);
  EXPECT_EQ(LerConfigTexto("EDPORTA", ""), "COM1");
}

}  // namespace
