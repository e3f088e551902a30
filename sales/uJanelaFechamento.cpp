#include "uJanelaFechamento.h"

#include <QPushButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uEncerramentoVenda.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMenuServicos.h"

bool CaixaAbertoFechamento(TServicosMenu* servicos) {
  if (servicos) servicos->carregaCaixaUsuario();
  if (SessaoAtual.iIDCaixa != 0) return true;
  MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                   QStringLiteral("!"));
  return false;
}

void RetomaEncerramentosAbandonados(QSqlDatabase conexao) {
  try {
    TEncerramentoVenda(conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).RetomaAbandonadas();
  } catch (const EAbort&) {
  } catch (const std::exception&) {
    // Left claimed; the sale guard keeps refusing it meanwhile.
  }
}

void EmiteSATUltimaVendaEstacao(QSqlDatabase conexao) {
  const int id = UltimaVendaEncerradaNaEstacao(conexao, SessaoAtual.iEmp);
  if (id <= 0) return;
  try {
    bool jaEmitido = false;
    const TResultadoFiscal r =
        TEncerramentoVenda(conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).EmiteAvulso(TDocumentoFiscal::SAT, id, jaEmitido);
    if (jaEmitido) {
      Mensagens().Mostra(QString(), QStringLiteral("Arquivo fiscal já emitido para esta venda"), IconeMensagem::Nenhum);
      return;
    }
    if (!r.emitido)
      MostraAviso(QStringLiteral("Código erro SAT: ") + QString::number(r.codigoRet) + QStringLiteral("\r\n") +
                  r.mensagem);
    else if (const QString aviso = AvisoDocumentoEmitido(r); !aviso.isEmpty())
      MostraAviso(aviso);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    MostraErro(QStringLiteral("Problema ao comunicar-se com o SAT. Detalhes do erro:\r\n") + QString::fromUtf8(e.what()),
               kTituloAtencao);
  }
}

QString TipoVendaFechamento(QSqlDatabase conexao, int id_empresa, int id_venda) {
  TQuery q(conexao);
  if (AbreSQL(q, QStringLiteral("select ven_024 from venda where ven_001 = :v and emp_001 = :e"),
              {id_venda, id_empresa}))
    return q.Fields(0).AsString();
  return QString();
}

bool ConfirmaExclusaoPagamento(QSqlDatabase conexao, const TLinhaPagamento& linha, const QString& pergunta) {
  if (linha.id_venda_tef <= 0)
    return PerguntaSimNao(pergunta, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao);
  if (!PerguntaSimNao(QStringLiteral("Este pagamento foi aprovado no cartão. Deseja desfazer a transação e"
                                     " excluir o pagamento?"),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  if (const auto recusa =
          TEncerramentoVenda(conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).DesfazCartao(linha.id_venda_tef)) {
    MostraInformacao(*recusa);
    return false;
  }
  return true;
}

void PreencheGradePagamentos(QTableWidget* grade, const std::vector<TLinhaPagamento>& linhas, QObject* dono,
                             const std::function<void(int)>& exclui) {
  grade->setRowCount(int(linhas.size()));
  for (int i = 0; i < grade->rowCount(); ++i) {
    const TLinhaPagamento& l = linhas[size_t(i)];
    grade->setItem(i, 0, new QTableWidgetItem(l.desc_formapag));
    grade->setItem(i, 1, new QTableWidgetItem(FormatoBR().FormataValor(l.valor)));
    auto* excluir = new QPushButton(QStringLiteral("X"), grade);
    excluir->setObjectName(QStringLiteral("btExcluiParcela%1").arg(i));
    QObject::connect(excluir, &QPushButton::clicked, dono, Evento([exclui, i] { exclui(i); }));
    grade->setCellWidget(i, 2, excluir);
  }
}
