// The cards a coupon charges itself, through the TEF component and the fake
// payment manager: the cash first, the cards registered and the coupon closed
// by the component, the vouchers with their pauses, the record of each card in
// its closing payment row, a declined card undoing the coupon and the cards
// before it, and a retry that never charges again.
#include "GerarECFTeste.h"
#include "uVersaoArquivo.h"

namespace {

using ecfteste::GerarECFTeste;

// What the printer was asked while the coupon was paid and closed.
struct Visto {
  std::vector<std::string> pagamentos;  // "index value"
  std::string observacao;
};

class CartoesECF : public GerarECFTeste {
 protected:
  void Observa(GerarECF& g, Visto& v) {
    Prepara(g);
    TECF* e = g.FVURuECF.get();
    e->EventosEfetuaPagamento.OnAntes = [&v](const std::string& indice, double valor, const AnsiString&, bool) {
      v.pagamentos.push_back(indice + " " + FormatFloat("0.00", valor, FormatoBrasileiro()));
    };
    e->EventosFechaCupom.OnAntes = [&v](const AnsiString& obs, int) { v.observacao = obs; };
  }
  QString Tef(int venda) {
    return Um(QStringLiteral("select string_agg(it.ite_003 || ':' || coalesce(it.tef_transacao, '-') || ':'"
                             " || coalesce(it.tef_confirmacao, '-') || ':' || coalesce(it.tef_rede, '-') || ':'"
                             " || coalesce(it.tef_campo_11, '-'), ' ' order by it.ite_001)"
                             " from encerravendaitem it join encerravenda e on e.enc_001 = it.enc_001"
                             " and e.emp_001 = it.emp_001 join formapgto f on f.for_001 = it.id_formapgto"
                             " and f.emp_001 = it.emp_001 where e.ven_001 = %1 and f.b_tef")
                  .arg(venda));
  }
  // The NSU of each card the manager was told to confirm, with the
  // identification of the CRT that charged it, in order.
  std::vector<std::pair<std::string, std::string>> Aprovados() {
    std::vector<std::string> ids, nsus;
    for (const auto& q : gerenciador->Requisicoes()) {
      if (q.header == "CRT") ids.push_back(q.id);
      if (q.header == "CNF") nsus.push_back(q.campos.value("012-000", ""));
    }
    std::vector<std::pair<std::string, std::string>> r;
    for (std::size_t i = 0; i < nsus.size() && i < ids.size(); ++i) r.push_back({nsus[i], ids[i]});
    return r;
  }
  int Cancelados() {
    TECF e;
    return QString::fromStdString(e.GetNumCFC()).toInt();
  }
  // The coupon was cancelled (one more than `antes`), the printer is free and
  // the sale is still open, without a coupon.
  void CupomCanceladoVendaEmAberto(int venda, int antes) {
    EXPECT_EQ(Cancelados(), antes + 1);
    {
      TECF e;
      EXPECT_EQ(e.GetEstado(), estLivre);
    }
    EXPECT_EQ(Um(QStringLiteral("select coalesce(numero_cupom, 0) || '|' || sit_001 from venda where ven_001 = %1")
                     .arg(venda)),
              QStringLiteral("0|0"));
  }
  // The manager stopped and its folders and log gone, for the next case.
  void SemGerenciador() {
    gerenciador.reset();
    QDir(dir.path() + QStringLiteral("/req")).removeRecursively();
    QDir(dir.path() + QStringLiteral("/resp")).removeRecursively();
    QFile::remove(dir.path() + QStringLiteral("/log.jsonl"));
  }
};

const nlohmann::json kAprovaComCampo11 = {{"CRT", {{{"campos", {{"011-000", "10"}}}}}}};

TEST_F(CartoesECF, CartaoSemAprovacaoPagoPeloCRTDepoisDoDinheiro) {
  Gerenciador(kAprovaComCampo11);
  Visto v;
  emissor.OnCriar = [&](GerarECF& g) { Observa(g, v); };
  const int antes = COO();
  // The card comes first in the closing; the cash is registered first anyway.
  const TResultadoEncerramento r = FechaComCartoes(60, {{1, 2, 20.00}}, 5.00, {15.00}, true);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(r.fiscal.mensagem, QString());
  // The coupon, then its card voucher, a document of its own.
  EXPECT_EQ(COO(), antes + 2);
  EXPECT_EQ(r.fiscal.numero, antes + 1);
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
  // Cash by the emitter, the card by the component once approved; the coupon
  // closed with the session's text.
  EXPECT_EQ(v.pagamentos, (std::vector<std::string>{"01 5,00", "02 15,00"}));
  EXPECT_TRUE(v.observacao.ends_with("\nObrigado")) << v.observacao;
  // Two copies of the voucher: between them the paper is fed and cut (the
  // 200 ms after the cut), and the copy is given 3 s to be torn off, with
  // nothing shown.
  EXPECT_EQ(pausas, (std::vector<int>{200, 3000}));
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.at(0).texto.toStdString();
  const auto aprovados = Aprovados();
  ASSERT_EQ(aprovados.size(), 1u);
  EXPECT_EQ(Tef(60), QStringLiteral("15.00:%1:CRT ID: %2:REDETESTE:10")
                         .arg(QString::fromStdString(aprovados[0].first), QString::fromStdString(aprovados[0].second)));
  EXPECT_EQ(Um("select numero_cupom || '|' || tipofiscal || '|' || sit_001 from venda where ven_001 = 60"),
            QStringLiteral("%1|ECF|1").arg(antes + 1));
}

// Cash with change and a card the coupon charges: the component closes the
// coupon once the card covers the balance, so the cash goes in net of its
// change, whichever the cashier paid first; the card is charged its own amount.
TEST_F(CartoesECF, DinheiroComTrocoEUmCartaoFechamOCupom) {
  for (const bool cartaoPrimeiro : {false, true}) {
    SCOPED_TRACE(cartaoPrimeiro);
    const int venda = cartaoPrimeiro ? 62 : 61;
    Gerenciador();
    const std::string pedidos = gerenciador->Headers();
    Visto v;
    emissor.OnCriar = [&](GerarECF& g) { Observa(g, v); };
    const int antes = COO();
    const TResultadoEncerramento r = FechaComCartoes(venda, {{1, 2, 142.00}}, 110.00, {42.00}, cartaoPrimeiro, 10.00);
    ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
    ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
    EXPECT_EQ(r.fiscal.numero, antes + 1);
    EXPECT_EQ(v.pagamentos, (std::vector<std::string>{"01 100,00", "02 42,00"}));
    // One card charged and confirmed by this closing.
    EXPECT_EQ(gerenciador->Headers(), (pedidos.empty() ? "" : pedidos + " ") + "CRT CNF");
    EXPECT_EQ(Tef(venda).left(6), QStringLiteral("42.00:"));
    EXPECT_EQ(Um(QStringLiteral("select numero_cupom || '|' || sit_001 from venda where ven_001 = %1").arg(venda)),
              QStringLiteral("%1|1").arg(antes + 1));
  }
}

TEST_F(CartoesECF, DoisCartoesNoMesmoIndiceSomadosNumPagamento) {
  Gerenciador();
  Visto v;
  emissor.OnCriar = [&](GerarECF& g) { Observa(g, v); };
  const TResultadoEncerramento r = FechaComCartoes(61, {{1, 2, 20.00}}, 0, {8.00, 12.00});
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString() << r.recusa.toStdString();
  // The manager takes a card only once the one before it is confirmed.
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF CRT CNF");
  EXPECT_EQ(v.pagamentos, (std::vector<std::string>{"02 20,00"}));
  // Each card's own row carries its own transaction.
  const auto a = Aprovados();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(Tef(61).toStdString(), QStringLiteral("8.00:%1:CRT ID: %2:REDETESTE: 12.00:%3:CRT ID: %4:REDETESTE:")
                         .arg(QString::fromStdString(a[0].first), QString::fromStdString(a[0].second),
                              QString::fromStdString(a[1].first), QString::fromStdString(a[1].second))
                                .toStdString());
  EXPECT_TRUE(msgs.mensagens.empty());
}

// A card declined: the coupon goes and so does any card approved before it,
// without a question; the sale waits, nothing recorded.
TEST_F(CartoesECF, CartaoRecusadoCancelaCupomECartoesAnteriores) {
  const struct {
    const char* nome;
    std::vector<double> cartoes;
    nlohmann::json roteiro;
    const char* headers;
  } casos[] = {
      // The manager takes the first card as confirmed when the second starts,
      // so the first is undone by a cancellation (CNC), itself confirmed.
      {"segundo recusado", {8.00, 12.00}, {{"CRT", {{{"resp", "aprovada"}}, {{"resp", "recusada"}}}}},
       "CRT CNF CRT CNC CNF"},
      {"único recusado", {20.00}, {{"CRT", {{{"resp", "recusada"}}}}}, "CRT"},
  };
  int venda = 62;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Gerenciador(c.roteiro);
    emissor.OnCriar = [this](GerarECF& g) { Prepara(g); };
    msgs.mensagens.clear();
    const int coo = COO(), cancelados = Cancelados();
    const TResultadoEncerramento r = FechaComCartoes(venda, {{1, 2, 20.00}}, 0, c.cartoes);
    EXPECT_FALSE(r.fiscal.emitido);
    EXPECT_TRUE(r.fiscal.mensagem.startsWith(QStringLiteral("Erro : Operação TEF cancelada!\r\nStatus do ECF: ")))
        << r.fiscal.mensagem.toStdString();
    EXPECT_EQ(gerenciador->Headers(), c.headers);
    // The cancellation undoes the first card's own transaction.
    for (const auto& q : gerenciador->Requisicoes()) {
      if (q.header == "CNC") {
        EXPECT_EQ(q.campos.value("012-000", ""), Aprovados().at(0).first);
      }
    }
    for (const auto& m : msgs.mensagens) EXPECT_FALSE(m.pergunta) << m.texto.toStdString();
    EXPECT_GT(COO(), coo);                    // the coupon opened...
    CupomCanceladoVendaEmAberto(venda, cancelados);  // ...and cancelled
    SemGerenciador();
    ++venda;
  }
}

