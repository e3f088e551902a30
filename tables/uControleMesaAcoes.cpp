#include "uControleMesaAcoes.h"

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConfiguracao.h"
#include "uControleMesaItensAcoes.h"
#include "uControleMesaJuntar.h"
#include "uControleMesaJuntarTransferir.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uTransferenciaitem.h"

namespace {

bool VendaTemItensAcoes(TServicosMenu& servicos, int id_venda) {
  TQuery q(servicos.Conexao);
  if (AbreSQL(q,
              QStringLiteral("select 1 from vendaitem where emp_001 = :emp and ven_001 = :venda"
                             " and sit_001 not in (0, 1, 2, 3) limit 1"),
              {SessaoAtual.iEmp, id_venda}))
    return true;
  MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
  return false;
}

}  // namespace

int AcaoItensVenda(TServicosMenu& servicos, QWidget* owner, int id_venda, const QString& tipo_venda, int modo,
                   int nro_item) {
  if (!VendaTemItensAcoes(servicos, id_venda)) return 0;
  const bool mesa = tipo_venda == QLatin1String("M");
  int usuario = SessaoAtual.iUsuario;
  if (modo == kModoCancelamento &&
      LerConfigLogico(mesa ? QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENS")
                           : QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENSCOMANDA"),
                      false)) {
    if (!servicos.ConfirmacaoSenha(QStringLiteral("b_cancelamento_mesa"), usuario, owner)) return 0;
  } else if (modo == kModoQuantidade) {
    if (!servicos.ConfirmacaoSenha(QStringLiteral("b_permite_quantidade_mesa_comanda"), usuario, owner)) return 0;
  }
  TfrmControleMesaItensAcoes dlg(owner, servicos.Conexao, id_venda, usuario, modo, false, false, nro_item);
  ExecutaModal(dlg);
  return dlg.Tag;
}

bool AcaoTransferenciaItens(TServicosMenu& servicos, QWidget* owner, int id_venda, int& id_venda_destino) {
  id_venda_destino = 0;
  if (!VendaTemItensAcoes(servicos, id_venda)) return false;
  int autorizou = 0;
  if (!servicos.ConfirmacaoSenha(QStringLiteral("b_permite_transferencia_item"), autorizou, owner)) return false;
  TfrmTransferenciaitem dlg(owner, servicos.Conexao, id_venda);
  ExecutaModal(dlg);
  if (dlg.Tag != 1) return false;
  id_venda_destino = dlg.id_venda_destino;
  return true;
}

bool AcaoTransferenciaMesa(TServicosMenu& servicos, int id_venda, int nro_mesa, int& id_mesa_destino,
                           int& nro_mesa_destino) {
  id_mesa_destino = nro_mesa_destino = 0;
  int usuario = SessaoAtual.iUsuario;
  if (LerConfigLogico(QStringLiteral("CKEXIGIRSENHATRANSFMESA"), false) &&
      !servicos.ConfirmacaoSenha(QStringLiteral("b_transferencia_mesa"), usuario))
    return false;
  try {
    // No owner: the dialog stands on its own over whichever window asked.
    TfrmControleMesaJuntarTransferir dlg(nullptr, servicos, id_venda, nro_mesa, 1, usuario);
    ExecutaModal(dlg);
    if (dlg.Tag != 1) return false;
    id_mesa_destino = dlg.id_mesa_destino;
    nro_mesa_destino = dlg.Regras.nro_mesa_destino;
    return true;
  } catch (const EAbort&) {
    return false;  // the acting user lacks the right: the message was shown
  }
}

bool AcaoJuntarVendas(TServicosMenu& servicos, QWidget* owner, int id_venda, const QString& tipo_venda,
                      const QString& descricao_mesa_comanda, double valor) {
  int autorizou = 0;
  if (LerConfigLogico(tipo_venda == QLatin1String("M") ? QStringLiteral("CKEXIGIRSENHAJUNTARMESA")
                                                       : QStringLiteral("CKEXIGIRSENHAJUNTARCOMANDA"),
                      false) &&
      !servicos.ConfirmacaoSenha(QStringLiteral("b_permite_juntar_mesa_comanda"), autorizou, owner))
    return false;
  try {
    TfrmControleMesaJuntar dlg(owner, servicos.Conexao, id_venda, tipo_venda, descricao_mesa_comanda, valor);
    ExecutaModal(dlg);
    return dlg.Tag == 1;
  } catch (const EAbort&) {
    return false;  // nothing to join: the message was shown
  }
}
