/*
 * Shows the fiscal sales of the current company in a filtered grid and lets the user reprint,
 * e-mail, cancel or transmit them. A search reads the filter widgets, queries the database and
 * swaps the whole result into the grid's model, whose reset refreshes the labels under the grid.
 * The button handlers start from the current row, apply a refusal check where one exists, then
 * branch on the fiscal type: NFCE goes through the NFC-e operations, SAT and MFE through the
 * stored CFe file. Handlers that change fiscal state search again at the end, so the grid, the
 * total and the list of numbers to void follow the database.
 */
#include "uConsVendaSAT.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "Mensagens.h"
#include "VURuSAT.h"
#include "VURuSATExtratoFortes.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uEnvioEmail.h"
#include "uEstiloGrade.h"
#include "uFormatoBR.h"
#include "uInutilizacaoNFCe.h"
#include "uMenuServicos.h"
#include "uSessao.h"

// ---- the grid's model

void TModeloVendasFiscais::Define(std::vector<TVendaFiscal> vendas) {
  // The vector is replaced between the begin and end calls so the view never reads rows of the old
  // list by indexes of the new one. The reset also drops the view's current row, and pointers into
  // the previous vector stop being valid here.
  beginResetModel();
  vendas_ = std::move(vendas);
  endResetModel();
}

// The model is a flat table: a valid parent is a cell, and cells have no children, so the answer
// there is 0. The column count follows the same rule.
int TModeloVendasFiscais::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(vendas_.size()); }

int TModeloVendasFiscais::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : Colunas; }

namespace {

// Overdue and pending-closure states share the critical icon; the column's text and tooltip tell
// them apart. A status outside the list gets a null icon, which the view draws as nothing.
QIcon IconeStatus(int status) {
  QStyle* s = QApplication::style();
  switch (status) {
    case kNaoSeAplica:
      return s->standardIcon(QStyle::SP_MessageBoxInformation);
    case kEnviada:
      return s->standardIcon(QStyle::SP_DialogApplyButton);
    case kNaoEnviada:
      return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case kPrazoVencido:
    case kEncerramentoPendente:
      return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case kCancelada:
      return s->standardIcon(QStyle::SP_DialogCancelButton);
    default:
      return {};
  }
}

}  // namespace

// Answers one role at a time: the whole-row background first, then the extras of single columns,
// and last the display text. Whatever is not handled returns an empty QVariant, which leaves the
// view on its default.
QVariant TModeloVendasFiscais::data(const QModelIndex& indice, int papel) const {
  if (!indice.isValid() || indice.row() >= int(vendas_.size())) return {};
  const TVendaFiscal& v = vendas_[size_t(indice.row())];
  if (papel == Qt::BackgroundRole) {
    // The background ignores the column, so a cancelled sale is coloured across its full row. If
    // the named style is missing, the row keeps the normal background instead of failing.
    if (!v.sat_cancelado) return {};
    const TEstiloGrade* e = EstiloGrade(QStringLiteral("cxFundoVermelho"));
    return e ? QVariant(e->Fundo) : QVariant();
  }
  // The test asks whether a status is present, not whether it is nonzero; the value is read after
  // that, so a sale without a status has no icon.
  if (papel == Qt::DecorationRole && indice.column() == EnvioSefaz && v.status_envio_sefaz)
    return IconeStatus(*v.status_envio_sefaz);
  // An empty reason returns an empty QVariant rather than an empty string, meaning there is no
  // tooltip for this cell.
  if (papel == Qt::ToolTipRole && indice.column() == EnvioSefaz) {
    const QString motivo = MotivoPendenciaNFCe(v);
    return motivo.isEmpty() ? QVariant() : QVariant(motivo);
  }
  if (papel == Qt::TextAlignmentRole && indice.column() == Valor)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (papel != Qt::DisplayRole) return {};
  switch (indice.column()) {
    case Venda:
      return v.id_venda;
    case Data:
      return v.emissao.toString(QStringLiteral("dd/MM/yyyy"));
    case Hora:
      return v.emissao.toString(QStringLiteral("HH:mm"));
    case Cupom:
      return v.nro_cupom;
    case Cliente:
      return v.nome_cliente;
    case Valor:
      return FormatoBR().FormataValor(v.valor);
    case Tipo:
      return v.tipo_venda;
    case TipoFiscal:
      return v.tipofiscal;
    case EnvioSefaz:
      return TextoStatusEnvioSefaz(v.status_envio_sefaz);
    default:
      return {};
  }
}

