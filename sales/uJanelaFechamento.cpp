/*
 * Holds the steps that closing windows share: checking for an open register, resuming interrupted
 * closings, issuing the SAT document of the station's last sale, and listing and removing
 * payments. The work on the sale itself is done by TEncerramentoVenda, created for a single call
 * with the session's company and user; the functions here turn its results into messages. An empty
 * text from the report builders means there is nothing to show.
 */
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
  // The session's register is refreshed before it is tested, so a register opened or closed in the
  // meantime counts. Without services the value already in the session decides.
  if (servicos) servicos->carregaCaixaUsuario();
  if (SessaoAtual.iIDCaixa != 0) return true;
  MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                   QStringLiteral("!"));
  return false;
}

namespace {

// The number is added when it is above 0, and the series just along with a number: number 12 and
// series 1 give "NFC-e nº 12 série 1", while number 0 gives plain "NFC-e".
QString NomeDocumento(const TEncerramentoRetomado& r) {
  QString nome;
  switch (r.documento) {
    case TDocumentoFiscal::NFCe: nome = QStringLiteral("NFC-e"); break;
    case TDocumentoFiscal::SAT: nome = QStringLiteral("CF-e"); break;
    case TDocumentoFiscal::ECF: nome = QStringLiteral("cupom fiscal"); break;
    case TDocumentoFiscal::Nenhum: nome = QStringLiteral("documento fiscal"); break;
  }
  if (r.numero > 0) nome += QStringLiteral(" nº %1").arg(r.numero);
  if (r.numero > 0 && !r.serie.isEmpty()) nome += QStringLiteral(" série ") + r.serie;
  return nome;
}

QString Estacao(const TEncerramentoRetomado& r) {
  return r.estacao.isEmpty() ? QStringLiteral("?") : r.estacao;
}

}  // namespace

// Sorts the outcomes into three lists and gives each non-empty one a heading of its own, with a
// blank line between the blocks. If no outcome needs the operator's attention the result is empty,
// and the caller shows no message.
QString TextoEncerramentosRetomados(const std::vector<TEncerramentoRetomado>& relato, bool pendentes) {
  QStringList impressos, semDocumento, abertos;
  for (const TEncerramentoRetomado& r : relato) {
    switch (r.desfecho) {
      case TEncerramentoRetomado::TDesfecho::Concluida:
        // The station died after the record, before or while it printed: the
        // customer may have left without the receipt. An ECF coupon is its own
        // printout, printed by the printer before it was recorded.
        if (r.documento == TDocumentoFiscal::NFCe || r.documento == TDocumentoFiscal::SAT)
          impressos << QStringLiteral("Venda: %1 | %2 | Estação: %3").arg(r.id_venda).arg(NomeDocumento(r), Estacao(r));
        break;
      case TEncerramentoRetomado::TDesfecho::ConcluidaSemDocumento:
        semDocumento << QStringLiteral("Venda: %1 | Estação: %2").arg(r.id_venda).arg(Estacao(r));
        break;
      case TEncerramentoRetomado::TDesfecho::Pendente:
        // Pending closings are listed just on request. The texts go into a single arg call, which
        // replaces its markers in one pass, so a percent sign and digit inside a reason or station
        // name are not taken for another marker.
        if (pendentes)
          abertos << QStringLiteral("Venda: %1 | %2 | Estação: %3 | Causa: %4")
                         .arg(r.id_venda)
                         .arg(NomeDocumento(r), Estacao(r), r.motivo.trimmed());
        break;
      // These two outcomes are left out of the report on purpose of the switch: they add no line
      // to any list.
      case TEncerramentoRetomado::TDesfecho::Desfeita:
      case TEncerramentoRetomado::TDesfecho::SomenteDocumento:
        break;
    }
  }
  QStringList partes;
  if (!impressos.isEmpty())
    partes << QStringLiteral("Vendas encerradas agora, com o documento fiscal emitido antes de uma interrupção:"
                             " o comprovante pode não ter sido impresso. Reimprima-o em Consulta de vendas Fiscais.") +
                  QStringLiteral("\r\n") + impressos.join(QStringLiteral("\r\n"));
  if (!semDocumento.isEmpty())
    partes << QStringLiteral("Vendas encerradas sem documento fiscal: o documento não foi emitido, mas o caixa em que"
                             " foram pagas já foi fechado com os seus pagamentos. Emita o documento em Reimprimir"
                             " Cupom Não Fiscal.") +
                  QStringLiteral("\r\n") + semDocumento.join(QStringLiteral("\r\n"));
  if (!abertos.isEmpty())
    partes << QStringLiteral("Encerramentos interrompidos que não puderam ser concluídos: o documento fiscal não pôde"
                             " ser consultado. As vendas ficam bloqueadas até que ele seja confirmado; elas estão"
                             " listadas em Consulta de vendas Fiscais.") +
                  QStringLiteral("\r\n") + abertos.join(QStringLiteral("\r\n"));
  return partes.join(QStringLiteral("\r\n\r\n"));
}

