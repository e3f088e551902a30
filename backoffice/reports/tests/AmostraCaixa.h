/*
 * Keeps a restaurant's test data as constant rows that feed both the database and the expected
 * results. SQL() walks these rows and returns one batch of inserts, adding by hand the rows of
 * company 2. BaseCaixa runs that batch in SetUp, opens a connection on the result and makes
 * company 1 and user 1 current. A test then takes a rules object from Regras, passes it with a
 * builder to Linhas, and compares the text rows with values worked out from the same constants. A
 * change to a constant therefore moves both sides, but the registers and company 2 are also
 * written out inside SQL().
 */
#pragma once
// Two days of a restaurant's service and money as C++ rows, written into a
// fresh test database: sales with their surcharges, cover charges, waiters,
// couriers, sellers and payments in three registers, tips, partial payments,
// withdrawals and supplies, payables, receivables and purchase invoices. The
// tests compute what each report must give from these rows, not from the
// queries under test.
//
// Sale 20 is paid in two registers and has a cover charge; 21 is a delivery with a courier whose first
// line has another waiter; 22's first line has no waiter; 23's surcharge is all
// cover charges; 24 was cancelled after it was paid; 25 is an open table with
// a partial payment; 26 is a tab with a partial payment taken and one
// cancelled; 27 falls at midnight after the 11th and 28 just before the 10th.
// Company 2 has a sale, a tip, a register, a payable and a receivable of the
// same ids.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uRegrasRelatorioVendas.h"
#include "uSessao.h"
// QString's PrintTo for the tests' messages.
#include "BaseRelatorios.h"

