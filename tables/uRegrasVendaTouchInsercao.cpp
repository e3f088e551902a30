/*
 * Holds the state of one touch insertion session: the sale's type and settings, the products on
 * show, the product being composed and the lines gathered so far. SelecionaCategoria and Buscar
 * fill qrBuscaItem; SelecionaProduto or Buscar turns one of its rows into Produto, with its size,
 * price and quantity settled. AdicionarProduto then makes a line of it, and InsereFracionado makes
 * one line per part of a composition; both go through InsereItem, which numbers the line and looks
 * up its promotion. Lines and their extras sit in two lists tied by the item number, so whatever
 * removes a line must remove its extras too. Nothing here writes the gathered lines to the
 * database.
 */
#include "uVendaTouchInsercao.h"

#include <algorithm>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuBAL.h"
#include "uBalancaVenda.h"
#include "uConfiguracao.h"
#include "uControlemesalancamento.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRegrasItemFracionado.h"
#include "uVendaSelecao.h"

// The rules of the touch item insertion window, apart from its widgets, and the
// catalogue look-ups it shares with the touch fractional composer.
bool TProdutoTouch::Tamanho(const QString& codigo, QString& nome, double& preco) const {
  // Case and outer blanks don't matter, so " gg " gives tamanho_gg and valor_tam_gg. An empty or
  // unknown code returns false and leaves nome and preco as they were.
  const QString c = codigo.trimmed().toUpper();
  // The comma keeps both assignments in the one statement the if governs; a semicolon there would
  // end the branch and leave the next else without its if.
  if (c == QLatin1String("P")) nome = tamanho_p, preco = valor_tam_p;
  else if (c == QLatin1String("M")) nome = tamanho_m, preco = valor_tam_m;
  else if (c == QLatin1String("G")) nome = tamanho_g, preco = valor_tam_g;
  else if (c == QLatin1String("GG")) nome = tamanho_gg, preco = valor_tam_gg;
  else if (c == QLatin1String("E")) nome = tamanho_extra, preco = valor_tam_extra;
  else return false;
  return true;
}

QString TOpcionalTouch::descricao_valor() const {
  return descricao + QStringLiteral(" (") + FormatoBR().FormataNumero(valor, 2) + QLatin1Char(')');
}

// The inner join drops categories without an active product, and the count puts those with the
// most products first, ties by name.
std::vector<TCategoriaTouch> CategoriasTouch(QSqlDatabase conexao, int empresa) {
  TQuery q(conexao);
  std::vector<TCategoriaTouch> r;
  for (AbreSQL(q,
               QStringLiteral("select c.cat_001 as id_categoria, c.cat_002 as descricao, c.b_exibir_icone,"
                              " c.arquivo_img, count(m.mat_001) as nro_produtos from categoria c"
                              " join materiais m on m.emp_001 = c.emp_001 and m.cat_001 = c.cat_001 and m.sit_001 = 4"
                              " where c.emp_001 = :emp and c.sit_001 = 4"
                              " group by c.cat_001, c.cat_002, c.b_exibir_icone, c.arquivo_img"
                              " order by nro_produtos desc, c.cat_002"),
               {empresa});
       !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsBoolean(), q.Fields(3).AsString(),
                 q.Fields(4).AsInteger()});
  return r;
}

