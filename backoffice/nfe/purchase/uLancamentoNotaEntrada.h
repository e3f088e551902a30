#pragma once
// Posting a purchase invoice: every active item enters stock at its cost, one
// payable is raised per instalment and the note becomes "Lançada". It needs no
// window: the invoice list calls it, and so does the NF-e import for the note it
// has just written.
//
// A posted note is never posted again. The list's row may be stale and two
// stations (or a double click, or a retry) may post the same note, so the posting
// locks the header, requires status 0 under the lock and writes the stock, the
// payables and the new status in one transaction: a failure anywhere leaves the
// note as it was, without a movement or a payable, and a second posting writes
// nothing. The messages are shown only after the transaction has ended, never
// while the note is locked.

#include <QSqlDatabase>
#include <QString>
#include <vector>

// One item row as posting reads it.
struct TItemLancamentoNota {
  int id = 0;               // id_material of a product, id_composicao of a raw material
  double quantidade = 0;
  QString tipo_item;        // "M" product, "C" raw material
  double valor_unitario = 0;
  double valor_venda = 0;
  int id_fornecedor = 0;
};

// What a posting did.
struct TResultadoLancamentoNota {
  enum Situacao {
    NaoEncontrada,          // no such note (deleted on another station)
    JaLancada,              // posted already: nothing written
    SemItens,               // no active item: nothing written
    Lancada,                // stock, payables (when it has instalments) and status
    LancadaSemContasPagar,  // stock and status; no default account for the payables
  } situacao = NaoEncontrada;
  int contas_pagar = 0;     // payables raised

  bool Sucesso() const { return situacao == Lancada || situacao == LancadaSemContasPagar; }
  // The warning of the outcome; empty for a plain success.
  QString Aviso() const;
  // What the invoice list says after a success, by what was posted.
  QString TextoSucesso() const;
};

class TLancamentoNotaEntrada {
 public:
  // `id_usuario_nota` stands for "user 0": the user who opened the list or runs
  // the import.
  TLancamentoNotaEntrada(QSqlDatabase conexao, int empresa, int id_usuario_nota);

  // Posts the note and tells the user its warning (no items, posted already, no
  // default payables account); true when it was posted. `Resultado` keeps what
  // happened. Database errors propagate, with nothing written.
  bool LancarNota(int id_nota_entrada, int usuario_mov);
  // The same without any message (the caller shows `Aviso()`).
  TResultadoLancamentoNota Lanca(int id_nota_entrada, int usuario_mov);

  // One stock movement per item row, of kind `Movimento` ("E" for posting), in
  // sector `id_setor_estoque`, observed as "Nota: " + the note's id.
  void LancarEstoque(const std::vector<TItemLancamentoNota>& DataSetItens, const QString& Movimento,
                     int usuario_mov, int id_nota_entrada);

  int id_usuario_nota;
  int id_setor_estoque = 1;
  TResultadoLancamentoNota Resultado;

 private:
  QSqlDatabase conexao_;
  int empresa_;
};

// The payables of a posted note: one open payable per instalment, in instalment
// order, numbered "<note number>/<order>", each carrying the note's total, the
// account `id_conta` and the user. Runs in the caller's transaction; returns how
// many were raised.
int LancaContasPagarNotaEntrada(QSqlDatabase conexao, int empresa, int id_nota_entrada, int id_conta,
                                int id_usuario);

// "Excluir" of the invoice list: the note's instalments, items, referenced
// documents and header, in one transaction, when the note is still being typed
// under its lock.
enum class TResultadoExclusaoNota { Excluida, JaLancada, NaoEncontrada };
TResultadoExclusaoNota ExcluiNotaEntrada(QSqlDatabase conexao, int empresa, int id_nota_entrada);