QVariant TModeloVendasFiscais::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole) return {};
  // The titles are picked by column number, so their order has to match the column enumeration
  // used in data(). Adding a column means changing both, plus Colunas, which bounds the index
  // below.
  static const char* const titulos[] = {"Cód. Venda", "Dt. Emissão", "H. Emissão", "Nº Cupom",     "Cliente",
                                        "Valor",      "Tipo",        "Tipo Fiscal", "Envio à SEFAZ"};
  return secao >= 0 && secao < Colunas ? QString::fromUtf8(titulos[secao]) : QVariant();
}

// ---- the window

namespace {

// Builds a titled box of radio buttons and hands the button group back through the reference
// parameter. The group belongs to the box, so it is destroyed with it.
QGroupBox* GrupoRadio(QWidget* pai, const char* nome, const QString& titulo, const QStringList& itens,
                      QButtonGroup*& grupo) {
  auto* caixa = new QGroupBox(titulo, pai);
  caixa->setObjectName(QString::fromLatin1(nome));
  auto* l = new QVBoxLayout(caixa);
  grupo = new QButtonGroup(caixa);
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], caixa);
    // The button id is the position in the list, and Filtro casts that id straight to an
    // enumeration. Reordering or inserting a text here changes which filter is applied unless the
    // enumeration changes too.
    grupo->addButton(r, i);
    l->addWidget(r);
  }
  // One option is checked from the start, so the filter has a defined value before any click. The
  // list must hold at least one item, since button(0) would otherwise be null.
  grupo->button(0)->setChecked(true);
  return caixa;
}

}  // namespace

