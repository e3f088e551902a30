/*
 * Builds a dialog of empty value labels and fills them from two query rows when it is first shown.
 * The constructor lays out the grids and registers each value label in campos_ under its query and
 * column names joined by "_". FormShow then loads both rows through regras and walks campos_,
 * taking from each key which row and column to read. A label's name is therefore its data binding,
 * and the names used in the layout must match the columns the queries return.
 */
#include "uResumodacasa.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uFormatoBR.h"
#include "uSessao.h"

namespace {


// The sales closed in the register, by sale type: a count and a total each.
constexpr const char* kTiposResumoCasa[][2] = {
    {"mesa", "MESAS"}, {"delivery", "DELIVERY"}, {"balcao", "BALCÃO"}, {"comanda", "COMANDAS"}, {"pdv", "PDV"}};

}  // namespace

TfrmResumodacasa::TfrmResumodacasa(QWidget* owner)
    : QDialog(owner), regras(ConexaoPrincipal(), SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmResumodacasa"));
  setWindowTitle(QStringLiteral("RESUMO DA CASA"));
  auto* principal = new QVBoxLayout(this);

  // Creates a value label and registers it, which is all FormShow needs to fill it. The key must
  // be unique, since a second insert under the same one would replace the first label in campos_
  // and leave that one blank.
  const auto campo = [this](QWidget* dono, const QString& query, const QString& coluna) {
    auto* l = new QLabel(dono);
    l->setObjectName(query + QStringLiteral("_") + coluna);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    campos_.insert(l->objectName(), l);
    return l;
  };

  auto* finalizadas = new QGroupBox(QStringLiteral("VENDAS FINALIZADAS NO CAIXA"), this);
  auto* gf = new QGridLayout(finalizadas);
  gf->addWidget(new QLabel(QStringLiteral("Qtde."), finalizadas), 0, 1, Qt::AlignRight);
  gf->addWidget(new QLabel(QStringLiteral("Total"), finalizadas), 0, 2, Qt::AlignRight);
  int linha = 1;
  // Each type yields two keys: "mesa" gives qrFinalizados_qtde_vendas_mesa in column 1 and
  // qrFinalizados_total_mesa in column 2. Row 0 holds the headings, so the five types take rows 1
  // to 5 and the balance row 6.
  for (const auto& [tipo, titulo] : kTiposResumoCasa) {
    gf->addWidget(new QLabel(QString::fromUtf8(titulo), finalizadas), linha, 0);
    gf->addWidget(campo(finalizadas, QStringLiteral("qrFinalizados"), QStringLiteral("qtde_vendas_") + QLatin1String(tipo)),
                  linha, 1);
    gf->addWidget(campo(finalizadas, QStringLiteral("qrFinalizados"), QStringLiteral("total_") + QLatin1String(tipo)),
                  linha, 2);
    ++linha;
  }
  gf->addWidget(new QLabel(QStringLiteral("SALDO DO CAIXA"), finalizadas), linha, 0);
  gf->addWidget(campo(finalizadas, QStringLiteral("qrFinalizados"), QStringLiteral("saldo")), linha, 2);

  auto* atendimento = new QGroupBox(QStringLiteral("EM ATENDIMENTO"), this);
  auto* ga = new QGridLayout(atendimento);
  const char* const abertos[][2] = {
      {"total_mesa", "MESAS"}, {"total_delivery", "DELIVERY"}, {"total_comanda", "COMANDAS"}, {"total_geral", "TOTAL"}};
  linha = 0;
  for (const auto& [coluna, titulo] : abertos) {
    ga->addWidget(new QLabel(QString::fromUtf8(titulo), atendimento), linha, 0);
    ga->addWidget(campo(atendimento, QStringLiteral("qrAtendimento"), QLatin1String(coluna)), linha, 1);
    ++linha;
  }
  // The empty row after the last one takes the spare height, keeping the rows together at the top.
  ga->setRowStretch(linha, 1);

  auto* quadros = new QHBoxLayout;
  quadros->addWidget(finalizadas);
  quadros->addWidget(atendimento);
  principal->addLayout(quadros);

  auto* rodape = new QHBoxLayout;
  rodape->addWidget(new QLabel(QStringLiteral("TOTAL GERAL"), this));
  lblTotal = new QLabel(this);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  QFont f = lblTotal->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 2);
  lblTotal->setFont(f);
  rodape->addWidget(lblTotal, 1, Qt::AlignRight);
  principal->addLayout(rodape);

  btSair = new QPushButton(QStringLiteral("Sair"), this);
  btSair->setObjectName(QStringLiteral("btSair"));
  // Buttons in a QDialog are auto-default, so without this Enter could press it and close the
  // window.
  btSair->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btSair);
  principal->addLayout(botoes);

  connect(btSair, &QPushButton::clicked, this, Evento([this] { btSairClick(); }));
}

TfrmResumodacasa::~TfrmResumodacasa() = default;

QLabel* TfrmResumodacasa::Campo(const QString& query, const QString& coluna) const {
  // Gives nullptr when no label was registered under that pair of names.
  return campos_.value(query + QStringLiteral("_") + coluna);
}

void TfrmResumodacasa::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt sends a show event each time the window reappears, so a dynamic property, unset and thus
  // false at first, limits the loading to the first one.
  if (!property("mostrado").toBool()) {
    setProperty("mostrado", true);
    ExecutaEvento([this] { FormShow(); });
  }
}

void TfrmResumodacasa::FormShow() {
  qrFinalizados = regras.Finalizados();
  qrAtendimento = regras.Atendimento();
  for (auto it = campos_.constBegin(); it != campos_.constEnd(); ++it) {
    const bool finalizados = it.key().startsWith(QStringLiteral("qrFinalizados_"));
    const QVariantMap& linha = finalizados ? qrFinalizados : qrAtendimento;
    // Cuts at the first "_" only, because columns contain more of them:
    // "qrFinalizados_qtde_vendas_mesa" leaves "qtde_vendas_mesa". Query names must therefore have
    // none. The prefix picks the row, as total_mesa exists under both queries.
    const QString coluna = it.key().mid(it.key().indexOf(u'_') + 1);
    const QVariant v = linha.value(coluna);
    // A company without a register shows its figures empty.
    if (!v.isValid() || v.isNull())
      it.value()->clear();
    else if (coluna.startsWith(QStringLiteral("qtde_")))
      it.value()->setText(QString::number(v.toLongLong()));
    else
      it.value()->setText(FormatoBR().FormataValor(v.toDouble()));
  }
  lblTotal->setText(TRegrasResumodacasa::TextoTotal(qrFinalizados, qrAtendimento));
}

void TfrmResumodacasa::btSairClick() { reject(); }
