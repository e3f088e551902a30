/*
 * Holds the rules for editing one item of an incoming note, working on the row of a TQueryCadastro
 * that the caller passes to each method. The constructor reads the company's tax regime and the
 * note's CFOP, which the calculation and the product changes use later. PreparaConsulta gives the
 * query its statements, and NovoItem fills a new row. Choosing a product or raw material copies
 * its data into the row and sends the codes through CodigoAlterado for their descriptions.
 * VerificaSalvar comes before the write, since it also clears the link of the other item type, and
 * Salva wraps the write in a transaction.
 */
#include "uRegrasNotaEntradaItem.h"

#include <QStringList>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uNotaEntradaTotais.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

namespace {

// The stored columns, in the order of the insert.
const char* const kColunasItem[] = {
    "id_nota_entrada", "id_empresa", "tipo_item", "id_material", "id_composicao", "descricao_fornecedor",
    "codigo_fornecedor", "codigo_ean", "cfop", "cst", "csosn", "cst_pis", "cst_cofins", "ncm", "cest",
    "unidade", "quantidade", "valor_unitario", "valor_desconto", "valor_despesas", "valor_total",
    "valor_frete", "valor_seguro", "icms_aliq", "icms_aliq_reducao", "valor_base_icms", "valor_icms",
    "mvast", "icms_aliq_sub", "valor_base_icms_sub", "valor_icms_sub", "valor_icms_isento",
    "valor_icms_nao_trib", "tipo_ipi", "ipi_aliq", "valor_base_ipi", "valor_ipi", "pis_aliq",
    "cofins_aliq", "valor_base_pis_cofins", "valor_pis", "valor_cofins", "peso_unitario_liquido",
    "peso_unitario_bruto", "serial", "numeracao", "complemento_descricao", "id_situacao", "margem",
    "valor_venda"};

// Amounts that a new item starts at 0.
const char* const kZeradosItem[] = {
    "valor_unitario", "valor_desconto", "valor_despesas", "valor_total", "valor_frete", "valor_seguro",
    "icms_aliq", "icms_aliq_reducao", "valor_base_icms", "valor_icms", "mvast", "icms_aliq_sub",
    "valor_base_icms_sub", "valor_icms_sub", "valor_icms_isento", "valor_icms_nao_trib", "tipo_ipi",
    "ipi_aliq", "valor_base_ipi", "valor_ipi", "pis_aliq", "cofins_aliq", "valor_base_pis_cofins",
    "valor_pis", "valor_cofins", "peso_unitario_liquido", "peso_unitario_bruto"};

// Lets the shared item calculation read and write the query's row without knowing about queries.
class CamposQuery : public TCamposItemNota {
 public:
  // Both arguments are kept as references, so the object must not outlive them. Recalcula builds
  // one for a single call.
  CamposQuery(TQueryCadastro& q, const std::function<void(const QString&, double)>& mostra)
      : q_(q), mostra_(mostra) {}
  QVariant Valor(const QString& campo) override { return q_.Value(campo); }
  void DefineValor(const QString& campo, const QVariant& valor) override { q_.SetValue(campo, valor); }
  // The display function may be empty; the calculated value is then simply not shown.
  void MostraCalculado(const QString& campo, double valor) override {
    if (mostra_) mostra_(campo, valor);
  }
  // A row being inserted counts as being edited, just as one opened for change does.
  bool Editando() override { return q_.State() == Estado::Editando || q_.State() == Estado::Inserindo; }

