#pragma once
// The table service's company (MesasFixture) with extras, a payment form and an
// open cash register, sale lines written straight into the database, and the
// lines and extras of a sale read back as short texts, for the tests of the
// line actions, the transfers and the joins.
#include <QStringList>

#include <string>

#include "MesasFixture.h"

class ItensMesaFixture : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    tdb.Exec(
        "insert into opcional (id_opcional, id_empresa, descricao, valor, tipo) values"
        " (1, 1, 'Bacon', 4, 3), (2, 1, 'Cheddar', 3, 3), (3, 1, 'Borda recheada', 8, 1), (4, 1, 'Barbecue', 1.5, 4);"
        "insert into materiais_opcional (id_material, id_empresa, id_opcional) values"
        " (10, 1, 1), (10, 1, 2), (10, 1, 4), (12, 1, 1), (12, 1, 3);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal) values (3, 1, 1, 'CAIXA01');");
  }

  // A line of the sale, straight into the table.
  void Item(int venda, int item, int material, double qtde, double preco, double total, int fracionado = 0,
            int situacao = 4, double desconto = 0, double acrescimo = 0, const char* impresso = "N") {
    tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, item_fracionado,"
             " sit_001, desconto, acrescimo, ite_008, ite_011, quantidade_impressao, gar_001, ite_013) values (1, " +
             std::to_string(venda) + ", " + std::to_string(item) + ", " + std::to_string(material) + ", " +
             std::to_string(qtde) + ", " + std::to_string(preco) + ", " + std::to_string(total) + ", " +
             (fracionado ? std::to_string(fracionado) : "null") + ", " + std::to_string(situacao) + ", " +
             std::to_string(desconto) + ", " + std::to_string(acrescimo) + ", '" + impresso + "', 'N', " +
             std::to_string(qtde) + ", 7, 2)");
  }
  void Opcional(int venda, int item, int opcional, double qtde = 1) {
    tdb.Exec("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional, qtde) values (" +
             std::to_string(venda) + ", 1, " + std::to_string(item) + ", " + std::to_string(opcional) + ", " +
             std::to_string(qtde) + ")");
  }
  void Antecipado(int venda, double valor) {
    tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_caixa) values (" +
             std::to_string(venda) + ", 1, 1, " + std::to_string(valor) + ", 3);"
             "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto,"
             " id_venda, antecipado) values (1, 3, (select coalesce(max(item), 0) + 1 from caixaitem), 'E', 'V', " +
             std::to_string(valor) + ", 1, " + std::to_string(venda) + ", true)");
  }

  // "item:product qty x price = total" with " d" discount, " a" addition,
  // " f" composition, " x" cancelled, the print flags and the extras as "+id*qty".
  QStringList Linhas(int venda) {
    QStringList r;
    TQuery q(db);
    AbreSQL(q,
            QStringLiteral(
                "select i.ite_001, i.mat_001, i.ite_002, i.ite_003, i.ite_005, coalesce(i.desconto, 0),"
                " coalesce(i.acrescimo, 0), coalesce(i.item_fracionado, 0), i.sit_001, i.ite_008 || i.ite_011,"
                " coalesce((select string_agg('+' || o.id_opcional || '*' || trim(to_char(o.qtde, 'FM990.##'), '.'),"
                "  '' order by o.id_opcional) from vendaitemopcional o where o.id_empresa = i.emp_001"
                "  and o.id_venda = i.ven_001 and o.id_vendaitem = i.ite_001), '')"
                " from vendaitem i where i.emp_001 = 1 and i.ven_001 = :V order by i.ite_001"),
            {venda});
    for (; !q.Eof(); q.Next()) {
      QString s = QStringLiteral("%1:%2 %3x%4=%5")
                      .arg(q.Fields(0).AsInteger())
                      .arg(q.Fields(1).AsInteger())
                      .arg(q.Fields(2).AsFloat())
                      .arg(q.Fields(3).AsFloat())
                      .arg(q.Fields(4).AsFloat());
      if (q.Fields(5).AsFloat() != 0) s += QStringLiteral(" d%1").arg(q.Fields(5).AsFloat());
      if (q.Fields(6).AsFloat() != 0) s += QStringLiteral(" a%1").arg(q.Fields(6).AsFloat());
      if (q.Fields(7).AsInteger() != 0) s += QStringLiteral(" f%1").arg(q.Fields(7).AsInteger());
      if (q.Fields(8).AsInteger() != 4) s += QStringLiteral(" x%1").arg(q.Fields(8).AsInteger());
      s += QLatin1Char(' ') + q.Fields(9).AsString() + q.Fields(10).AsString();
      r << s;
    }
    return r;
  }
  double Total(int venda) {
    TQuery q(db);
    AbreSQL(q, QStringLiteral("select coalesce(ven_009, -1) from venda where emp_001 = 1 and ven_001 = :V"), {venda});
    return q.Eof() ? -2 : q.Fields(0).AsFloat();
  }
  void Recalcula(int venda) { tdb.Exec("select fn_calcula_total_venda(" + std::to_string(venda) + ", 1)"); }

  // Every row a test may touch, as text: what "nothing changed" is checked against.
  QString Retrato() {
    return Texto(QStringLiteral(
        "select string_agg(x, E'\\n' order by x) from ("
        " select 'v' || ven_001 || ' ' || ven_024 || ' ' || coalesce(ven_025, 0) || ' ' || coalesce(ven_026, 0)"
        "  || ' s' || sit_001 || ' t' || coalesce(ven_009, 0) as x from venda"
        " union all select 'i' || ven_001 || '.' || ite_001 || ' ' || mat_001 || ' ' || ite_002 || ' ' || ite_005"
        "  || ' d' || coalesce(desconto, 0) || ' a' || coalesce(acrescimo, 0) || ' f' || coalesce(item_fracionado, 0)"
        "  || ' s' || sit_001 || ' ' || coalesce(ite_006, '') || ' ' || coalesce(justificativa_cancelamento, '')"
        "  from vendaitem"
        " union all select 'o' || id_venda || '.' || id_vendaitem || ' ' || id_opcional || ' ' || qtde"
        "  from vendaitemopcional"
        " union all select 'p' || id_venda_pag_antecipado || ' ' || id_venda || ' ' || valor from venda_pag_antecipado"
        " union all select 'c' || item || ' ' || coalesce(id_venda, 0) from caixaitem) t"));
  }
};
