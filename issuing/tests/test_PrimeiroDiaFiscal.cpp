// The first fiscal day, end to end on a fresh database with the demo house the
// run command loads (its company, products, payment forms and demo station):
// the owner turns NFC-e on through the settings' confirmation with the demo
// company's data, a certificate of its own and a CSC; a PDV sale closed with
// NFC-e is authorised in homologation by the local tax authority and its DANFE
// written by the demo station's receipt printer; with the authority silent,
// the next sale goes off line, the cashier is told in one line, the console
// lists the note as owed with its cause, and the console's sending transmits
// it once the authority answers.
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "GravadorMensagens.h"
#include "Migrator.h"
#include "NFCeEmitida.h"
#include "PgConnection.h"
#include "uConfiguracaoRegras.h"
#include "uConsVendaSAT.h"
#include "uChamaFiscal.h"
#include "uConsVendaSATRegras.h"
#include "uEstacaoDemo.h"
#include "uPDVFechamento.h"
#include "uPerfilImpressora.h"
#include "DialetosEscPos.h"

using namespace vendanfce;

namespace {

// The demo company's own certificate (its CNPJ), from the test authority's CA.
const teste::CertificadoTeste& CertificadoDemo() {
  return teste::AutoridadeTeste::Comum().Emitir({"demo-primeiro-dia",
                                                 "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=EMPRESA DEMONSTRACAO LTDA",
                                                 teste::SanCNPJ("11222333000181")});
}

class PrimeiroDiaFiscal : public NFCeEmitida {
 protected:
  void SetUp() override {
    NFCeEmitida::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    LigaOperacoesConsole();
    imprimir = true;
  }
  void TearDown() override {
    DesligaOperacoesConsole();
    NFCeEmitida::TearDown();
  }
  // What the run command does on a fresh install: the demo house into the new
  // database, the demo settings on the station; then the cashier's register.
  void CriaDados() override {
    cnpj = "11222333000181";
    quorvi::db::PgConnection conexao(tdb.Params());
    quorvi::db::LoadSqlFolder(conexao, QUORVI_DEMO_DIR);
    ASSERT_TRUE(GravaEstacaoDemo());
    SessaoAtual.iUsuario = 1;
    tdb.Exec("insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 1, 'A', 4);");
    VendaPDV(10);
  }
  // A PDV sale of the demo menu: an X-BURGUER and a soft drink, 28.00.
  void VendaPDV(int venda) {
    tdb.Exec(QStringLiteral(
                 "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values (%1, 1, 'P', %1, 0, 28);"
                 "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
                 " (1, %1, 1, 4, 1, 22, 22, 4), (1, %1, 2, 1, 1, 6, 6, 4);")
                 .arg(venda)
                 .toStdString());
  }
  // Paid with 30.00 in cash (the demo's DINHEIRO), 2.00 change.
  TResultadoEncerramento FechaPDV(int venda) {
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("P");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = 28;
    d.modo_pdv = true;
    TLinhaPagamento dinheiro;
    dinheiro.id_formapgto = 1;
    dinheiro.valor = 30;
    dinheiro.dinheiro = true;
    d.linhas = {dinheiro};
    d.valor_troco = 2;
    d.linha_troco = 0;
    d.documento = TDocumentoFiscal::NFCe;
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    return TEncerramentoVenda(db, 1, 1).Encerra(d);
  }
  // The demo station sells in homologation; the owner turns NFC-e on with the
  // demo company as it is and what only the owner has: certificate and CSC.
  void LigaNFCe() {
    const std::string pfx = pasta + "certificado-demo.pfx";
    std::filesystem::copy_file(CertificadoDemo().pfx, pfx);
    TConfiguracaoRegras r;
    r.Carrega();
    ASSERT_TRUE(r.AbreEmpresa(1));
    r.Valores["CKUTILIZANFE"] = true;
    r.Valores["CKATIVARNFCE"] = true;
    r.Valores["EDNFCEIDTOKEN"] = "1";
    r.Valores["EDNFCETOKEN"] = "CSCTESTE0123456789";
    r.Valores["EDNFCECAMINHOCERTIFICADO"] = QString::fromStdString(pfx);
    r.Valores["EDNFCESENHACERTIFICADO"] = "1234";
    const auto recusa = r.Valida();
    ASSERT_FALSE(recusa) << recusa->Texto.toStdString();
    r.Grava();
  }
  QString Impresso() const {
    QFile f(PastaImpressoesDemo() + QStringLiteral("/CAIXA.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  GravadorMensagens msgs;
};

TEST_F(PrimeiroDiaFiscal, TheDemoHouseFromTheSettingsToTheAuthorisedReceiptAndThroughContingency) {
  LigaNFCe();
  ASSERT_EQ(LerConfigInteiro("RGNFCETIPOAMB", 0), 1);
  EXPECT_EQ(LerConfigTexto("CBNFCEUF", ""), "SP");

  // A PDV sale closed with NFC-e: authorised, its DANFE on the receipt printer.
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135260000000001")}};
  };
  TResultadoEncerramento r = FechaPDV(10);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_TRUE(r.documento_emitido);
  LeNota();
  EXPECT_EQ(chave.substr(6, 14), cnpj);
  EXPECT_EQ(Um("select nfce_contingencia from venda where ven_001 = 10"), QStringLiteral("false"));
  QString recibo = Impresso();
  QString corrido = recibo;
  corrido.remove('\n').remove(' ');
  EXPECT_TRUE(recibo.contains(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"))) << recibo.toStdString();
  EXPECT_TRUE(recibo.contains(QStringLiteral("Protocolo de Autorização: 135260000000001")));
  EXPECT_TRUE(recibo.contains(QStringLiteral("X-BURGUER")));
  EXPECT_TRUE(corrido.contains(QString::fromStdString(chave)));
  EXPECT_TRUE(corrido.contains(QStringLiteral("qrcode?p=") + QString::fromStdString(chave)));
  aut.reset();

  // The authority does not answer: the next sale goes off line (the demo
  // station falls back to contingency) and goes on.
  VendaPDV(11);
  tempoMs = kTempoSemResposta;
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 100, "Autorizado o uso da NF-e", kRetida)}};
  };
  // Closed as the cashier does: the PDV's closing window, cash, the fiscal
  // menu's NFC-e key; the window tells the cashier the note went off line.
  SessaoAtual.iIDCaixa = 1;
  InstalaEscolhaFiscal();
  msgs.mensagens.clear();
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmChamaFiscal&>(d).FormKeyDown(Qt::Key_4); });
  {
    TfrmPDVFechamento janela(nullptr, 11, false, 0);
    ASSERT_TRUE(janela.Valida());
    janela.show();
    janela.cbFormaPgto[0]->setCurrentIndex(janela.cbFormaPgto[0]->findData(1));
    janela.edValorPagamento[0]->setText(QStringLiteral("30,00"));
    emit janela.edValorPagamento[0]->editingFinished();
    janela.btConfirma->click();
    DefineEscolhaDocumentoFiscal(nullptr);
    ASSERT_EQ(janela.Tag, 1) << (msgs.Textos().empty() ? std::string() : msgs.Textos().back().toStdString());
    r = janela.resultado;
  }
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  const auto contingencia = std::find_if(msgs.mensagens.begin(), msgs.mensagens.end(), [](const auto& m) {
    return m.texto.startsWith(QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência"));
  });
  ASSERT_NE(contingencia, msgs.mensagens.end());
  EXPECT_NE(contingencia->texto.indexOf(QStringLiteral("\r\nCausa: Falha na comunicação com a SEFAZ: O servidor "
                                                      "127.0.0.1 não respondeu no tempo esperado (tempo esgotado)")),
            -1)
      << contingencia->texto.toStdString();
  EXPECT_FALSE(contingencia->texto.contains(QStringLiteral("timed out"), Qt::CaseInsensitive));
  EXPECT_TRUE(r.fiscal.mensagem.startsWith(
      QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h\r\nCausa: "
                     "Falha na comunicação com a SEFAZ: ")))
      << r.fiscal.mensagem.toStdString();
  const std::string offline = Um("select ven_038 from venda where ven_001 = 11").toStdString();
  ASSERT_EQ(offline.substr(34, 1), "9");
  recibo = Impresso();
  EXPECT_TRUE(recibo.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA")));
  EXPECT_TRUE(recibo.contains(QStringLiteral("Pendente de Autorização")));
  aut.reset();
  roteiro = nullptr;
  tempoMs = kTempoUsual;
  // The note that timed out is settled by its own sending (its tests are the
  // doubt's); here the authority never had it.
  tdb.Exec("delete from nfce_chave_incerta");

  // The console lists it as owed, with the cause the cashier was told.
  TfrmConsVendaSAT f(nullptr);
  f.AbreArquivo = [](const QString&) {};
  f.show();
  f.grupoTipoFiscal->button(1)->click();
  f.btPesquisar->click();
  const auto& listadas = f.qrVendasSAT->Vendas();
  ASSERT_EQ(listadas.size(), 2u);
  const int linha = listadas[0].id_venda == 11 ? 0 : 1;
  EXPECT_EQ(TextoStatusEnvioSefaz(listadas[size_t(linha)].status_envio_sefaz),
            QStringLiteral("CONTINGÊNCIA - NÃO ENVIADA"));
  f.SelecionaLinha(linha);
  EXPECT_TRUE(r.fiscal.mensagem.endsWith(f.lbMotivoPendencia->text())) << f.lbMotivoPendencia->text().toStdString();
  EXPECT_TRUE(f.lbMotivoPendencia->text().startsWith(QStringLiteral("Falha na comunicação com a SEFAZ: ")));

  // The authority is back: the console's sending transmits the note.
  Autoridade({{Autorizada(offline, "135260000000002")}});
  msgs.mensagens.clear();
  msgs.respostas = {true, true};
  f.btEnviarNFCEContingencia->click();
  EXPECT_EQ(Um("select nfce_contingencia_enviada from venda where ven_001 = 11"), QStringLiteral("true"))
      << (msgs.Textos().empty() ? std::string() : msgs.Textos().back().toStdString());
  const auto depois = LeVendaFiscal(db, 11, 1, QDateTime::currentDateTime());
  ASSERT_TRUE(depois);
  EXPECT_EQ(depois->status_envio_sefaz, kEnviada);
}

