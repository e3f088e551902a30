/*
 * Builds the printouts of a closed sale as TRelatorio values laid out for an 80 mm roll and
 * returns them by value. Each builder prepares the roll, puts its values into Variaveis and adds
 * bands whose bracketed texts and field names refer to those variables by name, so a key must be
 * spelled alike in both places. The closing receipt has two layouts, chosen by o.balcao, which
 * share the heading, customer, lines, payments and receivables. Only EmpresaCupom reads the
 * database; the builders work on data already loaded by the caller.
 */
#include "uRelatorioFechamentoVenda.h"

#include "Funcao_DB.h"
#include "Relatorio.h"
#include "uCupomPOS.h"
#include "uFormatoBR.h"
#include "uRelatorioRolo.h"

namespace {

// "dd/mm/yyyy hh:nn", the receipt's times without seconds.
QString DataHoraFechamento(const QDateTime& d) {
  // An unset time becomes an empty text, so its caption is still printed with nothing beside it.
  // Seconds are dropped rather than rounded: 14:07:59 gives 14:07.
  if (!d.isValid()) return QString();
  return FormatoBR().FormataData(d.date()) + QLatin1Char(' ') + d.time().toString(QStringLiteral("HH:mm"));
}

}  // namespace

// Bands are added in reading order, heading to closing text, so moving a block here moves it on
// paper. Some optional parts are left out while building (receivables, the other layout's totals),
// others are added with a Condicao that names a boolean variable (customer, tab number).
TRelatorio RelatorioFechamentoVenda(const TDadosCupomPOS& d, const TCupomEmpresa& emp,
                                    const TOpcoesRelatorioFechamento& o) {
  using E = TElementoRelatorio;
  const TCupomVenda& v = d.dsVenda;
  const double W = kLarguraRolo80;

  TRelatorio r;
  r.Nome = QStringLiteral("Fechamento venda ") + v.nro_venda;
  PreparaRolo80(r);
  // The lines (plain ones first, then the fractional items by group) with their
  // notes and extras as detail rows.
  LinhasCupomRolo(r, d, [](double q) { return FormatoBR().FormataQuantidade(q); });

  // Joins street and number without a stray comma: "Rua A" and "12" give "Rua A, 12", a blank
  // street gives "12", and a blank number leaves the street alone.
  QString endereco = emp.cep_004.trimmed();
  if (!emp.emp_007.trimmed().isEmpty())
    endereco += (endereco.isEmpty() ? QString() : QStringLiteral(", ")) + emp.emp_007.trimmed();
  // Without a customer an empty one stands in, so the cli_ variables below always exist;
  // tem_cliente, taken from the optional itself, is what tells the two cases apart.
  const TCupomCliente cliente = d.dsDadosCliente.value_or(TCupomCliente{});
  // This assignment replaces the whole set of variables, so the payments and receivables, which
  // add theirs further down, must stay after it. Both layouts share one set; each band picks the
  // names it needs, and a name the layout doesn't use does no harm.
  r.Variaveis = {{QStringLiteral("emp_003"), emp.emp_003},
                 {QStringLiteral("endereco"), endereco},
                 {QStringLiteral("cep_003"), emp.cep_003},
                 {QStringLiteral("emp_013"), emp.emp_013},
                 {QStringLiteral("descricao_mesa"), v.descricao_mesa},
                 {QStringLiteral("nro_venda"), v.nro_venda},
                 {QStringLiteral("numero_cupom"), v.numero_cupom},
                 {QStringLiteral("tem_cliente"), d.dsDadosCliente.has_value()},
                 {QStringLiteral("cli_nome"), cliente.nome},
                 {QStringLiteral("cli_endereco"), cliente.endereco},
                 {QStringLiteral("cli_bairro"), cliente.bairro},
                 {QStringLiteral("cli_cidade"), cliente.cidade_desc},
                 {QStringLiteral("cli_telefone"), cliente.telefone1},
                 {QStringLiteral("cli_cpf"), cliente.cpf},
                 {QStringLiteral("abertura"), DataHoraFechamento(v.data_abertura)},
                 {QStringLiteral("fechamento"), DataHoraFechamento(v.data_atual)},
                 {QStringLiteral("sNomeOperador"), o.sNomeOperador},
                 {QStringLiteral("nome_vendedor"), v.nome_vendedor},
                 {QStringLiteral("total_itens"), v.total_itens},
                 {QStringLiteral("valor_desconto_itens"), v.valor_desconto_itens},
                 {QStringLiteral("desconto"), v.desconto},
                 {QStringLiteral("valor_tx"), v.valor_tx},
                 {QStringLiteral("total_couvert"), v.total_couvert},
                 {QStringLiteral("sAcrescimo"), o.sAcrescimo},
                 {QStringLiteral("valor_total_venda"), v.valor_total_venda},
                 {QStringLiteral("nro_pessoas"), v.nro_pessoas},
                 {QStringLiteral("valor_pessoa"), v.valor_pessoa},
                 {QStringLiteral("valor_troco"), v.valor_troco},
                 {QStringLiteral("tem_fiado"), !d.dsCreceberFiado.empty()},
                 {QStringLiteral("sMensagemTxServico"), o.sMensagemTxServico},
                 {QStringLiteral("sMensagemCouvert"), o.sMensagemCouvert},
                 {QStringLiteral("sNroComanda"), o.sNroComanda},
                 {QStringLiteral("tem_comanda"), !o.sNroComanda.trimmed().isEmpty()}};

  // 1. Heading, company, the sale.
  r.Banda(TTipoBanda::Titulo, 9)
      .Com(E::Rotulo(0, 0, W, 4.5, "*** CUPOM PARA SIMPLES CONFERENCIA *** ").Centro().Negrito())
      .Com(E::Rotulo(0, 4.5, W, 4.5, "*** NAO É DOCUMENTO FISCAL ***").Centro().Negrito());
  // Name and street can be longer than the roll is wide, so the band and its label are both set to
  // stretch; the short lines below them keep a fixed height.
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 1, W, 4, "[emp_003]").Centro().Negrito().Esticando());
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 4)).Com(E::Rotulo(0, 0, W, 4, "[endereco]").Centro().Esticando());
  r.Banda(TTipoBanda::Titulo, 4).Com(E::Rotulo(0, 0, W, 4, "[cep_003]").Centro());
  r.Banda(TTipoBanda::Titulo, 5)
      .Com(E::Rotulo(0, 0, W, 4, "Fone.: [emp_013]").Centro())
      .Com(E::Traco(0, 4.5, W));
  // The counter identifies the sale by its number, the table layout by the table's description;
  // the coupon number takes the rest of the width in both.
  if (o.balcao)
    r.Banda(TTipoBanda::Titulo, 6)
        .Com(E::Rotulo(0, 1, 36, 5, "Venda: [nro_venda]").Negrito().Pontos(10))
        .Com(E::Rotulo(36, 1, W - 36, 5, "Cupom: [numero_cupom]").Direita());
  else
    r.Banda(TTipoBanda::Titulo, 6)
        .Com(E::Rotulo(0, 1, 44, 5, "[descricao_mesa]").Negrito().Pontos(10))
        .Com(E::Rotulo(44, 1, W - 44, 5, "Cupom: [numero_cupom]").Direita());

  // 2. The customer.
  const char* const clienteLinhas[][2] = {{"Cliente:", "cli_nome"},   {"Endereço:", "cli_endereco"},
                                          {"Bairro:", "cli_bairro"},  {"Cidade:", "cli_cidade"},
                                          {"Telefone:", "cli_telefone"}, {"CPF:", "cli_cpf"}};
  // All six bands are added whether or not there is a customer, and each carries the condition
  // itself. With a customer, a blank field still prints its caption. Captions hold accents and are
  // read as UTF-8; variable names are plain ASCII, so Latin-1 is enough.
  for (const auto& c : clienteLinhas)
    EsticaRolo(r.Banda(TTipoBanda::Titulo, 4.5))
        .Com(E::Rotulo(0, 0, 18, 4.5, QString::fromUtf8(c[0])))
        .Com(E::CampoDe(18, 0, W - 18, 4.5, QString::fromLatin1(c[1]), TFormato::Texto).Esticando())
        .Condicao = QStringLiteral("tem_cliente");

  // 3. Times (table) or date, operator and salesperson (counter).
  const char* const tempos[][2] = {{"Abertura:", "abertura"}, {"Fechamento:", "fechamento"}};
  // The counter's single date is the same fechamento value that the table layout prints as closing
  // time; the opening time isn't shown at the counter.
  const char* const balcao[][2] = {{"Data:", "fechamento"}, {"Operador:", "sNomeOperador"},
                                   {"Vendedor:", "nome_vendedor"}};
  if (o.balcao)
    for (const auto& c : balcao)
      r.Banda(TTipoBanda::Titulo, 4.5)
          .Com(E::Rotulo(0, 0, 20, 4.5, QString::fromUtf8(c[0])))
          .Com(E::CampoDe(20, 0, W - 20, 4.5, QString::fromLatin1(c[1]), TFormato::Texto));
  else
    for (const auto& c : tempos)
      r.Banda(TTipoBanda::Titulo, 4.5)
          .Com(E::Rotulo(0, 0, 20, 4.5, QString::fromUtf8(c[0])))
          .Com(E::CampoDe(20, 0, W - 20, 4.5, QString::fromLatin1(c[1]), TFormato::Texto));

  // 4. and 5. The lines, the fractional items by group.
  BandasLinhasRolo(r, QStringLiteral("Descrição"));
  // The detail bands read what LinhasCupomRolo prepared above, so those calls belong together.
  RodapeFracionadoRolo(r);

  // 6. Totals.
  struct Total {
    // The caption may itself be a bracketed variable, as the couvert's is; campo is a key of
    // Variaveis, and destaque marks the grand total.
    const char* rotulo;
    const char* campo;
    TFormato formato;
    bool destaque;
  };
  // Rows print in array order and none is conditional, so a zero discount or fee still gets its
  // line.
  const Total mesa[] = {
      {"Sub Total:", "total_itens", TFormato::Valor, false},
      {"Desconto nos itens:", "valor_desconto_itens", TFormato::Valor, false},
      {"Desconto (-):", "desconto", TFormato::Valor, false},
      {"Taxa de Serviço (+):", "valor_tx", TFormato::Valor, false},
      {"[sMensagemCouvert]", "total_couvert", TFormato::Valor, false},
      {"Total:", "valor_total_venda", TFormato::Valor, true},
      {"Qtde. de Pessoas:", "nro_pessoas", TFormato::Inteiro, false},
      {"Total por pessoa:", "valor_pessoa", TFormato::Valor, false},
  };
  // The surcharge comes from the caller's options, not from the sale's own data as the other
  // amounts here do.
  const Total contador[] = {
      {"Sub Total:", "total_itens", TFormato::Valor, false},
      {"Desconto nos itens:", "valor_desconto_itens", TFormato::Valor, false},
      {"Desconto (-):", "desconto", TFormato::Valor, false},
      {"Acréscimo (+):", "sAcrescimo", TFormato::Valor, false},
      {"Total:", "valor_total_venda", TFormato::Valor, true},
  };
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  // Adds one summary band per row. The highlighted row is bold in both layouts but grows only at
  // the counter: height 6 and 11 points there, against the usual 4.5 and 8 at a table.
  auto total = [&](const Total& t) {
    const double altura = t.destaque && o.balcao ? 6 : 4.5;
    const double pontos = t.destaque && o.balcao ? 11 : 8;
    r.Banda(TTipoBanda::Sumario, altura)
        .Com(E::Rotulo(0, 0, 46, altura, QString::fromUtf8(t.rotulo)).Negrito(t.destaque).Pontos(pontos))
        .Com(E::CampoDe(46, 0, W - 46, altura, QString::fromLatin1(t.campo), t.formato)
                 .Direita()
                 .Negrito(t.destaque)
                 .Pontos(pontos));
  };
  if (o.balcao)
    for (const Total& t : contador) total(t);
  else
    for (const Total& t : mesa) total(t);

  // 7. Payments and the change; one band per payment, its values as variables.
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  // The counter keeps the keys unique, pagamento_0, pagamento_1 and so on, so two payments of the
  // same kind stay two lines instead of one overwriting the other.
  int k = 0;
  for (const TCupomParcela& p : d.dsParcelasPagamentos)
    LinhaValorRolo(r, QStringLiteral("pagamento_%1").arg(k++), p.desc_formapag, p.valor);
  r.Banda(TTipoBanda::Sumario, 5)
      .Com(E::Rotulo(0, 0, 50, 5, "Troco").Negrito())
      .Com(E::CampoDe(50, 0, W - 50, 5, "valor_troco", TFormato::Valor).Direita().Negrito());

  // 8. Receivables and the customer's signature.
  if (!d.dsCreceberFiado.empty()) {
    // The three headings start at 0, 28 and 52, and the value column takes what is left of the
    // width; the rows below repeat these positions and must change with them.
    r.Banda(TTipoBanda::Sumario, 6)
        .Com(E::Traco(0, 0.5, W))
        .Com(E::Rotulo(0, 1, 28, 4.5, "Documento").Negrito())
        .Com(E::Rotulo(28, 1, 24, 4.5, "Vencimento").Negrito())
        .Com(E::Rotulo(52, 1, W - 52, 4.5, "Valor").Negrito().Direita());
    int f = 0;
    for (const TCupomFiado& c : d.dsCreceberFiado) {
      // One receivable uses three variables: the first has fiado_0_doc, fiado_0_venc and, for the
      // amount, plain fiado_0. They are inserted unformatted, and each field's TFormato decides
      // how date and value are shown.
      const QString chave = QStringLiteral("fiado_%1").arg(f++);
      r.Variaveis.insert(chave + QStringLiteral("_doc"), c.documento);
      r.Variaveis.insert(chave + QStringLiteral("_venc"), c.data_vencimento);
      r.Variaveis.insert(chave, c.valor);
      r.Banda(TTipoBanda::Sumario, 4.5)
          .Com(E::CampoDe(0, 0, 28, 4.5, chave + QStringLiteral("_doc"), TFormato::Texto))
          .Com(E::CampoDe(28, 0, 24, 4.5, chave + QStringLiteral("_venc"), TFormato::Data))
          .Com(E::CampoDe(52, 0, W - 52, 4.5, chave, TFormato::Valor).Direita());
    }
    // The tall band leaves blank room to sign: one rule closes the list at 1, the other, at 15, is
    // the signature line, inset by 6 on both sides (starts at 6, width W - 12).
    r.Banda(TTipoBanda::Sumario, 16).Com(E::Traco(0, 1, W)).Com(E::Traco(6, 15, W - 12));
    r.Banda(TTipoBanda::Sumario, 5).Com(E::Rotulo(0, 0, W, 4.5, "Assinatura do Cliente").Centro());
  }

  // 9. The closing text.
  if (o.balcao) {
    r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
    EsticaRolo(r.Banda(TTipoBanda::Sumario, 5))
        .Com(E::Rotulo(0, 0.5, W, 4.5, "[sMensagemTxServico]").Centro().Negrito().Esticando());
    // Dropped when the tab text is blank, since tem_comanda is computed from the trimmed text.
    r.Banda(TTipoBanda::Sumario, 9)
        .Com(E::Rotulo(0, 1, W, 8, "[sNroComanda]").Centro().Negrito().Pontos(16))
        .Condicao = QStringLiteral("tem_comanda");
  } else {
    r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
    EsticaRolo(r.Banda(TTipoBanda::Sumario, 5))
        .Com(E::Rotulo(0, 0.5, W, 4.5, "[sMensagemTxServico]").Centro().Esticando());
    r.Banda(TTipoBanda::Sumario, 3).Com(E::Traco(0, 0.5, W)).Com(E::Traco(0, 2, W));
  }
  return r;
}

