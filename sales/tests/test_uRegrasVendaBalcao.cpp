// The counter sale's rules on a real database: entries by code, "*" quantity,
// scale label and pseudo-terminal scale; the line with its promotion (and the
// extras' value kept in it); the sale held on one station, taken up on another
// and closed through the counter closing window; sale numbers; the station's
// unfinished sale; cancelling, leaving; a fraction cancelled whole.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "VendaBalcaoFixture.h"
#include "uConfirmacaoSenha.h"
#include "uFuncoes.h"
#include "uMemo.h"
#include "uPDVFechamento.h"
#include "uPesquisavendabalcao.h"
#include "uRegrasVendaBalcao.h"
#include "uVendaSelecao.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

TEST(EntradaBalcao, QuantityCodeAndScaleLabel) {
  // Label of 13: first digit 2, product code of 5, grams of 6, check digit.
  const struct {
    const char* texto;
    const char* codigo;
    double quantidade;
    bool valida, etiqueta, asterisco;
  } casos[] = {
      {"2000150012347", "15", 1.234, true, true, false},
      {"2000160000037", "16", 0.003, true, true, false},
      {" 2*123 ", "123", 2, true, false, true},
      {"1,5*10", "10", 1.5, true, false, true},
      {"*123", "123", 0, false, false, true},
      {"x*123", "123", 0, false, false, true},
      {"3000150123447", "3000150123447", 1, true, false, false},  // another first digit: a plain code
      {"200015012344", "200015012344", 1, true, false, false},    // 12 digits: a plain code
      {"20001A0123447", "1", 0, false, true, false},              // product code not a number
      {"2000150A23447", "15", 0, false, true, false},             // grams not a number
      {"10", "10", 1, true, false, false},
  };
  for (const auto& c : casos) {
    const TEntradaProduto e = LeEntradaProduto(QString::fromLatin1(c.texto), 13, 2, 5);
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(e.valida, c.valida);
    EXPECT_EQ(e.etiqueta, c.etiqueta);
    EXPECT_EQ(e.asterisco, c.asterisco);
    if (c.valida) {
      EXPECT_EQ(e.codigo, QString::fromLatin1(c.codigo));
      EXPECT_NEAR(e.quantidade, c.quantidade, 1e-9);
    }
  }
  // With no label length set, nothing is a label.
  EXPECT_FALSE(LeEntradaProduto(QStringLiteral("2000150012347"), 0, 0, 0).etiqueta);
}

TEST(EntradaBalcao, ScaleReadingsAndTare) {
  EXPECT_EQ(DetalhePesoBalanca(0), "Time out. A balança não respondeu a tempo ou não foi detectado peso (peso zero)");
  EXPECT_EQ(DetalhePesoBalanca(-10), "Sobrepeso");
  EXPECT_EQ(DetalhePesoBalanca(-2), "Peso negativo");
  EXPECT_EQ(DetalhePesoBalanca(-1), "Peso instável. Faça outra leitura");
  EXPECT_TRUE(DetalhePesoBalanca(-9).startsWith(QStringLiteral("Erro de comunicação!")));
  EXPECT_TRUE(DetalhePesoBalanca(-5).startsWith(QStringLiteral("Erro não identificado!")));
  for (auto [tara, esperado] : {std::pair{0.25, 1.0}, std::pair{0.0, 1.25}, std::pair{2.0, 1.25}})
    EXPECT_DOUBLE_EQ(PesoLiquidoBalanca(1.25, tara), esperado) << tara;
}

class RegrasBalcao : public VendaBalcaoFixture {
 protected:
  void Etiquetas() {
    GravaConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOBARRAS"), 13);
    GravaConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOPRODUTO"), 5);
    GravaConfigInteiro(QStringLiteral("EDBALANCACODIGOBARRASDIGITOINICIAL"), 2);
  }
  std::unique_ptr<TRegrasVendaBalcao> Regras(QSqlDatabase c = {}, TServicosMenu* servicos = nullptr) {
    auto r = std::make_unique<TRegrasVendaBalcao>(c.isValid() ? c : db, servicos ? *servicos : *s);
    r->SelecionaTamanho = [this](int, QString& t) {
      t = tamanho;
      return !tamanho.isEmpty();
    };
    return r;
  }
  // Enters the text and, when it is pending, inserts it with the note.
  bool Entra(TRegrasVendaBalcao& r, const QString& texto, const QString& nota = {}, double quantidade = -1) {
    bool direto = false;
    TCampoBalcao foco{};
    if (!r.ValidaInsercaoProduto(texto, direto, foco)) return false;
    if (quantidade >= 0) r.Produto->quantidade = quantidade;
    return r.InsereItemPendente(nota, foco);
  }
  static void Slot(TfrmPDVFechamento& f, int forma, const QString& valor) {
    f.cbFormaPgto[0]->setCurrentIndex(f.cbFormaPgto[0]->findData(forma));
    f.edValorPagamento[0]->setText(valor);
    emit f.edValorPagamento[0]->editingFinished();
  }
  QString tamanho;
};

