/*
 * Fills, checks and stores one item line of an outgoing note. The constructor reads the company's
 * tax regime and the note's CFOP, purpose and customer state once, and the later steps work from
 * those values. PreparaConsulta must give the query its statements before a record is opened or
 * saved through it. A product change copies the product's data into the record and passes its tax
 * codes and CFOP through one look-up, which fills the descriptions or clears an unknown code.
 * Recalculation hands the same record to the shared calculator through a small adapter. The write
 * itself runs in a transaction that first takes the note's lock.
 */
#include "uRegrasNotaSaidaItem.h"

#include <QStringList>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uNotaSaidaTotais.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

namespace {

// The stored columns, in the order of the insert.
const char* const kColunasItemSaida[] = {
    "id_nota_saida", "id_empresa", "id_material", "codigo_anp", "b_icms_retido", "efetuar_calculos", "cfop",
    "cst", "csosn", "cst_pis", "cst_cofins", "ncm", "cest", "unidade", "quantidade", "valor_unitario",
    "valor_desconto", "valor_despesas", "valor_total", "valor_frete", "valor_seguro", "icms_aliq",
    "icms_aliq_reducao", "valor_base_icms", "valor_icms", "mvast", "icms_aliq_sub", "valor_base_icms_sub",
    "valor_icms_sub", "valor_icms_isento", "valor_icms_nao_trib", "tipo_ipi", "ipi_aliq", "valor_base_ipi",
    "valor_ipi", "pis_aliq", "cofins_aliq", "valor_base_pis_cofins", "valor_pis", "valor_cofins",
    "peso_unitario_liquido", "peso_unitario_bruto", "serial", "numeracao", "complemento_descricao",
    "id_situacao"};

// Amounts, rates and weights that a new item starts at 0.
const char* const kZeradosItemSaida[] = {
    "valor_unitario", "valor_desconto", "valor_despesas", "valor_total", "valor_frete", "valor_seguro",
    "icms_aliq", "icms_aliq_reducao", "valor_base_icms", "valor_icms", "mvast", "icms_aliq_sub",
    "valor_base_icms_sub", "valor_icms_sub", "valor_icms_isento", "valor_icms_nao_trib", "tipo_ipi",
    "ipi_aliq", "valor_base_ipi", "valor_ipi", "pis_aliq", "cofins_aliq", "valor_base_pis_cofins",
    "valor_pis", "valor_cofins", "peso_unitario_liquido", "peso_unitario_bruto"};

// The required fields and the labels of their message, in the order checked.
const std::pair<const char*, const char*> kObrigatoriosItemSaida[] = {
    {"id_material", "ID Material"},
    {"cst", "CST"},
    {"csosn", "csosn"},
    {"quantidade", "Quantidade"},
    {"valor_unitario", "Valor Unitário"},
    {"valor_desconto", "valor_desconto"},
    {"valor_total", "Valor Total"},
    {"valor_frete", "Valor Frete"},
    {"valor_seguro", "Valor Seguro"},
    {"valor_despesas", "Valor Despesas"},
    {"icms_aliq", "Alíquota de ICMS"},
    {"icms_aliq_reducao", "Alíquota de ICMS Redução"},
    {"valor_base_icms", "Valor Base ICMS"},
    {"valor_icms", "Valor ICMS"},
    {"icms_aliq_sub", "Alíquota ICMS Sub."},
    {"valor_base_icms_sub", "Balor Base ICMS Sub."},
    {"valor_icms_sub", "Valor ICMS Sub."},
    {"valor_icms_isento", "Valor ICMS Isento"},
    {"valor_icms_nao_trib", "Valor ICMS Não Trib."},
    {"tipo_ipi", "Tipo IPI"},
    {"ipi_aliq", "Alíquota IPI"},
    {"valor_base_ipi", "Valor Base IPI"},
    {"valor_ipi", "Valor IPI"},
    {"ncm", "NCM"},
    {"unidade", "Unidade"},
    {"cst_pis", "CST PIS"},
    {"cst_cofins", "CST COFINS"},
    {"mvast", "MVA ST"},
    {"peso_unitario_liquido", "peso_unitario_liquido"},
    {"peso_unitario_bruto", "peso_unitario_bruto"},
    {"valor_base_pis_cofins", "valor_base_pis_cofins"},
    {"pis_aliq", "pis_aliq"},
    {"cofins_aliq", "cofins_aliq"},
    {"efetuar_calculos", "Efetuar cálculos de bases e impostos automaticamente"},
};

// Lets the tax calculator read and write the open record through its own field interface, so the
// calculator needs no knowledge of the query class.
class CamposQuerySaida : public TCamposItemNota {
 public:
  // Both arguments are kept as references, so the query and the function must outlive this object.
  // Recalcula meets that by building it as a local for a single call.
  CamposQuerySaida(TQueryCadastro& q, const std::function<void(const QString&, double)>& mostra)
      : q_(q), mostra_(mostra) {}
  QVariant Valor(const QString& campo) override { return q_.Value(campo); }
  void DefineValor(const QString& campo, const QVariant& valor) override { q_.SetValue(campo, valor); }
  // The display callback is optional: an empty function means that the calculated value is simply
  // not shown.
  void MostraCalculado(const QString& campo, double valor) override {
    if (mostra_) mostra_(campo, valor);
  }
  // An insert counts as editing too, so a new line is treated like an existing one being changed.
  bool Editando() override { return q_.State() == Estado::Editando || q_.State() == Estado::Inserindo; }

