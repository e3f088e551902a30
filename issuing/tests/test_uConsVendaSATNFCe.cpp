// The fiscal sales console offscreen on the NFC-e road, its operations
// recorded: the sending of the notes in contingency from the list (asked
// first, the log offered on a failure, the list read again), the reprint and
// the PDF e-mailed, and their refusals.
#include <QButtonGroup>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "ConsoleFixture.h"
#include "uConsVendaSAT.h"
#include "uEnvioEmail.h"
#include "uRegrasNFCe.h"

using namespace consoleteste;

namespace {

class ConsoleNFCe : public ConsVendaSAT {
 protected:
  std::unique_ptr<TfrmConsVendaSAT> Console() {
    auto f = std::make_unique<TfrmConsVendaSAT>(nullptr);
    f->Relogio = [] { return kAgoraConsole; };
    f->AbreArquivo = [this](const QString& a) { abertos << a; };
    f->show();
    f->dtpDataInicial->setDate(QDate(2026, 3, 10));
    f->dtpDataFinal->setDate(QDate(2026, 3, 11));
    f->grupoTipoFiscal->button(1)->click();
    f->btPesquisar->click();
    return f;
  }
  std::vector<int> Linhas(const TfrmConsVendaSAT& f) {
    std::vector<int> ids;
    for (const TVendaFiscal& v : f.qrVendasSAT->Vendas()) ids.push_back(v.id_venda);
    return ids;
  }
  NFCeGravador nfce;
  QStringList abertos;
};

TEST_F(ConsoleNFCe, ThePendingNotesOfTheListAreSentAndTheListReadAgain) {
  auto f = Console();
  ASSERT_TRUE(f->btEnviarNFCEContingencia->isEnabled());
  ASSERT_EQ(Linhas(*f), (std::vector<int>{3, 7, 6, 5, 8}));
  nfce.aoTransmitir = [this](int id) {
    tdb.Exec("update venda set nfce_contingencia_enviada = true where ven_001 = " + std::to_string(id));
  };
  // No to the question: nothing is sent.
  msgs.respostas = {false};
  f->btEnviarNFCEContingencia->click();
  EXPECT_TRUE(nfce.chamadas.isEmpty());

  // 7 and 6 past their hours, 5 within them: one failed on the way, told in
  // Portuguese and logged with the transport's own report.
  const QString relato = QStringLiteral(
      "Erro Interno: 7\r\nErro HTTP: 0\r\nURL: https://nfce.sefaz.test/ws\r\nO servidor nfce.sefaz.test recusou a"
      " conexão ou não pôde ser alcançado\r\nDetalhe: Couldn't connect to server: Failed to connect");
  TOperacoesNFCe::TRetorno semConexao{false, -1, CausaErroSefaz(relato)};
  semConexao.detalhe = relato;
  nfce.respostas = {{true, 100, {}}, semConexao, {true, 100, {}}};
  msgs.mensagens.clear();
  msgs.respostas = {true, true};
  f->btEnviarNFCEContingencia->click();
  EXPECT_EQ(nfce.chamadas, (QStringList{QStringLiteral("transmitir 7"), QStringLiteral("transmitir 6"),
                                        QStringLiteral("transmitir 5")}));
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Confirma o envio das NFCe's em contingência à SEFAZ?"));
  EXPECT_TRUE(msgs.mensagens[1].texto.startsWith(QStringLiteral("Erros ao transmitir NFCe's.")));
  const QString log = dir.path() + QStringLiteral("/NFCe/NFCeContingencia/log_transmissao11_03_2026_12_00.txt");
  EXPECT_EQ(abertos, QStringList{log});
  QFile arquivo(log);
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Venda 7, Chave ")) && linhas[0].endsWith(QStringLiteral(" . OK!")));
  EXPECT_TRUE(linhas[1].contains(QStringLiteral(
      " . Erro : Falha na comunicação com a SEFAZ: O servidor nfce.sefaz.test recusou a conexão ou não pôde ser"
      " alcançado (código 7, https://nfce.sefaz.test/ws) | Detalhe: Erro Interno: 7 - ")))
      << linhas[1].toStdString();
  EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" - Detalhe: Couldn't connect to server: Failed to connect")))
      << linhas[1].toStdString();
  // Read again: the two sent show as sent, the refused one still past its hours.
  const auto& vendas = f->qrVendasSAT->Vendas();
  ASSERT_EQ(vendas.size(), 5u);
  EXPECT_EQ(vendas[1].status_envio_sefaz, kEnviada);
  EXPECT_EQ(vendas[2].status_envio_sefaz, kPrazoVencido);
  EXPECT_EQ(vendas[3].status_envio_sefaz, kEnviada);

  // Once the last one goes: told the notes went.
  nfce.chamadas.clear();
  msgs.mensagens.clear();
  msgs.respostas = {true};
  f->btEnviarNFCEContingencia->click();
  EXPECT_EQ(nfce.chamadas, QStringList{QStringLiteral("transmitir 6")});
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Notas enviadas à SEFAZ!"));
  // Nothing left: told so, after the question.
  msgs.mensagens.clear();
  msgs.respostas = {true};
  f->btEnviarNFCEContingencia->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Nenhuma nota pendente para envio com esses critérios de busca!"));
  // An empty list: told without a question.
  f->edNomeCliente->setText(QStringLiteral("NINGUÉM"));
  f->btPesquisar->click();
  msgs.mensagens.clear();
  f->btEnviarNFCEContingencia->click();
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{QStringLiteral("Nenhuma nota pendente para envio com esses critérios de busca!")});
}

TEST_F(ConsoleNFCe, TheNoteIsReprintedOrExportedForTheEmail) {
  auto f = Console();
  f->SelecionaLinha(0);  // sale 3
  nfce.respostas = {{false, -1, QStringLiteral("Arquivo XML não encontrado! Caminho: x")}};
  f->btImprimir->click();
  // A failure without an authority's code shows its cause alone, never "-1".
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Arquivo XML não encontrado! Caminho: x"));
  f->btImprimir->click();
  EXPECT_EQ(nfce.chamadas, (QStringList{QStringLiteral("imprimir 3 0"), QStringLiteral("imprimir 3 0")}));

  const QString pdf = dir.path() + QStringLiteral("/tmp/cupom.pdf");
  bool visto = false;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& e = dynamic_cast<TfrmEnvioEmail&>(d);
    EXPECT_EQ(e.cdsAnexos.Caminhos(), QStringList{pdf});
    visto = true;
    e.btCancelar->click();
  });
  f->btEnviarEmail->click();
  EXPECT_TRUE(visto);
  EXPECT_EQ(nfce.chamadas.back(), QStringLiteral("imprimir 3 1"));
  EXPECT_FALSE(QFile::exists(pdf));
  // An export that fails: told, no window.
  nfce.respostas = {{false, -1, QStringLiteral("Erro ao abrir o arquivo XML!")}};
  f->btEnviarEmail->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Erro ao abrir o arquivo XML!"));
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  // A cancelled note is neither reprinted nor sent.
  tdb.Exec("update venda set sit_001 = 2 where ven_001 = 3");
  f->btPesquisar->click();
  f->SelecionaLinha(0);
  f->btImprimir->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Não é possível reimprimir pois este cupom foi cancelado!"));
  f->btEnviarEmail->click();
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Não é possível enviar pois este cupom foi cancelado!"));
}

}  // namespace