TfrmConsVendaSAT::TfrmConsVendaSAT(QWidget* Sender, TServicosMenu* servicos)
    : TfrmModelo(Sender), servicos_(servicos) {
  setObjectName(QStringLiteral("frmConsVendaSAT"));
  setWindowTitle(QStringLiteral("Consulta de vendas Fiscais"));
  resize(1000, 640);
  // The clock is a replaceable function. The search, the cancellation and the contingency sending
  // all receive this same one, so replacing it moves them together.
  Relogio = [] { return QDateTime::currentDateTime(); };

  auto* layout = new QVBoxLayout(pnPrincipal);
  auto* filtros = new QHBoxLayout;
  auto* datas = new QGroupBox(QStringLiteral("Data da nota"), pnPrincipal);
  auto* ld = new QHBoxLayout(datas);
  const QDate hoje = QDate::currentDate();
  // The period starts as the current month up to today: opened on 17 May, it runs from 1 May to 17
  // May.
  dtpDataInicial = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), datas);
  dtpDataInicial->setObjectName(QStringLiteral("dtpDataInicial"));
  dtpDataFinal = new QDateEdit(hoje, datas);
  dtpDataFinal->setObjectName(QStringLiteral("dtpDataFinal"));
  for (QDateEdit* d : {dtpDataInicial, dtpDataFinal}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ld->addWidget(d);
  }
  auto* textos = new QGridLayout;
  textos->addWidget(new QLabel(QStringLiteral("Cliente"), pnPrincipal), 0, 0);
  edNomeCliente = new QLineEdit(pnPrincipal);
  edNomeCliente->setObjectName(QStringLiteral("edNomeCliente"));
  textos->addWidget(edNomeCliente, 0, 1);
  textos->addWidget(new QLabel(QStringLiteral("Cupom"), pnPrincipal), 1, 0);
  edCupom = new QLineEdit(pnPrincipal);
  edCupom->setObjectName(QStringLiteral("edCupom"));
  // A coupon number is a whole number: nothing else can be typed.
  edCupom->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edCupom));
  textos->addWidget(edCupom, 1, 1);
  auto* colunaDatas = new QVBoxLayout;
  colunaDatas->addWidget(datas);
  colunaDatas->addLayout(textos);
  filtros->addLayout(colunaDatas);
  rgFiltroSituacao = GrupoRadio(pnPrincipal, "rgFiltroSituacao", QStringLiteral("Situação"),
                                {QStringLiteral("Todas"), QStringLiteral("Emitidas"), QStringLiteral("Canceladas"),
                                 QStringLiteral("Em contingência")},
                                grupoSituacao);
  rgFiltroTipo = GrupoRadio(pnPrincipal, "rgFiltroTipo", QStringLiteral("Tipo de Venda"),
                            {QStringLiteral("Todos"), QStringLiteral("Mesa"), QStringLiteral("Delivery"),
                             QStringLiteral("Balcão"), QStringLiteral("Comanda"), QStringLiteral("PDV")},
                            grupoTipo);
  rgFiltroTipoFiscal = GrupoRadio(pnPrincipal, "rgFiltroTipoFiscal", QStringLiteral("Tipo Fiscal"),
                                  {QStringLiteral("SAT"), QStringLiteral("NFCe"), QStringLiteral("ECF"),
                                   QStringLiteral("MFE")},
                                  grupoTipoFiscal);
  filtros->addWidget(rgFiltroSituacao);
  filtros->addWidget(rgFiltroTipo);
  filtros->addWidget(rgFiltroTipoFiscal);
  btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), pnPrincipal);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  btPesquisar->setAutoDefault(false);
  filtros->addWidget(btPesquisar, 0, Qt::AlignBottom);
  filtros->addStretch(1);
  layout->addLayout(filtros);

  qrVendasSAT = new TModeloVendasFiscais(this);
  qrVendasSAT->setObjectName(QStringLiteral("qrVendasSAT"));
  cxGrid2DBTableView1 = new QTableView(pnPrincipal);
  cxGrid2DBTableView1->setObjectName(QStringLiteral("cxGrid2DBTableView1"));
  // The model is set before the selection signal is connected further down, because setModel gives
  // the view a new selection model; a connection made earlier would listen to the discarded one.
  cxGrid2DBTableView1->setModel(qrVendasSAT);
  cxGrid2DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid2DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid2DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid2DBTableView1->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(cxGrid2DBTableView1, 1);

  auto* rodape = new QHBoxLayout;
  auto* legenda = new QLabel(QStringLiteral("Cupom cancelado"), pnPrincipal);
  legenda->setObjectName(QStringLiteral("lbLegenda"));
  if (const TEstiloGrade* e = EstiloGrade(QStringLiteral("cxFundoVermelho")))
    legenda->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px;").arg(e->Fundo.name()));
  rodape->addWidget(legenda);
  auto* dados = new QGroupBox(QStringLiteral("Dados do cupom"), pnPrincipal);
  auto* ldados = new QGridLayout(dados);
  ldados->addWidget(new QLabel(QStringLiteral("Chave de acesso"), dados), 0, 0);
  lbChaveAcesso = new QLabel(dados);
  lbChaveAcesso->setObjectName(QStringLiteral("lbChaveAcesso"));
  lbChaveAcesso->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ldados->addWidget(lbChaveAcesso, 0, 1);
  ldados->addWidget(new QLabel(QStringLiteral("Chave de acesso - Cancelamento"), dados), 1, 0);
  lbChaveCancelamento = new QLabel(dados);
  lbChaveCancelamento->setObjectName(QStringLiteral("lbChaveCancelamento"));
  lbChaveCancelamento->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ldados->addWidget(lbChaveCancelamento, 1, 1);
  // Why the current note is still owed to the authority, while it is.
  ldados->addWidget(new QLabel(QStringLiteral("Motivo da pendência"), dados), 2, 0);
  lbMotivoPendencia = new QLabel(dados);
  lbMotivoPendencia->setObjectName(QStringLiteral("lbMotivoPendencia"));
  lbMotivoPendencia->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbMotivoPendencia->setWordWrap(true);
  ldados->addWidget(lbMotivoPendencia, 2, 1);
  rodape->addWidget(dados, 1);
  auto* total = new QGroupBox(QStringLiteral("Total de Cupons emitidos"), pnPrincipal);
  auto* lt = new QHBoxLayout(total);
  lbSatTotal = new QLabel(QStringLiteral("0,00"), total);
  lbSatTotal->setObjectName(QStringLiteral("lbSatTotal"));
  lt->addWidget(lbSatTotal);
  rodape->addWidget(total);
  layout->addLayout(rodape);
  lbNumerosInutilizar = new QLabel(pnPrincipal);
  lbNumerosInutilizar->setObjectName(QStringLiteral("lbNumerosInutilizar"));
  lbNumerosInutilizar->setWordWrap(true);
  lbNumerosInutilizar->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
  lbNumerosInutilizar->hide();
  layout->addWidget(lbNumerosInutilizar);

  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Sair"));
  btEnviarNFCEContingencia = AdicionaBotao(QStringLiteral("btEnviarNFCEContingencia"),
                                           QStringLiteral("Enviar notas em contingência à SEFAZ"));
  btEnviarEmail = AdicionaBotao(QStringLiteral("btEnviarEmail"), QStringLiteral("Enviar por email"));
  btInutilizacaoNFCe = AdicionaBotao(QStringLiteral("btInutilizacaoNFCe"), QStringLiteral("Inutilização"));
  btExcluir = AdicionaBotao(QStringLiteral("btExcluir"), QStringLiteral("Cancelar Cupom"));
  btImprimir = AdicionaBotao(QStringLiteral("btImprimir"), QStringLiteral("Imprimir"));

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btInutilizacaoNFCe, &QPushButton::clicked, this, Evento([this] { btInutilizacaoNFCeClick(); }));
  connect(btEnviarEmail, &QPushButton::clicked, this, Evento([this] { btEnviarEmailClick(); }));
  connect(btEnviarNFCEContingencia, &QPushButton::clicked, this,
          Evento([this] { btEnviarNFCEContingenciaClick(); }));
  // idClicked fires for user clicks and not for setChecked, which is why FormShow calls the
  // handler itself after choosing an option by code.
  connect(grupoTipoFiscal, &QButtonGroup::idClicked, this, Evento([this](int) { rgFiltroTipoFiscalClick(); }));
  connect(cxGrid2DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Evento([this] { MostraDadosCupom(); }));
  // A model reset clears the current index without emitting currentRowChanged, so the labels need
  // this second trigger; otherwise they would keep describing a sale from the previous list.
  connect(qrVendasSAT, &QAbstractItemModel::modelReset, this, Evento([this] { MostraDadosCupom(); }));
}

