/*
 * Splits a total into monthly installments, names the document kinds and asks for the right to use
 * the finance windows. Amounts are held as doubles but added up in whole cents, which lets the
 * last installment absorb the rounding difference exactly.
 */
#include "uFinanceiro.h"

#include "Mensagens.h"
#include "uDinheiro.h"
#include "uMenu.h"
#include "uMenuServicos.h"

std::vector<TParcelaMensal> ParcelamentoMensal(double total, int quantidade, const QDate& data_base,
                                               const QString& nota, int especie,
                                               const QString& historico) {
  std::vector<TParcelaMensal> parcelas;
  if (quantidade < 1) return parcelas;
  parcelas.reserve(size_t(quantidade));
  const double v = ArredondaDinheiroPar(total / quantidade);
  long long soma = 0;
  for (int i = 1; i <= quantidade; ++i) {
    // Each date is counted from data_base and not from the row before. From January 31 the second
    // row is due on March 31, although February was cut short.
    TParcelaMensal p;
    // QDate::addMonths keeps the day and clamps it to the month's last day.
    p.data_vencimento = data_base.addMonths(i);
    p.documento = nota.isEmpty() ? QString::number(i) : nota + u'/' + QString::number(i);
    p.especie = especie;
    p.valor = v;
    p.descricao = historico;
    p.nro_parcela = i;
    soma += EmCentavosPar(v);
    parcelas.push_back(std::move(p));
  }
  // Summed in cents: a sum of doubles would leave a drift that looks like a cent.
  const long long d = soma - EmCentavosPar(total);
  // For 100.00 in 3, v is 33.33 and soma 9999, so d is -1 and the last row becomes 33.34. For
  // 20.00 in 3, v is 6.67 and soma 2001, so d is 1 and the last row is 6.66.
  if (d != 0) parcelas.back().valor = static_cast<double>(EmCentavosPar(v) - d) / 100.0;
  return parcelas;
}

// The same code can mean different kinds: 1 is a card for payables and "Local" for receivables. A
// code must therefore travel with its tipo. The static tables live until the program ends, so the
// reference stays valid.
const std::vector<TEspecie>& Especies(TipoConta tipo) {
  static const std::vector<TEspecie> pagar = {
      {0, "Boleto"},  {1, "Cartão"},     {2, "Cheque"},      {3, "Crediário"},
      {4, "Débito Conta"}, {5, "Duplicata"}, {6, "Nota avulsa"}, {7, "Promissória"},
  };
  static const std::vector<TEspecie> receber = {
      {0, "Boleto"}, {1, "Local"}, {2, "Cheque"}, {3, "Crediário"},
  };
  return tipo == TipoConta::Pagar ? pagar : receber;
}

QString NomeEspecie(TipoConta tipo, int codigo) {
  for (const TEspecie& e : Especies(tipo))
    if (e.codigo == codigo) return QString::fromUtf8(e.nome);
  return QStringLiteral("Não informado");
}

int ConfirmaAcessoFinanceiro(QWidget* owner) {
  const QString direito = QStringLiteral("b_acesso_cpagar_creceber");
  int usuario = 0;
  // Without a menu window the same question is asked through a temporary service object on the
  // main connection.
  const bool ok = frmMenu ? frmMenu->ConfirmacaoSenha(direito, usuario)
                          : TServicosMenu(ConexaoPrincipal()).ConfirmacaoSenha(direito, usuario, owner);
  if (!ok) Abort();
  return usuario;
}