TEST_F(RegrasBalcao, SaleByCodeLabelAndWeightIsHeldResumedOnAnotherStationAndClosed) {
  Etiquetas();
  Balanca("\x02" "01250" "\x03");  // 1.250 kg on the plate
  auto a = Regras();
  ASSERT_NE(a->Balanca, nullptr);
  EXPECT_FALSE(a->Editando());  // the first product opens the sale

  bool direto = true;
  TCampoBalcao foco{};
  ASSERT_TRUE(a->ValidaInsercaoProduto(QStringLiteral("2*10"), direto, foco));
  EXPECT_FALSE(direto);
  EXPECT_EQ(foco, TCampoBalcao::Quantidade);
  ASSERT_TRUE(a->Editando());
  EXPECT_EQ(a->Venda->nro_venda, 1);
  ASSERT_TRUE(a->InsereItemPendente(QStringLiteral("sem gelo"), foco));
  EXPECT_EQ(foco, TCampoBalcao::Codigo);
  EXPECT_FALSE(a->Produto.has_value());

  // A label of the weighed cheese: its own weight, inserted at once, the scale
  // not asked.
  ASSERT_TRUE(a->ValidaInsercaoProduto(QStringLiteral("2000150012347"), direto, foco));
  EXPECT_TRUE(direto);
  EXPECT_DOUBLE_EQ(a->Produto->quantidade, 1.234);
  ASSERT_TRUE(a->InsereItemPendente({}, foco));

  // The buffet from the scale, less its tare; with neither field open it goes in at once.
  ASSERT_TRUE(a->ValidaInsercaoProduto(QStringLiteral("13"), direto, foco));
  EXPECT_DOUBLE_EQ(a->Produto->quantidade, 1.0);
  EXPECT_FALSE(a->QuantidadeHabilitada);
  EXPECT_TRUE(direto);
  ASSERT_TRUE(a->InsereItemPendente({}, foco));

  const int venda = a->Venda->id_venda;
  EXPECT_EQ(Linhas(venda), "1:10 2x5 -0 +0 =10 s4 sem gelo | 2:15 1.234x40 -0 +0 =49.36 s4 | "
                           "3:13 1x69.9 -0 +0 =69.9 s4");
  EXPECT_DOUBLE_EQ(a->Venda->total_venda, 129.26);
  ASSERT_EQ(a->Itens.size(), 3u);
  ASSERT_EQ(a->Itens[0].detalhes.size(), 1u);
  EXPECT_EQ(a->Itens[0].detalhes[0].texto, "Observações: sem gelo");

  msgs.respostas.push_back(true);
  ASSERT_TRUE(a->SalvarVenda());
  EXPECT_EQ(msgs.mensagens.back().texto, "Deseja realmente colocar esta venda em espera?");
  EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = %1").arg(venda)), "21");
  ASSERT_TRUE(a->Editando());  // a new sale at once
  EXPECT_NE(a->Venda->id_venda, venda);
  EXPECT_EQ(a->Venda->nro_venda, 2);

  const QSqlDatabase c2 = tdb.Open(QStringLiteral("conexao_balcao_2"));
  {
    TServicosMenu s2(c2);
    auto b = Regras(c2, &s2);
    b->Terminal = QStringLiteral("CAIXA2");
    msgs.dialogos.push_back([](QDialog& d) {
      auto& l = dynamic_cast<TfrmPesquisavendabalcao1&>(d);
      EXPECT_EQ(l.windowTitle(), "Pesquisa Vendas Balcão");
      EXPECT_EQ(l.Linhas(), 1);
      l.btFinalizarVenda->click();
    });
    msgs.respostas.push_back(true);  // "Deseja realmente retornar a essa venda?"
    ASSERT_TRUE(b->BuscarVenda());
    ASSERT_TRUE(b->Editando());
    EXPECT_EQ(b->Venda->id_venda, venda);
    EXPECT_EQ(b->Itens.size(), 3u);
    EXPECT_EQ(Um(QStringLiteral("select sit_001, terminal_abertura from venda where ven_001 = %1").arg(venda)),
              "0 CAIXA2");

    msgs.dialogos.push_back([](QDialog& d) {
      auto& f = dynamic_cast<TfrmPDVFechamento&>(d);
      f.ckImprimirCupom->setChecked(false);
      Slot(f, 1, QStringLiteral("130,00"));
      f.btConfirma->click();
    });
    ASSERT_TRUE(b->FecharVenda()) << (msgs.mensagens.empty() ? "" : msgs.mensagens.back().texto.toStdString());
    EXPECT_EQ(Um(QStringLiteral("select sit_001, ven_009 from venda where ven_001 = %1").arg(venda)), "1 129.26");
    // Paid: now the lines go to production.
    EXPECT_EQ(Um(QStringLiteral("select string_agg(ite_011 || ite_012, ' ' order by ite_001) from vendaitem"
                                " where ven_001 = %1").arg(venda)),
              "SS SS SS");
    ASSERT_TRUE(b->Editando());
    EXPECT_NE(b->Venda->id_venda, venda);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_balcao_2"));
}

TEST_F(RegrasBalcao, PromotionRoundsTheLineToWholeCentsPerUnitAndKeepsTheExtras) {
  // 3 x 3,33 = 9,99 less 10 %: 1,00 would leave 8,99, which no unit price of
  // whole cents gives; the discount gives a cent back.
  auto r = Regras();
  ASSERT_TRUE(r->NovoRegistro());
  const int venda = r->Venda->id_venda;
  ASSERT_TRUE(Entra(*r, QStringLiteral("3*123")));
  // The same promotion on a line with 2,50 of extras per unit: its 10 % counts
  // them and the total keeps them.
  tdb.Exec("update promocao set id_material = 12");
  TRegrasVenda dados(db, 1, QStringLiteral("B"));
  TNovaLinhaVenda l;
  l.id_material = 12;
  l.quantidade = 2;
  l.valor_unit = 8;
  l.acrescimo = 5;
  l.opcionais = {1, 2};
  const auto i = dados.InsereLinha(venda, l);
  ASSERT_TRUE(i.has_value());
  EXPECT_EQ(i->nro_item, 2);
  EXPECT_DOUBLE_EQ(i->valor_total, 18.9);
  EXPECT_EQ(Linhas(venda), "1:123 3x3.33 -0.99 +0 =9 s4 | 2:12 2x8 -2.1 +5 =18.9 s4");
  EXPECT_EQ(Um("select id_vendaitem, id_opcional from vendaitemopcional order by 2"), "2 1 | 2 2");
  EXPECT_DOUBLE_EQ(dados.AtualizaTotalVenda(venda), 27.9);
  // A sale closed meanwhile takes no more lines.
  tdb.Exec("update venda set sit_001 = 1");
  EXPECT_FALSE(dados.InsereLinha(venda, l).has_value());
}

TEST_F(RegrasBalcao, SizesHappyHourPriceTableAndRefusals) {
  Etiquetas();
  GravaConfigLogico(QStringLiteral("CKALTERARVALORUNITARIOBALCAO"), true);
  auto r = Regras();
  tamanho = QStringLiteral("G");
  bool direto = false;
  TCampoBalcao foco{};
  ASSERT_TRUE(r->ValidaInsercaoProduto(QStringLiteral("11"), direto, foco));
  EXPECT_EQ(r->Produto->descricao, "Pizza (Grande)");
  EXPECT_DOUBLE_EQ(r->Produto->valor_unit, 50);
  EXPECT_TRUE(r->ValorUnitarioHabilitado);  // the setting and the user's right
  // A happy hour for the counter replaces even the size's price.
  tdb.Exec("update materiais set hh_ativar = true, hh_dia_seg = true, hh_dia_ter = true, hh_dia_qua = true,"
           " hh_dia_qui = true, hh_dia_sex = true, hh_dia_sab = true, hh_dia_dom = true, hh_tipo_balcao = true,"
           " hh_inicial = '00:00', hh_final = '23:59:59', hh_valor = 29.9 where mat_001 = 11");
  ASSERT_TRUE(r->ValidaInsercaoProduto(QStringLiteral("11"), direto, foco));
  EXPECT_EQ(r->Produto->descricao, "Pizza (Grande)");
  EXPECT_DOUBLE_EQ(r->Produto->valor_unit, 29.9);
  // The price picker, where the station offers price tables.
  r->Config.bSelecaoPrecos = true;
  tdb.Exec("update materiais set valor_tabela2 = 5.5 where mat_001 = 10");
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmVendaSelecaoPreco&>(d);
    p.PosicionaLinha(1);
    p.btConfirmar->click();
  });
  ASSERT_TRUE(r->ValidaInsercaoProduto(QStringLiteral("10"), direto, foco));
  EXPECT_DOUBLE_EQ(r->Produto->valor_unit, 5.5);
  r->Config.bSelecaoPrecos = false;

  const struct {
    const char* texto;
    const char* mensagem;
  } recusas[] = {
      {"999", "Produto não encontrado!"},
      {"17", "Produto não encontrado!"},  // inactive: not on sale
      {"*10", "Informações inválidas!"},
      {"20001A0123447", "Informações inválidas!"},
  };
  for (const auto& c : recusas) {
    msgs.mensagens.clear();
    EXPECT_FALSE(r->ValidaInsercaoProduto(QString::fromLatin1(c.texto), direto, foco)) << c.texto;
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.texto;
    EXPECT_FALSE(r->Produto.has_value());
  }
  // A label of a product sold by unit carried a count.
  ASSERT_TRUE(r->ValidaInsercaoProduto(QStringLiteral("2000160000037"), direto, foco));
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 3);
  // Quantity and price outside their ranges are refused, the line stays pending.
  for (auto [q, p, m] : {std::tuple{0.0, 5.0, "Quantidade inválida!"}, std::tuple{1000000.0, 5.0, "Quantidade inválida!"},
                         std::tuple{1.0, 0.0, "Valor unitário inválido!"}}) {
    ASSERT_TRUE(r->ValidaInsercaoProduto(QStringLiteral("10"), direto, foco));
    r->Produto->quantidade = q;
    r->Produto->valor_unit = p;
    msgs.mensagens.clear();
    EXPECT_FALSE(r->InsereItemPendente({}, foco));
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(m)});
    EXPECT_TRUE(r->Produto.has_value());
  }
  EXPECT_EQ(Linhas(r->Venda->id_venda), "");
}