void RetomaEncerramentosAbandonados(QSqlDatabase conexao, bool avisa_pendentes) {
  // Declared outside the try, so that entries gathered before an exception are still reported
  // below. An abort is swallowed here, unlike in EmiteSATUltimaVendaEstacao, and the function then
  // carries on with the report.
  std::vector<TEncerramentoRetomado> relato;
  try {
    TEncerramentoVenda(conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).RetomaAbandonadas(&relato);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    // Left claimed; the sale guard keeps refusing it meanwhile.
    if (avisa_pendentes)
      MostraAviso(QStringLiteral("Os encerramentos de venda interrompidos não puderam ser verificados: ") +
                  QString::fromUtf8(e.what()));
  }
  if (const QString texto = TextoEncerramentosRetomados(relato, avisa_pendentes); !texto.isEmpty())
    MostraAviso(texto);
}

// Does nothing when the station has no closed sale. Otherwise there are four results: already
// issued, refused with the SAT's code and message, issued with a notice to show, or issued without
// any message.
void EmiteSATUltimaVendaEstacao(QSqlDatabase conexao) {
  const int id = UltimaVendaEncerradaNaEstacao(conexao, SessaoAtual.iEmp);
  if (id <= 0) return;
  try {
    bool jaEmitido = false;
    const TResultadoFiscal r =
        TEncerramentoVenda(conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).EmiteAvulso(TDocumentoFiscal::SAT, id, jaEmitido);
    // Checked before `r`, because a document that already exists is neither a new success nor a
    // refusal.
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

// Returns ven_024 of the sale, or an empty text when the company has no sale with that id.
QString TipoVendaFechamento(QSqlDatabase conexao, int id_empresa, int id_venda) {
  TQuery q(conexao);
  if (AbreSQL(q, QStringLiteral("select ven_024 from venda where ven_001 = :v and emp_001 = :e"),
              {id_venda, id_empresa}))
    return q.Fields(0).AsString();
  return QString();
}

// True means the caller may remove the line. For a card payment the transaction has by then
// already been undone, so the caller should go on and remove it, or the list would keep a payment
// that no longer exists on the card.
bool ConfirmaExclusaoPagamento(QSqlDatabase conexao, const TLinhaPagamento& linha, const QString& pergunta) {
  // Without a TEF transaction the caller's question is enough. Both questions have No as the
  // default button, so a stray Enter deletes nothing.
  if (linha.id_venda_tef <= 0)
    return PerguntaSimNao(pergunta, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao);
  if (!PerguntaSimNao(QStringLiteral("Este pagamento foi aprovado no cartão. Deseja desfazer a transação e"
                                     " excluir o pagamento?"),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  // DesfazCartao returns a text when it refuses and nothing when it succeeds. On a refusal the
  // text is shown and the payment stays.
  if (const auto recusa =
          TEncerramentoVenda(conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).DesfazCartao(linha.id_venda_tef)) {
    MostraInformacao(*recusa);
    return false;
  }
  return true;
}

// Rebuilds every row from `linhas`. Rows are set here but columns are not, so the grid must
// already have its three columns. The grid takes ownership of the items and buttons and deletes
// those they replace.
void PreencheGradePagamentos(QTableWidget* grade, const std::vector<TLinhaPagamento>& linhas, QObject* dono,
                             const std::function<void(int)>& exclui) {
  grade->setRowCount(int(linhas.size()));
  for (int i = 0; i < grade->rowCount(); ++i) {
    const TLinhaPagamento& l = linhas[size_t(i)];
    grade->setItem(i, 0, new QTableWidgetItem(l.desc_formapag));
    grade->setItem(i, 1, new QTableWidgetItem(FormatoBR().FormataValor(l.valor)));
    auto* excluir = new QPushButton(QStringLiteral("X"), grade);
    excluir->setObjectName(QStringLiteral("btExcluiParcela%1").arg(i));
    // The row number is captured by value and `exclui` is copied into each button. The number
    // matches `linhas` just as long as the list is unchanged, so the grid has to be filled again
    // after a removal: once row 0 is gone, the old row 1 must become 0. With `dono` as context, Qt
    // drops the connection when that object is destroyed.
    QObject::connect(excluir, &QPushButton::clicked, dono, Evento([exclui, i] { exclui(i); }));
    grade->setCellWidget(i, 2, excluir);
  }
}