// A card approved for another amount than its line: the coupon is paid by the
// closing's lines, so nothing of it is registered on the printer; the coupon
// and the card go (the card undone at the manager, never confirmed), and the
// message says what the card approved.
TEST_F(CartoesECF, CartaoAprovadoEmOutroValorCancelaCupomEDesfaz) {
  const struct {
    const char* aprovado;  // 003-000, in cents
    const char* mensagem;
  } casos[] = {
      {"1500", "Erro : O cartão aprovou R$ 15,00 do pagamento de R$ 20,00; a transação foi desfeita."},
      {"0", "Erro : O gerenciador TEF_DIAL aprovou R$ 0,00 para um pagamento de R$ 20,00; a transação foi desfeita."},
      {"2500", "Erro : O gerenciador TEF_DIAL aprovou R$ 25,00 para um pagamento de R$ 20,00; a transação foi"
               " desfeita."},
  };
  int venda = 64;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.aprovado);
    Gerenciador({{"CRT", {{{"campos", {{"003-000", c.aprovado}}}}}}});
    Visto v;
    emissor.OnCriar = [&](GerarECF& g) { Observa(g, v); };
    msgs.mensagens.clear();
    const int cancelados = Cancelados();
    const TResultadoEncerramento r = FechaComCartoes(venda, {{1, 2, 20.00}}, 0, {20.00});
    EXPECT_FALSE(r.fiscal.emitido);
    EXPECT_TRUE(r.fiscal.mensagem.startsWith(QString::fromUtf8(c.mensagem) + QStringLiteral("\r\nStatus do ECF: ")))
        << r.fiscal.mensagem.toStdString();
    EXPECT_EQ(gerenciador->Headers(), "CRT NCN");
    EXPECT_TRUE(v.pagamentos.empty());
    CupomCanceladoVendaEmAberto(venda, cancelados);
    SemGerenciador();
    ++venda;
  }
}