 private:
  TQueryCadastro& q_;
  const std::function<void(const QString&, double)>& mostra_;
};

// Null, empty text and blanks are all empty, but a 0 is not: its text is "0".
bool Vazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Null counts as 0, so the comparisons in VerificaSalvar need no separate test for it.
double Numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// The calculation is built with regime 0 and receives the company's own once the query has run.
TRegrasNotaEntradaItem::TRegrasNotaEntradaItem(int id_nota_, QSqlDatabase conexao)
    : id_nota(id_nota_), calculo(TipoNotaItem::Entrada, 0), conexao_(conexao) {
  TQuery q(conexao_);
  q.SetSQL(QStringLiteral("select coalesce(e.crt_codigo, 0) as regime, n.cfop from nota_entrada n "
                          "join empresas e on e.emp_001 = n.id_empresa "
                          "where n.id_nota_entrada = :id and n.id_empresa = :emp"));
  q.ParamByName(QStringLiteral("id")).Value = id_nota;
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  // If the note isn't found in the current company, both fields keep the values they had before
  // the query.
  if (!q.Eof()) {
    regime_empresa = q.Fields(0).AsInteger();
    cfop_nota = q.Fields(1).AsString();
  }
  // Copied after the read; a later change to regime_empresa would not reach calculo by itself.
  calculo.regime_empresa = regime_empresa;
  calculo.flag_calculando = false;
}

void TRegrasNotaEntradaItem::PreparaConsulta(TQueryCadastro& q) {
  // The three lists come from one pass over the same columns, so names and parameters can't get
  // out of step. For cst they receive "cst", ":cst" and "cst = :cst".
  QStringList colunas, valores, sets;
  for (const char* c : kColunasItem) {
    const QString n = QString::fromLatin1(c);
    colunas << n;
    valores << u':' + n;
    sets << n + QStringLiteral(" = :") + n;
  }
  // The item's own ncm, unit and description, or the product's when it has none.
  QStringList select;
  // These three columns keep their plain names as aliases, because the insert and update
  // parameters go by those names. The others are read straight from the item.
  for (const QString& c : colunas) {
    if (c == QLatin1String("ncm"))
      select << QStringLiteral("coalesce(i.ncm, m.ncm) as ncm");
    else if (c == QLatin1String("unidade"))
      select << QStringLiteral("coalesce(i.unidade, u.uni_003) as unidade");
    else if (c == QLatin1String("descricao_fornecedor"))
      select << QStringLiteral("coalesce(i.descricao_fornecedor, m.mat_003) as descricao_fornecedor");
    else
      select << QStringLiteral("i.") + c;
  }
  // Besides the stored columns it brings values for display: a raw material's code is its id as
  // text, and the stock is that of the register's own sector. The discount percentage is taken
  // over price times quantity plus expenses: 10 x 2 + 5 = 25, so a discount of 5 shows 20. A
  // product of price and quantity of 0 or less shows 0, and nullif keeps a zero sum from dividing.
  q.SQL = QStringLiteral(
              "select i.item, %1, "
              "case when i.tipo_item = 'C' then cast(i.id_composicao as varchar) else m.mat_004 end "
              "  as codigo_material, "
              "case when i.tipo_item = 'C' then (select s.quantidade from setor_estoque_composicao s "
              "  join composicao c on c.id_composicao = s.id_composicao and c.id_empresa = s.id_empresa "
              "  where s.id_composicao = i.id_composicao and s.id_setor = c.id_setor and s.id_empresa = i.id_empresa) "
              "else (select s.quantidade from setor_estoque_material s where s.id_material = i.id_material "
              "  and s.id_setor = m.id_setor and s.id_empresa = i.id_empresa) end as estoque, "
              "(select icm_descricao from cst_icms where icm_codigo = i.cst) as cst_descricao, "
              "(select cfop_descricao from cfop where cfop_codigo = i.cfop) as cfop_descricao, "
              "(select cso_descricao from csosn_icms where cso_codigo = i.csosn) as csosn_descricao, "
              "(select pis_descricao from cst_pis where pis_codigo = i.cst_pis and emp_001 = i.id_empresa) "
              "  as cst_pis_descricao, "
              "(select cof_descricao from cst_cofins where cof_codigo = i.cst_cofins and emp_001 = i.id_empresa) "
              "  as cst_cofins_descricao, "
              "(select cest_descricao from cest where cest_codigo = i.cest limit 1) as cest_descricao, "
              "case when coalesce(i.valor_unitario, 0) * i.quantidade <= 0 then 0 "
              "  else coalesce(coalesce(i.valor_desconto, 0) / nullif(i.valor_unitario * i.quantidade + "
              "  coalesce(i.valor_despesas, 0), 0) * 100, 0) end as valor_desconto_perc "
              "from nota_entrada_item i "
              "left join materiais m on m.mat_001 = i.id_material and m.emp_001 = i.id_empresa "
              "left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001 "
              "where i.id_nota_entrada = :id_nota_entrada and i.item = :item and i.id_empresa = :id_empresa")
              .arg(select.join(QStringLiteral(", ")));
  // The number is taken in the statement, so two stations adding to one note
  // never meet on a key; the row comes back with the number it got.
  q.SQLInsert = QStringLiteral(
                    "insert into nota_entrada_item (item, %1) values ((select coalesce(max(item), 0) + 1 from "
                    "nota_entrada_item where id_nota_entrada = :id_nota_entrada and id_empresa = :id_empresa), %2) "
                    "returning item")
                    .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
  // The row is found by the key it was read with, so the OLD_ parameters matter even though note
  // and company are also in the set list. The item number is not in that list and therefore never
  // changes on an update.
  q.SQLUpdate = QStringLiteral("update nota_entrada_item set %1 where id_nota_entrada = :OLD_id_nota_entrada "
                               "and item = :OLD_item and id_empresa = :OLD_id_empresa")
                    .arg(sets.join(QStringLiteral(", ")));
  q.SQLDelete = QStringLiteral("delete from nota_entrada_item where id_nota_entrada = :OLD_id_nota_entrada "
                               "and item = :OLD_item and id_empresa = :OLD_id_empresa");
  // With NOWAIT a row held by another transaction raises an error at once instead of keeping the
  // user waiting.
  q.SQLLock = QStringLiteral("select * from nota_entrada_item where id_nota_entrada = :OLD_id_nota_entrada "
                             "and item = :OLD_item and id_empresa = :OLD_id_empresa FOR UPDATE NOWAIT");
  for (const char* c : {"unidade", "quantidade", "tipo_item"})
    q.DefineCampo(QString::fromLatin1(c), QString::fromLatin1(c), true);
}

// Runs the caller's write between the call for the note and the commit, on the query's own
// connection, so that all three share one transaction. An exception from the first two skips the
// commit.
void TRegrasNotaEntradaItem::Salva(TQueryCadastro& q, const std::function<void()>& grava) {
  TransacaoBanco t(q.Conexao);
  // Must come before grava: the note is dealt with first, and if this throws no item is written.
  TravaNotaEntradaEmDigitacao(q.Conexao, id_nota);
  grava();
  t.Commit();
}

void TRegrasNotaEntradaItem::NovoItem(TQueryCadastro& q) {
  // This number is provisional, as the insert takes its own. If the row shows 4 and another
  // station saves a 4 first, this one is stored as 5. The 1 stands when the search gives nothing.
  int proximo = 1;
  BuscaInteiro(proximo,
               QStringLiteral("select coalesce(max(item), 0) + 1 from nota_entrada_item "
                              "where id_nota_entrada = :id and id_empresa = :emp"),
               {}, false, {id_nota, SessaoAtual.iEmp});
  q.SetValue(QStringLiteral("id_nota_entrada"), id_nota);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("item"), proximo);
  q.SetValue(QStringLiteral("id_situacao"), 4);
  // A new item starts as a product. VerificaSalvar treats every type other than "C" that way and
  // demands id_material.
  q.SetValue(QStringLiteral("tipo_item"), QStringLiteral("M"));
  // Starting at 0 and not null gives the calculation and the screen a number in each of these
  // fields.
  for (const char* c : kZeradosItem) q.SetValue(QString::fromLatin1(c), 0.0);
  // Quantity is not among the zeroed amounts: with 1, a unit price alone already gives a total.
  q.SetValue(QStringLiteral("quantidade"), 1.0);
}