TfrmConsVendaSAT::~TfrmConsVendaSAT() = default;

// An index with no button is ignored and the earlier choice stays.
void TfrmConsVendaSAT::DefineItem(QButtonGroup* grupo, int indice) {
  if (QAbstractButton* b = grupo->button(indice)) b->setChecked(true);
}

// checkedId is -1 when no button is checked; that is read as the first option, so the casts in
// Filtro do not receive a negative number.
int TfrmConsVendaSAT::Item(QButtonGroup* grupo) { return std::max(0, grupo->checkedId()); }

TFiltroVendasFiscais TfrmConsVendaSAT::Filtro() const {
  TFiltroVendasFiscais f;
  f.de = dtpDataInicial->date();
  f.ate = dtpDataFinal->date();
  f.cliente = edNomeCliente->text();
  f.cupom = edCupom->text();
  f.situacao = TSituacaoFiscalFiltro(Item(grupoSituacao));
  f.tipo = TTipoVendaFiltro(Item(grupoTipo));
  f.tipoFiscal = TTipoFiscalFiltro(Item(grupoTipoFiscal));
  return f;
}

// Returns the selected sale, falling back to the first row when nothing valid is selected, and
// null when the list is empty. The pointer refers to the model's own vector and dies with the next
// search, so a handler that searches or opens a window copies the sale first.
const TVendaFiscal* TfrmConsVendaSAT::VendaAtual() const {
  const auto& vendas = qrVendasSAT->Vendas();
  if (vendas.empty()) return nullptr;
  const int linha = cxGrid2DBTableView1->currentIndex().row();
  // With 3 sales, row 2 gives the third one, while rows -1 and 3 both give the first.
  return &vendas[size_t(linha >= 0 && linha < int(vendas.size()) ? linha : 0)];
}

void TfrmConsVendaSAT::SelecionaLinha(int linha) {
  cxGrid2DBTableView1->setCurrentIndex(qrVendasSAT->index(linha, 0));
}

// With an empty list the labels are blanked, so no key of an earlier sale remains on screen.
void TfrmConsVendaSAT::MostraDadosCupom() {
  const TVendaFiscal* v = VendaAtual();
  lbChaveAcesso->setText(v ? v->chave_acesso : QString());
  lbChaveCancelamento->setText(v ? v->chave_cancelamento : QString());
  lbMotivoPendencia->setText(v ? MotivoPendenciaNFCe(*v) : QString());
}

