/*
 * Builds three printable reports as TRelatorio values: each function runs its queries, puts the
 * rows in Dados, sets Variaveis where the labels need them, and then adds the bands. Fields and
 * sums name the columns of the data and bracketed words in labels name the variables, so a renamed
 * column or variable must change in both places. The period report takes its SQL condition from
 * CondicaoPeriodo and the matching values from ParametrosPeriodo, and these two must stay in step.
 * Nothing is shown or written to the database here; the caller receives the finished report.
 */
#include "uRelatoriosContasReceberFiado.h"

#include "Funcao_DB.h"
#include "uPeriodo.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uRegrasControleContasReceberFiado.h"
#include "uRelatorioBR.h"

namespace {

using E = TElementoRelatorio;
// The full width shared by the layouts. The columns of a table fill it, as in the receipt where 60
// + 60 + 70 = 190, so widening one column means narrowing another.
constexpr double kLargura = 190;

// The printed end is the filter's own date, not the exclusive upper bound that ParametrosPeriodo
// gives the query.
QString Periodo(const TFiltroContasReceber& f) {
  return FormatoBR().FormataData(f.inicio) + QStringLiteral(" a ") + FormatoBR().FormataData(f.fim);
}

// The time comes from the caller, so the footer shows the moment it chose. The page marks stay as
// text here because the page count is known only once the report is laid out.
void Rodape(TRelatorio& r, const QDateTime& agora) {
  r.Banda(TTipoBanda::RodapePagina, 6)
      .Com(E::Rotulo(0, 1, 90, 4, FormatoBR().FormataDataHora(agora)))
      .Com(E::Rotulo(100, 1, 90, 4, "Página [PAGINA] / [PAGINAS]").Direita());
}

// The open instalments of sales of the current customer launched in the period.
QString CondicaoPeriodo() {
  // The text starts with a space because it is appended right after "where", and it works only in
  // a select that calls creceber "cr". The first date is included and the second excluded: a row
  // stamped exactly at data2 stays out.
  return QStringLiteral(" cr.id_empresa = :id_empresa and cr.id_situacao = 4 and cr.id_venda > 0"
                        " and cr.id_cliente = :id_cliente and cr.data >= :data1 and cr.data < :data2");
}

// The four names must be those of the placeholders in CondicaoPeriodo. One map serves both the
// lines query and the total query, so the two cover the same sales.
QVariantMap ParametrosPeriodo(const TRegrasControleContasReceberFiado& regras) {
  // With no current customer the pointer is null and the id becomes 0, so the queries still run
  // with every parameter bound.
  const TClienteFiado* c = regras.ClienteAtual();
  return {{QStringLiteral("id_empresa"), regras.Empresa()},
          {QStringLiteral("id_cliente"), c ? c->cli_001 : 0},
          {QStringLiteral("data1"), InicioPeriodo(regras.filtro.inicio)},
          {QStringLiteral("data2"), FimPeriodo(regras.filtro.fim)}};
}

}  // namespace