// Finds the product by its reference code and copies its data over the item's, whatever was there
// before. A product not found or inactive empties the code and shows a warning, and nothing is
// copied.
void TRegrasNotaEntradaItem::ProdutoAlterado(TQueryCadastro& q) {
  const QVariant codigo = q.Value(QStringLiteral("codigo_material"));
  // An emptied code is not an error: the row stays as it is, without a warning.
  if (Vazio(codigo)) return;
  TQuery p(conexao_);
  // Combo products are left out by the statement itself and so end in the same warning as an
  // unknown code. When several products share the code, the one with the lowest number is used.
  p.SetSQL(QStringLiteral(
      "select m.mat_001, m.mat_003, m.sit_001, m.ncm, m.cst_consumidor, m.cest, m.cso_codigo, "
      "m.pis_codigo_saida, m.cof_codigo_saida, coalesce(m.icms, 0) as icms, coalesce(m.ipi, 0) as ipi, "
      "coalesce(m.pis, 0) as pis, coalesce(m.cofins, 0) as cofins, m.mat_012, u.uni_003, "
      "(select s.quantidade from setor_estoque_material s where s.id_material = m.mat_001 and "
      " s.id_setor = m.id_setor and s.id_empresa = m.emp_001) as estoque "
      "from materiais m left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001 "
      "where m.emp_001 = :emp and m.mat_004 = :codigo and not m.utiliza_combo order by m.mat_001 limit 1"));
  p.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  p.ParamByName(QStringLiteral("codigo")).Value = codigo.toString().trimmed();
  p.Open();
  if (p.Eof()) {
    q.SetValue(QStringLiteral("codigo_material"), QVariant());
    MostraAviso(QStringLiteral("Produto não encontrado!"));
    return;
  }
  if (p.FieldByName(QStringLiteral("sit_001")).AsInteger() == 3) {
    q.SetValue(QStringLiteral("codigo_material"), QVariant());
    MostraAviso(QStringLiteral("Não é possível adicionar este item pois o produto encontra-se inativo!"));
    return;
  }
  // Pairs of item field and product column. The names on the right must exist in the select above,
  // where stock and the tax rates have their aliases.
  const std::pair<const char*, const char*> copias[] = {
      {"id_material", "mat_001"},   {"descricao_fornecedor", "mat_003"}, {"estoque", "estoque"},
      {"unidade", "uni_003"},       {"ncm", "ncm"},                     {"cst", "cst_consumidor"},
      {"cest", "cest"},             {"csosn", "cso_codigo"},            {"cst_pis", "pis_codigo_saida"},
      {"cst_cofins", "cof_codigo_saida"}, {"icms_aliq", "icms"},        {"ipi_aliq", "ipi"},
      {"pis_aliq", "pis"},          {"cofins_aliq", "cofins"},          {"valor_unitario", "mat_012"}};
  for (const auto& [campo, coluna] : copias)
    q.SetValue(QString::fromLatin1(campo), p.FieldByName(QString::fromLatin1(coluna)).Value());
  // The copied codes arrive without descriptions. Each goes through the same check as a typed one,
  // so a code that its table doesn't know is emptied here too.
  for (const char* c : {"cst", "csosn", "cst_pis", "cst_cofins", "cest"}) CodigoAlterado(q, QString::fromLatin1(c));
  // A CFOP already on the item is kept; only an empty one takes the note's.
  if (Vazio(q.Value(QStringLiteral("cfop")))) {
    q.SetValue(QStringLiteral("cfop"), cfop_nota);
    CodigoAlterado(q, QStringLiteral("cfop"));
  }
}

