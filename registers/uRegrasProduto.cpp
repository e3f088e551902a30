/*
 * Checks and computes what the product register saves, without touching a widget: price and
 * margin, a clashing reference code, the fields a product needs, and the sizes, weekday promotion
 * and happy hour. Control runs from plain structs filled by the caller, through the checks, to the
 * SQL. A check returns an empty optional when the save may go on, otherwise one refusal holding
 * the message and the field it concerns. The promotion check also rewrites its arguments, so it
 * has to run before they are stored. Apart from constant column lists, nothing is kept between
 * calls.
 */
#include "uRegrasProduto.h"

#include <QStringList>

#include "Funcao_DB.h"
#include "uDinheiro.h"

// ---- the product row

QStringList ColunasProduto() {
  // Its own columns and those of the pages filled by the other units (sizes,
  // happy hour, fiscal data, picture), in the order of the insert.
  static const QStringList colunas = QString::fromLatin1(
      "mat_001, emp_001, mat_002, mat_003, mat_004, mat_005, mat_006, mat_007, mat_008, mat_009, mat_010, "
      "mat_011, mat_012, mat_013, mat_014, mat_015, fracao, mat_017, mat_018, mat_019, mat_020, mat_021, mtp_001, "
      "cat_001, uni_001, tar_001, tempo_producao, tipo_producao, id_fornecedor, id_setor, sit_001, "
      "b_exige_alterar_preco_venda, b_exige_70pc_valor_unit, utiliza_combo, valor_tabela2, valor_atacado, "
      "b_peso_balanca, b_exporta_peso_balanca, dias_validade, tara_balanca, arquivo_img, b_venda_tamanho, "
      "tamanho_padrao, valor_tam_p, valor_tam_m, valor_tam_g, valor_tam_gg, valor_tam_extra, hh_ativar, "
      "hh_dia_seg, hh_dia_ter, hh_dia_qua, hh_dia_qui, hh_dia_sex, hh_dia_sab, hh_dia_dom, hh_tipo_mesa, "
      "hh_tipo_comanda, hh_tipo_delivery, hh_tipo_balcao, hh_tipo_pdv, hh_inicial, hh_final, hh_valor, ncm, "
      "cest, nao_relevante, cnpj_fabricante, orm_codigo, cst_consumidor, cso_codigo, pis_codigo_saida, "
      "cof_codigo_saida, icms, redbasecalcicms, pis, cofins, cfop_consumidor, cfop_venda_outra_uf, "
      "cfop_devolucao, cfop_devolucao_outra_uf, cfop_garantia, cfop_garantia_outra_uf, cfop_revendedor, "
      "cst_revendedor, codigo_anp, peso_partida_anp, iva, redbasecalcst, ipi, pis_codigo, pis_codigo_entrada, "
      "cof_codigo_entrada, mat_aliqmunicipal, mat_aliqestadual, mat_aliqfederal, usu_001_1, usu_001_2, "
      "dat_001_1, dat_001_2").split(QStringLiteral(", "));
  // The literals join into one text before it is split on a comma plus a space, so a piece that is
  // continued must end with that pair; otherwise two names would fuse into one column. The list is
  // built on the first call and shared afterwards.
  return colunas;
}

// ---- price composition

bool PrecoPelaMargem(TPrecoProduto& p) {
  // With a cost of 10, a recipe cost of 2 and a margin of 50, the base is 12 and the price becomes
  // 12 + 12 * 50 / 100 = 18.
  const double base = p.custo + p.custoComposicao;
  if (!(base > 0 && p.margem > 0)) return false;
  p.venda = base + base * p.margem / 100;
  return true;
}

// Inverse of PrecoPelaMargem: a price of 18 over a base of 12 gives (18 / 12 - 1) * 100 = 50. A
// price below the base gives a negative margin, which PrecoPelaMargem would not apply afterwards.
bool MargemPeloPreco(TPrecoProduto& p) {
  const double base = p.custo + p.custoComposicao;
  // The base is the divisor below, so it must be above 0; the negated comparison turns away a NaN
  // as well.
  if (!(base > 0) || !p.venda) return false;
  p.margem = (*p.venda / base - 1) * 100;
  return true;
}

