#include "uControleMesaAcoes.h"

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uControleMesaDados.h"
#include "uControleMesaFechamento.h"
#include "uControleMesaRelatorios.h"
#include "uFechamentoMesaComanda.h"
#include "uFuncoesCaixa.h"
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

bool AcaoCancelarVenda(TServicosMenu& servicos, QWidget* owner, int id_venda, const QString& tipo_venda) {
  QSqlDatabase c = servicos.Conexao;
  TQuery q(c);
  if (AbreSQL(q,
              QStringLiteral(" select 1 from venda_pag_antecipado  where id_venda=:venda and id_situacao=4"
                             " and id_empresa=:emp"),
              {id_venda, SessaoAtual.iEmp})) {
    MostraInformacao(QStringLiteral("A venda não pode ser cancelada pois já recebeu pagamento!"));
    return false;
  }
  if (!PerguntaSimNao(QStringLiteral("Deseja cancelar esta mesa?"))) return false;
  {
    // A sale without a single line (of any status) leaves nothing to reverse.
    TransacaoBanco t(c);
    if (!AbreSQL(q, QStringLiteral("select 1 from vendaitem where ven_001=:id_venda and emp_001=:emp"),
                 {id_venda, SessaoAtual.iEmp})) {
      ExecutaSQLParametros(c, QStringLiteral("delete from venda where ven_001=:id_venda and emp_001=:emp"),
                           {id_venda, SessaoAtual.iEmp});
      t.Commit();
      MostraInformacao(QStringLiteral("Venda cancelada com sucesso!"));
      return true;
    }
    q.Close();
  }
  bool direito = false;
  BuscaBoolean(direito, QStringLiteral("select b_cancelamento_mesa from usuarios where usu_001=:U"), {}, false,
               {SessaoAtual.iUsuario});
  int usuario = SessaoAtual.iUsuario;
  const bool exige = LerConfigLogico(tipo_venda == QLatin1String("M")
                                         ? QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENS")
                                         : QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENSCOMANDA"),
                                     false);
  if ((exige || !direito) && !servicos.ConfirmacaoSenha(QStringLiteral("b_cancelamento_mesa"), usuario, owner))
    return false;
  return TRotinasCaixa(c, SessaoAtual.iEmp, usuario).InativaVenda(id_venda, usuario, QString(), true, true, true);
}

bool AcaoFecharVenda(TServicosMenu& servicos, QWidget* owner, const QString& tipo_venda, int numero) {
  const bool mesa = tipo_venda == QLatin1String("M");
  int autorizou = 0;
  if (LerConfigLogico(mesa ? QStringLiteral("CKEXIGIRSENHAFECHAMENTOMESA")
                           : QStringLiteral("CKEXIGIRSENHAFECHAMENTOCOMANDA"),
                      false) &&
      !servicos.ConfirmacaoSenha(QStringLiteral("b_permite_fechamento_mesa_comanda"), autorizou, owner))
    return false;
  int venda = 0;
  {
    TfrmFechamentoMesaComanda dlg(owner, servicos, tipo_venda, numero);
    ExecutaModal(dlg);
    venda = dlg.venda_retorno;
  }
  if (venda <= 0) return false;
  int status = 0;
  for (const auto& o : CarregaOcupacao(servicos.Conexao, SessaoAtual.iEmp))
    if (o.id_venda == venda) status = o.status;
  if (status != 8 && status != 21) return false;
  TQuery q(servicos.Conexao);
  if (!AbreSQL(q,
               QStringLiteral("select 1 from vendaitem where emp_001 = :emp and ven_001 = :venda"
                              " and sit_001 not in (0, 1, 2, 3) limit 1"),
               {SessaoAtual.iEmp, venda})) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return false;
  }
  if (status != 21 && LerConfigLogico(mesa ? QStringLiteral("CKEXIGEPREFECHAMENTOMESA")
                                           : QStringLiteral("CKEXIGEPREFECHAMENTOCOMANDA"),
                                      false)) {
    TfrmControleMesaRelatorios relatorios(servicos);
    relatorios.ImprimeVenda(venda, false);
    TRotinasCaixa(servicos.Conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).MarcaVendaPreFechada(venda);
  }
  CalculaTotalVenda(servicos.Conexao, SessaoAtual.iEmp, venda);
  TfrmControleMesaFechamento fechamento(owner, venda, false, &servicos);
  if (fechamento.Valida()) ExecutaModal(fechamento);
  return true;
}
