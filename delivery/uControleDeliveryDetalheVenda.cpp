/*
 * Runs the dialog for one delivery order: header, customer, item entry, item table, totals and
 * schedule. The order lives in regras; handlers pass input to it, and Mostra then redraws the
 * window from it. Item entry has a stage of its own: a code opens regras.produto, quantity and
 * value adjust it, and inserting turns it into a line. The constructor must build the widgets
 * before Abre loads the order and Mostra draws it, and a new order starts at the first show. Two
 * flags are shared: mostrando_ mutes field handlers during a redraw, and fechando_ lets the window
 * close without asking.
 */
#include "uControleDeliveryDetalheVenda.h"

#include "uControleDeliveryVendaAnterior.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uControleDeliveryFechamento.h"
#include "uDetalheCliente.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uVendaItemFracionado.h"

namespace {

// The order must match the header labels and the textos list in Mostra, which are filled by
// position. kColunasDlv comes last so that it equals the number of columns: Item is 0, Excluir is
// 8, so it is 9.
enum ColunaItemDelivery {
  kColDlvItem, kColDlvProduto, kColDlvTamanho, kColDlvQtde, kColDlvUnitario, kColDlvAcrescimo, kColDlvDesconto,
  kColDlvTotal, kColDlvExcluir, kColunasDlv
};

QString DinheiroDlv(double v) { return FormatoBR().FormataValor(v); }

// Gives a borrowed pointer that frmMenu still owns, or null when there is no main menu.
TServicosMenu* ServicosDlv() { return frmMenu ? frmMenu->Servicos.get() : nullptr; }

}  // namespace

// Returns null, after telling the user, when the session has no open cash register, so callers
// must test the result before showing the window. Otherwise the caller owns the dialog.
std::unique_ptr<TfrmControleDeliveryDetalheVenda> TfrmControleDeliveryDetalheVenda::Cria(
    QWidget* Sender, int id_venda, int id_cliente, const QString& tipo_venda, bool visualizar_somente,
    std::optional<TConfigDetalheVendaDelivery> config) {
  if (SessaoAtual.iIDCaixa == 0) {
    MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                     QStringLiteral("!"));
    return nullptr;
  }
  // The settings are read from the database only when the caller passes none; a given config is
  // used as it is.
  return std::unique_ptr<TfrmControleDeliveryDetalheVenda>(new TfrmControleDeliveryDetalheVenda(
      Sender, id_venda, id_cliente, tipo_venda, visualizar_somente,
      config ? *config : LeConfigDetalheVendaDelivery(ConexaoPrincipal(), SessaoAtual.iUsuario)));
}

