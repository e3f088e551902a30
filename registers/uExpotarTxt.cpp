/*
 * Reads a company's active products, turns each into one line of a price table and replaces the
 * table file in the chosen folder. ExportaBuscaPreco runs the whole path: rows into a vector,
 * lines into one text, the text into ANSI bytes, the bytes into the file. The window supplies the
 * folder, the format and a callback that shows progress; its two export buttons differ in the
 * format alone. The formatting functions touch neither database nor window, so they can be called
 * by themselves.
 */
#include "uExpotarTxt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <vector>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uArquivoBalanca.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uMenu.h"

namespace {

// Adds just the missing characters in front: "1990" to 12 with "0" gives "000000001990". The size
// test comes first because a text already long enough would give a zero or negative count.
QString ExpPreenche(const QString& texto, int tamanho, QChar caractere) {
  return texto.size() >= tamanho ? texto : QString(tamanho - texto.size(), caractere) + texto;
}

}  // namespace

QString ArquivoBuscaPreco(TFormatoBuscaPreco formato) {
  return formato == TFormatoBuscaPreco::Sweda ? QStringLiteral("pricetab_sweda.txt")
                                              : QStringLiteral("pricetab_gertec.txt");
}

QString PrecoSweda(double preco) {
  // The terminal reads whole cents: a price carrying a fraction of a cent would
  // reach it as text it cannot read.
  return ExpPreenche(QString::number(EmCentavos(preco)), 12, u'0');
}

// For code 789, name CAFE and price 5.5, Sweda gets "789CAFE000000000550" and Gertec
// "789|CAFE|5,50|". The Gertec price is rounded as money before it is formatted, so both formats
// start from whole cents.
QString LinhaBuscaPreco(TFormatoBuscaPreco formato, const QString& codigo, const QString& nome, double preco) {
  if (formato == TFormatoBuscaPreco::Sweda) return codigo + nome + PrecoSweda(preco) + QStringLiteral("\r\n");
  return codigo + u'|' + nome + u'|' + FormatoBR().FormataNumero(ArredondaDinheiro(preco), 2, false) +
         QStringLiteral("|\r\n");
}

int ExportaBuscaPreco(QSqlDatabase conexao, int empresa, TFormatoBuscaPreco formato, const QString& pasta,
                      const std::function<void(int, int, const QString&)>& progresso) {
  struct Produto {
    QString codigo, nome;
    double preco;
  };
  // All rows are collected first so that the total is known at the first progress call. The inner
  // block also ends the query before the callback runs, which in the window lets other events be
  // processed.
  std::vector<Produto> produtos;
  {
    // Only what the company sells today: another company's products or inactive
    // ones would answer the customer with prices that do not hold here.
    TQuery q(std::move(conexao));
    // A null price is exported as 0 rather than dropping the product.
    for (AbreSQL(q,
                 QStringLiteral("select mat_004, mat_003, coalesce(mat_008, 0) from materiais"
                                " where emp_001 = :emp and sit_001 = 4 order by mat_003"),
                 {empresa});
         !q.Eof(); q.Next())
      produtos.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsFloat()});
  }
  // Returning before the file is opened leaves a table from an earlier export untouched.
  if (produtos.empty()) return 0;
  QString texto;
  const int total = int(produtos.size());
  for (int i = 0; i < total; ++i) {
    const Produto& p = produtos[size_t(i)];
    // A nameless product gets no line but still counts as progress and in the result: three rows
    // with one nameless give two lines and return 3.
    if (!p.nome.isEmpty()) texto += LinhaBuscaPreco(formato, p.codigo, p.nome, p.preco);
    if (progresso) progresso(i + 1, total, p.nome);
  }
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
  // export keeps the previous table. The chained tests stop at the first step that fails.
  QSaveFile arquivo(QDir(pasta).filePath(ArquivoBuscaPreco(formato)));
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(TextoBalancaAnsi(texto)) < 0 || !arquivo.commit())
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(arquivo.fileName(), arquivo.errorString())
                        .toStdString());
  return total;
}

