#include "uRelatorioDelivery.h"

#include <cmath>

#include "Funcao_DB.h"
#include "Relatorio.h"
#include "uDinheiro.h"
#include "uEncerramentoVenda.h"
#include "uFormatoBR.h"
#include "uRegrasDeliveryFechamento.h"
#include "uRelatorioRolo.h"

namespace {

// The product's name with its size name when sold by size.
const char kDescricaoDlv[] =
    "m.mat_003 || case when vi.b_venda_tamanho then ' (' || coalesce(case vi.tamanho"
    "  when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g"
    "  when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end, '') || ')' else '' end";

}  // namespace

QString FracaoDelivery(double quantidade) {
  const long long milesimos = std::llround(quantidade * 1000);
  if (milesimos == 500) return QStringLiteral("1/2");
  if (milesimos == 333) return QStringLiteral("1/3");
  if (milesimos == 250) return QStringLiteral("1/4");
  return FormatoBR().FormataQuantidade(quantidade);
}

TDadosCupomPOS DadosCupomDelivery(QSqlDatabase conexao, int id_empresa, const TVendaDelivery& v,
                                  const std::vector<TLinhaPagamento>& linhas, const QDateTime& agora) {
  TDadosCupomPOS d;
  TCupomVenda& c = d.dsVenda;
  c.tipo_venda = QStringLiteral("D");
  c.nro_venda = QString::number(v.nro_venda);
  c.numero_cupom = v.numero_cupom > 0 ? QString::number(v.numero_cupom) : QString();
  c.data_abertura = v.data_abertura;
  c.data_atual = agora;
  c.b_taxa_entrega = v.b_taxa_entrega;
  c.nome_cliente = v.nome_cliente;
  c.endereco = v.endereco;
  c.observacoes = v.observacoes;
  c.total_itens = v.valor_venda;
  c.valor_desconto_itens = v.valor_desconto_itens;
  c.desconto = v.desconto;
  c.valor_tx = v.valor_tx;
  c.acrescimo = v.valor_tx;
  c.valor_total_venda = v.valor_total_venda;
  c.nro_itens = v.nro_itens;
  c.valor_troco = v.valor_troco;

  TQuery q(conexao);
  // The plain lines: the note first, then each extra priced for the line's quantity.
  AbreSQL(q,
          QStringLiteral("select ") + QLatin1String(kDescricaoDlv) +
              QStringLiteral(", vi.ite_003, vi.ite_002, vi.ite_005,"
                             " coalesce(case when coalesce(vi.ite_006, '') <> '' then 'Obs: ' || vi.ite_006 end, ''),"
                             " coalesce((select string_agg('Opcional: ' || coalesce(o.descricao, '') || ' (Valor: ' ||"
                             "  replace(to_char(coalesce(o.valor, 0) * vi.ite_002, 'FM999999990.00'), '.', ',') || ')', E'\\n'"
                             "  order by o.descricao)"
                             "  from vendaitemopcional vo left join opcional o on o.id_opcional = vo.id_opcional"
                             "  and o.id_empresa = vo.id_empresa where vo.id_empresa = vi.emp_001"
                             "  and vo.id_venda = vi.ven_001 and vo.id_vendaitem = vi.ite_001), '')"
                             " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                             " left join desc_tamanho_material t on t.id_empresa = vi.emp_001"
                             " where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.sit_001 not in (0, 1, 2, 3)"
                             " and coalesce(vi.item_fracionado, 0) = 0 order by vi.ite_001"),
          {id_empresa, v.id_venda});
  for (; !q.Eof(); q.Next()) {
    TCupomItem i;
    i.descricao_item = q.Fields(0).AsString();
    i.vlrvenda = q.Fields(1).AsFloat();
    i.qtdevenda = q.Fields(2).AsFloat();
    i.valor_total = q.Fields(3).AsFloat();
    if (const QString obs = q.Fields(4).AsString(); !obs.isEmpty()) i.opcionais << obs;
    if (const QString extras = q.Fields(5).AsString(); !extras.isEmpty()) i.opcionais << extras.split(QLatin1Char('\n'));
    d.dsVendaItem.push_back(i);
  }
  q.Close();
  // The fractional parts; a composition's extras, summed, under its last part.
  AbreSQL(q,
          QStringLiteral("select vi.item_fracionado, ") + QLatin1String(kDescricaoDlv) +
              QStringLiteral(", vi.ite_003, vi.ite_002, vi.ite_005,"
                             " coalesce(case when coalesce(vi.ite_006, '') <> '' then 'Obs: ' || vi.ite_006 end, ''),"
                             " vi.ite_001 = max(vi.ite_001) over (partition by vi.item_fracionado),"
                             " coalesce((select string_agg('Opcional: ' || x.descricao || ' (Valor: ' ||"
                             "  replace(to_char(x.valor, 'FM999999990.00'), '.', ',') || ')', E'\\n' order by x.descricao)"
                             "  from (select coalesce(o.descricao, '') as descricao,"
                             "   sum(coalesce(o.valor, 0) * p.ite_002) as valor"
                             "   from vendaitem p join vendaitemopcional vo on vo.id_empresa = p.emp_001"
                             "   and vo.id_venda = p.ven_001 and vo.id_vendaitem = p.ite_001"
                             "   left join opcional o on o.id_opcional = vo.id_opcional and o.id_empresa = vo.id_empresa"
                             "   where p.emp_001 = vi.emp_001 and p.ven_001 = vi.ven_001"
                             "   and p.item_fracionado = vi.item_fracionado and p.sit_001 not in (0, 1, 2, 3)"
                             "   group by 1) x), '')"
                             " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                             " left join desc_tamanho_material t on t.id_empresa = vi.emp_001"
                             " where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.sit_001 not in (0, 1, 2, 3)"
                             " and coalesce(vi.item_fracionado, 0) > 0 order by vi.item_fracionado, vi.ite_001"),
          {id_empresa, v.id_venda});
  for (; !q.Eof(); q.Next()) {
    TCupomItemFracionado f;
    f.item_fracionado = q.Fields(0).AsInteger();
    f.descricao_item = q.Fields(1).AsString();
    f.vlrvenda = q.Fields(2).AsFloat();
    f.qtd_fracao = FracaoDelivery(q.Fields(3).AsFloat());
    f.valor_total = q.Fields(4).AsFloat();
    if (const QString obs = q.Fields(5).AsString(); !obs.isEmpty()) f.opcionais << obs;
    if (q.Fields(6).AsBoolean())
      if (const QString extras = q.Fields(7).AsString(); !extras.isEmpty())
        f.opcionais << extras.split(QLatin1Char('\n'));
    d.dsVendaItemFracionadoRep.push_back(f);
  }
  q.Close();
  for (const TLinhaPagamento& l : linhas) d.dsParcelasPagamentos.push_back({l.desc_formapag, l.valor});
  AbreSQL(q,
          QStringLiteral("select documento, data_vencimento, valor from creceber where id_empresa=:id_empresa"
                         " and id_venda =:id_venda order by data_vencimento, documento"),
          {id_empresa, v.id_venda});
  for (; !q.Eof(); q.Next())
    d.dsCreceberFiado.push_back({q.Fields(0).AsString(), q.Fields(1).AsDateTime().date(), q.Fields(2).AsFloat()});
  TCupomCliente cli;
  cli.nome = v.nome_cliente;
  cli.endereco = v.endereco;
  cli.endereco_numero = v.endereco_numero;
  cli.endereco_complemento = v.endereco_complemento;
  cli.endereco_referencia = v.referencia;
  cli.bairro = v.bairro;
  cli.cidade_desc = v.cidade;
  cli.telefone1 = v.telefone1;
  cli.telefone2 = v.telefone2;
  cli.celular1 = v.celular1;
  cli.cpf = v.cpf_cliente;
  d.dsDadosCliente = cli;
  return d;
}

