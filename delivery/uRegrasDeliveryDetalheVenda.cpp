/*
 * Runs one delivery order at a time between the screen and the database: opening, a new order,
 * product entry, lines, confirmation and cancellation. State lives in pedido, cliente, itens,
 * detalhes and produto, with estado_ deciding which calls act. Item changes are written to the
 * database at once and then read back through LeItens and CalculaTotais, whereas edits to the
 * order's own fields wait for GravaPedido. Editar therefore takes a copy of the lines, which
 * Cancelar puts back. Product entry goes through SaiCodigo, AbreProduto, perhaps the scale, and
 * then Insere.
 */
#include "uRegrasDeliveryDetalheVenda.h"

#include "uRegrasVendaAnterior.h"

#include <QDir>
#include <typeinfo>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uTravaVenda.h"
#include "VURuBAL.h"
#include "VURuDevice.h"
#include "uBalancaVenda.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uControlemesalancamento.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesCaixa.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uNumerador.h"
#include "uRegrasItemFracionado.h"
#include "uRotinasSQL.h"
#include "uVendaDelivery.h"
#include "uVendaItemFracionado.h"
#include "uVendaSelecao.h"

namespace {

// The size name and price of a size letter; nothing for a letter that is no size.
std::optional<std::pair<QString, double>> TamanhoDelivery(const TProdutoDelivery& p, const QString& t) {
  if (t == QLatin1String("P")) return std::pair{p.descricao_p, p.valor_tam_p};
  if (t == QLatin1String("M")) return std::pair{p.descricao_m, p.valor_tam_m};
  if (t == QLatin1String("G")) return std::pair{p.descricao_g, p.valor_tam_g};
  if (t == QLatin1String("GG")) return std::pair{p.descricao_gg, p.valor_tam_gg};
  if (t == QLatin1String("E")) return std::pair{p.descricao_extra, p.valor_tam_extra};
  return std::nullopt;
}

// An invalid date or time, the mark of an order that is not scheduled, is written as null.
// LeRegistro leaves the field untouched on null, so the two directions agree.
QVariant DataOuNuloDelivery(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }
QVariant HoraOuNuloDelivery(const QTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }

}  // namespace

double TProdutoDelivery::valor_total() const { return ArredondaDinheiro(quantidade * valor_unit); }

TConfigDetalheVendaDelivery LeConfigDetalheVendaDelivery(QSqlDatabase conexao, int id_usuario) {
  TConfigDetalheVendaDelivery c;
  // A setting that is not there reads as false or 0. The user's own right to change prices comes
  // from usuarios instead, and AbreProduto wants both it and the setting, unless the product
  // itself demands a price.
  auto logico = [](const char* chave) { return LerConfigLogico(QString::fromLatin1(chave), false); };
  auto inteiro = [](const char* chave) { return LerConfigInteiro(QString::fromLatin1(chave), 0); };
  TQuery q(conexao);
  if (AbreSQL(q, QStringLiteral("select b_alteracao_precou_venda from usuarios where usu_001=:usuario"), {id_usuario}))
    c.bAlteraValorUnitarioItemUsuario = q.Fields(0).AsBoolean();
  c.bAlteraValorUnitarioItem = logico("CKHABILITARALTERARVALORUNITARIODL");
  c.bFracionadoMaiorValor = logico("CKFACIONADOMAIORVALORDELIVERY");
  c.bNumeracaoVendaPorCaixa = logico("CKNUMEROVENDAPORCAIXADELIVERY");
  c.bUtilizaBalanca = logico("CKUTILIZABALANCA");
  c.iTimeOutBalanca = inteiro("EDBALANCATIMEOUT");
  c.largura_cod_barras = inteiro("EDBALANCALARGURACODIGOBARRAS");
  c.largura_cod_barras_produto = inteiro("EDBALANCALARGURACODIGOPRODUTO");
  c.cod_barras_digito_1 = inteiro("EDBALANCACODIGOBARRASDIGITOINICIAL");
  c.bExige70pc = logico("CKEXIGIR70PCVALORUNITDELIVERY");
  c.bExige70pcFracionadoCatDiffComanda = logico("CKFRACIONADO70PCCATDIFFDELIVERY");
  c.bTaxapadraodelivery = logico("ckTaxadeliverypadrao");
  c.bUtilizaSelecaoPrecos = logico("ckUtilizar_selecao_precos");
  c.bPermiteAlterarTaxa = logico("CKPERMITEALTERARTAXADELIVERY");
  return c;
}

TTextoProdutoDelivery LeTextoProdutoDelivery(const QString& texto, int largura_cod_barras, int cod_barras_digito_1,
                                             int largura_cod_barras_produto) {
  TTextoProdutoDelivery r;
  const QString t = texto.trimmed();
  // Without an asterisk the whole text goes to the scale-label reader, which also gives back plain
  // codes. With one, "2,5*123" in a format with a decimal comma gives quantity 2.5 and code 123;
  // the first asterisk splits, so "2*3*4" leaves "3*4" as the code.
  const qsizetype asterisco = t.indexOf(QLatin1Char('*'));
  if (asterisco < 0) {
    const TEtiquetaBalanca e = LeEtiquetaBalanca(t, largura_cod_barras, cod_barras_digito_1, largura_cod_barras_produto);
    r.codigo = e.codigo;
    if (e.etiqueta) {
      r.etiqueta = true;
      r.valido = e.valida;
      r.quantidade = e.valor;
      r.quantidade_informada = true;
    }
    return r;
  }
  // "quantity*code", the quantity in the station's format.
  const std::optional<double> q = FormatoBR().LeNumero(t.left(asterisco));
  r.codigo = t.mid(asterisco + 1).trimmed();
  if (!q) {
    r.valido = false;
    return r;
  }
  r.quantidade = *q;
  r.quantidade_informada = true;
  return r;
}