// The counterpart of ProdutoAlterado for raw materials, searched by id and not by reference code.
// The select brings no tax codes or rates, so those of the item stay as they are.
void TRegrasNotaEntradaItem::MateriaPrimaAlterada(TQueryCadastro& q) {
  const QVariant id = q.Value(QStringLiteral("id_composicao"));
  if (Vazio(id)) return;
  TQuery c(conexao_);
  c.SetSQL(QStringLiteral(
      "select c.descricao, c.valor_custo, c.id_situacao, u.uni_003, "
      "(select s.quantidade from setor_estoque_composicao s where s.id_composicao = c.id_composicao and "
      " s.id_setor = c.id_setor and s.id_empresa = c.id_empresa) as estoque "
      "from composicao c left join unidades u on u.uni_001 = c.id_unidade and u.emp_001 = c.id_empresa "
      "where c.id_empresa = :emp and c.id_composicao = :id"));
  c.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  c.ParamByName(QStringLiteral("id")).Value = id.toInt();
  c.Open();
  if (c.Eof()) {
    q.SetValue(QStringLiteral("id_composicao"), QVariant());
    MostraAviso(QStringLiteral("Item não encontrado!"));
    return;
  }
  if (c.FieldByName(QStringLiteral("id_situacao")).AsInteger() == 3) {
    q.SetValue(QStringLiteral("id_composicao"), QVariant());
    MostraAviso(QStringLiteral("Não é possível adicionar este item pois o produto encontra-se inativo!"));
    return;
  }
  q.SetValue(QStringLiteral("descricao_fornecedor"), c.FieldByName(QStringLiteral("descricao")).Value());
  // Shows the id as the code, in line with what the query of PreparaConsulta returns for type "C".
  q.SetValue(QStringLiteral("codigo_material"), QString::number(id.toInt()));
  q.SetValue(QStringLiteral("estoque"), c.FieldByName(QStringLiteral("estoque")).Value());
  q.SetValue(QStringLiteral("unidade"), c.FieldByName(QStringLiteral("uni_003")).Value());
  // The raw material's cost becomes the unit price, a starting value that replaces the one in the
  // row.
  q.SetValue(QStringLiteral("valor_unitario"), c.FieldByName(QStringLiteral("valor_custo")).Value());
  if (Vazio(q.Value(QStringLiteral("cfop")))) {
    q.SetValue(QStringLiteral("cfop"), cfop_nota);
    CodigoAlterado(q, QStringLiteral("cfop"));
  }
}

