/*
 * Lists the customers who have receivables matching a filter, loads the receivables of the chosen
 * one, and builds on them the ticks, the total, the refusal to receive, the ticket of open debts
 * and the decision on reprinting. Filtra fills `clientes` and selects the first row;
 * SelecionaCliente then reloads `contas`, on which ticks and totals work. The two list queries
 * share the same status and period conditions, so a listed customer is one with something to show.
 * TextoPendentes and ParcelasPagas read the database afresh instead of using `contas`.
 */
#include "uRegrasControleContasReceberFiado.h"

#include <QStringList>
#include <map>
#include <utility>

#include "Funcao_DB.h"
#include "uPeriodo.h"
#include "VURuPosTextoTag.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"

namespace {

// The status condition; only these fixed fragments ever reach the SQL text.
QString CondicaoSituacao(TSituacaoFiltro s, const QString& prefixo) {
  // The prefix is empty or "cr.", depending on whether the query around it gives creceber an
  // alias.
  switch (s) {
    case TSituacaoFiltro::Pendente: return prefixo + QStringLiteral("id_situacao=4");
    case TSituacaoFiltro::Pago: return prefixo + QStringLiteral("id_situacao=7");
    case TSituacaoFiltro::Cancelado: return prefixo + QStringLiteral("id_situacao=2");
    case TSituacaoFiltro::Todos: break;
  }
  return QStringLiteral("true");
}

// The period: from the start day's midnight to the midnight after the end day,
// that one excluded, so anything on the end day is listed and nothing of the next.
QString CondicaoPeriodo(TTipoDataFiltro t, const QString& prefixo) {
  const QString c = prefixo + ColunaData(t);
  // Names the placeholders data1 and data2, so a query using this text must also get
  // ParametrosPeriodo. A row whose chosen date is null is left out.
  return QStringLiteral("(%1 >= :data1 and %1 < :data2)").arg(c);
}

void ParametrosPeriodo(const TFiltroContasReceber& f, QVariantMap& p) {
  p[QStringLiteral("data1")] = InicioPeriodo(f.inicio);
  p[QStringLiteral("data2")] = FimPeriodo(f.fim);
}

QString Reais(double v) { return QStringLiteral("R$") + FormatoBR().FormataValor(v); }

// Names and documents are data: none may become a tag on the ticket.
QString SemTags(const QString& s) { return QString::fromStdString(TextoSeguroParaTags(s.toStdString())); }

QString Alinha(const QString& t, const char* lado, int largura) {
  return AlinhaTexto(t, QString::fromLatin1(lado), largura, QStringLiteral(" "));
}

// Plain ticket format with a point and no thousands separator: 1234.5 gives "1234.50". Reais, by
// contrast, goes through the Brazilian formatter.
QString Dois(double v) { return QString::asprintf("%.2f", v); }

}  // namespace

// The result goes into SQL text as a column name, so it must stay one of these fixed words.
// Vencimento leaves the switch and takes the final return, which also serves a value outside the
// enum.
QString ColunaData(TTipoDataFiltro tipo) {
  switch (tipo) {
    case TTipoDataFiltro::Lancamento: return QStringLiteral("data");
    case TTipoDataFiltro::Pagamento: return QStringLiteral("data_pagamento");
    case TTipoDataFiltro::Vencimento: break;
  }
  return QStringLiteral("data_vencimento");
}

QString NomeTipoData(TTipoDataFiltro tipo) {
  switch (tipo) {
    case TTipoDataFiltro::Lancamento: return QStringLiteral("LANÇAMENTO");
    case TTipoDataFiltro::Pagamento: return QStringLiteral("PAGAMENTO");
    case TTipoDataFiltro::Vencimento: break;
  }
  return QStringLiteral("VENCIMENTO");
}