TRegrasDeliveryDetalheVenda::TRegrasDeliveryDetalheVenda(QSqlDatabase conexao, int id_empresa, int id_usuario,
                                                         int id_caixa, TConfigDetalheVendaDelivery config,
                                                         const QString& tipo_venda, bool visualizar)
    : conexao_(std::move(conexao)), empresa_(id_empresa), usuario_(id_usuario), caixa_(id_caixa),
      config_(std::move(config)),
      tipo_venda_(tipo_venda.trimmed().isEmpty() ? QStringLiteral("B") : tipo_venda.trimmed().toUpper()),
      visualizar_(visualizar) {
  // A picker with nothing to offer has shown its message and aborted its creation.
  SelecionaTamanho = [](int id_material, QString& tamanho) {
    try {
      TfrmVendaSelecaoTamanho dlg(nullptr, id_material);
      ExecutaModal(dlg);
      tamanho = dlg.tamanho;
      return dlg.Tag == 1;
    } catch (const EAbort&) {
      return false;
    }
  };
  SelecionaPreco = [](int id_material, double& valor) {
    TfrmVendaSelecaoPreco dlg(nullptr, id_material);
    // The dialog is run just when its constructor left Tag at 0 and it has more than one row.
    // Otherwise nobody is asked, and the result is whatever the constructor put in Tag and valor.
    if (dlg.Tag == 0 && dlg.Linhas() > 1) ExecutaModal(dlg);
    valor = dlg.valor;
    return dlg.Tag == 1;
  };
  AvisaEstoqueMinimo = [this](int id_material, double quantidade) {
    if (frmMenu) frmMenu->AvisaEsoqueMinimo(id_material, QStringLiteral("D"), quantidade);
  };
  if (config_.bUtilizaBalanca) ConfiguraBalanca();
}

TRegrasDeliveryDetalheVenda::~TRegrasDeliveryDetalheVenda() = default;

void TRegrasDeliveryDetalheVenda::ConfiguraBalanca() {
  Balanca = CriaBalancaEstacao();
  // The callback carries the weight into produto. AbreProduto looks at the quantity as soon as
  // LeBalanca returns, so the reading has to be delivered by then.
  Balanca->SetOnLePeso([this](double peso, const AnsiString&) { LePesoBalanca(peso); });
}

// ---- the order

bool TRegrasDeliveryDetalheVenda::Abre(int id_venda) {
  // LeRegistro takes its key from pedido, so the id is put into an empty record first. It reports
  // a sale that was not found by emptying pedido, which is why the id is tested afterwards and not
  // a result.
  pedido = TPedidoDelivery{};
  pedido.ven_001 = id_venda;
  FechaProduto();
  tem_copia_ = false;
  LeRegistro();
  if (pedido.ven_001 == 0) {
    estado_ = TEstadoPedidoDelivery::Fechado;
    cliente.reset();
    itens.clear();
    detalhes.clear();
    return false;
  }
  // The state is set before CalculaTotais runs, because that method recalculates the total just
  // while editing: an order being looked at keeps the total stored in ven_009.
  estado_ = TEstadoPedidoDelivery::Navegando;
  LeCliente();
  LeItens();
  CalculaTotais();
  return true;
}

void TRegrasDeliveryDetalheVenda::LeRegistro() {
  TQuery q(conexao_);
  if (pedido.ven_001 <= 0 ||
      !AbreSQL(q,
               QStringLiteral("select v.ven_001, coalesce(v.ven_029, 0), coalesce(v.cli_001, 0), v.dat_001_1, v.ven_024,"
                              " coalesce(v.ven_002, 0), coalesce(v.ven_007, 0), coalesce(v.ven_008, 0),"
                              " coalesce(v.ven_009, 0), v.sit_001, coalesce(v.usu_001_1, 0),"
                              " cast(fn_situacoes(v.sit_001) as varchar(100)), coalesce(v.id_caixa_abertura, 0),"
                              " coalesce(v.cpf_cliente, ''), coalesce(v.ven_027, ''), v.b_taxa_entrega,"
                              " coalesce(v.terminal_abertura, ''), v.data_agendamento, v.hora_agendamento"
                              " from venda v where v.ven_001 = :venda and v.emp_001 = :emp"),
               {pedido.ven_001, empresa_})) {
    pedido = TPedidoDelivery{};
    return;
  }
  // Read into a fresh record, so nothing of a previous order remains; unsaved changes in pedido
  // are lost with this call.
  TPedidoDelivery p;
  p.ven_001 = q.Fields(0).AsInteger();
  p.nro_venda = q.Fields(1).AsInteger();
  p.id_cliente = q.Fields(2).AsInteger();
  p.data_cadastro = q.Fields(3).AsDateTime();
  p.tipo_venda = q.Fields(4).AsString();
  p.venda_orcamento = q.Fields(5).AsInteger();
  p.desconto = q.Fields(6).AsFloat();
  p.acrescimo = q.Fields(7).AsFloat();
  p.total_venda = q.Fields(8).AsFloat();
  // The discount as a percentage of the stored total: 10.00 on 200.00 is 10 / 200 / 0.01 = 5. The
  // zero test keeps an empty sale from dividing by zero. With a discount, CalculaTotais later
  // replaces the figure with one based on items and fee.
  p.desconto_percent = p.total_venda == 0 ? 0 : p.desconto / p.total_venda / 0.01;
  p.sit_001 = q.Fields(9).AsInteger();
  p.usu_001_1 = q.Fields(10).AsInteger();
  p.status_desc = q.Fields(11).AsString();
  p.id_caixa_abertura = q.Fields(12).AsInteger();
  p.cpf_cliente = q.Fields(13).AsString();
  p.observacao = q.Fields(14).AsString();
  p.b_taxa_entrega = q.Fields(15).AsBoolean();
  p.terminal_abertura = q.Fields(16).AsString();
  if (!q.Fields(17).IsNull()) p.data_agendamento = q.Fields(17).AsDateTime().date();
  if (!q.Fields(18).IsNull()) p.hora_agendamento = q.Fields(18).Value().toTime();
  // total_itens is not read from venda; the old figure is carried over until CalculaTotais sums
  // the lines again.
  p.total_itens = pedido.total_itens;
  pedido = p;
}

