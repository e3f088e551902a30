#include "uBuscaRegistro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConfiguracao.h"
#include "uConsultaSQL.h"
#include "uTecladoTouch.h"

namespace {
const QString kChaveParcial = QStringLiteral("PRE_CKTERMOPARCIALBUSCA");
}

TfrmBuscaRegistro::TfrmBuscaRegistro(QWidget* Sender, const QString& sql_consulta,
                                     const QList<int>& campos_visiveis_grid,
                                     const QStringList& descricao_campos,
                                     int indice_campo_retorno, int indice_padrao_filtro,
                                     const QString& filtro_where, int largura_janela,
                                     int altura_janela, bool modo_touch,
                                     const QString& order_by_)
    : QDialog(Sender),
      sql(sql_consulta),
      filtro(filtro_where),
      order_by(order_by_),
      campos_visiveis(campos_visiveis_grid),
      caption_campos(descricao_campos),
      iretorno(indice_campo_retorno) {
  setObjectName(QStringLiteral("frmBuscaRegistro"));
  setWindowTitle(QStringLiteral("Busca"));
  setMinimumWidth(660);
  auto* layout = new QVBoxLayout(this);

  auto* barra = new QHBoxLayout;
  lbBusca = new QLabel(QStringLiteral("Termo de busca:"), this);
  edBusca = new QLineEdit(this);
  edBusca->setObjectName(QStringLiteral("edBusca"));
  edBusca->installEventFilter(this);
  lbBusca->setBuddy(edBusca);
  lbCampoFiltro = new QLabel(QStringLiteral("Buscando por:"), this);
  cbCampoFiltro = new QComboBox(this);
  cbCampoFiltro->setObjectName(QStringLiteral("cbCampoFiltro"));
  lbCampoFiltro->setBuddy(cbCampoFiltro);
  ckTermoParcialBusca = new QCheckBox(QStringLiteral("Busca por termo parcial"), this);
  ckTermoParcialBusca->setObjectName(QStringLiteral("ckTermoParcialBusca"));
  btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  barra->addWidget(lbBusca);
  barra->addWidget(edBusca, 1);
  barra->addWidget(lbCampoFiltro);
  barra->addWidget(cbCampoFiltro);
  barra->addWidget(ckTermoParcialBusca);
  barra->addWidget(btPesquisar);
  layout->addLayout(barra);

  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1DBTableView1 = cxGrid1;
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setAlternatingRowColors(true);
  cxGrid1->verticalHeader()->hide();
  cxGrid1->horizontalHeader()->setStretchLastSection(true);  // columns fill the width
  layout->addWidget(cxGrid1, 1);

  grTecladoTouch = new QGroupBox(this);
  grTecladoTouch->setObjectName(QStringLiteral("grTecladoTouch"));
  auto* teclado = new QHBoxLayout(grTecladoTouch);
  teclado->setContentsMargins(0, 0, 0, 0);
  pnAjusteEsquerdo = new QWidget(grTecladoTouch);
  pnAjusteEsquerdo->setObjectName(QStringLiteral("pnAjusteEsquerdo"));
  kbTeclado = new TTecladoTouch(grTecladoTouch);
  teclado->addWidget(pnAjusteEsquerdo);
  teclado->addWidget(kbTeclado);
  teclado->addStretch(1);
  layout->addWidget(grTecladoTouch);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  for (QPushButton* b : {btPesquisar, btConfirma, btCancela}) b->setAutoDefault(false);
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancela);
  layout->addLayout(botoes);

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(cxGrid1, &QTableView::doubleClicked, this, Evento([this] {
            if (btConfirma->isEnabled()) btConfirmaClick();
          }));

  qrBusca = new TConsultaSQL(this);
  qrBusca->Conexao = ConexaoPrincipal();
  MontaConsulta();

  for (int i = 0; i < campos_visiveis.size(); ++i)
    cbCampoFiltro->addItem(i < caption_campos.size() ? caption_campos[i] : QString());
  cbCampoFiltro->setCurrentIndex(indice_padrao_filtro);

  resize(largura_janela > 660 ? largura_janela : 660, altura_janela > 280 ? altura_janela : 420);
  grTecladoTouch->setVisible(modo_touch);
  if (modo_touch) {
    // Centres the keyboard: half the free width, rounded half to even.
    const double livre = (width() - kbTeclado->width() - 14) / 2.0;
    pnAjusteEsquerdo->setFixedWidth(int(std::nearbyint(livre)));
  }
  ckTermoParcialBusca->setChecked(LerConfigLogico(kChaveParcial, false));
}