TConsultaFiltrada ConsultaClientesFiado(const TFiltroContasReceber& f, int empresa) {
  TConsultaFiltrada c;
  // Filtra reads these six columns by position. A negative balance is a debt, and limite_percent
  // tells how much of the credit limit it uses: a balance of -150 against a limit of 600 gives
  // 25.00. A limit of zero gives 0, which also avoids a division by zero.
  c.sql = QStringLiteral(
      "select cli_001, cli_002, coalesce(limite_credito, 0) as limite_credito, coalesce(saldo_atual, 0) as saldo_atual,"
      " case when coalesce(saldo_atual, 0) < 0 then 1 when coalesce(saldo_atual, 0) > 0 then 2 else 3 end as situacao,"
      " case when coalesce(saldo_atual, 0) < 0 and coalesce(limite_credito, 0) <> 0"
      "  then round(-saldo_atual * 100 / limite_credito, 2) else 0 end as limite_percent"
      " from clientes where emp_001 = :id_empresa");
  c.parametros[QStringLiteral("id_empresa")] = empresa;
  if (const QString nome = f.nome.trimmed(); !nome.isEmpty()) {
    // Both sides are put in upper case, so the search ignores case and finds the name anywhere in
    // cli_002.
    c.sql += QStringLiteral(" and upper(cli_002) like :nome");
    c.parametros[QStringLiteral("nome")] = QStringLiteral("%") + nome.toUpper() + QStringLiteral("%");
  }
  if (f.saldo == TSaldoFiltro::EmDebito) c.sql += QStringLiteral(" and coalesce(saldo_atual, 0.00) < 0");
  if (f.saldo == TSaldoFiltro::ComCredito) c.sql += QStringLiteral(" and coalesce(saldo_atual, 0.00) > 0");
  // The customer must have at least one receivable with the wanted status in the period. The
  // placeholder :id_empresa appears a second time here and is served by the one entry in the map.
  c.sql += QStringLiteral(" and cli_001 in (select id_cliente from creceber where id_empresa = :id_empresa and ") +
           CondicaoSituacao(f.situacao, {}) + QStringLiteral(" and ") + CondicaoPeriodo(f.tipo_data, {}) +
           QStringLiteral(") order by cli_002, cli_001");
  ParametrosPeriodo(f, c.parametros);
  return c;
}

// Uses the same filter as the customer list, for one customer or many. The left join keeps
// receivables that have no sale; their ven_024 is null and falls to 'Outro'. LeContas reads the
// columns by position, 0 to 15.
TConsultaFiltrada ConsultaCReceberFiado(const TFiltroContasReceber& f, int empresa, const std::vector<int>& clientes) {
  TConsultaFiltrada c;
  c.sql = QStringLiteral(
              "select cr.id_creceber, cr.id_cliente, cr.data, cr.data_vencimento, coalesce(cr.id_venda, 0),"
              " coalesce(cr.valor_nota, 0), cr.valor, coalesce(cr.valor_pago, 0), coalesce(cr.valor_desconto, 0),"
              " coalesce(cr.valor_acrescimo, 0), coalesce(cr.valor_juros, 0), cr.id_situacao, coalesce(cr.descricao, ''),"
              " cr.data_pagamento, coalesce(cr.documento, ''),"
              " case v.ven_024 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
              "  when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end as tipo_venda"
              " from creceber cr left join venda v on v.ven_001 = cr.id_venda and v.emp_001 = cr.id_empresa"
              " where cr.id_empresa = :id_empresa and cr.id_cliente = any (cast(:clientes as integer[])) and ") +
          CondicaoSituacao(f.situacao, QStringLiteral("cr.")) + QStringLiteral(" and ") +
          CondicaoPeriodo(f.tipo_data, QStringLiteral("cr.")) +
          QStringLiteral(" order by cr.id_cliente, cr.data_vencimento, cr.id_creceber");
  QStringList ids;
  for (int id : clientes) ids << QString::number(id);
  c.parametros[QStringLiteral("id_empresa")] = empresa;
  // Customers 12 and 40 become the text "{12,40}", cast to an integer array in the SQL. An empty
  // list becomes "{}", which matches no row instead of giving invalid SQL.
  c.parametros[QStringLiteral("clientes")] = QStringLiteral("{") + ids.join(u',') + QStringLiteral("}");
  ParametrosPeriodo(f, c.parametros);
  return c;
}

// Takes the code worked out by the case in ConsultaClientesFiado, where 3 means a zero balance.
QString NomeSituacaoCliente(int situacao) {
  switch (situacao) {
    case 1: return QStringLiteral("Em débito");
    case 2: return QStringLiteral("Com crédito");
    default: return QStringLiteral("Normal");
  }
}

