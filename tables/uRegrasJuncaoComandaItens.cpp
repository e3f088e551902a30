// Items added to the main tab from the tab joining screen (F2).
#include <QVariant>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uControleMesaDados.h"
#include "uDinheiro.h"
#include "uMenu.h"
#include "uRegrasJuncaoComanda.h"
#include "uTravaVenda.h"
#include "uVendaTouchInsercao.h"

QString TRegrasJuncaoComanda::InsereItens(const std::vector<TItemInseridoTouch>& itens,
                                          const std::vector<TOpcionalInseridoTouch>& opcionais) {
  if (itens.empty()) return {};
  TransacaoBanco t(Conexao);
  QString recusa;
  if (!TravaVendaParaEscrita(Conexao, id_empresa, venda_principal,
                             {SituacaoVenda::Aberta, SituacaoVenda::PreFechada}, &recusa))
    return recusa;
  TQuery n(Conexao);
  AbreSQL(n,
          QStringLiteral("select coalesce(max(ite_001),0)+1, coalesce(max(numero_pedido),0)+1,"
                         " coalesce(max(item_fracionado),0) from vendaitem where ven_001=:V and emp_001=:E"),
          {venda_principal, id_empresa});
  int item = n.Fields(0).AsInteger();
  const int pedido = n.Fields(1).AsInteger();
  const int base_fracionado = n.Fields(2).AsInteger();
  n.Close();
  for (const TItemInseridoTouch& r : itens) {
    int igual = 0;
    if (bAgruparItensIguais && r.item_fracionado == 0) {
      // The equal line as it stands under the lock, not as the screen read it.
      TQuery g(Conexao);
      if (AbreSQL(g,
                  QStringLiteral("select ite_001 from vendaitem where ven_001=:V and emp_001=:E and mat_001=:M"
                                 " and sit_001=4 and round(ite_003, 2)=round(cast(:P as numeric), 2)"
                                 " and coalesce(desconto,0)=0 and coalesce(trim(tamanho),'')=:T"
                                 " and coalesce(item_fracionado,0)=0 order by ite_001 limit 1"),
                  {venda_principal, id_empresa, r.id_material, r.valor_unitario, r.tamanho.trimmed()}))
        igual = g.Fields(0).AsInteger();
    }
    if (igual) {
      ExecutaSQLParametros(
          Conexao,
          QStringLiteral("update vendaitem set ite_002=ITE_002+:quantidade,"
                         " quantidade_impressao=quantidade_impressao+:quantidade, ite_011='N', ite_008='N',"
                         " ite_005=ite_005+:valor_total where mat_001=:id_material and ite_001=:item"
                         " and EMP_001=:emp and ven_001=:id_venda"),
          {r.quantidade, ArredondaDinheiro(r.valor_total), r.id_material, igual, id_empresa, venda_principal});
      continue;
    }
    ExecutaSQLParametros(
        Conexao,
        QStringLiteral("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_006,"
                       " gar_001, ite_013, b_venda_tamanho, tamanho, desconto, b_70pc_valor_unit, acrescimo, sit_001,"
                       " ite_011, ite_008, ite_012, quantidade_impressao, b_producao, b_entregue, numero_pedido,"
                       " item_fracionado) values (:emp, :venda, :item, :material, :quantidade, :unitario, :total,"
                       " :observacao, :garcom, :impressora, :por_tamanho, :tamanho, :desconto, :b70, 0, 4, 'S', 'N',"
                       " 'N', :quantidade, true, false, :pedido, :fracionado)"),
        {id_empresa, venda_principal, item, r.id_material, r.quantidade, r.valor_unitario,
         ArredondaDinheiro(r.valor_total), r.observacao.left(200), SessaoAtual.iUsuario, r.cod_impressora,
         r.b_venda_tamanho, r.tamanho, ArredondaDinheiro(r.desconto), r.b_exige_70pc_valor_unit, pedido,
         r.item_fracionado ? QVariant(base_fracionado + r.item_fracionado) : QVariant()});
    for (const TOpcionalInseridoTouch& o : opcionais)
      if (o.item == r.item)
        ExecutaSQLParametros(Conexao,
                             QStringLiteral("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem,"
                                            " id_opcional) values (:V, :E, :I, :O)"),
                             {venda_principal, id_empresa, item, o.id_opcional});
    ++item;
  }
  CalculaTotalVenda(Conexao, id_empresa, venda_principal);
  t.Commit();
  return {};
}