 private:
  TQueryCadastro& q_;
  const std::function<void(const QString&, double)>& mostra_;
};

// Null, an empty text and a text of blanks all count as empty; a code 0 does not, as its text is
// "0".
bool VazioSaida(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Null reads as 0, so the comparisons in VerificaSalvar need no null checks of their own.
double NumeroSaida(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

bool Consignacao(const QString& cfop) { return cfop == QLatin1String("1917") || cfop == QLatin1String("2917"); }

}  // namespace

QString TextoRICMSBaseReduzida() {
  return QStringLiteral("BASE DE CALCULO DO ICMS REDUZIDO EM 90% CONFORME ARTIGO XI DO ANEXO II DO RICMS.");
}

// The header is read only here, so an object built before the note's CFOP, purpose or customer
// changes goes on using the old values. The calculator starts with regime 0 because the real one
// is known only after the query. Missing states compare as empty text: without a customer and with
// the company in SP, '' = 'SP' is false and the out-of-state CFOPs apply.
TRegrasNotaSaidaItem::TRegrasNotaSaidaItem(int id_nota_, QSqlDatabase conexao)
    : id_nota(id_nota_), calculo(TipoNotaItem::Saida, 0), conexao_(conexao) {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select coalesce(e.crt_codigo, 0), n.cfop, n.finalidade, "
                         "upper(coalesce(c.uf, '')) = upper(coalesce(es.est_003, '')) "
                         "from nota_saida n join empresas e on e.emp_001 = n.id_empresa "
                         "left join clientes c on c.cli_001 = n.id_cliente and c.emp_001 = n.id_empresa "
                         "left join cidades ci on ci.cid_001 = e.cid_001 "
                         "left join estados es on es.est_001 = ci.est_001 "
                         "where n.id_nota_saida = :id and n.id_empresa = :emp"),
          {id_nota, SessaoAtual.iEmp});
  // Without a row the four members keep the values they had before the query, and the regime
  // passed to the calculator below is that same starting value.
  if (!q.Eof()) {
    regime_empresa = q.Fields(0).AsInteger();
    cfop_nota = q.Fields(1).AsString();
    finalidade_nota = q.Fields(2).AsInteger();
    mesma_uf_cliente = q.Fields(3).AsBoolean();
  }
  calculo.regime_empresa = regime_empresa;
  calculo.flag_calculando = false;
}