// A positive id_categoria decides the filter and cod_ref is then ignored; with 0 the reference is
// matched by "like", with no wildcard added here. Only active products come back, ordered by name.
std::vector<TProdutoTouch> ProdutosTouch(QSqlDatabase conexao, int empresa, int id_categoria, const QString& cod_ref) {
  // The reads below go by position, so a column added or moved here shifts the Fields indexes. The
  // left joins keep products that have no unit or size names. desc_tamanho_material is joined by
  // company alone, so a second row for a company would list each product twice.
  QString sql = QStringLiteral(
      "select m.mat_001, m.mat_003, d.tamanho_p, d.tamanho_m, d.tamanho_g, d.tamanho_gg, d.tamanho_extra,"
      " u.uni_003, m.mat_008, m.mat_004, coalesce(m.mat_021, 0), m.tamanho_padrao, coalesce(m.b_venda_tamanho, false),"
      " coalesce(m.valor_tam_p, 0), coalesce(m.valor_tam_m, 0), coalesce(m.valor_tam_g, 0),"
      " coalesce(m.valor_tam_gg, 0), coalesce(m.valor_tam_extra, 0), coalesce(m.b_peso_balanca, false), m.cat_001,"
      " coalesce(m.b_exige_70pc_valor_unit, false), m.arquivo_img, coalesce(m.tara_balanca, 0.0)"
      " from materiais m left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001"
      " left join desc_tamanho_material d on d.id_empresa = m.emp_001"
      " where m.emp_001 = :emp and m.sit_001 = 4");
  // The values follow the order of the placeholders in the text: the company first, then the one
  // filter appended below.
  QVariantList p{empresa};
  if (id_categoria > 0) {
    sql += QStringLiteral(" and m.cat_001 = :id_categoria ");
    p << id_categoria;
  } else {
    sql += QStringLiteral(" and m.mat_004 like :cod_ref ");
    p << cod_ref;
  }
  sql += QStringLiteral(" order by m.mat_003");
  TQuery q(conexao);
  std::vector<TProdutoTouch> r;
  for (AbreSQL(q, sql, p); !q.Eof(); q.Next()) {
    TProdutoTouch t;
    t.id_material = q.Fields(0).AsInteger();
    t.descricao = t.descricao_old = q.Fields(1).AsString();
    t.tamanho_p = q.Fields(2).AsString();
    t.tamanho_m = q.Fields(3).AsString();
    t.tamanho_g = q.Fields(4).AsString();
    t.tamanho_gg = q.Fields(5).AsString();
    t.tamanho_extra = q.Fields(6).AsString();
    t.unidade = q.Fields(7).AsString();
    t.valor_unit_old = q.Fields(8).AsFloat();
    t.cod_ref = q.Fields(9).AsString();
    t.cod_impressora = q.Fields(10).AsInteger();
    t.tamanho_padrao = q.Fields(11).AsString().trimmed();
    t.b_venda_tamanho = q.Fields(12).AsBoolean();
    t.valor_tam_p = q.Fields(13).AsFloat();
    t.valor_tam_m = q.Fields(14).AsFloat();
    t.valor_tam_g = q.Fields(15).AsFloat();
    t.valor_tam_gg = q.Fields(16).AsFloat();
    t.valor_tam_extra = q.Fields(17).AsFloat();
    t.b_peso_balanca = q.Fields(18).AsBoolean();
    t.id_categoria = q.Fields(19).AsInteger();
    t.b_exige_70pc_valor_unit = q.Fields(20).AsBoolean();
    t.arquivo_img = q.Fields(21).AsString();
    t.tara_balanca = q.Fields(22).AsFloat();
    // The price starts at the plain one and gives way to the default size's price. With mat_008 =
    // 20, tamanho_padrao "M" and valor_tam_m = 35, valor_unit becomes 35 while valor_unit_old
    // stays 20; with no valid default size both stay 20. A null size price arrives as 0, which
    // AdicionarProduto later refuses.
    t.valor_unit = t.valor_unit_old;
    QString nome;
    double preco = 0;
    if (t.b_venda_tamanho && t.Tamanho(t.tamanho_padrao, nome, preco)) t.valor_unit = preco;
    r.push_back(std::move(t));
  }
  return r;
}

// The order by type and then name is the order of the positions ToggleOpcional receives. Each
// extra starts unticked.
std::vector<TOpcionalTouch> OpcionaisTouch(QSqlDatabase conexao, int empresa, int id_material) {
  TQuery q(conexao);
  std::vector<TOpcionalTouch> r;
  for (AbreSQL(q,
               QStringLiteral("select o.id_opcional, o.descricao, o.valor, o.tipo from materiais_opcional mo"
                              " join opcional o on o.id_empresa = mo.id_empresa and o.id_opcional = mo.id_opcional"
                              " where mo.id_empresa = :emp and mo.id_material = :mat and o.id_situacao = 4"
                              " order by o.tipo, o.descricao"),
               {empresa, id_material});
       !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(), q.Fields(3).AsInteger(), false});
  return r;
}