void TfrmConsVendaSAT::showEvent(QShowEvent* e) {
  TfrmModelo::showEvent(e);
  // A window can be shown again after being hidden; the initial search runs on the first show
  // alone, and later ones keep the user's filters and list. The flag is set before the search, so
  // a search that throws is not repeated by the next show.
  if (mostrada_) return;
  mostrada_ = true;
  ExecutaEvento([this] { FormShow(); });
}

void TfrmConsVendaSAT::FormShow() {
  btPesquisarClick();
  DefineItem(grupoTipoFiscal, 0);
  rgFiltroTipoFiscalClick();
}

void TfrmConsVendaSAT::btPesquisarClick() {
  const TFiltroVendasFiscais f = Filtro();
  // The row is noted before the model is replaced, because the reset clears it.
  const int linha = cxGrid2DBTableView1->currentIndex().row();
  std::vector<TVendaFiscal> vendas = PesquisaVendasFiscais(ConexaoPrincipal(), f, SessaoAtual.iEmp, Relogio());
  // The total has to be taken before the vector is moved into the model; afterwards the local one
  // no longer holds the sales.
  const double total = TotalVendasListadas(vendas);
  qrVendasSAT->Define(std::move(vendas));
  // Keeps the user near the same place: with row 7 current and 5 sales left, row 4 is selected;
  // with no current row (-1), row 0 is. The row count is tested first because clamp needs an upper
  // bound that is not below the lower one.
  if (qrVendasSAT->rowCount() > 0) SelecionaLinha(std::clamp(linha, 0, qrVendasSAT->rowCount() - 1));
  MostraDadosCupom();
  lbSatTotal->setText(FormatoBR().FormataNumero(total, 2, false));
  // The numbers still to void are looked up by company alone, without the filter, so the warning
  // can concern numbers outside the listed period. With no such numbers the label is hidden.
  const QString lacunas = TextoNumerosAInutilizar(NumerosAInutilizar(ConexaoPrincipal(), SessaoAtual.iEmp));
  lbNumerosInutilizar->setText(lacunas);
  lbNumerosInutilizar->setVisible(!lacunas.isEmpty());
}

void TfrmConsVendaSAT::rgFiltroTipoFiscalClick() {
  // Sending contingency notes applies to the NFCe filter, so the button follows the selected
  // fiscal type, even before a new search is made.
  btEnviarNFCEContingencia->setEnabled(Item(grupoTipoFiscal) == int(TTipoFiscalFiltro::NFCe));
}

// Prints the stored CFe of a sale, or writes it to a PDF when a path is given. An unreadable file
// throws; the result is false when a PDF was asked for and does not exist afterwards.
bool TfrmConsVendaSAT::ImprimeCFe(const TVendaFiscal& venda, const QString& pdf) {
  const QString arquivo = ArquivoCFe(venda.tipofiscal, venda.emissao, venda.chave_acesso);
  TVURuSAT sat;
  TVURuSATExtratoFortes extrato;
  // The receipt keeps working with this component, so it is declared second: locals are destroyed
  // in reverse order, and the receipt goes before what it refers to.
  extrato.SetVURuSAT(&sat);
  extrato.LarguraBobina = 280;
  extrato.SetMargemSuperior(2);
  extrato.SetMargemEsquerda(0);
  extrato.SetMargemDireita(2);
  extrato.MostraSetup = true;
  extrato.Sistema = SessaoAtual.sInfoDevSistema1.toStdString();
  extrato.Site = SessaoAtual.sSiteDevSistema.toStdString();
  if (pdf.isEmpty()) {
    extrato.MostraPreview = false;
  } else {
    extrato.MostraPreview = true;
    extrato.SetNomeDocumento(pdf.toStdString());
    extrato.Filtro = fiPDF;
  }
  if (!sat.CFe().LoadFromFile(arquivo.toStdString()))
    throw Exception("Erro ao abrir o arquivo do CFe! Caminho: " + arquivo.toStdString());
  // Runs after the defaults are set and the document is loaded, just before printing, so the hook
  // can override any setting made above.
  if (OnPrepararExtrato) OnPrepararExtrato(extrato);
  sat.ImprimirExtrato();
  // On paper there is no file to check, so reaching this point counts as success. For a PDF the
  // proof is the file itself, which is why the caller deletes an older one first.
  return pdf.isEmpty() || QFile::exists(pdf);
}