QString NomeSituacaoConta(int id_situacao) {
  switch (id_situacao) {
    case 7: return QStringLiteral("PAGO");
    case 2: return QStringLiteral("CANCELADO");
    case 4: return QStringLiteral("PENDENTE");
    default: return {};
  }
}

TRegrasControleContasReceberFiado::TRegrasControleContasReceberFiado(QSqlDatabase conexao, int empresa)
    : conexao_(std::move(conexao)), empresa_(empresa) {}

// Resets the whole filter, the customer name and the balance choice included, and then sets the
// period to the full calendar year of `hoje`.
void TRegrasControleContasReceberFiado::FiltroPadrao(const QDate& hoje) {
  filtro = {};
  filtro.inicio = QDate(hoje.year(), 1, 1);
  filtro.fim = QDate(hoje.year(), 12, 31);
}

void TRegrasControleContasReceberFiado::Filtra() {
  const TConsultaFiltrada c = ConsultaClientesFiado(filtro, empresa_);
  TQuery q(conexao_);
  q.SetSQL(c.sql);
  AtribuiParametrosPorNome(q, c.parametros);
  q.Open();
  clientes.clear();
  for (; !q.Eof(); q.Next())
    clientes.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(), q.Fields(3).AsFloat(),
                        q.Fields(4).AsInteger(), q.Fields(5).AsFloat()});
  // `cliente_atual` is an index into the list just replaced, so it has to be set again here. This
  // also loads the receivables of the first customer, or empties them when nobody matched.
  SelecionaCliente(clientes.empty() ? -1 : 0);
}

void TRegrasControleContasReceberFiado::SelecionaCliente(int linha) {
  // Cleared before the row is checked, so an invalid row leaves no receivables of the previous
  // customer behind. Ticks go with them.
  contas.clear();
  cliente_atual = linha >= 0 && linha < int(clientes.size()) ? linha : -1;
  if (cliente_atual < 0) return;
  contas = LeContas({clientes[size_t(cliente_atual)].cli_001});
}

// Covers all listed customers at once under the same filter, and leaves the selected customer and
// the ticks as they are.
std::vector<TContaReceberFiado> TRegrasControleContasReceberFiado::ContasDosClientes() const {
  std::vector<int> ids;
  for (const TClienteFiado& c : clientes) ids.push_back(c.cli_001);
  return LeContas(ids);
}

// The parameter `clientes` and the local `contas` hide the members of the same names; the member
// lists are neither read nor changed here.
std::vector<TContaReceberFiado> TRegrasControleContasReceberFiado::LeContas(const std::vector<int>& clientes) const {
  std::vector<TContaReceberFiado> contas;
  const TConsultaFiltrada c = ConsultaCReceberFiado(filtro, empresa_, clientes);
  TQuery q(conexao_);
  q.SetSQL(c.sql);
  AtribuiParametrosPorNome(q, c.parametros);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TContaReceberFiado r;
    r.id_creceber = q.Fields(0).AsInteger();
    r.id_cliente = q.Fields(1).AsInteger();
    r.data = q.Fields(2).AsDateTime();
    r.data_vencimento = q.Fields(3).AsDateTime().date();
    r.id_venda = q.Fields(4).AsInteger();
    r.valor_nota = q.Fields(5).AsFloat();
    r.valor = q.Fields(6).AsFloat();
    r.valor_pago = q.Fields(7).AsFloat();
    r.valor_desconto = q.Fields(8).AsFloat();
    r.valor_acrescimo = q.Fields(9).AsFloat();
    r.valor_juros = q.Fields(10).AsFloat();
    r.id_situacao = q.Fields(11).AsInteger();
    r.descricao = q.Fields(12).AsString();
    // A null payment date becomes an invalid QDateTime, so isValid() tells whether a date was
    // recorded.
    r.data_pagamento = q.Fields(13).IsNull() ? QDateTime() : q.Fields(13).AsDateTime();
    r.documento = q.Fields(14).AsString();
    r.tipo_venda = q.Fields(15).AsString();
    contas.push_back(std::move(r));
  }
  return contas;
}


// Relies on SelecionaCliente keeping the index either -1 or inside the list. The pointer leads
// into `clientes` and must not be kept across a call to Filtra, which rebuilds that vector.
const TClienteFiado* TRegrasControleContasReceberFiado::ClienteAtual() const {
  return cliente_atual >= 0 ? &clientes[size_t(cliente_atual)] : nullptr;
}