void TRegrasDeliveryDetalheVenda::LeCliente() {
  // Emptied first, so each early return leaves no customer, and callers test cliente to learn
  // whether the id was found.
  cliente.reset();
  if (pedido.id_cliente <= 0) return;
  TQuery q(conexao_);
  // The fee is the neighbourhood's, else the company's default, else 0. nro_vendas counts the
  // customer's sales in status 1 and adds one for the order at hand: with 4 of them it shows 5.
  if (!AbreSQL(q,
               QStringLiteral("select c.cli_002, c.cli_012, c.cli_013, c.celular1, c.celular2, c.cli_014, c.cep_004,"
                              " c.cli_008, c.cli_009, c.cep_003, c.cidade_desc, c.cep_002, c.cli_007,"
                              " coalesce(c.pontos_atuais, 0),"
                              " (select count(*) from venda s where s.cli_001 = c.cli_001 and s.emp_001 = c.emp_001"
                              "  and s.sit_001 = 1) + 1,"
                              " coalesce(b.bai_003, e.taxadeliverypadrao, 0.00), coalesce(c.cli_004, '')"
                              " from clientes c join empresas e on e.emp_001 = c.emp_001"
                              " left join bairro b on b.bai_001 = c.bai_001 and b.emp_001 = c.emp_001"
                              " where c.cli_001 = :cli and c.emp_001 = :emp"),
               {pedido.id_cliente, empresa_}))
    return;
  TClienteDelivery c;
  c.nome = q.Fields(0).AsString();
  c.telefone1 = q.Fields(1).AsString();
  c.telefone2 = q.Fields(2).AsString();
  c.celular1 = q.Fields(3).AsString();
  c.celular2 = q.Fields(4).AsString();
  c.celular3 = q.Fields(5).AsString();
  c.endereco = q.Fields(6).AsString();
  c.endereco_numero = q.Fields(7).AsString();
  c.endereco_complemento = q.Fields(8).AsString();
  c.bairro = q.Fields(9).AsString();
  c.cidade = q.Fields(10).AsString();
  c.cep = q.Fields(11).AsString();
  c.endereco_referencia = q.Fields(12).AsString();
  c.pontos_atuais = q.Fields(13).AsInteger();
  c.nro_vendas = q.Fields(14).AsInteger();
  c.taxa_delivery = std::max(0.0, ArredondaDinheiro(q.Fields(15).AsFloat()));
  c.cli_004 = q.Fields(16).AsString();
  cliente = c;
}

void TRegrasDeliveryDetalheVenda::LeItens() {
  itens.clear();
  detalhes.clear();
  if (pedido.ven_001 <= 0) return;
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select vi.ite_001, vi.ite_002, vi.ite_003, coalesce(vi.acrescimo, 0), m.mat_003,"
                         " coalesce(vi.ite_006, ''), coalesce(vi.desconto, 0),"
                         " vi.ite_002 * vi.ite_003 * coalesce(vi.desconto, 0) * 0.01, coalesce(vi.ite_005, 0),"
                         " row_number() over (order by vi.ite_001), vi.mat_001,"
                         " case when vi.b_venda_tamanho then coalesce(case vi.tamanho when 'P' then t.tamanho_p"
                         "  when 'M' then t.tamanho_m when 'G' then t.tamanho_g when 'GG' then t.tamanho_gg"
                         "  when 'E' then t.tamanho_extra end, '') else '' end,"
                         " coalesce(vi.item_fracionado, 0)"
                         " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                         " left join desc_tamanho_material t on t.id_empresa = vi.emp_001"
                         " where vi.ven_001 = :venda and vi.emp_001 = :emp and vi.sit_001 not in (0, 1, 2, 3)"
                         " order by vi.ite_001"),
          {pedido.ven_001, empresa_});
  for (; !q.Eof(); q.Next()) {
    TItemDelivery i;
    i.nro_item = q.Fields(0).AsInteger();
    i.qtdevenda = q.Fields(1).AsFloat();
    i.vlrvenda = q.Fields(2).AsFloat();
    i.acrescimo = q.Fields(3).AsFloat();
    i.descricao_item = q.Fields(4).AsString();
    i.observacao = q.Fields(5).AsString();
    i.desconto = q.Fields(6).AsFloat();
    i.valor_desconto = q.Fields(7).AsFloat();
    i.valor_total = q.Fields(8).AsFloat();
    i.ordem_item = q.Fields(9).AsInteger();
    i.id_material = q.Fields(10).AsInteger();
    i.desc_tamanho = q.Fields(11).AsString();
    i.item_fracionado = q.Fields(12).AsInteger();
    itens.push_back(i);
  }
  q.Close();
  // Under each line its note, then its extras.
  AbreSQL(q,
          QStringLiteral("select vi.ite_001, 'Observações: ' || vi.ite_006, 0.00, 0 as ordem from vendaitem vi"
                         " where vi.ven_001 = :venda and vi.emp_001 = :emp and vi.sit_001 not in (0, 1, 2, 3)"
                         " and coalesce(vi.ite_006, '') <> ''"
                         " union all"
                         " select vo.id_vendaitem, 'Opcional: ' || coalesce(o.descricao, ''), coalesce(o.valor, 0), 1"
                         " from vendaitemopcional vo"
                         " join vendaitem vi on vi.emp_001 = vo.id_empresa and vi.ven_001 = vo.id_venda"
                         "  and vi.ite_001 = vo.id_vendaitem"
                         " left join opcional o on o.id_opcional = vo.id_opcional and o.id_empresa = vo.id_empresa"
                         " where vo.id_venda = :venda and vo.id_empresa = :emp and vi.sit_001 not in (0, 1, 2, 3)"
                         " order by 1, 4, 2"),
          {pedido.ven_001, empresa_});
  // The statement's order puts the lines in sequence, within a line the note (0) before the extras
  // (1), and the extras by text. :venda and :emp occur several times in it and are given once.
  for (; !q.Eof(); q.Next())
    detalhes.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat()});
}

