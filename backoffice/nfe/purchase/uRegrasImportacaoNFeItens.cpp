// The NF-e import's items: matching to products and raw materials, the field
// change handlers and recalculations, the registers created for what is
// missing, and the checks before registering or importing.
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <map>
#include <set>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uNumerador.h"
#include "uRegrasImportacaoNFe.h"

// A register as a search gives it; a search that finds nothing gives no code,
// margin, fraction and price 0 and category 1.
struct TImportacaoNFe::TRegistro {
  // False for a default-built register, which is how the look-ups report that no code matched.
  // Callers test it before they use any other field.
  bool encontrado = false;
  QString tipo;    // "M" or "C"
  QString codigo;  // mat_004 or codigo_ref
  int id = 0;
  QString nome;
  double margem = 0;
  // Empty when the stored fraction is null. The appliers then pass 0 to SetFracao, which turns it
  // into 1.
  std::optional<double> fracao;
  double preco = 0;
  std::optional<int> categoria = 1;
};

// The registers of one matching run, fetched for all the items at once: a
// note of n items costs a fixed number of statements, not n of them.
struct TImportacaoNFe::TCache {
  // SetCodRef reads these two maps by the register's own code during a matching run, so a register
  // reached in another way must also be entered here.
  std::map<QString, TRegistro> produtos, composicoes;                        // by reference code
  std::map<QString, TRegistro> produtosFornecedor, composicoesFornecedor;    // by supplier code
  std::set<int> categorias;                                                  // the company's active ones
};

