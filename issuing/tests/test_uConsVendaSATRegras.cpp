// The fiscal sales console's rules on PostgreSQL: the list per kind and filter
// (the 44-character rule of the NFC-e, the customer as a bound value), the
// state of a contingency note around its 24 hours, the SAT total of the company
// without cancelled coupons; the refusals; where a CF-e lies; the cancellation
// of a document with its sale (the ECF through a recording printer, a note sent
// before it is cancelled, a change of another station); the contingency sending
// with its log file.
#include "ConsoleFixture.h"
#include "uSessao.h"
#include "untConstSAT.h"

void PrintTo(const QString& s, std::ostream* os);

using namespace consoleteste;

namespace {

TEST_F(ConsVendaSAT, TheListTakesTheKindAndTheFilters) {
  using F = TTipoFiscalFiltro;
  using S = TSituacaoFiscalFiltro;
  using T = TTipoVendaFiltro;
  struct Caso {
    const char* nome;
    F fiscal;
    S situacao;
    T tipo;
    const char* cliente;
    const char* cupom;
    std::vector<int> ids;
  } casos[] = {
      // By emission time; no cash item, no key, another company or another day: out.
      {"SAT", F::SAT, S::Todas, T::Todos, "", "", {1, 2, 16, 15}},
      {"SAT issued", F::SAT, S::Emitidas, T::Todos, "", "", {1, 16, 15}},
      {"SAT cancelled", F::SAT, S::Canceladas, T::Todos, "", "", {2}},
      {"SAT tables", F::SAT, S::Todas, T::Mesa, "", "", {2}},
      // The NFC-e interrupted before its key (sale 4) is no issued note.
      {"NFC-e", F::NFCe, S::Todas, T::Todos, "", "", {3, 7, 6, 5, 8}},
      {"NFC-e issued", F::NFCe, S::Emitidas, T::Todos, "", "", {3, 7, 6, 5, 8}},
      {"NFC-e in contingency", F::NFCe, S::EmContingencia, T::Todos, "", "", {7, 6, 5, 8}},
      {"NFC-e of the PDV", F::NFCe, S::Todas, T::PDV, "", "", {3}},
      {"NFC-e of tabs", F::NFCe, S::Todas, T::Comanda, "", "", {5}},
      {"ECF", F::ECF, S::Todas, T::Todos, "", "", {9}},
      {"MF-e", F::MFE, S::Todas, T::Todos, "", "", {10}},
      {"MF-e delivery", F::MFE, S::Todas, T::Delivery, "", "", {10}},
      // The customer's name holds an apostrophe: a bound value finds it.
      {"customer", F::SAT, S::Todas, T::Todos, " D'ARC ", "", {1}},
      {"customer apostrophe only", F::SAT, S::Todas, T::Todos, "'", "", {1}},
      {"customer none", F::SAT, S::Todas, T::Todos, "MARIA", "", {}},
      {"coupon", F::SAT, S::Todas, T::Todos, "", "502", {2}},
      {"coupon not a number", F::SAT, S::Todas, T::Todos, "", "5a", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TFiltroVendasFiscais f;
    f.tipoFiscal = c.fiscal;
    f.situacao = c.situacao;
    f.tipo = c.tipo;
    f.cliente = QString::fromUtf8(c.cliente);
    f.cupom = QString::fromLatin1(c.cupom);
    EXPECT_EQ(Ids(f), c.ids);
  }
  // The table's text stays text: an injection attempt finds nothing and drops nothing.
  TFiltroVendasFiscais f;
  f.cliente = QStringLiteral("x'; delete from venda; --");
  EXPECT_TRUE(Ids(f).empty());
  EXPECT_EQ(Um("select count(*) from venda"), QStringLiteral("16"));
}

TEST_F(ConsVendaSAT, TheRowsCarryTheStateOfEachNote) {
  struct Caso {
    int venda;
    std::optional<int> status;
    const char* texto;
    const char* tipo;
    bool cancelado;
    int caixa;
  } casos[] = {
      // Paid in two registers: the latest one counts, and it is closed.
      {1, kEnviada, "ENVIADA", "Balcão", false, 5},
      {2, kCancelada, "CANCELADA", "Mesa", true, 4},
      {3, kEnviada, "ENVIADA", "PDV", false, 4},
      // Issued 23:59:59, exactly 24 hours and 24:00:01 before the clock.
      {5, kNaoEnviada, "CONTINGÊNCIA - NÃO ENVIADA", "Comanda", false, 4},
      {6, kPrazoVencido, "PRAZO VENCIDO", "Balcão", false, 4},
      {7, kPrazoVencido, "PRAZO VENCIDO", "Balcão", false, 4},
      {8, kEnviada, "ENVIADA", "Balcão", false, 4},  // an empty cancellation key is none
      {9, kNaoSeAplica, "NÃO SE APLICA", "Balcão", false, 5},
      {10, kEnviada, "ENVIADA", "Delivery", false, 4},
      {16, kEnviada, "ENVIADA", "Outro", false, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.venda);
    const TVendaFiscal v = Venda(c.venda);
    EXPECT_EQ(v.status_envio_sefaz, c.status);
    EXPECT_EQ(TextoStatusEnvioSefaz(v.status_envio_sefaz), QString::fromUtf8(c.texto));
    EXPECT_EQ(v.tipo_venda, QString::fromUtf8(c.tipo));
    EXPECT_EQ(v.sat_cancelado, c.cancelado);
    EXPECT_EQ(v.situacao_caixa, c.caixa);
  }
  const TVendaFiscal v = Venda(1);
  EXPECT_EQ(v.nome_cliente, QStringLiteral("JOANA D'ARC"));
  EXPECT_EQ(v.nro_cupom, 501);
  EXPECT_EQ(v.emissao, QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
  EXPECT_EQ(v.chave_acesso, kChaveConsole);
  EXPECT_EQ(Venda(2).chave_cancelamento, QStringLiteral("CFe-canc"));
  // A kind none of the states fits has none.
  EXPECT_FALSE(StatusEnvioSefaz(1, QStringLiteral("OUTRO"), false, false, kAgoraConsole, kAgoraConsole));
  EXPECT_EQ(StatusEnvioSefaz(2, QStringLiteral("nfce"), true, false, kAgoraConsole, kAgoraConsole), kCancelada);
}

TEST_F(ConsVendaSAT, TheSatTotalIsTheCompanysWithoutCancelledCoupons) {
  // 1, 12 (no cash item counts here), 15 and 16; the cancelled 2, the other
  // company's 11, the day after's 14, 13 never signed and the NFC-e left out.
  EXPECT_DOUBLE_EQ(SatTotal(db, QDate(2026, 3, 10), QDate(2026, 3, 11), 1), 321.25);
  EXPECT_DOUBLE_EQ(SatTotal(db, QDate(2026, 3, 10), QDate(2026, 3, 11), 2), 110);
  // A cancellation key alone (the sale's own cancellation failed) leaves it out too.
  tdb.Exec("update venda set ven_034 = 'CFe-canc' where ven_001 = 16");
  EXPECT_DOUBLE_EQ(SatTotal(db, QDate(2026, 3, 10), QDate(2026, 3, 11), 1), 161.25);
  EXPECT_DOUBLE_EQ(SatTotal(db, QDate(2026, 3, 12), QDate(2026, 3, 12), 1), 140);
}

// What the console shows beside the list is the sum of the listed notes,
// whatever their kind, cancelled ones out; an NFC-e listing is not 0,00.
TEST_F(ConsVendaSAT, TheTotalBesideTheListIsTheListsOwn) {
  TFiltroVendasFiscais f;
  f.de = QDate(2026, 3, 10);
  f.ate = QDate(2026, 3, 12);
  for (TTipoFiscalFiltro tipo : {TTipoFiscalFiltro::SAT, TTipoFiscalFiltro::NFCe}) {
    f.tipoFiscal = tipo;
    const auto vendas = PesquisaVendasFiscais(db, f, 1, QDateTime(QDate(2026, 3, 12), QTime(12, 0)));
    double esperado = 0;
    for (const auto& v : vendas)
      if (!v.sat_cancelado) esperado += v.valor;
    EXPECT_NEAR(TotalVendasListadas(vendas), esperado, 0.001);
  }
  std::vector<TVendaFiscal> vendas(3);
  vendas[0].valor = 26.0;
  vendas[1].valor = 0.1;
  vendas[2].valor = 99.0;
  vendas[2].sat_cancelado = true;
  EXPECT_DOUBLE_EQ(TotalVendasListadas(vendas), 26.1);
}

TEST(FalhaOperacaoNFCe, TheCauseIsShownAndACodeOnlyWhenTheAuthorityGaveOne) {
  EXPECT_EQ(TextoFalhaOperacaoNFCe(573, "Rejeicao: Duplicidade de evento"),
            "Código erro NFCe: 573\r\nRejeicao: Duplicidade de evento");
  EXPECT_EQ(TextoFalhaOperacaoNFCe(-1, " Falha de conexão: tempo esgotado "), "Falha de conexão: tempo esgotado");
  EXPECT_EQ(TextoFalhaOperacaoNFCe(0, ""),
            "A operação da NFC-e falhou sem que o motivo fosse informado; veja o log da NFC-e.");
}

TEST_F(ConsVendaSAT, TheRefusalsOfTheRowActions) {
  struct Caso {
    const char* nome;
    int sit;
    const char* chave_canc;
    int caixa;
    const char* tipo;
    const char* recusa;
    bool aviso;
  } casos[] = {
      {"sale cancelled", 2, "", 4, "B", "Este cupom já foi cancelado!", false},
      {"register closed", 1, "", 5, "B", "O caixa dessa venda não encontra-se aberto!", false},
      {"unknown type", 1, "", 4, "X", "Sem permissão para cancelar esse tipo de venda!", true},
      {"tab", 1, "", 4, "C", nullptr, false},
      // The document cancelled, the sale not: the sale is left to cancel.
      {"document only", 1, "CFe-canc", 4, "p", nullptr, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TVendaFiscal v;
    v.sit_001 = c.sit;
    v.chave_cancelamento = QString::fromLatin1(c.chave_canc);
    v.sat_cancelado = c.sit == 2 || !v.chave_cancelamento.isEmpty();
    v.situacao_caixa = c.caixa;
    v.ven_024 = QString::fromLatin1(c.tipo);
    const auto r = RecusaCancelamentoFiscal(v);
    ASSERT_EQ(r.has_value(), c.recusa != nullptr);
    if (r) {
      EXPECT_EQ(r->texto, QString::fromUtf8(c.recusa));
      EXPECT_EQ(r->aviso, c.aviso);
    }
  }
  TVendaFiscal cancelada;
  cancelada.sat_cancelado = true;
  EXPECT_EQ(RecusaReimpressaoFiscal(cancelada)->texto,
            QStringLiteral("Não é possível reimprimir pois este cupom foi cancelado!"));
  EXPECT_EQ(RecusaEmailFiscal(cancelada)->texto, QStringLiteral("Não é possível enviar pois este cupom foi cancelado!"));
  EXPECT_FALSE(RecusaReimpressaoFiscal(TVendaFiscal{}));
  EXPECT_FALSE(RecusaEmailFiscal(TVendaFiscal{}));

  const QString curta = QStringLiteral("É necessário uma justificativa com  mais 15 caracteres!");
  // 15 characters between the blanks pass, 14 do not.
  EXPECT_EQ(RecusaJustificativaCancelamento(QStringLiteral("  cliente desiste  ")), std::nullopt);
  EXPECT_EQ(RecusaJustificativaCancelamento(QStringLiteral("  cliente desist  ")), curta);
  EXPECT_EQ(RecusaJustificativaCancelamento(QString()), curta);
}

TEST_F(ConsVendaSAT, TheCFeIsFoundInTheMonthOfItsEmissionOrWhereverTheArchiveHoldsIt) {
  ConfiguracaoSAT::PastaAplicacao = dir.path() + QStringLiteral("/");
  const auto grava = [&](const QString& relativo) {
    QDir(dir.path()).mkpath(QFileInfo(dir.filePath(relativo)).path());
    QFile f(dir.filePath(relativo));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return dir.filePath(relativo);
  };
  const QDateTime marco(QDate(2026, 3, 31), QTime(23, 59));
  EXPECT_TRUE(ArquivoCFe(QStringLiteral("SAT"), marco, kChaveConsole).isEmpty());
  const QString sat = grava(QStringLiteral("CFeVenda/2026/03/CFe") + kChaveConsole + QStringLiteral(".xml"));
  const QString mfe = grava(QStringLiteral("MFE/MFEVenda/2026/04/CFe") + kChaveConsole + QStringLiteral(".xml"));
  EXPECT_EQ(ArquivoCFe(QStringLiteral("SAT"), marco, kChaveConsole), sat);
  // The device's clock had turned the month: found in April all the same.
  EXPECT_EQ(ArquivoCFe(QStringLiteral("MFE"), marco, kChaveConsole), mfe);
  EXPECT_TRUE(ArquivoCFe(QStringLiteral("SAT"), marco, QStringLiteral("123")).isEmpty());
  EXPECT_TRUE(ArquivoCFe(QStringLiteral("SAT"), marco, QString()).isEmpty());
  ConfiguracaoSAT::PastaAplicacao.clear();
}

TEST_F(ConsVendaSAT, AnECFCouponIsCancelledOnThePrinterBeforeItsSale) {
  ECFGravador ecf;
  const QString just = QStringLiteral("Cliente desistiu da compra");
  // The printer refuses: the sale stays as it was, with the printer's reason.
  ecf.aceita = false;
  ecf.resposta = QStringLiteral("Não é possível cancelar pois o ECF permite apenas o cancelamento do último cupom");
  tdb.Exec("update caixaitem set id_caixa = 1, item = 99 where id_venda = 9");
  TCancelamentoVendaFiscal c(db, 1, 1);
  c.Relogio = [] { return kAgoraConsole; };
  auto r = c.Cancela(Venda(9), 1, just);
  EXPECT_FALSE(r.cancelada);
  EXPECT_EQ(r.aviso, ecf.resposta);
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 9"), QStringLiteral("1"));
  EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 9"), QStringLiteral("1"));

  ecf.aceita = true;
  ecf.resposta.clear();
  r = c.Cancela(Venda(9), 1, just);
  EXPECT_TRUE(r.cancelada) << r.aviso.toStdString();
  EXPECT_EQ(ecf.chamadas, (std::vector<std::pair<int, int>>{{9, 1}, {9, 1}}));
  EXPECT_EQ(Um("select sit_001 || ' ' || ven_027 from venda where ven_001 = 9"),
            QStringLiteral("2  Cliente desistiu da compra"));
  // The register's item reversed.
  EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 9 and tipo_movimento = 'S'"), QStringLiteral("1"));
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Venda cancelada com sucesso!"));
}

TEST_F(ConsVendaSAT, WhatAnotherStationChangedSinceTheListIsRefusedBeforeTheDevice) {
  ECFGravador ecf;
  NFCeGravador nfce;
  const TVendaFiscal lista3 = Venda(3), lista10 = Venda(10);
  QSqlDatabase outra = tdb.Open(QStringLiteral("conexao_console_2"));
  // Another station closes the register of sale 3 and cancels sale 10.
  ExecutaSQLParametros(outra, QStringLiteral("update caixa set id_situacao = 5 where id_caixa = 1 and id_empresa = 1"),
                       QVariantList());
  ExecutaSQLParametros(outra, QStringLiteral("update venda set sit_001 = 2 where ven_001 = 10"), QVariantList());
  TCancelamentoVendaFiscal c(db, 1, 1);
  c.Relogio = [] { return kAgoraConsole; };
  auto r = c.Cancela(lista3, 1, QStringLiteral("Cliente desistiu da compra"));
  EXPECT_FALSE(r.cancelada);
  EXPECT_EQ(r.aviso, QStringLiteral("O caixa dessa venda não encontra-se aberto!"));
  r = c.Cancela(lista10, 1, QStringLiteral("Cliente desistiu da compra"));
  EXPECT_EQ(r.aviso, QStringLiteral("Este cupom já foi cancelado!"));
  EXPECT_TRUE(nfce.chamadas.isEmpty());
  EXPECT_TRUE(ecf.chamadas.empty());
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 3"), QStringLiteral("1"));
}

TEST_F(ConsVendaSAT, AnUnsentContingencyNoteIsSentFirstAndThenCancelled) {
  NFCeGravador nfce;
  TCancelamentoVendaFiscal c(db, 1, 1);
  c.Relogio = [] { return kAgoraConsole; };
  const QString just = QStringLiteral("Cliente desistiu da compra");
  // The authority does not answer: refused with the reason, nothing cancelled,
  // the file of the note untouched.
  nfce.respostas = {{false, -1, QStringLiteral("Time Out / Servidor não responde no tempo esperado / Erro de conexão")}};
  auto r = c.Cancela(Venda(5), 1, just);
  EXPECT_FALSE(r.cancelada);
  EXPECT_NE(r.aviso.indexOf(QStringLiteral("não pôde ser enviada à SEFAZ")), -1) << r.aviso.toStdString();
  // The cause alone: no code of "-1" where the authority gave none.
  EXPECT_TRUE(r.aviso.endsWith(
      QStringLiteral("cancelada.\r\nTime Out / Servidor não responde no tempo esperado / Erro de conexão")))
      << r.aviso.toStdString();
  EXPECT_EQ(nfce.chamadas, QStringList{QStringLiteral("transmitir 5")});
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 5"), QStringLiteral("1"));

  // Sent now: cancelled like any other note, then the sale.
  nfce.chamadas.clear();
  r = c.Cancela(Venda(5), 1, just);
  EXPECT_TRUE(r.cancelada) << r.aviso.toStdString();
  EXPECT_EQ(nfce.chamadas, (QStringList{QStringLiteral("transmitir 5"), QStringLiteral("cancelar 5 ") + just}));
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 5"), QStringLiteral("2"));

  // A note on line (or sent already) goes straight to its cancellation; a
  // refusal of the authority leaves the sale.
  nfce.chamadas.clear();
  nfce.respostas = {{false, 573, QStringLiteral("Rejeicao: Duplicidade de evento")}};
  r = c.Cancela(Venda(8), 1, just);
  EXPECT_FALSE(r.cancelada);
  EXPECT_EQ(r.aviso, QStringLiteral("Código erro NFCe: 573\r\nRejeicao: Duplicidade de evento"));
  EXPECT_EQ(nfce.chamadas, QStringList{QStringLiteral("cancelar 8 ") + just});
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 8"), QStringLiteral("1"));
}

TEST_F(ConsVendaSAT, ADocumentCancelledWhoseSaleWasNotIsNeverAskedForAgain) {
  ECFGravador ecf;
  tdb.Exec("update venda set ven_034 = '900' where ven_001 = 9;"
           "update caixaitem set id_caixa = 1, item = 99 where id_venda = 9");
  TCancelamentoVendaFiscal c(db, 1, 1);
  const auto r = c.Cancela(Venda(9), 1, QStringLiteral("Cliente desistiu da compra"));
  EXPECT_TRUE(r.cancelada) << r.aviso.toStdString();
  EXPECT_TRUE(ecf.chamadas.empty());
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 9"), QStringLiteral("2"));
}

TEST_F(ConsVendaSAT, TheContingencySendingLogsEachNoteAndOffersTheLog) {
  NFCeGravador nfce;
  nfce.respostas = {{true, 100, QString()}, {false, -1, QStringLiteral("Erro Interno")}};
  TEnvioNFCeContingencia envio;
  envio.Relogio = [] { return QDateTime(QDate(2026, 3, 11), QTime(9, 7, 30)); };
  QString aberto;
  envio.AbreArquivo = [&](const QString& a) { aberto = a; };
  TFiltroVendasFiscais f;
  f.tipoFiscal = TTipoFiscalFiltro::NFCe;
  f.situacao = TSituacaoFiscalFiltro::EmContingencia;
  f.de = QDate(2026, 3, 10);
  f.ate = QDate(2026, 3, 11);
  // 7, 6 and 5 pending (5 within its hours, 6 and 7 past them), 8 sent; 7 cancelled meanwhile.
  auto lista = VendasParaEnvio(PesquisaVendasFiscais(db, f, 1, kAgoraConsole));
  ASSERT_EQ(lista.size(), 4);
  lista[0].sat_cancelado = true;
  msgs.respostas = {true};
  int qtde = 0;
  EXPECT_FALSE(envio.EnviaNFCeContingencia(lista, qtde));
  EXPECT_EQ(qtde, 2);
  EXPECT_EQ(nfce.chamadas, (QStringList{QStringLiteral("transmitir 6"), QStringLiteral("transmitir 5")}));
  const QString log = dir.path() + QStringLiteral("/NFCe/NFCeContingencia/log_transmissao11_03_2026_09_07.txt");
  EXPECT_EQ(envio.ArquivoLog, log);
  QFile f2(log);
  ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f2.readAll()),
            QStringLiteral("Venda 6, Chave ") + kChaveConsole + QStringLiteral(" . OK!\r\nVenda 5, Chave ") + kChaveConsole +
                QStringLiteral(" . Erro : Erro Interno\r\n"));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            QStringLiteral("Erros ao transmitir NFCe's. Foi criado um arquivo  de log contendo os erros encontrados. "
                           "Gostaria de abrir o arquivo a seguir?\r\n") +
                log);
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  EXPECT_EQ(aberto, log);

  // The cash closing's list: every pending note of its register, whatever its age.
  nfce.chamadas.clear();
  QList<TVendaContingencia> doCaixa;
  for (int id : {5, 6, 7}) doCaixa << TVendaContingencia{id, false, kChaveConsole, 3};
  EXPECT_TRUE(envio.EnviaNFCeContingencia(doCaixa, qtde));
  EXPECT_EQ(qtde, 3);
  EXPECT_EQ(nfce.chamadas.size(), 3);
  EXPECT_EQ(msgs.mensagens.size(), 1u);  // none failed: nothing asked

  // Nothing pending: nothing tried, no file.
  nfce.chamadas.clear();
  EXPECT_TRUE(envio.EnviaNFCeContingencia({TVendaContingencia{8, false, kChaveConsole, 2}}, qtde));
  EXPECT_EQ(qtde, 0);
  EXPECT_TRUE(envio.ArquivoLog.isEmpty());
  EXPECT_TRUE(nfce.chamadas.isEmpty());
}

TEST_F(ConsVendaSAT, TheCashClosingFindsTheSenderInstalled) {
  TEnvioContingencia* antes = DefineEnvioContingencia(nullptr);
  InstalaEnvioContingenciaNFCe();
  EXPECT_NE(dynamic_cast<TEnvioNFCeContingencia*>(EnvioContingencia()), nullptr);
  DefineEnvioContingencia(antes);
}

}  // namespace