// Master and detail report: the instalments come from the rules object already loaded, and only
// their partial payments are read from the database. No period is applied here; what
// ContasDosClientes returns is what gets printed, in that order.
TRelatorio RelatorioPagamentosFiado(const TRegrasControleContasReceberFiado& regras, const QDateTime& agora) {
  // The values passed to Adiciona below follow this column order, so the two lists must change
  // together. The table is shared because the report keeps using it after this function returns.
  auto contas = std::make_shared<TDadosMemoria>(
      QStringList{"cliente", "limite", "saldo", "id_creceber", "data", "venda", "valor", "valor_pago", "descricao",
                  "data_pagamento", "valor_juros"});
  auto parcelas = std::make_shared<TDadosMemoria>(QStringList{"id_creceber", "parcela", "valor", "data"});
  for (const TContaReceberFiado& c : regras.ContasDosClientes()) {
    const TClienteFiado* cli = nullptr;
    // The instalment holds only the customer's id, so the name and limits are looked up in the
    // listed customers. When none matches, cli stays null and the row still prints, with an empty
    // name and zero limit and balance.
    for (const TClienteFiado& k : regras.clientes)
      if (k.cli_001 == c.id_cliente) cli = &k;
    // This text is also the key of the group band, and the id in it keeps namesakes apart:
    // customers 7 and 12, both MARIA, give "7 - MARIA" and "12 - MARIA". An instalment without a
    // valid payment date gets a null value there instead of an invalid date.
    contas->Adiciona({QString::number(c.id_cliente) + QStringLiteral(" - ") + (cli ? cli->cli_002 : QString()),
                      cli ? cli->limite_credito : 0.0, cli ? cli->saldo_atual : 0.0, c.id_creceber, c.data,
                      QString::number(c.id_venda) + QStringLiteral(" - ") + c.tipo_venda, c.valor, c.valor_pago,
                      c.descricao, c.data_pagamento.isValid() ? QVariant(c.data_pagamento) : QVariant(),
                      c.valor_juros});
  }
  // The partial payments of all those instalments in one query.
  TQuery q(regras.Conexao());
  // The ids are read back from the master table, so the detail query covers exactly the
  // instalments that will be printed.
  QStringList ids;
  for (int l = 0; l < contas->Linhas(); ++l) ids << contas->Valor(l, contas->Coluna("id_creceber")).toString();
  // The ids travel as one array parameter: 5 and 9 become "{5,9}". With no instalments the text is
  // "{}", a valid empty array that matches nothing, where an empty "in ()" list would be a syntax
  // error.
  AbreSQL(q,
          QStringLiteral("select id_creceber, parcela, valor, data from creceber_parcela where id_empresa = :emp"
                         " and id_situacao = 4 and id_creceber = any (cast(:ids as integer[]))"
                         " order by id_creceber, parcela"),
          {regras.Empresa(), QStringLiteral("{") + ids.join(u',') + QStringLiteral("}")});
  for (; !q.Eof(); q.Next())
    parcelas->Adiciona({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsFloat(), q.Fields(3).AsDateTime()});

  TRelatorio r;
  r.Nome = QStringLiteral("RELATÓRIO DE CONTAS A RECEBER - PAGAMENTOS");
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = contas;
  r.DadosDetalhe = parcelas;
  // Both tables call the key id_creceber, which ties each partial payment to its instalment. The
  // payments query sorts by that key first and then by parcela, so the payments of an instalment
  // come together and in number order.
  r.CampoMestre = r.CampoDetalhe = QStringLiteral("id_creceber");
  r.Banda(TTipoBanda::Titulo, 10)
      .Com(E::Rotulo(0, 0, kLargura, 7, "RELATÓRIO DE CONTAS A RECEBER - PAGAMENTOS").Centro().Negrito().Pontos(12));
  // The column titles sit in the lower half of the group header, at height 7, because this report
  // has no separate column band; they are therefore repeated for each customer.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("cliente"), 12)
      .Com(E::CampoDe(0, 1, 100, 5, "cliente").Negrito())
      .Com(E::Rotulo(100, 1, 30, 5, "Limite de crédito:"))
      .Com(E::CampoDe(130, 1, 20, 5, "limite", TFormato::Valor).Direita())
      .Com(E::Rotulo(152, 1, 15, 5, "Saldo:"))
      .Com(E::CampoDe(167, 1, 23, 5, "saldo", TFormato::Valor).Direita())
      .Com(E::Rotulo(0, 7, 22, 4, "Emissão").Negrito())
      .Com(E::Rotulo(22, 7, 30, 4, "Venda").Negrito())
      .Com(E::Rotulo(52, 7, 24, 4, "Valor conta").Negrito().Direita())
      .Com(E::Rotulo(76, 7, 24, 4, "Valor pago").Negrito().Direita())
      .Com(E::Rotulo(102, 7, 40, 4, "Observação").Negrito())
      .Com(E::Rotulo(142, 7, 28, 4, "Data pagamento").Negrito())
      .Com(E::Rotulo(170, 7, 20, 4, "Juros").Negrito().Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 22, 5, "data", TFormato::Data))
      .Com(E::CampoDe(22, 0, 30, 5, "venda"))
      .Com(E::CampoDe(52, 0, 24, 5, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(76, 0, 24, 5, "valor_pago", TFormato::Valor).Direita())
      .Com(E::CampoDe(102, 0, 40, 5, "descricao"))
      .Com(E::CampoDe(142, 0, 28, 5, "data_pagamento", TFormato::Data))
      .Com(E::CampoDe(170, 0, 20, 5, "valor_juros", TFormato::Valor).Direita());
  r.Banda(TTipoBanda::Detalhe, 4)
      .Com(E::Rotulo(30, 0, 15, 4, "Parcela:"))
      .Com(E::CampoDe(45, 0, 10, 4, "parcela", TFormato::Inteiro))
      .Com(E::CampoDe(55, 0, 25, 4, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(84, 0, 30, 4, "data", TFormato::DataHora));
  // The totals stand at 52 and 76 with width 24, the same places as the two value columns of the
  // master band, so moving those columns means moving the totals too.
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Rotulo(0, 2, 50, 5, "Totais:").Negrito())
      .Com(E::SomaDe(52, 2, 24, 5, "valor").Direita().Negrito())
      .Com(E::SomaDe(76, 2, 24, 5, "valor_pago").Direita().Negrito());
  Rodape(r, agora);
  return r;
}