// A row outside the list is ignored. The status is not looked at here: a paid or cancelled row can
// be ticked, and RecusaPagamento objects later.
void TRegrasControleContasReceberFiado::Marca(int linha, bool marcado) {
  if (linha >= 0 && linha < int(contas.size())) contas[size_t(linha)].selecionado = marcado;
}

void TRegrasControleContasReceberFiado::MarcaPendentes() {
  // Assigns instead of only adding ticks, so a paid or cancelled row ticked by hand loses its
  // tick.
  for (TContaReceberFiado& c : contas) c.selecionado = c.id_situacao == 4;
}

void TRegrasControleContasReceberFiado::DesmarcaTodas() {
  for (TContaReceberFiado& c : contas) c.selecionado = false;
}

double TRegrasControleContasReceberFiado::TotalSelecionado() const {
  long long centavos = 0;
  for (const TContaReceberFiado& c : contas)
    if (c.selecionado) centavos += EmCentavos(c.valor) - EmCentavos(c.valor_pago);
  return double(centavos) / 100.0;
}

QString TRegrasControleContasReceberFiado::TextoTotalSelecionado() const {
  return QStringLiteral("Total selecionado: ") + Reais(TotalSelecionado());
}

std::vector<int> TRegrasControleContasReceberFiado::RegistrosSelecionados() const {
  std::vector<int> ids;
  for (const TContaReceberFiado& c : contas)
    if (c.selecionado) ids.push_back(c.id_creceber);
  return ids;
}

// Compares with the status loaded in `contas`, which holds the current customer's receivables
// only; an id from elsewhere matches nothing.
bool TRegrasControleContasReceberFiado::ContemStatus(const std::vector<int>& ids, int status) const {
  for (int id : ids)
    for (const TContaReceberFiado& c : contas)
      if (c.id_creceber == id && c.id_situacao == status) return true;
  return false;
}

QString TRegrasControleContasReceberFiado::RecusaPagamento(const std::vector<int>& ids) const {
  // The first check that applies gives the message, so a paid row is reported before a cancelled
  // one.
  if (ContemPago(ids))
    return QStringLiteral("Não é possivel efetuar o recebimento pois uma conta já paga foi selecionada!");
  if (ContemCancelado(ids))
    return QStringLiteral("Não é possivel efetuar o recebimento pois uma conta cancelada foi selecionada!");
  if (ids.empty()) return QStringLiteral("Nenhum item selecionado!");
  return {};
}

std::vector<TParcelaPagaFiado> TRegrasControleContasReceberFiado::ParcelasPagas(int id_creceber) const {
  std::vector<TParcelaPagaFiado> r;
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select parcela, valor, data from creceber_parcela where id_creceber = :id"
                         " and id_empresa = :emp and id_situacao = 4 order by parcela"),
          {id_creceber, empresa_});
  for (; !q.Eof(); q.Next()) r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), q.Fields(2).AsDateTime()});
  return r;
}

