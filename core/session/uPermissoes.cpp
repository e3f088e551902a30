#include "uPermissoes.h"

const QStringList& ColunasPermissaoUsuario() {
  static const QStringList colunas = {
      QStringLiteral("b_acesso_venda_balcao"),
      QStringLiteral("b_acesso_venda_mesa"),
      QStringLiteral("b_acesso_venda_comanda"),
      QStringLiteral("b_acesso_venda_delivery"),
      QStringLiteral("b_acesso_venda_pdv"),
      QStringLiteral("b_acesso_venda_touch"),
      QStringLiteral("b_acesso_venda_cnoturna"),
      QStringLiteral("b_acesso_caixa"),
      QStringLiteral("b_alteracao_estoque"),
      QStringLiteral("b_cancelamento_mesa"),
      QStringLiteral("b_cancelamento_pdv"),
      QStringLiteral("b_cancelamento_balcao"),
      QStringLiteral("b_cancelamento_delivery"),
      QStringLiteral("b_transferencia_mesa"),
      QStringLiteral("b_alteracao_precou_venda"),
      QStringLiteral("b_acesso_produtos"),
      QStringLiteral("b_acesso_clientes"),
      QStringLiteral("b_acesso_cpagar_creceber"),
      QStringLiteral("b_acesso_mov_caixa"),
      QStringLiteral("b_acesso_usuarios"),
      QStringLiteral("b_acesso_configuracao"),
      QStringLiteral("b_acesso_devolucao"),
      QStringLiteral("b_acesso_promocao"),
      QStringLiteral("b_reabrir_mesa_comanda"),
      QStringLiteral("b_acesso_abertura_caixa"),
      QStringLiteral("b_acesso_nfe"),
      QStringLiteral("b_funcao_garcom"),
      QStringLiteral("b_funcao_entregador"),
      QStringLiteral("b_funcao_vendedor"),
      QStringLiteral("b_libera_venda_conta_atraso"),
      QStringLiteral("b_permite_transferencia_estoque"),
      QStringLiteral("b_permite_visualizar_todos_caixas"),
      QStringLiteral("b_permite_transferencia_item"),
      QStringLiteral("b_permite_reimpressao_mesa_comanda"),
      QStringLiteral("b_permite_quantidade_mesa_comanda"),
      QStringLiteral("b_permite_prefechamento_mesa_comanda"),
      QStringLiteral("b_permite_pag_antecipado_mesa_comanda"),
      QStringLiteral("b_permite_juntar_mesa_comanda"),
      QStringLiteral("b_permite_fechamento_mesa_comanda"),
      QStringLiteral("b_permite_desconto_item_mesa_comanda"),
  };
  return colunas;
}

bool ColunaPermissaoUsuarioValida(const QString& coluna) {
  return ColunasPermissaoUsuario().contains(coluna.toLower());
}
