// The NFC-e of a closed sale with the program's folder on a full disk (a small
// tmpfs over the station's folder): a reserve that cannot be written draws no
// number; a note authorised when its file cannot be written is printed, both
// told, and filed later from the record.
#include <QDir>

#include "DiscoCheio.h"
#include "EnvioPelaFachada.h"
#include "VendaNFCe.h"
#include "uInutilizacaoNFCe.h"

using namespace vendanfce;

namespace {

template <class Base>
class ComDiscoCheio : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    // The archive's folders made while there is room.
    { TNFCe n; }
    disco = std::make_unique<teste::DiscoCheio>(this->pasta, teste::DiscoCheio::Opcoes{4096, 4096, true, false});
    if (!disco->Montado()) GTEST_SKIP() << "no tmpfs can be mounted here: " << disco->Erro();
  }
  void TearDown() override {
    disco.reset();
    Base::TearDown();
  }
  std::unique_ptr<teste::DiscoCheio> disco;
};
using VendaNFCeDiscoCheio = ComDiscoCheio<VendaNFCe>;
using VendaNFCeImpressaDiscoCheio = ComDiscoCheio<VendaNFCeImpressa>;

TEST_F(VendaNFCeDiscoCheio, AReserveThatCannotBeWrittenLeavesTheCounterWhereItWas) {
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000081")}}; };
  disco->Encher();
  const TResultadoEncerramento r = Fechar();
  EXPECT_FALSE(r.encerrada);
  EXPECT_NE(r.recusa.indexOf(QStringLiteral("quorvi.ini")), -1) << r.recusa.toStdString();
  // Nothing went out, and no number was drawn: none is left without a note.
  EXPECT_EQ(aut ? aut->Recebidas(teste::kAutorizacao) : 0u, 0u);
  EXPECT_EQ(Um("select numero_nfce from empresas where emp_001 = 1").toStdString(), "0");
  EXPECT_EQ(Um("select coalesce(tipofiscal, 'null') || ' ' || sit_001 from venda where ven_001 = 10").toStdString(),
            "null 0");
  EXPECT_TRUE(NumerosAInutilizar(db, 1).empty());

  // With room again the sale takes the first number.
  disco->Libera();
  const TResultadoEncerramento r2 = Fechar();
  ASSERT_TRUE(r2.encerrada) << r2.recusa.toStdString();
  EXPECT_EQ(Um("select numero_cupom || ' ' || (select numero_nfce from empresas where emp_001 = 1) from venda"
               " where ven_001 = 10")
                .toStdString(),
            "1 1");
  EXPECT_TRUE(NumerosAInutilizar(db, 1).empty());
}

TEST_F(VendaNFCeImpressaDiscoCheio, AnAuthorisedNoteWhoseFileFindsTheDiskFullIsPrintedToldAndFiledLater) {
  imprimir = true;
  GravaConfigInteiro("edNFCeNumeroVias", 1);
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000091")}}; };
  // The disk fills up as the note goes out, after the signed note went into
  // the month's folder and the send was written down.
  aoPreparar = [this](AutorizarNFCe& b) {
    TNFCe& n = b.FVURuNFe();
    n.OnTransmit = [this, &n](const std::string& dados, const std::string& url, const std::string& acao,
                              const std::string& tipo, std::string& resposta, int& http, int& interno) {
      if (url.find("NFeAutorizacao4") != std::string::npos) disco->Encher();
      EnviaPelaFachada(n, dados, url, acao, tipo, resposta, http, interno);
    };
  };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  // Issued, printed, and the file's failure told.
  EXPECT_TRUE(r.fiscal.impresso) << r.fiscal.erroImpressao.toStdString();
  EXPECT_EQ(Saida("Caixa", 4000).substr(0, 4), "%PDF");
  EXPECT_FALSE(r.fiscal.erroArquivo.isEmpty());
  EXPECT_NE(AvisoDocumentoEmitido(r.fiscal).indexOf(QStringLiteral("arquivo não foi gravado")), -1)
      << AvisoDocumentoEmitido(r.fiscal).toStdString();
  EXPECT_EQ(Um("select ven_038 || ' ' || sit_001 || ' ' || nfce_arquivar from venda where ven_001 = 10").toStdString(),
            chave + " 1 true");
  const QString mes = QString::fromStdString(pasta) + QStringLiteral("NFCe/NFCeVenda/") +
                      QDate::currentDate().toString(QStringLiteral("yyyyMM"));
  const QString arquivo = mes + QLatin1Char('/') + QString::fromStdString(chave) + QStringLiteral("-nfe.xml");

  // The next start files it from the record, once there is room.
  disco->Libera();
  EXPECT_GE(emissor.RegravaPendentes(1), 1);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray xml = f.readAll();
  EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(200).toStdString();
  EXPECT_TRUE(xml.contains("<nProt>135240000000091</nProt>"));
  EXPECT_EQ(Um("select nfce_arquivar from venda where ven_001 = 10").toStdString(), "false");
}

}  // namespace
