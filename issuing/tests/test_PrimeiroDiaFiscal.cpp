// The first fiscal day, end to end on a fresh test database: NFC-e turned on
// through the settings' confirmation, a sale closed with NFC-e, authorised in
// homologation by the local tax authority with its DANFE written by the cash
// desk's file printer; with the authority silent, the next sale goes off line,
// the cashier is told in one line, the console lists the note as owed, and the
// console's sending transmits it once the authority answers.
#include <QButtonGroup>
#include <QPushButton>

#include "GravadorMensagens.h"
#include "NFCeEmitida.h"
#include "uConfiguracaoRegras.h"
#include "uConsVendaSAT.h"
#include "uConsVendaSATRegras.h"
#include "VURuEscPos.h"
#include "uPerfilImpressora.h"

using namespace vendanfce;

namespace {

class PrimeiroDiaFiscal : public NFCeEmitida {
 protected:
  void SetUp() override {
    NFCeEmitida::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    LigaOperacoesConsole();
    // The cash desk's receipts print as text into a file, as at the demo station.
    TPerfilImpressora caixa;
    caixa.Modelo = ppTexto;
    caixa.PaginaDeCodigo = pcUTF8;
    caixa.Porta = QStringLiteral("FILE:") + Recibo();
    caixa.Colunas = 48;
    CriaPastaPrograma(QStringLiteral("IMPRESSOES"));
    GravaPerfilImpressora(caixa, ArquivoPerfilImpressora(QStringLiteral("CAIXA")));
    imprimir = true;
  }
  void TearDown() override {
    DesligaOperacoesConsole();
    NFCeEmitida::TearDown();
  }
  QString Recibo() const { return QString::fromStdString(pasta) + QStringLiteral("IMPRESSOES/CAIXA.TXT"); }
  QString Impresso() const {
    QFile f(Recibo());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = QString::fromUtf8(f.readAll());
    return t;
  }

  GravadorMensagens msgs;
};

TEST_F(PrimeiroDiaFiscal, FromTheSettingsToTheAuthorisedReceiptAndThroughContingency) {
  // The owner turns NFC-e on in homologation; the settings are checked and saved.
  {
    TConfiguracaoRegras r;
    r.Carrega();
    ASSERT_TRUE(r.AbreEmpresa(1));
    r.Valores["CKUTILIZANFE"] = true;
    r.Valores["CKATIVARNFCE"] = true;
    r.Valores["RGNFCETIPOAMB"] = 1;
    r.Valores["CXMODOIMPCAIXA"] = 1;
    const auto recusa = r.Valida();
    ASSERT_FALSE(recusa) << recusa->Texto.toStdString();
    r.Grava();
  }
  ASSERT_EQ(LerConfigInteiro("RGNFCETIPOAMB", 0), 1);

  // A sale closed with NFC-e: authorised, its DANFE on the cash desk's printer.
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135260000000001")}};
  };
  TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_TRUE(r.documento_emitido);
  LeNota();
  EXPECT_EQ(Um("select nfce_contingencia from venda where ven_001 = 10"), QStringLiteral("false"));
  QString recibo = Impresso();
  QString corrido = recibo;
  corrido.remove('\n').remove(' ');
  EXPECT_TRUE(recibo.contains(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"))) << recibo.toStdString();
  EXPECT_TRUE(recibo.contains(QStringLiteral("Protocolo de Autorização: 135260000000001")));
  EXPECT_TRUE(corrido.contains(QString::fromStdString(chave)));
  EXPECT_TRUE(corrido.contains(QStringLiteral("qrcode?p=") + QString::fromStdString(chave)));
  aut.reset();

  // The authority does not answer: the next sale goes off line and goes on.
  CriaVendaNFCe(tdb, 11);
  GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", true);
  tempoMs = 500;
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 100, "Autorizado o uso da NF-e", 2)}};
  };
  r = Fechar(11);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_TRUE(r.fiscal.mensagem.startsWith(
      QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h\r\nCausa: ")))
      << r.fiscal.mensagem.toStdString();
  const std::string offline = Um("select ven_038 from venda where ven_001 = 11").toStdString();
  ASSERT_EQ(offline.substr(34, 1), "9");
  recibo = Impresso();
  EXPECT_TRUE(recibo.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA")));
  EXPECT_TRUE(recibo.contains(QStringLiteral("Pendente de Autorização")));
  // The console lists it as a contingency note still owed to the authority.
  const auto v = LeVendaFiscal(db, 11, 1, QDateTime::currentDateTime());
  ASSERT_TRUE(v);
  EXPECT_EQ(TextoStatusEnvioSefaz(v->status_envio_sefaz), QStringLiteral("CONTINGÊNCIA - NÃO ENVIADA"));
  aut.reset();
  roteiro = nullptr;
  tempoMs = 5000;
  // The note that timed out is settled by its own sending (its tests are the
  // doubt's); here the authority never had it.
  tdb.Exec("delete from nfce_chave_incerta");

  // The authority is back: the console's sending transmits the note.
  Autoridade({{Autorizada(offline, "135260000000002")}});
  TfrmConsVendaSAT f(nullptr);
  f.AbreArquivo = [](const QString&) {};
  f.show();
  f.grupoTipoFiscal->button(1)->click();
  f.btPesquisar->click();
  msgs.mensagens.clear();
  msgs.respostas = {true, true};
  f.btEnviarNFCEContingencia->click();
  EXPECT_EQ(Um("select nfce_contingencia_enviada from venda where ven_001 = 11"), QStringLiteral("true"))
      << (msgs.Textos().empty() ? std::string() : msgs.Textos().back().toStdString());
  const auto depois = LeVendaFiscal(db, 11, 1, QDateTime::currentDateTime());
  ASSERT_TRUE(depois);
  EXPECT_EQ(depois->status_envio_sefaz, kEnviada);
}

}  // namespace