// The config parameter is moved into regras here, so the body must read settings through
// regras.config() and not through the parameter.
TfrmControleDeliveryDetalheVenda::TfrmControleDeliveryDetalheVenda(QWidget* Sender, int id_venda_, int id_cliente_,
                                                                   const QString& tipo_venda, bool visualizar_somente,
                                                                   TConfigDetalheVendaDelivery config)
    : QDialog(Sender), id_venda(id_venda_), id_cliente(id_cliente_),
      regras(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario, SessaoAtual.iIDCaixa, std::move(config),
             tipo_venda, visualizar_somente) {
  setObjectName(QStringLiteral("frmControleDeliveryDetalheVenda"));
  setWindowTitle(QStringLiteral("Venda"));
  setModal(true);
  RegistraJanela(this);

  auto edit = [this](const char* nome, bool somenteLeitura = false) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
  };
  auto botao = [this](const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    // Qt makes push buttons inside a dialog auto-default, which lets Enter click them. With that
    // off, Enter on a button reaches keyPressEvent and moves the focus on.
    b->setAutoDefault(false);
    return b;
  };
  auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };

  pcPrincipal = new QTabWidget(this);
  pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
  tsDelivery = new QWidget(pcPrincipal);
  tsDelivery->setObjectName(QStringLiteral("tsDelivery"));
  tsAgendamento = new QWidget(pcPrincipal);
  tsAgendamento->setObjectName(QStringLiteral("tsAgendamento"));
  pcPrincipal->addTab(tsDelivery, QStringLiteral("DELIVERY"));
  pcPrincipal->addTab(tsAgendamento, QStringLiteral("AGENDAMENTO"));

  edCodigo = edit("edCodigo", true);
  edCliente = edit("edCliente");
  btBuscaCliente = botao("btBuscaCliente", QStringLiteral("..."));
  lbNomeCliente = rotulo("lbNomeCliente");
  cbTipoVenda = new QComboBox(this);
  cbTipoVenda->setObjectName(QStringLiteral("cbTipoVenda"));
  for (const auto& [texto, valor] : {std::pair{"Mesa", "M"}, {"Balcão", "B"}, {"Comanda", "C"}, {"Delivery", "D"}})
    cbTipoVenda->addItem(QString::fromUtf8(texto), QString::fromLatin1(valor));
  cbVendaOrcamento = new QComboBox(this);
  cbVendaOrcamento->setObjectName(QStringLiteral("cbVendaOrcamento"));
  cbVendaOrcamento->addItem(QStringLiteral("Venda"), 0);
  cbVendaOrcamento->addItem(QStringLiteral("Orçamento"), 2);
  edData = edit("edData", true);
  edEndereco = edit("edEndereco", true);
  edNumero = edit("edNumero", true);
  edBairro = edit("edBairro", true);
  edCEP = edit("edCEP", true);
  edCidade = edit("edCidade", true);
  edComplemento = edit("edComplemento", true);
  edReferencia = edit("edReferencia", true);
  // Without bPermiteAlterarTaxa the fee is shown but stays read-only; edTaxaEntregaExit tests that
  // same read-only state before it passes a fee on.
  edTaxaEntrega = edit("edTaxaEntrega", !regras.config().bPermiteAlterarTaxa);
  edStatus = edit("edStatus", true);
  edObservacoes = edit("edObservacoes");
  edObservacoes->setMaxLength(200);
  edNroVenda = edit("edNroVenda", true);
  edDataAgendamento = edit("edDataAgendamento");
  edHoraAgendamento = edit("edHoraAgendamento");
  // The second hour digit is optional in this mask, so "8:30" can be entered; LeCamposPedido
  // parses the hour with a single H for that reason.
  edHoraAgendamento->setInputMask(QStringLiteral("90:00;_"));
  edObsAgendamento = edit("edObsAgendamento");
  // Must equal the limit of edObservacoes: each field copies its text into the other, and a
  // shorter limit on one side would cut the copy.
  edObsAgendamento->setMaxLength(200);
  lbCompras = rotulo("lbCompras");
  lbTotalItens = rotulo("lbTotalItens");
  lbPontos = rotulo("lbPontos");
  btEditarCliente = botao("btEditarCliente", QStringLiteral("Editar Cliente"));
  ckRetiradaBalcao = new QCheckBox(QStringLiteral("Não cobrar taxa de entrega (RETIRADA NO BALCÃO)"), this);
  ckRetiradaBalcao->setObjectName(QStringLiteral("ckRetiradaBalcao"));
  edProduto = edit("edProduto");
  btBuscaProduto = botao("btBuscaProduto", QStringLiteral("..."));
  lbDescricaoProduto = rotulo("lbDescricaoProduto");
  edQtde = edit("edQtde");
  edValor = edit("edValor");
  edTotalItem = edit("edTotalItem", true);
  edObsItem = edit("edObsItem");
  edObsItem->setMaxLength(200);
  btInserir = botao("btInserir", QStringLiteral("+"));
  btInserir->setToolTip(QStringLiteral("Inserir item"));
  lbSubtotal = rotulo("lbSubtotal");
  lbTaxa = rotulo("lbTaxa");
  lbDesconto = rotulo("lbDesconto");
  lbTotal = rotulo("lbTotal");
  lbDescontoVenda = rotulo("lbDescontoVenda");
  gdItens = new QTableWidget(0, kColunasDlv, this);
  gdItens->setObjectName(QStringLiteral("gdItens"));
  gdItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Tamanho"),
                                      QStringLiteral("Qtde."), QStringLiteral("Valor Unit."),
                                      QStringLiteral("Acréscimo"), QStringLiteral("Desconto"),
                                      QStringLiteral("Valor Total"), QString()});
  gdItens->horizontalHeader()->setSectionResizeMode(kColDlvProduto, QHeaderView::Stretch);
  gdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btCancelar = botao("btCancelar", QStringLiteral("Cancelar"));
  btConfirmar = botao("btConfirmar", QStringLiteral("Confirmar"));
  btExcluir = botao("btExcluir", QStringLiteral("Excluir"));
  btEditar = botao("btEditar", QStringLiteral("Editar"));
  btNovo = botao("btNovo", QStringLiteral("Novo"));
  btAgendar = botao("btAgendar", QStringLiteral("Agendar"));
  btVendasAnteriores = botao("btVendasAnteriores", QStringLiteral("Vendas Anteriores"));

  // Page "DELIVERY".
  auto* pagina = new QGridLayout(tsDelivery);
  int linha = 0;
  // Places a label and its field on the current row, each pair taking two grid columns. With
  // coluna 1 the label goes to column 2 and the field to column 3; largura 3 would stretch that
  // field over columns 3 to 5. linha is captured by reference, so every increment between calls
  // moves the following pairs down.
  auto par = [&](const QString& texto, QWidget* w, int coluna, int largura = 1) {
    pagina->addWidget(new QLabel(texto, tsDelivery), linha, coluna * 2);
    pagina->addWidget(w, linha, coluna * 2 + 1, 1, largura);
  };
  par(QStringLiteral("Código"), edCodigo, 0);
  par(QStringLiteral("Cliente"), edCliente, 1);
  pagina->addWidget(btBuscaCliente, linha, 4);
  // The increment takes effect after row 0 has been passed, so the next pair starts on row 1.
  pagina->addWidget(lbNomeCliente, linha++, 5, 1, 3);
  par(QStringLiteral("Tipo de venda"), cbTipoVenda, 0);
  par(QStringLiteral("Venda/Orçamento"), cbVendaOrcamento, 1);
  par(QStringLiteral("Data"), edData, 2);
  ++linha;
  par(QStringLiteral("Endereço"), edEndereco, 0, 3);
  par(QStringLiteral("Número"), edNumero, 2);
  ++linha;
  par(QStringLiteral("Bairro"), edBairro, 0);
  par(QStringLiteral("CEP"), edCEP, 1);
  par(QStringLiteral("Cidade"), edCidade, 2);
  ++linha;
  par(QStringLiteral("Complemento"), edComplemento, 0);
  par(QStringLiteral("Ponto de refrência"), edReferencia, 1, 3);
  ++linha;
  par(QStringLiteral("Taxa de Entrega"), edTaxaEntrega, 0);
  par(QStringLiteral("Status"), edStatus, 1);
  par(QStringLiteral("Nro. da venda"), edNroVenda, 2);
  ++linha;
  par(QStringLiteral("Observações"), edObservacoes, 0, 5);
  // Page "AGENDAMENTO".
  auto* agenda = new QGridLayout(tsAgendamento);
  agenda->addWidget(new QLabel(QStringLiteral("DIA DO AGENDAMENTO"), tsAgendamento), 0, 0);
  agenda->addWidget(edDataAgendamento, 0, 1);
  agenda->addWidget(new QLabel(QStringLiteral("HORÁRIO"), tsAgendamento), 0, 2);
  agenda->addWidget(edHoraAgendamento, 0, 3);
  agenda->addWidget(new QLabel(QStringLiteral("OBSERVAÇÕES"), tsAgendamento), 1, 0);
  agenda->addWidget(edObsAgendamento, 1, 1, 1, 3);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcPrincipal);
  auto* clienteBox = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{lbCompras, lbTotalItens, lbPontos, btEditarCliente, ckRetiradaBalcao})
    clienteBox->addWidget(w);
  layout->addLayout(clienteBox);
  auto* entrada = new QHBoxLayout;
  entrada->addWidget(new QLabel(QStringLiteral("Produto"), this));
  entrada->addWidget(edProduto);
  entrada->addWidget(btBuscaProduto);
  entrada->addWidget(lbDescricaoProduto, 1);
  entrada->addWidget(new QLabel(QStringLiteral("Qtde."), this));
  entrada->addWidget(edQtde);
  entrada->addWidget(new QLabel(QStringLiteral("Valor"), this));
  entrada->addWidget(edValor);
  entrada->addWidget(new QLabel(QStringLiteral("Total item"), this));
  entrada->addWidget(edTotalItem);
  entrada->addWidget(new QLabel(QStringLiteral("Observações"), this));
  entrada->addWidget(edObsItem);
  entrada->addWidget(btInserir);
  layout->addLayout(entrada);
  layout->addWidget(gdItens, 1);
  auto* totais = new QHBoxLayout;
  for (QLabel* l : {lbSubtotal, lbTaxa, lbDesconto, lbTotal, lbDescontoVenda}) totais->addWidget(l);
  layout->addLayout(totais);
  layout->addWidget(new QLabel(QStringLiteral("[F2] Pesquisar produto   [F4] Opcionais no item   [F5] Observações no "
                                              "item   [F6] Finalizar venda   [F8] Pedidos anteriores   [F11] Venda "
                                              "Fracionada   [Ctrl+D] Desconto no item"),
                               this));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  // From the right: "Cancelar", "Confirmar", "Excluir", "Editar", "Novo", "Agendar", "Vendas Anteriores".
  for (QPushButton* b : {btVendasAnteriores, btAgendar, btNovo, btEditar, btExcluir, btConfirmar, btCancelar})
    botoes->addWidget(b);
  layout->addLayout(botoes);

  // The type is fixed when the caller gives it.
  const bool tipoDado = !tipo_venda.trimmed().isEmpty();
  // findData gives -1 for a type that is not in the list; max turns that into index 0, "Mesa", so
  // the combo is never left without a selection.
  cbTipoVenda->setCurrentIndex(std::max(0, cbTipoVenda->findData(regras.TipoVenda())));
  cbTipoVenda->setEnabled(!tipoDado);
  // LeCamposPedido uses the enabled state of this combo to decide whether both combos are read, so
  // the two must be enabled and disabled together.
  cbVendaOrcamento->setEnabled(!tipoDado);
  btAgendar->setVisible(regras.TipoVenda() == QLatin1String("D"));

  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btEditar, &QPushButton::clicked, this, Evento([this] { btEditarClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btVendasAnteriores, &QPushButton::clicked, this, Evento([this] { btVendasAnterioresClick(); }));
  connect(btAgendar, &QPushButton::clicked, this, Evento([this] { btAgendarClick(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { btBuscaClienteClick(); }));
  connect(btEditarCliente, &QPushButton::clicked, this, Evento([this] { btEditarClienteClick(); }));
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { btBuscaProdutoClick(); }));
  connect(btInserir, &QPushButton::clicked, this, Evento([this] { btInserirClick(); }));
  connect(edCliente, &QLineEdit::editingFinished, this, Evento([this] { edClienteExit(); }));
  connect(edProduto, &QLineEdit::editingFinished, this, Evento([this] { edProdutoExit(); }));
  connect(edQtde, &QLineEdit::editingFinished, this, Evento([this] { edQtdeExit(); }));
  connect(edValor, &QLineEdit::editingFinished, this, Evento([this] { edValorExit(); }));
  connect(edTaxaEntrega, &QLineEdit::editingFinished, this, Evento([this] { edTaxaEntregaExit(); }));
  connect(ckRetiradaBalcao, &QCheckBox::clicked, this, Evento([this] { ckRetiradaBalcaoClick(); }));
  // One note on both pages.
  connect(edObservacoes, &QLineEdit::textEdited, this, [this](const QString& t) {
    // setText does not raise textEdited, which comes from user typing alone, so these two handlers
    // cannot trigger each other in a loop.
    edObsAgendamento->setText(t);
    regras.pedido.observacao = t;
  });
  connect(edObsAgendamento, &QLineEdit::textEdited, this, [this](const QString& t) {
    edObservacoes->setText(t);
    regras.pedido.observacao = t;
  });

  // Has to come after all widgets and connections exist, because Mostra writes to nearly every one
  // of them.
  regras.Abre(id_venda);
  Mostra();
}

