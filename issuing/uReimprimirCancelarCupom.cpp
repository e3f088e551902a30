/*
 * Shows closed sales in a grid and lets the user reprint, cancel or late-issue the selected one.
 * The filters feed Pesquisar, which refills the table model and puts the selection back; the
 * action handlers take their sale from VendaSelecionada. Cancelling and issuing test the sale
 * again in the database before acting, since the list may be stale, and then refill it. Reprinting
 * decides on the listed row and closes the window. VendaSelecionada hands out a pointer into the
 * model's vector, so it must not be used after a Pesquisar.
 */
#include "uReimprimirCancelarCupom.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "uConexaoPrincipal.h"
#include "uConfiguracao.h"
#include "uEncerramentoVenda.h"
#include "uEstiloGrade.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"
#include "uMenuServicos.h"
#include "uPDVFechamento.h"
#include "uSessao.h"

// The list's rows as the grid shows them; a cancelled sale's row in the main
// window's red.
class TModeloVendasCupom : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Read directly by the window, but filled only through Define, so that the attached view hears
  // of the change.
  std::vector<TVendaCupom> vendas;

  // The reset makes the view drop its current index and selection, which is why Pesquisar selects
  // a sale again afterwards. The vector comes by value and is moved in, so the rows of the query
  // are not copied a second time.
  void Define(std::vector<TVendaCupom> v) {
    beginResetModel();
    vendas = std::move(v);
    endResetModel();
  }
  // A valid parent is a cell, and a cell of a flat table has no children, so this count and the
  // column count are 0 there.
  int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(vendas.size()); }
  int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 7; }
  QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
    static const char* const kTitulos[] = {"Cód. Venda", "Dt. Emissão", "H. Emissão", "Nº Cupom",
                                           "Valor",      "Tipo",        "Mesa / Comanda"};
    // The bounds test guards the array of titles. Its size, columnCount and the cases in data() go
    // together: a new column has to be added in the three places.
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < 7)
      return QString::fromUtf8(kTitulos[secao]);
    return QAbstractTableModel::headerData(secao, o, papel);
  }
  // Answers the background role first, then the alignment, then the text; a role not handled gets
  // an empty variant, which leaves the view its default.
  QVariant data(const QModelIndex& i, int papel) const override {
    if (!i.isValid() || i.row() >= int(vendas.size())) return {};
    const TVendaCupom& v = vendas[size_t(i.row())];
    if (papel == Qt::BackgroundRole) {
      if (!v.venda_cancelada) return {};
      // The colour is looked up by style name; when the style is not found the cancelled row keeps
      // the normal background.
      const TEstiloGrade* vermelho = EstiloGrade(QStringLiteral("cxFundoVermelho"));
      return vermelho ? QVariant(vermelho->Fundo) : QVariant();
    }
    if (papel == Qt::TextAlignmentRole && (i.column() == 0 || i.column() == 3 || i.column() == 4))
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole) return {};
    switch (i.column()) {
      case 0:
        return v.id_venda;
      case 1:
        return v.emissao.date().toString(QStringLiteral("dd/MM/yyyy"));
      case 2:
        return v.emissao.time().toString(QStringLiteral("HH:mm"));
      case 3:
        return v.numero_cupom;
      case 4:
        return FormatoBR().FormataValor(v.valor);
      case 5:
        return v.tipo_venda;
      case 6:
        return v.descricao_mesa_comanda;
      default:
        return {};
    }
  }
};

namespace {

// Builds a box of radio buttons whose ids are their positions in `itens`; Pesquisar casts the
// checked id straight to a filter enum, so the items must follow the enum's order. The buttons are
// named by prefix and position: "rgSituacao2" is "Canceladas". The button group belongs to the box
// and comes back through `grupo`.
QGroupBox* GrupoRadio(QWidget* pai, const QString& titulo, const char* nome, const QStringList& itens,
                      QButtonGroup*& grupo) {
  auto* g = new QGroupBox(titulo, pai);
  g->setObjectName(QString::fromLatin1(nome));
  auto* l = new QHBoxLayout(g);
  grupo = new QButtonGroup(g);
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], g);
    r->setObjectName(QString::fromLatin1(nome) + QString::number(i));
    grupo->addButton(r, i);
    l->addWidget(r);
  }
  // Item 0 is the one without a filter in both groups. `itens` must not be empty, or there would
  // be no button 0 to check.
  grupo->button(0)->setChecked(true);
  return g;
}

}  // namespace