struct MorteCartao {};

// The station dies once the printer closed the coupon a card paid: the card
// was confirmed and recorded at once, so the retry records the coupon from
// the printer and charges nothing.
TEST_F(CartoesECF, RetornoDepoisDoCupomFechadoNaoCobraDeNovo) {
  Gerenciador();
  emissor.OnCriar = [this](GerarECF& g) {
    Prepara(g);
    g.OnCupomFechado = [](int) { throw MorteCartao{}; };
  };
  const int antes = COO();
  EXPECT_THROW(FechaComCartoes(70, {{1, 1, 10.00}}, 0, {10.00}), MorteCartao);
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
  EXPECT_NE(Tef(70).indexOf(QStringLiteral(":CRT ID: ")), -1) << Tef(70).toStdString();
  // Its connection goes with it.
  Reinicia();
  emissor.OnCriar = [this](GerarECF& g) { Prepara(g); };
  const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(Dados(70, 10, 0, {10.00}));
  EXPECT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
  EXPECT_EQ(COO(), antes + 2);  // the coupon and its voucher, nothing more
  EXPECT_EQ(Um("select numero_cupom || '|' || sit_001 from venda where ven_001 = 70"),
            QStringLiteral("%1|1").arg(antes + 1));
}

// The record of a confirmed card fails: the coupon the card closed stands and
// is recorded, the failure a warning; nothing is printed twice.
TEST_F(CartoesECF, RegistroDoCartaoQueFalhaNaoDesfazOCupom) {
  Gerenciador();
  emissor.OnCriar = [this](GerarECF& g) { Prepara(g); };
  tdb.Exec(
      "create function falha_tef() returns trigger language plpgsql as $$ begin"
      " if new.tef_transacao is not null then raise exception 'disco cheio'; end if; return new; end $$;"
      "create trigger falha_tef before update on encerravendaitem for each row execute function falha_tef();");
  const int antes = COO();
  const TResultadoEncerramento r = FechaComCartoes(71, {{1, 1, 10.00}}, 0, {10.00});
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  EXPECT_TRUE(r.fiscal.emitido);
  EXPECT_NE(r.fiscal.mensagem.indexOf(QStringLiteral("disco cheio")), -1) << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(COO(), antes + 2);
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
  EXPECT_EQ(Um("select numero_cupom || '|' || tipofiscal from venda where ven_001 = 71"),
            QStringLiteral("%1|ECF").arg(antes + 1));
}