TEST_F(RegrasBalcao, ScaleFailuresEnterNothing) {
  Balanca("");  // the scale never answers
  auto r = Regras();
  bool direto = false;
  TCampoBalcao foco{};
  EXPECT_FALSE(r->ValidaInsercaoProduto(QStringLiteral("13"), direto, foco));
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_TRUE(msgs.mensagens.back().texto.startsWith(QStringLiteral("Não foi possível obter o peso da balança.")) ||
              msgs.mensagens.back().texto.startsWith(QStringLiteral("Erro ao obter o peso da balança!")))
      << msgs.mensagens.back().texto.toStdString();
  EXPECT_FALSE(r->Produto.has_value());
  EXPECT_EQ(foco, TCampoBalcao::Codigo);
  // A reading the component reports as overload.
  ASSERT_TRUE(r->ValidaInsercaoProduto(QStringLiteral("10"), direto, foco));
  r->LePesoBalanca(-10);
  EXPECT_EQ(msgs.Textos().back(), "Não foi possível obter o peso da balança. Detalhes:\r\nSobrepeso");
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 0);
  EXPECT_EQ(Linhas(r->Venda->id_venda), "");
}

TEST_F(RegrasBalcao, NumbersAndTheStationsUnfinishedSale) {
  // Another kind's sale left open on this station is not taken up.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, terminal_abertura) values"
           " (50, 1, 'P', 50, 0, '" + NomeComputador().toStdString() + "')");
  {
    auto r = Regras();
    EXPECT_FALSE(r->Editando());
    ASSERT_TRUE(r->NovoRegistro());
    EXPECT_EQ(r->Venda->nro_venda, 1);
    EXPECT_EQ(r->Venda->id_venda, 51);
    EXPECT_EQ(Um(QStringLiteral("select ven_024, sit_001, ven_023, ven_002, usu_001_1, id_caixa_abertura,"
                                " coalesce(id_vendedor, 0), terminal_abertura = '%1', ven_004 is not null"
                                " from venda where ven_001 = 51").arg(NomeComputador())),
              "B 0 N 0 1 3 0 true true");
    ASSERT_TRUE(Entra(*r, QStringLiteral("10")));
  }
  // The screen closed without leaving (a crash): the next one takes the sale up.
  auto r = Regras();
  ASSERT_TRUE(r->Editando());
  EXPECT_EQ(r->Venda->id_venda, 51);
  EXPECT_EQ(r->Itens.size(), 1u);
  // Leaving with lines asks; No keeps the screen.
  msgs.respostas.push_back(false);
  EXPECT_FALSE(r->PodeSair());
  EXPECT_EQ(msgs.mensagens.back().texto, "A venda atual está em aberto, gostaria de cancelar?");
  EXPECT_EQ(msgs.mensagens.back().padrao, BotaoPadrao::Nao);
  // Closing it would open sale number 2; a sale left without lines is removed silently.
  r->FechaVendaAtual();
  ASSERT_TRUE(r->NovoRegistro());
  EXPECT_EQ(r->Venda->nro_venda, 2);
  const int vazia = r->Venda->id_venda;
  msgs.mensagens.clear();
  EXPECT_TRUE(r->PodeSair());
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 = %1").arg(vazia)), "0");
}

