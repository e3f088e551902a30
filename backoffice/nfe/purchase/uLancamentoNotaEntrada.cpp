/*
 * Turns a typed purchase invoice into stock movements and payables, or deletes it. Posting and
 * deletion start the same way: open a transaction, lock the header row, and go on only if the
 * status read under that lock is still the typing one. Lanca then reads the items, moves the
 * stock, raises the payables and sets the new status before it commits. LancarNota wraps it for
 * callers that want the message shown, and the texts depend on the result alone. LancarEstoque and
 * LancaContasPagarNotaEntrada open no transaction themselves, so the caller must hold one for
 * their writes to stand or fall together.
 */
#include "uLancamentoNotaEntrada.h"

#include <QDateTime>
#include <optional>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uFuncoesEstoque.h"
#include "uNotaEntradaTotais.h"

namespace {

// The header as it stands under the lock; none when the note does not exist.
struct TNotaTravada {
  int situacao = 0;
};

// The row lock lasts until the transaction ends, so the caller must have opened one first. When
// two stations act on the same note, the second waits here and then reads what the first one left.
std::optional<TNotaTravada> TravaNota(QSqlDatabase conexao, int empresa, int id_nota) {
  TQuery q(conexao);
  if (!AbreSQL(q,
               QStringLiteral("select id_situacao from nota_entrada where id_nota_entrada = :id and "
                              "id_empresa = :emp for update"),
               {id_nota, empresa}))
    return std::nullopt;
  return TNotaTravada{q.Fields(0).AsInteger()};
}

}  // namespace

QString TResultadoLancamentoNota::Aviso() const {
  switch (situacao) {
    // The shared text fits because it speaks of a deleted note as well as a posted one.
    case NaoEncontrada: return TextoNotaEntradaLancada();
    case JaLancada: return QStringLiteral("Esta nota já foi lançada!");
    case SemItens: return QStringLiteral("Esta nota não possui itens!");
    case LancadaSemContasPagar:
      return QStringLiteral(
          "Não foi definida nas configurações a conta padrão para lançamento das contas a pagar, as "
          "duplicatas dessa nota não foram lançadas!");
    case Lancada: break;
  }
  return {};
}

QString TResultadoLancamentoNota::TextoSucesso() const {
  if (situacao == LancadaSemContasPagar)
    return QStringLiteral("Itens da nota lançados em estoque com sucesso! As contas a pagar não foram lançadas.");
  // A missing account was answered above, so zero payables here means the note had no instalments.
  if (contas_pagar == 0) return QStringLiteral("Itens da nota lançados em estoque com sucesso!");
  return QStringLiteral("Nota itens em estoque e contas a pagar lançados com sucesso!");
}

TLancamentoNotaEntrada::TLancamentoNotaEntrada(QSqlDatabase conexao, int empresa, int id_usuario_nota_)
    : id_usuario_nota(id_usuario_nota_), conexao_(std::move(conexao)), empresa_(empresa) {}

// If Lanca throws, the assignment does not happen and Resultado still holds the previous outcome.
// A note posted without its payables both shows a warning and returns true.
bool TLancamentoNotaEntrada::LancarNota(int id_nota, int usuario_mov) {
  Resultado = Lanca(id_nota, usuario_mov);
  // Told once the transaction has ended: no lock waits on the user.
  const QString aviso = Resultado.Aviso();
  if (!aviso.isEmpty()) MostraAviso(aviso);
  return Resultado.Sucesso();
}

TResultadoLancamentoNota TLancamentoNotaEntrada::Lanca(int id_nota, int usuario_mov) {
  const int usuario = usuario_mov == 0 ? id_usuario_nota : usuario_mov;
  TResultadoLancamentoNota r;
  TransacaoBanco t(conexao_);
  const std::optional<TNotaTravada> nota = TravaNota(conexao_, empresa_, id_nota);
  // The result still has its initial NaoEncontrada, so it is returned unchanged.
  if (!nota) {
    t.Commit();
    return r;
  }
  if (nota->situacao != SituacaoNotaEntrada::EmDigitacao) {
    t.Commit();
    r.situacao = TResultadoLancamentoNota::JaLancada;
    return r;
  }

  std::vector<TItemLancamentoNota> itens;
  {
    TQuery q(conexao_);
    // Only items in status 4 are read. The id is id_material or, when that is null, id_composicao,
    // and tipo_item travels with it to tell the two apart. The supplier comes from the header, so
    // it is the same on every row.
    AbreSQL(q,
            QStringLiteral("select coalesce(i.id_material, i.id_composicao), i.quantidade, i.tipo_item, "
                           "coalesce(i.valor_unitario, 0), coalesce(i.valor_venda, 0), n.id_fornecedor "
                           "from nota_entrada_item i join nota_entrada n on n.id_nota_entrada = i.id_nota_entrada "
                           "and n.id_empresa = i.id_empresa "
                           "where i.id_nota_entrada = :id and i.id_empresa = :emp and i.id_situacao = 4 "
                           "order by i.item"),
            {id_nota, empresa_});
    for (; !q.Eof(); q.Next())
      itens.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), q.Fields(2).AsString(), q.Fields(3).AsFloat(),
                       q.Fields(4).AsFloat(), q.Fields(5).AsInteger()});
  }
  // The status is left alone, so the note can still be posted once it has an active item.
  if (itens.empty()) {
    t.Commit();
    r.situacao = TResultadoLancamentoNota::SemItens;
    return r;
  }

  LancarEstoque(itens, QStringLiteral("E"), usuario, id_nota);

  r.situacao = TResultadoLancamentoNota::Lancada;
  // How many instalments the note has, and the company's default payables account.
  TQuery q(conexao_);
  // Two scalar subqueries without an outer table give exactly one row, so the fields are read
  // without testing for the end. An account left null reads as 0.
  AbreSQL(q,
          QStringLiteral("select (select count(*) from nota_entrada_duplicata where id_nota_entrada = :id and "
                         "id_empresa = :emp), (select coalesce(id_conta_padrao_cpagar_nfe, 0) from empresas "
                         "where emp_001 = :emp)"),
          {id_nota, empresa_});
  const int duplicatas = q.Fields(0).AsInteger(), conta = q.Fields(1).AsInteger();
  // The account matters only when there are instalments: without them the result stays Lancada
  // with contas_pagar 0, even if no account is set.
  if (duplicatas > 0) {
    if (conta == 0)
      r.situacao = TResultadoLancamentoNota::LancadaSemContasPagar;
    else
      r.contas_pagar = LancaContasPagarNotaEntrada(conexao_, empresa_, id_nota, conta, usuario);
  }

  // Written while the header is still locked, so a second posting that was waiting finds status 1
  // and ends as JaLancada.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nota_entrada set id_situacao = 1 where id_nota_entrada = :id and "
                                      "id_empresa = :emp"),
                       {id_nota, empresa_});
  t.Commit();
  return r;
}