void TRegrasDeliveryDetalheVenda::NovoPedido(int id_cliente) {
  FechaProduto();
  tem_copia_ = false;
  TPedidoDelivery p;
  p.venda_orcamento = 0;
  p.data_cadastro = QDateTime::currentDateTime();
  // This status marks an order still being typed for the first time. Cancelar relies on it to
  // remove the whole order rather than restore its lines.
  p.sit_001 = kDeliveryDigitando;
  p.usu_001_1 = usuario_;
  p.tipo_venda = tipo_venda_;
  p.b_taxa_entrega = true;
  p.id_caixa_abertura = caixa_;
  p.terminal_abertura = NomeComputador();
  p.id_cliente = id_cliente;
  pedido = p;
  estado_ = TEstadoPedidoDelivery::Editando;
  LeCliente();
  // An unknown id does not stop the order: the reference is cleared, so the row is stored without
  // a customer, and VerificaConfirmacao asks for one later.
  if (id_cliente > 0 && !cliente) {
    pedido.id_cliente = 0;
    MostraAviso(QStringLiteral("Cliente não encontrado!"));
  }
  if (cliente) {
    // The fee comes from TaxaEntregaCliente with the standard-fee setting on, else from the
    // customer record just read. A new order has no lines, so the fee alone is its total.
    pedido.acrescimo = config_.bTaxapadraodelivery ? TaxaEntregaCliente(conexao_, empresa_, pedido.id_cliente, true)
                                                   : cliente->taxa_delivery;
    if (pedido.cpf_cliente.trimmed().isEmpty()) pedido.cpf_cliente = cliente->cli_004;
  }
  pedido.total_venda = pedido.acrescimo;

  // The id, the number and the row in one transaction: a failure gives the
  // numbers back.
  TransacaoBanco transacao(conexao_);
  pedido.ven_001 = ProximoNumero({QStringLiteral("venda"), QStringLiteral("ven_001"), QStringLiteral("emp_001"), {}},
                                 empresa_, conexao_);
  pedido.nro_venda =
      NumeroVendaDelivery(conexao_, empresa_, pedido.ven_001, caixa_, config_.bNumeracaoVendaPorCaixa);
  // The row is written at once, not at confirmation, because Insere and the other item methods
  // write lines under this ven_001. An order given up later is removed by Cancelar.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("INSERT INTO venda (ven_001, ven_004, emp_001, ven_002, cli_001, sit_001, ven_023, b_taxa_entrega,"
                     " usu_001_1, dat_001_1, ven_009, ven_024, ven_008, id_caixa_abertura, ven_027, cpf_cliente,"
                     " ven_029, terminal_abertura, data_agendamento, hora_agendamento)"
                     " values (:ven_001, LOCALTIMESTAMP, :emp_001, :ven_002, :cli_001, :sit_001, 'N', :b_taxa_entrega,"
                     " :usu_001_1, :dat_001_1, :ven_009, :ven_024, :ven_008, :id_caixa_abertura, :ven_027,"
                     " :cpf_cliente, :ven_029, :terminal_abertura, :data_agendamento, :hora_agendamento)"),
      {pedido.ven_001, empresa_, pedido.venda_orcamento, IdOuNulo(pedido.id_cliente), pedido.sit_001,
       pedido.b_taxa_entrega, IdOuNulo(usuario_), pedido.data_cadastro, ArredondaDinheiro(pedido.total_venda),
       pedido.tipo_venda, ArredondaDinheiro(pedido.acrescimo), IdOuNulo(caixa_), pedido.observacao,
       pedido.cpf_cliente, pedido.nro_venda, pedido.terminal_abertura, DataOuNuloDelivery(pedido.data_agendamento),
       HoraOuNuloDelivery(pedido.hora_agendamento)});
  transacao.Commit();
  LeRegistro();
  LeItens();
  CalculaTotais();
}

void TRegrasDeliveryDetalheVenda::Editar() {
  if (estado_ != TEstadoPedidoDelivery::Navegando) return;
  // Every column of every line and extra, as JSON rows that the database turns
  // back into the same rows.
  TQuery q(conexao_);
  // With no lines or extras json_agg gives null, so '[]' stands in and the restore inserts
  // nothing. The copy holds lines and extras alone; DescartaEdicao recovers the order's own fields
  // from the row, which editing does not write before GravaPedido.
  AbreSQL(q,
          QStringLiteral("select coalesce((select json_agg(v order by v.ite_001) from vendaitem v"
                         "  where v.ven_001 = :venda and v.emp_001 = :emp), '[]'),"
                         " coalesce((select json_agg(o) from vendaitemopcional o"
                         "  where o.id_venda = :venda and o.id_empresa = :emp), '[]')"),
          {pedido.ven_001, empresa_});
  copia_itens_ = q.Fields(0).AsString();
  copia_opcionais_ = q.Fields(1).AsString();
  tem_copia_ = true;
  estado_ = TEstadoPedidoDelivery::Editando;
}

void TRegrasDeliveryDetalheVenda::ReleRegistro() {
  // An edit goes on over the fresh row, though fields changed and not yet saved are replaced. A
  // row that has gone closes the order. The state is settled before CalculaTotais, which depends
  // on it.
  const TEstadoPedidoDelivery estado = estado_;
  LeRegistro();
  estado_ = pedido.ven_001 > 0 ? estado : TEstadoPedidoDelivery::Fechado;
  CalculaTotais();
}

void TRegrasDeliveryDetalheVenda::DescartaEdicao() {
  if (!Editando()) return;
  // This rereads and does not undo: lines already written during the edit stay in the database
  // unless Cancelar restored them before calling. The state leaves Editando before CalculaTotais,
  // so the stored total is kept.
  LeRegistro();
  estado_ = pedido.ven_001 > 0 ? TEstadoPedidoDelivery::Navegando : TEstadoPedidoDelivery::Fechado;
  tem_copia_ = false;
  LeCliente();
  LeItens();
  CalculaTotais();
}

// ---- customer, fee and totals

void TRegrasDeliveryDetalheVenda::DefineCliente(int id_cliente) {
  if (!Editando()) return;
  pedido.id_cliente = std::max(0, id_cliente);
  if (pedido.id_cliente == 0) {
    cliente.reset();
    return;
  }
  LeCliente();
  if (cliente) {
    pedido.acrescimo = cliente->taxa_delivery;
    // A number already in the order, typed or taken earlier, is not overwritten by the customer's.
    if (pedido.cpf_cliente.trimmed().isEmpty()) pedido.cpf_cliente = cliente->cli_004;
  } else {
    pedido.id_cliente = 0;
    // RegraTaxa has no customer to take a fee from and, with the charge on, leaves acrescimo as it
    // stands, so the previous customer's fee must be cleared here.
    pedido.acrescimo = 0;
    MostraAviso(QStringLiteral("Cliente não encontrado!"));
  }
  RegraTaxa();
}

void TRegrasDeliveryDetalheVenda::ReleCliente() {
  if (pedido.id_cliente <= 0) return;
  // While editing, the reread goes through DefineCliente, so a changed neighbourhood also renews
  // the fee and replaces one typed by hand. Outside an edit just the displayed customer is
  // refreshed and the order keeps its fee.
  if (Editando())
    DefineCliente(pedido.id_cliente);
  else
    LeCliente();
}

void TRegrasDeliveryDetalheVenda::DefineCobraTaxa(bool cobra) {
  if (!Editando()) return;
  pedido.b_taxa_entrega = cobra;
  RegraTaxa();
}

void TRegrasDeliveryDetalheVenda::DefineAcrescimo(double valor) {
  if (!Editando()) return;
  // Does not go through RegraTaxa, which would put the customer's fee back over the typed one. The
  // typed fee lasts until that rule runs again, on a change of customer or of the charge flag.
  pedido.acrescimo = std::max(0.0, ArredondaDinheiro(valor));
  CalculaTotais();
}

void TRegrasDeliveryDetalheVenda::RegraTaxa() {
  if (!Editando()) return;
  // No charge sets the fee to 0; with a charge and a customer it is looked up again; with a charge
  // and no customer the present fee stays.
  if (!pedido.b_taxa_entrega) {
    pedido.acrescimo = 0;
  } else if (cliente) {
    pedido.acrescimo = config_.bTaxapadraodelivery ? TaxaEntregaCliente(conexao_, empresa_, pedido.id_cliente, true)
                                                   : cliente->taxa_delivery;
  }
  CalculaTotais();
}