TfrmControleDeliveryDetalheVenda::~TfrmControleDeliveryDetalheVenda() = default;

// Reads a money or quantity field, dropping the "R$" that the formatted text may carry. Text that
// LeNumero cannot read becomes 0, so callers cannot tell it from a typed zero.
double TfrmControleDeliveryDetalheVenda::Numero(QLineEdit* e) const {
  QString t = e->text().trimmed();
  t.remove(QStringLiteral("R$"));
  return FormatoBR().LeNumero(t).value_or(0.0);
}

void TfrmControleDeliveryDetalheVenda::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt sends a show event each time the window reappears after being hidden. Without this flag a
  // second one would run FormShow again and could start another new order.
  if (mostrado_) return;
  mostrado_ = true;
  ExecutaEvento([this] { FormShow(); });
}

// A window opened with id_venda 0 starts a new order here, unless it is view-only. The focus then
// goes to the product when the order already has a customer, otherwise to the customer field.
void TfrmControleDeliveryDetalheVenda::FormShow() {
  pcPrincipal->setCurrentWidget(tsDelivery);
  if (id_venda == 0 && !regras.Visualizar()) regras.NovoPedido(id_cliente);
  Mostra();
  FocaCampo(regras.pedido.id_cliente > 0 ? edProduto : edCliente);
}

