#include "uParcelasFiado.h"

#include "Funcao_DB.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"

TRegrasFiadoCrediario::TRegrasFiadoCrediario(int id_venda_, int id_cliente_, double valor_fiado_,
                                             int id_empresa_)
    : id_venda(id_venda_), id_cliente(id_cliente_), valor_fiado(valor_fiado_), id_empresa(id_empresa_) {}

int TRegrasFiadoCrediario::DiaVencimento(int dia) { return dia < 0 || dia > 31 ? 0 : dia; }

QDate TRegrasFiadoCrediario::PrimeiroVencimento(int dia, const QDate& hoje) {
  const int mes = hoje.month();
  // February is cut at 28 in leap years too, as the term's rule has it.
  if (mes == 2 && dia > 28) dia = 28;
  if ((mes == 4 || mes == 6 || mes == 9 || mes == 11) && dia > 30) dia = 30;
  QDate f(hoje.year(), mes, dia);
  // addMonths keeps the day, shortened to the end of a shorter month, as
  // PostgreSQL's "+ interval '1 month'" does.
  if (hoje > f) f = f.addMonths(1);
  return f;
}

void TRegrasFiadoCrediario::Carrega() {
  TQuery q;
  condicoes.clear();
  AbreSQL(q,
          QStringLiteral("select id_condicaopagamento, descricao, periodicidade_inicio from condicaopagamento "
                         "where id_situacao=4 and id_empresa=:id_empresa"),
          {id_empresa});
  for (; !q.Eof(); q.Next())
    condicoes.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), DiaVencimento(q.Fields(2).AsInteger())});
  if (AbreSQL(q,
              QStringLiteral("select ven_029 as nro_venda, cli_001 as id_cliente from venda "
                             "where ven_001 = :venda and emp_001=:emp"),
              {id_venda, id_empresa}))
    nro_venda = q.Fields(0).AsString();
  bool controle = false;
  BuscaBoolean(controle, QStringLiteral("select b_utiliza_controle_cliente from empresas where emp_001=:emp"), {},
               false, {id_empresa});
  if (controle && !condicoes.empty()) {
    int dia = 0;
    if (BuscaInteiro(dia,
                     QStringLiteral("select dia_vencimento from clientes where cli_001=:cli and emp_001=:emp"),
                     {}, false, {id_cliente, id_empresa}))
      condicoes.front().periodicidade_inicio = DiaVencimento(dia);
  }
}

double TRegrasFiadoCrediario::geraParcelaSaldo() {
  // The limit's verdict is for "Confirmar"; here only the balance counts, 0 for a
  // customer not given or not found (the outs stay untouched then).
  double saldo = 0, limite = 0;
  if (id_cliente >= 1) VerificaLimiteCredito(saldo, limite, id_cliente, id_empresa, valor_fiado);
  double resto;
  if (saldo >= valor_fiado) {
    valor_parcela_saldo = valor_fiado;
    resto = 0;
  } else if (saldo <= 0) {
    valor_parcela_saldo = 0;
    resto = valor_fiado;
  } else {
    valor_parcela_saldo = saldo;
    resto = ArredondaDinheiro(valor_fiado - saldo);
  }
  cdsParcelasFiado.clear();
  cdsParcelasFiado.push_back({QStringLiteral("Saldo do cliente"), hoje, valor_parcela_saldo, true});
  return resto;
}

std::optional<QString> TRegrasFiadoCrediario::GeraParcelas(int indice, int dia, const QString& documento) {
  if (id_cliente < 1) return QStringLiteral("Cliente não informado!");
  const double resto = geraParcelaSaldo();
  if (indice < 0 || indice >= int(condicoes.size()) || resto <= 0) return std::nullopt;
  std::vector<int> dias;
  TQuery q;
  AbreSQL(q,
          QStringLiteral("select dias_prazo from condicaopagamentoparcela where id_condicaopagamento=:cond and "
                         "id_empresa=:emp"),
          {condicoes[size_t(indice)].id_condicaopagamento, id_empresa});
  for (; !q.Eof(); q.Next()) dias.push_back(q.Fields(0).AsInteger());
  if (dias.empty()) return std::nullopt;  // a term without instalments adds nothing
  dia = DiaVencimento(dia);
  const int n = int(dias.size());
  const double a = ArredondaDinheiro(resto / n);
  const QDate f = dia > 0 ? PrimeiroVencimento(dia, hoje) : hoje;
  for (int k = 1; k <= n; ++k) {
    TParcelaFiado p;
    p.vencimento = dia > 0 ? f.addMonths(k - 1) : f.addDays(dias[size_t(k - 1)]);
    p.documento = QStringLiteral("%1-%2").arg(documento).arg(k);
    // The rounding remainder goes to the last instalment, so the sum is exact.
    p.valor = k == n ? ArredondaDinheiro(a + (resto - n * a)) : a;
    cdsParcelasFiado.push_back(p);
  }
  return std::nullopt;
}

void TRegrasFiadoCrediario::AlteraParcela(size_t i, const QDate& vencimento, double valor) {
  if (i >= cdsParcelasFiado.size()) return;
  TParcelaFiado& p = cdsParcelasFiado[i];
  if (vencimento.isValid()) p.vencimento = vencimento;
  p.valor = p.parcela_saldo_cliente ? valor_parcela_saldo : ArredondaDinheiro(valor);
}

double TRegrasFiadoCrediario::Total() const {
  long long centavos = 0;
  for (const TParcelaFiado& p : cdsParcelasFiado) centavos += EmCentavos(p.valor);
  return double(centavos) / 100.0;
}

std::optional<QString> TRegrasFiadoCrediario::VerificaConfirmacao() const {
  if (id_cliente < 1) return QStringLiteral("Cliente não informado!");
  double saldo = 0, limite = 0;
  if (!VerificaLimiteCredito(saldo, limite, id_cliente, id_empresa, valor_fiado)) {
    QString nome;
    BuscaString(nome, QStringLiteral("select cli_002 from clientes where cli_001=:cli and emp_001=:emp"), {}, false,
                {id_cliente, id_empresa});
    return QStringLiteral("O cliente %1 não possui saldo suficente!\r\nSaldo: R$ %2\r\nLimite: R$ %3")
        .arg(nome, FormatoBR().FormataValor(saldo), FormatoBR().FormataValor(limite));
  }
  if (!MesmoValor(Total(), valor_fiado))
    return QStringLiteral("O valor das parcelas é diferente do valor do crediário!");
  for (const TParcelaFiado& p : cdsParcelasFiado)
    if (!p.parcela_saldo_cliente && EmCentavos(p.valor) <= 0)
      return QStringLiteral("Foi informada parcela de valor zero!");
  return std::nullopt;
}
