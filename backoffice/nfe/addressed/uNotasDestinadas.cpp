#include "uNotasDestinadas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "Mensagens.h"
#include "uConexaoPrincipal.h"
#include "uControleNotaFiscalEntradaImportacao.h"
#include "uFormatoBR.h"
#include "uSessao.h"

// ---- Model ----

TModeloNotasDestinadas::TModeloNotasDestinadas(TRegrasNotasDestinadas& regras, QObject* parent)
    : QAbstractTableModel(parent), regras_(regras) {}

int TModeloNotasDestinadas::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(regras_.Linhas.size());
}

int TModeloNotasDestinadas::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cColunas; }

QVariant TModeloNotasDestinadas::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= regras_.Linhas.size()) return {};
  const TNotaDestinada& n = std::as_const(regras_.Linhas)[index.row()];
  const bool marcado = n.selecionado == QLatin1String("S");
  if (index.column() == cSelecionado) {
    if (role == Qt::UserRole) return marcado ? 1 : 0;
    if (role == Qt::DecorationRole)
      return QApplication::style()->standardIcon(marcado ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogNoButton);
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case cStatusManifesto: return TRegrasNotasDestinadas::descsituacao_conf(n.situacao_conf);
    case cEmissao: return n.dataemissao.isValid() ? FormatoBR().FormataData(n.dataemissao) : QString();
    case cEmitente: return n.nome;
    case cNotaFiscal: return TRegrasNotasDestinadas::calcnumero(n);
    case cSerie: return TRegrasNotasDestinadas::calcserie(n);
    case cValor: return FormatoBR().FormataValor(n.valor);  // "#,0.00"
    case cStatusNota: return TRegrasNotasDestinadas::descsituacao_nf(n.situacao_nf);
    case cXMLBaixado: return TRegrasNotasDestinadas::descsituacao_xml(n.situacao_nf, n.situacao_xml);
    default: return {};
  }
}

QVariant TModeloNotasDestinadas::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titulos[] = {"?",           "Status Manifesto", "Emissão",
                                        "Emitente",    "Nota Fiscal",      "Série",
                                        "Valor-R$",    "Status Nota Fiscal", "XML Baixado"};
  return section >= 0 && section < cColunas ? QString::fromUtf8(titulos[section]) : QVariant();
}

void TModeloNotasDestinadas::Recarrega() {
  beginResetModel();
  endResetModel();
}

void TModeloNotasDestinadas::LinhaMudou(int linha) { emit dataChanged(index(linha, 0), index(linha, cColunas - 1)); }

// ---- Form ----

