// The touch counter's rules: the numeric keypad's editing, paging, brand
// texts; on a real database the category tiles, a touched product with its
// default size, size picker and happy hour, a weighed product typed by hand, a
// line with optionals (their value in the total, also under a promotion), a
// fractional composition cancelled whole from its line's button, the closing
// through the table closing window, and the CF-e shortcut of this station's
// newest closed sale.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "uConexaoPrincipal.h"
#include "VendaBalcaoFixture.h"
#include "uControleMesaFechamento.h"
#include "uFuncoes.h"
#include "uRegrasVendaBalcaoTouch.h"
#include "uServicosFechamento.h"
#include "uVendaSelecao.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

TEST(TecladoBalcaoTouch, DigitsReplaceTheSelectionOrGoInAtTheCaret) {
  const struct {
    const char* texto;
    int inicio, tamanho;
    char tecla;
    const char* novo;  // nullptr: nothing changes
    int cursor;
  } casos[] = {
      {"1,000", 0, 5, '2', "2", 1},         // all selected: replaced
      {"2,000", 1, 0, '5', "25,000", 2},    // caret after the 2: inserted
      {"12,50", 1, 0, '3', "132,50", 2},
      {"1,000", 2, 2, '7', "1,7", 3},       // a selection takes the rest of the text with it
      {"", 0, 0, '4', "4", 1},
      {"1,000", 1, 0, ',', "1,000", 2},     // before the comma: on to the decimals
      {"1,000", 3, 0, ',', nullptr, 0},     // after it: nothing
      {"10", 1, 0, ',', nullptr, 0},        // no comma to go past
      {"1,000", 0, 0, 'a', nullptr, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto + std::string(" ") + c.tecla);
    const auto r = AplicaTeclaNumerica(QString::fromLatin1(c.texto), c.inicio, c.tamanho, QLatin1Char(c.tecla));
    ASSERT_EQ(r.has_value(), c.novo != nullptr);
    if (!r) continue;
    EXPECT_EQ(r->texto, QString::fromLatin1(c.novo));
    EXPECT_EQ(r->cursor, c.cursor);
  }
}

TEST(TecladoBalcaoTouch, PagingAndBrandTexts) {
  EXPECT_EQ(PaginaTiles(0, 30, 9), 9);
  EXPECT_EQ(PaginaTiles(25, 30, 9), 29);
  EXPECT_EQ(PaginaTiles(5, 30, -12), 0);
  EXPECT_EQ(PaginaTiles(0, 0, 9), -1);
  const auto s = TextosMarcaTouch(QStringLiteral("sarnel"));
  ASSERT_TRUE(s.has_value());
  EXPECT_FALSE(s->caption.isEmpty());
  EXPECT_FALSE(s->info2.isEmpty());
  const auto q = TextosMarcaTouch(QStringLiteral("QUORVI"));
  ASSERT_TRUE(q.has_value());
  EXPECT_TRUE(q->caption.isEmpty());  // the screen keeps its own caption
  EXPECT_FALSE(q->site.isEmpty());
  EXPECT_FALSE(TextosMarcaTouch(QStringLiteral("BAR DO ZÉ")).has_value());
}

class EmissorBalcaoTouch final : public TEmissorFiscal {
 public:
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int, const QString&) override {
    QSqlDatabase c = ConexaoPrincipal();
    vendas.push_back(id_venda);
    TResultadoFiscal r;
    r.emitido = !recusa;
    r.codigoRet = recusa ? 1999 : 0;
    r.mensagem = recusa ? QStringLiteral("Rejeitado") : QString();
    if (r.emitido) {
      QSqlQuery q(c);
      q.prepare(QStringLiteral("update venda set tipofiscal = ? where ven_001 = ?"));
      q.addBindValue(TipoFiscal(documento));
      q.addBindValue(id_venda);
      q.exec();
    }
    return r;
  }
  std::vector<int> vendas;
  bool recusa = false;
};

class RegrasBalcaoTouch : public VendaBalcaoFixture {
 protected:
  void SetUp() override {
    VendaBalcaoFixture::SetUp();
    GravaConfigLogico(QStringLiteral("CKBALCAOMODOTOUCH"), true);
  }
  std::unique_ptr<TRegrasVendaBalcaoTouch> Regras() {
    auto r = std::make_unique<TRegrasVendaBalcaoTouch>(db, *s);
    r->SelecionaTamanho = [this](int, QString& t) {
      t = tamanho;
      return !tamanho.isEmpty();
    };
    r->PesoManual = [this](int, double& q) {
      q = peso;
      return peso > 0;
    };
    return r;
  }
  // The index of a product among the tiles.
  static int Tile(const TRegrasVendaBalcaoTouch& r, int id_material) {
    for (size_t i = 0; i < r.Produtos.size(); ++i)
      if (r.Produtos[i].id_material == id_material) return int(i);
    return -1;
  }
  QString tamanho;
  double peso = 0;
};