namespace caixa {

using Opcional = std::optional<double>;

// Becomes one caixaitem row of the sale that holds it. The register is the payment's own, not the
// sale's, which lets sale 20 put 60 in register 1 and 50 in register 2.
struct Pagamento {
  int caixa, forma;
  double valor;
  const char* quando;
};
// Nothing ties total to the lines or the payments: sale 25 totals 30 with only 20 paid. A change
// to one of them must be carried to the others by hand.
struct Venda {
  int id;
  char tipo;
  int sit;
  const char* quando;
  // No value and zero are different cases: sale 25 writes null, sale 26 writes 0.00.
  Opcional acrescimo;  // ven_008
  // These are parts of acrescimo, not additions to it: sale 20 has 12 with 2 of cover charge,
  // leaving 10; sale 23 has 8 with 5 + 3, leaving nothing.
  Opcional couvert_f, couvert_m;
  double total;
  // Zero means none and is written as null, except for numero, which is written as it stands.
  int mesa, comanda, numero, entregador, vendedor, cliente;
  // Independent of cliente: sale 22 has a name and no customer id, sale 21 the reverse.
  const char* nome_cliente;
  std::vector<Pagamento> pagamentos;
};
// Venda and item together identify a line, and item 1 is the sale's first line, the one the waiter
// cases of sales 21 and 22 turn on.
struct Linha {
  int venda, item, garcom;  // garcom 0: none
  double total;
  int sit;
};
struct Caixa {
  int id;
  const char* abertura;
};
// The garcom is a key of kUsuarios and need not be the waiter of the sale's first line: in sale 20
// waiter 1 gets the tip and waiter 2 also served.
struct Gorjeta {
  int caixa, garcom, venda;
  double valor;
};
struct Parcial {
  int venda;
  double valor;
  int usuario, sit;
  const char* quando;
  const char* observacao;
};
// A withdrawal, supply or other movement that is not a sale's.
struct Movimento {
  int caixa;
  // Payments of sales use 'E' with 'V', so a row here must take another classificacao to stay
  // distinct from them.
  char tipo, classificacao;
  double valor;
  const char* quando;
  const char* observacao;
};
// Serves both payables and receivables. Pessoa is a key of kFornecedores in kPagar and of
// kClientes in kReceber, and juros is written only for receivables.
struct Conta {
  int id, pessoa, nota;
  const char* emissao;
  // A date and not text, because some rows are due relative to the current day.
  QDate vencimento;
  const char* documento;
  double valor, pago;
  Opcional desconto, acrescimo, juros;
  // Zero is a real value here and is written as 0; only nullopt gives null, unlike the ids.
  std::optional<int> especie;
  int sit;
  // Also decides the paying user: with a time, user 1 is written, without one, null.
  const char* pagamento;  // nullptr: none
};
struct Nota {
  int id, fornecedor, numero, serie;
  const char* emissao;
  const char* entrada;
  const char* cfop;
  double total;
  int sit;
};

// One set of people for all roles: waiters, couriers, sellers, and the users of partial payments.
// The lower-case name goes into usu_003.
inline const std::map<int, QString> kUsuarios = {{1, "ANA"},  {2, "BIA"}, {3, "CARLOS"},
                                                 {4, "DUDA"}, {5, "EDU"}, {6, "OPERADOR"}};
inline const std::map<int, QString> kMesas = {{1, "MESA 01"}, {2, "MESA 02"}};
// The id is written as sfi_codigo too, so a new form needs an id that suits both columns.
inline const std::map<int, QString> kFormas = {{1, "DINHEIRO"}, {2, "CARTÃO"}, {3, "PIX"}};
// Customer 7 also exists in company 2 under another name, so a join on the id alone would match
// twice.
inline const std::map<int, QString> kClientes = {{7, "JOÃO"}, {8, "MARIA"}};
inline const std::map<int, QString> kFornecedores = {{3, "DISTRIBUIDORA"}, {4, "PADARIA"}};

// Read by Abertura only. SQL() writes the registers from its own literals, so an opening changed
// here must be changed there as well. Register 3 opens at the first instant after the default
// period of Regras.
inline const std::vector<Caixa> kCaixas = {
    {1, "2024-06-10 08:00:00"}, {2, "2024-06-11 08:00:00"}, {3, "2024-06-12 00:00:00"}};

// clang-format off
inline const std::vector<Venda> kVendas = {
    // id, type, status, time, surcharge, cover charges (f, m), total, table, tab, number, courier, seller,
    // customer, customer name, payments (register, form, amount, time)
    {20, 'M', 1, "2024-06-10 12:00:00", 12, std::nullopt, 2, 110, 1, 0, 101, 0, 4, 0, nullptr,
     {{1, 1, 60, "2024-06-10 13:00:00"}, {2, 2, 50, "2024-06-11 08:30:00"}}},
    {21, 'D', 1, "2024-06-10 19:00:00", 5, std::nullopt, std::nullopt, 45, 0, 0, 102, 3, 5, 7, nullptr,
     {{1, 3, 45, "2024-06-10 19:30:00"}}},
    {22, 'B', 1, "2024-06-11 09:00:00", 3, std::nullopt, std::nullopt, 33, 0, 0, 103, 0, 0, 0, "BALCÃO",
     {{2, 1, 33, "2024-06-11 09:05:00"}}},
    {23, 'M', 1, "2024-06-11 13:00:00", 8, 5, 3, 88, 2, 0, 104, 0, 4, 0, "AVULSO",
     {{2, 2, 88, "2024-06-11 14:00:00"}}},
    {24, 'C', 2, "2024-06-11 14:00:00", 4, std::nullopt, std::nullopt, 44, 0, 15, 105, 0, 5, 0, nullptr,
     {{2, 1, 44, "2024-06-11 14:30:00"}}},
    {25, 'M', 8, "2024-06-11 20:00:00", std::nullopt, std::nullopt, std::nullopt, 30, 1, 0, 106, 0, 0, 0, nullptr,
     {{2, 1, 20, "2024-06-11 20:30:00"}}},
    {26, 'C', 1, "2024-06-10 21:00:00", 0, std::nullopt, std::nullopt, 50, 0, 12, 107, 0, 4, 8, nullptr,
     {{1, 1, 20, "2024-06-10 20:00:00"}, {1, 1, 30, "2024-06-10 22:00:00"}}},
    {27, 'M', 1, "2024-06-12 00:00:00", 7, std::nullopt, std::nullopt, 77, 2, 0, 108, 0, 5, 0, nullptr,
     {{3, 1, 77, "2024-06-12 00:10:00"}}},
    {28, 'P', 1, "2024-06-09 23:59:59", 2, std::nullopt, std::nullopt, 22, 0, 0, 109, 0, 4, 0, nullptr,
     {{1, 1, 22, "2024-06-09 23:59:59"}}},
    {29, 'B', 1, "2024-06-11 10:00:00", std::nullopt, std::nullopt, std::nullopt, 20, 0, 0, 110, 0, 0, 0, nullptr,
     {{2, 3, 20, "2024-06-11 10:05:00"}}},
};
// clang-format on
inline const std::vector<Linha> kLinhas = {
    {20, 1, 1, 60, 4}, {20, 2, 2, 40, 4}, {21, 1, 2, 40, 4}, {22, 1, 0, 30, 4}, {23, 1, 2, 80, 4}, {23, 2, 1, 10, 2},
    {24, 1, 1, 40, 4}, {25, 1, 1, 30, 4}, {26, 1, 2, 50, 4}, {27, 1, 1, 70, 4}, {28, 1, 1, 20, 4}, {29, 1, 0, 20, 4},
};
// The insert gives a tip no time, so its date has to come from its register or its sale. Registers
// 1 and 2 hold 8 and 7.5; within them waiter 1 has 5 + 4 + 1 = 10 and waiter 2 has 3 + 2.5 = 5.5.
inline const std::vector<Gorjeta> kGorjetas = {{1, 1, 20, 5},   {1, 2, 21, 3}, {2, 1, 24, 4},
                                               {2, 2, 23, 2.5}, {2, 1, 25, 1}, {3, 1, 27, 6}};
// The 20 of sale 26 and the 20 of sale 25 also stand among those sales' payments at the same
// times, so adding both lists counts them twice. The 15 of sale 23 and the 5 of sale 24 have no
// payment row of their own.
inline const std::vector<Parcial> kParciais = {
    {26, 20, 1, 4, "2024-06-10 20:00:00", "SINAL"},    {26, 10, 2, 2, "2024-06-10 20:10:00", "ESTORNADO"},
    {25, 20, 1, 4, "2024-06-11 20:30:00", "MESA"},     {23, 15, 2, 4, "2024-06-11 13:30:00", nullptr},
    {24, 5, 1, 4, "2024-06-11 14:10:00", "CANCELADA"},
};
// Each row differs in amount, so a total shows which ones it took. The last one is at midnight
// after the 11th and checks that the end of the period is exclusive at that instant.
inline const std::vector<Movimento> kMovimentos = {
    {1, 'E', 'S', 100, "2024-06-10 08:05:00", "TROCO INICIAL"},
    {1, 'S', 'R', 50, "2024-06-10 18:00:00", "SANGRIA NOITE"},
    {2, 'E', 'C', 10, "2024-06-11 09:00:00", "ACERTO"},
    {2, 'S', 'D', 7.5, "2024-06-11 12:00:00", "GELO"},
    {3, 'E', 'S', 30, "2024-06-12 00:00:00", "FORA DO PERIODO"},
};

// Text in another format gives an invalid date, which Dia would turn into an empty literal.
inline QDate D(const char* t) { return QDate::fromString(QString::fromLatin1(t), "yyyy-MM-dd"); }

// Status 7 goes with a full pago and a payment time, here and in kReceber. Row 7 is partly paid,
// 50 with 20, leaving 30. Row 6 is due before the period and paid after it, so filtering by due
// date or by payment date gives different rows.
inline const std::vector<Conta> kPagar = {
    {1, 3, 501, "2024-06-01", D("2024-06-10"), "501/1", 100, 0, {}, {}, {}, 0, 4, nullptr},
    {2, 3, 501, "2024-06-01", D("2024-06-11"), "501/2", 80, 80, {}, {}, {}, 5, 7, "2024-06-13 10:00:00"},
    {3, 4, 0, "2024-06-02", D("2024-06-10"), "X1", 30, 0, {}, {}, {}, 2, 2, nullptr},
    {4, 4, 777, "2024-06-03", D("2024-06-12"), "777/1", 40, 0, {}, {}, {}, 9, 4, nullptr},
    {5, 3, 888, "2024-06-03", D("2024-06-13"), "888/1", 55, 0, {}, {}, {}, 1, 4, nullptr},
    {6, 4, 600, "2024-05-20", D("2024-06-05"), "600/1", 60, 60, {}, {}, {}, 7, 7, "2024-06-13 15:00:00"},
    {7, 3, 502, "2024-06-01", D("2024-06-11"), "502/1", 50, 20, {}, {}, {}, 3, 4, nullptr},
    {8, 3, 503, "2024-06-01", D("2024-06-10"), "503/1", 70, 70, {}, {}, {}, 0, 7, "2024-06-10 09:00:00"},
    // Due yesterday, today and tomorrow, for "Vencidas".
    {9, 4, 901, "2024-06-01", QDate::currentDate().addDays(-1), "901/1", 13, 0, {}, {}, {}, 0, 4, nullptr},
    {10, 4, 902, "2024-06-01", QDate::currentDate(), "902/1", 11, 0, {}, {}, {}, 0, 4, nullptr},
    {11, 4, 903, "2024-06-01", QDate::currentDate().addDays(1), "903/1", 12, 0, {}, {}, {}, 0, 4, nullptr},
};
// Row 1 has different amounts for paid, discount, surcharge and interest (20, 10, 5, 2.5), so a
// swapped or forgotten column changes the result. Row 7 mixes a null surcharge with real values,
// which makes a plain SQL sum null. Row 5 has no especie.
inline const std::vector<Conta> kReceber = {
    {1, 7, 901, "2024-06-01", D("2024-06-10"), "901/1", 100, 20, 10, 5, 2.5, 3, 4, nullptr},
    {2, 8, 902, "2024-06-02", D("2024-06-11"), "902/1", 50, 50, {}, {}, {}, 6, 7, "2024-06-11 10:00:00"},
    {3, 7, 903, "2024-06-02", D("2024-06-11"), "903/1", 30, 0, {}, {}, {}, 2, 2, nullptr},
    {4, 8, 904, "2024-06-03", D("2024-06-12"), "904/1", 25, 0, {}, {}, {}, 3, 4, nullptr},
    {5, 7, 905, "2024-06-03", D("2024-06-10"), "905/1", 40, 0, {}, {}, {}, std::nullopt, 4, nullptr},
    {6, 8, 906, "2024-06-04", D("2024-06-13"), "906/1", 15, 0, {}, {}, {}, 3, 4, nullptr},
    {7, 7, 907, "2024-06-04", QDate::currentDate(), "907/1", 21, 0, 1, {}, 0.5, 3, 4, nullptr},
    {8, 8, 908, "2024-06-04", QDate::currentDate().addDays(1), "908/1", 22, 0, {}, {}, {}, 3, 4, nullptr},
};
// Issue and entry dates are set apart on purpose of the filter: for 10 to 11 June, entrada selects
// rows 1, 3 and 5, while emissao selects 3 and 4. Row 3 is the one with status 0.
inline const std::vector<Nota> kNotas = {
    {1, 3, 1001, 1, "2024-06-08", "2024-06-10", "1102", 500.25, 1},
    {2, 4, 2002, 2, "2024-06-09", "2024-06-12", "1403", 120.10, 1},
    {3, 3, 1003, 1, "2024-06-10", "2024-06-11", "1102", 80, 0},
    {4, 4, 2004, 1, "2024-06-10", "2024-06-13", "1102", 33, 1},
    {5, 3, 1005, 1, "2024-06-09", "2024-06-11", "5102", 75.5, 1},
};

// Needs the seconds: a date alone, as in Conta::emissao, gives an invalid time.
inline QDateTime Quando(const char* t) { return QDateTime::fromString(QString::fromLatin1(t), "yyyy-MM-dd HH:mm:ss"); }
// The id must be in kVendas, since the result of the search is dereferenced unchecked. The
// reference stays valid for the whole run because the vector is constant.
inline const Venda& VendaDe(int id) {
  return *std::find_if(kVendas.begin(), kVendas.end(), [&](const Venda& v) { return v.id == id; });
}
// Takes ids 1 to 3 only, for the same reason as VendaDe.
inline QDateTime Abertura(int caixa) {
  return Quando(std::find_if(kCaixas.begin(), kCaixas.end(), [&](const Caixa& c) { return c.id == caixa; })->abertura);
}

// Writes a point as decimal separator whatever the locale, and rounds to two places: 7.5 becomes
// 7.50. An amount with more decimals would differ between the database and the C++ row.
inline std::string Num(Opcional v) { return v ? QString::number(*v, 'f', 2).toStdString() : std::string("null"); }
// Does not escape, so the rows' texts must hold no apostrophe.
inline std::string Txt(const char* t) { return t ? "'" + std::string(t) + "'" : std::string("null"); }
// Turns 0 into null, so no row may use 0 as a real id.
inline std::string Id(int v) { return v ? std::to_string(v) : std::string("null"); }
inline std::string Dia(const QDate& d) { return "'" + d.toString("yyyy-MM-dd").toStdString() + "'"; }
inline std::string S(const QString& t) { return "'" + t.toStdString() + "'"; }

// Rows that others refer to come first: people, tables, forms and registers, then sales, then
// their lines, tips and partial payments.
inline std::string SQL() {
  // The commissions differ, 0 and 10, so reading the wrong company's setting shows in the result.
  std::string s =
      "insert into empresas (emp_001, emp_002, emp_003, comissao_vendedor) values"
      " (1, 'Razão', 'Fantasia', 0), (2, 'Outra', 'Outra', 10);";
  for (const auto& [id, nome] : kUsuarios)
    s += "insert into usuarios (usu_001, usu_002, usu_003) values (" + std::to_string(id) + ", " + S(nome) + ", " +
         S(nome.toLower()) + ");";
  for (const auto& [id, nome] : kMesas)
    s += "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (" + std::to_string(id) + ", 1, " + S(nome) +
         ", " + std::to_string(id) + ");";
  for (const auto& [id, nome] : kFormas)
    s += "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (" + std::to_string(id) + ", 1, " +
         S(nome) + ", " + std::to_string(id) + ");";
  for (const auto& [id, nome] : kClientes)
    s += "insert into clientes (cli_001, emp_001, cli_002) values (" + std::to_string(id) + ", 1, " + S(nome) + ");";
  for (const auto& [id, nome] : kFornecedores)
    s += "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
         " values (" +
         std::to_string(id) + ", 1, " + S(nome) + ", " + S(nome) + ", 1);";
  // Company 2 repeats ids of company 1 with other names and mostly large amounts such as 999 and
  // 9999, so a query that forgets the company gives doubled rows or a plainly wrong total. Account
  // 1 serves the payables and account 2 the receivables.
  s += "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 2, 'ALHEIA', 1);"
       "insert into clientes (cli_001, emp_001, cli_002) values (7, 2, 'DE OUTRA');"
       "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
       " values (3, 2, 'ALHEIO', 'ALHEIO', 1);"
       "insert into conta (id_conta, id_empresa, descricao) values (1, 1, 'DESPESAS'), (2, 1, 'VENDAS'), (1, 2, 'X');"
       "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, data_abertura, data_fechamento, observacao)"
       " values (1, 1, 6, 5, '2024-06-10 08:00', '2024-06-10 23:30', 'TURNO DIA'), (2, 1, 1, 4, '2024-06-11 08:00',"
       " null, null), (3, 1, 6, 5, '2024-06-12 00:00', '2024-06-12 06:00', null), (1, 2, 1, 4, '2024-06-10 08:00', "
       "null, null);"
       // Company 2: a sale, its payment and tip, a supply, a payable, a receivable, an invoice.
       "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, ven_008, ven_009, id_vendedor) values"
       " (20, 2, 'M', 1, '2024-06-10 12:00', 9, 99, 4);"
       "insert into vendaitem (emp_001, ven_001, ite_001, gar_001, ite_005, sit_001) values (2, 20, 1, 1, 99, 4);"
       "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto, data,"
       " id_venda) values (2, 1, 1, 'E', 'V', 99, 1, '2024-06-10 12:30', 20),"
       " (2, 1, 2, 'E', 'S', 999, null, '2024-06-10 09:00', null);"
       "insert into trocogarcom (id_caixa, id_empresa, id_usuario, id_venda, valor) values (1, 2, 1, 20, 50);"
       "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_usuario, data_hora,"
       " id_situacao) values (20, 2, 1, 9, 1, '2024-06-10 11:00', 4);"
       "insert into cpagar (id_cpagar, id_empresa, id_fornecedor, id_conta, valor, valor_pago, data_vencimento,"
       " data_pagamento, id_situacao) values (100, 2, 3, 1, 999, 999, '2024-06-10', '2024-06-10 10:00', 7);"
       "insert into creceber (id_creceber, id_empresa, id_cliente, valor, data_vencimento, id_situacao) values"
       " (100, 2, 7, 999, '2024-06-10', 4);"
       "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, id_situacao, numero, "
       "data_emissao,"
       " data_entrada, cfop, valor_total) values (100, 2, 3, 1, 1, 9, '2024-06-10', '2024-06-10', '1102', 9999);";
  // A register not yet seen starts at 0, so its first row is item 1. Payments of sales are
  // numbered before the other movements: register 1 has five payments, so its 08:05 supply is item
  // 6. Item order is not time order.
  std::map<int, int> item;  // per register
  const auto movimento = [&](int c, char tipo, char classe, double valor, std::optional<int> forma, const char* quando,
                             const char* obs, int venda) {
    // The two chars are appended to a std::string and go in as letters; std::to_string would write
    // their numeric codes.
    s += "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto,"
         " data, observacao, id_venda) values (1, " +
         std::to_string(c) + ", " + std::to_string(++item[c]) + ", '" + tipo + "', '" + classe + "', " + Num(valor) +
         ", " + (forma ? std::to_string(*forma) : "null") + ", '" + quando + "', " + Txt(obs) + ", " + Id(venda) + ");";
  };
  // Each sale is inserted before its payments, which refer to it by id.
  for (const Venda& v : kVendas) {
    s += "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, ven_008, valor_couvert_f, valor_couvert_m,"
         " ven_009, ven_025, ven_026, ven_029, id_entregador, id_vendedor, cli_001, nome_cliente) values (" +
         std::to_string(v.id) + ", 1, '" + v.tipo + "', " + std::to_string(v.sit) + ", '" + v.quando + "', " +
         Num(v.acrescimo) + ", " + Num(v.couvert_f) + ", " + Num(v.couvert_m) + ", " + Num(v.total) + ", " +
         Id(v.mesa) + ", " + Id(v.comanda) + ", " + std::to_string(v.numero) + ", " + Id(v.entregador) + ", " +
         Id(v.vendedor) + ", " + Id(v.cliente) + ", " + Txt(v.nome_cliente) + ");";
    // Payments are written whatever the sale's status, so cancelled sale 24 keeps its 44 in
    // register 2.
    for (const Pagamento& p : v.pagamentos) movimento(p.caixa, 'E', 'V', p.valor, p.forma, p.quando, nullptr, v.id);
  }
  // These have no payment form, and the 0 for the sale becomes null.
  for (const Movimento& m : kMovimentos)
    movimento(m.caixa, m.tipo, m.classificacao, m.valor, std::nullopt, m.quando, m.observacao, 0);
  for (const Linha& l : kLinhas)
    s += "insert into vendaitem (emp_001, ven_001, ite_001, gar_001, ite_002, ite_005, sit_001) values (1, " +
         std::to_string(l.venda) + ", " + std::to_string(l.item) + ", " + Id(l.garcom) + ", 1, " + Num(l.total) + ", " +
         std::to_string(l.sit) + ");";
  for (const Gorjeta& g : kGorjetas)
    s += "insert into trocogarcom (id_caixa, id_empresa, id_usuario, id_venda, valor) values (" +
         std::to_string(g.caixa) + ", 1, " + std::to_string(g.garcom) + ", " + std::to_string(g.venda) + ", " +
         Num(g.valor) + ");";
  // Every partial payment is written with form 1.
  for (const Parcial& p : kParciais)
    s += "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_usuario, data_hora,"
         " id_situacao, observacao) values (" +
         std::to_string(p.venda) + ", 1, 1, " + Num(p.valor) + ", " + std::to_string(p.usuario) + ", '" + p.quando +
         "', " + std::to_string(p.sit) + ", " + Txt(p.observacao) + ");";
  // One statement for two tables: valor_juros is the third column of creceber, so its value must
  // also come third. A column added to one list needs its value at the same place in the other.
  const auto contas = [&](const std::vector<Conta>& cs, bool receber) {
    for (const Conta& c : cs)
      s += std::string(receber ? "insert into creceber (id_creceber, id_cliente, valor_juros, "
                               : "insert into cpagar (id_cpagar, id_fornecedor, ") +
           "id_empresa, id_conta, nota, data, data_vencimento, documento, valor, valor_pago, valor_desconto,"
           " valor_acrescimo, especie, id_situacao, data_pagamento, id_usuario, id_usuario_pagamento) values (" +
           std::to_string(c.id) + ", " + std::to_string(c.pessoa) + ", " + (receber ? Num(c.juros) + ", " : "") +
           "1, " + (receber ? "2" : "1") + ", " + Id(c.nota) + ", '" + c.emissao + "', " + Dia(c.vencimento) + ", " +
           Txt(c.documento) + ", " + Num(c.valor) + ", " + Num(c.pago) + ", " + Num(c.desconto) + ", " +
           Num(c.acrescimo) + ", " + (c.especie ? std::to_string(*c.especie) : "null") + ", " + std::to_string(c.sit) +
           ", " + Txt(c.pagamento) + ", 6, " + (c.pagamento ? "1" : "null") + ");";
  };
  contas(kPagar, false);
  contas(kReceber, true);
  for (const Nota& n : kNotas)
    s += "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, id_situacao, numero,"
         " serie, data_emissao, data_entrada, cfop, valor_total) values (" +
         std::to_string(n.id) + ", 1, " + std::to_string(n.fornecedor) + ", 1, " + std::to_string(n.sit) + ", " +
         std::to_string(n.numero) + ", " + std::to_string(n.serie) + ", '" + n.emissao + "', '" + n.entrada + "', '" +
         n.cfop + "', " + Num(n.total) + ");";
  return s;
}

// Values of report rows as text: numbers with two decimals.
inline QString N(double v) { return QString::number(v, 'f', 2); }

}  // namespace caixa