// Builds the select, insert and update from the one column list, so a column added there reaches
// all three. The item number is not in the list: the insert computes it and the update uses it
// only as a key.
void TRegrasNotaSaidaItem::PreparaConsulta(TQueryCadastro& q) {
  QStringList colunas, valores, sets, select;
  for (const char* c : kColunasItemSaida) {
    const QString n = QString::fromLatin1(c);
    colunas << n;
    valores << u':' + n;
    // The shares of freight and insurance are the apportionment's; an editor
    // opened before it ran must not write its old shares back.
    if (n != QLatin1String("valor_frete") && n != QLatin1String("valor_seguro"))
      sets << n + QStringLiteral(" = :") + n;
    // The two fallbacks run in opposite directions: the NCM stored on the item wins over the
    // product's, while the unit registered for the product wins over the one stored on the item.
    if (n == QLatin1String("ncm"))
      select << QStringLiteral("coalesce(i.ncm, m.ncm) as ncm");
    else if (n == QLatin1String("unidade"))
      select << QStringLiteral("coalesce(u.uni_003, i.unidade) as unidade");
    else
      select << QStringLiteral("i.") + n;
  }
  // The discount percentage is derived for display and not stored. With 2 units at 10.00, charges
  // of 5.00 and a discount of 2.00 it is 2 / (20 + 5) * 100 = 8. A product of price and quantity
  // at or below zero gives 0, and nullif turns a zero divisor into null, which also ends as 0.
  q.SQL = QStringLiteral(
              "select i.item, %1, m.mat_003 as descricao_material, m.mat_004 as codigo_material, "
              "(select s.quantidade from setor_estoque_material s where s.id_material = i.id_material "
              "  and s.id_setor = m.id_setor and s.id_empresa = i.id_empresa) as estoque, "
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
              "from nota_saida_item i "
              "left join materiais m on m.mat_001 = i.id_material and m.emp_001 = i.id_empresa "
              "left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001 "
              "where i.id_nota_saida = :id_nota_saida and i.item = :item and i.id_empresa = :id_empresa")
              .arg(select.join(QStringLiteral(", ")));
  // The number is taken in the statement, so two stations adding to one note
  // never meet on a key; the row comes back with the number it got.
  q.SQLInsert = QStringLiteral(
                    "insert into nota_saida_item (item, %1) values ((select coalesce(max(item), 0) + 1 from "
                    "nota_saida_item where id_nota_saida = :id_nota_saida and id_empresa = :id_empresa), %2) "
                    "returning item")
                    .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
  // The row is found by the key values it was loaded with (OLD_), because the key columns
  // id_nota_saida and id_empresa are also among the columns being set.
  q.SQLUpdate = QStringLiteral("update nota_saida_item set %1 where id_nota_saida = :OLD_id_nota_saida "
                               "and item = :OLD_item and id_empresa = :OLD_id_empresa")
                    .arg(sets.join(QStringLiteral(", ")));
  q.SQLDelete = QStringLiteral("delete from nota_saida_item where id_nota_saida = :OLD_id_nota_saida "
                               "and item = :OLD_item and id_empresa = :OLD_id_empresa");
  // The labels hold accented letters and are read as UTF-8; the field names are plain ASCII, so
  // Latin-1 is enough for them.
  for (const auto& [campo, label] : kObrigatoriosItemSaida)
    q.DefineCampo(QString::fromLatin1(campo), QString::fromUtf8(label), true);
}

// The lock is taken on the query's own connection and before `grava`, so the check of the note and
// the write of the item belong to one transaction. If either throws, the commit is not reached.
void TRegrasNotaSaidaItem::Salva(TQueryCadastro& q, const std::function<void()>& grava) {
  TransacaoBanco t(q.Conexao);
  TravaNotaSaidaEmDigitacao(q.Conexao, id_nota);
  grava();
  t.Commit();
}

// Gives a new record its keys and starting values. The number set here is the highest plus one, so
// items 1, 2 and 5 propose 6, but it is provisional: the insert takes its own number when the row
// is stored.
void TRegrasNotaSaidaItem::NovoItem(TQueryCadastro& q, bool ultima_flag_efetuar) {
  int proximo = 1;
  TQuery p(conexao_);
  if (AbreSQL(p,
              QStringLiteral("select coalesce(max(item), 0) + 1 from nota_saida_item where id_nota_saida = :id "
                             "and id_empresa = :emp"),
              {id_nota, SessaoAtual.iEmp}))
    proximo = p.Fields(0).AsInteger();
  q.SetValue(QStringLiteral("id_nota_saida"), id_nota);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("item"), proximo);
  q.SetValue(QStringLiteral("id_situacao"), 4);
  q.SetValue(QStringLiteral("efetuar_calculos"), ultima_flag_efetuar);
  q.SetValue(QStringLiteral("b_icms_retido"), false);
  // Starting at 0 instead of null gives the required amounts and rates a value from the beginning.
  // Of the required fields, the product, CST, CSOSN, NCM, unit and the PIS and COFINS codes are
  // still left for the product choice or the user.
  for (const char* c : kZeradosItemSaida) q.SetValue(QString::fromLatin1(c), 0.0);
  q.SetValue(QStringLiteral("quantidade"), 1.0);
}