void TRegrasDeliveryDetalheVenda::CalculaTotais() {
  // The items are summed from the database, so a line has to be written before this call counts
  // it. An order without an id has no lines to sum.
  pedido.total_itens =
      pedido.ven_001 > 0 ? TRotinasCaixa(conexao_, empresa_, usuario_).TotalItensVenda(pedido.ven_001) : 0;
  // Items of 80.00, a fee of 5.00 and a discount of 10.00 give 75.00; the percentage below is then
  // 10 / 85 * 100, about 11.76. Without a discount the percentage is left as it was.
  if (Editando())
    pedido.total_venda = ArredondaDinheiro(pedido.acrescimo + pedido.total_itens - pedido.desconto);
  if (pedido.desconto > 0)
    pedido.desconto_percent =
        pedido.total_itens <= 0 ? 0 : pedido.desconto / (pedido.total_itens + pedido.acrescimo) * 100;
}

// ---- product entry

void TRegrasDeliveryDetalheVenda::FechaProduto() {
  // Empties the product entry as a whole: after this Insere answers SemBusca until SaiCodigo opens
  // a new search, so a product typed for one order is not added to another.
  busca_aberta = false;
  produto.reset();
  quantidade_informada = false;
  valor_editavel = false;
}

bool TRegrasDeliveryDetalheVenda::SaiCodigo(const QString& texto) {
  FechaProduto();
  if (texto.trimmed().isEmpty()) return false;
  const TTextoProdutoDelivery t = LeTextoProdutoDelivery(texto, config_.largura_cod_barras,
                                                         config_.cod_barras_digito_1,
                                                         config_.largura_cod_barras_produto);
  if (!t.valido) {
    MostraInformacao(QStringLiteral("Informações inválidas!"));
    return false;
  }
  // Set before the look-up, so after an unknown code Insere says that no item was given instead of
  // returning in silence.
  busca_aberta = true;
  if (!AbreProduto(t.codigo)) return false;
  quantidade_informada = t.quantidade_informada;
  // A weighed product whose quantity the text did not give keeps what the scale
  // read (or the 1 of the look-up without a scale).
  double quantidade = (!t.quantidade_informada && produto->b_peso_balanca) ? produto->quantidade : t.quantidade;
  // A label value of 0.012 becomes 12 pieces, while 1 or more is taken as it is. The unit is
  // compared trimmed and in capitals, so "un " counts as UN.
  const QString unidade = produto->unidade.trimmed().toUpper();
  // A label of a product sold by the piece holds pieces, not kilograms.
  if (t.etiqueta && quantidade < 1 && (unidade == QLatin1String("UN") || unidade == QLatin1String("PC")))
    quantidade *= 1000;
  AlteraQuantidade(quantidade);
  // The happy-hour or picked price is set after the quantity: it is the line's
  // price as it stands, also when the quantity later changes.
  double preco = 0;
  // Happy hour comes first, and the picker is not shown when it applies. A picker that is
  // cancelled or absent leaves the price that the size and the quantity gave.
  if (PrecoHappyHour(QStringLiteral("D"), produto->id_material, preco))
    produto->preco70pc.AlteraValor(produto->valor_unit, preco);
  else if (config_.bUtilizaSelecaoPrecos && SelecionaPreco && SelecionaPreco(produto->id_material, preco))
    produto->preco70pc.AlteraValor(produto->valor_unit, preco);
  return true;
}

// Loads the product and leaves it in produto, asking for size and weight on the way; false means
// that no product was left open. Codes are matched exactly, and when several materials of the
// company share one, the lowest mat_001 is taken.
bool TRegrasDeliveryDetalheVenda::AbreProduto(const QString& codigo) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral(
                   "select m.mat_001, coalesce(m.mat_003, ''), coalesce(t.tamanho_p, ''), coalesce(t.tamanho_m, ''),"
                   " coalesce(t.tamanho_g, ''), coalesce(t.tamanho_gg, ''), coalesce(t.tamanho_extra, ''),"
                   " coalesce(u.uni_003, ''), coalesce(m.tamanho_padrao, ''), m.b_venda_tamanho,"
                   " coalesce(m.valor_tam_p, 0), coalesce(m.valor_tam_m, 0), coalesce(m.valor_tam_g, 0),"
                   " coalesce(m.valor_tam_gg, 0), coalesce(m.valor_tam_extra, 0), coalesce(m.mat_008, 0), m.mat_004,"
                   " coalesce(m.mat_021, 0), m.b_peso_balanca, coalesce(m.cat_001, 0), m.b_exige_alterar_preco_venda,"
                   " coalesce(m.tara_balanca, 0.0), m.b_exige_70pc_valor_unit"
                   " from materiais m"
                   " left join unidades u on u.emp_001 = m.emp_001 and u.uni_001 = m.uni_001"
                   " left join desc_tamanho_material t on t.id_empresa = m.emp_001"
                   " where m.emp_001 = :emp and m.mat_004 = :codigo order by m.mat_001 limit 1"),
               {empresa_, codigo})) {
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    return false;
  }
  TProdutoDelivery p;
  p.id_material = q.Fields(0).AsInteger();
  p.descricao = p.descricao_old = q.Fields(1).AsString().left(50);
  auto comTamanho = [&p](const QString& nome) { return p.descricao_old + QStringLiteral(" (") + nome + ')'; };
  p.descricao_p = comTamanho(q.Fields(2).AsString());
  p.descricao_m = comTamanho(q.Fields(3).AsString());
  p.descricao_g = comTamanho(q.Fields(4).AsString());
  p.descricao_gg = comTamanho(q.Fields(5).AsString());
  p.descricao_extra = comTamanho(q.Fields(6).AsString());
  p.unidade = q.Fields(7).AsString();
  p.tamanho_padrao = q.Fields(8).AsString().trimmed();
  p.b_venda_tamanho = q.Fields(9).AsBoolean();
  p.valor_tam_p = q.Fields(10).AsFloat();
  p.valor_tam_m = q.Fields(11).AsFloat();
  p.valor_tam_g = q.Fields(12).AsFloat();
  p.valor_tam_gg = q.Fields(13).AsFloat();
  p.valor_tam_extra = q.Fields(14).AsFloat();
  p.valor_unit = p.valor_unit_ref = q.Fields(15).AsFloat();
  p.cod_ref = q.Fields(16).AsString();
  p.quantidade = 1.0;
  p.cod_impressora = q.Fields(17).AsInteger();
  p.b_peso_balanca = q.Fields(18).AsBoolean();
  p.id_categoria = q.Fields(19).AsInteger();
  p.b_exige_alterar_preco_venda = q.Fields(20).AsBoolean();
  p.tara_balanca = q.Fields(21).AsFloat();
  p.b_exige_70pc_valor_unit = q.Fields(22).AsBoolean();
  q.Close();
  valor_editavel = (config_.bAlteraValorUnitarioItem && config_.bAlteraValorUnitarioItemUsuario) ||
                   p.b_exige_alterar_preco_venda;
  // Stored before the size and the scale are asked: LePesoBalanca writes to produto and drops a
  // weight that arrives while it is empty.
  produto = p;

  if (p.b_venda_tamanho && SelecionaTamanho) {
    QString tamanho;
    // Giving up the choice keeps the product's default size letter, its own name and its base
    // price. Insere later stores tamanho_padrao as the line's size, so the picked letter goes
    // there.
    if (SelecionaTamanho(p.id_material, tamanho)) {
      produto->tamanho_padrao = tamanho;
      if (auto v = TamanhoDelivery(p, tamanho)) {
        produto->descricao = v->first;
        produto->valor_unit = v->second;
      }
    }
  }
  // Without a scale in use the quantity stays at 1. A failed reading leaves 0, and the entry is
  // closed whole rather than offered with a quantity nobody weighed.
  if (p.b_peso_balanca && config_.bUtilizaBalanca && Balanca) {
    LeBalanca();
    if (!produto || produto->quantidade <= 0) {
      FechaProduto();
      return false;
    }
  }
  return true;
}

