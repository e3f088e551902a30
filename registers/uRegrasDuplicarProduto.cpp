/*
 * Prepares, checks and writes the copy of a product. The two small functions keep cost, margin and
 * price in step while the user edits them, VerificaDuplicacao refuses incomplete data or a code in
 * use, and DuplicaProduto writes the result. DuplicaProduto does not repeat those checks, so they
 * have to run first. Its product insert must precede the recipe, extras and stock inserts, which
 * use the id it returns.
 */
#include "uRegrasDuplicarProduto.h"

#include <QStringList>
#include <QVariantList>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uRegrasProduto.h"

// The margin is a percentage over cost: a cost of 10 and a margin of 50 give a price of 15. With a
// cost of 0 a positive margin is reset and the price stays as it was. A margin of 0 or below also
// leaves the price alone.
void DuplicacaoCustoOuMargem(TValoresDuplicacao& v) {
  if (v.custo == 0 && v.margem > 0) v.margem = 0;
  if (v.custo > 0 && v.margem > 0) v.venda = v.custo + v.custo * v.margem / 100;
}

// The inverse of the calculation above: cost 10 and price 15 give 50, price 8 gives -20 and price
// 0 gives -100. Requiring a cost above 0 avoids a division by zero; otherwise the old margin
// stays.
void DuplicacaoVenda(TValoresDuplicacao& v) {
  if (v.custo > 0 && v.venda >= 0) v.margem = (v.venda / v.custo - 1) * 100;
}

std::optional<TRecusaDuplicacao> VerificaDuplicacao(QSqlDatabase conexao, int empresa, const TDuplicacao& d) {
  // Trimmed before the look-up, so the text compared with other products is the text
  // DuplicaProduto stores.
  const QString codigo = d.codigo.trimmed();
  if (codigo.isEmpty()) return TRecusaDuplicacao{QStringLiteral("Código não informado!"), CampoDuplicacao::Codigo};
  if (d.descricao.trimmed().isEmpty())
    return TRecusaDuplicacao{QStringLiteral("Descrição não informada!"), CampoDuplicacao::Descricao};
  // Less than one cent counts as no price, so 0.004 is refused like 0.
  if (EmCentavos(d.valores.venda) < 1)
    return TRecusaDuplicacao{QStringLiteral("Valor de venda não informado!"), CampoDuplicacao::Venda};
  // No product has the id 0, so every product of the company counts.
  if (const auto outro = ProdutoComCodigo(std::move(conexao), empresa, codigo, 0))
    return TRecusaDuplicacao{QStringLiteral("Este código já foi cadastrado para o produto: \n") + outro->descricao,
                             CampoDuplicacao::Codigo};
  return std::nullopt;
}

int DuplicaProduto(QSqlDatabase conexao, int empresa, int usuario, int origem, int novoId, const TDuplicacao& d) {
  // Every column comes from the source row but these, which the copy gets anew. The
  // alternative code is unique per company, so the copy starts without one.
  static const QStringList kProprios = {QStringLiteral("mat_001"), QStringLiteral("mat_002"), QStringLiteral("mtp_001"),
                                        QStringLiteral("dat_001_1"), QStringLiteral("usu_001_1"),
                                        QStringLiteral("mat_012"), QStringLiteral("mat_008"),
                                        QStringLiteral("mat_018"), QStringLiteral("mat_003"),
                                        QStringLiteral("mat_004")};
  // Paired by position with kProprios: mat_008 is at index 6 there and takes :venda at index 6
  // here. A column added to or removed from one list needs the same change at the same place in
  // the other.
  static const QString kValores[] = {QStringLiteral(":novo"), QStringLiteral("null"), QStringLiteral("1"),
                                     QStringLiteral("now()::timestamp(0)"), QStringLiteral(":usuario"),
                                     QStringLiteral(":custo"), QStringLiteral(":venda"),
                                     QStringLiteral(":margem"), QStringLiteral(":descricao"),
                                     QStringLiteral(":codigo")};
  const QStringList colunas = ColunasProduto();
  QStringList valores;
  valores.reserve(colunas.size());
  // Builds one value per column in the same order, since the insert matches them by position. A
  // column outside kProprios becomes "m." plus its name and is read from the source row, so a
  // column added to ColunasProduto is copied without a change here.
  for (const QString& c : colunas) {
    const qsizetype i = kProprios.indexOf(c);
    valores << (i >= 0 ? kValores[i] : QStringLiteral("m.") + c);
  }

  TransacaoBanco t(conexao);
  int copia = 0;
  {
    TQuery q(conexao);
    q.SetSQL(QStringLiteral("insert into materiais (%1) select %2 from materiais m where m.mat_001 = :origem and "
                            "m.emp_001 = :emp returning mat_001")
                 .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    q.ParamByName(QStringLiteral("novo")).Value = novoId;
    q.ParamByName(QStringLiteral("usuario")).Value = usuario;
    // Cost and price are rounded to money values at this point; the margin is stored as
    // calculated.
    q.ParamByName(QStringLiteral("custo")).Value = ArredondaDinheiro(d.valores.custo);
    q.ParamByName(QStringLiteral("venda")).Value = ArredondaDinheiro(d.valores.venda);
    q.ParamByName(QStringLiteral("margem")).Value = d.valores.margem;
    q.ParamByName(QStringLiteral("descricao")).Value = d.descricao.trimmed();
    q.ParamByName(QStringLiteral("codigo")).Value = d.codigo.trimmed();
    q.ParamByName(QStringLiteral("origem")).Value = origem;
    q.ParamByName(QStringLiteral("emp")).Value = empresa;
    q.Open();
    // The insert selects from the source, so a wrong id or another company's product inserts
    // nothing and returns no row. Throwing here, before Commit, stops the copy before any
    // dependent row is written.
    if (q.Eof()) throw Exception("Produto não encontrado!");
    copia = q.Fields(0).AsInteger();
  }

  ExecutaSQLParametros(conexao,
                       QStringLiteral("insert into materiais_composicao (id_material, id_empresa, quantidade, "
                                      "id_composicao) select :copia, id_empresa, quantidade, id_composicao from "
                                      "materiais_composicao where id_material = :origem and id_empresa = :emp"),
                       {copia, origem, empresa});
  ExecutaSQLParametros(conexao,
                       QStringLiteral("insert into materiais_opcional (id_material, id_empresa, id_opcional) "
                                      "select :copia, id_empresa, id_opcional from materiais_opcional "
                                      "where id_material = :origem and id_empresa = :emp"),
                       {copia, origem, empresa});
  // Reads the sector from the copy inserted above, not from the source, so it must run after that
  // insert. The balance is the one the user gave, not the source's.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("insert into setor_estoque_material (id_material, id_setor, id_empresa, "
                                      "quantidade) select mat_001, id_setor, emp_001, :quantidade from materiais "
                                      "where mat_001 = :copia and emp_001 = :emp"),
                       {d.estoque, copia, empresa});
  t.Commit();
  return copia;
}