TEST_F(RegrasBalcaoTouch, TilesDefaultSizePickerAndHappyHour) {
  auto r = Regras();
  // Active categories with active products, the fullest first.
  ASSERT_EQ(r->Categorias.size(), 2u);
  EXPECT_EQ(r->Categorias[0].descricao, "Lanches");
  EXPECT_EQ(r->Categorias[0].produtos, 5);
  EXPECT_EQ(r->Categorias[1].descricao, "Bebidas");
  EXPECT_TRUE(r->Produtos.empty());  // no tiles until a category is touched
  r->CarregaCategoria(2);
  ASSERT_EQ(r->Produtos.size(), 5u);
  EXPECT_EQ(r->Produtos[0].descricao, "Buffet por quilo");  // by name
  const int pizza = Tile(*r, 11);
  EXPECT_DOUBLE_EQ(r->Produtos[size_t(pizza)].valor_unit, 40);  // its default size M

  bool direto = false;
  ASSERT_TRUE(r->TocaProduto(pizza, direto));  // no size picked: the default size's price
  EXPECT_FALSE(direto);
  ASSERT_TRUE(r->Editando());
  EXPECT_DOUBLE_EQ(r->Produto->valor_unit, 40);
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 1);
  tamanho = QStringLiteral("G");
  tdb.Exec("update materiais set hh_ativar = true, hh_dia_seg = true, hh_dia_ter = true, hh_dia_qua = true,"
           " hh_dia_qui = true, hh_dia_sex = true, hh_dia_sab = true, hh_dia_dom = true, hh_tipo_balcao = true,"
           " hh_inicial = '00:00', hh_final = '23:59:59', hh_valor = 29.9 where mat_001 = 11");
  ASSERT_TRUE(r->TocaProduto(pizza, direto));
  // Here the size's price replaces the happy-hour one.
  EXPECT_EQ(r->Produto->descricao, "Pizza (Grande)");
  EXPECT_DOUBLE_EQ(r->Produto->valor_unit, 50);
  TCampoBalcao foco{};
  ASSERT_TRUE(r->Insere(foco));
  EXPECT_TRUE(r->Produtos.empty());  // emptied after an insertion
  EXPECT_EQ(Linhas(r->Venda->id_venda), "1:11 1x50 -0 +0 =50 s4");
  EXPECT_EQ(r->Itens.at(0).descricao, "Pizza (Grande)");
}

TEST_F(RegrasBalcaoTouch, WeighedProductWithoutAScaleTakesTheWeightTypedByHand) {
  auto r = Regras();
  r->CarregaCategoria(2);
  const int buffet = Tile(*r, 13);
  bool direto = false;
  peso = 0;  // the weight dialog cancelled: pending with 1
  ASSERT_TRUE(r->TocaProduto(buffet, direto));
  EXPECT_FALSE(direto);
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 1);
  peso = 0.75;
  ASSERT_TRUE(r->TocaProduto(buffet, direto));
  EXPECT_TRUE(direto);
  TCampoBalcao foco{};
  ASSERT_TRUE(r->Insere(foco));
  EXPECT_EQ(Linhas(r->Venda->id_venda), "1:13 0.75x69.9 -0 +0 =52.43 s4");
  // A typed code neither weighs nor asks: the weight is to be typed.
  ASSERT_TRUE(r->ValidaInsercaoProduto(QStringLiteral("13"), direto, foco));
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 0);
  ASSERT_EQ(r->Produtos.size(), 1u);  // the tiles show the product found
  EXPECT_EQ(foco, TCampoBalcao::Quantidade);
}

