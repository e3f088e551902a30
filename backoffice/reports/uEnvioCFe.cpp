/*
 * Builds the dialog that exports one month's fiscal documents and e-mails them. A click on Enviar
 * runs Envia, which checks the fields, writes the PDF reports, zips the XML folders, sends the
 * message and stores the recipient, in that order, so a stop or failure in an earlier step means
 * nothing is sent. MostraAndamento is called before and during the long steps, and its false ends
 * the export. The progress dialog behind it lives in progresso_, made on first use and dropped by
 * btEnviarClick however Envia ends.
 */
#include "uEnvioCFe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "uConfiguracao.h"
#include "uEnviaEmail.h"
#include "uFuncoes.h"
#include "uRegrasEnvioCFe.h"
#include "uRelatorioVendas.h"
#include "uSessao.h"

namespace {

const QString kTituloEnvio = QStringLiteral("Backup");
// FormCreate reads the recipient under this key and Envia writes it back; both must use the same
// one or the address is not remembered.
const QString kChaveDestinatario = QStringLiteral("EDEMAILENVIOCFE");

}  // namespace

TfrmEnvioCFe::TfrmEnvioCFe(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmEnvioCFe"));
  setWindowTitle(QStringLiteral("Utilitário de envio de arquivos CFe"));
  auto* g = new QGridLayout(this);
  const auto rotulo = [this](const QString& t) { return new QLabel(t, this); };
  cbMes = new QComboBox(this);
  cbMes->setObjectName(QStringLiteral("cbMes"));
  cbAno = new QComboBox(this);
  cbAno->setObjectName(QStringLiteral("cbAno"));
  cbTipoFiscal = new QComboBox(this);
  cbTipoFiscal->setObjectName(QStringLiteral("cbTipoFiscal"));
  cbTipoFiscal->addItems({QStringLiteral("SAT"), QStringLiteral("NFCE"), QStringLiteral("NFE"), QStringLiteral("MFE")});
  g->addWidget(rotulo(QStringLiteral("Mês de referência")), 0, 0);
  g->addWidget(cbMes, 1, 0);
  g->addWidget(cbAno, 1, 1);
  g->addWidget(rotulo(QStringLiteral("Tipo fiscal")), 0, 2);
  g->addWidget(cbTipoFiscal, 1, 2);
  edDestinatario = new QLineEdit(this);
  edDestinatario->setObjectName(QStringLiteral("edDestinatario"));
  g->addWidget(rotulo(QStringLiteral("Email do destinatário (para múltiplos destinatários, separe cada email com"
                                     " vírgula)")),
               2, 0, 1, 3);
  g->addWidget(edDestinatario, 3, 0, 1, 3);
  edAssunto = new QLineEdit(this);
  edAssunto->setObjectName(QStringLiteral("edAssunto"));
  g->addWidget(rotulo(QStringLiteral("Assunto")), 4, 0, 1, 3);
  g->addWidget(edAssunto, 5, 0, 1, 3);
  meMensagem = new QPlainTextEdit(this);
  meMensagem->setObjectName(QStringLiteral("meMensagem"));
  g->addWidget(rotulo(QStringLiteral("Mensagem (opcional)")), 6, 0, 1, 3);
  g->addWidget(meMensagem, 7, 0, 1, 3);
  btEnviar = new QPushButton(QStringLiteral("Enviar"), this);
  btEnviar->setObjectName(QStringLiteral("btEnviar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  for (QPushButton* b : {btEnviar, btCancelar}) {
    // Keeps Enter in a text field from pressing one of the buttons, which would start the export
    // by accident.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  g->addLayout(botoes, 8, 0, 1, 3);
  resize(560, 380);

  MostraAndamento = [this](const QString& etapa, int feito, int total) { return AndamentoPadrao(etapa, feito, total); };
  // The combos are filled before their signals are connected, so the subject is not rebuilt from
  // half-filled boxes; FormCreate builds it once itself.
  FormCreate();
  for (QComboBox* c : {cbMes, cbAno, cbTipoFiscal})
    connect(c, &QComboBox::currentIndexChanged, this, Evento([this] { cbMesChange(); }));
  connect(btEnviar, &QPushButton::clicked, this, Evento([this] { btEnviarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEnvioCFe::~TfrmEnvioCFe() = default;

void TfrmEnvioCFe::FormCreate() {
  const QDate hoje = QDate::currentDate();
  const QDate mes = MesPadraoEnvioCFe(hoje);
  cbMes->addItems(MesesEnvioCFe());
  cbAno->addItems(AnosEnvioCFe(hoje));
  // The month list starts at index 0 with January, so March is index 2. The default year has to be
  // among the offered ones: findText gives -1 otherwise and leaves no year chosen.
  cbMes->setCurrentIndex(mes.month() - 1);
  cbAno->setCurrentIndex(cbAno->findText(QString::number(mes.year())));
  cbMesChange();
  edDestinatario->setText(LerConfigTexto(kChaveDestinatario, QString()));
}

// Builds the subject again from the three combos; text typed there by hand is replaced at the next
// change of one of them.
void TfrmEnvioCFe::cbMesChange() {
  edAssunto->setText(
      AssuntoEnvioCFe(cbTipoFiscal->currentText(), cbMes->currentIndex() + 1, cbAno->currentText(), SessaoAtual.sEmp));
}

// Creates the dialog on the first call and reuses it across steps until progresso_ is reset, so a
// cancel stays in force for the later steps too.
bool TfrmEnvioCFe::AndamentoPadrao(const QString& etapa, int feito, int total) {
  if (!progresso_) {
    progresso_ = std::make_unique<QProgressDialog>(this);
    progresso_->setWindowTitle(windowTitle());
    progresso_->setCancelButtonText(QStringLiteral("Cancelar"));
    progresso_->setWindowModality(Qt::WindowModal);
    progresso_->setMinimumDuration(300);
    // Without these two the dialog would reset or close as one step reaches its maximum, though
    // further steps follow.
    progresso_->setAutoReset(false);
    progresso_->setAutoClose(false);
  }
  progresso_->setLabelText(etapa);
  // A total of 0 would make Qt show a busy bar with no end, so the maximum is at least 1; feito 3
  // of total 0 becomes 1 of 1.
  progresso_->setMaximum(std::max(total, 1));
  progresso_->setValue(std::min(feito, std::max(total, 1)));
  // Lets the click on Cancelar arrive while the export holds the main thread.
  QCoreApplication::processEvents();
  return !progresso_->wasCanceled();
}

// Drops the progress dialog on both ways out, so the next export starts with a fresh, uncancelled
// one; an exception still goes on to the caller.
void TfrmEnvioCFe::btEnviarClick() {
  try {
    Envia();
  } catch (...) {
    progresso_.reset();
    throw;
  }
  progresso_.reset();
}

void TfrmEnvioCFe::Envia() {
  const QString destinatario = edDestinatario->text().trimmed();
  const QString assunto = edAssunto->text().trimmed();
  if (destinatario.isEmpty()) {
    MostraAviso(QStringLiteral("O destinatário não foi informado!"));
    edDestinatario->setFocus();
    return;
  }
  if (assunto.isEmpty()) {
    MostraAviso(QStringLiteral("O assunto da mensagem não foi informado!"));
    edAssunto->setFocus();
    return;
  }
  const int mes = cbMes->currentIndex() + 1;
  const int ano = cbAno->currentText().toInt();
  const QString tipo = cbTipoFiscal->currentText();
  const QDate inicio(ano, mes, 1);
  // One month on and a day back gives the last day whatever the month's length: for February 2024,
  // 1 March less a day is 29 February.
  const QDate fim = inicio.addMonths(1).addDays(-1);
  const TArquivosEnvioCFe a = ArquivosEnvioCFe(tipo, ano, mes);
  const bool nfe = tipo == QLatin1String("NFE");

  ForcaDiretorio(a.pasta_venda);
  ForcaDiretorio(a.pasta_cancelamento);
  if (nfe) ForcaDiretorio(a.pasta_correcao);

  // The reports through a selector that is never shown; its progress is ours.
  const QString gerando = QStringLiteral("Gerando os relatórios...");
  if (!MostraAndamento(gerando, 0, 2)) return;
  TfrmRelatorioVendas selecao(this, a.indice_venda);
  // The selector reports its own stage, dropped here for the one text of this window. gerando is
  // captured by reference and is declared before selecao, so it outlives it.
  selecao.MostraAndamento = [this, &gerando](TEtapaRelatorio, int feito, int total) {
    return MostraAndamento(gerando, feito, total);
  };
  try {
    if (!selecao.GeraRelatorioCFe(a.indice_venda, inicio, fim, tipo, true, a.pdf_venda, QStringLiteral("0"))) {
      progresso_.reset();  // the box must not hide behind the progress
      MostraAviso(QStringLiteral("Sem dados no período!"), kTituloEnvio);
      return;
    }
    if (!MostraAndamento(gerando, 1, 2)) return;
    // A month without cancellations has no cancellation report: one an earlier
    // export of the month left is not sent as this month's.
    if (!selecao.GeraRelatorioCFe(a.indice_cancelamento, inicio, fim, tipo, true, a.pdf_cancelamento,
                                  QStringLiteral("0")))
      QFile::remove(a.pdf_cancelamento);
  } catch (const ERelatorioCancelado&) {
    return;
  }

  // The archives; a failed one stops the export and nothing is sent.
  struct Arquivo {
    QString pasta, zip, etapa, erro;
    bool sempre;
  };
  std::vector<Arquivo> arquivos = {
      {a.pasta_venda, a.zip_venda, QStringLiteral("Compactando os arquivos de venda..."),
       QStringLiteral("Erro ao compactar os arquivos de venda!"), true},
      {a.pasta_cancelamento, a.zip_cancelamento, QStringLiteral("Compactando os arquivos de cancelamento..."),
       QStringLiteral("Erro ao compactar os arquivos de cancelamento!"), false}};
  if (nfe)
    arquivos.push_back({a.pasta_correcao, a.zip_correcao, QStringLiteral("Compactando os arquivos de correção..."),
                        QStringLiteral("Erro ao compactar os arquivos de correção!"), false});
  for (const Arquivo& z : arquivos) {
    // A folder without XML files gives no archive (the sales one is always made),
    // and an archive left by an earlier export of the month goes with them.
    if (!z.sempre && QDir(z.pasta).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty()) {
      QFile::remove(z.zip);
      continue;
    }
    try {
      CompactaXmlPasta(z.pasta, z.zip, [&](int feito, int total) { return MostraAndamento(z.etapa, feito, total); });
    } catch (const ECompactacaoCancelada&) {
      // A stop asked for by the user ends without a message, unlike a failed archive.
      return;
    } catch (const ECompactacao&) {
      progresso_.reset();
      MostraErro(z.erro, kTituloEnvio);
      return;
    }
  }

  // Last chance to stop: the progress dialog closes before the sending, so from here on there is
  // nothing to cancel.
  if (!MostraAndamento(QStringLiteral("Enviando o e-mail..."), 0, 1)) return;
  progresso_.reset();
  QString identificador;
  BuscaString(identificador, QStringLiteral("select identificador from empresas where emp_001 = :emp"), {}, false,
              {SessaoAtual.iEmp});
  EnviaEmail(RemetenteEnvioCFe(identificador), destinatario, assunto, meMensagem->toPlainText(), a.Anexos(), true);
  // The recipient is kept whatever the sending gave.
  GravaConfigTexto(kChaveDestinatario, destinatario);
}