TfrmExpotarTxt::TfrmExpotarTxt(QWidget* owner) : TfrmModelo(owner) {
  setWindowTitle(QStringLiteral("Expotar Arquivos TXT"));
  setObjectName(QStringLiteral("frmExpotarTxt"));
  auto* layout = new QVBoxLayout(pnPrincipal);
  auto* destino = new QHBoxLayout;
  destino->addWidget(new QLabel(QStringLiteral("Destino do Arquivo"), pnPrincipal));
  edestino = new QLineEdit(pnPrincipal);
  edestino->setObjectName(QStringLiteral("edestino"));
  destino->addWidget(edestino, 1);
  btDestino = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btDestino->setObjectName(QStringLiteral("btDestino"));
  btDestino->setAutoDefault(false);
  destino->addWidget(btDestino);
  layout->addLayout(destino);
  gbProcesso = new QGroupBox(QStringLiteral("Processo"), pnPrincipal);
  gbProcesso->setObjectName(QStringLiteral("gbProcesso"));
  auto* processo = new QVBoxLayout(gbProcesso);
  lbProduto = new QLabel(gbProcesso);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  pbProgresso = new QProgressBar(gbProcesso);
  pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
  pbProgresso->setValue(0);
  processo->addWidget(lbProduto);
  processo->addWidget(pbProgresso);
  layout->addWidget(gbProcesso);
  AdvGlowButton2 = AdicionaBotao(QStringLiteral("AdvGlowButton2"), QStringLiteral("TXT Para Preço GERTEC"));
  AdvGlowButton1 = AdicionaBotao(QStringLiteral("AdvGlowButton1"), QStringLiteral("TXT Para Preço SWEDA"));
  connect(AdvGlowButton1, &QPushButton::clicked, this, Evento([this] { AdvGlowButton1Click(); }));
  connect(AdvGlowButton2, &QPushButton::clicked, this, Evento([this] { AdvGlowButton2Click(); }));
  connect(btDestino, &QPushButton::clicked, this, Evento([this] { btDestinoClick(); }));
}

QString TfrmExpotarTxt::PreencheEsquerda(const QString& texto, int tamanho, QChar caractere) const {
  return ExpPreenche(texto, tamanho, caractere);
}

// A cancelled dialog leaves the typed folder as it was.
void TfrmExpotarTxt::btDestinoClick() {
  QFileDialog dialogo(this);
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setFileMode(QFileDialog::Directory);
  dialogo.setOption(QFileDialog::ShowDirsOnly);
  if (!edestino->text().trimmed().isEmpty()) dialogo.setDirectory(edestino->text().trimmed());
  if (ExecutaModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
  edestino->setText(QDir::toNativeSeparators(dialogo.selectedFiles().first()));
}

void TfrmExpotarTxt::AdvGlowButton1Click() { Exporta(TFormatoBuscaPreco::Sweda); }
void TfrmExpotarTxt::AdvGlowButton2Click() { Exporta(TFormatoBuscaPreco::Gertec); }

void TfrmExpotarTxt::Exporta(TFormatoBuscaPreco formato) {
  // A blank folder must stop here, because QDir takes an empty path as the current directory.
  const QString pasta = edestino->text().trimmed();
  if (pasta.isEmpty()) {
    Mensagens().Mostra(QCoreApplication::applicationName(), QStringLiteral("Favor informal local onde será salvo o arquivo"),
                       IconeMensagem::Nenhum);
    return;
  }
  gbProcesso->setTitle(QStringLiteral("Aguarde... Exportando Produtos..."));
  // Paints the title at once; the query that follows holds up the event loop. If the export
  // throws, neither the success title nor the closing question is reached.
  gbProcesso->repaint();
  const int lidos = ExportaBuscaPreco(ConexaoPrincipal(), SessaoAtual.iEmp, formato, pasta,
                                      [this](int linha, int total, const QString& nome) {
                                        // The maximum goes before the value, because QProgressBar
                                        // ignores a value outside its range: with the default 100,
                                        // row 150 of 250 would not show.
                                        pbProgresso->setMaximum(total);
                                        pbProgresso->setValue(linha);
                                        lbProduto->setText(nome);
                                        // Lets the bar and the label repaint during the loop while
                                        // clicks and keys are held back, so a second export cannot
                                        // start inside this one.
                                        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                      });
  if (lidos == 0) {
    Mensagens().Mostra(QCoreApplication::applicationName(), QStringLiteral("Não foi encontrado nenhum registro!"),
                       IconeMensagem::Nenhum);
  } else {
    lbProduto->clear();
    gbProcesso->setTitle(QStringLiteral("Produtos Exportados com Sucesso!"));
  }
  // Yes keeps the window open with the folder still filled in, ready for the other format.
  if (!PerguntaSimNao(QStringLiteral("Gostaria de Salvar Outro TXT"), kTituloAtencao, IconeMensagem::Aviso))
    accept();
}