TEST_F(RegrasBalcaoTouch, OptionalsArePartOfTheLineTotalAlsoUnderAPromotion) {
  tdb.Exec("update materiais set mat_008 = 10 where mat_001 = 12");
  auto r = Regras();
  r->CarregaCategoria(1);
  bool direto = false;
  ASSERT_TRUE(r->TocaProduto(Tile(*r, 12), direto));
  r->Produto->quantidade = 2;
  r->cdsOpcionais = {{1, QStringLiteral("Leite condensado"), 1.5, 3}, {2, QStringLiteral("Granola"), 1, 3}};
  r->observacao_item = QStringLiteral("BEM GELADO");
  EXPECT_DOUBLE_EQ(r->TotalLinhaPendente(), 25);
  TCampoBalcao foco{};
  ASSERT_TRUE(r->Insere(foco));
  const int venda = r->Venda->id_venda;
  EXPECT_EQ(Linhas(venda), "1:12 2x10 -0 +5 =25 s4 BEM GELADO");
  EXPECT_EQ(Um("select id_vendaitem, id_opcional from vendaitemopcional order by 2"), "1 1 | 1 2");
  EXPECT_TRUE(r->cdsOpcionais.empty());
  EXPECT_TRUE(r->observacao_item.isEmpty());
  EXPECT_DOUBLE_EQ(r->Venda->total_venda, 25);
  // The line list shows the note, then the optionals by type.
  ASSERT_EQ(r->Itens.at(0).detalhes.size(), 3u);
  EXPECT_EQ(r->Itens[0].detalhes[0].texto, "Observações: BEM GELADO");
  EXPECT_EQ(r->Itens[0].detalhes[1].texto, "Opcional: Granola");

  // 10 % off the juice: the percentage counts the optionals and the total keeps them.
  tdb.Exec("update promocao set id_material = 12");
  r->CarregaCategoria(1);
  ASSERT_TRUE(r->TocaProduto(Tile(*r, 12), direto));
  r->Produto->quantidade = 2;
  r->cdsOpcionais = {{1, QStringLiteral("Leite condensado"), 1.5, 3}, {2, QStringLiteral("Granola"), 1, 3}};
  ASSERT_TRUE(r->Insere(foco));
  EXPECT_EQ(Linhas(venda), "1:12 2x10 -0 +5 =25 s4 BEM GELADO | 2:12 2x10 -2.5 +5 =22.5 s4");
  EXPECT_DOUBLE_EQ(r->Venda->total_venda, 47.5);
}

TEST_F(RegrasBalcaoTouch, CancelButtonTakesAFractionWholeAndAsksTheSupervisorWhenSet) {
  auto r = Regras();
  ASSERT_TRUE(r->NovoRegistro());
  const int venda = r->Venda->id_venda;
  tdb.Exec(QStringLiteral("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                          " sit_001, item_fracionado, ite_006) values (1, %1, 1, 10, 1, 5, 5, 4, null, null),"
                          " (1, %1, 2, 11, 0.5, 40, 20, 4, 1, 'sem cebola'), (1, %1, 3, 123, 0.5, 40, 20, 4, 1, null)")
               .arg(venda)
               .toStdString());
  r->AtualizaTotalVenda();
  EXPECT_DOUBLE_EQ(r->Venda->total_venda, 45);

  // No: nothing changes (the total is recomputed all the same).
  msgs.respostas.push_back(false);
  EXPECT_FALSE(r->CancelaLinha(3));
  EXPECT_EQ(msgs.mensagens.back().texto,
            "Este item faz parte de uma composição (item fracionado), todos os itens serão removidos. Deseja continuar?");
  EXPECT_EQ(msgs.mensagens.back().padrao, BotaoPadrao::Nao);
  // The station asks for a supervisor, who refuses.
  r->Config.bExigeSenhaCancelamentoItens = true;
  msgs.respostas.push_back(true);
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  EXPECT_FALSE(r->CancelaLinha(2));
  EXPECT_EQ(Um(QStringLiteral("select count(*) from vendaitem where sit_001 = 2")), "0");
  r->Config.bExigeSenhaCancelamentoItens = false;
  msgs.respostas.push_back(true);
  ASSERT_TRUE(r->CancelaLinha(2));
  EXPECT_EQ(Um(QStringLiteral("select ite_001, sit_001, ite_006, id_usuario_cancelamento from vendaitem"
                              " where ven_001 = %1 and sit_001 = 2 order by 1").arg(venda)),
            "2 2 Cancelamento item  - Balcão Touch 1 | 3 2 Cancelamento item  - Balcão Touch 1");
  EXPECT_DOUBLE_EQ(r->Venda->total_venda, 5);
  ASSERT_EQ(r->Itens.size(), 1u);
  msgs.respostas.push_back(true);
  ASSERT_TRUE(r->CancelaLinha(1));
  EXPECT_EQ(msgs.mensagens.back().texto, "Deseja exluir o registro?");
}

