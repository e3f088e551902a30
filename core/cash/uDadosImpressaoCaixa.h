#pragma once
// What the cash register's printouts show: the opening or closing and the slip of
// a supply or withdrawal. The windows fill them; the text and report printouts
// read them.

#include <QDateTime>
#include <QList>
#include <QString>

// The four amounts counted at a closing: cash, card, cheque, others.
struct TValoresInformados {
  double dinheiro = 0, cartao = 0, cheque = 0, outros = 0;
};

// One row of the payment-form totals of a register.
struct TTotalFormaPagamento {
  QString desc_forma;
  QString tipo_movimento;
  QString tipo_venda;
  double total_forma = 0;
};

// What the text printout of an opening or a closing shows.
struct TDadosImpressaoCaixa {
  QString titulo;
  QDateTime abertura;  // date and time of the register's opening
  QString usuario_abertura, usuario_fechamento, terminal, observacao;
  TValoresInformados valores;
  bool fechamento = false;
  QList<TTotalFormaPagamento> totais;
  QDateTime agora;
};

struct TMovimentoCaixa {
  QString tipo_movimento;  // "E" or "S"
  QString classificacao;   // "S", "C", "R" or "D"
  QString categoria;       // "Suprimento", "Outro crédito", "Retirada/Sangria", "Outro débito"
  QString titulo;          // of the slip
};

struct TDadosReciboMovimento {
  TMovimentoCaixa movimento;
  QString usuario;
  int id_caixa = 0;
  QDateTime abertura;
  QDateTime lancamento;
  double valor = 0;
  QString observacao;
};