// The lambdas keep the bare owner pointer, so the owner has to outlive the selectors. An EAbort
// raised while a dialog is built or shown counts as a cancelled choice.
TSeletoresTouch TSeletoresTouch::Padrao(QWidget* owner) {
  TSeletoresTouch s;
  s.Tamanho = [owner](int id_material, QString& tamanho) {
    try {
      TfrmVendaSelecaoTamanho dlg(owner, id_material);
      ExecutaModal(dlg);
      tamanho = dlg.tamanho;
      // An accepted dialog without a size still counts as no choice. The output is written even on
      // a cancel, so callers may use it only after true.
      return dlg.Tag == 1 && !tamanho.isEmpty();
    } catch (const EAbort&) {
      return false;
    }
  };
  s.Preco = [owner](int id_material, double& valor) {
    try {
      TfrmVendaSelecaoPreco dlg(owner, id_material);
      // The dialog is shown only when its constructor left Tag at 0 and there is more than one
      // price to pick from. Otherwise Tag and valor are taken just as the constructor left them.
      if (dlg.Tag == 0 && dlg.Linhas() > 1) ExecutaModal(dlg);
      valor = dlg.valor;
      return dlg.Tag == 1;
    } catch (const EAbort&) {
      return false;
    }
  };
  return s;
}

// A happy hour price wins and the price dialog is then not even opened. Without one, the selector
// is asked only when the setting is on and a selector exists; otherwise the price passed in
// stands. False means just one thing, that the selector gave no price, and valor_unit is then
// unchanged.
bool AplicaPrecoTouch(const QString& tipo_venda, bool bUtilizaSelecaoPrecos, const TSeletoresTouch& seletores,
                      int id_material, double& valor_unit) {
  double preco = 0;
  if (PrecoHappyHour(tipo_venda, id_material, preco)) {
    valor_unit = preco;
    return true;
  }
  if (!bUtilizaSelecaoPrecos || !seletores.Preco) return true;
  double escolhido = 0;
  if (!seletores.Preco(id_material, escolhido)) return false;
  valor_unit = escolhido;
  return true;
}

// ---- rules

TRegrasVendaTouchInsercao::~TRegrasVendaTouchInsercao() = default;

