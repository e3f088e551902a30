// The fiscal printer a station turns on is tried when the settings are
// confirmed: the emulated printer answers and is saved; a port that does not
// exist or a printer that never answers is refused with its reason, and the
// file stays as it was.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "PtyTeste.h"
#include "RegrasConfiguracaoTeste.h"
#include "uConfiguracaoRegras.h"

namespace {

// Positions in "Modelo" (the settings keep the ordinal).
constexpr int kBematech = 2;
constexpr int kVirtual = 17;

class RegrasConfiguracaoECF : public RegrasConfiguracaoTeste {
 protected:
  TConfiguracaoRegras ComECF(int modelo, const QString& porta) {
    TConfiguracaoRegras r;
    r.Carrega();
    r.Valores["CKUTILIZAECF"] = true;
    r.Valores["CBECFMODELO"] = modelo;
    r.Valores["CBECFPORTA"] = porta;
    r.Valores["EDECFTIMEOUT"] = 1;
    return r;
  }
};

TEST_F(RegrasConfiguracaoECF, TheEmulatedPrinterAnswersAndIsSaved) {
  TConfiguracaoRegras r = ComECF(kVirtual, QStringLiteral("COM1"));
  const auto recusa = r.Valida();
  ASSERT_FALSE(recusa) << recusa->Texto.toStdString();
  r.Grava();
  EXPECT_TRUE(LerConfigLogico("CKUTILIZAECF", false));
  EXPECT_EQ(LerConfigInteiro("CBECFMODELO", 0), kVirtual);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("ECF/ECFVirtual.ini")));

  // A program folder set again in the same process keeps the emulated
  // printer's memory beside it, not beside the first one.
  QTemporaryDir outra;
  ASSERT_TRUE(outra.isValid());
  quorvi::internal::DefinePastaPrograma(outra.path());
  const auto segunda = ComECF(kVirtual, QStringLiteral("COM1")).Valida();
  ASSERT_FALSE(segunda) << segunda->Texto.toStdString();
  EXPECT_TRUE(QFileInfo::exists(outra.filePath("ECF/ECFVirtual.ini")));
}

TEST_F(RegrasConfiguracaoECF, APrinterThatFailsItsTestIsRefusedWithItsReasonAndNothingIsWritten) {
  PtyTeste mudo;  // a port with nothing behind it that answers
  ASSERT_TRUE(mudo.Ok());
  struct Caso {
    const char* nome;
    QString porta;
  };
  const Caso casos[] = {
      {"no such port", QStringLiteral("/nao-existe/ttyECF")},
      {"silent printer", QString::fromStdString(mudo.Caminho())},
  };
  const QByteArray antes = Conteudo();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TConfiguracaoRegras r = ComECF(kBematech, c.porta);
    const auto recusa = r.Valida();
    ASSERT_TRUE(recusa);
    EXPECT_TRUE(recusa->Texto.startsWith(
        QStringLiteral("A impressora fiscal (ECF) na porta \"%1\" não respondeu ao teste: ").arg(c.porta)))
        << recusa->Texto.toStdString();
    // The reason follows the colon: what the port or the driver said.
    EXPECT_GT(recusa->Texto.section(QStringLiteral("teste: "), 1).trimmed().size(), 3) << recusa->Texto.toStdString();
    EXPECT_EQ(recusa->Foco, "CBECFPORTA");
    EXPECT_EQ(recusa->Pagina, pgEcf);
    EXPECT_EQ(Conteudo(), antes);
  }
  // Turned off, the same port is not tried.
  TConfiguracaoRegras r = ComECF(kBematech, QStringLiteral("/nao-existe/ttyECF"));
  r.Valores["CKUTILIZAECF"] = false;
  EXPECT_FALSE(r.Valida());
}

}  // namespace
