/*
 * Builds the conference receipt in two passes over one report object: first the data, then the
 * bands that name it. The roll helpers set the page and turn the sale's items into a line table
 * and a table of extras, while the remaining amounts and texts go into Variaveis. Bands refer to
 * these by name, so a key renamed on one side must be renamed on the other. Nothing is laid out or
 * printed here; the caller gets the finished description.
 */
#include "uRelatorioFechaConta.h"

#include "Relatorio.h"
#include "uCupomPOS.h"
#include "uFormatoBR.h"
#include "uRelatorioRolo.h"

namespace {

// Joins the address parts, skipping blank ones, and writes a separator only when some text already
// stands before it. "Rua A", "10" and "Centro" give "Rua A, 10 - Centro"; without the first part
// the result is "10 - Centro".
QString EnderecoConta(const TCupomEmpresa& e) {
  QString s = e.cep_004.trimmed();
  if (!e.emp_007.trimmed().isEmpty()) s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + e.emp_007.trimmed();
  if (!e.cep_003.trimmed().isEmpty()) s += (s.isEmpty() ? QString() : QStringLiteral(" - ")) + e.cep_003.trimmed();
  return s;
}

}  // namespace

TRelatorio RelatorioFechaConta(const TDadosCupomPOS& d, const TCupomEmpresa& emp, const QString& cliente,
                               const QString& sMensagemTxServico, const QString& sMensagemCouvert) {
  using E = TElementoRelatorio;
  const TCupomVenda& v = d.dsVenda;
  TRelatorio r;
  r.Nome = QStringLiteral("Pré-fechamento ") + v.descricao_mesa;
  PreparaRolo80(r);
  // The lambda captures nothing, which lets it convert to the plain function pointer that
  // LinhasCupomRolo takes.
  LinhasCupomRolo(r, d, [](double q) { return FormatoBR().FormataNumero(q, 3, true); });

  // This assignment replaces the whole set of variables, so it has to come before LinhaValorRolo,
  // which inserts further ones for the payments.
  r.Variaveis = {{QStringLiteral("emp_003"), emp.emp_003},
                 {QStringLiteral("endereco"), EnderecoConta(emp)},
                 {QStringLiteral("emp_013"), emp.emp_013},
                 {QStringLiteral("mesa"), v.descricao_mesa},
                 {QStringLiteral("obs_mesa"), cliente},
                 {QStringLiteral("data_abertura"), v.data_abertura},
                 {QStringLiteral("data_atual"), v.data_atual},
                 {QStringLiteral("valor_venda"), v.total_itens},
                 {QStringLiteral("valor_desconto"), v.valor_desconto_itens},
                 {QStringLiteral("valor_tx"), v.valor_tx},
                 {QStringLiteral("total_couvert"), v.total_couvert},
                 {QStringLiteral("valor_total_venda"), v.valor_total_venda},
                 {QStringLiteral("nro_pessoas"), v.nro_pessoas},
                 {QStringLiteral("valor_pessoa"), v.valor_pessoa},
                 {QStringLiteral("sMensagemTxServico"), sMensagemTxServico},
                 {QStringLiteral("tem_mensagem_tx"), !sMensagemTxServico.trimmed().isEmpty()},
                 {QStringLiteral("sMensagemCouvert"), sMensagemCouvert}};

  const double W = kLarguraRolo80;
  r.Banda(TTipoBanda::Titulo, 9)
      .Com(E::Rotulo(0, 0, W, 4.5, "*** CUPOM PARA SIMPLES CONFERENCIA ***").Centro().Negrito())
      .Com(E::Rotulo(0, 4.5, W, 4.5, "*** NAO É DOCUMENTO FISCAL ***").Centro().Negrito());
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 1, W, 4, "[emp_003]").Centro().Negrito().Esticando());
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 4)).Com(E::Rotulo(0, 0, W, 4, "[endereco]").Centro().Esticando());
  r.Banda(TTipoBanda::Titulo, 5).Com(E::Rotulo(0, 0, W, 4, "Fone.: [emp_013]").Centro());
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 6)).Com(E::Rotulo(0, 1, W, 5, "[mesa]").Negrito().Pontos(10).Esticando());
  // Three rows of 4.5 mm make up the 13.5 mm; a row added here needs the band height raised with
  // it.
  r.Banda(TTipoBanda::Titulo, 13.5)
      .Com(E::Rotulo(0, 0, W, 4.5, "Cliente: [obs_mesa]"))
      .Com(E::Rotulo(0, 4.5, 20, 4.5, "Abertura:"))
      .Com(E::CampoDe(20, 4.5, W - 20, 4.5, "data_abertura", TFormato::DataHora))
      .Com(E::Rotulo(0, 9, 20, 4.5, "Fechamento:"))
      .Com(E::CampoDe(20, 9, W - 20, 4.5, "data_atual", TFormato::DataHora));

  BandasLinhasRolo(r, QStringLiteral("Descrição dos produtos"));
  RodapeFracionadoRolo(r);

  struct Total {
    QString rotulo, campo;
    TFormato formato;
    bool negrito;
  };
  // The rows print in this order and carry no condition, so a zero discount or fee still gets its
  // line. The couvert label is a bracketed variable, which puts the caller's wording in place of a
  // fixed text.
  const Total totais[] = {
      {QStringLiteral("Sub Total:"), QStringLiteral("valor_venda"), TFormato::Valor, false},
      {QStringLiteral("Desconto nos itens (-):"), QStringLiteral("valor_desconto"), TFormato::Valor, false},
      {QStringLiteral("Taxa de Serviço (+):"), QStringLiteral("valor_tx"), TFormato::Valor, false},
      {QStringLiteral("[sMensagemCouvert]"), QStringLiteral("total_couvert"), TFormato::Valor, false},
      {QStringLiteral("Total:"), QStringLiteral("valor_total_venda"), TFormato::Valor, true},
      {QStringLiteral("Qtde. de Pessoas:"), QStringLiteral("nro_pessoas"), TFormato::Inteiro, false},
      {QStringLiteral("Total por pessoa:"), QStringLiteral("valor_pessoa"), TFormato::Valor, false},
  };
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  for (const Total& t : totais) LinhaTotalRolo(r, t.rotulo, t.campo, t.formato, t.negrito);

  // The advance payments and what is still to pay, one row each, as the caller
  // listed them.
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  // The band count serves as a key suffix because LinhaValorRolo adds a band per call: with 20
  // bands present the first payment becomes pagamento_20 and the next pagamento_21. Two payments
  // of the same form therefore keep separate values.
  for (const TCupomParcela& p : d.dsParcelasPagamentos)
    LinhaValorRolo(r, QStringLiteral("pagamento_%1").arg(r.Bandas.size()), p.desc_formapag, p.valor);

  // The flag is computed from the trimmed text, so a message of blanks drops the band too.
  EsticaRolo(r.Banda(TTipoBanda::Sumario, 6))
      .Com(E::Rotulo(0, 2, W, 4, "[sMensagemTxServico]").Centro().Esticando())
      .Condicao = QStringLiteral("tem_mensagem_tx");
  return r;
}