// The printer refuses to close the coupon the card paid: the operator is asked
// to try again; Yes closes it, No cancels the coupon and undoes the card.
TEST_F(CartoesECF, ImpressoraQueRecusaFecharPerguntaSeTentaDeNovo) {
  const struct {
    bool sim;
    bool emitido;
    const char* headers;
  } casos[] = {{true, true, "CRT CNF"}, {false, false, "CRT NCN"}};
  int venda = 75;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sim);
    Gerenciador();
    int falhas = 1;
    emissor.OnCriar = [&](GerarECF& g) {
      Prepara(g);
      g.FVURuECF->EventosFechaCupom.OnAntes = [&falhas](const AnsiString&, int) {
        if (falhas-- > 0) throw Exception("Tampa aberta");
      };
    };
    msgs.mensagens.clear();
    msgs.respostas = {c.sim};
    const TResultadoEncerramento r = FechaComCartoes(venda, {{1, 1, 10.00}}, 0, {10.00});
    EXPECT_EQ(r.fiscal.emitido, c.emitido) << r.fiscal.mensagem.toStdString();
    EXPECT_EQ(gerenciador->Headers(), c.headers);
    // One question; after a No the manager's word on the undone card follows.
    ASSERT_FALSE(msgs.mensagens.empty());
    EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Erro na impressão.\r\nDeseja tentar novamente ?"));
    EXPECT_EQ(std::count_if(msgs.mensagens.begin(), msgs.mensagens.end(), [](const auto& m) { return m.pergunta; }),
              1);
    {
      TECF e;
      EXPECT_EQ(e.GetEstado(), estLivre);
    }
    EXPECT_EQ(Um(QStringLiteral("select coalesce(tipofiscal, '-') from venda where ven_001 = %1").arg(venda)),
              c.emitido ? QStringLiteral("ECF") : QStringLiteral("-"));
    gerenciador.reset();
    QDir(dir.path() + QStringLiteral("/req")).removeRecursively();
    QDir(dir.path() + QStringLiteral("/resp")).removeRecursively();
    QFile::remove(dir.path() + QStringLiteral("/log.jsonl"));
    ++venda;
  }
}