TRelatorio RelatorioCupomDelivery(const TDadosCupomPOS& d, const TCupomEmpresa& emp, const TOpcoesCupomDelivery& o) {
  using E = TElementoRelatorio;
  const TCupomVenda& v = d.dsVenda;
  const TCupomCliente cli = d.dsDadosCliente.value_or(TCupomCliente{});
  TRelatorio r;
  r.Nome = QStringLiteral("Delivery ") + v.nro_venda;
  PreparaRolo80(r);
  LinhasCupomRolo(r, d, [](double q) { return FormatoBR().FormataQuantidade(q); });
  const QString telefones = QStringList{cli.telefone1, cli.celular1}.join(QStringLiteral(" / "));
  r.Variaveis = {{QStringLiteral("emp_003"), emp.emp_003},
                 {QStringLiteral("endereco"), (emp.cep_004 + QLatin1Char(' ') + emp.emp_007).trimmed()},
                 {QStringLiteral("bairro"), emp.cep_003},
                 {QStringLiteral("emp_013"), emp.emp_013},
                 {QStringLiteral("nro_venda"), v.nro_venda},
                 {QStringLiteral("data_abertura"), v.data_abertura},
                 {QStringLiteral("numero_cupom"), v.numero_cupom},
                 {QStringLiteral("cliente"), cli.nome},
                 {QStringLiteral("cli_endereco"), cli.endereco},
                 {QStringLiteral("cli_numero"), cli.endereco_numero},
                 {QStringLiteral("cli_complemento"), cli.endereco_complemento},
                 {QStringLiteral("cli_bairro"), cli.bairro},
                 {QStringLiteral("cli_cidade"), cli.cidade_desc},
                 {QStringLiteral("cli_referencia"), cli.endereco_referencia},
                 {QStringLiteral("telefones"), telefones},
                 {QStringLiteral("observacoes"), v.observacoes},
                 {QStringLiteral("retirada"), o.retirada},
                 {QStringLiteral("tem_retirada"), !o.retirada.isEmpty()},
                 {QStringLiteral("total_itens"), v.total_itens},
                 {QStringLiteral("valor_tx"), v.valor_tx},
                 {QStringLiteral("valor_desconto_itens"), v.valor_desconto_itens},
                 {QStringLiteral("desconto"), v.desconto},
                 {QStringLiteral("valor_total_venda"), v.valor_total_venda},
                 {QStringLiteral("nro_itens"), int(v.nro_itens)},
                 {QStringLiteral("valor_troco"), v.valor_troco},
                 {QStringLiteral("mensagem_final"), o.mensagem_final},
                 {QStringLiteral("tem_mensagem"), !o.mensagem_final.trimmed().isEmpty()},
                 {QStringLiteral("entregador"), o.entregador},
                 {QStringLiteral("tem_entregador"), !o.entregador.isEmpty()},
                 {QStringLiteral("info_dev_sistema2"), o.info_dev_sistema2},
                 {QStringLiteral("site_dev_sistema"), o.site_dev_sistema},
                 {QStringLiteral("espacos"), !o.suprimir_cabecalho_rodape}};

  const double W = kLarguraRolo80;
  // The spacer lines of the header and footer, which some stations leave out.
  auto espaco = [&r]() { r.Banda(TTipoBanda::Titulo, 4).Condicao = QStringLiteral("espacos"); };
  espaco();
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 0, W, 5, "[emp_003]").Centro().Negrito().Esticando());
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 4)).Com(E::Rotulo(0, 0, W, 4, "[endereco]").Centro().Esticando());
  EsticaRolo(r.Banda(TTipoBanda::Titulo, 4)).Com(E::Rotulo(0, 0, W, 4, "[bairro]").Centro().Esticando());
  r.Banda(TTipoBanda::Titulo, 5).Com(E::Rotulo(0, 0, W, 4, "Fone.: [emp_013]").Centro());
  r.Banda(TTipoBanda::Titulo, 9)
      .Com(E::Rotulo(0, 0, W, 4.5, "*** CUPOM PARA SIMPLES CONFERENCIA *** ").Centro().Negrito())
      .Com(E::Rotulo(0, 4.5, W, 4.5, "*** NAO É DOCUMENTO FISCAL ***").Centro().Negrito());
  r.Banda(TTipoBanda::Titulo, 13.5)
      .Com(E::Rotulo(0, 0, W, 4.5, "Venda: [nro_venda] (DELIVERY)").Negrito())
      .Com(E::Rotulo(0, 4.5, 12, 4.5, "Data:"))
      .Com(E::CampoDe(12, 4.5, W - 12, 4.5, "data_abertura", TFormato::DataHora))
      .Com(E::Rotulo(0, 9, W, 4.5, "Cupom: [numero_cupom]"));
  r.Banda(TTipoBanda::Titulo, 2).Com(E::Traco(0, 1, W));
  const char* const cliente[] = {"CLIENTE: [cliente]",
                                 "END.: [cli_endereco]",
                                 "NRO.: [cli_numero]   COMPL.: [cli_complemento]",
                                 "BAIRRO: [cli_bairro]",
                                 "CIDADE: [cli_cidade]",
                                 "PONTO DE REFERÊNCIA: [cli_referencia]",
                                 "TELEFONES: [telefones]",
                                 "OBS.: [observacoes]"};
  for (const char* texto : cliente)
    EsticaRolo(r.Banda(TTipoBanda::Titulo, 4.5)).Com(E::Rotulo(0, 0, W, 4.5, texto).Esticando());
  r.Banda(TTipoBanda::Titulo, 5).Com(E::Rotulo(0, 0.5, W, 4.5, "[retirada]").Negrito()).Condicao =
      QStringLiteral("tem_retirada");

  BandasLinhasRolo(r, QStringLiteral("Descrição do Item"));

  struct Total {
    const char* rotulo;
    const char* campo;
    TFormato formato;
    bool negrito;
  };
  const Total totais[] = {
      {"Sub Total:", "total_itens", TFormato::Valor, false},
      {"Taxa de Entrega (+):", "valor_tx", TFormato::Valor, false},
      {"Desconto nos itens:", "valor_desconto_itens", TFormato::Valor, false},
      {"Desconto (-):", "desconto", TFormato::Valor, false},
      {"TOTAL DO PEDIDO:", "valor_total_venda", TFormato::Valor, true},
      {"Qtde. de itens:", "nro_itens", TFormato::Inteiro, false},
  };
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  for (const Total& t : totais)
    LinhaTotalRolo(r, QString::fromUtf8(t.rotulo), QString::fromLatin1(t.campo), t.formato, t.negrito);
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  // One row per payment line, as named variables of their own.
  int k = 0;
  for (const TCupomParcela& p : d.dsParcelasPagamentos)
    LinhaValorRolo(r, QStringLiteral("pagamento_%1").arg(++k), QStringLiteral("TOTAL EM ") + p.desc_formapag, p.valor);
  r.Banda(TTipoBanda::Sumario, 5)
      .Com(E::Rotulo(0, 0.5, 50, 4.5, "TROCO SOLICITADO").Negrito())
      .Com(E::CampoDe(50, 0.5, W - 50, 4.5, "valor_troco", TFormato::Valor).Direita().Negrito());
  EsticaRolo(r.Banda(TTipoBanda::Sumario, 6))
      .Com(E::Rotulo(0, 1.5, W, 4.5, "[mensagem_final]").Centro().Esticando())
      .Condicao = QStringLiteral("tem_mensagem");
  r.Banda(TTipoBanda::Sumario, 5).Com(E::Rotulo(0, 0.5, W, 4.5, "[entregador]")).Condicao =
      QStringLiteral("tem_entregador");
  // The receivables of a credit sale and the customer's signature.
  const bool fiado = EmCentavos(o.total_fiado) > 0 || !d.dsCreceberFiado.empty();
  if (!d.dsCreceberFiado.empty()) {
    r.Banda(TTipoBanda::Sumario, 6)
        .Com(E::Traco(0, 0.5, W))
        .Com(E::Rotulo(0, 1, 30, 4.5, "Documento").Negrito())
        .Com(E::Rotulo(30, 1, 22, 4.5, "Vencimento").Negrito())
        .Com(E::Rotulo(52, 1, 20, 4.5, "Valor").Negrito().Direita());
    int f = 0;
    for (const TCupomFiado& c : d.dsCreceberFiado) {
      const QString chave = QStringLiteral("receber_%1").arg(++f);
      r.Variaveis.insert(chave + QStringLiteral("_doc"), c.documento);
      r.Variaveis.insert(chave + QStringLiteral("_venc"), c.data_vencimento);
      r.Variaveis.insert(chave, c.valor);
      r.Banda(TTipoBanda::Sumario, 4.5)
          .Com(E::CampoDe(0, 0, 30, 4.5, chave + QStringLiteral("_doc"), TFormato::Texto))
          .Com(E::CampoDe(30, 0, 22, 4.5, chave + QStringLiteral("_venc"), TFormato::Data))
          .Com(E::CampoDe(52, 0, 20, 4.5, chave, TFormato::Valor).Direita());
    }
  }
  if (fiado)
    r.Banda(TTipoBanda::Sumario, 16)
        .Com(E::Traco(6, 10, W - 12))
        .Com(E::Rotulo(0, 11, W, 4.5, "Assinatura do Cliente").Centro());
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  r.Banda(TTipoBanda::Sumario, 9)
      .Com(E::Rotulo(0, 0, W, 4.5, "[info_dev_sistema2]").Centro().Pontos(7))
      .Com(E::Rotulo(0, 4.5, W, 4.5, "[site_dev_sistema]").Centro().Pontos(7));
  r.Banda(TTipoBanda::Sumario, 4).Condicao = QStringLiteral("espacos");
  return r;
}