// The sale's type must be known before the settings are read, since several keys exist once for
// tables and once for tabs. The body uses the member Conexao because the parameter has already
// been moved from.
TRegrasVendaTouchInsercao::TRegrasVendaTouchInsercao(QSqlDatabase conexao, int garcom, int venda)
    : Conexao(std::move(conexao)), id_garcom(garcom), id_venda(venda) {
  TQuery h(Conexao);
  if (AbreSQL(h,
              QStringLiteral("select upper(v.ven_024), m.mes_002, v.ven_026 from venda v left join mesa m"
                             " on m.mes_001 = v.ven_025 and m.emp_001 = v.emp_001"
                             " where v.ven_001 = :V and v.emp_001 = :E"),
              {id_venda, SessaoAtual.iEmp})) {
    // Whatever is not "M" counts as a tab. A sale that isn't found is treated as a table and gets
    // no name here.
    tipo_venda = h.Fields(0).AsString() == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("C");
    nome_venda = tipo_venda == QLatin1String("M") ? h.Fields(1).AsString()
                                                  : QStringLiteral("COMANDA ") + h.Fields(2).AsString();
  } else {
    tipo_venda = QStringLiteral("M");
  }
  BuscaString(nome_garcom, QStringLiteral("select usu_002 as nome_garcom from  usuarios where usu_001=:U"), {}, false,
              {id_garcom});
  const bool mesa = tipo_venda == QLatin1String("M");
  // Picks the table or the tab variant of a key, so each rule below follows the type of this sale.
  auto chave = [mesa](const char* m, const char* c) { return QString::fromLatin1(mesa ? m : c); };
  bFracionadoMaiorValor = LerConfigLogico(chave("CKFACIONADOMAIORVALORMESA", "CKFACIONADOMAIORVALORCOMANDA"), false);
  bExige70pc = LerConfigLogico(chave("CKEXIGIR70PCVALORUNITMESA", "CKEXIGIR70PCVALORUNITCOMANDA"), false);
  bEexige70pcFracionadoCatDiff =
      LerConfigLogico(chave("CKFRACIONADO70PCCATDIFFMESA", "CKFRACIONADO70PCCATDIFFCOMANDA"), false);
  // The setting forbids the change, hence the negation: when it is missing, the default false
  // leaves the quantity editable.
  b_habilitar_quantidade =
      !LerConfigLogico(chave("CKNAOPERMITIRALTERARQTDMESATOUCH", "CKNAOPERMITIRALTERARQTDCOMANDATOUCH"), false);
  largura_cod_barras = LerConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOBARRAS"), 0);
  largura_cod_barras_produto = LerConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOPRODUTO"), 0);
  cod_barras_digito_1 = LerConfigInteiro(QStringLiteral("EDBALANCACODIGOBARRASDIGITOINICIAL"), 0);
  bUtilizaSelecaoPrecos = LerConfigLogico(QStringLiteral("ckUtilizar_selecao_precos"), false);
  bTrabalharTipoOpcionais = LerConfigLogico(QStringLiteral("ckTrabalharTipoOpcionais"), false);
  bUtilizaBalanca = LerConfigLogico(QStringLiteral("CKUTILIZABALANCA"), false);
  iTimeOutBalanca = LerConfigInteiro(QStringLiteral("EDBALANCATIMEOUT"), 0);
  // Balanca stays null when the scale is switched off; SelecionaProduto tests it and then treats a
  // weighed product like any other, with quantity 1.
  if (bUtilizaBalanca) Balanca = CriaBalancaEstacao();
  qrCategoria = CategoriasTouch(Conexao, SessaoAtual.iEmp);
}

// Not rounded here; AdicionarProduto rounds when it stores the line. With no product selected the
// result is 0.
double TRegrasVendaTouchInsercao::valor_total() const {
  return Produto ? quantidade * Produto->valor_unit + valor_acrescimo() : 0;
}

// Adds line totals that InsereItem has already settled; the final rounding removes the residue
// that adding doubles leaves.
double TRegrasVendaTouchInsercao::valor_total_itens() const {
  double t = 0;
  for (const auto& l : cdsItensInseridos) t += l.valor_total;
  return ArredondaDinheiro(t);
}

// The selected product and its extras are dropped along with the old list, so nothing from the
// former category can still be added.
void TRegrasVendaTouchInsercao::SelecionaCategoria(int id_categoria) {
  qrBuscaItem = ProdutosTouch(Conexao, SessaoAtual.iEmp, id_categoria, {});
  Produto.reset();
  cdsOpcional.clear();
  total_opcionais = 0;
}

bool TRegrasVendaTouchInsercao::SelecionaProduto(int indice) {
  if (indice < 0 || indice >= int(qrBuscaItem.size())) return false;
  // Works on a copy, so the row in qrBuscaItem keeps its default size and price and choosing the
  // same product again starts afresh.
  TProdutoTouch p = qrBuscaItem[std::size_t(indice)];
  cdsOpcional = OpcionaisTouch(Conexao, SessaoAtual.iEmp, p.id_material);
  filtro_tipo = bTrabalharTipoOpcionais ? 1 : -1;
  total_opcionais = 0;
  quantidade = 1;
  if (p.b_venda_tamanho && Seletores.Tamanho) {
    QString t;
    // A cancelled size dialog doesn't cancel the product: it goes on with the default size and
    // price, without a size in its description.
    if (Seletores.Tamanho(p.id_material, t)) {
      p.tamanho_padrao = t.trimmed().toUpper();
      QString nome;
      double preco = 0;
      if (p.Tamanho(p.tamanho_padrao, nome, preco)) {
        // Built from descricao_old so that size names never pile up: "Pizza" with a size named
        // "Média" gives "Pizza (Média)". A size code that Tamanho doesn't know leaves the plain
        // name and the price already set.
        p.descricao = p.descricao_old + QStringLiteral(" (") + nome + QLatin1Char(')');
        p.valor_unit = preco;
      } else {
        p.descricao = p.descricao_old;
      }
    }
  }
  // Comes after the size, so a happy hour or chosen price replaces the size's price. Without a
  // price the product is not selected at all.
  if (!AplicaPrecoTouch(tipo_venda, bUtilizaSelecaoPrecos, Seletores, p.id_material, p.valor_unit)) {
    Produto.reset();
    return false;
  }
  // Produto has to be set before the scale is read, because DefineQuantidade applies the 70% rule
  // only to the product held there.
  Produto = std::move(p);
  quantidade_balanca = false;
  if (Produto->b_peso_balanca && Balanca) {
    // The plate says how much: the waiter does not type it.
    quantidade_balanca = true;
    DefineQuantidade(LeBalancaProduto(*Balanca, iTimeOutBalanca, Produto->tara_balanca));
    // DefineQuantidade turns a negative reading into 0, so an empty plate or one lighter than the
    // tare ends here and the product is let go instead of staying with no quantity.
    if (!(quantidade > 0)) {
      observacao.clear();
      Produto.reset();
      quantidade_balanca = false;
      return false;
    }
  }
  return true;
}

