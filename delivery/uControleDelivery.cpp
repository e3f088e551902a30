/*
 * Builds and runs the desk's dialog: customers on the left, orders on the right, with mouse clicks
 * and function keys leading to the same handlers. Both grids are views over vectors: a customer
 * row indexes clientes directly, while an order row goes through visiveis into pedidos, so a
 * vector and its grid have to be changed together. AtualizaPedidos reloads the orders from the
 * database, whereas SelecionaAba and the text filter redraw what is already loaded. Order handlers
 * take what they need from the current order, open a modal form, and then reload. A 30 s timer
 * also reloads while such a form is open, so pointers into pedidos must not be kept across one.
 */
#include "uControleDelivery.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuBase.h"
#include "uBuscaRegistro.h"
#include "uConfiguracao.h"
#include "uControleDeliveryDetalheVenda.h"
#include "uControleDeliveryFechamento.h"
#include "uControleDeliveryFinaliza.h"
#include "uControleDeliverySelecaoEntregador.h"
#include "uControleIFOOD.h"
#include "uDetalheCliente.h"
#include "uEnviaEmail.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"
#include "uIFoodMonitor.h"
#include "uIdentificadorChamada.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uQueryCadastro.h"
#include "uReimprimirCancelarCupom.h"
#include "uTravaVenda.h"

namespace {

// Serves both as the first window title and as the base text from which the IFood monitor composes
// later titles.
const QString kTituloControleDelivery = QStringLiteral("Controle de Delivery");

// How many times a marketplace status is tried (each with a new token) before
// the desk gives up and says so.
constexpr int kTentativasIFoodMonitor = 3;

// The order here is a contract: the header labels in the constructor and the textos array in
// MostraPedidos follow it by position. A new column needs its entry at the same place in all
// three, ahead of kPedColunas, which counts them.
enum ColunaPedidoMonitor { kPedVenda, kPedCliente, kPedEntregador, kPedData, kPedHora, kPedSaida, kPedTempo,
                           kPedBalcao, kPedValor, kPedDataAgenda, kPedHorario, kPedObservacao, kPedBairro,
                           kPedColunas };

// The columns each tab shows.
const std::array<std::vector<int>, 3> kColunasAbaMonitor = {{
    {kPedVenda, kPedCliente, kPedData, kPedHora, kPedTempo, kPedBalcao, kPedBairro},
    {kPedVenda, kPedCliente, kPedEntregador, kPedData, kPedHora, kPedSaida},
    {kPedVenda, kPedCliente, kPedTempo, kPedBalcao, kPedDataAgenda, kPedHorario, kPedObservacao},
}};

// Shared by the order rows and the colour legend, so the two can't drift apart.
QColor CorFundoMonitor(TCorPedido c) {
  switch (c) {
    case TCorPedido::Azul: return QColor(0x87, 0xce, 0xfa);
    case TCorPedido::Vermelho: return QColor(0xff, 0x80, 0x80);
    case TCorPedido::Amarelo: return QColor(0xff, 0xff, 0x80);
    case TCorPedido::Verde: return QColor(0x90, 0xee, 0x90);
    // Leaves the switch for the light grey below, which also covers a value outside the listed
    // cases.
    case TCorPedido::Zebra2: break;
  }
  return QColor(0xf5, 0xf5, 0xf5);
}

}  // namespace

// Checks the user's right first and the cash register second, so a user without access gets no
// message about the register. Callers must test the result for null.
std::unique_ptr<TfrmControleDelivery> TfrmControleDelivery::Cria(QWidget* Sender, TServicosMenu& servicos) {
  // Stays false when the query finds no row, so an unknown user is refused as well.
  bool acesso = false;
  {
    // The inner block ends the query before a refusal can put a message on screen.
    TQuery q(servicos.Conexao);
    if (AbreSQL(q, QStringLiteral("select b_acesso_venda_delivery from usuarios where usu_001=:usuario"),
                {SessaoAtual.iUsuario}))
      acesso = q.Fields(0).AsBoolean();
  }
  // The refusal arrives as EAbort and becomes an empty result here; another kind of exception goes
  // on to the caller.
  try {
    servicos.VerificaPermissaoAcesso(acesso);
  } catch (const EAbort&) {
    return nullptr;
  }
  if (SessaoAtual.iIDCaixa == 0) {
    MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                     QStringLiteral("!"));
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique and makes this function the way
  // in.
  return std::unique_ptr<TfrmControleDelivery>(new TfrmControleDelivery(Sender, servicos));
}