// Checks only the form of the typed code, not whether the product exists. Empty text passes; "12a"
// is refused, and so is a number too large for an int, such as 99999999999. The converted number
// is dropped because only `ok` matters.
std::optional<QString> TRegrasNotaSaidaItem::VerificaCodigoProduto(const QString& texto) {
  if (texto.trimmed().isEmpty()) return std::nullopt;
  bool ok = false;
  texto.trimmed().toInt(&ok);
  if (!ok) return QStringLiteral("Código inválido!");
  return std::nullopt;
}

// Loads the product into the item: it is looked up within the session's company, refused if absent
// or inactive, and otherwise copied over the fields, with the descriptions and the CFOP settled
// afterwards.
void TRegrasNotaSaidaItem::ProdutoAlterado(TQueryCadastro& q) {
  const QVariant id = q.Value(QStringLiteral("id_material"));
  if (VazioSaida(id)) return;
  bool ok = false;
  const int mat = id.toString().trimmed().toInt(&ok);
  TQuery p(conexao_);
  // A code that is not a number skips the query and is reported as not found, like a number
  // without a product.
  const bool achou =
      ok && AbreSQL(p,
                    QStringLiteral(
                        "select m.mat_001, m.mat_003, m.mat_004, m.sit_001, m.ncm, m.cst_consumidor, m.cest, "
                        "m.cso_codigo, m.pis_codigo_saida, m.cof_codigo_saida, coalesce(m.icms, 0) as icms, "
                        "coalesce(m.ipi, 0) as ipi, coalesce(m.pis, 0) as pis, coalesce(m.cofins, 0) as cofins, "
                        "m.mat_008, m.codigo_anp, u.uni_003, "
                        "(select s.quantidade from setor_estoque_material s where s.id_material = m.mat_001 and "
                        " s.id_setor = m.id_setor and s.id_empresa = m.emp_001) as estoque, "
                        "coalesce(m.cfop_consumidor, '') as cfop_consumidor, "
                        "coalesce(m.cfop_venda_outra_uf, '') as cfop_venda_outra_uf, "
                        "coalesce(m.cfop_devolucao, '') as cfop_devolucao, "
                        "coalesce(m.cfop_devolucao_outra_uf, '') as cfop_devolucao_outra_uf, "
                        "coalesce(m.cfop_garantia, '') as cfop_garantia, "
                        "coalesce(m.cfop_garantia_outra_uf, '') as cfop_garantia_outra_uf "
                        "from materiais m left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001 "
                        "where m.emp_001 = :emp and m.mat_001 = :id"),
                    {SessaoAtual.iEmp, mat});
  // A refusal removes only what identifies the product; the unit, price and tax fields keep their
  // values.
  auto limpa = [&q] {
    for (const char* c : {"id_material", "descricao_material", "codigo_material", "estoque"})
      q.SetValue(QString::fromLatin1(c), QVariant());
  };
  if (!achou) {
    limpa();
    MostraAviso(QStringLiteral("Produto não encontrado!"));
    return;
  }
  // Status 3 is the inactive one. The test stands before the copy, so a refused product leaves
  // none of its prices or codes on the item.
  if (p.FieldByName(QStringLiteral("sit_001")).AsInteger() == 3) {
    limpa();
    MostraAviso(QStringLiteral("Não é possível adicionar estes item pois o produto encontra-se inativo!"));
    return;
  }
  // Pairs of item field and product column. The copy overwrites what the item held, including a
  // typed price, and a null column arrives as null.
  const std::pair<const char*, const char*> copias[] = {
      {"id_material", "mat_001"},       {"descricao_material", "mat_003"}, {"codigo_material", "mat_004"},
      {"estoque", "estoque"},           {"unidade", "uni_003"},            {"ncm", "ncm"},
      {"cst", "cst_consumidor"},        {"cest", "cest"},                  {"csosn", "cso_codigo"},
      {"cst_pis", "pis_codigo_saida"},  {"cst_cofins", "cof_codigo_saida"}, {"icms_aliq", "icms"},
      {"ipi_aliq", "ipi"},              {"pis_aliq", "pis"},               {"cofins_aliq", "cofins"},
      {"valor_unitario", "mat_008"},    {"codigo_anp", "codigo_anp"}};
  for (const auto& [campo, coluna] : copias)
    q.SetValue(QString::fromLatin1(campo), p.FieldByName(QString::fromLatin1(coluna)).Value());
  // Runs after the copy, so it checks the product's own codes, and before the CFOP is settled,
  // because a consignment CFOP replaces the CST and CSOSN and must have the last word.
  for (const char* c : {"cst", "csosn", "cst_pis", "cst_cofins", "cest"}) CodigoAlterado(q, QString::fromLatin1(c));

  // The CFOP follows the note's purpose and whether the customer is in the
  // company's state; the purposes without a CFOP of their own on the product
  // (the entries) keep the item's.
  auto coluna = [&p](const char* c) { return p.FieldByName(QString::fromLatin1(c)).AsString().trimmed(); };
  QString cfop = q.Value(QStringLiteral("cfop")).toString();
  // For example, a return to a customer in another state takes cfop_devolucao_outra_uf, and the
  // same return within the state takes cfop_devolucao.
  switch (finalidade_nota) {
    case FinalidadeNotaSaida::NormalSaida:
      cfop = coluna(mesma_uf_cliente ? "cfop_consumidor" : "cfop_venda_outra_uf");
      break;
    case FinalidadeNotaSaida::DevolucaoSaida:
      cfop = coluna(mesma_uf_cliente ? "cfop_devolucao" : "cfop_devolucao_outra_uf");
      break;
    case FinalidadeNotaSaida::GarantiaSaida:
      cfop = coluna(mesma_uf_cliente ? "cfop_garantia" : "cfop_garantia_outra_uf");
      break;
    default:
      break;
  }
  // A product without a CFOP for the case falls back to the note's. If that is empty too, the item
  // gets null and the look-up below just clears the description.
  if (cfop.trimmed().isEmpty()) cfop = cfop_nota;
  q.SetValue(QStringLiteral("cfop"), cfop.isEmpty() ? QVariant() : QVariant(cfop));
  CodigoAlterado(q, QStringLiteral("cfop"));
}