// Accepts a plain code, a scale label or "quantity*code". True means that a product was found and
// priced, not that a line was added or that Produto is still set, since AdicionarProduto may run
// at the end.
bool TRegrasVendaTouchInsercao::Buscar(const QString& texto) {
  quantidade_balanca = false;  // a code search never reads the scale
  const QString t = texto.trimmed();
  const TEtiquetaBalanca e = LeEtiquetaBalanca(t, largura_cod_barras, cod_barras_digito_1, largura_cod_barras_produto);
  QString codigo;
  double qtd = 1;
  bool ok = true;
  // "3*789" gives quantity 3 and code "789". With an asterisk the label reading in e is set aside,
  // even if the text would pass for a label; without one, a label supplies its own value as the
  // quantity and a plain code gets 1.
  const int asterisco = t.indexOf(QLatin1Char('*'));
  if (asterisco < 0) {
    codigo = e.codigo;
    qtd = e.etiqueta ? e.valor : 1;
    ok = e.valida;
  } else {
    const auto n = FormatoBR().LeNumero(t.left(asterisco));
    ok = n.has_value();
    qtd = n.value_or(0);
    codigo = t.mid(asterisco + 1);
  }
  if (!ok) {
    MostraInformacao(QStringLiteral("Informações inválidas!"));
    return false;
  }
  qrBuscaItem = ProdutosTouch(Conexao, SessaoAtual.iEmp, 0, codigo);
  if (qrBuscaItem.empty()) {
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    Produto.reset();
    return false;
  }
  // A code search keeps the default size and price and loads no extras.
  TProdutoTouch p = qrBuscaItem.front();
  cdsOpcional.clear();
  total_opcionais = 0;
  if (!AplicaPrecoTouch(tipo_venda, bUtilizaSelecaoPrecos, Seletores, p.id_material, p.valor_unit)) return false;
  Produto = std::move(p);
  DefineQuantidade(qtd);
  // A label already carries its quantity, so its line is added at once. The same happens when the
  // quantity may not be edited, as there is nothing left to enter; otherwise the product stays
  // selected for the user to adjust.
  if (e.etiqueta && asterisco < 0) AdicionarProduto();
  else if (!b_habilitar_quantidade) AdicionarProduto();
  return true;
}

// Runs on each change of quantity through DefineQuantidade. It passes both the current price and
// valor_unit_old, with the sale type's setting and the product's own flag.
void TRegrasVendaTouchInsercao::Aplica70pc() {
  if (Produto)
    Produto->preco70pc.AlteraQuantidade(Produto->valor_unit, Produto->valor_unit_old, quantidade, bExige70pc,
                                        Produto->b_exige_70pc_valor_unit);
}

void TRegrasVendaTouchInsercao::DefineQuantidade(double q) {
  // Negative input becomes 0, which AdicionarProduto refuses.
  quantidade = std::max(0.0, q);
  Aplica70pc();
}