// Both layouts pick sales by their instalments in the period but list the items of the whole sale,
// even when just one of its instalments falls inside. The grouped form gives one row for each
// product and unit price, the other one row for each item.
TRelatorio RelatorioPeriodoFiado(const TRegrasControleContasReceberFiado& regras, bool agrupado) {
  const QVariantMap p = ParametrosPeriodo(regras);
  TQuery n(regras.Conexao());
  AbreSQL(n, QStringLiteral("select coalesce(cli_003, '') from clientes where cli_001 = :c and emp_001 = :e"),
          {p.value(QStringLiteral("id_cliente")), regras.Empresa()});
  // A customer that isn't found leaves the name empty instead of reading a field from an empty
  // result.
  const QString razao = n.Eof() ? QString() : n.Fields(0).AsString();

  TQuery q(regras.Conexao());
  // Filled only in the sale by sale layout; the grouped one adds up its own rows in the summary
  // band.
  QString total_mes;
  // A sale with several open instalments in the period is one sale: its lines and
  // its total are taken once, whatever the number of its instalments.
  const QString vendas = QStringLiteral(" (select cr.id_venda from creceber cr where") + CondicaoPeriodo() +
                         QStringLiteral(")");
  if (agrupado) {
    // The unit price is part of the grouping, so 2 units at 5.00 and 3 at 6.00 print as two rows,
    // not as one row of 5. Grouping by mat_001 as well keeps apart two products that share code
    // and name.
    q.SetSQL(QStringLiteral("select m.mat_004 as cod, m.mat_003 as produto, sum(vi.ite_002) as qtde,"
                            " vi.ite_003 as unit, sum(vi.ite_005) as total"
                            " from vendaitem vi"
                            " left join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                            " where vi.emp_001 = :id_empresa and vi.sit_001 = 4 and vi.ven_001 in") +
             vendas +
             QStringLiteral(" group by m.mat_004, m.mat_003, vi.ite_003, m.mat_001 order by m.mat_003, vi.ite_003"));
  } else {
    // The inner select reduces the instalments to one row for each sale before the items are
    // joined. Joined directly, a sale of 4 items in 3 instalments would print 12 lines instead of
    // 4. The left joins keep a sale whose items or products aren't found.
    q.SetSQL(QStringLiteral("select s.data, s.venda, m.mat_003 as produto, vi.ite_002 as qtde,"
                            " vi.ite_003 as unitario, vi.ite_005 as total"
                            " from (select cr.id_venda, min(cr.nota) as venda, min(cr.data) as data"
                            " from creceber cr where") +
             CondicaoPeriodo() +
             QStringLiteral(" group by cr.id_venda) s"
                            " left join vendaitem vi on vi.ven_001 = s.id_venda and vi.emp_001 = :id_empresa"
                            " left join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                            " order by s.data, s.id_venda, vi.ite_001"));
    TQuery t(regras.Conexao());
    // The total comes from the sales themselves. Since "in" tests membership, a sale of 300.00 in
    // three instalments adds 300.00 and not 900.00.
    t.SetSQL(QStringLiteral("select coalesce(sum(v.ven_009), 0) from venda v"
                            " where v.emp_001 = :id_empresa and v.ven_001 in") +
             vendas);
    AtribuiParametrosPorNome(t, p);
    t.Open();
    // A sum without grouping returns one row even when no sale matches, and coalesce turns its
    // null into 0, so the field can be read without testing Eof.
    total_mes = FormatoBR().FormataValor(t.Fields(0).AsFloat());
  }
  AtribuiParametrosPorNome(q, p);
  q.Open();
  // The result is taken out of q before the report data is made from it; q ends with this function
  // while the report goes on to the caller.
  QSqlQuery resultado = q.TomaResultado();
  TRelatorio r;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = DadosDaConsulta(resultado);
  r.Variaveis = {{QStringLiteral("razao"), razao}, {QStringLiteral("periodo"), Periodo(regras.filtro)},
                 {QStringLiteral("total_mes"), total_mes}};
  if (agrupado) {
    r.Nome = QStringLiteral("Relatorio Agrupado por periodo");
    r.Banda(TTipoBanda::Titulo, 16)
        .Com(E::Rotulo(0, 0, kLargura, 7, "Relatorio Agrupado por periodo").Centro().Negrito().Pontos(12))
        .Com(E::Rotulo(0, 8, kLargura, 5, "[razao]   [periodo]"));
    r.Banda(TTipoBanda::CabecalhoColunas, 6)
        .Com(E::Rotulo(0, 0, 25, 5, "Cod").Negrito())
        .Com(E::Rotulo(25, 0, 85, 5, "Produto").Negrito())
        .Com(E::Rotulo(110, 0, 25, 5, "Qtde").Negrito().Direita())
        .Com(E::Rotulo(135, 0, 25, 5, "Unit.").Negrito().Direita())
        .Com(E::Rotulo(160, 0, 30, 5, "Total").Negrito().Direita());
    r.Banda(TTipoBanda::Mestre, 5)
        .Com(E::CampoDe(0, 0, 25, 5, "cod"))
        .Com(E::CampoDe(25, 0, 85, 5, "produto"))
        .Com(E::CampoDe(110, 0, 25, 5, "qtde", TFormato::Quantidade).Direita())
        .Com(E::CampoDe(135, 0, 25, 5, "unit", TFormato::Valor).Direita())
        .Com(E::CampoDe(160, 0, 30, 5, "total", TFormato::Valor).Direita());
    r.Banda(TTipoBanda::Sumario, 8)
        .Com(E::Rotulo(110, 2, 50, 5, "Total da Nota: ").Negrito().Direita())
        .Com(E::SomaDe(160, 2, 30, 5, "total").Negrito().Direita());
  } else {
    r.Nome = QStringLiteral("Relatório de vendas período");
    r.Banda(TTipoBanda::Titulo, 16)
        .Com(E::Rotulo(0, 0, kLargura, 7, "Relatório de vendas período").Centro().Negrito().Pontos(12))
        .Com(E::Rotulo(0, 8, kLargura, 5, "[razao]   [periodo]"));
    r.Banda(TTipoBanda::CabecalhoColunas, 6)
        .Com(E::Rotulo(0, 0, 25, 5, "DATA").Negrito())
        .Com(E::Rotulo(25, 0, 20, 5, "VENDA").Negrito())
        .Com(E::Rotulo(45, 0, 70, 5, "PRODUTO").Negrito())
        .Com(E::Rotulo(115, 0, 20, 5, "QTDE").Negrito().Direita())
        .Com(E::Rotulo(135, 0, 25, 5, "UNITARIO").Negrito().Direita())
        .Com(E::Rotulo(160, 0, 30, 5, "TOTAL").Negrito().Direita());
    r.Banda(TTipoBanda::Mestre, 5)
        .Com(E::CampoDe(0, 0, 25, 5, "data", TFormato::Data))
        .Com(E::CampoDe(25, 0, 20, 5, "venda", TFormato::Texto))
        .Com(E::CampoDe(45, 0, 70, 5, "produto"))
        .Com(E::CampoDe(115, 0, 20, 5, "qtde", TFormato::Quantidade).Direita())
        .Com(E::CampoDe(135, 0, 25, 5, "unitario", TFormato::Valor).Direita())
        .Com(E::CampoDe(160, 0, 30, 5, "total", TFormato::Valor).Direita());
    // This prints the text computed above, not a sum of the "total" column, so the figure is the
    // total of the sales and can differ from the sum of the printed lines.
    r.Banda(TTipoBanda::Sumario, 8)
        .Com(E::Rotulo(110, 2, 50, 5, "Total do Mês:").Negrito().Direita())
        .Com(E::Rotulo(160, 2, 30, 5, "[total_mes]").Negrito().Direita());
  }
  return r;
}

// An unknown instalment still gives a complete report, with empty customer labels and no body row;
// the caller gets no error.
TRelatorio ReciboPagamentoFiado(const TRegrasControleContasReceberFiado& regras, int id_creceber) {
  TQuery e(regras.Conexao());
  AbreSQL(e, QStringLiteral("select coalesce(emp_003, ''), coalesce(emp_007, ''), coalesce(cep_004, ''),"
                            " coalesce(cep_003, ''), coalesce(emp_013, '') from empresas where emp_001 = :emp"),
          {regras.Empresa()});
  TQuery q(regras.Conexao());
  // The fields are read by position below: 0 to 3 belong to the instalment and 4 to 9 to the
  // customer, so a new column must go at the end. Each part of the address has its own coalesce
  // because joining text to a null gives null and would lose the other part.
  AbreSQL(q,
          QStringLiteral("select coalesce(cr.documento, '') as documento, cr.data_vencimento, cr.valor_pago,"
                         " cr.data_pagamento, coalesce(c.cli_002, ''), coalesce(c.cep_004, '') || ' ' ||"
                         " coalesce(c.cli_008, ''), coalesce(c.cep_003, ''), coalesce(c.cidade_desc, ''),"
                         " coalesce(c.cli_012, ''), coalesce(c.cli_004, '')"
                         " from creceber cr left join clientes c on c.cli_001 = cr.id_cliente and c.emp_001 = cr.id_empresa"
                         " where cr.id_creceber = :id and cr.id_empresa = :emp"),
          {id_creceber, regras.Empresa()});
  auto dados = std::make_shared<TDadosMemoria>(QStringList{"documento", "data_vencimento", "valor_pago"});
  // Neither query is advanced, so this reads the first row, or gives empty text when there is
  // none.
  const auto campo = [](const TQuery& t, int i) { return t.Eof() ? QString() : t.Fields(i).AsString(); };
  if (!q.Eof()) dados->Adiciona({q.Fields(0).AsString(), q.Fields(1).AsDateTime().date(), q.Fields(2).AsFloat()});
  TRelatorio r;
  r.Nome = QStringLiteral("*** RECIBO DE PAGAMENTO ***");
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = dados;
  // The payment date can't go through campo because it needs formatting, so it makes its own Eof
  // test. The footer text comes from the current session and not from the two queries.
  r.Variaveis = {{QStringLiteral("empresa"), campo(e, 0)}, {QStringLiteral("numero"), campo(e, 1)},
                 {QStringLiteral("rua"), campo(e, 2)}, {QStringLiteral("bairro_emp"), campo(e, 3)},
                 {QStringLiteral("fone"), campo(e, 4)},
                 {QStringLiteral("data_pag"), q.Eof() ? QString() : FormatoBR().FormataDataHora(q.Fields(3).AsDateTime())},
                 {QStringLiteral("cliente"), campo(q, 4)}, {QStringLiteral("endereco"), campo(q, 5)},
                 {QStringLiteral("bairro"), campo(q, 6)}, {QStringLiteral("cidade"), campo(q, 7)},
                 {QStringLiteral("telefone"), campo(q, 8)}, {QStringLiteral("cpf"), campo(q, 9)},
                 {QStringLiteral("sSisDev"), SessaoAtual.sInfoDevSistema2}};
  r.Banda(TTipoBanda::Titulo, 66)
      .Com(E::Rotulo(0, 0, kLargura, 7, "*** RECIBO DE PAGAMENTO ***").Centro().Negrito().Pontos(12))
      .Com(E::Rotulo(0, 8, kLargura, 5, "[empresa]").Negrito())
      .Com(E::Rotulo(0, 13, kLargura, 5, "[rua], [numero] - [bairro_emp]"))
      .Com(E::Rotulo(0, 18, kLargura, 5, "Fone.: [fone]"))
      .Com(E::Rotulo(0, 25, kLargura, 5, "Data do pagamento: [data_pag]"))
      .Com(E::Rotulo(0, 32, kLargura, 5, "Cliente: [cliente]"))
      .Com(E::Rotulo(0, 37, kLargura, 5, "Endereço: [endereco]"))
      .Com(E::Rotulo(0, 42, kLargura, 5, "Bairro: [bairro]"))
      .Com(E::Rotulo(0, 47, kLargura, 5, "Cidade: [cidade]"))
      .Com(E::Rotulo(0, 52, kLargura, 5, "Telefone: [telefone]"))
      .Com(E::Rotulo(0, 57, kLargura, 5, "CPF: [cpf]"));
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 60, 5, "Documento").Negrito())
      .Com(E::Rotulo(60, 0, 60, 5, "Dt. Venc").Negrito())
      .Com(E::Rotulo(120, 0, 70, 5, "Valor pago").Negrito().Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 60, 5, "documento"))
      .Com(E::CampoDe(60, 0, 60, 5, "data_vencimento", TFormato::Data))
      .Com(E::CampoDe(120, 0, 70, 5, "valor_pago", TFormato::Valor).Direita());
  r.Banda(TTipoBanda::RodapePagina, 6).Com(E::Rotulo(0, 1, kLargura, 5, "[sSisDev]").Centro());
  return r;
}