// Reads the station's settings, builds the filters, the grid and the buttons, and searches last,
// because Pesquisar needs the dates, both radio groups, the model and the grid in place.
TfrmReimpressaoCupom::TfrmReimpressaoCupom(QWidget* owner, const QString& modo, TServicosMenu* servicos)
    : TfrmModelo(owner), Modo(modo), servicos_(servicos) {
  setObjectName(QStringLiteral("frmReimpressaoCupom"));
  resize(900, 560);
  // The three flags are read once, when the window opens, and more than one may be true;
  // btEmitirCupomClick settles which one counts.
  venda_sat = LerConfigLogico(QStringLiteral("CKUTILIZASAT"), false) &&
              LerConfigInteiro(QStringLiteral("RGTIPOSISSAT"), 0) == 0;
  venda_nfce = LerConfigLogico(QStringLiteral("CKUTILIZANFE"), false) &&
               LerConfigLogico(QStringLiteral("CKATIVARNFCE"), false);
  venda_ecf = LerConfigLogico(QStringLiteral("CKUTILIZAECF"), false);

  auto* principal = new QVBoxLayout(pnPrincipal);
  auto* filtros = new QHBoxLayout;
  auto* datas = new QGroupBox(QStringLiteral("Período"), pnPrincipal);
  auto* ld = new QHBoxLayout(datas);
  // Both dates start at today, so the first search lists the sales closed today.
  dtInicial = new QDateEdit(QDate::currentDate(), datas);
  dtInicial->setObjectName(QStringLiteral("dtInicial"));
  dtInicial->setCalendarPopup(true);
  dtInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  dtFinal = new QDateEdit(QDate::currentDate(), datas);
  dtFinal->setObjectName(QStringLiteral("dtFinal"));
  dtFinal->setCalendarPopup(true);
  dtFinal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  ld->addWidget(dtInicial);
  ld->addWidget(new QLabel(QStringLiteral("até"), datas));
  ld->addWidget(dtFinal);
  filtros->addWidget(datas);
  // Same order as TSituacaoFiltro: "Canceladas" has id 2, the value of
  // TSituacaoFiltro::Canceladas.
  rgSituacao = GrupoRadio(pnPrincipal, QStringLiteral("Situação"), "rgSituacao",
                          {QStringLiteral("Todas"), QStringLiteral("Emitidas"), QStringLiteral("Canceladas")},
                          grupoSituacao);
  filtros->addWidget(rgSituacao);
  // Same order as TTipoVendaFiltro, with "Delivery" (2) ahead of "Balcão" (3); swapping two labels
  // here alone would filter by the wrong type.
  rgTipoVenda = GrupoRadio(pnPrincipal, QStringLiteral("Tipo de Venda"), "rgTipoVenda",
                           {QStringLiteral("Todos"), QStringLiteral("Mesa"), QStringLiteral("Delivery"),
                            QStringLiteral("Balcão"), QStringLiteral("Comanda"), QStringLiteral("PDV")},
                           grupoTipoVenda);
  // The sale types go on a row of their own: in one row with the period and
  // the situation the filters were wider than the window and were cut off.
  auto* tipos = new QHBoxLayout;
  tipos->addWidget(rgTipoVenda);
  btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), pnPrincipal);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  tipos->addStretch();
  tipos->addWidget(btPesquisar, 0, Qt::AlignBottom);
  filtros->addStretch();
  principal->addLayout(filtros);
  principal->addLayout(tipos);

  qrVendas = new TModeloVendasCupom(this);
  grVendas = new QTableView(pnPrincipal);
  grVendas->setObjectName(QStringLiteral("grVendas"));
  grVendas->setModel(qrVendas);
  // Whole rows, one at a time: the actions work on a single sale, found by the row of the current
  // cell.
  grVendas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grVendas->setSelectionMode(QAbstractItemView::SingleSelection);
  grVendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grVendas->verticalHeader()->hide();
  grVendas->horizontalHeader()->setStretchLastSection(true);
  principal->addWidget(grVendas, 1);

  auto* legenda = new QHBoxLayout;
  auto* cor = new QLabel(pnPrincipal);
  cor->setFixedSize(16, 16);
  // The style is the one the model uses for cancelled rows, so the legend keeps the same colour;
  // without it the square stays uncoloured.
  if (const TEstiloGrade* vermelho = EstiloGrade(QStringLiteral("cxFundoVermelho")))
    cor->setStyleSheet(QStringLiteral("background-color: %1;").arg(vermelho->Fundo.name()));
  lbLegenda = new QLabel(QStringLiteral("Venda cancelada"), pnPrincipal);
  lbLegenda->setObjectName(QStringLiteral("lbLegenda"));
  legenda->addWidget(cor);
  legenda->addWidget(lbLegenda);
  legenda->addStretch();
  principal->addLayout(legenda);

  btSair = AdicionaBotao(QStringLiteral("btSair"), QStringLiteral("Sair"));
  btEmitirCupom = AdicionaBotao(QStringLiteral("btEmitirCupom"), QStringLiteral("Emitir Cupom"));
  btCancelarVenda = AdicionaBotao(QStringLiteral("btCancelarVenda"), QStringLiteral("Cancelar Venda"));
  btImprimir = AdicionaBotao(QStringLiteral("btImprimir"), QStringLiteral("Imprimir"));

  // Only an exact "C" cancels; another text gives the reprint mode. The mode swaps two buttons and
  // the title, while "Emitir Cupom" stays visible in both.
  const bool cancelamento = Modo == QLatin1String("C");
  btImprimir->setVisible(!cancelamento);
  btCancelarVenda->setVisible(cancelamento);
  setWindowTitle(cancelamento ? QStringLiteral("Cancelar Venda (Caixa Atual)")
                              : QStringLiteral("Reimprimir Cupom Não Fiscal "));

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { Pesquisar(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btCancelarVenda, &QPushButton::clicked, this, Evento([this] { btCancelarVendaClick(); }));
  connect(btEmitirCupom, &QPushButton::clicked, this, Evento([this] { btEmitirCupomClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::close);

  Pesquisar();
}

TfrmReimpressaoCupom::~TfrmReimpressaoCupom() = default;

const std::vector<TVendaCupom>& TfrmReimpressaoCupom::Vendas() const { return qrVendas->vendas; }

// Null only when the list is empty. The pointer leads into the model's vector and dies with the
// next Pesquisar, so copy the id first if it is needed later.
const TVendaCupom* TfrmReimpressaoCupom::VendaSelecionada() const {
  if (qrVendas->vendas.empty()) return nullptr;
  const QModelIndex i = grVendas->currentIndex();
  // With no current cell, or a row beyond the end, row 0 is taken: the actions then work on the
  // first sale even if none was picked.
  const int linha = i.isValid() && i.row() < int(qrVendas->vendas.size()) ? i.row() : 0;
  return &qrVendas->vendas[size_t(linha)];
}

bool TfrmReimpressaoCupom::SelecionaVenda(int id_venda) {
  for (size_t i = 0; i < qrVendas->vendas.size(); ++i)
    if (qrVendas->vendas[i].id_venda == id_venda) {
      // The current index is what VendaSelecionada reads, so it has to move along with the
      // highlighted row.
      grVendas->setCurrentIndex(qrVendas->index(int(i), 0));
      grVendas->selectRow(int(i));
      return true;
    }
  return false;
}

void TfrmReimpressaoCupom::Pesquisar() {
  const TVendaCupom* atual = VendaSelecionada();
  // The id is copied before Define replaces the vector that `atual` points into. With an empty
  // list 0 is looked for, and when no row has that id the first one is taken.
  const int selecionada = atual ? atual->id_venda : 0;
  // checkedId() is -1 when no button is checked; max() turns that into 0, the item without a
  // filter, before the cast to the enum.
  qrVendas->Define(PesquisaVendasCupom(ConexaoPrincipal(), dtInicial->date(), dtFinal->date(), SessaoAtual.iEmp,
                                       static_cast<TSituacaoFiltro>(std::max(0, grupoSituacao->checkedId())),
                                       static_cast<TTipoVendaFiltro>(std::max(0, grupoTipoVenda->checkedId()))));
  // Example: with 10, 12 and 15 listed and 12 selected, a search that no longer finds 12 selects
  // 10. An empty result selects nothing.
  if (!SelecionaVenda(selecionada) && !qrVendas->vendas.empty()) SelecionaVenda(qrVendas->vendas.front().id_venda);
}

// Judges the row as the list read it, with no new look at the database. Once there is a sale the
// window closes, after a refusal as well as after the reprint.
void TfrmReimpressaoCupom::btImprimirClick() {
  // An empty list leaves the window open for another search.
  const TVendaCupom* v = VendaSelecionada();
  if (!v) return;
  if (const auto recusa = RecusaReimpressao(*v))
    MostraInformacao(recusa->texto);
  else
    ReimprimeCupomVenda(servicos_, v->id_venda);
  close();
}

// Goes from the fresh check to the supervisor's password, then the justification, then the
// cancellation; stopping at one of these steps leaves the sale as it was.
void TfrmReimpressaoCupom::btCancelarVendaClick() {
  const TVendaCupom* selecionada = VendaSelecionada();
  if (!selecionada) return;
  const int id_venda = selecionada->id_venda;
  // Decided on the sale as it is now, not as the list read it: another station
  // may have issued its document, cancelled it or closed its register since.
  if (const auto recusa = RecusaCancelamentoAtual(ConexaoPrincipal(), id_venda, SessaoAtual.iEmp)) {
    if (recusa->aviso)
      MostraAviso(recusa->texto);
    else
      MostraInformacao(recusa->texto);
    // A refusal often means that the row is out of date, so the list is read again to show the
    // sale's present state.
    Pesquisar();
    return;
  }
  // `selecionada` is still valid here, because the list is refilled only on the refusal path,
  // which returns. A type without a right was refused above; the test of `direito` below guards
  // its dereference.
  const std::optional<QString> direito = DireitoCancelamento(selecionada->ven_024);
  int usuario = 0;
  // The tests run left to right: without a right or without servicos_ no password is asked and
  // nothing is cancelled. `usuario` passes through the password check and on to InativaVenda,
  // apart from the session's user given to TRotinasCaixa.
  if (!direito || !servicos_ || !servicos_->ConfirmacaoSenha(*direito, usuario, this)) return;
  const QString justificativa =
      SolicitaJustificativa(QStringLiteral("Justificativa para cancelamento de Venda"),
                            QStringLiteral("Cancelamento de venda"), QStringLiteral("Cancelamento de venda"))
          .trimmed();
  // The text was trimmed above, so one made of spaces alone counts as missing and the sale is not
  // cancelled.
  if (justificativa.isEmpty()) {
    MostraInformacao(QStringLiteral("É necessário uma justificativa!"));
    return;
  }
  // Only a closed sale is cancelled here: one reopened or cancelled elsewhere
  // meanwhile is refused under its lock.
  TRotinasCaixa(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario)
      .InativaVenda(id_venda, usuario, justificativa, true, true, true, {1});
  Pesquisar();
}

// Picks the document, asks, checks the sale again, issues, and then reports one outcome. Errors
// other than EAbort are shown here, so the list is refilled after them too.
void TfrmReimpressaoCupom::btEmitirCupomClick() {
  const TVendaCupom* selecionada = VendaSelecionada();
  if (!selecionada) return;
  const int id_venda = selecionada->id_venda;
  TDocumentoFiscal documento = TDocumentoFiscal::Nenhum;
  QString pergunta;
  // First match wins: a station with both SAT and NFC-e enabled issues a SAT, and ECF is used only
  // when neither of them is on.
  if (venda_sat) {
    documento = TDocumentoFiscal::SAT;
    pergunta = QStringLiteral("Deseja Realmente Emitir Sat Fiscal?");
  } else if (venda_nfce) {
    documento = TDocumentoFiscal::NFCe;
    pergunta = QStringLiteral("Deseja Realmente Emitir NFC-e?");
  } else if (venda_ecf) {
    documento = TDocumentoFiscal::ECF;
    pergunta = QStringLiteral("Deseja Realmente Emitir Cupom Fiscal (ECF)?");
  } else {
    MostraInformacao(QStringLiteral("Nenhum documento fiscal está habilitado nesta estação!"));
    return;
  }
  if (!PerguntaSimNao(pergunta, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao)) return;
  // Checked after the question and not before it: the box may stay open for a while, and another
  // station can issue the document meanwhile.
  if (const auto recusa = RecusaEmissaoTardia(ConexaoPrincipal(), id_venda, SessaoAtual.iEmp)) {
    MostraInformacao(*recusa);
    Pesquisar();
    return;
  }
  // Cleared only when an NFC-e is really tried, so a SAT or ECF issue, a "no" or a refusal leaves
  // the result of the last NFC-e in place.
  if (documento == TDocumentoFiscal::NFCe) erro_nfce = false;
  try {
    bool ja_emitido = false;
    QString recusa;
    const TResultadoFiscal f = TEncerramentoVenda(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario)
                                   .EmiteAvulso(documento, id_venda, ja_emitido, &recusa);
    // The order matters: the two refusals are told first, and the fields of `f` are read only when
    // neither applies.
    if (ja_emitido) {
      MostraInformacao(QStringLiteral("Arquivo fiscal já emitido para esta venda"));
    } else if (!recusa.isEmpty()) {
      MostraAviso(recusa);
    } else if (f.emitido) {
      // Issued off line, or issued but its receipt, its file or its fiscal data
      // failed afterwards: told as the closings tell it (the data is written
      // again from the archived document, never by issuing again).
      if (const QString aviso = AvisoDocumentoEmitido(f); !aviso.isEmpty()) MostraAviso(aviso);
    } else if (documento == TDocumentoFiscal::SAT) {
      MostraAviso(QStringLiteral("Código erro SAT: ") + QString::number(f.codigoRet) + QStringLiteral("\r\n") +
                  f.mensagem);
    } else if (documento == TDocumentoFiscal::NFCe) {
      // A duplicate is shown with its own text and does not set erro_nfce; the other NFC-e
      // failures do.
      if (f.duplicidade) {
        MostraErro(f.mensagem);
      } else {
        erro_nfce = true;
        MostraErro(QStringLiteral("Error: ") + f.mensagem);
      }
    } else {
      MostraAviso(f.mensagem);
    }
  } catch (const EAbort&) {
    // Has to stand before the general handler, so that an abort leaves this method instead of
    // being shown as an error. The final Pesquisar is skipped then.
    throw;
  } catch (const std::exception& e) {
    const QString texto = QString::fromUtf8(e.what());
    if (documento == TDocumentoFiscal::SAT) {
      MostraErro(QStringLiteral("Problema ao comunicar-se com o SAT. Detalhes do erro:\r\n") + texto);
    } else if (documento == TDocumentoFiscal::NFCe) {
      erro_nfce = true;
      MostraErro(QStringLiteral("Error: ") + texto);
    } else {
      MostraErro(texto);
    }
  }
  // Reached after success, refusal and shown errors alike; a sale whose document is now recorded
  // drops out of the list.
  Pesquisar();
}

// The window lives on the stack: its first search has already run in the constructor when it is
// shown, and it is destroyed once the modal run returns.
void AbreReimpressaoCupom(QWidget* dono, TServicosMenu* servicos, const QString& modo) {
  TfrmReimpressaoCupom f(dono, modo, servicos);
  ExecutaModal(f);
}