void TRegrasDeliveryDetalheVenda::LeBalanca() {
  try {
    if (Balanca->GetAtivo()) Balanca->Desativar();
    Balanca->Ativar();
    Balanca->LePeso(config_.iTimeOutBalanca);
    Balanca->Desativar();
  } catch (const std::exception& e) {
    MostraErro(QStringLiteral("Erro ao obter o peso da balança! Verifique se a balança está ligada e conectada ao "
                              "computador e se as configurações estão corretas.\r\n") +
                   QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\n") + QString::fromLatin1(typeid(e).name()),
               kTituloAtencao);
    // Zero is the sign of failure AbreProduto tests for. The scale is then released, since the
    // exception may have come between Ativar and Desativar.
    if (produto) produto->quantidade = 0;
    if (Balanca->GetAtivo()) Balanca->Desativar();
  }
}

void TRegrasDeliveryDetalheVenda::LePesoBalanca(double peso) {
  if (!produto) return;
  if (peso <= 0) {
    QString detalhe;
    // Results of 0 or less are treated as codes, not weights. The cast cuts towards zero, so -0.4
    // is handled as code 0.
    switch (int(peso)) {
      case 0: detalhe = QStringLiteral("Time out. A balança não respondeu a tempo ou não foi detectado peso (peso zero)"); break;
      case -1: detalhe = QStringLiteral("Peso instável. Faça outra leitura"); break;
      case -2: detalhe = QStringLiteral("Peso negativo"); break;
      case -9:
        detalhe = QStringLiteral("Erro de comunicação! Verifique se a balança está ligada e conectada ao computador e "
                                 "se as configurações estão corretas.");
        break;
      case -10: detalhe = QStringLiteral("Sobrepeso"); break;
      default:
        detalhe = QStringLiteral("Erro não identificado! Verifique se a balança está ligada e conectada ao computador "
                                 "e se as configurações estão corretas.");
    }
    produto->quantidade = 0;
    MostraAviso(QStringLiteral("Não foi possível obter o peso da balança. Detalhes:\r\n") + detalhe);
    return;
  }
  // A weight below the tare is taken as it is: the product was weighed without
  // its container.
  const double tara = produto->tara_balanca;
  // 1.250 with a tare of 0.150 gives 1.100, while 0.100 stays 0.100. A weight equal to the tare
  // gives 0, which AbreProduto refuses.
  produto->quantidade = (tara != 0 && peso >= tara) ? peso - tara : peso;
}

void TRegrasDeliveryDetalheVenda::AlteraQuantidade(double quantidade) {
  if (!produto) return;
  // The price is passed on with the quantity because the 70 per cent rule depends on it; setting
  // produto->quantidade alone could leave a price that belongs to the old quantity.
  produto->quantidade = quantidade;
  produto->preco70pc.AlteraQuantidade(produto->valor_unit, produto->valor_unit_ref, quantidade, config_.bExige70pc,
                                      produto->b_exige_70pc_valor_unit);
}

void TRegrasDeliveryDetalheVenda::AlteraValor(double valor) {
  if (produto) produto->preco70pc.AlteraValor(produto->valor_unit, valor);
}

TRegrasDeliveryDetalheVenda::TRecusaInsercao TRegrasDeliveryDetalheVenda::Insere(const QString& observacao) {
  if (!Editando() || visualizar_ || !busca_aberta) return TRecusaInsercao::SemBusca;
  if (!produto) {
    MostraInformacao(QStringLiteral("Não foi informado nenhum item a adicionar!"));
    return TRecusaInsercao::SemProduto;
  }
  const TProdutoDelivery& p = *produto;
  // Written as a negated comparison, so that a value that is not a number is refused along with
  // zero and negatives. 999999 itself still passes.
  if (!(p.quantidade > 0) || p.quantidade > 999999) {
    MostraInformacao(QStringLiteral("Quantidade inválida!"));
    return TRecusaInsercao::Quantidade;
  }
  if (!(p.valor_unit > 0) || p.valor_unit > 99999999) {
    MostraInformacao(QStringLiteral("Valor unitário inválido!"));
    return TRecusaInsercao::Valor;
  }
  TLinhaDelivery l;
  l.id_material = p.id_material;
  l.quantidade = p.quantidade;
  l.valor_unit = p.valor_unit;
  l.valor_total = p.valor_total();
  l.observacao = observacao.left(200);
  l.cod_impressora = p.cod_impressora;
  l.tamanho = p.tamanho_padrao;
  l.b_venda_tamanho = p.b_venda_tamanho;
  l.b_70pc_valor_unit = Regra70pc(config_.bExige70pc, p.b_exige_70pc_valor_unit, p.quantidade);
  double promocao = 0;
  int tipo = 0;
  if (TRotinasPreco(conexao_, empresa_)
          .DescontoPromocao(p.b_venda_tamanho, p.tamanho_padrao, QStringLiteral("D"), p.id_material, promocao, tipo))
    CalculaDescontoItem(tipo, l.desconto, l.valor_total, promocao, l.quantidade, l.valor_unit, 0);
  InsereLinhaDelivery(conexao_, empresa_, pedido.ven_001, l);
  // p refers into produto, so the warning has to come before FechaProduto, which destroys what p
  // refers to.
  if (AvisaEstoqueMinimo) AvisaEstoqueMinimo(p.id_material, p.quantidade);
  FechaProduto();
  LeItens();
  CalculaTotais();
  return TRecusaInsercao::Nenhuma;
}