void TRegrasVendaTouchInsercao::Mais() {
  if (Produto && QuantidadeHabilitada()) DefineQuantidade(quantidade + 1);
}

void TRegrasVendaTouchInsercao::Menos() {
  // Stops before reaching zero: 1 stays at 1, while 1.5 goes to 0.5 and then no lower.
  if (Produto && QuantidadeHabilitada() && quantidade - 1 > 0) DefineQuantidade(quantidade - 1);
}

// The index counts over the whole cdsOpcional, not over a filtered view of it. The total is summed
// anew each time, so repeated ticking leaves no rounding residue behind.
void TRegrasVendaTouchInsercao::ToggleOpcional(int indice) {
  if (indice < 0 || indice >= int(cdsOpcional.size())) return;
  cdsOpcional[std::size_t(indice)].flag_selecionado = !cdsOpcional[std::size_t(indice)].flag_selecionado;
  total_opcionais = 0;
  for (const auto& o : cdsOpcional)
    if (o.flag_selecionado) total_opcionais += o.valor;
}

// Takes the line by value and numbers that copy; callers must read the number from
// cdsItensInseridos.back(), not from the line they passed.
void TRegrasVendaTouchInsercao::InsereItem(TItemInseridoTouch l) {
  l.item = item_atual;
  double desconto = 0;
  int tipo = 0;
  // The promotion of the sale's own type: a tab's promotion is not a table's.
  if (DescontoPromocao(l.b_venda_tamanho, l.tamanho, tipo_venda, l.id_material, desconto, tipo))
    CalculaDescontoItem(tipo, l.desconto, l.valor_total, desconto, l.quantidade, l.valor_unitario, 0);
  cdsItensInseridos.push_back(std::move(l));
  int maior = 0;
  for (const auto& x : cdsItensInseridos) maior = std::max(maior, x.item);
  item_atual = maior + 1;
}

// The checks run before anything changes, so after a refusal the product, its extras and the note
// are still there to correct.
bool TRegrasVendaTouchInsercao::AdicionarProduto() {
  if (!Produto) {
    MostraInformacao(QStringLiteral("Não foi selecionado nenhum item a adicionar!"));
    return false;
  }
  // Both ends are allowed: 0.001 and 999999 pass, 0 doesn't.
  if (quantidade < 0.001 || quantidade > 999999) {
    MostraInformacao(QStringLiteral("Quantidade inválida!"));
    return false;
  }
  if (Produto->valor_unit <= 0 || Produto->valor_unit > 99999999) {
    MostraInformacao(QStringLiteral("Valor unitário inválido!"));
    return false;
  }
  // p refers into Produto, so it must not be used after the reset further down.
  const TProdutoTouch& p = *Produto;
  TItemInseridoTouch l;
  l.id_material = p.id_material;
  // The size name stands at the end of the description, so on a long name it is the first thing
  // the 60-character cut takes; the size code is kept apart in l.tamanho.
  l.descricao = p.descricao.left(60);
  l.quantidade = quantidade;
  l.valor_unitario = p.valor_unit;
  l.valor_acrescimo = valor_acrescimo();
  l.valor_total = ArredondaDinheiro(valor_total());
  l.cod_referencia = p.cod_ref;
  l.observacao = observacao;
  l.b_venda_tamanho = p.b_venda_tamanho;
  l.tamanho = p.b_venda_tamanho ? p.tamanho_padrao : QString();
  l.cod_impressora = p.cod_impressora;
  l.b_exige_70pc_valor_unit = p.b_exige_70pc_valor_unit;
  InsereItem(l);
  const int item = cdsItensInseridos.back().item;
  // Must come before quantidade goes back to 1, or the stock warning would be worked out for the
  // wrong amount.
  if (frmMenu) frmMenu->Servicos->AvisaEsoqueMinimo(p.id_material, tipo_venda, quantidade);
  for (const auto& o : cdsOpcional)
    if (o.flag_selecionado) cdsOpcionaisInseridos.push_back({item, o.descricao, o.id_opcional, o.valor});
  // Clears the whole composition, the product list included, so a second call finds no product and
  // can't add the same line twice.
  observacao.clear();
  cdsOpcional.clear();
  total_opcionais = 0;
  quantidade = 1;
  Produto.reset();
  qrBuscaItem.clear();
  return true;
}