TEST_F(RegrasBalcao, SalespersonIsRequiredToOpenASale) {
  GravaConfigLogico(QStringLiteral("CKEXIGEVENDEDORBALCAO"), true);
  auto r = Regras();
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  EXPECT_FALSE(r->AberturaVenda());
  EXPECT_EQ(msgs.Textos().back(), "Para iniciar uma nova venda, é necessário informar o vendedor!");
  EXPECT_EQ(Um("select count(*) from venda"), "0");
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmVendaSelecaoVendedor&>(d).btConfirmar->click(); });
  ASSERT_TRUE(r->AberturaVenda());
  EXPECT_EQ(r->Venda->id_vendedor, 3);
  msgs.mensagens.clear();
  EXPECT_FALSE(r->AberturaVenda());
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Venda já encontra-se aberta!")});
}

TEST_F(RegrasBalcao, HoldAndResumeRules) {
  auto r = Regras();
  // Nothing to hold.
  EXPECT_FALSE(r->SalvarVenda());
  EXPECT_EQ(msgs.mensagens.back().texto, "Não existe venda para ser fechada!, Por favor inicie uma venda");
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Pergunta);
  ASSERT_TRUE(r->NovoRegistro());
  msgs.respostas.push_back(true);
  EXPECT_FALSE(r->SalvarVenda());  // no lines: nothing held
  EXPECT_EQ(Um("select count(*) from venda where sit_001 = 21"), "0");
  // With lines the list is not even offered.
  ASSERT_TRUE(Entra(*r, QStringLiteral("10")));
  EXPECT_FALSE(r->BuscarVenda());
  msgs.respostas.push_back(true);
  ASSERT_TRUE(r->SalvarVenda());
  const int vazia = r->Venda->id_venda;

  // Two stations choose the same held sale: the second finds it taken.
  TfrmPesquisavendabalcao1 l1(nullptr, QStringLiteral("CAIXA1")), l2(nullptr, QStringLiteral("CAIXA2"));
  l1.show();
  l2.show();
  msgs.respostas.push_back(true);
  l1.btFinalizarVendaClick();
  EXPECT_EQ(l1.Tag, 1);
  msgs.respostas.push_back(true);
  l2.btFinalizarVendaClick();
  EXPECT_EQ(l2.Tag, 0);
  EXPECT_EQ(msgs.Textos().back(), "Esta venda não está mais em espera!");
  EXPECT_EQ(l2.Linhas(), 0);
  msgs.mensagens.clear();
  l2.btFinalizarVendaClick();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Não existe vendas a serem fechadas! ")});
  EXPECT_EQ(Um(QStringLiteral("select terminal_abertura from venda where ven_001 = %1").arg(l1.ven_001)), "CAIXA1");

  // Taking a held sale up replaces (and removes) the empty sale.
  tdb.Exec(QStringLiteral("update venda set sit_001 = 21 where ven_001 = %1").arg(l1.ven_001).toStdString());
  r->SelecionaVendaEmEspera = [&] {
    EXPECT_TRUE(TRegrasVenda(db, 1, QStringLiteral("B")).RetomaVenda(l1.ven_001, r->Terminal));
    return l1.ven_001;
  };
  ASSERT_TRUE(r->BuscarVenda());
  EXPECT_EQ(r->Venda->id_venda, l1.ven_001);
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 = %1").arg(vazia)), "0");
}