void TRegrasDeliveryDetalheVenda::InsereFracionado(const std::vector<TParteFracionada>& partes) {
  if (!Editando() || visualizar_ || partes.empty()) return;
  {
    // The parts and their discounts are committed together, so a failure midway does not leave a
    // composition with some of its promotions missing.
    TransacaoBanco transacao(conexao_);
    const int composicao = InsereLinhasFracionadas(conexao_, empresa_, pedido.ven_001, partes, true);
    // Each part's promotion on its own price and quantity.
    struct Parte {
      int item, material;
      double quantidade, valor;
      QString tamanho;
      bool porTamanho;
    };
    // The parts are read to the end before the updates start, so the query is finished and does
    // not run over rows being changed.
    std::vector<Parte> lidas;
    {
      TQuery q(conexao_);
      AbreSQL(q,
              QStringLiteral("select ite_001, mat_001, ite_002, ite_003, coalesce(tamanho, ''), b_venda_tamanho"
                             " from vendaitem where ven_001 = :venda and emp_001 = :emp and item_fracionado = :comp"
                             " order by ite_001"),
              {pedido.ven_001, empresa_, composicao});
      for (; !q.Eof(); q.Next())
        lidas.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsFloat(),
                         q.Fields(3).AsFloat(), q.Fields(4).AsString().trimmed(), q.Fields(5).AsBoolean()});
    }
    TRotinasPreco preco(conexao_, empresa_);
    for (const Parte& p : lidas) {
      double promocao = 0, desconto = 0, total = 0;
      int tipo = 0;
      // A part without a promotion keeps the discount and total it was inserted with. The others
      // are updated by line number, so parts of the same product in different sizes stay apart.
      if (!preco.DescontoPromocao(p.porTamanho, p.tamanho, QStringLiteral("D"), p.material, promocao, tipo)) continue;
      CalculaDescontoItem(tipo, desconto, total, promocao, p.quantidade, p.valor, 0);
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update vendaitem set desconto = :desconto, ite_005 = :total"
                                          " where ven_001 = :venda and emp_001 = :emp and ite_001 = :item"),
                           {ArredondaDinheiro(desconto), ArredondaDinheiro(total), pedido.ven_001, empresa_, p.item});
    }
    transacao.Commit();
  }
  LeItens();
  CalculaTotais();
}

void TRegrasDeliveryDetalheVenda::CopiaVendasAnteriores(const std::vector<ItemVenda>& itens,
                                                        const std::vector<ItemVenda>& fracionados) {
  if (!Editando() || visualizar_ || pedido.ven_001 <= 0) return;
  // itens here is the parameter, which hides the member of the same name; LeItens then fills the
  // member from the database, the copied lines included.
  CopiaItensVendaAnterior(conexao_, empresa_, pedido.ven_001, itens, fracionados);
  LeItens();
  CalculaTotais();
}