// ---- what the window shows

void TfrmControleDeliveryDetalheVenda::Mostra() {
  // Disabling a field that has the focus moves the focus away and can raise editingFinished. While
  // this flag is set the exit handlers return at once, so a redraw is not taken for user input and
  // does not call itself again.
  mostrando_ = true;
  const TPedidoDelivery& p = regras.pedido;
  const bool aberto = regras.Estado() != TEstadoPedidoDelivery::Fechado;
  // A view-only window keeps its fields locked even while regras reports an edit in progress.
  const bool editando = regras.Editando() && !regras.Visualizar();
  // With no order open the code is left blank instead of showing a number that belongs to nothing.
  edCodigo->setText(aberto ? QString::number(p.ven_001) : QString());
  edCliente->setText(p.id_cliente > 0 ? QString::number(p.id_cliente) : QString());
  edData->setText(p.data_cadastro.isValid() ? FormatoBR().FormataDataHora(p.data_cadastro) : QString());
  edTaxaEntrega->setText(DinheiroDlv(p.acrescimo));
  edStatus->setText(p.status_desc);
  edNroVenda->setText(aberto ? QString::number(p.nro_venda) : QString());
  edObservacoes->setText(p.observacao);
  edObsAgendamento->setText(p.observacao);
  edDataAgendamento->setText(p.data_agendamento.isValid() ? FormatoBR().FormataData(p.data_agendamento) : QString());
  edHoraAgendamento->setText(p.hora_agendamento.isValid() ? p.hora_agendamento.toString(QStringLiteral("HH:mm"))
                                                          : QString());
  // Maps the stored value to a list position: 2 selects index 1, "Orçamento", and any other value
  // selects index 0, "Venda". With an empty type the combo is left alone, so a redraw keeps what
  // the user picked.
  if (!regras.TipoVenda().isEmpty()) cbVendaOrcamento->setCurrentIndex(p.venda_orcamento == 2 ? 1 : 0);
  // The box means the opposite of the stored flag: it is checked when no delivery fee is charged.
  ckRetiradaBalcao->setChecked(!p.b_taxa_entrega);

  // Without a customer an empty record stands in, which clears the name and address left over from
  // the previous one.
  const TClienteDelivery c = regras.cliente.value_or(TClienteDelivery{});
  lbNomeCliente->setText(c.nome);
  edEndereco->setText(c.endereco);
  edNumero->setText(c.endereco_numero);
  edBairro->setText(c.bairro);
  edCEP->setText(c.cep);
  edCidade->setText(c.cidade);
  edComplemento->setText(c.endereco_complemento);
  edReferencia->setText(c.endereco_referencia);
  lbCompras->setText(QStringLiteral("Esta é a %1ª compra do cliente").arg(regras.cliente ? c.nro_vendas : 0));
  lbPontos->setText(QStringLiteral("O cliente possui %1 pontos").arg(regras.cliente ? c.pontos_atuais : 0));
  lbTotalItens->setText(QStringLiteral("Total de %1 itens").arg(regras.itens.size()));

  lbSubtotal->setText(QStringLiteral("SUBTOTAL ") + DinheiroDlv(p.total_itens));
  lbTaxa->setText(QStringLiteral("TAXA DE SERVIÇO/ENTREGA (+) ") + DinheiroDlv(p.acrescimo));
  lbDesconto->setText(QStringLiteral("DESCONTO (-) ") + DinheiroDlv(p.desconto));
  lbTotal->setText(QStringLiteral("TOTAL ") + DinheiroDlv(p.total_venda));
  lbDescontoVenda->setText(QStringLiteral("Desconto na venda: ") + FormatoBR().FormataNumero(p.desconto_percent, 2) +
                           QStringLiteral("% ") + DinheiroDlv(p.desconto));

  // The lines, each followed by its note and extras.
  gdItens->clearSpans();
  // The table is rebuilt from nothing on each redraw, so no row number stays valid from one call
  // of Mostra to the next.
  gdItens->setRowCount(0);
  for (const TItemDelivery& i : regras.itens) {
    const int r = gdItens->rowCount();
    gdItens->insertRow(r);
    const QStringList textos{QString::number(i.ordem_item),
                             i.descricao_item,
                             i.desc_tamanho,
                             FormatoBR().FormataQuantidade(i.qtdevenda),
                             DinheiroDlv(i.vlrvenda),
                             DinheiroDlv(i.acrescimo),
                             DinheiroDlv(i.desconto),
                             DinheiroDlv(i.valor_total)};
    // The eight texts fill columns 0 to 7 by position; column 8 is left for the delete button.
    for (int k = 0; k < textos.size(); ++k) gdItens->setItem(r, k, new QTableWidgetItem(textos[k]));
    auto* excluir = new QPushButton(QStringLiteral("X"), gdItens);
    excluir->setObjectName(QStringLiteral("btExcluirItem%1").arg(i.nro_item));
    excluir->setEnabled(editando);
    // Copies the number for the lambda, since i refers to an element of regras.itens and must not
    // be used once the loop has moved on. The item number is captured and not the row, because
    // detail rows shift the rows: if the first item has two details it fills rows 0 to 2 and the
    // second item sits on row 3.
    const int item = i.nro_item;
    connect(excluir, &QPushButton::clicked, this, Evento([this, item] { btExcluirItemClick(item); }));
    gdItens->setCellWidget(r, kColDlvExcluir, excluir);
    // Details are matched by nro_item, so their order within regras.detalhes only decides the
    // order below their own item.
    for (const TDetalheItemDelivery& d : regras.detalhes) {
      if (d.nro_item != i.nro_item) continue;
      const int s = gdItens->rowCount();
      gdItens->insertRow(s);
      // The price is added only when it is not zero, so plain notes and free extras show just
      // their text.
      gdItens->setItem(s, kColDlvProduto,
                       new QTableWidgetItem(d.valor != 0 ? d.descricao + QStringLiteral("  ") + DinheiroDlv(d.valor)
                                                         : d.descricao));
      // The span runs from column 1 over 8 - 1 = 7 columns, up to the total, and leaves the delete
      // column out of it.
      gdItens->setSpan(s, kColDlvProduto, 1, kColDlvExcluir - kColDlvProduto);
    }
  }

  const TBotoesDelivery b = regras.Botoes();
  btNovo->setEnabled(b.novo);
  btEditar->setEnabled(b.editar);
  btExcluir->setEnabled(b.excluir);
  btConfirmar->setEnabled(b.confirmar);
  btCancelar->setEnabled(b.cancelar);
  btInserir->setEnabled(b.inserir);
  btAgendar->setEnabled(b.agendar);
  // Copying earlier orders needs a known customer, so the button, and with it F8, stays off until
  // one is set.
  btVendasAnteriores->setEnabled(editando && !regras.Visualizar() && regras.cliente.has_value());
  btEditarCliente->setEnabled(b.editar_cliente);
  for (QWidget* w : std::initializer_list<QWidget*>{edCliente, btBuscaCliente, edProduto, btBuscaProduto, edObsItem,
                                                    edObservacoes, edObsAgendamento, edDataAgendamento,
                                                    edHoraAgendamento, ckRetiradaBalcao, edTaxaEntrega})
    w->setEnabled(editando);
  MostraProduto();
  mostrando_ = false;
}