// A receipt printer set up fresh, on any ESC/POS model, prints the DANFE's QR
// code with modules a phone reads: a profile that never set the module takes
// the component's 4 dots, and one set to fewer than 3 (the old dialog's 1) is
// raised to 3 for the DANFE. The module is read off the bytes the printer got:
// the size function (fn 67) of the QR command set before the symbol.
TEST_F(PrimeiroDiaFiscal, AFreshReceiptPrinterProfilePrintsTheDANFEsQRCodeWithAModuleAPhoneReads) {
  using namespace escpos_teste;
  LigaNFCe();
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135260000000001")}};
  };
  ASSERT_TRUE(FechaPDV(10).documento_emitido);
  const QString arquivo = PastaImpressoesDemo() + QStringLiteral("/CAIXA.TXT");
  const struct {
    int perfil, esperado;
  } modulos[] = {{0, 4}, {1, 3}, {2, 3}, {6, 6}};
  int comFuncao67 = 0;
  for (const Dialeto& d : TodosOsDialetos()) {
    if (!d.simbolos) continue;
    for (const auto& m : modulos) {
      SCOPED_TRACE(std::string(d.nome) + " module " + std::to_string(m.perfil));
      TPerfilImpressora p;
      p.Modelo = d.modelo;
      p.Porta = QStringLiteral("FILE:") + arquivo;
      p.LarguraModulo = m.perfil;
      GravaPerfilImpressora(p, ArquivoPerfilImpressora(QStringLiteral("CAIXA")));
      QFile::remove(arquivo);
      GerarNFCe g = Gerador();
      ASSERT_TRUE(g.Imprimir(10, 1, false, QString())) << g.mensagem.toStdString();
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QByteArray bytes = f.readAll();
      const Decodificado r = Decodificar(std::string_view(bytes.constData(), size_t(bytes.size())), d.gramatica);
      ASSERT_EQ(r.pendente, "") << r.motivo;
      const int simbolo = r.Indice(Tipo::Simbolo, "QR");
      ASSERT_GE(simbolo, 0);
      int modulo = -1;
      for (int i = 0; i < simbolo; ++i) {
        const Item& it = r.itens[size_t(i)];
        if (it.tipo == Tipo::Comando && (it.nome == "GS ( k" || it.nome == "ESC ( k") && it.dados.size() == 3 &&
            it.dados[0] == '1' && it.dados[1] == 'C')
          modulo = static_cast<unsigned char>(it.dados[2]);
      }
      if (modulo < 0) continue;  // a maker's own QR command (Bematech, Elgin, Daruma, ...)
      ++comFuncao67;
      EXPECT_EQ(modulo, m.esperado);
    }
  }
  // Epson's set, Diebold's, Star's and GPrinter's declare it so.
  EXPECT_GE(comFuncao67, 4 * int(std::size(modulos)));
}

}  // namespace