namespace {

using TRegistro = TImportacaoNFe::TRegistro;

// Packs the codes into one JSON array text, such as ["10","20"], so that a whole set travels as a
// single parameter.
QString Lista(const std::set<QString>& codigos) {
  QJsonArray a;
  for (const QString& c : codigos) a.append(c);
  return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Unpacks the array made by Lista on the server. The statement text stays the same for one code or
// a thousand, and the codes never become part of it.
const QString kCodigos = QStringLiteral("(select value from json_array_elements_text(cast(:codigos as json)))");

// Reads seven columns starting at primeira, in the order of kColunasProduto. The offset is 0 when
// the product's own code comes first and 1 when a supplier code precedes it.
TRegistro Produto(const TQuery& q, int primeira) {
  TRegistro r;
  r.encontrado = true;
  r.tipo = QStringLiteral("M");
  r.codigo = q.Fields(primeira).AsString();
  r.id = q.Fields(primeira + 1).AsInteger();
  r.nome = q.Fields(primeira + 2).AsString();
  r.margem = q.Fields(primeira + 3).AsFloat();
  if (!q.Fields(primeira + 4).IsNull()) r.fracao = q.Fields(primeira + 4).AsFloat();
  r.preco = q.Fields(primeira + 5).AsFloat();
  // A null category must end up empty and not keep the default of 1, so that the item is left
  // without a category and ValidarItens can ask for one.
  r.categoria = q.Fields(primeira + 6).IsNull() ? std::nullopt : std::optional<int>(q.Fields(primeira + 6).AsInteger());
  return r;
}

// Reads the four columns of kColunasComposicao. Margin, price and category are not in that list
// and get fixed values, so AplicaRegistro derives neither margin nor price from a raw material.
TRegistro Composicao(const TQuery& q, int primeira) {
  TRegistro r;
  r.encontrado = true;
  r.tipo = QStringLiteral("C");
  r.codigo = q.Fields(primeira).AsString();
  r.id = q.Fields(primeira + 1).AsInteger();
  r.nome = q.Fields(primeira + 2).AsString();
  if (!q.Fields(primeira + 3).IsNull()) r.fracao = q.Fields(primeira + 3).AsFloat();
  r.margem = 0;
  r.preco = 0;
  r.categoria = 1;
  return r;
}

// Produto reads these by position: a column added, removed or moved here needs the same change in
// its offsets.
const QString kColunasProduto =
    QStringLiteral("m.mat_004, m.mat_001, m.mat_003, coalesce(m.mat_018, 0), m.fracao, m.mat_008, m.cat_001");
const QString kColunasComposicao = QStringLiteral("c.codigo_ref, c.id_composicao, c.descricao, c.fracao");

// Products and raw materials by reference code; several registers with one
// code: the oldest.
void CarregaPorCodigo(QSqlDatabase db, int empresa, const std::set<QString>& codigos,
                      std::map<QString, TRegistro>& produtos, std::map<QString, TRegistro>& composicoes) {
  // With no codes both maps stay as they are and no statement runs.
  if (codigos.empty()) return;
  TQuery q(db);
  // The order by second column decides which row distinct on keeps: with registers 7 and 12
  // sharing a code, 7 is the one returned.
  for (AbreSQL(q,
               QStringLiteral("select distinct on (m.mat_004) ") + kColunasProduto +
                   QStringLiteral(" from materiais m where m.emp_001 = :emp and m.mat_004 in ") + kCodigos +
                   QStringLiteral(" order by m.mat_004, m.mat_001"),
               {empresa, Lista(codigos)});
       !q.Eof(); q.Next())
    produtos[q.Fields(0).AsString()] = Produto(q, 0);
  // The same query object is opened again for raw materials. One code may therefore appear in both
  // maps, and the item's type decides which of them counts.
  for (AbreSQL(q,
               QStringLiteral("select distinct on (c.codigo_ref) ") + kColunasComposicao +
                   QStringLiteral(" from composicao c where c.id_empresa = :emp and c.codigo_ref in ") + kCodigos +
                   QStringLiteral(" order by c.codigo_ref, c.id_composicao"),
               {empresa, Lista(codigos)});
       !q.Eof(); q.Next())
    composicoes[q.Fields(0).AsString()] = Composicao(q, 0);
}

// The maps are keyed by the supplier's code, while the register inside carries its own reference
// code. That second code is what AplicaRegistro hands to SetCodRef.
void CarregaPorFornecedor(QSqlDatabase db, int empresa, int fornecedor, const std::set<QString>& codigos,
                          std::map<QString, TRegistro>& produtos, std::map<QString, TRegistro>& composicoes) {
  if (codigos.empty()) return;
  TQuery q(db);
  for (AbreSQL(q,
               QStringLiteral("select f.codigo_fornecedor, ") + kColunasProduto +
                   QStringLiteral(" from materiais_fornecedor f join materiais m on m.mat_001 = f.id_material and "
                                  "m.emp_001 = f.id_empresa where f.id_empresa = :emp and f.id_fornecedor = :forn "
                                  "and f.codigo_fornecedor in ") +
                   kCodigos,
               {empresa, fornecedor, Lista(codigos)});
       !q.Eof(); q.Next())
    produtos[q.Fields(0).AsString()] = Produto(q, 1);
  for (AbreSQL(q,
               QStringLiteral("select f.codigo_fornecedor, ") + kColunasComposicao +
                   QStringLiteral(" from composicao_fornecedor f join composicao c on c.id_composicao = "
                                  "f.id_composicao and c.id_empresa = f.id_empresa where f.id_empresa = :emp and "
                                  "f.id_fornecedor = :forn and f.codigo_fornecedor in ") +
                   kCodigos,
               {empresa, fornecedor, Lista(codigos)});
       !q.Eof(); q.Next())
    composicoes[q.Fields(0).AsString()] = Composicao(q, 1);
}

// Only the length is tested: 8 and 13 characters pass, 7 and 14 do not. ImportaProdutos uses the
// same test to choose a new register's code, so the two must stay in step.
bool BarraPesquisavel(const QString& codigo) { return codigo.size() >= 8 && codigo.size() <= 13; }

// The search by type: "C" raw materials, any other non-empty type products,
// no type products and then raw materials.
TRegistro Procura(const QString& tipo, const QString& codigo, const std::map<QString, TRegistro>& produtos,
                  const std::map<QString, TRegistro>& composicoes) {
  // A miss returns a default register with encontrado false, so callers need no separate signal.
  const auto acha = [&](const std::map<QString, TRegistro>& m) {
    const auto it = m.find(codigo);
    return it == m.end() ? TRegistro{} : it->second;
  };
  if (tipo == QLatin1String("C")) return acha(composicoes);
  TRegistro r = acha(produtos);
  if (!r.encontrado && tipo.isEmpty()) r = acha(composicoes);
  return r;
}

}  // namespace

// ---- matching

void TImportacaoNFe::VerificaProdutos(bool ignora_preenchido) {
  // Matches every item by barcode first and by supplier code second. With ignora_preenchido the
  // items already matched are left untouched; without it each one is matched again, and an item
  // that finds nothing loses its match.
  if (!cdsNotaEntrada) return;
  // Puts the flag back to true on every way out, an exception included. It does not remember the
  // earlier value.
  struct Restaura {
    bool& f;
    ~Restaura() { f = true; }
  } restaura{CalculandoValores};
  // While this is false, SetFracao and SetMargem only store their value. The direct calls to
  // CalcularMargem and CalcularValorVenda in AplicaRegistro still work, as they don't look at it.
  CalculandoValores = false;

  TCache cache;
  std::set<QString> barras, codigosFornecedor;
  for (const TItemImportacao& it : cdsNotaEntradaItem) {
    if (BarraPesquisavel(it.codigo_ean)) barras.insert(it.codigo_ean);
    codigosFornecedor.insert(it.codigo);
  }
  CarregaPorCodigo(conexao_, empresa_, barras, cache.produtos, cache.composicoes);
  const std::optional<int> fornecedor = cdsNotaEntrada->id_fornecedor_interno;
  // Supplier codes mean something only within one supplier, so a note whose supplier has no
  // internal id is matched by barcode alone.
  if (fornecedor)
    CarregaPorFornecedor(conexao_, empresa_, *fornecedor, codigosFornecedor, cache.produtosFornecedor,
                         cache.composicoesFornecedor);
  // The registers a supplier code led to are then looked up by their own code,
  // as picking them would.
  std::set<QString> outros;
  // Say supplier code A1 leads to product 55: SetCodRef will look for 55 in the maps by reference
  // code and would clear the match if it were missing. A code present in either map was already
  // asked of both tables, so it needs no second load.
  for (const auto* m : {&cache.produtosFornecedor, &cache.composicoesFornecedor})
    for (const auto& [codigo, r] : *m)
      if (!cache.produtos.count(r.codigo) && !cache.composicoes.count(r.codigo)) outros.insert(r.codigo);
  CarregaPorCodigo(conexao_, empresa_, outros, cache.produtos, cache.composicoes);
  {
    TQuery q(conexao_);
    for (AbreSQL(q, QStringLiteral("select cat_001 from categoria where emp_001 = :emp and sit_001 = 4"), {empresa_});
         !q.Eof(); q.Next())
      cache.categorias.insert(q.Fields(0).AsInteger());
  }
  // From here SetCodRef and CategoriaAtiva answer from the maps instead of running a statement per
  // item.
  cache_ = &cache;
  // cache_ points at a local object, so it must be emptied before that object goes. Being declared
  // after cache, this guard is destroyed first.
  struct Solta {
    TCache*& c;
    ~Solta() { c = nullptr; }
  } solta{cache_};

  for (int i = 0; i < int(cdsNotaEntradaItem.size()); ++i) {
    TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
    const QString tipo = it.tipo_item;
    TRegistro r;
    // The barcode has precedence: the supplier code is tried only when the barcode is not
    // searchable or finds no register of the item's type.
    if (BarraPesquisavel(it.codigo_ean)) r = Procura(tipo, it.codigo_ean, cache.produtos, cache.composicoes);
    if (!r.encontrado && fornecedor)
      r = Procura(tipo, it.codigo, cache.produtosFornecedor, cache.composicoesFornecedor);
    // Tested on the item's flag and not on the search result, so a register picked earlier is kept
    // even if the search now leads elsewhere.
    if (ignora_preenchido && it.flag_encontrado) continue;
    if (r.encontrado)
      AplicaRegistro(i, r);
    else
      SetCodRef(i, QString());
  }
}

// The order matters. SetTipoItem clears the match, so the type goes before the code, and SetCodRef
// sets a margin of its own, so the choice between margin and price comes after it.
void TImportacaoNFe::AplicaRegistro(int i, const TRegistro& r) {
  SetTipoItem(i, r.tipo);
  SetCodRef(i, r.codigo);
  TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
  CalculandoMargemValorVenda = false;
  // A register with a price but no margin keeps its price: price 15 on a unit cost of 10 gives a
  // margin of 50. A margin above 0 wins over the stored price: 40 on a cost of 10 sells at 14.
  // With neither, the margin left by SetCodRef stands.
  if (r.margem <= 0 && r.preco > 0) {
    it.valor_venda = r.preco;
    CalcularMargem(i);
  } else if (r.margem > 0) {
    it.margem = r.margem;
    CalcularValorVenda(i);
  }
  SetFracao(i, r.fracao.value_or(0));
  SetCategoria(i, r.categoria);
}

// ---- change handlers

void TImportacaoNFe::ClearMatch(TItemImportacao& it) {
  // Type, category, fraction, margin and price stay. With flag_encontrado false the item becomes
  // one that ImportaProdutos creates a register for.
  it.cod_ref_interno.clear();
  it.descricao_interna.clear();
  it.id_produto_interno.reset();
  it.flag_encontrado = false;
}

// Links the item to the register with this code, or clears the link when the code is empty or
// unknown. An unknown code is itself wiped from the item, so a code left in place belongs to a
// register that was found.
void TImportacaoNFe::SetCodRef(int i, const QString& codigo) {
  TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
  it.cod_ref_interno = codigo;
  if (codigo.isEmpty()) {
    ClearMatch(it);
    return;
  }
  // The type picks the table: "M" looks among products, anything else, an empty type included,
  // among raw materials.
  const bool produto = it.tipo_item == QLatin1String("M");
  TRegistro r;
  // During a matching run a code absent from the maps counts as not found; no statement is tried
  // as a second chance.
  if (cache_) {
    const auto& m = produto ? cache_->produtos : cache_->composicoes;
    const auto f = m.find(codigo);
    if (f != m.end()) r = f->second;
  } else {
    std::map<QString, TRegistro> produtos, composicoes;
    CarregaPorCodigo(conexao_, empresa_, {codigo}, produtos, composicoes);
    const auto& m = produto ? produtos : composicoes;
    const auto f = m.find(codigo);
    if (f != m.end()) r = f->second;
  }
  if (!r.encontrado) {
    ClearMatch(it);
    return;
  }
  it.descricao_interna = r.nome;
  it.id_produto_interno = r.id;
  it.flag_encontrado = true;
  // The fraction comes before the margin: it settles the unit cost that SetMargem then applies the
  // margin to.
  SetFracao(i, r.fracao.value_or(0));
  // Lowered so that SetMargem is free to work out the price. A raw material gets margin 0, which
  // makes its price equal to its unit cost.
  CalculandoMargemValorVenda = false;
  SetMargem(i, produto ? r.margem : 0.0);
}

// Even when the type doesn't change the match is dropped, because the code was looked up in the
// table of the former type. Callers set the code afterwards.
void TImportacaoNFe::SetTipoItem(int i, const QString& tipo) {
  cdsNotaEntradaItem[size_t(i)].tipo_item = tipo;
  SetCodRef(i, QString());
}

void TImportacaoNFe::SetFracao(int i, double fracao) {
  // A register without a fraction, or with none above 0, holds one stock unit
  // per purchased unit.
  cdsNotaEntradaItem[size_t(i)].fracao = fracao > 0 ? fracao : 1;
  // Skipped while a recalculation is already setting the fraction, and during matching, when the
  // value is only stored.
  if (!CalculandoFracao && CalculandoValores) RecalcularPorFracao(i);
}

void TImportacaoNFe::SetMargem(int i, double margem) {
  cdsNotaEntradaItem[size_t(i)].margem = margem;
  if (!CalculandoMargemValorVenda && CalculandoValores) CalcularValorVenda(i);
}

// An empty category is accepted without a message. One that is not active in the company is
// reported and emptied, so the item doesn't keep it.
void TImportacaoNFe::SetCategoria(int i, std::optional<int> id) {
  TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
  it.id_categoria = id;
  if (id && !CategoriaAtiva(*id)) {
    Mensagens().Mostra(QStringLiteral("ALTERTA"),
                       QStringLiteral("CATEGORIA NÃO CADASTRADA, POR FAVOR INFORMAR UMA CATEGORIA CADASTRADA"),
                       IconeMensagem::Pergunta);
    it.id_categoria.reset();
  }
}

bool TImportacaoNFe::CategoriaAtiva(int id) {
  if (cache_) return cache_->categorias.count(id) > 0;
  TQuery q(conexao_);
  return AbreSQL(q, QStringLiteral("select 1 from categoria where cat_001 = :id and emp_001 = :emp and sit_001 = 4"),
                 {id, empresa_});
}

// Trimming first means that a code made only of blanks clears the match, like an empty one.
void TImportacaoNFe::AlteraCodRefInterno(int i, const QString& codigo) { SetCodRef(i, codigo.trimmed()); }
void TImportacaoNFe::AlteraTipoItem(int i, const QString& tipo) { SetTipoItem(i, tipo); }
void TImportacaoNFe::AlteraMargem(int i, double margem) { SetMargem(i, margem); }
void TImportacaoNFe::AlteraCategoria(int i, std::optional<int> id) { SetCategoria(i, id); }

// The counterpart of SetMargem: the price is given and the margin follows. CalcularMargem may then
// replace the price, since it doesn't let it stay below the unit cost.
void TImportacaoNFe::AlteraValorVenda(int i, double valor_venda) {
  cdsNotaEntradaItem[size_t(i)].valor_venda = valor_venda;
  if (!CalculandoMargemValorVenda && CalculandoValores) CalcularMargem(i);
}

QString TextoFracaoInvalida() { return QStringLiteral("A fração e a quantidade devem ser maiores que zero!"); }

// Unlike SetFracao, which turns a fraction of 0 or less into 1, this refuses it with a message and
// returns false, leaving the item unchanged.
bool TImportacaoNFe::AlteraFracao(int i, double fracao) {
  if (fracao <= 0 || cdsNotaEntradaItem[size_t(i)].quantidade <= 0) {
    MostraInformacao(TextoFracaoInvalida());
    return false;
  }
  cdsNotaEntradaItem[size_t(i)].fracao = fracao;
  if (!CalculandoFracao && CalculandoValores) RecalcularPorFracao(i);
  return true;
}

// Takes the stock quantity and lets the fraction follow: 2 purchased units entered as 24 in stock
// give a fraction of 12. A refused value changes nothing.
bool TImportacaoNFe::AlteraQtdeFrac(int i, double qtde_frac) {
  if (qtde_frac <= 0 || cdsNotaEntradaItem[size_t(i)].quantidade <= 0) {
    MostraInformacao(TextoFracaoInvalida());
    return false;
  }
  cdsNotaEntradaItem[size_t(i)].qtde_frac = qtde_frac;
  if (!CalculandoQtdeFrac && CalculandoValores) RecalcularPorQtdeFrac(i);
  return true;
}

void TImportacaoNFe::AplicarEmTodos(int i) {
  if (i < 0 || i >= int(cdsNotaEntradaItem.size())) return;
  const double margem = cdsNotaEntradaItem[size_t(i)].margem;
  // A margin of 0 is not spread, so this can't be used to reset the other items.
  if (margem == 0) return;
  for (int k = 0; k < int(cdsNotaEntradaItem.size()); ++k) {
    // SetMargem recalculates the price only with this flag down, so it is lowered before each
    // item.
    CalculandoMargemValorVenda = false;
    SetMargem(k, margem);
  }
}

// ---- recalculations

namespace {
// The per-stock-unit values; a quantity of 0 in stock units has none (the
// items' check refuses such an item).
void PorUnidadeEstoque(TItemImportacao& it) {
  // Avoids the division by 0; the price worked out next from these values is then 0 too.
  if (it.qtde_frac <= 0) {
    it.vlr_frac_custonf = 0;
    it.vlr_frac = 0;
    return;
  }
  // Both costs are spread over the stock units. With custonf 120, total 110, discount 10 and 20
  // stock units they are 6 and 5.
  it.vlr_frac_custonf = it.custonf / it.qtde_frac;
  it.vlr_frac = (it.valor_total - it.valor_desconto) / it.qtde_frac;
}
}  // namespace

// Fraction to stock quantity, then unit cost, then price. For quantity 3, fraction 12, custonf 72
// and margin 50: 36 stock units, a cost of 2 and a price of 3.
void TImportacaoNFe::RecalcularPorFracao(int i) {
  TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
  // With both flags up, a handler that sets the fraction or the stock quantity meanwhile only
  // stores its value and doesn't start the opposite calculation.
  CalculandoFracao = CalculandoQtdeFrac = true;
  it.qtde_frac = it.quantidade * it.fracao;
  PorUnidadeEstoque(it);
  CalcularValorVenda(i);
  CalculandoFracao = CalculandoQtdeFrac = false;
}

void TImportacaoNFe::RecalcularPorQtdeFrac(int i) {
  TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
  CalculandoFracao = CalculandoQtdeFrac = true;
  // With a purchased quantity of 0 the fraction can't be derived, and the former one stays.
  if (it.quantidade > 0) it.fracao = it.qtde_frac / it.quantidade;
  PorUnidadeEstoque(it);
  CalcularValorVenda(i);
  CalculandoFracao = CalculandoQtdeFrac = false;
}

void TImportacaoNFe::CalcularValorVenda(int i) {
  TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
  CalculandoMargemValorVenda = true;
  // A margin is a percentage over the unit cost: cost 10 and margin 50 give 15. A negative margin
  // gives a price of 0, not a price below cost. Nothing is rounded here; ImportaProdutos rounds
  // when it writes.
  it.valor_venda = it.margem < 0 ? 0 : it.vlr_frac_custonf * (it.margem / 100 + 1);
  CalculandoMargemValorVenda = false;
}

void TImportacaoNFe::CalcularMargem(int i) {
  TItemImportacao& it = cdsNotaEntradaItem[size_t(i)];
  CalculandoMargemValorVenda = true;
  // A price below cost is raised to the cost: cost 10 and price 8 end as price 10 and margin 0.
  // Otherwise cost 10 and price 12.5 give a margin of 25.
  if (it.vlr_frac_custonf > it.valor_venda) {
    it.margem = 0;
    it.valor_venda = it.vlr_frac_custonf;
  } else if (it.vlr_frac_custonf <= 0) {
    // Nothing to measure a margin against.
    it.margem = 0;
  } else {
    it.margem = (it.valor_venda / it.vlr_frac_custonf - 1) * 100;
  }
  CalculandoMargemValorVenda = false;
}

// ---- new registers

int TImportacaoNFe::GarantirUnidade(const QString& unidade) {
  // Units are compared without regard to case, so "cx" finds "CX". Of several equal ones the
  // lowest number is returned.
  TQuery q(conexao_);
  if (AbreSQL(q,
              QStringLiteral("select uni_001 from unidades where emp_001 = :emp and upper(uni_003) = upper(:uni) "
                             "order by uni_001 limit 1"),
              {empresa_, unidade}))
    return q.Fields(0).AsInteger();
  const int id = ProximoNumero(TColunaNumerada{QStringLiteral("unidades"), QStringLiteral("uni_001"),
                                               QStringLiteral("emp_001"), {}},
                               empresa_, conexao_);
  // Runs on the connection where ImportaProdutos has its transaction open, so a new unit is kept
  // or undone along with the registers that use it.
  Executa(
                       QStringLiteral("insert into unidades (uni_001, emp_001, uni_002, uni_003, sit_001, usu_001_1, "
                                      "dat_001_1) values (:id, :emp, :nome, :nome, 4, :usuario, localtimestamp)"),
                       {id, empresa_, unidade.toUpper(), id_usuario_nota});
  return id;
}

// Creates a product or raw material for each item without a match, links it to the supplier and
// then matches again, which is what fills in the items' internal ids.
void TImportacaoNFe::ImportaProdutos() {
  if (!cdsNotaEntrada) return;
  const std::optional<int> fornecedor = cdsNotaEntrada->id_fornecedor_interno;
  // Missing values and empty texts are passed on as JSON null, not as 0 or an empty text.
  const auto opt = [](const std::optional<int>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
  const auto texto = [](const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); };
  // One click's registers are written together or not at all. Each register
  // takes its number from the allocator; the rows of each table then go in
  // one statement.
  TransacaoBanco t(conexao_);
  std::map<QString, int> unidades;  // by name in upper case: one look-up per unit of the note
  std::optional<int> categoriaPadrao;
  // Kept apart from the value because finding no active category is also an answer: without this
  // flag the search would be repeated for each item.
  bool categoriaLida = false;
  QJsonArray produtos, ligacoesProdutos, composicoes, ligacoesComposicoes;
  for (TItemImportacao& it : cdsNotaEntradaItem) {
    if (it.flag_encontrado) continue;
    const bool produto = it.tipo_item == QLatin1String("M");
    const int id = produto ? ProximoNumero(TColunaNumerada{QStringLiteral("materiais"), QStringLiteral("mat_001"),
                                                           QStringLiteral("emp_001"), {}},
                                           empresa_, conexao_)
                           : ProximoNumero(TColunaNumerada{QStringLiteral("composicao"),
                                                           QStringLiteral("id_composicao"),
                                                           QStringLiteral("id_empresa"), {}},
                                           empresa_, conexao_);
    // Without a searchable barcode the register's own number becomes its reference code.
    const QString codigo = BarraPesquisavel(it.codigo_ean) ? it.codigo_ean : QString::number(id);
    const QString nomeUnidade = it.unidade.toUpper();
    if (!unidades.count(nomeUnidade)) unidades[nomeUnidade] = GarantirUnidade(it.unidade);
    const int unidade = unidades[nomeUnidade];
    if (produto) {
      std::optional<int> categoria = it.id_categoria;
      if (!categoria) {
        if (!categoriaLida) {
          TQuery q(conexao_);
          // A min over no rows would still give one row holding null. The having clause removes
          // it, so the default stays empty and isn't read as 0.
          if (AbreSQL(q, QStringLiteral("select min(cat_001) from categoria where emp_001 = :emp and sit_001 = 4 "
                                        "having count(*) > 0"),
                      {empresa_}))
            categoriaPadrao = q.Fields(0).AsInteger();
          categoriaLida = true;
        }
        categoria = categoriaPadrao;
      }
      produtos.append(Linha({{"mat_001", id}, {"emp_001", empresa_}, {"mat_003", it.descricao.left(100)},
                             {"mat_004", codigo}, {"uni_001", unidade}, {"mat_008", ArredondaDinheiro(it.valor_venda)},
                             {"mtp_001", 1}, {"mat_009", 1}, {"usu_001_1", id_usuario_nota},
                             {"usu_001_2", QJsonValue()},
                             {"dat_001_2", QJsonValue()}, {"mat_006", 0}, {"mat_012", ArredondaDinheiro(it.vlr_frac)},
                             {"cat_001", opt(categoria)}, {"mat_021", 0}, {"orm_codigo", it.icms_origem},
                             {"cfop_consumidor", texto(it.cfop)}, {"icms", it.icms_aliq},
                             {"cst_consumidor", opt(it.cst_icms)}, {"pis", it.pis_aliq}, {"cofins", it.cofins_aliq},
                             {"pis_codigo_saida", opt(it.cst_pis)}, {"cof_codigo_saida", opt(it.cst_cofins)},
                             {"ncm", texto(it.ncm)}, {"cso_codigo", opt(it.csosn)}, {"tipo_producao", "T"},
                             {"valor_tabela2", ArredondaDinheiro(it.valor_venda)}, {"cest", texto(it.cest)},
                             {"sit_001", 4}, {"mat_018", it.margem}, {"id_fornecedor", opt(fornecedor)},
                             {"id_setor", 1}, {"fracao", it.fracao}}));
      // For an item without a searchable barcode, this link is what the matching at the end finds
      // the new register by.
      if (fornecedor)
        ligacoesProdutos.append(Linha({{"id_material", id}, {"id_empresa", empresa_}, {"id_fornecedor", *fornecedor},
                                       {"codigo_fornecedor", it.codigo}}));
    } else {
      composicoes.append(Linha({{"id_composicao", id}, {"descricao", it.descricao},
                                {"valor_custo", ArredondaDinheiro(it.vlr_frac)}, {"estoque_minimo", 0},
                                {"id_situacao", 4}, {"id_empresa", empresa_}, {"id_unidade", unidade},
                                {"codigo_ref", codigo}, {"id_setor", 1}, {"fracao", it.fracao}}));
      if (fornecedor)
        ligacoesComposicoes.append(Linha({{"id_composicao", id}, {"id_empresa", empresa_},
                                          {"id_fornecedor", *fornecedor}, {"codigo_fornecedor", it.codigo}}));
    }
  }
  // The registers are inserted before the links, which refer to their numbers.
  InsereLinhas(QStringLiteral("materiais"), produtos,
               {{QStringLiteral("dat_001_1"), QStringLiteral("localtimestamp")}});
  InsereLinhas(QStringLiteral("composicao"), composicoes);
  // A supplier code already linked keeps its register.
  InsereLinhas(QStringLiteral("materiais_fornecedor"), ligacoesProdutos, {}, QStringLiteral(" on conflict do nothing"));
  InsereLinhas(QStringLiteral("composicao_fornecedor"), ligacoesComposicoes, {},
               QStringLiteral(" on conflict do nothing"));
  t.Commit();
  // True leaves the earlier matches alone and looks only for the items that had none, now with the
  // new registers in the tables.
  VerificaProdutos(true);
}

// Returns true in silence when nothing is wrong. Otherwise all kinds of problem go into one
// message, each mentioned once however many items have it.
bool TImportacaoNFe::ValidarItens() {
  if (!cdsNotaEntrada) return false;
  int semTipo = 0, semPreco = 0, semCategoria = 0, semQuantidade = 0;
  for (const TItemImportacao& it : cdsNotaEntradaItem) {
    if (it.tipo_item.isEmpty()) ++semTipo;
    if (it.qtde_frac <= 0) ++semQuantidade;
    // Category and price are asked of products only; type and stock quantity are asked of every
    // item.
    if (it.tipo_item == QLatin1String("M")) {
      if (!it.id_categoria || *it.id_categoria == 0) ++semCategoria;
      // A price equal to the unit cost counts as no price: a product with cost 10 and price 10,
      // that is margin 0, is refused.
      if (MesmoValor(it.valor_venda, 0) || MesmoValor(it.valor_venda, it.vlr_frac_custonf)) ++semPreco;
    }
  }
  if (semTipo + semPreco + semCategoria + semQuantidade == 0) return true;
  QString texto;
  if (semTipo > 0) texto += QStringLiteral("Produtos sem tipo! \n");
  if (semPreco > 0) texto += QStringLiteral("Produtos preço de venda! \n");
  if (semCategoria > 0) texto += QStringLiteral("Produtos sem categoria! \n");
  if (semQuantidade > 0) texto += QStringLiteral("Produtos com quantidade zerada! \n");
  texto += QStringLiteral("Favor corrigir para continuar.");
  MostraInformacao(texto);
  return false;
}