// Draws the entry row from regras.produto. It does not set mostrando_ itself, and it also runs
// outside Mostra, after each step of the item entry, so that a lookup or a new quantity does not
// rebuild the whole window.
void TfrmControleDeliveryDetalheVenda::MostraProduto() {
  const bool aberto = regras.produto.has_value();
  // For a product weighed on the scale, while the scale is in use, the quantity field stays
  // disabled and the weight cannot be typed over. Both conditions are needed: with the scale
  // turned off in the settings the same product takes a typed quantity.
  const bool pesado = aberto && regras.produto->b_peso_balanca && regras.config().bUtilizaBalanca;
  edQtde->setEnabled(aberto && !pesado);
  edQtde->setReadOnly(!aberto);
  // The value field needs an open product as well as valor_editavel; edValorExit and the focus
  // choice in edProdutoExit rely on this enabled state.
  edValor->setEnabled(aberto && regras.valor_editavel);
  edValor->setReadOnly(!aberto);
  if (!aberto) {
    lbDescricaoProduto->clear();
    edQtde->clear();
    edValor->clear();
    edTotalItem->clear();
    return;
  }
  lbDescricaoProduto->setText(regras.produto->descricao);
  edQtde->setText(FormatoBR().FormataQuantidade(regras.produto->quantidade));
  edValor->setText(DinheiroDlv(regras.produto->valor_unit));
  edTotalItem->setText(DinheiroDlv(regras.produto->valor_total()));
}

