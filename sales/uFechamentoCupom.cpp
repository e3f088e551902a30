#include "uFechamentoCupom.h"

#include "Funcao_DB.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "uEncerramentoVenda.h"
#include "uMenu.h"
#include "uMenuServicos.h"

int ViasCupomFechamento(int vias, bool documento_fiscal, bool tem_fiado) {
  if (!documento_fiscal) return vias;
  if (tem_fiado) return vias == 1 ? 1 : vias - 1;
  return vias - 1;
}

TDadosCupomPOS DadosCupomFechamento(QSqlDatabase conexao, int id_empresa, int id_venda, const TCupomVenda& venda,
                                    const std::vector<TLinhaPagamento>& linhas) {
  TDadosCupomPOS d;
  d.dsVenda = venda;
  TQuery q(conexao);
  // The items with their extras in one query: the extras come as one array per line.
  AbreSQL(q,
          QStringLiteral(
              "select m.mat_003 || case when vi.b_venda_tamanho then ' (' || coalesce(case vi.tamanho"
              "  when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g"
              "  when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end, '') || ')' else '' end,"
              " vi.ite_003, vi.ite_002, vi.ite_005,"
              " coalesce((select string_agg('Opcional: ' || o.descricao || ' (Valor: ' ||"
              "  to_char(o.valor * vi.ite_002, 'FM999999990.00') || ')', E'\\n' order by o.descricao)"
              "  from vendaitemopcional vo join opcional o on o.id_opcional = vo.id_opcional"
              "  and o.id_empresa = vo.id_empresa where vo.id_empresa = vi.emp_001 and vo.id_venda = vi.ven_001"
              "  and vo.id_vendaitem = vi.ite_001), '')"
              " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
              " left join desc_tamanho_material t on t.id_empresa = vi.emp_001"
              " where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.sit_001 not in (0, 1, 2, 3)"
              " and coalesce(vi.item_fracionado, 0) = 0 and vi.ite_005 > 0.01 order by vi.ite_001"),
          {id_empresa, id_venda});
  for (; !q.Eof(); q.Next()) {
    TCupomItem i;
    i.descricao_item = q.Fields(0).AsString();
    i.vlrvenda = q.Fields(1).AsFloat();
    i.qtdevenda = q.Fields(2).AsFloat();
    i.valor_total = q.Fields(3).AsFloat();
    const QString extras = q.Fields(4).AsString();
    if (!extras.isEmpty()) i.opcionais = extras.split(QLatin1Char('\n'));
    d.dsVendaItem.push_back(i);
  }
  q.Close();
  for (const TLinhaPagamento& l : linhas) d.dsParcelasPagamentos.push_back({l.desc_formapag, l.valor});
  AbreSQL(q,
          QStringLiteral("select documento, data_vencimento, valor from creceber where id_venda = :venda"
                         " and id_empresa = :emp order by documento"),
          {id_venda, id_empresa});
  for (; !q.Eof(); q.Next())
    d.dsCreceberFiado.push_back({q.Fields(0).AsString(), q.Fields(1).AsDateTime().date(), q.Fields(2).AsFloat()});
  q.Close();
  if (AbreSQL(q,
              QStringLiteral("select c.cli_002, trim(coalesce(c.cep_004, '') || ' ' || coalesce(c.cli_008, '')),"
                             " c.cep_003, c.cidade_desc, c.cli_012, c.cli_004 from venda v"
                             " join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
                             " where v.ven_001 = :venda and v.emp_001 = :emp"),
              {id_venda, id_empresa})) {
    TCupomCliente c;
    c.nome = q.Fields(0).AsString();
    c.endereco = q.Fields(1).AsString();
    c.bairro = q.Fields(2).AsString();
    c.cidade_desc = q.Fields(3).AsString();
    c.telefone1 = q.Fields(4).AsString();
    c.cpf = q.Fields(5).AsString();
    d.dsDadosCliente = c;
  }
  return d;
}

QString TextoPainelSenha(const QString& fantasia, const QString& venda) {
  const auto seguro = [](const QString& s) {
    return QString::fromStdString(TextoSeguroParaTags(s.toStdString()));
  };
  return QStringLiteral("</zera>\r\n</linha_dupla>\r\n</fn></ce><n>") + seguro(fantasia) +
         QStringLiteral("\r\n\r\n<e>COMANDA: ") + seguro(venda) +
         QStringLiteral("\r\n\r\n</n></e></ae></linha_dupla>\r\n</corte_total>");
}

void ImprimePainelSenha(TServicosMenu& servicos, const QString& venda) {
  if (!servicos.ConfiguraImpressoraPOS(QStringLiteral("CAIXA"))) return;
  servicos.VURuPosPrinter1->Imprimir(TextoPainelSenha(SessaoAtual.sEmpFantasia, venda).toStdString(), false, true,
                                     true, 1);
}