void TRegrasVendaTouchInsercao::InsereFracionado(const TRegrasItemFracionado& c,
                                                 const std::vector<TOpcionalTouch>& extras) {
  // Ordinary lines carry 0 here, so the first composition gets 1 and each later one a number above
  // those present. RemoveLinha uses it to find the parts that belong together.
  int numero = 0;
  for (const auto& l : cdsItensInseridos) numero = std::max(numero, l.item_fracionado);
  ++numero;
  double soma = 0;
  for (const auto& o : extras)
    if (o.flag_selecionado) soma += o.valor;
  const int n = int(c.cdsItens.size());
  // Has to stand before the loop's division by n; an empty composition adds nothing.
  if (n == 0) return;
  for (const auto& parte : c.cdsItens) {
    TItemInseridoTouch l;
    l.item_fracionado = numero;
    l.id_material = parte.id_material;
    l.descricao = parte.descricao.left(60);
    l.quantidade = parte.quantidade;
    l.valor_unitario = parte.valor_unit;
    // The extras are shared equally among the parts: 3.00 and 1.50 over three parts put 1.50 on
    // each. A part whose valor_fracionado is 12.00 then totals 13.50.
    l.valor_acrescimo = soma / n;
    l.valor_total = ArredondaDinheiro(parte.valor_fracionado + soma / n);
    l.cod_referencia = parte.cod_ref;
    l.observacao = parte.observacao;
    l.cod_impressora = parte.cod_impressora;
    l.tamanho = c.tamanho;
    l.tamanho_descricao = c.tamanho;
    l.b_venda_tamanho = !c.tamanho.isEmpty();
    l.b_exige_70pc_valor_unit = parte.b_70pc_valor_unit;
    InsereItem(l);
    const int item = cdsItensInseridos.back().item;
    for (const auto& o : extras)
      if (o.flag_selecionado) cdsOpcionaisInseridos.push_back({item, o.descricao, o.id_opcional, o.valor});
  }
}

// Removing one part of a composition removes all its parts, after a question that says so. A No
// leaves both lists untouched.
bool TRegrasVendaTouchInsercao::RemoveLinha(int indice) {
  if (indice < 0 || indice >= int(cdsItensInseridos.size())) return false;
  const TItemInseridoTouch l = cdsItensInseridos[std::size_t(indice)];
  std::vector<int> removidos;
  if (l.item_fracionado) {
    if (!PerguntaSimNao(QStringLiteral("Este item faz parte de uma composição (item fracionado), todos os itens serão "
                                       "removidos. Deseja continuar?")))
      return false;
    for (const auto& x : cdsItensInseridos)
      if (x.item_fracionado == l.item_fracionado) removidos.push_back(x.item);
  } else {
    if (!PerguntaSimNao(QStringLiteral("Deseja exluir o registro?"))) return false;
    removidos.push_back(l.item);
  }
  // The numbers are gathered first and then applied to both lists. An extra left behind would
  // attach itself to a later line that receives the same number.
  const auto tem = [&](int item) { return std::find(removidos.begin(), removidos.end(), item) != removidos.end(); };
  std::erase_if(cdsItensInseridos, [&](const TItemInseridoTouch& x) { return tem(x.item); });
  std::erase_if(cdsOpcionaisInseridos, [&](const TOpcionalInseridoTouch& x) { return tem(x.item); });
  int maior = 0;
  for (const auto& x : cdsItensInseridos) maior = std::max(maior, x.item);
  // The highest number may be given out again: of 1, 2 and 3, removing 3 makes the next one 3,
  // while removing 2 makes it 4.
  item_atual = maior + 1;
  cdsOpcional.clear();
  return true;
}

bool TRegrasVendaTouchInsercao::Confirma() const {
  if (cdsItensInseridos.empty()) {
    MostraInformacao(QStringLiteral("Nenhum item foi selecionado!"));
    return false;
  }
  return true;
}