// The sale number is taken as ready text and goes both into the report's name and into the large
// label.
TRelatorio RelatorioPainelSenha(const QString& fantasia, const QString& venda) {
  using E = TElementoRelatorio;
  TRelatorio r;
  r.Nome = QStringLiteral("Painel de senha ") + venda;
  PreparaRolo80(r);
  r.Variaveis = {{QStringLiteral("emp_003"), fantasia}, {QStringLiteral("venda"), venda}};
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 6))
      .Com(E::Rotulo(0, 0, kLarguraRolo80, 6, "[emp_003]").Centro().Negrito().Pontos(10).Esticando());
  r.Banda(TTipoBanda::Titulo, 14)
      .Com(E::Rotulo(0, 2, kLarguraRolo80, 10, "COMANDA: [venda]").Centro().Negrito().Pontos(20));
  return r;
}

// Describes a single unit, so a caller wanting several tickets builds or prints it once per unit.
// The product name may stretch over several lines; the tab, sale and time have fixed bands.
TRelatorio RelatorioPedidoProduto(const TPedidoProduto& p) {
  using E = TElementoRelatorio;
  TRelatorio r;
  r.Nome = QStringLiteral("Pedido ") + QString::number(p.id_venda);
  PreparaRolo80(r);
  r.Variaveis = {{QStringLiteral("comanda"), p.comanda},
                 {QStringLiteral("venda"), p.id_venda},
                 {QStringLiteral("data"), DataHoraFechamento(p.data)},
                 {QStringLiteral("produto"), p.produto}};
  const double W = kLarguraRolo80;
  r.Banda(TTipoBanda::Titulo, 6).Com(E::Rotulo(0, 0, W, 6, "COMANDA: [comanda]").Negrito().Pontos(12));
  r.Banda(TTipoBanda::Titulo, 9)
      .Com(E::Rotulo(0, 0, W, 4.5, "Venda: [venda]"))
      .Com(E::Rotulo(0, 4.5, W, 4.5, "[data]"));
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 8))
      .Com(E::Rotulo(0, 1, W, 7, "[produto]").Negrito().Pontos(12).Esticando());
  return r;
}

// When AbreSQL returns false the company comes back with its fields as constructed, and the caller
// gets no other sign of it.
TCupomEmpresa EmpresaCupom(QSqlDatabase conexao, int id_empresa) {
  TCupomEmpresa e;
  TQuery q(conexao);
  // Fields are read by position, so the column order must match the indexes 0 to 4 below. The
  // coalesce calls turn a null column into an empty text.
  if (AbreSQL(q,
              QStringLiteral("select coalesce(emp_003, ''), coalesce(cep_004, ''), coalesce(emp_007, ''),"
                             " coalesce(cep_003, ''), coalesce(emp_013, '') from empresas where emp_001 = :emp"),
              {id_empresa})) {
    e.emp_003 = q.Fields(0).AsString();
    e.cep_004 = q.Fields(1).AsString();
    e.emp_007 = q.Fields(2).AsString();
    e.cep_003 = q.Fields(3).AsString();
    e.emp_013 = q.Fields(4).AsString();
  }
  return e;
}