TEST_F(RegrasBalcaoTouch, ClosingThroughTheTableClosingWindowOpensTheNextSale) {
  auto r = Regras();
  ASSERT_TRUE(r->NovoRegistro());
  EXPECT_FALSE(r->FecharVendaTouch());
  EXPECT_EQ(msgs.Textos().back(), "Esta venda não possui itens!");
  r->CarregaCategoria(1);
  bool direto = false;
  ASSERT_TRUE(r->TocaProduto(Tile(*r, 10), direto));
  TCampoBalcao foco{};
  ASSERT_TRUE(r->Insere(foco));
  const int venda = r->Venda->id_venda;
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleMesaFechamento&>(d);
    f.ckImprimirCupom->setChecked(false);
    f.edValorPagamento->setText(QStringLiteral("5,00"));
    f.btDinheiro->click();
    f.btConfirma->click();
  });
  ASSERT_TRUE(r->FecharVendaTouch()) << msgs.Textos().back().toStdString();
  EXPECT_EQ(Um(QStringLiteral("select v.sit_001, i.ite_011 from venda v join vendaitem i using (emp_001, ven_001)"
                              " where v.ven_001 = %1").arg(venda)),
            "1 S");
  ASSERT_TRUE(r->Editando());
  EXPECT_NE(r->Venda->id_venda, venda);
}

TEST_F(RegrasBalcaoTouch, CancellingTheSaleGivesItsReasonAndOpensANewOne) {
  GravaConfigLogico(QStringLiteral("CKEXIGIRSENHACANCELAMENTOVENDABALCAO"), false);
  tdb.Exec("update usuarios set b_cancelamento_balcao = true where usu_001 = 1");
  auto r = Regras();
  ASSERT_TRUE(r->NovoRegistro());
  r->CarregaCategoria(1);
  bool direto = false;
  ASSERT_TRUE(r->TocaProduto(Tile(*r, 10), direto));
  TCampoBalcao foco{};
  ASSERT_TRUE(r->Insere(foco));
  const int venda = r->Venda->id_venda;
  ASSERT_TRUE(r->CancelarVenda());  // no justification asked
  EXPECT_EQ(Um(QStringLiteral("select sit_001, ven_027 like '%Cancelamento - Balcão Touch%' from venda"
                              " where ven_001 = %1").arg(venda)),
            "2 true");
  ASSERT_TRUE(r->Editando());
  EXPECT_NE(r->Venda->id_venda, venda);
}

TEST_F(RegrasBalcaoTouch, FiscalShortcutIssuesTheLastSaleThisStationClosedOnce) {
  EmissorBalcaoTouch emissor;
  DefineEmissorFiscal(&emissor);
  const std::string aqui = NomeComputador().toStdString();
  // 60 closed here; 61, opened here, and 62, the company's newest, closed at
  // another till; 63 closed here and then cancelled.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, terminal_abertura) values"
           " (60, 1, 'B', 1, 1, 'OUTRO-CAIXA'), (61, 1, 'B', 2, 1, '" + aqui + "'), (62, 1, 'B', 3, 1, 'OUTRO-CAIXA'),"
           " (63, 1, 'B', 4, 2, '" + aqui + "');"
           "insert into encerravenda (enc_001, emp_001, ven_001, estacao) values (1, 1, 60, '" + aqui + "'),"
           " (2, 1, 61, 'OUTRO-CAIXA'), (3, 1, 62, 'OUTRO-CAIXA'), (4, 1, 63, '" + aqui + "');");
  {
    auto r = Regras();
    emissor.recusa = true;
    r->EmiteCFeUltimaVenda();
    EXPECT_EQ(msgs.Textos().back(), "Código erro SAT: 1999\r\nRejeitado");
    emissor.recusa = false;
    r->EmiteCFeUltimaVenda();
    EXPECT_EQ(emissor.vendas, (std::vector<int>{60, 60}));
    EXPECT_EQ(Um("select ven_001 from venda where tipofiscal = 'SAT'"), "60");
    msgs.mensagens.clear();
    r->EmiteCFeUltimaVenda();
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Arquivo fiscal já emitido para esta venda")});
    EXPECT_EQ(emissor.vendas.size(), 2u);
  }
  DefineEmissorFiscal(nullptr);
}

}  // namespace