// Returns the entry row to its empty state. The product is closed first because MostraProduto
// draws whatever regras still holds.
void TfrmControleDeliveryDetalheVenda::LimpaEntrada() {
  regras.FechaProduto();
  // Forgets the last code, so that the same product can be entered twice in a row and is looked up
  // again.
  codigo_lido_.clear();
  edProduto->clear();
  edObsItem->clear();
  MostraProduto();
}

// Moves the header fields into regras.pedido before an order is confirmed. It does nothing outside
// an edit or in a view-only window, so a displayed order is not altered by its own formatted text.
void TfrmControleDeliveryDetalheVenda::LeCamposPedido() {
  if (!regras.Editando() || regras.Visualizar()) return;
  regras.pedido.observacao = edObservacoes->text();
  // Empty or unreadable text gives an invalid date, which Mostra shows as blank. The hour below
  // behaves the same way: "8:30" is read and later shown as "08:30", while a blank mask gives an
  // invalid time.
  regras.pedido.data_agendamento = FormatoBR().LeData(edDataAgendamento->text()).value_or(QDate());
  const QTime hora = QTime::fromString(edHoraAgendamento->text().trimmed(), QStringLiteral("H:mm"));
  regras.pedido.hora_agendamento = hora;
  // When the caller fixed the type the combos are disabled and the values already in the order
  // stand; reading the combos could replace them with a default selection.
  if (!cbVendaOrcamento->isEnabled()) return;
  regras.pedido.venda_orcamento = cbVendaOrcamento->currentData().toInt();
  regras.pedido.tipo_venda = cbTipoVenda->currentData().toString();
}

// ---- the order

void TfrmControleDeliveryDetalheVenda::btNovoClick() {
  if (regras.Visualizar() || regras.Editando()) return;
  // Uses the customer the window was opened with, not the one of the order shown before.
  regras.NovoPedido(id_cliente);
  Mostra();
  FocaCampo(regras.pedido.id_cliente > 0 ? edProduto : edCliente);
}

void TfrmControleDeliveryDetalheVenda::btEditarClick() {
  regras.Editar();
  Mostra();
}

void TfrmControleDeliveryDetalheVenda::btExcluirClick() {
  if (regras.Excluir()) Mostra();
}

// Returns true only when the order was concluded and the window accepted. Each refusal returns
// false and leaves the window open with the order still at hand.
bool TfrmControleDeliveryDetalheVenda::btConfirmarClick() {
  if (!regras.Editando() || regras.Visualizar()) return false;
  // Must come before the check and the save, since both work on regras and not on the widgets.
  LeCamposPedido();
  switch (regras.VerificaConfirmacao()) {
    case TRegrasDeliveryDetalheVenda::TRecusaConfirmacao::SemItens: return false;
    case TRegrasDeliveryDetalheVenda::TRecusaConfirmacao::SemCliente: FocaCampo(edCliente); return false;
    case TRegrasDeliveryDetalheVenda::TRecusaConfirmacao::Nenhuma: break;
  }
  if (regras.TipoVenda() == QLatin1String("D")) {
    // The payment plan: the closing reads the order as written here, and writes
    // the discount, the total and the tax number back.
    regras.GravaPedido();
    int tag = 0;
    {
      // The closing dialog lives in its own block, so it is gone before the order is read again;
      // its Tag is copied out first. When Valida fails the dialog is not shown.
      TfrmControleDeliveryFechamento fechamento(this, regras.pedido.ven_001, false, ServicosDlv());
      if (fechamento.Valida()) ExecutaModal(fechamento);
      tag = fechamento.Tag;
    }
    // Read again even when the closing was abandoned, so regras and the window do not go on with
    // values older than the stored ones.
    regras.ReleRegistro();
    Mostra();
    if (tag != 1) return false;
  }
  regras.ConcluiConfirmacao();
  // Set before accept() so that a reject() arriving while the window closes passes without the
  // question about unsaved changes.
  fechando_ = true;
  accept();
  return true;
}

// The button drops the edit without asking and calls QDialog::reject() directly, past the question
// in PodeFechar.
void TfrmControleDeliveryDetalheVenda::btCancelarClick() {
  regras.Cancelar();
  fechando_ = true;
  QDialog::reject();
}

void TfrmControleDeliveryDetalheVenda::btAgendarClick() { pcPrincipal->setCurrentWidget(tsAgendamento); }

// Escape and the title bar's close button both end up here in Qt, so this is where an unsaved
// order holds the window open.
void TfrmControleDeliveryDetalheVenda::reject() {
  if (fechando_ || PodeFechar()) {
    fechando_ = true;
    QDialog::reject();
  }
}