TEST_F(RegrasBalcao, CancellingTheSale) {
  auto r = Regras();
  // A sale without lines is simply removed.
  ASSERT_TRUE(r->NovoRegistro());
  const int vazia = r->Venda->id_venda;
  ASSERT_TRUE(r->CancelarVenda());
  EXPECT_EQ(msgs.Textos().back(), "Venda cancelada com sucesso!");
  EXPECT_FALSE(r->Editando());
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 = %1").arg(vazia)), "0");

  // With lines, a cashier without the right needs a supervisor; refused, the
  // sale stays.
  ASSERT_TRUE(Entra(*r, QStringLiteral("10")));
  const int venda = r->Venda->id_venda;
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  EXPECT_FALSE(r->CancelarVenda());
  EXPECT_TRUE(r->Editando());
  EXPECT_FALSE(r->b_flag_venda_cancelada);
  msgs.dialogos.push_back([](QDialog& d) {
    auto& c = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    EXPECT_EQ(c.campo_permissao, "b_cancelamento_balcao");
    c.edUsuario->setText(QStringLiteral("vera"));
    c.edSenha->setText(QStringLiteral("chefe"));
    c.btConfirma->click();
  });
  msgs.dialogos.push_back([](QDialog& d) {  // the justification
    auto& m = dynamic_cast<TfrmMemo&>(d);
    m.Memo1->setPlainText(QStringLiteral("cliente desistiu"));
    m.btConfirma->click();
  });
  ASSERT_TRUE(r->CancelarVenda()) << msgs.Textos().back().toStdString();
  EXPECT_TRUE(r->b_flag_venda_cancelada);
  EXPECT_FALSE(r->Editando());  // no new sale on this screen
  EXPECT_EQ(Um(QStringLiteral("select sit_001, usu_001_3 from venda where ven_001 = %1").arg(venda)), "2 2");
}

