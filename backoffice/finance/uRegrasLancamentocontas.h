#pragma once
// The rules of the bank statement apart from any widget: choosing an account
// (which first brings its balance up to date with the pending entries and the
// card receipts whose day has come), the statement list of a period with its
// forecast, and the row actions "Compensar" and "Excluir" with the refusals of
// "Editar".
//
// Two stations share the balance. A value enters `contacorrente.saldo` only
// through a statement that, in the same transaction, flips the row from pending
// to compensated and returns what it flipped (`update ... where compensado = 1
// ... returning`): a second station, or a second choosing of the same account,
// finds nothing left to flip and adds nothing. The balance itself only ever
// moves by deltas computed in the statement.
//
// "Today" is the server's date, passed in by the window, so every station
// compensates by the same calendar.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

// `tipo_movimento.compensado`.
namespace CompensadoMovimento {
constexpr int Compensado = 0;       // in the balance
constexpr int Pendente = 1;         // enters the balance when its date arrives
constexpr int TransferenciaSaida = 2;   // already applied to the balance
constexpr int TransferenciaEntrada = 3; // already applied to the balance
}  // namespace CompensadoMovimento

// The account as the statement shows it.
struct TContaCorrenteExtrato {
  int id_contacorrente = 0;
  QString banco, agencia, conta, titular;
  double saldo = 0;
};

// One row of the statement list (`qrLista`).
struct TLinhaExtrato {
  int id_movimento = 0;   // the entry, or the closing number of a card receipt
  int tipo = 0;           // 0 entry, 1 outflow
  QDate data_emissao;     // a card receipt: its settlement day
  double valor = 0;       // as stored (positive); a card receipt net of the fee
  QString documento;
  QString observacao;
  int id_contacorrente = 0;
  int compensado = 1;
  QString identificador;  // "M" statement entry, "V" card receipt
  bool Venda() const { return identificador == QLatin1String("V"); }
  // What the list shows: an outflow negated (display only).
  double ValorExibido() const { return tipo == 1 ? -valor : valor; }
};

// The text of a card brand code ("V", "M", "A", "O"; empty otherwise).
QString TextoBandeiraCartao(const QString& bandeira);

class TRegrasLancamentocontas {
 public:
  TRegrasLancamentocontas(QSqlDatabase conexao, int empresa);

  // `edBuscacontaExit` up to the labels: the refusal ("" when chosen, or when the
  // field was empty and nothing is chosen). A chosen account first gets its due
  // entries and card receipts compensated into its balance (as of `hoje`), then
  // is read again.
  QString EscolheConta(const QString& texto, const QDate& hoje);
  // Empties the choice (`LimpaCampos`).
  void Limpa();
  // Reads the chosen account again (after an action of another window).
  bool ReleConta();

  // The pending entries of the account dated up to `hoje` enter its balance and
  // are marked compensated; transfer entries up to `hoje` are marked compensated
  // too (they are in the balance since their creation). One transaction. The
  // amount added to the balance.
  double calculo_conta(const QDate& hoje);
  // The card receipts of the account whose settlement day is up to `hoje` enter
  // its balance, net of the fee, and are marked credited. One transaction. The
  // amount added.
  double calculo_cartao(const QDate& hoje);

  // "Filtrar": the refusal (no account), or the list of the period and the
  // forecast at its end.
  QString Filtra(const QDate& inicio, const QDate& fim);
  // "VALOR PREVISTO EM dd/mm/yyyy R$ ..." of the last filter.
  QString TextoPrevisto() const;

  // The refusals of "Editar" on row `i` ("" when the entry window may open).
  QString RecusaEdicao(int i) const;
  // "Compensar" on row `i`: "" when it was compensated and its value moved the
  // balance; else the refusal, the one of the row or what another station did
  // with the entry meanwhile.
  QString Compensa(int i);
  // "Excluir" on row `i`: the entry marked deleted, or the refusal.
  QString Exclui(int i);

  int id_contacorrente = 0;  // chosen account, 0 = none
  TContaCorrenteExtrato conta;
  std::vector<TLinhaExtrato> linhas;
  double previsto = 0;
  QDate fim_previsto;

  QSqlDatabase Conexao() const { return conexao_; }
  int Empresa() const { return empresa_; }

 private:
  QSqlDatabase conexao_;
  int empresa_;
};