// Checks one code field against its table and fills the matching "_descricao" field. An empty code
// clears the description silently, an unknown one clears both with a warning, and a field name
// outside the table does nothing.
void TRegrasNotaSaidaItem::CodigoAlterado(TQueryCadastro& q, const QString& campo) {
  struct Tabela {
    const char* campo;
    const char* sql;
    const char* nome;  // as the warning names it
  };
  static const Tabela tabelas[] = {
      {"cst", "select icm_descricao from cst_icms where icm_codigo = :c", "CST"},
      {"csosn", "select cso_descricao from csosn_icms where cso_codigo = :c", "CSOSN"},
      {"cst_pis", "select pis_descricao from cst_pis where pis_codigo = :c and emp_001 = :emp", "CST"},
      {"cst_cofins", "select cof_descricao from cst_cofins where cof_codigo = :c and emp_001 = :emp", "CST"},
      {"cest", "select cest_descricao from cest where cest_codigo = :c limit 1", "CEST"},
      {"cfop", "select cfop_descricao from cfop where cfop_codigo = :c", "CFOP"},
  };
  for (const Tabela& t : tabelas) {
    if (campo != QLatin1String(t.campo)) continue;
    const QString descricao = campo + QStringLiteral("_descricao");
    const QVariant codigo = q.Value(campo);
    if (VazioSaida(codigo)) {
      q.SetValue(descricao, QVariant());
      return;
    }
    // CEST and CFOP are compared as text, the other codes as integers, so a typed "040" finds code
    // 40.
    const bool inteiro = campo != QLatin1String("cest") && campo != QLatin1String("cfop");
    TQuery d(conexao_);
    d.SetSQL(QString::fromLatin1(t.sql));
    bool ok = true;
    const QString texto = codigo.toString().trimmed();
    d.ParamByName(QStringLiteral("c")).Value = inteiro ? QVariant(texto.toInt(&ok)) : QVariant(texto);
    // Only the PIS and COFINS statements have the company parameter; for the others FindParam
    // yields no parameter to fill.
    if (TParam* emp = d.FindParam(QStringLiteral("emp"))) emp->Value = SessaoAtual.iEmp;
    if (ok) d.Open();
    // `ok` must be tested first: when the text was not a number the query was never opened, and
    // Eof is then not asked.
    if (!ok || d.Eof()) {
      q.SetValue(campo, QVariant());
      q.SetValue(descricao, QVariant());
      MostraAviso(QString::fromLatin1(t.nome) + QStringLiteral(" não encontrada(o)!"));
      return;
    }
    q.SetValue(descricao, d.Fields(0).Value());
    // Goods received on consignment carry no ICMS: exempt under either regime.
    if (campo == QLatin1String("cfop") && Consignacao(texto)) {
      // Both codes are set without looking at the regime. Each then goes through this method again
      // for its description; the nesting stops there, since neither field is the CFOP.
      q.SetValue(QStringLiteral("cst"), 40);
      q.SetValue(QStringLiteral("csosn"), 400);
      CodigoAlterado(q, QStringLiteral("cst"));
      CodigoAlterado(q, QStringLiteral("csosn"));
    }
    return;
  }
}