void TfrmConsVendaSAT::btImprimirClick() {
  const TVendaFiscal* v = VendaAtual();
  if (!v) return;
  // The refusal check comes before the type is looked at, and a refused sale ends here with its
  // explanation.
  if (const auto r = RecusaReimpressaoFiscal(*v)) {
    MostraInformacao(r->texto);
    return;
  }
  // Spaces and letter case are removed from the comparison, so " nfce " is handled as NFCE.
  const QString tipo = v->tipofiscal.trimmed().toUpper();
  if (tipo == u"NFCE") {
    const TOperacoesNFCe::TRetorno r = OperacoesNFCe().Imprimir(v->id_venda, SessaoAtual.iEmp, false, QString());
    if (!r.ok)
      MostraAviso(TextoFalhaOperacaoNFCe(r.codigoRet, r.mensagem));
  } else if (tipo == u"SAT" || tipo == u"MFE") {
    // An empty path is reported here as a plain message; without this test ImprimeCFe would raise
    // an exception for the same sale.
    if (ArquivoCFe(v->tipofiscal, v->emissao, v->chave_acesso).isEmpty()) {
      MostraInformacao(QStringLiteral("Não foi possível encontrar o arquivo do CFe!"));
      return;
    }
    ImprimeCFe(*v, QString());
  } else {
    MostraInformacao(QStringLiteral("Opção disponível apenas para SAT, NFCE ou MFE!"));
  }
}

void TfrmConsVendaSAT::btExcluirClick() {
  const TVendaFiscal* atual = VendaAtual();
  if (!atual) return;
  // Works on a copy, since the searches below replace the model's vector and would leave the
  // pointer dangling.
  const TVendaFiscal v = *atual;
  try {
    if (const auto r = RecusaCancelamentoFiscal(v)) {
      if (r->aviso)
        MostraAviso(r->texto);
      else
        MostraInformacao(r->texto);
      // A refusal can mean the row on screen is out of date, so the list is read again even though
      // nothing was cancelled.
      btPesquisarClick();
      return;
    }
    // Uses the menu services given to the window, then the main ones, and as a last resort creates
    // its own. The owner is declared outside the if so that the object lives until the handler
    // ends.
    std::unique_ptr<TServicosMenu> proprios;
    TServicosMenu* servicos = servicos_ ? servicos_ : ServicosPrincipais();
    if (!servicos) {
      proprios = std::make_unique<TServicosMenu>(ConexaoPrincipal());
      servicos = proprios.get();
    }
    int autorizador = 0;
    // The password dialog fills in autorizador, the user who approved, and the right asked for
    // depends on the sale. Without approval the handler ends before a justification is requested.
    if (!servicos->ConfirmacaoSenha(*DireitoCancelamento(v.ven_024), autorizador, this)) return;
    // A justification too short is asked again with what was typed; only
    // leaving the dialog ends the cancellation.
    const std::optional<QString> aceita = SolicitaJustificativaAceita(
        QStringLiteral("Justificativa para cancelamento de Venda"), QStringLiteral("Cancelamento de venda"),
        QStringLiteral("Cancelamento de venda"), RecusaJustificativaCancelamento);
    if (!aceita) return;
    const QString& justificativa = *aceita;
    TCancelamentoVendaFiscal cancelamento(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario);
    cancelamento.Relogio = Relogio;
    cancelamento.OnCriarGerarCFe = OnCriarGerarCFe;
    const TCancelamentoVendaFiscal::TResultado r = cancelamento.Cancela(v, autorizador, justificativa);
    // The result may carry a warning; it is shown before the search, and the list is refreshed
    // with or without one.
    if (!r.aviso.isEmpty()) MostraAviso(r.aviso);
    btPesquisarClick();
  } catch (const EAbort&) {
    // EAbort is caught first and passed on unchanged, so it does not reach the next handler and
    // gain the "Error: " prefix.
    throw;
  } catch (const std::exception& e) {
    throw Exception(std::string("Error: ") + e.what());
  }
}

void TfrmConsVendaSAT::btInutilizacaoNFCeClick() {
  {
    // The inner block destroys the voiding window before the search below runs.
    TfrmInutilizacaoNFCe f(this, QStringLiteral("NFCE"));
    ExecutaModal(f);
  }
  // A number voided leaves the list of those still to void.
  btPesquisarClick();
}