// Says whether reject() may go on closing. "Não" cancels the edit and allows it. "Sim" always
// answers false: a successful confirmation has closed the window through accept(), and a refused
// one must leave it open for correction.
bool TfrmControleDeliveryDetalheVenda::PodeFechar() {
  if (!regras.Editando()) return true;
  if (regras.Visualizar()) {
    // A view-only window has nothing to save, so an edit left open in regras is dropped without a
    // question.
    regras.DescartaEdicao();
    return true;
  }
  QMessageBox caixa(QMessageBox::Question, kTituloAtencao, QStringLiteral("Esta venda não foi salva, gostaria de salvá-la?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  caixa.setObjectName(QStringLiteral("dlgSalvarVenda"));
  caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
  caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
  caixa.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
  ExecutaModal(caixa);
  // The captions were changed but the buttons keep their standard identity, which is what is
  // compared here. Escape in the box counts as Cancel and keeps the window open.
  switch (caixa.standardButton(caixa.clickedButton())) {
    case QMessageBox::Yes:
      // A confirmed entry has closed the window already.
      btConfirmarClick();
      return false;
    case QMessageBox::No:
      regras.Cancelar();
      return true;
    default:
      return false;
  }
}

// ---- customer

void TfrmControleDeliveryDetalheVenda::edClienteExit() {
  if (mostrando_ || !regras.Editando()) return;
  // Text that is not a number becomes 0. With no customer set, an empty field therefore equals the
  // stored 0 and the next line returns without a lookup.
  const int id = edCliente->text().trimmed().toInt();
  if (id == regras.pedido.id_cliente) return;
  regras.DefineCliente(id);
  Mostra();
}

void TfrmControleDeliveryDetalheVenda::btBuscaClienteClick() {
  if (!regras.Editando() || regras.Visualizar()) return;
  TfrmBuscaRegistro busca(this,
                          QStringLiteral(" select c.cli_001, c.emp_001, c.cli_002,  c.cli_012,  coalesce(c.cidade_desc,"
                                         " d.cid_002) as cidade  from clientes c  left join cidades d on"
                                         " c.cid_001=d.cid_001 "),
                          {2, 3, 4}, {QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Cidade")}, 0,
                          0, QStringLiteral(" c.sit_001=4 and c.emp_001=") + QString::number(SessaoAtual.iEmp), 0, 0,
                          false, QString());
  ExecutaModal(busca);
  // Tag 1 marks a chosen record; any other value leaves the order's customer as it was.
  if (busca.Tag != 1) return;
  regras.DefineCliente(busca.valor_retorno.toInt());
  Mostra();
  FocaCampo(edProduto);
}

void TfrmControleDeliveryDetalheVenda::btEditarClienteClick() {
  if (!regras.cliente) return;
  {
    TfrmDetalheCliente cadastro(this, regras.pedido.id_cliente);
    cadastro.btEditarClick();
    ExecutaModal(cadastro);
  }
  // The form may have changed the name or address, so the customer is read again after the form
  // has been destroyed and before the window is redrawn.
  regras.ReleCliente();
  Mostra();
}

void TfrmControleDeliveryDetalheVenda::ckRetiradaBalcaoClick() {
  if (mostrando_) return;
  // Negated because a checked box means pick-up at the counter, that is, no fee.
  regras.DefineCobraTaxa(!ckRetiradaBalcao->isChecked());
  Mostra();
}

void TfrmControleDeliveryDetalheVenda::edTaxaEntregaExit() {
  if (mostrando_ || edTaxaEntrega->isReadOnly()) return;
  regras.DefineAcrescimo(Numero(edTaxaEntrega));
  Mostra();
}

// ---- lines

void TfrmControleDeliveryDetalheVenda::edProdutoExit() {
  if (mostrando_ || !regras.Editando() || regras.Visualizar()) return;
  const QString texto = edProduto->text().trimmed();
  // The same text is skipped only while its lookup is still open. Without this test, Enter
  // followed by leaving the field would look the code up again and discard a quantity or value
  // typed meanwhile.
  if (texto.isEmpty() || (texto == codigo_lido_ && regras.busca_aberta)) return;
  codigo_lido_ = texto;
  if (!regras.SaiCodigo(texto)) {
    // A failed code whose search is still open keeps its text in the field for correction;
    // otherwise the entry is emptied.
    if (!regras.busca_aberta) {
      // Nothing to add (no quantity from the scale, an unreadable text).
      codigo_lido_.clear();
      edProduto->clear();
      edObsItem->clear();
    }
    MostraProduto();
    FocaCampo(edProduto);
    return;
  }
  // Must run before the focus is chosen, because the isEnabled() tests below read the state it
  // sets.
  MostraProduto();
  if (!regras.quantidade_informada)
    FocaCampo(edValor->isEnabled() ? edValor : edQtde);
  else
    FocaCampo(edQtde->isEnabled() ? edQtde : edValor->isEnabled() ? edValor : edObsItem);
}

void TfrmControleDeliveryDetalheVenda::edQtdeExit() {
  if (mostrando_ || !regras.produto || !edQtde->isEnabled()) return;
  const double q = Numero(edQtde);
  // An unchanged quantity is not passed on, so merely leaving the field has no effect on the
  // product. The redraw after it shows the quantity and total that regras holds.
  if (q != regras.produto->quantidade) regras.AlteraQuantidade(q);
  MostraProduto();
}

void TfrmControleDeliveryDetalheVenda::edValorExit() {
  if (mostrando_ || !regras.produto || !edValor->isEnabled()) return;
  regras.AlteraValor(Numero(edValor));
  MostraProduto();
}

// Turns the open product into an order line. On a refusal the entry row keeps its content and the
// focus goes to the field at fault; only a successful insert empties it.
void TfrmControleDeliveryDetalheVenda::btInserirClick() {
  if (!regras.Editando() || regras.Visualizar()) return;
  // What is typed in the fields counts, also when they were not left.
  edQtdeExit();
  edValorExit();
  using R = TRegrasDeliveryDetalheVenda::TRecusaInsercao;
  switch (regras.Insere(edObsItem->text())) {
    case R::Quantidade: FocaCampo(edQtde); return;
    case R::Valor: FocaCampo(edValor); return;
    case R::SemProduto:
    case R::SemBusca: FocaCampo(edProduto); return;
    case R::Nenhuma: break;
  }
  // The entry is emptied before the redraw, so Mostra does not draw the inserted product again as
  // still open.
  LimpaEntrada();
  Mostra();
  FocaCampo(edProduto);
}

// Takes the item number, not the table row. When regras removes nothing, the window and a
// half-typed entry stay as they are; after a removal the entry is emptied too.
void TfrmControleDeliveryDetalheVenda::btExcluirItemClick(int nro_item) {
  if (!regras.ExcluiLinha(nro_item)) return;
  LimpaEntrada();
  Mostra();
  FocaCampo(edProduto);
}

void TfrmControleDeliveryDetalheVenda::btBuscaProdutoClick() {
  if (!regras.Editando() || regras.Visualizar()) return;
  FocaCampo(edProduto);
  TfrmBuscaRegistro busca(this,
                          QStringLiteral(" SELECT MAT.MAT_001,  MAT.MAT_004,  MAT.MAT_003,  CAT.CAT_002,  UNI.UNI_002, "
                                         " MAT.MAT_008  FROM MATERIAIS MAT  LEFT OUTER JOIN UNIDADES UNI ON"
                                         " (UNI.EMP_001 = MAT.EMP_001) AND (UNI.UNI_001 = MAT.UNI_001)  LEFT OUTER JOIN"
                                         " CATEGORIA CAT ON (CAT.EMP_001 = MAT.EMP_001) AND (CAT.CAT_001 ="
                                         " MAT.CAT_001)"),
                          {1, 2, 3, 4, 5},
                          {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"),
                           QStringLiteral("Unidade"), QStringLiteral("Preço")},
                          1, 1, QStringLiteral(" mat.sit_001=4 and MAT.emp_001=") + QString::number(SessaoAtual.iEmp),
                          800, 500, false, QString());
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  // setText does not raise editingFinished, so the lookup has to be called by hand.
  edProduto->setText(busca.valor_retorno.toString());
  // Moving on to the quantity looks the code up.
  edProdutoExit();
}

void TfrmControleDeliveryDetalheVenda::FracionadoClick() {
  if (!regras.Editando() || regras.Visualizar()) return;
  const TConfigDetalheVendaDelivery& c = regras.config();
  // The unit value can be changed in the composition only when the general setting and the user's
  // own permission both allow it.
  TfrmVendaItemFracionado composicao(this, c.bAlteraValorUnitarioItem && c.bAlteraValorUnitarioItemUsuario,
                                     c.bFracionadoMaiorValor, c.bExige70pcFracionadoCatDiffComanda,
                                     QStringLiteral("D"));
  ExecutaModal(composicao);
  if (composicao.Tag != 1) return;
  // composicao must still be alive here, as the parts are taken straight from its Regras.
  regras.InsereFracionado(composicao.Regras.cdsItens);
  Mostra();
}

void TfrmControleDeliveryDetalheVenda::btVendasAnterioresClick() {
  if (!regras.Editando() || !regras.cliente) return;
  std::vector<ItemVenda> itens, fracionados;
  {
    // Cria can return null, in which case nothing is copied.
    auto dlg = TfrmControleDeliveryVendaAnterior::Cria(this, regras.pedido.id_cliente, regras.pedido.ven_001);
    if (!dlg) return;
    ExecutaModal(*dlg);
    if (dlg->Tag != 1) return;
    // The selections are copied out because the dialog and its lists are destroyed at the end of
    // this block, before CopiaVendasAnteriores uses them.
    itens = dlg->ItensSelecionados;
    fracionados = dlg->ItensSelecionadosFracionados;
  }
  regras.CopiaVendasAnteriores(itens, fracionados);
  Mostra();
}

void TfrmControleDeliveryDetalheVenda::keyPressEvent(QKeyEvent* e) {
  const bool livre = !regras.Visualizar();
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // In the product field Enter looks the code up, and edProdutoExit decides where the focus
      // goes. Elsewhere Enter moves to the next field. Neither case reaches QDialog, whose own
      // Enter handling would look for a default button to click.
      if (focusWidget() == edProduto) {
        edProdutoExit();
        return;
      }
      focusNextChild();
      return;
    case Qt::Key_F2:
      if (livre) ExecutaEvento([this] { btBuscaProdutoClick(); });
      return;
    case Qt::Key_F6:
      // The shortcut follows the button, so F6 cannot confirm in a state where Botoes() has turned
      // "Confirmar" off.
      if (livre && btConfirmar->isEnabled()) ExecutaEvento([this] { btConfirmarClick(); });
      return;
    case Qt::Key_F11:
      if (livre) ExecutaEvento([this] { FracionadoClick(); });
      return;
    case Qt::Key_F8:
      // "Vendas Anteriores" only while its button is enabled.
      if (btVendasAnteriores->isEnabled()) ExecutaEvento([this] { btVendasAnterioresClick(); });
      return;
    default:
      break;
  }
  // Keys not handled above go on to QDialog, which is what keeps Escape closing the window through
  // reject().
  QDialog::keyPressEvent(e);
}