// Turning the flag off zeroes the calculated taxes, so values typed by hand do not mix with
// earlier results. Turning it on only stores the flag; the amounts change at the next Recalcula.
void TRegrasNotaSaidaItem::EfetuarCalculosAlterado(TQueryCadastro& q, bool efetuar) {
  q.SetValue(QStringLiteral("efetuar_calculos"), efetuar);
  if (!efetuar) LimpaTributos(q);
}

// Writes 0 and not null, since most of these fields are required at the save. The tax codes and
// tipo_ipi are left alone as well.
void TRegrasNotaSaidaItem::LimpaTributos(TQueryCadastro& q) {
  // The ST rate and the exempt and untaxed amounts are typed apart and stay.
  for (const char* c : {"icms_aliq", "valor_base_icms", "icms_aliq_reducao", "valor_icms", "mvast",
                        "valor_base_icms_sub", "valor_icms_sub", "valor_base_ipi", "ipi_aliq", "valor_ipi",
                        "valor_base_pis_cofins", "pis_aliq", "valor_pis", "cofins_aliq", "valor_cofins"})
    q.SetValue(QString::fromLatin1(c), 0.0);
}

// Does nothing without an open record. Otherwise the calculator reads and writes the item through
// the adapter and reports figures to `mostra`.
void TRegrasNotaSaidaItem::Recalcula(TQueryCadastro& q, const std::function<void(const QString&, double)>& mostra) {
  if (!q.Active() || q.IsEmpty()) return;
  CamposQuerySaida campos(q, mostra);
  calculo.qrCadastroCalcFields(campos);
}

// Returns the first refusal with the field it concerns, or nothing when the item may be saved.
// Equal weights pass: 10 net with 10 gross is accepted, 10.5 with 10 is not. An empty gross weight
// counts as 0, so any positive net weight is then refused.
std::optional<TRecusaNotaSaidaItem> TRegrasNotaSaidaItem::VerificaSalvar(TQueryCadastro& q) {
  if (NumeroSaida(q.Value(QStringLiteral("peso_unitario_liquido"))) >
      NumeroSaida(q.Value(QStringLiteral("peso_unitario_bruto"))))
    return TRecusaNotaSaidaItem{QStringLiteral("O peso líquido informado deve ser menor que o peso bruto!"),
                                CampoNotaSaidaItem::PesoLiquido};
  // Either amount alone is allowed; the refusal needs both above zero, and it points to the
  // discount.
  if (NumeroSaida(q.Value(QStringLiteral("valor_desconto"))) > 0 &&
      NumeroSaida(q.Value(QStringLiteral("valor_despesas"))) > 0)
    return TRecusaNotaSaidaItem{
        QStringLiteral("Não é possível informar desconto e acréscimo simultâneamente no item!"),
        CampoNotaSaidaItem::Desconto};
  return std::nullopt;
}

// When the item editor closes on an item with CST 20, puts the reduced-base text into the note's
// additional information. It changes only the header record in memory, which is why that record
// must exist and already be in edit or insert state; storing it is left to the header's own save.
void TRegrasNotaSaidaItem::AoFechar(TQueryCadastro& item, TQueryCadastro* nota) {
  if (!nota || !item.Active() || item.IsEmpty()) return;
  if (nota->State() != Estado::Editando && nota->State() != Estado::Inserindo) return;
  const QVariant cst = item.Value(QStringLiteral("cst"));
  // The code is padded to at least two digits before the comparison: 20 gives "20" and matches, 0
  // gives "00" and 120 stays "120", so neither of those does.
  if (cst.isNull() || QStringLiteral("%1").arg(cst.toInt(), 2, 10, QLatin1Char('0')) != QLatin1String("20")) return;
  const QVariant info = nota->Value(QStringLiteral("info_complementar"));
  // Text already present is never replaced or extended, so closing several CST 20 items writes the
  // sentence once. Blanks count as text here, as the value is not trimmed.
  if (!info.isNull() && !info.toString().isEmpty()) return;
  nota->SetValue(QStringLiteral("info_complementar"), TextoRICMSBaseReduzida());
}