void TfrmConsVendaSAT::btEnviarEmailClick() {
  const TVendaFiscal* atual = VendaAtual();
  if (!atual) return;
  const TVendaFiscal v = *atual;
  if (const auto r = RecusaEmailFiscal(v)) {
    MostraInformacao(r->texto);
    return;
  }
  // The file name is fixed, so consecutive e-mails reuse the same path. Both branches below delete
  // a leftover before generating, or an old receipt could be taken for the new one and sent to the
  // wrong customer.
  const QString pdf = CriaPastaPrograma(QStringLiteral("tmp")) + QStringLiteral("/cupom.pdf");
  // The receipt goes as soon as the window closes, sent or not.
  struct Apaga {
    QString arquivo;
    ~Apaga() { QFile::remove(arquivo); }
  };
  const QString tipo = v.tipofiscal.trimmed().toUpper();
  if (tipo == u"NFCE") {
    QFile::remove(pdf);
    const TOperacoesNFCe::TRetorno r = OperacoesNFCe().Imprimir(v.id_venda, SessaoAtual.iEmp, true, pdf);
    if (!r.ok) {
      MostraAviso(TextoFalhaOperacaoNFCe(r.codigoRet, r.mensagem));
      return;
    }
  } else if (tipo == u"SAT" || tipo == u"MFE") {
    if (ArquivoCFe(v.tipofiscal, v.emissao, v.chave_acesso).isEmpty()) {
      MostraInformacao(QStringLiteral("Não foi possível encontrar o arquivo do CFe!"));
      return;
    }
    QFile::remove(pdf);
    if (!ImprimeCFe(v, pdf)) {
      MostraAviso(QStringLiteral("Não foi possível gerar o arquivo PDF do cupom!"));
      return;
    }
  } else {
    MostraInformacao(QStringLiteral("Opção disponível apenas para SAT, NFCE ou MFE."));
    return;
  }
  // Created once the PDF has been generated and before the e-mail window. Reverse destruction
  // closes the window first and removes the file after, and this also holds when an exception
  // leaves the handler.
  const Apaga apaga{pdf};
  const QString mensagem = SessaoAtual.sEmp + QStringLiteral("\n\n") +
                           QStringLiteral("Segue anexo o arquivo de cupom fiscal referente à venda ") +
                           QString::number(v.nro_cupom) + QStringLiteral("\n\n") +
                           QStringLiteral("Mensagem automática, não responda a este email");
  TfrmEnvioEmail f(this, QString(), QStringLiteral("Envio de cupom fiscal"), mensagem, pdf, false);
  ExecutaModal(f);
}

void TfrmConsVendaSAT::btEnviarNFCEContingenciaClick() {
  // Takes a copy of the listed sales, so what is sent is what the last search returned, not what
  // the filter widgets show now.
  const std::vector<TVendaFiscal> vendas = qrVendasSAT->Vendas();
  int qtde_notas = 0;
  bool ok = true;
  if (!vendas.empty()) {
    if (!PerguntaSimNao(QStringLiteral("Confirma o envio das NFCe's em contingência à SEFAZ?"))) return;
    ok = EnviaNFCeContingencia(VendasParaEnvio(vendas), qtde_notas);
  }
  // A zero count covers two cases: an empty list, where no confirmation is asked, and a list where
  // sending counted no notes. It is tested before ok, which starts as true and would otherwise
  // announce a success with nothing sent.
  if (qtde_notas == 0)
    MostraInformacao(QStringLiteral("Nenhuma nota pendente para envio com esses critérios de busca!"));
  else if (ok)
    MostraInformacao(QStringLiteral("Notas enviadas à SEFAZ!"));
  btPesquisarClick();
}

// A new sender is built per call and given this window's clock and file opener. It reports the
// number of notes through qtde_notas, which the caller sets to zero beforehand.
bool TfrmConsVendaSAT::EnviaNFCeContingencia(const QList<TVendaContingencia>& dsVendas, int& qtde_notas) {
  TEnvioNFCeContingencia envio;
  envio.Relogio = Relogio;
  envio.AbreArquivo = AbreArquivo;
  return envio.EnviaNFCeContingencia(dsVendas, qtde_notas);
}

void TfrmConsVendaSAT::btCancelarClick() { close(); }
