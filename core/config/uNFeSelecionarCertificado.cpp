/*
 * Turns the certificates of a store into rows of text and shows them in two dialogs that share the
 * row and grid builders. The settings picker filters the list and hands back the serial number
 * text of the current row. The dialog installed for the security back ends shows the list
 * unfiltered and hands back a row number, which is also the position in that list. An empty list
 * still gives a grid with one row, so both dialogs enable their confirm button by the row list and
 * not by the grid.
 */
#include "uNFeSelecionarCertificado.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "VURuDFeSSL.h"
#include "VURuDFeWinCrypt.h"
#include "VURuPlataforma.h"

namespace {

QString DataBR(TDateTime d) {
  // Day zero and below stand for no date: the cell stays blank instead of showing a day around
  // 30/12/1899.
  if (d <= 0) return QString();
  int a = 0, m = 0, dia = 0;
  DecodeDate(d, a, m, dia);
  return QStringLiteral("%1/%2/%3").arg(dia, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(a, 4, 10, QChar('0'));
}

struct Coluna {
  const char* Titulo;
  int Largura;
};
// The order must match the values Linha returns, as CriaGrade pairs them by index; the serial
// number stays first because NumeroSerieEscolhido reads column 0.
constexpr Coluna kColunas[] = {{"Num.Série", 220}, {"Razão Social", 250}, {"CNPJ", 120}, {"Validade", 80},
                               {"Certificadora", 150}};

QStringList Linha(const TDadosCertificado& d) {
  return {QString::fromStdString(d.NumeroSerie), QString::fromStdString(d.RazaoSocial),
          QString::fromStdString(d.CNPJ), DataBR(d.DataVenc), QString::fromStdString(d.Certificadora)};
}

// The grid of the picker: the header, then the rows; an empty list leaves one
// empty row.
QTableWidget* CriaGrade(QWidget* pai, const QVector<QStringList>& linhas) {
  auto* g = new QTableWidget(std::max<int>(1, linhas.size()), int(std::size(kColunas)), pai);
  g->setObjectName("StringGrid1");
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  for (int c = 0; c < int(std::size(kColunas)); ++c) {
    g->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kColunas[c].Titulo)));
    g->setColumnWidth(c, kColunas[c].Largura);
  }
  for (int r = 0; r < linhas.size(); ++r)
    for (int c = 0; c < linhas[r].size(); ++c) g->setItem(r, c, new QTableWidgetItem(linhas[r][c]));
  g->setCurrentCell(0, 0);
  return g;
}

}  // namespace

QVector<QStringList> LinhasCertificados(const TListaCertificados& Lista) {
  QVector<QStringList> r;
  for (int i = 0; i < Lista.Count(); ++i) {
    const TDadosCertificado& d = *Lista.GetObject(i);
    // Skipped certificates shift the rows, so a row number here is no position in Lista; the
    // picker therefore returns the serial number itself.
    if (d.CNPJ.empty() || d.NumeroSerie.size() < 16) continue;
    r.push_back(Linha(d));
  }
  return r;
}

TfrmNFeSelecionarCertificado::TfrmNFeSelecionarCertificado(QWidget* Sender, TDFeSSL& SSL) : TfrmModelo(Sender) {
  setObjectName("frmNFeSelecionarCertificado");
  setWindowTitle("Selecionar Certificado");
  // Must come before ListaCertificados, which is read on the next line.
  SSL.LerCertificadosStore();
  const QVector<QStringList> linhas = LinhasCertificados(SSL.ListaCertificados());
  StringGrid1 = CriaGrade(pnPrincipal, linhas);
  auto* l = new QVBoxLayout(pnPrincipal);
  l->addWidget(StringGrid1);
  btCancelar = AdicionaBotao("btCancelar", "Cancelar");
  btConfirma = AdicionaBotao("btConfirma", "Confirma");
  btConfirma->setEnabled(!linhas.isEmpty());
  connect(btConfirma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  resize(860, 320);
}

std::unique_ptr<TfrmNFeSelecionarCertificado> TfrmNFeSelecionarCertificado::Cria(QWidget* Sender, TDFeSSL& SSL) {
  try {
    return std::make_unique<TfrmNFeSelecionarCertificado>(Sender, SSL);
  } catch (const std::exception& e) {
    MostraErro(QString::fromStdString(e.what()));
    return nullptr;
  }
}

QString TfrmNFeSelecionarCertificado::NumeroSerieEscolhido() const {
  const int r = StringGrid1->currentRow();
  // The placeholder row of an empty list has no items, so item() gives null and the result is an
  // empty string.
  const QTableWidgetItem* i = r >= 0 ? StringGrid1->item(r, 0) : nullptr;
  return i ? i->text() : QString();
}

void InstalaDialogoSelecaoCertificado() {
  DefinirDialogoSelecaoCertificado([](const std::string& Titulo, const std::string& Texto,
                                      const TListaCertificados& Lista) {
    QVector<QStringList> linhas;
    // No filter here: the caller gets a row number back and uses it against the same Lista.
    for (int i = 0; i < Lista.Count(); ++i) linhas.push_back(Linha(*Lista.GetObject(i)));
    TfrmModelo d;
    d.setWindowTitle(QString::fromStdString(Titulo));
    auto* l = new QVBoxLayout(d.pnPrincipal);
    l->addWidget(new QLabel(QString::fromStdString(Texto), d.pnPrincipal));
    QTableWidget* g = CriaGrade(d.pnPrincipal, linhas);
    l->addWidget(g);
    auto* ok = new QPushButton("OK", d.pnBotoes);
    auto* cancelar = new QPushButton("Cancelar", d.pnBotoes);
    d.pnBotoes->layout()->addWidget(ok);
    d.pnBotoes->layout()->addWidget(cancelar);
    ok->setEnabled(!linhas.isEmpty());
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, &d, &QDialog::reject);
    // Cancelling gives -1, and so does an empty list, whose placeholder row would otherwise answer
    // 0.
    return ExecutaModal(d) == QDialog::Accepted && !linhas.isEmpty() ? g->currentRow() : -1;
  });
}