bool TRegrasDeliveryDetalheVenda::ExcluiLinha(int nro_item) {
  if (!Editando() || visualizar_ || !PermiteExcluirLinhaDelivery(pedido.sit_001)) return false;
  // Looked up in the loaded list, so a number that is not in it deletes nothing. The iterator is
  // needed until the deletion and must not be used after LeItens, which clears the list.
  const auto linha = std::find_if(itens.begin(), itens.end(),
                                  [nro_item](const TItemDelivery& i) { return i.nro_item == nro_item; });
  if (linha == itens.end()) return false;
  if (!PerguntaSimNao(QStringLiteral("Deseja exluir o registro? Esta ação não pode ser desfeita"), kTituloAtencao,
                      IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  // Parts of one composition share the number in item_fracionado and go together after a second
  // question: deleting one part of composition 2 deletes all lines of the sale with a 2 there.
  if (linha->item_fracionado != 0) {
    if (!PerguntaSimNao(QStringLiteral("Este item faz parte de uma composição (item fracionado), todos os itens serão "
                                       "removidos. Deseja continuar?"),
                        kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
      return false;
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("delete from vendaitem where ven_001 = :venda and emp_001 = :emp"
                                        " and item_fracionado = :comp"),
                         {pedido.ven_001, empresa_, linha->item_fracionado});
  } else {
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("delete from vendaitem where ven_001 = :venda and emp_001 = :emp"
                                        " and ite_001 = :item"),
                         {pedido.ven_001, empresa_, nro_item});
  }
  // The deletion is already in the database; in an edit begun with Editar, Cancelar can still
  // bring the line back from the copy.
  FechaProduto();
  LeItens();
  CalculaTotais();
  return true;
}

// ---- confirmation, cancellation, deletion

TRegrasDeliveryDetalheVenda::TRecusaConfirmacao TRegrasDeliveryDetalheVenda::VerificaConfirmacao() {
  if (itens.empty()) {
    MostraInformacao(QStringLiteral("Não foi informado nenhum item!"));
    return TRecusaConfirmacao::SemItens;
  }
  if (pedido.id_cliente <= 0) {
    MostraInformacao(QStringLiteral("Não foi informado o cliente!"));
    return TRecusaConfirmacao::SemCliente;
  }
  return TRecusaConfirmacao::Nenhuma;
}

void TRegrasDeliveryDetalheVenda::GravaPedido() {
  if (visualizar_ || pedido.ven_001 <= 0) return;
  // Recalculated right before the write, so while editing the stored total matches the lines now
  // in the database. ven_001 and emp_001 serve just as the key, and ven_004, the opening time, is
  // not touched.
  CalculaTotais();
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("UPDATE venda set ven_002 = :ven_002, cli_001 = :cli_001, sit_001 = :sit_001,"
                     " usu_001_1 = :usu_001_1, dat_001_1 = :dat_001_1, ven_009 = :ven_009, ven_024 = :ven_024,"
                     " ven_007 = :ven_007, ven_008 = :ven_008, id_caixa_abertura = :id_caixa_abertura,"
                     " ven_027 = :ven_027, cpf_cliente = :cpf_cliente, b_taxa_entrega = :b_taxa_entrega,"
                     " ven_029 = :ven_029, terminal_abertura = :terminal_abertura,"
                     " data_agendamento = :data_agendamento, hora_agendamento = :hora_agendamento"
                     " where ven_001 = :old_ven_001 and emp_001 = :old_emp_001"),
      {pedido.venda_orcamento, IdOuNulo(pedido.id_cliente), pedido.sit_001, IdOuNulo(pedido.usu_001_1),
       pedido.data_cadastro, ArredondaDinheiro(pedido.total_venda), pedido.tipo_venda,
       ArredondaDinheiro(pedido.desconto), ArredondaDinheiro(pedido.acrescimo), IdOuNulo(pedido.id_caixa_abertura),
       pedido.observacao.left(200), pedido.cpf_cliente, pedido.b_taxa_entrega, pedido.nro_venda,
       pedido.terminal_abertura, DataOuNuloDelivery(pedido.data_agendamento),
       HoraOuNuloDelivery(pedido.hora_agendamento), pedido.ven_001, empresa_});
}

void TRegrasDeliveryDetalheVenda::ConcluiConfirmacao() {
  if (visualizar_) return;
  pedido.sit_001 = SituacaoEntradaConfirmada(pedido.sit_001, pedido.data_agendamento.isValid());
  GravaPedido();
  // The state changes after GravaPedido: outside Editando CalculaTotais would not recalculate, and
  // the old total would be stored. Dropping the copy makes the lines final, since Cancelar can no
  // longer restore them.
  estado_ = TEstadoPedidoDelivery::Navegando;
  tem_copia_ = false;
  LeRegistro();
  CalculaTotais();
}

void TRegrasDeliveryDetalheVenda::Cancelar() {
  if (!Editando()) return;
  FechaProduto();
  if (visualizar_) {
    DescartaEdicao();
    return;
  }
  const int venda = pedido.ven_001;
  TransacaoBanco transacao(conexao_);
  TQuery trava(conexao_);
  // The lock holds the row until the commit, so no other station can close or dispatch the order
  // between this check and the restore of its lines. A missing row gives -1, which matches no open
  // status.
  const bool existe = AbreSQL(
      trava, QStringLiteral("select sit_001 from venda where ven_001 = :venda and emp_001 = :emp for update"),
      {venda, empresa_});
  const int situacao = existe ? trava.Fields(0).AsInteger() : -1;
  trava.Close();
  // An order still being typed skips this test, since it is removed whole whatever its row says.
  if (pedido.sit_001 != kDeliveryDigitando && situacao != kDeliveryEmProcesso && situacao != kDeliveryAgendado &&
      situacao != kDeliveryEmTransito) {
    // Another station closed or cancelled the order while it was being edited:
    // its lines stay as that station left them, not as they were when the edit
    // began.
    transacao.Commit();
    DescartaEdicao();
    MostraInformacao(TextoVendaAlterada(situacao));
    return;
  }
  if (pedido.sit_001 == kDeliveryDigitando) {
    // A new order goes with its lines (their extras go with them).
    ExecutaSQLParametros(conexao_, QStringLiteral(" delete from vendaitem where ven_001=:venda and emp_001=:emp"),
                         {venda, empresa_});
    // The row goes after its lines, because a sale that still has lines cannot be deleted.
    if (existe)
      ExecutaSQLParametros(conexao_, QStringLiteral("DELETE FROM venda where ven_001 = :venda and emp_001 = :emp"),
                           {venda, empresa_});
    transacao.Commit();
    pedido = TPedidoDelivery{};
    cliente.reset();
    itens.clear();
    detalhes.clear();
    estado_ = TEstadoPedidoDelivery::Fechado;
    tem_copia_ = false;
    return;
  }
  // The three statements run under the same lock and commit, so other stations do not see the
  // order without its lines. Lines go in before extras, which refer to them; an order edited
  // without a copy is just reread.
  if (tem_copia_) {
    // The lines as they were when the edit began; deleting a line deletes its
    // extras, so the extras come back once.
    ExecutaSQLParametros(conexao_, QStringLiteral(" delete from vendaitem where ven_001=:venda and emp_001=:emp"),
                         {venda, empresa_});
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("insert into vendaitem select * from"
                                        " json_populate_recordset(null::vendaitem, cast(:linhas as json))"),
                         {copia_itens_});
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("insert into vendaitemopcional select * from"
                                        " json_populate_recordset(null::vendaitemopcional, cast(:opcionais as json))"),
                         {copia_opcionais_});
  }
  transacao.Commit();
  DescartaEdicao();
}

bool TRegrasDeliveryDetalheVenda::Excluir() {
  if (Editando() || pedido.ven_001 <= 0 || visualizar_) return false;
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão do registro? Esta ação não pode ser desfeita"), kTituloAtencao,
                      IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  // The lines are not removed first, unlike in Cancelar: the database's refusal to delete a sale
  // that has lines is what leads to the offer to inactivate it with status 3.
  try {
    TQuery q(conexao_);
    DefineSQL(q, QStringLiteral("DELETE FROM venda where ven_001 = :venda and emp_001 = :emp"));
    AtribuiParametrosPorNome(q, {{QStringLiteral("venda"), pedido.ven_001}, {QStringLiteral("emp"), empresa_}});
    q.ExecSQL();
  } catch (const EDatabaseError&) {
    // An order with lines (or used elsewhere) cannot go: it can be inactivated.
    if (PerguntaSimNao(QStringLiteral("Erro ao excluir o registro. A exclusão não é possível caso o item já tenha sido "
                                      "usado no sistema. Gostaria de inativar o item?"),
                       kTituloAtencao, IconeMensagem::Erro, BotaoPadrao::Nao))
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update venda set sit_001=3 where ven_001=:venda and emp_001=:emp"),
                           {pedido.ven_001, empresa_});
  }
  pedido = TPedidoDelivery{};
  cliente.reset();
  itens.clear();
  detalhes.clear();
  FechaProduto();
  estado_ = TEstadoPedidoDelivery::Fechado;
  return true;
}

TBotoesDelivery TRegrasDeliveryDetalheVenda::Botoes() const {
  TBotoesDelivery b;
  // Set before the view-only return, so the customer can be opened for editing even when the order
  // itself is read-only.
  b.editar_cliente = cliente.has_value();
  if (visualizar_) return b;
  // Buttons follow the state: agendar is offered both when looking and when editing, the item
  // buttons just while editing, in step with the Editando() tests in the methods behind them.
  switch (estado_) {
    case TEstadoPedidoDelivery::Fechado:
      b.novo = true;
      break;
    case TEstadoPedidoDelivery::Navegando:
      b.novo = b.editar = b.excluir = b.agendar = true;
      break;
    case TEstadoPedidoDelivery::Editando:
      b.confirmar = b.cancelar = b.inserir = b.agendar = b.vendas_anteriores = true;
      break;
  }
  return b;
}