// ---- reference code and save checks

std::optional<TProdutoCodigo> ProdutoComCodigo(QSqlDatabase conexao, int empresa,
                                               const QString& codigo, int idProprio) {
  TQuery q(std::move(conexao));
  // Several products may share the code; the order and the limit make the one with the lowest id
  // the product named in the message.
  q.SetSQL(QStringLiteral("select mat_001, mat_003 from materiais where emp_001 = :emp and "
                          "mat_004 = :codigo and mat_001 <> :id order by mat_001 limit 1"));
  q.ParamByName(QStringLiteral("emp")).Value = empresa;
  q.ParamByName(QStringLiteral("codigo")).Value = codigo;
  q.ParamByName(QStringLiteral("id")).Value = idProprio;
  q.Open();
  if (q.Eof()) return std::nullopt;
  return TProdutoCodigo{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
}

QString MensagemCodigoCadastrado(const TProdutoCodigo& p) {
  // The description goes in last, so a percent sign followed by a digit inside it is not taken for
  // another placeholder.
  return QStringLiteral("Este código já foi cadastrado para o produto: \n%1 - %2")
      .arg(p.id)
      .arg(p.descricao);
}

namespace {

// Text made of blanks only counts as empty, like a null.
bool TextoVazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

std::optional<TRecusaProduto> VerificaSalvarProduto(QSqlDatabase conexao, const TDadosProduto& d) {
  // The look-up runs only for a filled code, so an empty one reaches its own refusal below instead
  // of matching other products without a code. Passing the product's own id lets an unchanged
  // product be saved again.
  if (!TextoVazio(d.codigo)) {
    if (auto outro = ProdutoComCodigo(conexao, d.empresa, d.codigo.toString(), d.id))
      return TRecusaProduto{MensagemCodigoCadastrado(*outro), CampoProduto::Codigo};
  }
  if (TextoVazio(d.codigo))
    return TRecusaProduto{QStringLiteral("Favor informar um código de referência."), CampoProduto::Codigo};
  if (TextoVazio(d.descricao))
    return TRecusaProduto{QStringLiteral("Favor informar a Descrição."), CampoProduto::Descricao};
  // A null alternative code is optional and skips the query. Column names and values pair up by
  // position, and the extra condition leaves out the product's own row.
  if (!d.codigoAlt.isNull() &&
      ExisteRegistro(conexao, QStringLiteral("materiais"), {QStringLiteral("EMP_001"), QStringLiteral("MAT_002")},
                     {d.empresa, d.codigoAlt},
                     QStringLiteral("   AND MAT_001 <> %1").arg(d.id)))
    return TRecusaProduto{QStringLiteral("Esse Material já foi cadastrado."), CampoProduto::CodigoAlternativo};
  bool semPreco = d.venda.isNull();
  // Only a price that is present but not above zero can be replaced by size prices. A null price
  // has already set the refusal, and no size lifts it.
  if (!semPreco && EmCentavos(d.venda.toDouble()) <= 0) {
    // Nothing to sell by unless a size carries the price.
    semPreco = true;
    if (d.vendaTamanho)
      for (double v : d.precoTamanho)
        if (EmCentavos(v) > 0) semPreco = false;
  }
  if (semPreco)
    return TRecusaProduto{QStringLiteral("Favor informar um Valor Unitário."), CampoProduto::Venda};
  if (d.categoria.isNull())
    return TRecusaProduto{QStringLiteral("Favor informar a categoria."), CampoProduto::Categoria};
  if (d.unidade.isNull())
    return TRecusaProduto{QStringLiteral("Favor informar uma Unidade."), CampoProduto::Unidade};
  if (d.setor.isNull())
    return TRecusaProduto{QStringLiteral("Favor informar o setor."), CampoProduto::Setor};
  return std::nullopt;
}

// ---- sizes, promotion and happy hour

QString NomeDiaPromocao(int dia) {
  static const char* const kNomes[7] = {"segunda", "terça", "quarta", "quinta", "sexta", "sábado", "domingo"};
  // Any index outside 0 to 6 gives an empty text instead of reading past the array.
  return dia >= 0 && dia < 7 ? QString::fromUtf8(kNomes[dia]) : QString();
}

// The comparison is exact, so "GG" gives 3 while "gg" gives -1. The index is also the position in
// the size price and discount arrays.
int IndiceTamanho(const QString& codigo) {
  for (int i = 0; i < 5; ++i)
    if (codigo == QLatin1String(kTamanhos[i])) return i;
  return -1;
}

namespace {

bool Algum(const auto& flags) {
  for (bool b : flags)
    if (b) return true;
  return false;
}

// Whether a discount lies in (0, limite], compared in cents.
bool DescontoValido(double valor, double limite) {
  // Zero is refused and the limit itself is accepted: with a limit of 100, a discount of 100
  // passes. Comparing whole cents keeps tiny floating-point differences from deciding.
  const long long v = EmCentavos(valor);
  return v > 0 && v <= EmCentavos(limite);
}

TRecusaPromocao RecusaDados(const char* texto, CampoPromocao campo = CampoPromocao::Nenhum) {
  return {QString::fromUtf8(texto), PaginaPromocao::DadosCadastrais, campo};
}

// A negative day marks a refusal about the promotion as a whole, so no field is named; otherwise
// day and size point to the value, with size -1 for the single price.
TRecusaPromocao RecusaPromocao(const QString& texto, int dia = -1, int tamanho = -1) {
  return {texto, PaginaPromocao::Promocao,
          dia < 0 ? CampoPromocao::Nenhum : CampoPromocao::ValorPromocao, dia, tamanho};
}

}  // namespace

std::optional<TRecusaPromocao> VerificaPromocaoProduto(THappyHour& hh, TTamanhosProduto& t,
                                                       TPromocao& p, double precoVenda) {
  if (hh.ativar) {
    // One marked weekday or sale type is enough to count as a promotion here, even if the
    // promotion is still incomplete.
    if (Algum(p.dias) || Algum(p.tipos))
      return RecusaDados("Não é permitido ativar o Happy Hour e promoção simultaneamente!");
    if (!Algum(hh.dias)) return RecusaDados("Informe o(s) dia(s) ativo(s) no Happy Hour!");
    if (!Algum(hh.tipos)) return RecusaDados("Informe o tipo de venda no Happy Hour!");
    // The hours are compared only when both are valid; equal hours pass.
    if (hh.inicial.isValid() && hh.final.isValid() && hh.inicial > hh.final)
      return RecusaDados("Happy Hour - A hora final não pode ser menor que a hora inicial!",
                         CampoPromocao::HoraFinal);
    if (!DescontoValido(hh.valor, precoVenda))
      return RecusaDados("Verifique o valor do Happy Hour!", CampoPromocao::ValorHappyHour);
  } else {
    // With the happy hour off, leftovers from an earlier setting are wiped so they do not get
    // stored. The hours become 00:00, a valid time, and not a null one.
    hh.dias.fill(false);
    hh.tipos.fill(false);
    hh.inicial = hh.final = QTime(0, 0);
    hh.valor = 0;
  }
  if (!t.vendaTamanho) t.preco.fill(0);
  // Only one discount form survives: the single one or the one per size. This runs before the
  // checks below, so a value of the unused form can't cause a refusal.
  for (int dia = 0; dia < 7; ++dia) {
    if (t.vendaTamanho)
      p.padrao[dia] = 0;
    else
      p.tamanho[dia].fill(0);
    if (!p.dias[dia]) p.padrao[dia] = 0;
  }
  // Days and sale types must be marked together. With neither marked there is no promotion, and
  // the loop over the days below finds nothing to check.
  if (Algum(p.dias) && !Algum(p.tipos))
    return RecusaPromocao(QStringLiteral("Informe o tipo de venda na promoção!"));
  if (Algum(p.tipos) && !Algum(p.dias))
    return RecusaPromocao(QStringLiteral("Informe o(s) dia(s) ativo(s) na promoção!"));

  // A null kind counts as percent, which is also how ValoresPromocao stores it.
  const int tipo = p.tipoDesconto.isNull() ? 0 : p.tipoDesconto.toInt();
  if (tipo != 0 && tipo != 1) return std::nullopt;
  const QString mensagem = tipo == 1 ? QStringLiteral("Promoção - Valor de desconto (%1) inválido!")
                                     : QStringLiteral("Promoção - Percentual de desconto (%1) inválido!");
  for (int dia = 0; dia < 7; ++dia) {
    if (!p.dias[dia]) continue;
    if (!t.vendaTamanho) {
      // For a value discount the ceiling is the price itself: at a price of 30, a discount of 30
      // passes and 31 is refused. For percent the ceiling is 100.
      if (!DescontoValido(p.padrao[dia], tipo == 1 ? precoVenda : 100))
        return RecusaPromocao(mensagem.arg(NomeDiaPromocao(dia)), dia, -1);
      continue;
    }
    for (int tam = 0; tam < 5; ++tam) {
      // Taken by reference, so the zero set below lands in the caller's promotion.
      double& valor = p.tamanho[dia][tam];
      // A size without a price is not sold, so it has no discount either.
      if (!(EmCentavos(t.preco[tam]) > 0)) {
        valor = 0;
        continue;
      }
      if (!DescontoValido(valor, tipo == 1 ? t.preco[tam] : 100))
        return RecusaPromocao(mensagem.arg(NomeDiaPromocao(dia)), dia, tam);
    }
  }
  return std::nullopt;
}

namespace {

// Column names of the promotion row beside its keys, in one fixed order.
QStringList ColunasPromocao() {
  // Gives 7 days, 5 sale types, the kind and 7 times 6 discounts, 55 names in all. ValoresPromocao
  // must follow the same order, because GravaPromocao pairs the two lists by index.
  QStringList c;
  for (const char* d : kColunasDia) c << QStringLiteral("dia_") + QLatin1String(d);
  for (const char* t : kColunasTipoVenda) c << QStringLiteral("tipo_") + QLatin1String(t);
  c << QStringLiteral("tipo_desconto");
  for (const char* d : kColunasDia) {
    c << QStringLiteral("desconto_%1_padrao").arg(QLatin1String(d));
    for (const char* t : kColunasTamanho)
      c << QStringLiteral("desconto_%1_tam_%2").arg(QLatin1String(d), QLatin1String(t));
  }
  return c;
}

// Discounts are rounded to money here, just before they are stored, so the struct itself keeps the
// unrounded numbers.
QVariantList ValoresPromocao(const TPromocao& p) {
  QVariantList v;
  for (bool b : p.dias) v << b;
  for (bool b : p.tipos) v << b;
  v << (p.tipoDesconto.isNull() ? QVariant(0) : QVariant(p.tipoDesconto.toInt()));
  for (int d = 0; d < 7; ++d) {
    v << ArredondaDinheiro(p.padrao[d]);
    for (double t : p.tamanho[d]) v << ArredondaDinheiro(t);
  }
  return v;
}

}  // namespace

TPromocao LePromocao(QSqlDatabase conexao, int empresa, int idMaterial) {
  TQuery q(std::move(conexao));
  q.SetSQL(QStringLiteral("select * from promocao where id_material = :id_material and id_empresa = :id_empresa"));
  q.ParamByName(QStringLiteral("id_material")).Value = idMaterial;
  q.ParamByName(QStringLiteral("id_empresa")).Value = empresa;
  q.Open();
  TPromocao p;
  // Without a row the defaults go back: nothing marked, zero discounts and no id, by which a
  // caller can tell that no promotion is stored.
  if (q.Eof()) return p;
  p.id = q.FieldByName(QStringLiteral("id_promocao")).AsInteger();
  for (int d = 0; d < 7; ++d) {
    const QString dia = QLatin1String(kColunasDia[d]);
    p.dias[d] = q.FieldByName(QStringLiteral("dia_") + dia).AsBoolean();
    p.padrao[d] = q.FieldByName(QStringLiteral("desconto_%1_padrao").arg(dia)).AsFloat();
    for (int t = 0; t < 5; ++t)
      p.tamanho[d][t] =
          q.FieldByName(QStringLiteral("desconto_%1_tam_%2").arg(dia, QLatin1String(kColunasTamanho[t]))).AsFloat();
  }
  for (int t = 0; t < 5; ++t)
    p.tipos[t] = q.FieldByName(QStringLiteral("tipo_") + QLatin1String(kColunasTipoVenda[t])).AsBoolean();
  p.tipoDesconto = q.FieldByName(QStringLiteral("tipo_desconto")).Value();
  return p;
}

void GravaPromocao(QSqlDatabase conexao, int empresa, int idMaterial, TPromocao& p) {
  static const QStringList colunas = ColunasPromocao();
  QStringList marcas, sets;
  marcas.reserve(colunas.size());
  sets.reserve(colunas.size());
  // Each column doubles as its placeholder name, and "excluded" refers to the row whose insert met
  // the conflict, so an update overwrites all the listed columns.
  for (const QString& c : colunas) {
    marcas << u':' + c;
    sets << c + QStringLiteral(" = excluded.") + c;
  }
  TQuery q(std::move(conexao));
  // The conflict clause needs a unique key over company and product. The returned id comes back
  // after an insert and after an update alike, which is why the statement is opened like a query.
  q.SetSQL(QStringLiteral("insert into promocao (id_empresa, id_material, %1) values (:id_empresa, :id_material, %2) "
                          "on conflict (id_empresa, id_material) do update set %3 returning id_promocao")
               .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")),
                    sets.join(QStringLiteral(", "))));
  q.ParamByName(QStringLiteral("id_empresa")).Value = empresa;
  q.ParamByName(QStringLiteral("id_material")).Value = idMaterial;
  const QVariantList valores = ValoresPromocao(p);
  for (int i = 0; i < colunas.size(); ++i) q.ParamByName(colunas[i]).Value = valores[i];
  q.Open();
  p.id = q.Fields(0).AsInteger();
}

std::optional<std::array<QString, 5>> LeNomesTamanho(QSqlDatabase conexao, int empresa) {
  TQuery q(std::move(conexao));
  q.SetSQL(QStringLiteral("select tamanho_p, tamanho_m, tamanho_g, tamanho_gg, tamanho_extra "
                          "from desc_tamanho_material where id_empresa = :id_empresa"));
  q.ParamByName(QStringLiteral("id_empresa")).Value = empresa;
  q.Open();
  if (q.Eof()) return std::nullopt;
  std::array<QString, 5> nomes;
  // Fields are read by position, so the select must keep the order P, M, G, GG, extra.
  for (int i = 0; i < 5; ++i) nomes[i] = q.Fields(i).AsString();
  return nomes;
}

void GravaNomesTamanho(QSqlDatabase conexao, int empresa, const std::array<QString, 5>& nomes) {
  TQuery q(std::move(conexao));
  q.SetSQL(QStringLiteral(
      "insert into desc_tamanho_material (id_empresa, tamanho_p, tamanho_m, tamanho_g, tamanho_gg, tamanho_extra) "
      "values (:id_empresa, :p, :m, :g, :gg, :extra) on conflict (id_empresa) do update set "
      "tamanho_p = excluded.tamanho_p, tamanho_m = excluded.tamanho_m, tamanho_g = excluded.tamanho_g, "
      "tamanho_gg = excluded.tamanho_gg, tamanho_extra = excluded.tamanho_extra"));
  q.ParamByName(QStringLiteral("id_empresa")).Value = empresa;
  // The placeholders in the statement carry the same names as kColunasTamanho. An empty name is
  // stored as null.
  for (int i = 0; i < 5; ++i)
    q.ParamByName(QLatin1String(kColunasTamanho[i])).Value = nomes[i].isEmpty() ? QVariant() : QVariant(nomes[i]);
  q.ExecSQL();
}