void TLancamentoNotaEntrada::LancarEstoque(const std::vector<TItemLancamentoNota>& DataSetItens,
                                           const QString& Movimento, int usuario_mov, int id_nota) {
  // Lanca passes a user it has already resolved; the fallback is repeated for direct callers, who
  // may pass 0.
  const int usuario = usuario_mov == 0 ? id_usuario_nota : usuario_mov;
  TRotinasEstoque estoque(conexao_, empresa_, usuario);
  const QString observacao = QStringLiteral("Nota: ") + QString::number(id_nota);
  // Taken once, so all movements of the note carry the same moment.
  const QDateTime agora = QDateTime::currentDateTime();
  // Inside the posting's transaction each movement joins it: one that fails
  // dooms the whole posting.
  for (const TItemLancamentoNota& i : DataSetItens)
    estoque.MovimentaEstoque(i.id, Movimento, observacao, i.quantidade, usuario, 0, 0, i.tipo_item, false,
                             i.id_fornecedor, ArredondaDinheiro(i.valor_unitario), ArredondaDinheiro(i.valor_venda),
                             agora, true, false, id_setor_estoque, 0);
}

// The order is counted afresh, so gaps in the item numbers do not show: note 123 with instalments
// at items 2 and 5 gives documents 123/1 and 123/2. A user of 0 or less is stored as null.
int LancaContasPagarNotaEntrada(QSqlDatabase conexao, int empresa, int id_nota, int id_conta, int id_usuario) {
  // One statement for all the instalments, numbered by their order in the note.
  return ExecutaSQLParametros(
      conexao,
      QStringLiteral(
          "insert into cpagar (id_empresa, id_fornecedor, data, id_conta, nota, descricao, valor_nota, valor, "
          "data_vencimento, documento, parcela_nota, id_usuario, valor_pago, id_situacao) "
          "select n.id_empresa, n.id_fornecedor, localtimestamp, :conta, n.numero, "
          "'Fatura do fornecedor: ' || d.numero_duplicata, n.valor_total, d.valor, d.data_vencimento, "
          "n.numero || '/' || d.ordem, d.ordem, :usuario, 0, 4 "
          "from nota_entrada n join (select numero_duplicata, valor, data_vencimento, "
          "  row_number() over (order by item) as ordem from nota_entrada_duplicata "
          "  where id_nota_entrada = :id and id_empresa = :emp) d on true "
          "where n.id_nota_entrada = :id and n.id_empresa = :emp order by d.ordem"),
      {id_conta, id_usuario > 0 ? QVariant(id_usuario) : QVariant(), id_nota, empresa});
}

TResultadoExclusaoNota ExcluiNotaEntrada(QSqlDatabase conexao, int empresa, int id_nota) {
  TransacaoBanco t(conexao);
  const std::optional<TNotaTravada> nota = TravaNota(conexao, empresa, id_nota);
  if (!nota || nota->situacao != SituacaoNotaEntrada::EmDigitacao) {
    t.Commit();  // nothing written
    return nota ? TResultadoExclusaoNota::JaLancada : TResultadoExclusaoNota::NaoEncontrada;
  }
  // The header goes last, so at no step do child rows belong to a note that is already gone.
  for (const char* tabela : {"nota_entrada_duplicata", "nota_entrada_item", "nota_entrada_doc_referenciado",
                             "nota_entrada"})
    ExecutaSQLParametros(conexao,
                         QStringLiteral("delete from %1 where id_nota_entrada = :id and id_empresa = :emp")
                             .arg(QString::fromLatin1(tabela)),
                         {id_nota, empresa});
  t.Commit();
  return TResultadoExclusaoNota::Excluida;
}