// Fetches the description of one code field. A code that doesn't exist is emptied along with its
// description, so the two always agree after this call. A field that is not in the table is
// ignored.
void TRegrasNotaEntradaItem::CodigoAlterado(TQueryCadastro& q, const QString& campo) {
  struct Tabela {
    const char* campo;
    const char* sql;
  };
  static const Tabela tabelas[] = {
      {"cst", "select icm_descricao from cst_icms where icm_codigo = :c"},
      {"csosn", "select cso_descricao from csosn_icms where cso_codigo = :c"},
      {"cst_pis", "select pis_descricao from cst_pis where pis_codigo = :c and emp_001 = :emp"},
      {"cst_cofins", "select cof_descricao from cst_cofins where cof_codigo = :c and emp_001 = :emp"},
      {"cest", "select cest_descricao from cest where cest_codigo = :c limit 1"},
      {"cfop", "select cfop_descricao from cfop where cfop_codigo = :c"},
  };
  for (const Tabela& t : tabelas) {
    if (campo != QLatin1String(t.campo)) continue;
    // The name is built from the field: cst gives cst_descricao. It has to match the aliases in
    // the select of PreparaConsulta.
    const QString descricao = campo + QStringLiteral("_descricao");
    const QVariant codigo = q.Value(campo);
    // Without a code the old description must go, or it would stay beside an empty field.
    if (Vazio(codigo)) {
      q.SetValue(descricao, QVariant());
      return;
    }
    // cest and cfop are compared as text, the other codes as whole numbers: "060" is searched as
    // 60.
    const bool inteiro = campo != QLatin1String("cest") && campo != QLatin1String("cfop");
    TQuery d(conexao_);
    d.SetSQL(QString::fromLatin1(t.sql));
    // Stays true for the text codes; only a failed conversion to a number changes it.
    bool ok = true;
    d.ParamByName(QStringLiteral("c")).Value =
        inteiro ? QVariant(codigo.toString().trimmed().toInt(&ok)) : QVariant(codigo.toString().trimmed());
    // Only the PIS and COFINS statements have this parameter, as their tables are kept per
    // company. For the others FindParam gives null and nothing is set.
    if (TParam* emp = d.FindParam(QStringLiteral("emp"))) emp->Value = SessaoAtual.iEmp;
    // A code that isn't a number never reaches the database and is treated like one that doesn't
    // exist.
    if (ok) d.Open();
    if (!ok || d.Eof()) {
      q.SetValue(campo, QVariant());
      q.SetValue(descricao, QVariant());
    } else {
      q.SetValue(descricao, d.Fields(0).Value());
    }
    return;
  }
}

void TRegrasNotaEntradaItem::Recalcula(TQueryCadastro& q,
                                       const std::function<void(const QString&, double)>& mostra) {
  // Without an open query and a current row there is nothing to calculate on.
  if (!q.Active() || q.IsEmpty()) return;
  CamposQuery campos(q, mostra);
  calculo.qrCadastroCalcFields(campos);
}

// Returns the first refusal found, with its text and the field to correct, or nothing when the
// item may be saved. It also changes the row, so it belongs right before the write.
std::optional<TRecusaNotaEntradaItem> TRegrasNotaEntradaItem::VerificaSalvar(TQueryCadastro& q) {
  // Equal weights pass. An empty gross weight counts as 0, so a net weight of 2 without a gross
  // one is refused.
  if (Numero(q.Value(QStringLiteral("peso_unitario_liquido"))) >
      Numero(q.Value(QStringLiteral("peso_unitario_bruto"))))
    return TRecusaNotaEntradaItem{QStringLiteral("O peso líquido informado deve ser menor que o peso bruto!"),
                                  CampoNotaEntradaItem::PesoLiquido};
  // Either amount may be above 0 alone; the refusal points to the discount field.
  if (Numero(q.Value(QStringLiteral("valor_desconto"))) > 0 && Numero(q.Value(QStringLiteral("valor_despesas"))) > 0)
    return TRecusaNotaEntradaItem{
        QStringLiteral("Não é possível informar desconto e acréscimo simultaneamente no item!"),
        CampoNotaEntradaItem::Desconto};
  if (q.Value(QStringLiteral("tipo_item")).toString() == QLatin1String("C")) {
    if (Vazio(q.Value(QStringLiteral("id_composicao"))))
      return TRecusaNotaEntradaItem{QStringLiteral("Não foi informado a matéria prima!"),
                                    CampoNotaEntradaItem::MateriaPrima};
    // The item refers to one register only. Ids left from before a change of type are removed, or
    // the row would be stored with both.
    q.SetValue(QStringLiteral("id_material"), QVariant());
    q.SetValue(QStringLiteral("codigo_material"), QVariant());
  } else {
    if (Vazio(q.Value(QStringLiteral("id_material"))))
      return TRecusaNotaEntradaItem{QStringLiteral("Não foi informado o material!"), CampoNotaEntradaItem::Produto};
    // Here codigo_material stays, since it belongs to the product being saved.
    q.SetValue(QStringLiteral("id_composicao"), QVariant());
  }
  return std::nullopt;
}