// Prints what is open in the database, whatever is ticked and whatever status the filter asks for;
// only its period and kind of date count. Returns false with an empty text when no customer is
// selected or nothing is open.
bool TRegrasControleContasReceberFiado::TextoPendentes(QString& texto) const {
  texto.clear();
  const TClienteFiado* cli = ClienteAtual();
  if (!cli) return false;
  // Both queries below use this same text and the same parameters, so the items printed belong to
  // the notes listed. The id_venda condition leaves out receivables without a sale, which have no
  // items to print.
  const QString condicoes =
      QStringLiteral(" cr.id_empresa = :id_empresa and cr.id_situacao = 4 and cr.id_cliente = :id_cliente"
                     " and cr.id_venda > 0 and ") + CondicaoPeriodo(filtro.tipo_data, QStringLiteral("cr."));
  QVariantMap p{{QStringLiteral("id_empresa"), empresa_}, {QStringLiteral("id_cliente"), cli->cli_001}};
  ParametrosPeriodo(filtro, p);

  TQuery q(conexao_);
  q.SetSQL(QStringLiteral("select coalesce(cr.nota::text, ''), coalesce(cr.documento, ''), cr.data_vencimento,"
                          " cr.valor, coalesce(cr.valor_pago, 0) from creceber cr where") +
           condicoes + QStringLiteral(" order by cr.nota, cr.data_vencimento, cr.id_creceber"));
  AtribuiParametrosPorNome(q, p);
  q.Open();
  if (q.Eof()) return false;

  // The items of each note, once per note however many of its instalments are open.
  std::map<QString, QStringList> itens;
  TQuery i(conexao_);
  // The inner distinct reduces a note with three open instalments to one row; without it the join
  // would repeat its items three times. The note is turned into text just as in the first query,
  // because that text is the key of the map.
  i.SetSQL(QStringLiteral("select coalesce(n.nota::text, ''), vi.ite_002, vi.ite_003, vi.ite_005, m.mat_003"
                          " from (select distinct cr.nota, cr.id_venda from creceber cr where") +
           condicoes +
           QStringLiteral(") n join vendaitem vi on vi.ven_001 = n.id_venda and vi.emp_001 = :id_empresa"
                          " and vi.sit_001 = 4"
                          " left join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                          " order by n.nota, vi.ite_001"));
  AtribuiParametrosPorNome(i, p);
  i.Open();
  // The widths 20, 8, 10 and 10 make a line of 48 characters. The name is padded before SemTags,
  // so the width counts the characters of the name itself.
  for (; !i.Eof(); i.Next())
    itens[i.Fields(0).AsString()]
        << QStringLiteral("</ae>") + SemTags(Alinha(i.Fields(4).AsString(), "E", 20)) +
               Alinha(Dois(i.Fields(1).AsFloat()), "D", 8) + Alinha(Dois(i.Fields(2).AsFloat()), "D", 10) +
               Alinha(Dois(i.Fields(3).AsFloat()), "D", 10);

  TQuery c(conexao_);
  AbreSQL(c,
          QStringLiteral("select coalesce(cli_002, ''), coalesce(cep_004, '') || ' ' || coalesce(cli_008, ''),"
                         " coalesce(cep_003, ''), coalesce(cidade_desc, ''), coalesce(cli_012, ''), coalesce(cli_004, '')"
                         " from clientes where cli_001 = :cli and emp_001 = :emp"),
          {cli->cli_001, empresa_});
  // A customer row that is not found gives empty fields, so the ticket is still produced with its
  // labels.
  const auto campo = [&](int k) { return c.Eof() ? QString() : SemTags(c.Fields(k).AsString()); };

  const QString nl = QStringLiteral("\r\n");
  const QString cabecalho = QStringLiteral("Documento Vencimento       Vl Parc      Restante");
  const QString cabecalhoItens = QStringLiteral("Produto                  QTD   Vl Unit     Total");
  const auto linhasItens = [&](const QString& nota) {
    QString t;
    // A note without items gets an empty list from the map and prints nothing under the item
    // heading.
    for (const QString& l : itens[nota]) t += l + nl;
    return t;
  };
  const TFormatoBR& fmt = FormatoBR();
  QString t;
  // Words in angle brackets are printer tags. They are written directly here, while customer,
  // document and product texts pass through SemTags first.
  t += QStringLiteral("</zera>") + nl + QStringLiteral("<e>**PAGAMENTOS PENDENTES**</e>") + nl;
  t += NomeTipoData(filtro.tipo_data) + QStringLiteral(": DE ") + fmt.FormataData(filtro.inicio) +
       QStringLiteral(" A ") + fmt.FormataData(filtro.fim) + nl + QStringLiteral("</linha_simples>") + nl;
  t += QStringLiteral("</ae>Cliente:  ") + campo(0) + nl + QStringLiteral("Endereço: ") + campo(1) + nl +
       QStringLiteral("Bairro:   ") + campo(2) + nl + QStringLiteral("Cidade:   ") + campo(3) + nl +
       QStringLiteral("Telefone: ") + campo(4) + nl + QStringLiteral("CPF:      ") + campo(5) + nl +
       QStringLiteral("</ae>") + nl + QStringLiteral("</linha_simples>") + nl;
  t += cabecalho + nl + QStringLiteral("</linha_simples>") + nl;
  long long total = 0;
  QString nota_anterior;
  bool primeira = true;
  for (; !q.Eof(); q.Next()) {
    const QString nota = q.Fields(0).AsString();
    // The items of a note are printed when the next note begins, which works because the query is
    // ordered by note. With rows of notes 10, 10 and 11, the third row first writes the items of
    // 10. `primeira` stops the first row from writing an item block for the empty starting value.
    if (!primeira && nota != nota_anterior)
      t += nl + cabecalhoItens + nl + QStringLiteral("</linha_simples>") + nl + linhasItens(nota_anterior) + nl +
           QStringLiteral("</linha_dupla>") + nl + nl + cabecalho + nl + QStringLiteral("</linha_simples>") + nl;
    primeira = false;
    nota_anterior = nota;
    const double valor = q.Fields(3).AsFloat();
    // Worked out in cents: an instalment of 50.00 with 20.00 paid leaves 3000, printed as 30.00.
    const long long restante = EmCentavos(valor) - EmCentavos(q.Fields(4).AsFloat());
    // The widths 10, 10, 14 and 14 again make 48 characters and follow `cabecalho`; the date as
    // dd/MM/yyyy fills its 10 exactly.
    t += QStringLiteral("</ae>") + SemTags(Alinha(q.Fields(1).AsString(), "E", 10)) +
         Alinha(q.Fields(2).AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")), "E", 10) +
         Alinha(Dois(valor), "D", 14) + Alinha(Dois(double(restante) / 100.0), "D", 14) + nl;
    total += restante;
  }
  // No later row triggers the items of the last note, so they are written here. The loop ran at
  // least once, since an empty result returned earlier.
  t += nl + cabecalhoItens + nl + QStringLiteral("</linha_simples>") + nl + linhasItens(nota_anterior);
  t += QStringLiteral("</linha_simples>") + nl + nl + QStringLiteral("TOTAL PENDENTE: ") + Dois(double(total) / 100.0) +
       nl + nl + QStringLiteral("</corte_total>");
  // The caller's text is filled only now, once the ticket is complete; until this point it is the
  // empty string set at the start.
  texto = t;
  return true;
}

// Needs exactly one ticked receivable. The outcome is a refusal, a cancelled sale, a receipt or a
// coupon; when no suitable sale is found, `r` goes back with id_creceber filled and its action
// untouched.
TReimpressaoFiado TRegrasControleContasReceberFiado::AnalisaReimpressao() const {
  TReimpressaoFiado r;
  const std::vector<int> ids = RegistrosSelecionados();
  if (ids.empty()) {
    r.acao = TReimpressaoFiado::Recusa;
    r.mensagem = QStringLiteral("NENHUMA PARCELA SELECIONADA!");
    return r;
  }
  if (ids.size() > 1) {
    r.acao = TReimpressaoFiado::Recusa;
    r.mensagem = QStringLiteral(
        "SÓ É PERMITIDO IMPRIMIR UM CUPOM DE CADA VEZ, POR FAVOR SELECIONE UMA PARCELA DE CADA VEZ!");
    return r;
  }
  const TContaReceberFiado* conta = nullptr;
  for (const TContaReceberFiado& c : contas)
    if (c.id_creceber == ids.front()) conta = &c;
  if (!conta) return r;
  r.id_creceber = conta->id_creceber;
  // A non-fiscal sale closed through the register; a manual receivable has none.
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select v.ven_001, v.sit_001 from venda v where v.ven_001 = :venda and v.emp_001 = :emp"
                              " and v.ven_004 is not null and coalesce(v.tipofiscal, '') = ''"
                              " and exists (select 1 from caixaitem ci where ci.id_venda = v.ven_001"
                              "  and ci.id_empresa = v.emp_001)"
                              " and exists (select 1 from encerravenda e where e.ven_001 = v.ven_001"
                              "  and e.emp_001 = v.emp_001)"),
               {conta->id_venda, empresa_}))
    return r;
  r.id_venda = q.Fields(0).AsInteger();
  // The sale's own status is checked before the receivable's, so a cancelled sale blocks the
  // reprint even if the receivable was paid.
  if (q.Fields(1).AsInteger() == 2) {
    r.acao = TReimpressaoFiado::VendaCancelada;
    r.mensagem = QStringLiteral("Não é possível reimprimir este cupom pois a venda foi cancelada!");
  } else {
    // A paid receivable gives the receipt, and one in another status gives the coupon of the sale.
    r.acao = conta->id_situacao == 7 ? TReimpressaoFiado::Recibo : TReimpressaoFiado::Cupom;
  }
  return r;
}