// Works in stages that depend on each other: widgets, connections, settings, first load of the
// orders, the IFood monitor, and last the refresh timer.
TfrmControleDelivery::TfrmControleDelivery(QWidget* Sender, TServicosMenu& servicos)
    : QDialog(Sender), servicos_(servicos) {
  setObjectName(QStringLiteral("frmControleDelivery"));
  setWindowTitle(kTituloControleDelivery);
  setWindowState(Qt::WindowMaximized);
  // Stored as a function, not as an account, so the account is looked up at the moment each e-mail
  // goes out.
  ContaEmail = [] { return ContaEmailSessao(); };

  auto botao = [this](const char* nome, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(nome));
    // Without focus on the buttons, a click leaves the keyboard where it was, for example on the
    // customer grid, where Enter starts an order.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(nome));
    return l;
  };

  // Left side: the customer of the call.
  btNovoCliente = botao("btNovoCliente", QStringLiteral("NOVO CLIENTE (F5)"));
  btEditarCliente = botao("btEditarCliente", QStringLiteral("EDITAR CLIENTE (F4)"));
  btConsultarFrete = botao("btConsultarFrete", QStringLiteral("CONSULTAR FRETE (F1)"));
  edTelefone = new QLineEdit(this);
  edTelefone->setObjectName(QStringLiteral("edTelefone"));
  // Digits only, for what is typed. The pattern also accepts an empty text, so Enter in the empty
  // field still emits returnPressed and starts a search.
  edTelefone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edTelefone));
  edNome = new QLineEdit(this);
  edNome->setObjectName(QStringLiteral("edNome"));
  grdClientes = new QTableWidget(this);
  grdClientes->setObjectName(QStringLiteral("grdClientes"));
  grdClientes->setColumnCount(2);
  grdClientes->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Telefone")});
  grdClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdClientes->setSelectionMode(QAbstractItemView::SingleSelection);
  grdClientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdClientes->horizontalHeader()->setStretchLastSection(true);
  lbEndereco = rotulo("lbEndereco");
  lbBairro = rotulo("lbBairro");
  lbNumero = rotulo("lbNumero");
  lbCidade = rotulo("lbCidade");
  lbCEP = rotulo("lbCEP");
  lbComplemento = rotulo("lbComplemento");
  lbTelefone = rotulo("lbTelefone");
  lbTelefone2 = rotulo("lbTelefone2");
  lbCelular = rotulo("lbCelular");
  lbCredito = rotulo("lbCredito");
  gbIdentificadorChamada = new QGroupBox(this);
  gbIdentificadorChamada->setObjectName(QStringLiteral("gbIdentificadorChamada"));
  lbIdentificadorChamada = new QLabel(QStringLiteral("AGUARDANDO CHAMADA"), gbIdentificadorChamada);
  lbIdentificadorChamada->setObjectName(QStringLiteral("lbIdentificadorChamada"));
  (new QVBoxLayout(gbIdentificadorChamada))->addWidget(lbIdentificadorChamada);

  auto* esquerda = new QVBoxLayout;
  auto* botoesCliente = new QHBoxLayout;
  for (QPushButton* b : {btNovoCliente, btEditarCliente, btConsultarFrete}) botoesCliente->addWidget(b);
  esquerda->addLayout(botoesCliente);
  auto* busca = new QGridLayout;
  busca->addWidget(new QLabel(QStringLiteral("TELEFONE (F2)"), this), 0, 0);
  busca->addWidget(edTelefone, 0, 1);
  busca->addWidget(new QLabel(QStringLiteral("NOME (F3)"), this), 1, 0);
  busca->addWidget(edNome, 1, 1);
  esquerda->addLayout(busca);
  esquerda->addWidget(grdClientes, 1);
  esquerda->addWidget(new QLabel(QStringLiteral("SELECIONE O CLIENTE E TECLE ENTER PARA INICIAR O DELIVERY"), this));
  auto* endereco = new QGridLayout;
  const std::pair<const char*, QLabel*> campos[] = {
      {"ENDEREÇO", lbEndereco}, {"BAIRRO", lbBairro},         {"NÚMERO", lbNumero},
      {"CIDADE", lbCidade},     {"CEP", lbCEP},               {"COMPLEMENTO", lbComplemento},
      {"TELEFONE", lbTelefone}, {"TELEFONE 2", lbTelefone2}, {"CELULAR", lbCelular},
      {"CRÉDITO DO CLIENTE:", lbCredito}};
  // Caption and value share one grid row; the counter moves on only in the second addWidget.
  // ENDEREÇO takes row 0, BAIRRO row 1, and so on.
  int linha = 0;
  for (const auto& [caption, l] : campos) {
    endereco->addWidget(new QLabel(QString::fromUtf8(caption), this), linha, 0);
    endereco->addWidget(l, linha++, 1);
  }
  esquerda->addLayout(endereco);
  esquerda->addWidget(gbIdentificadorChamada);

  // Right side: the orders.
  const char* nomesAbas[] = {"rbEmProcesso", "rbEmTransito", "rbEmAgendamento"};
  // The button ids 0 to 2 are the tab numbers used by aba, kColunasAbaMonitor and kSituacoesAbas,
  // so idClicked can hand its id straight to SelecionaAba.
  auto* grupoAbas = new QButtonGroup(this);
  auto* abas = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    rbAbas[size_t(i)] = new QRadioButton(this);
    rbAbas[size_t(i)]->setObjectName(QLatin1String(nomesAbas[i]));
    grupoAbas->addButton(rbAbas[size_t(i)], i);
    abas->addWidget(rbAbas[size_t(i)]);
  }
  edBuscaCliente = new QLineEdit(this);
  edBuscaCliente->setObjectName(QStringLiteral("edBuscaCliente"));
  edBuscaCliente->setPlaceholderText(QStringLiteral("Buscar cliente"));
  grdPedidos = new QTableWidget(this);
  grdPedidos->setObjectName(QStringLiteral("grdPedidos"));
  grdPedidos->setColumnCount(kPedColunas);
  // Two columns are headed "Data": the order's own date and the scheduled date. No tab shows both,
  // so the repeated caption doesn't confuse on screen.
  grdPedidos->setHorizontalHeaderLabels(
      {QStringLiteral("Venda"), QStringLiteral("Cliente"), QStringLiteral("Entregador"), QStringLiteral("Data"),
       QStringLiteral("Hora Pedido"), QStringLiteral("Hora Saída"), QStringLiteral("T. de Pedido"),
       QStringLiteral("Balcão"), QStringLiteral("Valor"), QStringLiteral("Data"), QStringLiteral("Horário"),
       QStringLiteral("Observação"), QStringLiteral("BAIRRO")});
  grdPedidos->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdPedidos->setSelectionMode(QAbstractItemView::SingleSelection);
  grdPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* legenda = new QHBoxLayout;
  for (const auto& [texto, cor] : {std::pair{"Acima de 45 min.", TCorPedido::Vermelho},
                                   std::pair{"30 a 45 minutos", TCorPedido::Amarelo},
                                   std::pair{"15 a 30 minutos", TCorPedido::Verde},
                                   std::pair{"Até 15 minutos", TCorPedido::Zebra2},
                                   std::pair{"Retirada no balcão", TCorPedido::Azul}}) {
    auto* l = new QLabel(QString::fromUtf8(texto), this);
    // A QLabel doesn't paint its palette's Window colour by itself; without this the legend would
    // show no colours.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, CorFundoMonitor(cor));
    l->setPalette(p);
    legenda->addWidget(l);
  }
  btReimprimir = botao("btReimprimir", QStringLiteral("Reimprimir (F10)"));
  btConfirmarSaida = botao("btConfirmarSaida", QStringLiteral("Confirmar saída(F7)"));
  btAlterar = botao("btAlterar", QStringLiteral("Alterar  (F11)"));
  btVisualizar = botao("btVisualizar", QStringLiteral("Visualizar(F12)"));
  btCancelarDelivery = botao("btCancelarDelivery", QStringLiteral("Cancelar Delivery (F8)"));
  btFinalizar = botao("btFinalizar", QStringLiteral("Finalizar(F6)"));
  btSair = botao("btSair", QStringLiteral("SAIR (F9)"));
  btConsultarIFood = botao("btConsultarIFood", QStringLiteral("Consultar IFOOD"));
  auto* acoes = new QHBoxLayout;
  for (QPushButton* b : {btReimprimir, btConfirmarSaida, btAlterar, btVisualizar, btCancelarDelivery, btFinalizar,
                         btConsultarIFood, btSair})
    acoes->addWidget(b);
  auto* direita = new QVBoxLayout;
  direita->addLayout(abas);
  direita->addWidget(edBuscaCliente);
  direita->addWidget(grdPedidos, 1);
  direita->addLayout(legenda);
  direita->addLayout(acoes);
  auto* principal = new QHBoxLayout(this);
  principal->addLayout(esquerda, 2);
  principal->addLayout(direita, 5);

  connect(btNovoCliente, &QPushButton::clicked, this, Evento([this] { btNovoClienteClick(); }));
  connect(btEditarCliente, &QPushButton::clicked, this, Evento([this] { btEditarClienteClick(); }));
  connect(btConsultarFrete, &QPushButton::clicked, this, Evento([this] { btConsultarFreteClick(); }));
  connect(btReimprimir, &QPushButton::clicked, this, Evento([this] { btReimprimirClick(); }));
  connect(btConfirmarSaida, &QPushButton::clicked, this, Evento([this] { btConfirmarSaidaClick(); }));
  connect(btAlterar, &QPushButton::clicked, this, Evento([this] { btAlterarClick(); }));
  connect(btVisualizar, &QPushButton::clicked, this, Evento([this] { btVisualizarClick(); }));
  connect(btCancelarDelivery, &QPushButton::clicked, this, Evento([this] { btCancelarDeliveryClick(); }));
  connect(btFinalizar, &QPushButton::clicked, this, Evento([this] { btFinalizarClick(); }));
  connect(btConsultarIFood, &QPushButton::clicked, this, Evento([this] { btConsultarIFoodClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::close);
  // idClicked is emitted for a user's click, not for setChecked, so SelecionaAba can check the
  // button itself without being called again.
  connect(grupoAbas, &QButtonGroup::idClicked, this, Evento([this](int id) { SelecionaAba(id); }));
  connect(edTelefone, &QLineEdit::returnPressed, this,
          Evento([this] { BuscaCLiente(QLatin1Char('T'), edTelefone->text().trimmed()); }));
  connect(edNome, &QLineEdit::returnPressed, this,
          Evento([this] { BuscaCLiente(QLatin1Char('N'), edNome->text().trimmed()); }));
  // The filter is applied on Enter, not at each key. Since MostraPedidos reads the field itself,
  // text typed but not yet confirmed also takes effect at the next reload or tab change.
  connect(edBuscaCliente, &QLineEdit::returnPressed, this, Evento([this] { edBuscaClienteEnter(); }));
  connect(grdClientes, &QTableWidget::itemSelectionChanged, this, Evento([this] { MostraCliente(); }));
  // The 0 stands for "the customer selected in the grid", as in keyPressEvent.
  connect(grdClientes, &QTableWidget::cellDoubleClicked, this, Evento([this] { CriaVendaDelivery(0); }));
  connect(grdPedidos, &QTableWidget::cellDoubleClicked, this, Evento([this] { btVisualizarClick(); }));

  tmAtualiza = new QTimer(this);
  tmAtualiza->setObjectName(QStringLiteral("tmAtualiza"));
  tmAtualiza->setInterval(30000);
  connect(tmAtualiza, &QTimer::timeout, this, Evento([this] { AtualizaPedidos(); }));
  tmIdChamada = new QTimer(this);
  tmIdChamada->setObjectName(QStringLiteral("tmIdChamada"));
  // The line is read a few times a second: a call's text arrives within one
  // reading and the box changes while the phone still rings.
  tmIdChamada->setInterval(250);
  connect(tmIdChamada, &QTimer::timeout, this, Evento([this] { ComPortRxChar(); }));

  // Must be read before the next call, which uses it to decide whether the caller-ID box is shown
  // and the line opened.
  bUtilizaIDChamada = LerConfigLogico(QStringLiteral("CKUTILIZAIDCHAMADA"), false);
  IniciaIdentificadorChamada();
  rbAbas[0]->setChecked(true);
  b_exige_envio_email = LerConfigLogico(QStringLiteral("ckEnviar_email_informando_situacao_pedido"), false);
  // Loads the orders before the tab is chosen: SelecionaAba reads nothing from the database and
  // would otherwise draw an empty list.
  AtualizaPedidos();
  SelecionaAba(0);

  IFood = std::make_unique<TIFoodMonitor>(LerConfiguracaoIFood(), this);
  bUtilizaIFood = IFood->bUtilizaIFood;
  btConsultarIFood->setVisible(bUtilizaIFood);
  // The flag in the signal is ignored because the monitor builds the whole title from its own
  // state. The monitor is also the sender, so the pointer is valid whenever this runs.
  connect(IFood.get(), &TIFoodMonitor::PendenciaAlterada, this,
          [this](bool) { setWindowTitle(IFood->Titulo(kTituloControleDelivery)); });
  // Started last, when all that a reload touches exists. The orders were loaded above, so the
  // first tick can wait its 30 s.
  tmAtualiza->start();
}

// Defined here and not in the header because the unique_ptr members need the complete
// TIdentificadorChamada and TIFoodMonitor, which the header only declares. Those members go before
// the QDialog base destroys the child widgets.
TfrmControleDelivery::~TfrmControleDelivery() = default;

// ---- Caller ID -----------------------------------------------------------------

void TfrmControleDelivery::IniciaIdentificadorChamada() {
  // With caller ID switched off the box is hidden, IdChamada stays null and its timer never
  // starts.
  gbIdentificadorChamada->setVisible(bUtilizaIDChamada);
  if (!bUtilizaIDChamada) return;
  TParametrosIdChamada p;
  // Without saved settings the line is 9600 baud, 8 data bits, 1 stop bit, no parity and no flow
  // control. The port alone falls back to an empty text.
  p.Baud = LerConfigTexto(QStringLiteral("CBBAUDIDCHAMADA"), QStringLiteral("9600"));
  p.DataBits = LerConfigTexto(QStringLiteral("CBDATABIDCHAMADA"), QStringLiteral("8"));
  p.StopBits = LerConfigTexto(QStringLiteral("CBSTOPIDCHAMADA"), QStringLiteral("1"));
  p.Paridade = LerConfigTexto(QStringLiteral("CBPARIDADEIDCHAMADA"), QStringLiteral("None"));
  p.Fluxo = LerConfigTexto(QStringLiteral("CBFLOWCONTROLIDCHAMADA"), QStringLiteral("None"));
  p.Porta = LerConfigTexto(QStringLiteral("EDPORTAIDCHAMADA"), QString());
  bIgnoraDDDIDchamada = LerConfigLogico(QStringLiteral("CKIGNORADDDIDCHAMADA"), false);
  IdChamada = std::make_unique<TIdentificadorChamada>();
  // A port that fails to open costs the caller ID, not the desk. The timer starts only after Abre
  // returns, so after a failure the line is not polled and the warning appears once.
  try {
    IdChamada->Abre(p);
    tmIdChamada->start();
  } catch (const std::exception& e) {
    MostraAviso(QStringLiteral("Erro ao iniciar o identificador de chamada! Detalhes:%1%2")
                    .arg(QStringLiteral("\n"), QString::fromUtf8(e.what())));
  }
}

void TfrmControleDelivery::ComPortRxChar() {
  // Makes a direct call harmless when caller ID is off or the line did not open.
  if (!IdChamada || !IdChamada->Aberto()) return;
  const QString recebido = IdChamada->Le();
  if (recebido.isEmpty()) return;
  // Devices that end each report with a line break may send two in one reading.
  for (const QString& linha : recebido.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
    RecebeChamada(linha);
}

void TfrmControleDelivery::RecebeChamada(const QString& recebido) {
  // A text that InterpretaChamada doesn't recognise as a call is dropped, leaving the last call on
  // display.
  const TChamadaIdentificada c = InterpretaChamada(recebido, bIgnoraDDDIDchamada);
  if (!c.valida) return;
  telefone_itentificado = c.numero;
  // A private call is displayed but starts no search, and it clears the flag, so
  // btNovoClienteClick won't put its text in the phone field.
  bTelefoneIdentificado = !c.privado;
  lbIdentificadorChamada->setText(QStringLiteral("CHAMADA IDENTIFICADA\n") + c.numero);
  if (bTelefoneIdentificado) BuscaCLiente(QLatin1Char('T'), c.numero);
}

// ---- Customers -----------------------------------------------------------------

void TfrmControleDelivery::BuscaCLiente(QChar tipo, const QString& filtro) {
  // Used for the wording of the question below; a tipo other than T, in either case, is worded as
  // a customer search.
  const bool telefone = tipo.toUpper() == QLatin1Char('T');
  // Replaces the whole list, so pointers from ClienteAtual end here. MostraClientes must follow at
  // once to bring the grid's rows back in line with it.
  clientes = BuscaClientesDelivery(ConexaoPrincipal(), SessaoAtual.iEmp, tipo, filtro);
  MostraClientes();
  if (clientes.empty()) {
    if (PerguntaSimNao(QStringLiteral("%1 não encontrado, gostaria de cadastrar?")
                           .arg(telefone ? QStringLiteral("Telefone") : QStringLiteral("Cliente"))))
      btNovoClienteClick();
    return;
  }
  // Enter starts an order only while this grid has the focus, so after a successful search a
  // second Enter takes the first customer.
  grdClientes->setFocus();
}

void TfrmControleDelivery::MostraClientes() {
  // Row i shows clientes[i]; ClienteAtual relies on that, so the grid must not be sorted on its
  // own.
  grdClientes->setRowCount(int(clientes.size()));
  for (int i = 0; i < int(clientes.size()); ++i) {
    grdClientes->setItem(i, 0, new QTableWidgetItem(clientes[size_t(i)].nome));
    grdClientes->setItem(i, 1, new QTableWidgetItem(clientes[size_t(i)].telefone1));
  }
  if (!clientes.empty()) grdClientes->selectRow(0);
  // Called directly because the selection signal isn't enough: an empty list selects nothing, and
  // reselecting a row already selected emits no change, yet the address must be that of the new
  // list.
  MostraCliente();
}

// Falls back to the first customer when no valid row is current: with three customers and row -1
// it returns clientes[0]. Null therefore means an empty list. The pointer lasts until clientes is
// next changed.
const TClienteMonitor* TfrmControleDelivery::ClienteAtual() const {
  const int r = grdClientes->currentRow();
  if (r < 0 || r >= int(clientes.size())) return clientes.empty() ? nullptr : &clientes.front();
  return &clientes[size_t(r)];
}

void TfrmControleDelivery::MostraCliente() {
  const TClienteMonitor* c = ClienteAtual();
  // A blank customer stands in when there is none, so the labels are emptied instead of keeping
  // the previous address.
  const TClienteMonitor vazio;
  const TClienteMonitor& v = c ? *c : vazio;
  lbEndereco->setText(v.endereco);
  lbBairro->setText(v.bairro);
  lbNumero->setText(v.endereco_numero);
  lbCidade->setText(v.cidade);
  lbCEP->setText(v.cep);
  lbComplemento->setText(v.complemento);
  lbTelefone->setText(v.telefone1);
  lbTelefone2->setText(v.telefone2);
  lbCelular->setText(v.celular1);
  // Without a customer the credit is left blank, not shown as a zero amount.
  lbCredito->setText(c ? FormatoBR().FormataNumero(v.credito_cliente, 2) : QString());
}

void TfrmControleDelivery::CriaVendaDelivery(int id_cliente) {
  // A call with 0 takes the selected customer and does nothing when the list is empty;
  // btNovoClienteClick passes the id of a customer just registered, who needn't be in the list.
  if (id_cliente == 0) {
    const TClienteMonitor* c = ClienteAtual();
    if (!c) return;
    id_cliente = c->cli_001;
  }
  // The answers are taken in order: a customer that doesn't exist ends it silently, a refusal is
  // shown and ends it, and a question lets the operator decide.
  const TVerificacaoNovaVenda v = VerificaNovaVendaDelivery(ConexaoPrincipal(), SessaoAtual.iEmp, id_cliente);
  if (!v.existe) return;
  if (!v.recusa.isEmpty()) {
    MostraInformacao(v.recusa);
    return;
  }
  if (!v.pergunta.isEmpty() && !PerguntaSimNao(v.pergunta)) return;
  {
    // Sale 0 with a customer id opens a new order; AbreEditor passes the reverse, a sale id and
    // customer 0. The block destroys the form before the list is reloaded.
    auto frm = TfrmControleDeliveryDetalheVenda::Cria(this, 0, id_cliente, QStringLiteral("D"), false);
    if (frm) ExecutaModal(*frm);
  }
  // From here on the desk is made ready for the next call, even if the form was refused or closed
  // without an order. Clearing clientes before MostraClientes empties the grid and the address
  // together.
  AtualizaPedidos();
  edTelefone->clear();
  edNome->clear();
  clientes.clear();
  MostraClientes();
  edTelefone->setFocus();
}

void TfrmControleDelivery::btNovoClienteClick() {
  // Declared outside the block because the form, and its query with it, is gone by the time the id
  // is used.
  int novo = 0;
  {
    TfrmDetalheCliente cadastro(this, 0);
    // An identified caller's number takes precedence; what was typed in the search fields is
    // carried over only when there is none.
    if (bUtilizaIDChamada && bTelefoneIdentificado) {
      cadastro.edTelefone1->setText(telefone_itentificado);
    } else if (!edTelefone->text().isEmpty() || !edNome->text().isEmpty()) {
      cadastro.edTelefone1->setText(edTelefone->text());
      cadastro.edNome->setText(edNome->text());
    }
    ExecutaModal(cadastro);
    // Read only while the form's query is open; otherwise novo stays 0 and no order is started.
    if (cadastro.qrDetalhe->Active()) novo = cadastro.qrDetalhe->Value(QStringLiteral("cli_001")).toInt();
  }
  if (novo > 0) {
    // A customer just registered goes straight on to a new order, without a search in between.
    CriaVendaDelivery(novo);
  } else if (!clientes.empty()) {
    // Repeats the search by phone if that field has text, else by name. It queries directly and
    // not through BuscaCLiente, which would offer registration again on an empty result and lead
    // back here.
    const QString t = edTelefone->text().trimmed(), n = edNome->text().trimmed();
    clientes = BuscaClientesDelivery(ConexaoPrincipal(), SessaoAtual.iEmp,
                                     t.isEmpty() ? QLatin1Char('N') : QLatin1Char('T'), t.isEmpty() ? n : t);
    MostraClientes();
  }
}

void TfrmControleDelivery::btEditarClienteClick() {
  const TClienteMonitor* c = ClienteAtual();
  if (!c) return;
  // The id is copied because clientes is replaced further down, which ends the pointer c.
  const int id = c->cli_001;
  {
    TfrmDetalheCliente cadastro(this, id);
    // Puts the form in edit mode before it is shown.
    cadastro.btEditarClick();
    ExecutaModal(cadastro);
  }
  // Taken before MostraClientes, which selects row 0. It is the row position that is restored, not
  // the customer's id, and only if the new list still reaches that far.
  const int linha = grdClientes->currentRow();
  const QString t = edTelefone->text().trimmed(), n = edNome->text().trimmed();
  clientes = BuscaClientesDelivery(ConexaoPrincipal(), SessaoAtual.iEmp,
                                   t.isEmpty() ? QLatin1Char('N') : QLatin1Char('T'), t.isEmpty() ? n : t);
  MostraClientes();
  if (linha >= 0 && linha < int(clientes.size())) grdClientes->selectRow(linha);
}

void TfrmControleDelivery::btConsultarFreteClick() {
  // A lookup only: the chosen row is not used afterwards. The 2 and 3 count the selected fields
  // from zero, so bai_002 appears as Bairro and bai_003 as Taxa de entrega, limited to the
  // session's company.
  TfrmBuscaRegistro busca(this, QStringLiteral(" select bai_001, emp_001, bai_002, bai_003 from bairro "), {2, 3},
                          {QStringLiteral("Bairro"), QStringLiteral("Taxa de entrega")}, 0, 0,
                          QStringLiteral(" sit_001=4 and emp_001= ") + QString::number(SessaoAtual.iEmp), 0, 0,
                          false, QString());
  ExecutaModal(busca);
}

// ---- Orders --------------------------------------------------------------------

void TfrmControleDelivery::AtualizaPedidos() {
  const TPedidoMonitor* atual = PedidoAtual();
  // The id is saved, not the pointer, because the next line replaces pedidos. If order 120 was on
  // row 3 and a new one now precedes it, 120 is selected again on row 4.
  const int manter = atual ? atual->id_venda : 0;
  pedidos = LePedidosMonitor(ConexaoPrincipal(), SessaoAtual.iEmp);
  const auto titulos = TitulosAbas(ConexaoPrincipal(), SessaoAtual.iEmp);
  for (size_t i = 0; i < 3; ++i) rbAbas[i]->setText(titulos[i]);
  MostraPedidos();
  // An order that has left the tab or the filter isn't found, and the grid then keeps whatever row
  // it has.
  if (manter) SelecionaPedido(manter);
}

void TfrmControleDelivery::SelecionaAba(int indice) {
  // An index outside 0 to 2 is ignored, since it is used below to index the three-element arrays.
  if (indice < 0 || indice > 2) return;
  aba = indice;
  rbAbas[size_t(indice)]->setChecked(true);
  for (int c = 0; c < kPedColunas; ++c) {
    const auto& v = kColunasAbaMonitor[size_t(aba)];
    // All columns exist in every tab and are merely hidden, so the column numbers stay the same
    // and MostraPedidos can fill each row alike.
    grdPedidos->setColumnHidden(c, std::find(v.begin(), v.end(), c) == v.end());
  }
  // Hiding a button does not stop its function key. That is why btAlterarClick and
  // btConfirmarSaidaClick ask AcoesAba again.
  const TAcoesAba a = AcoesAba(aba);
  btConfirmarSaida->setVisible(a.despachar);
  btCancelarDelivery->setVisible(a.cancelar);
  btAlterar->setVisible(a.alterar);
  btVisualizar->setVisible(a.visualizar);
  btFinalizar->setVisible(a.finalizar);
  MostraPedidos();
}

void TfrmControleDelivery::edBuscaClienteEnter() { MostraPedidos(); }

void TfrmControleDelivery::MostraPedidos() {
  // Rebuilds the map from grid rows to orders. If only pedidos[1] and pedidos[4] pass tab and
  // filter, visiveis is {1, 4} and grid row 1 stands for pedidos[4].
  visiveis.clear();
  const int situacao = kSituacoesAbas[size_t(aba)];
  const QString busca = edBuscaCliente->text();
  for (size_t i = 0; i < pedidos.size(); ++i)
    if (PedidoNoFiltro(pedidos[i], situacao, busca)) visiveis.push_back(i);
  const TFormatoBR& f = FormatoBR();
  grdPedidos->setRowCount(int(visiveis.size()));
  for (int r = 0; r < int(visiveis.size()); ++r) {
    const TPedidoMonitor& p = pedidos[visiveis[size_t(r)]];
    // Filled in the order of ColunaPedidoMonitor. An invalid date or time gives an empty cell, as
    // for an order that has not left yet.
    const QString textos[kPedColunas] = {
        QString::number(p.nro_venda),
        p.nome_cliente,
        p.nome_entregador,
        p.data_hora.isValid() ? f.FormataData(p.data_hora.date()) : QString(),
        p.data_hora.isValid() ? p.data_hora.toString(QStringLiteral("hh:mm")) : QString(),
        p.data_saida.isValid() ? p.data_saida.toString(QStringLiteral("hh:mm")) : QString(),
        p.minutos_desc,
        p.retirada_balcao,
        f.FormataNumero(p.valor_venda, 2),
        p.data_agendamento.isValid() ? f.FormataData(p.data_agendamento.date()) : QString(),
        p.hora_agendamento,
        p.observacao,
        p.cep_003};
    const QColor fundo = CorFundoMonitor(CorPedido(p));
    for (int c = 0; c < kPedColunas; ++c) {
      // setItem hands the item to the table, which deletes the one it replaces, so redrawing at
      // each refresh doesn't pile up items.
      auto* item = new QTableWidgetItem(textos[c]);
      item->setBackground(fundo);
      if (c == kPedBalcao) item->setTextAlignment(Qt::AlignCenter);
      grdPedidos->setItem(r, c, item);
    }
  }
  // Picks the first row only when none is current, so a periodic reload doesn't throw the operator
  // back to the top.
  if (!visiveis.empty() && grdPedidos->currentRow() < 0) grdPedidos->selectRow(0);
}

// Null when no row is current or the row is past the visible orders. The pointer is good until the
// next AtualizaPedidos; a handler that opens a form first copies what it needs later.
const TPedidoMonitor* TfrmControleDelivery::PedidoAtual() const {
  const int r = grdPedidos->currentRow();
  if (r < 0 || r >= int(visiveis.size())) return nullptr;
  return &pedidos[visiveis[size_t(r)]];
}

bool TfrmControleDelivery::SelecionaPedido(int id_venda) {
  // Searches the visible rows only: an order loaded but in another tab or filtered out gives false
  // and leaves the selection alone.
  for (int r = 0; r < int(visiveis.size()); ++r)
    if (pedidos[visiveis[size_t(r)]].id_venda == id_venda) {
      grdPedidos->selectRow(r);
      return true;
    }
  return false;
}

void TfrmControleDelivery::AbreEditor(bool visualizar) {
  const TPedidoMonitor* p = PedidoAtual();
  if (!p) return;
  {
    // Sale id with customer 0: an existing order is opened, and visualizar tells the form whether
    // it is just being looked at.
    auto frm = TfrmControleDeliveryDetalheVenda::Cria(this, p->id_venda, 0, QStringLiteral("D"), visualizar);
    if (frm) {
      frm->btEditarClick();
      ExecutaModal(*frm);
    }
  }
  // Reloads even when the form was refused, as the list may be out of date.
  AtualizaPedidos();
}

void TfrmControleDelivery::btAlterarClick() {
  // F11 gets here even when the button is hidden, so the tab's rule is tested again.
  if (AcoesAba(aba).alterar) AbreEditor(false);
}

void TfrmControleDelivery::btVisualizarClick() { AbreEditor(true); }

void TfrmControleDelivery::AvisaIFood(const TPedidoMonitor& p, bool despacho) {
  // Orders not sold through IFood pass without a message, as do all orders when the integration is
  // off.
  if (!bUtilizaIFood || !p.vendas_pelo_ifood || !IFood) return;
  bEnviouEvento = false;
  for (int i = 0; i < kTentativasIFoodMonitor && !bEnviouEvento; ++i) {
    // The monitor's flag is cleared before each try, so a success left from an earlier order can't
    // be taken for this one. It is read right after the call, so Dispatch and Delivery have to set
    // it before they return. If the first try fails and the second succeeds, the loop ends after
    // two calls.
    IFood->bEnviouEvento = false;
    despacho ? IFood->Dispatch(p.correlation_id_ifood) : IFood->Delivery(p.correlation_id_ifood);
    bEnviouEvento = IFood->bEnviouEvento;
  }
  // A failure is only reported: the departure or delivery confirmed at the desk stands, and the
  // callers go on to the e-mail.
  if (!bEnviouEvento)
    MostraAviso(QStringLiteral("Não foi possível informar ao IFood %1 do pedido %2! Verifique a conexão com a internet.")
                    .arg(despacho ? QStringLiteral("a saída") : QStringLiteral("a entrega"))
                    .arg(p.nro_venda));
}

void TfrmControleDelivery::EnviaEmailPedido(const TPedidoMonitor& p, bool entregue) {
  // Nothing is sent unless the setting is on and the customer has an e-mail address that isn't
  // blank.
  if (!b_exige_envio_email || p.email.trimmed().isEmpty()) return;
  TQuery q(ConexaoPrincipal());
  if (!AbreSQL(q, QStringLiteral("select emp_003,emp_014 from empresas where emp_001=:emp"), {SessaoAtual.iEmp}))
    return;
  const QString emp_003 = q.Fields(0).AsString(), emp_014 = q.Fields(1).AsString();
  // The delivery text addresses the customer by name and takes the e-mail credit; the departure
  // text carries the value of the sale instead.
  const TEmailPedido e =
      entregue ? EmailEntregaPedido(p.nome_cliente, p.nro_venda, emp_003, emp_014, CreditoEmailEntrega())
               : EmailSaidaPedido(p.nro_venda, p.valor_venda, emp_003, emp_014, SessaoAtual.sInfoDevSistema2);
  EnviaEmail(ContaEmail(), emp_003, p.email.trimmed(), e.assunto, e.corpo, {}, true);
}

void TfrmControleDelivery::btConfirmarSaidaClick() {
  // Repeats the tab's rule for F7, which works without the button.
  if (!AcoesAba(aba).despachar) return;
  const TPedidoMonitor* atual = PedidoAtual();
  if (!atual) return;
  // A full copy, not the pointer: the timer may reload pedidos while the courier form is open, and
  // the order is still needed for the notices afterwards.
  const TPedidoMonitor p = *atual;
  // An order marked for pickup at the counter has no courier to choose, so it stops here.
  if (!p.retirada_balcao.isEmpty()) {
    MostraInformacao(QStringLiteral("Esta venda foi marcada para retirada no balcão!"));
    return;
  }
  bool confirmou = false;
  {
    TfrmControleDeliverySelecaoEntregador dlg(this, p.id_venda, &servicos_);
    ExecutaModal(dlg);
    // Tag 1 is the form's sign that the departure was confirmed; it is read before the block
    // destroys the form.
    confirmou = dlg.Tag == 1;
  }
  if (confirmou) {
    // The notices go out only after confirmation. IFood comes first, and its failure doesn't hold
    // back the e-mail.
    AvisaIFood(p, true);
    EnviaEmailPedido(p, false);
  }
  AtualizaPedidos();
}

void TfrmControleDelivery::btFinalizarClick() {
  const TPedidoMonitor* atual = PedidoAtual();
  if (!atual) return;
  // Copied for the same reason as in btConfirmarSaidaClick: the refresh timer keeps running behind
  // the form.
  const TPedidoMonitor p = *atual;
  bool confirmou = false;
  {
    auto dlg = TfrmControleDeliveryFinaliza::Cria(this, p.id_venda, &servicos_);
    // When Cria gives no form, confirmou stays false and only the list is reloaded.
    if (dlg) {
      ExecutaModal(*dlg);
      confirmou = dlg->Tag == 1;
    }
  }
  if (confirmou) {
    AvisaIFood(p, false);
    EnviaEmailPedido(p, true);
  }
  AtualizaPedidos();
}

void TfrmControleDelivery::btCancelarDeliveryClick() {
  const TPedidoMonitor* p = PedidoAtual();
  if (!p) return;
  // Copied before the question and the password form, during which a timed reload can replace
  // pedidos.
  const int venda = p->id_venda;
  // "Não" is the default button, so an Enter pressed by habit doesn't cancel the sale.
  if (!PerguntaSimNao(QStringLiteral("Deseja cancelar esta venda?"), kTituloAtencao, IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return;
  // ConfirmacaoSenha fills this with the user who authorises. The cancellation is made in that
  // user's name, who may be someone other than the session's user.
  int usuario = 0;
  // Only an order still being served: one another station closed meanwhile
  // (fiscal document issued, stock out) is not cancelled from a stale list.
  if (servicos_.ConfirmacaoSenha(QStringLiteral("b_cancelamento_delivery"), usuario, this))
    TRotinasCaixa(ConexaoPrincipal(), SessaoAtual.iEmp, usuario)
        .InativaVenda(venda, usuario, QString(), true, true, true,
                      {SituacaoVenda::Aberta, SituacaoVenda::Agendada, SituacaoVenda::SaiuParaEntrega});
  AtualizaPedidos();
}

void TfrmControleDelivery::btReimprimirClick() {
  const TPedidoMonitor* p = PedidoAtual();
  if (!p) return;
  {
    TfrmControleDeliveryFechamento f(this, p->id_venda, false, &servicos_);
    // Prints straight from the form, without showing it, and only if Valida accepts the order.
    if (f.Valida()) f.ImprimirRelatorio(false, 1, false);
  }
  AtualizaPedidos();
}

void TfrmControleDelivery::btConsultarIFoodClick() {
  if (!bUtilizaIFood || !IFood) return;
  {
    // The form works on the monitor's own token through the pointer, so IFood must outlive it;
    // being modal and local, the form ends first. The settings are read again at each opening.
    TfrmControleIFOOD frm(LerConfiguracaoIFood(), &IFood->sTokenIFood, this);
    ExecutaModal(frm);
  }
  AtualizaPedidos();
}

// Each handled key returns, so QDialog doesn't see it as well. The keys call the handlers
// directly, whether or not the matching button is visible in the current tab.
void TfrmControleDelivery::keyPressEvent(QKeyEvent* e) {
  const auto roda = [](auto f) { ExecutaEvento(f); };
  switch (e->key()) {
    case Qt::Key_F1: roda([this] { btConsultarFreteClick(); }); return;
    case Qt::Key_F2: edTelefone->setFocus(); return;
    case Qt::Key_F3: edNome->setFocus(); return;
    case Qt::Key_F4: roda([this] { btEditarClienteClick(); }); return;
    case Qt::Key_F5: roda([this] { btNovoClienteClick(); }); return;
    case Qt::Key_F6: roda([this] { btFinalizarClick(); }); return;
    case Qt::Key_F7: roda([this] { btConfirmarSaidaClick(); }); return;
    case Qt::Key_F8: roda([this] { btCancelarDeliveryClick(); }); return;
    case Qt::Key_F9: close(); return;
    case Qt::Key_F10: roda([this] { btReimprimirClick(); }); return;
    case Qt::Key_F11: roda([this] { btAlterarClick(); }); return;
    case Qt::Key_F12: roda([this] { btVisualizarClick(); }); return;
    case Qt::Key_P:
      // The receipt reprint list, in every tab.
      if (e->modifiers() & Qt::ControlModifier) {
        roda([this] { AbreReimpressaoCupom(this, &servicos_, QStringLiteral("I")); });
        return;
      }
      // P without Ctrl is not a shortcut and goes on to QDialog.
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter starts an order only from the customer grid; anywhere else it keeps its usual
      // meaning in a dialog.
      if (focusWidget() == grdClientes) {
        roda([this] { CriaVendaDelivery(0); });
        return;
      }
      break;
    default:
      break;
  }
  // Leaves all other keys to QDialog, including Escape, which closes the dialog.
  QDialog::keyPressEvent(e);
}