// GoogleTest builds a new object for each test, so no test sees another's folder or rows.
class BaseCaixa : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failure here leaves SetUp at once, before anything is written under an unusable path.
    ASSERT_TRUE(pasta.isValid());
    // Must precede CriaPastaPrograma, so that CONF is created under the temporary folder.
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(caixa::SQL());
    db = tdb.Open(QStringLiteral("conexao_caixa"));
    DefineConexaoPrincipal(db);
    // Starts from a default session, so that nothing set by an earlier test remains.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    // The main connection and db are both released before removeDatabase, because Qt warns and
    // leaves queries unusable if a handle is still held. The name must be the one given to Open.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_caixa"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // The default period takes in neither sale 27 nor sale 28, which lie just outside each end.
  TRegrasRelatorioVendas Regras(QDate inicio = QDate(2024, 6, 10), QDate fim = QDate(2024, 6, 11)) {
    TRegrasRelatorioVendas r(db, 1);
    r.filtros.inicio = inicio;
    r.filtros.fim = fim;
    return r;
  }

  // The rows of a builder's select, each as the named columns joined by "|"
  // (numbers with two decimals, dates as yyyy-MM-dd, times as yyyy-MM-dd HH:mm).
  QStringList Linhas(const TRegrasRelatorioVendas& regras, const TMontadorSQL& sql, const QStringList& colunas) {
    // A select that gives no data yields an empty list, the same as one without rows.
    auto dados = regras.Dados(sql);
    return dados ? Linhas(*dados, colunas) : QStringList();
  }
  static QStringList Linhas(const TDadosMemoria& dados, const QStringList& colunas) {
    QStringList r;
    for (int l = 0; l < dados.Linhas(); ++l) {
      QStringList v;
      for (const QString& c : colunas) {
        // A missing column is recorded as a failure with its name, without stopping the loop. With
        // no rows the names are not checked.
        const int coluna = dados.Coluna(c);
        EXPECT_GE(coluna, 0) << c.toStdString();
        const QVariant x = dados.Valor(l, coluna);
        const int t = x.metaType().id();
        // Null is tested first, since a null number would otherwise convert to 0 and read as 0.00.
        // Times lose their seconds: 23:59:59 reads 23:59.
        v << (x.isNull()                  ? QString()
              : t == QMetaType::Double    ? caixa::N(x.toDouble())
              : t == QMetaType::QDateTime ? x.toDateTime().toString("yyyy-MM-dd HH:mm")
              : t == QMetaType::QDate     ? x.toDate().toString("yyyy-MM-dd")
                                          : x.toString());
      }
      // A null leaves its place empty, as in "20||110.00", so columns keep their positions.
      r << v.join(u'|');
    }
    return r;
  }

  // Deletes the folder when the test object is destroyed, after TearDown has run.
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