TEST_F(RegrasBalcao, FractionGoesInAsOneCompositionAndIsCancelledWhole) {
  auto r = Regras();
  ASSERT_TRUE(Entra(*r, QStringLiteral("10")));
  r->ComporFracionado = [] {
    TRegrasItemFracionado f(true, false);
    TParteFracionada a, b;
    a.id_material = 11;
    a.valor_unit = 40;
    a.tamanho = QStringLiteral("M");
    b.id_material = 123;
    b.valor_unit = 30;
    f.Adiciona(a);
    f.Adiciona(b);
    return std::optional{f.cdsItens};
  };
  ASSERT_TRUE(r->InsereFracionado());
  const int venda = r->Venda->id_venda;
  EXPECT_EQ(Um(QStringLiteral("select ite_001, mat_001, ite_002, ite_005, item_fracionado from vendaitem"
                              " where ven_001 = %1 order by 1").arg(venda)),
            "1 10 1 5 0 | 2 11 0.5 20 1 | 3 123 0.5 20 1");
  EXPECT_DOUBLE_EQ(r->Venda->total_venda, 45);
  TRegrasVenda dados(db, 1, QStringLiteral("B"));
  EXPECT_EQ(dados.ItemFracionado(venda, 3), 1);
  EXPECT_EQ(dados.CancelaLinha(venda, 3, 2, QStringLiteral("Cancelamento item  - Balcão Touch")), 2);
  // Both halves are charged the larger price.
  EXPECT_EQ(Linhas(venda), "1:10 1x5 -0 +0 =5 s4 | 2:11 0.5x40 -0 +0 =20 s2 Cancelamento item  - Balcão Touch | "
                           "3:123 0.5x40 -0 +0 =20 s2 Cancelamento item  - Balcão Touch");
  EXPECT_EQ(Um(QStringLiteral("select distinct id_usuario_cancelamento from vendaitem where sit_001 = 2")), "2");
  EXPECT_DOUBLE_EQ(dados.AtualizaTotalVenda(venda), 5);
  // A line of no composition goes alone.
  EXPECT_EQ(dados.CancelaLinha(venda, 1, 1, QStringLiteral("x")), 1);
}

}  // namespace