Tfrmnotasdestinadas::Tfrmnotasdestinadas(QWidget* owner, Tdmnotasdestinadas& modulo)
    : TfrmModelo(owner), dm(modulo), Regras(modulo.Conexao(), modulo.Empresa()) {
  setObjectName(QStringLiteral("frmnotasdestinadas"));
  setWindowTitle(QStringLiteral("Gestor de Notas Destinadas"));
  const auto nome = [](QObject* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
  const auto botao = [&](QPushButton*& b, const char* n, const QString& t, QWidget* pai) {
    b = new QPushButton(t, pai);
    nome(b, n);
    b->setAutoDefault(false);
  };
  const auto data = [&](QLineEdit*& ed, const char* n, QWidget* pai) {
    ed = new QLineEdit(pai);
    nome(ed, n);
    ed->setInputMask(QStringLiteral("99/99/9999"));
    ed->setMaximumWidth(100);
  };

  auto* v = new QVBoxLayout(pnPrincipal);
  auto* filtro = new QHBoxLayout;
  v->addLayout(filtro);
  filtro->addWidget(new QLabel(QStringLiteral("Data Entrada:"), pnPrincipal));
  data(edDataIni, "edDataIni", pnPrincipal);
  filtro->addWidget(edDataIni);
  filtro->addWidget(new QLabel(QStringLiteral("A"), pnPrincipal));
  data(edDataFin, "edDataFin", pnPrincipal);
  filtro->addWidget(edDataFin);
  filtro->addWidget(new QLabel(QStringLiteral("Emitente:"), pnPrincipal));
  edEmitente = new QLineEdit(pnPrincipal);
  nome(edEmitente, "edEmitente");
  filtro->addWidget(edEmitente, 1);
  filtro->addWidget(new QLabel(QStringLiteral("Situação"), pnPrincipal));
  cbtipomanifestacao = new QComboBox(pnPrincipal);
  nome(cbtipomanifestacao, "cbtipomanifestacao");
  cbtipomanifestacao->addItems({QStringLiteral("Todos"), QStringLiteral("Sem Manifestação"),
                                QStringLiteral("Operação Confirmada"), QStringLiteral("Ciência de Operação"),
                                QStringLiteral("Desconhecida"), QStringLiteral("Não Realizada")});
  cbtipomanifestacao->setCurrentIndex(0);
  filtro->addWidget(cbtipomanifestacao);
  filtro->addWidget(new QLabel(QStringLiteral("Download XML:"), pnPrincipal));
  cbDownloadXML = new QComboBox(pnPrincipal);
  nome(cbDownloadXML, "cbDownloadXML");
  cbDownloadXML->addItems({QStringLiteral("Todos"), QStringLiteral("Sim"), QStringLiteral("Não")});
  filtro->addWidget(cbDownloadXML);
  botao(btFiltrar, "btFiltrar", QStringLiteral("Filtrar"), pnPrincipal);
  filtro->addWidget(btFiltrar);

  qrNotasDestinadas = new TModeloNotasDestinadas(Regras, this);
  nome(qrNotasDestinadas, "qrNotasDestinadas");
  grNotas = new QTableView(pnPrincipal);
  nome(grNotas, "grNotas");
  grNotas->setModel(qrNotasDestinadas);
  grNotas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grNotas->setSelectionMode(QAbstractItemView::SingleSelection);
  grNotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grNotas->verticalHeader()->setVisible(false);
  grNotas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grNotas->horizontalHeader()->setSectionResizeMode(TModeloNotasDestinadas::cEmitente, QHeaderView::Stretch);
  v->addWidget(grNotas, 1);
  lbsinc = new QLabel(pnPrincipal);
  nome(lbsinc, "lbsinc");
  v->addWidget(lbsinc);

  auto* barra = new QHBoxLayout;
  v->addLayout(barra);
  botao(btSincronizar, "btSincronizar", QStringLiteral("Sincronizar"), pnPrincipal);
  barra->addWidget(btSincronizar);
  lbTipoManifestacao = new QLabel(QStringLiteral("Tipo Manifestação :"), pnPrincipal);
  nome(lbTipoManifestacao, "lbTipoManifestacao");
  barra->addWidget(lbTipoManifestacao);
  opMani = new QComboBox(pnPrincipal);
  nome(opMani, "opMani");
  barra->addWidget(opMani);
  botao(btEnviar, "btEnviar", QStringLiteral("Enviar"), pnPrincipal);
  barra->addWidget(btEnviar);
  barra->addStretch(1);
  botao(btDownloadXML, "btDownloadXML", QStringLiteral("Download XML"), pnPrincipal);
  barra->addWidget(btDownloadXML);
  botao(btImportarXML, "btImportarXML", QStringLiteral("Importar XML"), pnPrincipal);
  barra->addWidget(btImportarXML);
  botao(btImprimir, "btImprimir", QStringLiteral("Imprirmir"), pnPrincipal);
  barra->addWidget(btImprimir);
  pmImprimir = new QMenu(this);
  nome(pmImprimir, "pmImprimir");
  Retrato = pmImprimir->addAction(QStringLiteral("Retrato"));
  nome(Retrato, "Retrato");
  Paisagem = pmImprimir->addAction(QStringLiteral("Paisagem"));
  nome(Paisagem, "Paisagem");
  for (QWidget* w : std::initializer_list<QWidget*>{lbTipoManifestacao, opMani, btEnviar}) w->setVisible(false);

  connect(btFiltrar, &QPushButton::clicked, this, Evento([this] { btFiltrarClick(); }));
  connect(cbtipomanifestacao, &QComboBox::currentIndexChanged, this, Evento([this] { cbtipomanifestacaoChange(); }));
  connect(grNotas, &QTableView::clicked, this, Evento([this](const QModelIndex& i) { grNotasCellClick(i); }));
  connect(btSincronizar, &QPushButton::clicked, this, Evento([this] { btSincronizarClick(); }));
  connect(btEnviar, &QPushButton::clicked, this, Evento([this] { btEnviarClick(); }));
  connect(btDownloadXML, &QPushButton::clicked, this, Evento([this] { btDownloadXMLClick(); }));
  connect(btImportarXML, &QPushButton::clicked, this, Evento([this] { btImportarXMLClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(Retrato, &QAction::triggered, this, Evento([this] { RetratoClick(); }));
  connect(Paisagem, &QAction::triggered, this, Evento([this] { PaisagemClick(); }));
  resize(1000, 560);
}

Tfrmnotasdestinadas::~Tfrmnotasdestinadas() {
  // The rows go with this object's members, before the base class hides the
  // grid (which asks its model for sizes): the grid lets go of them first.
  grNotas->setModel(nullptr);
}

void Tfrmnotasdestinadas::AplicarFiltro() {
  Regras.DataIni = FormatoBR().LeData(edDataIni->text()).value_or(QDate());
  Regras.DataFin = FormatoBR().LeData(edDataFin->text()).value_or(QDate());
  Regras.Emitente = edEmitente->text();
  Regras.Manifestacao = cbtipomanifestacao->currentIndex();
  Regras.DownloadXML = cbDownloadXML->currentIndex();
  struct Recarga {
    TModeloNotasDestinadas* m;
    ~Recarga() { m->Recarrega(); }
  } recarga{qrNotasDestinadas};
  Regras.AplicarFiltro();
}

void Tfrmnotasdestinadas::btFiltrarClick() { AplicarFiltro(); }

void Tfrmnotasdestinadas::cbtipomanifestacaoChange() {
  const int filtro = cbtipomanifestacao->currentIndex();
  const bool visivel = TRegrasNotasDestinadas::ControlesManifestacaoVisiveis(filtro);
  for (QWidget* w : std::initializer_list<QWidget*>{lbTipoManifestacao, opMani, btEnviar}) w->setVisible(visivel);
  opMani->clear();
  opMani->addItems(TRegrasNotasDestinadas::ItensManifestacao(filtro));
  opMani->setCurrentIndex(opMani->count() > 0 ? 0 : -1);
  AplicarFiltro();
}

void Tfrmnotasdestinadas::grNotasCellClick(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (Regras.Clique(index.row(), index.column())) qrNotasDestinadas->LinhaMudou(index.row());
}

void Tfrmnotasdestinadas::btSincronizarClick() {
  // The walk runs on this thread; the label repaints at each step so the
  // user sees it moving.
  dm.Sincronizar([this](const QString& t) {
    lbsinc->setText(t);
    lbsinc->repaint();
  });
  AplicarFiltro();
}

void Tfrmnotasdestinadas::btEnviarClick() {
  if (!Regras.Aberta() || Regras.Linhas.isEmpty()) return;
  int evento = 0, alvo = 0;
  struct Repinta {
    QTableView* g;
    ~Repinta() { g->setUpdatesEnabled(true); }
  } repinta{grNotas};
  grNotas->setUpdatesEnabled(false);
  if (TRegrasNotasDestinadas::EventoDoItem(cbtipomanifestacao->currentIndex(), opMani->currentText(), evento, alvo) &&
      Regras.ContaParaEnviar(alvo) >= 1) {
    QString resultado;
    dm.EnviaManifesto(Regras.Linhas, evento, resultado);
    MostraInformacao(resultado, kTituloAtencao);
  }
  AplicarFiltro();
}

void Tfrmnotasdestinadas::btDownloadXMLClick() {
  if (!Regras.Aberta() || Regras.Linhas.isEmpty()) return;
  QString resultado;
  {
    struct Repinta {
      QTableView* g;
      ~Repinta() { g->setUpdatesEnabled(true); }
    } repinta{grNotas};
    grNotas->setUpdatesEnabled(false);
    dm.DownloadXML(Regras.Linhas, resultado);
  }
  AplicarFiltro();
  MostraInformacao(resultado, kTituloAtencao);
}

const TNotaDestinada* Tfrmnotasdestinadas::Atual() const {
  if (!Regras.Aberta() || Regras.Linhas.isEmpty()) return nullptr;
  const int linha = grNotas->currentIndex().isValid() ? grNotas->currentIndex().row() : 0;
  return linha < Regras.Linhas.size() ? &Regras.Linhas[linha] : nullptr;
}

void Tfrmnotasdestinadas::btImportarXMLClick() {
  const TNotaDestinada* n = Atual();
  if (!n || n->situacao_xml == 0) return;
  try {
    QString arquivo;
    dm.ExportarXML(n->id_dfe, QString(), arquivo);
    if (arquivo.isEmpty()) return;  // told already: no XML to write
    CaminhoXMLImportacao = arquivo;
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception(std::string("Erro Importando XML! \rMensagem: ") + e.what());
  }
  accept();
}

void Tfrmnotasdestinadas::btImprimirClick() { pmImprimir->popup(QCursor::pos()); }

void Tfrmnotasdestinadas::Imprime(bool retrato) {
  const TNotaDestinada* n = Atual();
  if (!n || n->situacao_xml == 0) return;
  try {
    dm.ImprimirNFe(n->id_dfe, retrato);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception(std::string("Erro ao imprimir a NFe!\rMensagem: ") + e.what());
  }
}

void Tfrmnotasdestinadas::RetratoClick() { Imprime(true); }
void Tfrmnotasdestinadas::PaisagemClick() { Imprime(false); }

// ---- Opening from the import window ----

void AbreNotasDestinadas(QWidget* owner) {
  QString arquivo;
  {
    auto modulo = std::make_unique<Tdmnotasdestinadas>(ConexaoPrincipal(), SessaoAtual.iEmp);
    Tdmnotasdestinadas::dmnotasdestinadas = modulo.get();
    Tfrmnotasdestinadas frm(owner, *modulo);
    ExecutaModal(frm);
    arquivo = frm.CaminhoXMLImportacao;
  }
  // The list is closed and its module freed; the import window loads the file
  // as its own "AutoSelect" would.
  if (arquivo.isEmpty()) return;
  auto* importacao = qobject_cast<TfrmControleNotaFiscalEntradaImportacao*>(owner);
  if (!importacao) importacao = TfrmControleNotaFiscalEntradaImportacao::Aberta();
  if (importacao) importacao->CarregaArquivo(arquivo);
}

void RegistraTelasNotasDestinadas() { DefineJanelaManifestacaoNFe(&AbreNotasDestinadas); }