// The voucher of a card will not print and the operator gives up: the closed
// coupon is cancelled with the card, and the sale waits with no coupon.
TEST_F(CartoesECF, ComprovanteQueNaoImprimeCancelaOCupomFechado) {
  Gerenciador();
  emissor.OnCriar = [this](GerarECF& g) {
    Prepara(g);
    g.FVURuECF->EventosAbreCupomVinculado.OnAntes = [] { throw Exception("Sem papel"); };
    g.FVURuECF->EventosAbreRelatorioGerencial.OnAntes = [](int) { throw Exception("Sem papel"); };
  };
  msgs.respostas = {false};
  const int cancelados = Cancelados();
  const TResultadoEncerramento r = FechaComCartoes(77, {{1, 1, 10.00}}, 0, {10.00});
  EXPECT_FALSE(r.fiscal.emitido);
  EXPECT_TRUE(r.fiscal.mensagem.startsWith(QStringLiteral("Erro : Operação TEF cancelada!")))
      << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(gerenciador->Headers(), "CRT NCN");
  EXPECT_EQ(Cancelados(), cancelados + 1);
  EXPECT_EQ(Um("select coalesce(numero_cupom, 0) || '|' || coalesce(tipofiscal, '-') || '|' || sit_001"
               " from venda where ven_001 = 77"),
            QStringLiteral("0|-|0"));
}

// A card a dead station left approved but unconfirmed at the manager is
// settled at the next start by what the database says of its coupon: the
// coupon recorded as issued keeps the card (and its payment row records it),
// a claim still unsettled keeps it waiting, anything else undoes it.
TEST_F(CartoesECF, CartaoPendenteDeEstacaoMortaPeloQueOBancoDiz) {
  const struct {
    const char* nome;
    bool cupomGravado, reservaAberta;
    const char* headers;
  } casos[] = {
      {"cupom gravado", true, false, "CRT CNF"},
      {"reserva por resolver", false, true, "CRT"},
      {"nada gravado", false, false, "CRT NCN"},
  };
  int venda = 100;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Gerenciador();
    // A sale closed with its card line left unpaid by the manager.
    TDadosEncerramento d = Dados(venda, 10, 0, {10.00});
    tdb.Exec(QStringLiteral("update formapgto set b_tef = true where for_001 = 2;"
                            "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values"
                            " (%1, 1, 'B', %1, 0, 10);"
                            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                            " sit_001) values (1, %1, 1, 1, 1, 10, 10, 4);")
                 .arg(venda)
                 .toStdString());
    d.documento = TDocumentoFiscal::Nenhum;
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
    // The station charges the card on its coupon and dies before confirming.
    std::string coo;
    {
      GerarECF g;
      Prepara(g);
      TECF& e = *g.FVURuECF;
      e.AbreCupom();
      e.VendeItem("1", "Refrigerante", "18.00", 1, 10, 0, "UN", "$", "D", -1);
      e.SubtotalizaCupom(0);
      coo = e.GetNumCupom();
      g.FVURuTef->SetAutoFinalizarCupom(false);
      g.FVURuTef->Inicializar(gpTefDial);
      ASSERT_TRUE(g.FVURuTef->CRT(10, "02", coo, 0));
      e.CancelaCupom();
    }
    if (c.cupomGravado)
      tdb.Exec(QStringLiteral("update venda set tipofiscal = 'ECF', numero_cupom = %1 where ven_001 = %2")
                   .arg(QString::fromStdString(coo))
                   .arg(venda)
                   .toStdString());
    if (c.reservaAberta)
      tdb.Exec(QStringLiteral("insert into encerramento_reserva (id_empresa, id_venda, enc_001, tipofiscal, pid,"
                              " inicio_sessao, modo_pdv, aguarda_liberacao, valor_venda, acrescimos, descontos,"
                              " ecf_coo) values (1, %1, 1, 'ECF', 1, now(), false, false, 10, 0, 0, %2)")
                   .arg(venda)
                   .arg(QString::fromStdString(coo))
                   .toStdString());
    {
      GerarECF g;
      Prepara(g);
      g.FVURuTef->Inicializar(gpTefDial);
    }
    EXPECT_EQ(gerenciador->Headers(), c.headers);
    EXPECT_EQ(Tef(venda).contains(QStringLiteral(":CRT ID: ")), c.cupomGravado) << Tef(venda).toStdString();
    gerenciador.reset();
    for (const char* pasta : {"/req", "/resp", "/backup"}) QDir(dir.path() + QLatin1String(pasta)).removeRecursively();
    QFile::remove(dir.path() + QStringLiteral("/log.jsonl"));
    ++venda;
  }
}