void TfrmBuscaRegistro::MontaConsulta() {
  qrBusca->Close();
  qrBusca->Params.clear();
  qrBusca->SQL = {sql,
                  filtro.trimmed().isEmpty() ? QStringLiteral("where true")
                                             : QStringLiteral("where ") + filtro,
                  QString(),
                  order_by.trimmed().isEmpty() ? QStringLiteral("order by 1")
                                               : QStringLiteral("order by ") + order_by,
                  QStringLiteral(" limit 1000 ")};
  i_where = 2;
  i_orderby = 3;
  qrBusca->Open();
  qrBuscaAfterOpen();
  if (f_exec1) {
    cxGrid1->setModel(qrBusca);
    f_exec1 = false;
  }
  AtualizaCaptionsColunas();
}

void TfrmBuscaRegistro::qrBuscaAfterOpen() {
  btConfirma->setEnabled(qrBusca->TemRegistros());
  nomesdb_campos.clear();
  for (int c : campos_visiveis) nomesdb_campos << qrBusca->FieldName(c);
}

void TfrmBuscaRegistro::AtualizaCaptionsColunas() {
  MostraColunasConsulta(*cxGrid1, *qrBusca, campos_visiveis, caption_campos, 65);
}

void TfrmBuscaRegistro::btPesquisarClick() {
  const int k = cbCampoFiltro->currentIndex();
  if (k < 0 || k >= campos_visiveis.size()) return;
  const int coluna = campos_visiveis[k];
  const QString prefixo = ckTermoParcialBusca->isChecked() ? QStringLiteral("%") : QString();
  const QString condicao = CondicaoBuscaConsulta(*qrBusca, coluna, edBusca->text(), prefixo,
                                                 BuscaNumerica::TextoTresDecimais, edBusca);
  const QString nome = qrBusca->FieldName(coluna);
  qrBusca->Close();
  qrBusca->SQL[i_where] = condicao;
  qrBusca->SQL[i_orderby] = QStringLiteral("order by ") + nome;
  qrBusca->Open();
  qrBuscaAfterOpen();
  AtualizaCaptionsColunas();
  if (qrBusca->TemRegistros()) {
    cxGrid1->setFocus();
    cxGrid1->selectRow(0);
  } else {
    edBusca->setFocus();
  }
}

void TfrmBuscaRegistro::btConfirmaClick() {
  if (!qrBusca->TemRegistros()) return;
  GravaConfigLogico(kChaveParcial, ckTermoParcialBusca->isChecked());
  const QModelIndex atual = cxGrid1->currentIndex();
  valor_retorno = qrBusca->Valor(atual.isValid() ? atual.row() : 0, iretorno);
  Tag = 1;
  accept();
}

void TfrmBuscaRegistro::btCancelaClick() {
  Tag = 0;
  reject();
}

bool TfrmBuscaRegistro::IsGridFocused() const {
  for (const QWidget* w = focusWidget(); w; w = w->parentWidget())
    if (w == cxGrid1) return true;
  return false;
}

void TfrmBuscaRegistro::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TfrmBuscaRegistro::FormShow() { edBusca->setFocus(); }

bool TfrmBuscaRegistro::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edBusca && e->type() == QEvent::FocusIn)  // edBuscaEnter
    edBusca->end(false);
  return QDialog::eventFilter(obj, e);
}

void TfrmBuscaRegistro::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (IsGridFocused()) {
        if (qrBusca->TemRegistros()) ExecutaEvento([this] { btConfirmaClick(); });
      } else if (focusWidget() == edBusca) {
        ExecutaEvento([this] { btPesquisarClick(); });
      } else {
        focusNextChild();
      }
      return;
    case Qt::Key_Escape:
      btCancelaClick();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
