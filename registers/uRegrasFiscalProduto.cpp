/*
 * Supplies the product's fiscal data rules: pick lists read from the code tables, the look-up from
 * NCM to CEST, the annex mark of a CEST and the manufacturer's CNPJ to store. The functions share
 * no state and can be called in any order.
 */
#include "uRegrasFiscalProduto.h"

#include "Funcao_DB.h"

QList<std::pair<QString, QVariant>> ItensListaFiscal(QSqlDatabase conexao, ListaFiscal lista, int empresa) {
  // Table, code and description columns are ours; the PIS and COFINS code tables
  // are kept per company.
  struct Tabela {
    const char* tabela;
    const char* codigo;
    const char* descricao;
    bool porEmpresa;
  };
  // Indexed by the value of ListaFiscal, so the rows must keep the order of that enum: Csosn is 2
  // and picks csosn_icms.
  static constexpr Tabela kTabelas[] = {
      {"origem_mercadoria", "orm_codigo", "orm_descricao", false},
      {"cst_icms", "icm_codigo", "icm_descricao", false},
      {"csosn_icms", "cso_codigo", "cso_descricao", false},
      {"cst_pis", "pis_codigo", "pis_descricao", true},
      {"cst_cofins", "cof_codigo", "cof_descricao", true},
      {"cfop", "cfop_codigo", "cfop_descricao", false},
  };
  const Tabela& t = kTabelas[static_cast<int>(lista)];
  TQuery q(std::move(conexao));
  // Table and column names cannot be bound as parameters, so they are put into the text from the
  // constants above. The coalesce keeps a null description from making the whole label null.
  q.SetSQL(QStringLiteral("select %1, left(%1 || ' - ' || coalesce(%2, ''), 200) from %3%4 order by %1")
               .arg(QLatin1String(t.codigo), QLatin1String(t.descricao), QLatin1String(t.tabela),
                    t.porEmpresa ? QStringLiteral(" where emp_001 = :emp") : QString()));
  // Bound only when the text contains :emp.
  if (t.porEmpresa) q.ParamByName(QStringLiteral("emp")).Value = empresa;
  q.Open();
  QList<std::pair<QString, QVariant>> itens{{QStringLiteral("(Nenhum)"), QVariant()}};
  for (; !q.Eof(); q.Next()) itens.append({q.Fields(1).AsString(), q.Fields(0).Value()});
  return itens;
}

TConsultaNcm ConsultaNcm(QSqlDatabase conexao, const QString& ncm) {
  TConsultaNcm r;
  TQuery q(conexao);
  r.encontrado = AbreSQL(q, QStringLiteral("select ncm from ibpt where ncm = :ncm limit 1"), {ncm});
  // An NCM missing from ibpt ends the look-up, even if cest has rows for it.
  if (!r.encontrado) return r;
  // Several CEST codes may share an NCM: the lowest is taken, so the choice does
  // not depend on the order the rows were loaded in.
  if (AbreSQL(q, QStringLiteral("select cest_codigo from cest where ncm_codigo = :ncm order by cest_codigo limit 1"),
              {ncm}))
    r.cest = q.Fields(0).AsString();
  return r;
}

bool CestAnexoXXVII(QSqlDatabase conexao, const QString& cest) {
  if (cest.trimmed().isEmpty()) return false;
  TQuery q(std::move(conexao));
  return AbreSQL(q, QStringLiteral("select 1 from cest where cest_codigo = :cest and cest_anexoxxvii limit 1"), {cest});
}

TCnpjFabricante CnpjFabricanteAoSalvar(bool naoRelevante, const QVariant& cnpj) {
  // Unmarked products lose any CNPJ given. When marked, a text of spaces counts as missing.
  if (!naoRelevante) return {QVariant(), false};
  const bool vazio = cnpj.isNull() || cnpj.toString().trimmed().isEmpty();
  return {cnpj, vazio};
}