// The handlers' answers that no coupon shows: the printer's state letters and
// balance, and which questions reach the operator.
TEST_F(CartoesECF, RespostasDosEventosDoTEF) {
  GerarECF g;
  Prepara(g);
  TECF& e = *g.FVURuECF;
  std::string r;
  g.VURuTEFDInfoECF(ineEstadoECF, r);
  EXPECT_EQ(r, "L");
  e.AbreCupom();
  g.VURuTEFDInfoECF(ineEstadoECF, r);
  EXPECT_EQ(r, "V");
  e.VendeItem("1", "Refrigerante", "18.00", 2, 5.25, 0, "UN", "$", "D", -1);
  e.SubtotalizaCupom(0);
  e.EfetuaPagamento("01", 4.00);
  g.VURuTEFDInfoECF(ineEstadoECF, r);
  EXPECT_EQ(r, "P");
  Currency v;
  g.VURuTEFDInfoECFValor(ineSubTotal, v);
  EXPECT_EQ(v, Currency::FromRaw(65000));
  g.VURuTEFDInfoECFValor(ineTotalAPagar, v);
  EXPECT_EQ(v, Currency());
  // A transaction cancelled with the coupon still open takes the coupon.
  g.VURuTEFDAntesCancelarTransacao(nullptr);
  EXPECT_EQ(e.GetEstado(), estLivre);

  // The component's "another form?" is answered No unseen; any other question
  // is the operator's.
  TModalResult m = 0;
  g.VURuTEFDExibeMsg(opmYesNo, "Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?", m);
  EXPECT_EQ(m, mrNo);
  EXPECT_TRUE(msgs.mensagens.empty());
  for (bool sim : {true, false}) {
    msgs.respostas.push_back(sim);
    m = 0;
    g.VURuTEFDExibeMsg(opmYesNo, "Erro na impressão.\r\nDeseja tentar novamente ?", m);
    EXPECT_EQ(m, sim ? mrYes : mrNo);
  }
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].titulo, QStringLiteral("Atenção"));
  // A refusal inside a printer event is a 0, never an exception.
  int ret = -1;
  g.VURuTEFDComandaECF(opeFechaCupom, nullptr, ret);
  EXPECT_EQ(ret, 0);
  EXPECT_FALSE(g.erroECFTef.isEmpty());
}

TEST_F(CartoesECF, ConfiguracaoDoTEFDaEstacao) {
  {
    TTEF t;
    EXPECT_EQ(t.tipo_tef, gpTefDial);  // cbTEFGP missing
    EXPECT_TRUE(t.MultiplosCartoes());
    EXPECT_TRUE(t.AutoAtivarGP);
    EXPECT_TRUE(t.CHQEmGerencial);
    EXPECT_FALSE(t.AutoEfetuarPagamento());
    EXPECT_TRUE(t.AutoFinalizarCupom());
    EXPECT_EQ(t.NumVias(), 2);
    EXPECT_EQ(t.EsperaSTS(), 7);
    EXPECT_DOUBLE_EQ(t.TrocoMaximo, 0);
    EXPECT_TRUE(t.SuportaSaque);
    EXPECT_TRUE(t.SuportaDesconto);
  }
  DefinePreparaTEF({});
  SessaoAtual.sSoftwareHouse = QStringLiteral("  Casa do Software ");
  TArquivoConfiguracao a(dir.path() + QStringLiteral("/CONF/CONFIGURACAO.XML"));
  a.Carrega();
  a.GravaInteiro(QStringLiteral("cbTEFGP"), gpCliSiTef);
  a.GravaInteiro(QStringLiteral("edTEFEsperaSleep"), 120);
  a.GravaInteiro(QStringLiteral("edTEFEsperaSTS"), 11);
  a.GravaReal(QStringLiteral("edTEFValorMaxSaque"), 50.5);
  a.GravaLogico(QStringLiteral("ckTEFSuportaSaque"), false);
  a.GravaLogico(QStringLiteral("ckTEFSuportaDesconto"), false);
  a.Salva();
  TTEF t;
  EXPECT_EQ(t.tipo_tef, gpCliSiTef);
  EXPECT_EQ(t.EsperaSleep(), 120);
  EXPECT_EQ(t.EsperaSTS(), 11);
  EXPECT_DOUBLE_EQ(t.TrocoMaximo, 50.5);
  EXPECT_FALSE(t.SuportaSaque);
  EXPECT_FALSE(t.SuportaDesconto);
  EXPECT_EQ(t.Identificacao().RazaoSocial(), "Casa do Software");
  EXPECT_EQ(t.Identificacao().VersaoAplicacao(), VersaoArquivo().toStdString());
}

}  // namespace
