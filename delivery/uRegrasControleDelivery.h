#pragma once
// The rules of the delivery monitor apart from any widget: the customer search
// of a phone call, the caller-ID text, the open orders in their three tabs with
// their colours and actions, the checks before a new order, the courier
// dispatch and the finishing writes, and the e-mails that tell the customer
// where the order is.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// ---- Caller ID ---------------------------------------------------------------

// What one reading of the caller-ID line means.
struct TChamadaIdentificada {
  bool valida = false;   // false: noise, ignored (the box and the search untouched)
  bool privado = false;  // a call without a number
  QString numero;        // the digits searched, or "NÚMERO PRIVADO"
};

// The number is the text before the first "E" (the area code, its first two
// characters, dropped with `ignoraDDD`); a text without "E", or with nothing
// before it, is a call from a private number. A number part that holds anything
// but digits (modem chatter, line noise, a broken frame) is not a call: reading
// it as one would search the customers for garbage, or for a "%" that matches
// them all.
TChamadaIdentificada InterpretaChamada(const QString& recebido, bool ignoraDDD);

inline const QString kNumeroPrivado = QStringLiteral("NÚMERO PRIVADO");

// ---- Customers -----------------------------------------------------------------

struct TClienteMonitor {
  int cli_001 = 0;
  QString nome, telefone1, telefone2, celular1, celular2, celular3;
  QString endereco, endereco_numero, complemento, bairro, cidade, cep;
  double credito_cliente = 0;
  int status = 0;
  QString obs_bloqueio;
};

// Active and blocked customers of the company whose phones ('T', any case:
// stored numbers stripped of "-", blanks and brackets) or name (anything else)
// hold `filtro`, by name.
std::vector<TClienteMonitor> BuscaClientesDelivery(QSqlDatabase conexao, int id_empresa, QChar tipo,
                                                    const QString& filtro);

// Before a new order for a customer: the refusal of a blocked one, or the
// question asked when the customer already has an open order.
struct TVerificacaoNovaVenda {
  bool existe = false;  // the customer was found
  QString recusa;       // not empty: refused
  QString pergunta;     // not empty: ask before going on
};
TVerificacaoNovaVenda VerificaNovaVendaDelivery(QSqlDatabase conexao, int id_empresa, int id_cliente);

// ---- Orders --------------------------------------------------------------------

struct TPedidoMonitor {
  int id_venda = 0;
  int nro_venda = 0;
  int id_cliente = 0;
  QString nome_cliente;
  QDateTime data_hora;  // ven_004
  int minutos = 0;
  int minutos_saida = 0;
  QString minutos_desc, minutos_saida_desc;
  int sit_001 = 0;
  QString nome_entregador;
  QDateTime data_saida;
  QString retirada_balcao;  // "SIM" when fetched at the counter
  double valor_venda = 0;
  QString telefone1, telefone2, celular1, celular2, celular3, email;
  double troco = 0;
  QDateTime data_agendamento;
  QString hora_agendamento;
  QString observacao;  // the customer's note
  QString cep_003;
  bool vendas_pelo_ifood = false;
  QString correlation_id_ifood;
};

// Every delivery order of the company, by schedule and number.
std::vector<TPedidoMonitor> LePedidosMonitor(QSqlDatabase conexao, int id_empresa);

// The tabs, in order, with the status each lists.
inline constexpr std::array<int, 3> kSituacoesAbas = {8, 6, 19};
// "EM PROCESSO (n)", "EM TRÂNSITO (n)", "EM AGENDAMENTO (n)" from the database.
std::array<QString, 3> TitulosAbas(QSqlDatabase conexao, int id_empresa);

// Whether an order shows in the tab of status `situacao` under the text typed in
// "Buscar cliente" (the name in any case, the phones as typed).
bool PedidoNoFiltro(const TPedidoMonitor& p, int situacao, const QString& busca);

enum class TCorPedido { Azul, Vermelho, Amarelo, Verde, Zebra2 };
TCorPedido CorPedido(const TPedidoMonitor& p);

struct TAcoesAba {
  bool despachar = false, cancelar = false, alterar = false, visualizar = false, finalizar = false;
};
TAcoesAba AcoesAba(int aba);

// ---- Dispatch and finish -------------------------------------------------------

// The order leaves with the courier now (status 6), when under its row lock it
// is still waiting to leave (8 or 19). Returns what
// changed when it refuses (nothing written).
QString DespachaPedidoDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, int id_entregador);

// While the closing finishes the sale, in its transaction: the note, the
// courier, the delivery time `agora`, and the exit time when the order never
// left.
void GravaFinalizacaoDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, const QString& observacao,
                              int id_entregador, const QDateTime& agora);

struct TEntregadorDelivery {
  int id_usuario = 0;
  QString nome;
};
std::vector<TEntregadorDelivery> LeEntregadores(QSqlDatabase conexao);

// ---- E-mails -------------------------------------------------------------------

struct TEmailPedido {
  QString assunto, corpo;
};
TEmailPedido EmailSaidaPedido(int nro_venda, double valor_venda, const QString& emp_003, const QString& emp_014,
                              const QString& info_dev_sistema2);
TEmailPedido EmailEntregaPedido(const QString& nome_cliente, int nro_venda, const QString& emp_003,
                                const QString& emp_014, const QString& credito);

// The closing line of the delivered e-mail: the setting
// "EDCREDITOEMAILENTREGADELIVERY", by default the maker's credit.
QString CreditoEmailEntrega();
inline const QString kCreditoEmailEntregaPadrao =
    QStringLiteral("Sistema desenvolvido por Dolmen www.quorvi.com.br");
