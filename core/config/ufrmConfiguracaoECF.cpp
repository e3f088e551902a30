// The fiscal-printer tests of the settings window (page "ECF"): the supervisor
// activates the printer with the values typed on the page, reads the data of
// the current and of the last reduction Z, runs the reduction, and issues the
// fiscal menu's readings and files. The page's component is its own; nothing
// here writes a setting.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "uConfiguracaoECF.h"
#include "ufrmConfiguracao.h"

namespace {

// The two captions also serve as the button's state: btAtivarECFClick compares the text with the
// first one to choose between activating and deactivating. Changing the caption anywhere else
// would break the toggle.
const QString kAtivarECF = QStringLiteral("Ativar (teste)");
const QString kDesativarECF = QStringLiteral("Desativar (teste)");

// The widget is created without a parent; adding it to a page's layout gives it its owner.
QPushButton* Botao(const char* nome, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(QString::fromLatin1(nome));
  return b;
}

QPlainTextEdit* Memo(const char* nome) {
  auto* m = new QPlainTextEdit;
  m->setObjectName(QString::fromLatin1(nome));
  m->setReadOnly(true);
  m->setMinimumHeight(160);
  return m;
}

// Returns the chosen path, or an empty string on cancel. A filter that does not split into exactly
// two parts at the bar is passed on unchanged.
QString EscolheArquivoDialogo(const QString& extensao, const QString& filtro) {
  // "Arquivos texto|*.txt" is the filter as the page names it; Qt writes it
  // "Arquivos texto (*.txt)".
  const QStringList partes = filtro.split(QLatin1Char('|'));
  QFileDialog d(nullptr, QString(), QString(),
                partes.size() == 2 ? partes[0] + QStringLiteral(" (") + partes[1] + QLatin1Char(')') : filtro);
  d.setAcceptMode(QFileDialog::AcceptSave);
  // Drops one leading dot, so ".txt" becomes the suffix "txt", while "txt" would stay as it is.
  d.setDefaultSuffix(extensao.mid(extensao.startsWith(QLatin1Char('.')) ? 1 : 0));
  if (ExecutaModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return d.selectedFiles().first();
}

}  // namespace

// Defined here, where the full type is included, because deleting through a type that is only
// declared would not run its destructor properly.
void TfrmConfiguracao::TApagaTesteECF::operator()(TTesteECFConfiguracao* t) const { delete t; }

// Keeps the label with the effective serial line in step with the page. The label must already
// exist, because the text is written once before this method returns.
void TfrmConfiguracao::LigaLinhaSerialECF() {
  auto combo = [this](const char* chave) { return qobject_cast<QComboBox*>(Controle(QString::fromLatin1(chave))); };
  // Captures the helper by value because the connections keep copies of this lambda long after the
  // method has ended.
  auto mostra = [this, combo] {
    QComboBox* modelo = combo("CBECFMODELO");
    QComboBox* baud = combo("CBECFBAUD");
    QComboBox* dados = combo("CBECFDATABITS");
    if (!modelo || !baud || !dados) return;
    // Parity, stop bits and handshaking fall back to row 0 when their list is absent, whereas
    // without model, speed or data bits no text is produced.
    auto posicao = [&](const char* chave) { return combo(chave) ? combo(chave)->currentIndex() : 0; };
    const TLinhaSerialConfig linha{baud->currentText(), dados->currentText(), posicao("CBECFPARITY"),
                                   posicao("CBECFSTOPBITS"), posicao("CBECFHANDSHAKING")};
    lbLinhaSerialECF->setText(QStringLiteral("Linha serial usada: ") +
                              LinhaSerialECFTexto(modelo->currentIndex(), linha));
  };
  for (const char* chave : {"CBECFMODELO", "CBECFBAUD", "CBECFDATABITS", "CBECFPARITY", "CBECFSTOPBITS",
                            "CBECFHANDSHAKING"}) {
    QComboBox* c = combo(chave);
    if (!c) continue;
    connect(c, &QComboBox::currentIndexChanged, this, mostra);
    // Text typed into an editable list need not change its index, so a speed entered by hand would
    // be missed without this second signal.
    if (c->isEditable()) connect(c, &QComboBox::editTextChanged, this, mostra);
  }
  // Shows the line for the values already on the page, before any change is made.
  mostra();
}

// Builds the test object and the controls of three sub-pages. The test object comes first because
// the handlers connected below dereference it without a check.
void TfrmConfiguracao::CriaTestesECF() {
  testeECF_.reset(new TTesteECFConfiguracao);
  EscolheArquivoECF = EscolheArquivoDialogo;

  QGridLayout* ecf = Extras(TPaginaChave(pgEcf, spECF));
  btAtivarECF = Botao("btAtivarECF", kAtivarECF);
  lbComandoECF = new QLabel;
  lbComandoECF->setObjectName(QStringLiteral("lbComandoECF"));
  lbComandoECF->setWordWrap(true);
  lbEstadoECF = new QLabel;
  lbEstadoECF->setObjectName(QStringLiteral("lbEstadoECF"));
  mmRespostaECF = Memo("mmRespostaECF");
  lbLinhaSerialECF = new QLabel;
  lbLinhaSerialECF->setObjectName(QStringLiteral("lbLinhaSerialECF"));
  // Using rowCount() as the row appends below whatever the page already placed in this grid.
  ecf->addWidget(lbLinhaSerialECF, ecf->rowCount(), 0, 1, 2);
  ecf->addWidget(btAtivarECF, ecf->rowCount(), 0);
  // The previous call has just added a row, so subtracting one returns to it. With 4 rows before
  // the button, the button goes to row 4, the count becomes 5, and this label lands on row 4
  // beside it.
  ecf->addWidget(lbEstadoECF, ecf->rowCount() - 1, 1);
  ecf->addWidget(lbComandoECF, ecf->rowCount(), 0, 1, 2);
  ecf->addWidget(mmRespostaECF, ecf->rowCount(), 0, 1, 2);
  connect(btAtivarECF, &QPushButton::clicked, this, Evento([this] { btAtivarECFClick(); }));

  QGridLayout* rz = Extras(TPaginaChave(pgEcf, spReducaoZ));
  btLerDadosRZ = Botao("btLerDadosRZ", QStringLiteral("Ler Dados RZ"));
  btLerDadosUltimaRZ = Botao("btLerDadosUltimaRZ", QStringLiteral("Ler Dados Última RZ"));
  btEfetuarReducaoZ = Botao("btEfetuarReducaoZ", QStringLiteral("Efetuar Redução Z"));
  mmDadosRZ = Memo("mmDadosRZ");
  rz->addWidget(btLerDadosRZ, 0, 0);
  rz->addWidget(btLerDadosUltimaRZ, 0, 1);
  rz->addWidget(btEfetuarReducaoZ, 0, 2);
  rz->addWidget(mmDadosRZ, 1, 0, 1, 3);
  // One handler serves both buttons; the flag tells it whether to read the last reduction or the
  // current data.
  connect(btLerDadosRZ, &QPushButton::clicked, this, Evento([this] { btLerDadosRZClick(false); }));
  connect(btLerDadosUltimaRZ, &QPushButton::clicked, this, Evento([this] { btLerDadosRZClick(true); }));
  connect(btEfetuarReducaoZ, &QPushButton::clicked, this, Evento([this] { btEfetuarReducaoZClick(); }));

  QGridLayout* menu = Extras(TPaginaChave(pgEcf, spMenuFiscal));
  btLX = Botao("btLX", QStringLiteral("LX"));
  btLMFC = Botao("btLMFC", QStringLiteral("LMFC"));
  btLMFS = Botao("btLMFS", QStringLiteral("LMFS"));
  btArqMF = Botao("btArqMF", QStringLiteral("Arq.MF (novo)"));
  for (int i = 0; QPushButton* b : {btLX, btLMFC, btLMFS, btArqMF}) menu->addWidget(b, 0, i++);
  ckGerarArquivoECF = new QCheckBox(QStringLiteral("Efetuar a geração de arquivo"));
  ckGerarArquivoECF->setObjectName(QStringLiteral("ckGerarArquivoECF"));
  ckCotepeECF = new QCheckBox(
      QStringLiteral("Gerar o arquivo no formato do ato Cotepe 17/04 (Somente para os menus: LMFC, Arq.MFD)"));
  ckCotepeECF->setObjectName(QStringLiteral("ckCotepeECF"));
  menu->addWidget(ckGerarArquivoECF, 1, 0, 1, 4);
  menu->addWidget(ckCotepeECF, 2, 0, 1, 4);

  pcIntervaloECF = new QTabWidget;
  pcIntervaloECF->setObjectName(QStringLiteral("pcIntervaloECF"));
  auto* porData = new QWidget;
  auto* ld = new QGridLayout(porData);
  edtDtInicialECF = new QDateEdit(QDate::currentDate());
  edtDtInicialECF->setObjectName(QStringLiteral("edtDtInicialECF"));
  edtDtFinalECF = new QDateEdit(QDate::currentDate());
  edtDtFinalECF->setObjectName(QStringLiteral("edtDtFinalECF"));
  for (QDateEdit* e : {edtDtInicialECF, edtDtFinalECF}) e->setCalendarPopup(true);
  ld->addWidget(new QLabel(QStringLiteral("Data Inicial:")), 0, 0);
  ld->addWidget(edtDtInicialECF, 0, 1);
  ld->addWidget(new QLabel(QStringLiteral("Data Final:")), 1, 0);
  ld->addWidget(edtDtFinalECF, 1, 1);
  // The readings take Z-reduction counters: the page says so, so an operator
  // does not type COOs and get another range printed.
  auto* porCRZ = new QWidget;
  auto* lc = new QGridLayout(porCRZ);
  edtCRZInicialECF = new QSpinBox;
  edtCRZInicialECF->setObjectName(QStringLiteral("edtCRZInicialECF"));
  edtCRZFinalECF = new QSpinBox;
  edtCRZFinalECF->setObjectName(QStringLiteral("edtCRZFinalECF"));
  for (QSpinBox* e : {edtCRZInicialECF, edtCRZFinalECF}) {
    // The range has to be set before larger counters can be entered, since a spin box stops at 99
    // by default.
    e->setRange(1, 9999999);
    e->setValue(1);
  }
  lc->addWidget(new QLabel(QStringLiteral("CRZ Inicial:")), 0, 0);
  lc->addWidget(edtCRZInicialECF, 0, 1);
  lc->addWidget(new QLabel(QStringLiteral("CRZ Final:")), 1, 0);
  lc->addWidget(edtCRZFinalECF, 1, 1);
  // The date tab must stay first: IntervaloDaPagina recognises it by index 0.
  pcIntervaloECF->addTab(porData, QStringLiteral("Emissão por intervalo de data"));
  pcIntervaloECF->addTab(porCRZ, QStringLiteral("Emissão por intervalo de CRZ"));
  menu->addWidget(pcIntervaloECF, 3, 0, 1, 4);

  connect(btLX, &QPushButton::clicked, this, Evento([this] { btLXClick(); }));
  connect(btLMFC, &QPushButton::clicked, this, Evento([this] { btLMFCClick(); }));
  connect(btLMFS, &QPushButton::clicked, this, Evento([this] { btLMFSClick(); }));
  connect(btArqMF, &QPushButton::clicked, this, Evento([this] { btArqMFClick(); }));
}

void TfrmConfiguracao::btAtivarECFClick() {
  if (btAtivarECF->text() == kAtivarECF)
    AtivaECF();
  else
    DesativaECF();
}

// Collects the page's values as they stand, saved or not, and hands them to the test object. The
// button changes to "Desativar" only after a successful activation, so a failure or an exception
// leaves it ready for another try.
void TfrmConfiguracao::AtivaECF() {
  TParametrosECFConfiguracao p;
  // The same key may be backed by a list or by a plain field, so both are tried; a missing or
  // different control gives empty text. The helpers below likewise fall back to 0 or false instead
  // of failing.
  auto texto = [this](const char* chave) {
    QWidget* w = Controle(QString::fromLatin1(chave));
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return QString();
  };
  auto posicao = [this](const char* chave) {
    auto* c = qobject_cast<QComboBox*>(Controle(QString::fromLatin1(chave)));
    return c ? c->currentIndex() : 0;
  };
  auto marcado = [this](const char* chave) {
    auto* c = qobject_cast<QCheckBox*>(Controle(QString::fromLatin1(chave)));
    return c && c->isChecked();
  };
  auto numero = [this](const char* chave) {
    auto* s = qobject_cast<QSpinBox*>(Controle(QString::fromLatin1(chave)));
    return s ? s->value() : 0;
  };
  p.porta = texto("CBECFPORTA");
  p.baud = texto("CBECFBAUD");
  p.dataBits = texto("CBECFDATABITS");
  p.paridade = posicao("CBECFPARITY");
  p.stopBits = posicao("CBECFSTOPBITS");
  p.handShake = posicao("CBECFHANDSHAKING");
  // The model travels as a row number and is written back the same way further down, so the list
  // must follow the order of the model enumeration.
  p.modelo = posicao("CBECFMODELO");
  p.reTentar = marcado("CKECFTENTARNOVAMENTE");
  p.bloqueiaMouseTeclado = marcado("CKECFBLOQUEIAMOUSETECLADO");
  p.exibeMsg = marcado("CKECFEXIBEMSG");
  p.arredondaPorQtd = marcado("CKECFARREDONDAPORQTD");
  p.arredondaItemMFD = marcado("CKECFARREDONDAMENTOITEMMFD");
  p.timeOut = numero("EDECFTIMEOUT");
  p.intervaloAposComando = numero("EDECFINTERVALOAPOSCOMANDO");
  p.linhasBuffer = numero("EDECFLINBUF");
  p.paginaCodigo = numero("EDECFPAGINACODIGO");
  p.msgTrabalhando = texto("EDECFMSGTRABALHANDO");
  p.msgAguarde = texto("EDECFMSGAGUARDE");

  // Blocks further clicks and edits while the activation is running.
  setEnabled(false);
  // Whatever happens the window comes back, showing what the component now
  // holds: a printer found puts its model and port on the page.
  struct Volta {
    TfrmConfiguracao* f;
    // Runs on every way out of the method, including the early return and an exception. It
    // therefore comes after the "not found" message has been closed.
    ~Volta() {
      f->setEnabled(true);
      TVURuECF& e = f->TesteECF().ECF();
      if (auto* m = qobject_cast<QComboBox*>(f->Controle(QStringLiteral("CBECFMODELO"))))
        m->setCurrentIndex(static_cast<int>(e.GetModelo()));
      if (auto* porta = qobject_cast<QComboBox*>(f->Controle(QStringLiteral("CBECFPORTA")))) {
        const QString p = QString::fromStdString(e.GetPorta());
        // An editable list accepts any port name, even one it does not contain. A fixed list
        // changes only if the name is among its items, and otherwise keeps its selection.
        if (porta->isEditable())
          porta->setEditText(p);
        else if (porta->findText(p) >= 0)
          porta->setCurrentIndex(porta->findText(p));
      }
      if (auto* pc = qobject_cast<QSpinBox*>(f->Controle(QStringLiteral("EDECFPAGINACODIGO"))))
        pc->setValue(e.GetPaginaDeCodigo());
    }
  } volta{this};
  // A false result means no printer was found; the log and the caption are left untouched in that
  // case.
  if (!testeECF_->Ativa(p)) {
    MostraInformacao(QStringLiteral("Nenhum ECF encontrado."));
    return;
  }
  btAtivarECF->setText(kDesativarECF);
  // The action's name is written first, so it heads the reply that MostraRespostaECF appends below
  // it.
  mmRespostaECF->appendPlainText(QStringLiteral("Ativar"));
  MostraRespostaECF();
}

// The caption returns to "Ativar" only after the deactivation has gone through; if it throws, the
// button still offers to deactivate.
void TfrmConfiguracao::DesativaECF() {
  testeECF_->Desativa();
  btAtivarECF->setText(kAtivarECF);
  mmRespostaECF->appendPlainText(QStringLiteral("Desativar"));
  MostraRespostaECF();
}

// Can be called at any time: it does nothing before the test object is created or while no printer
// is active.
void TfrmConfiguracao::LiberaTesteECF() {
  if (testeECF_ && testeECF_->Ativo()) DesativaECF();
}

// Logs the latest exchange: the command replaces the label's text, while the reply is appended, so
// the memo keeps the history of the session.
void TfrmConfiguracao::MostraRespostaECF() {
  TVURuECF& e = testeECF_->ECF();
  lbComandoECF->setText(TextoVisivel(e.ComandoEnviado()));
  mmRespostaECF->appendPlainText(TextoVisivel(e.RespostaComando()));
  mmRespostaECF->appendPlainText(QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - -"));
  bool falhou = false;
  // The state call reports failure through its argument; the failure line then lands below the
  // separator of the current entry.
  lbEstadoECF->setText(testeECF_->EstadoTexto(falhou));
  if (falhou) mmRespostaECF->appendPlainText(QStringLiteral("**** Falha ao ler ESTADO do ECF ****"));
}

// Common wrapper for the printer actions: it refuses to run without an active printer and turns
// errors into a warning plus a log entry. Actions can therefore just throw, and the statements
// after the failing call, such as a success message, are skipped.
void TfrmConfiguracao::AcaoECF(const std::function<void()>& acao) {
  if (!testeECF_->Ativo()) {
    MostraInformacao(QStringLiteral("ECF não está ativo!"));
    return;
  }
  try {
    acao();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    MostraAviso(QStringLiteral("Erro ao completar o procedimento!"));
    mmRespostaECF->appendPlainText(QStringLiteral("Erro: ") + QString::fromStdString(e.what()));
    // The exchange is logged after an error too, so the printer's reply can be read beside the
    // error text.
    MostraRespostaECF();
  }
}

void TfrmConfiguracao::btLerDadosRZClick(bool ultima) {
  AcaoECF([&] {
    // Read before the memo is cleared, so a failed reading leaves the previous data on the page.
    const QStringList linhas = testeECF_->DadosRZ(ultima);
    mmDadosRZ->clear();
    mmDadosRZ->setPlainText(linhas.join(QLatin1Char('\n')));
    MostraRespostaECF();
  });
}

void TfrmConfiguracao::btEfetuarReducaoZClick() {
  AcaoECF([&] {
    // The question is skipped when the printer itself already requires the reduction. Otherwise
    // "Não" is the default button, so pressing Enter by habit does not start it, and a refusal
    // leaves before any command is sent.
    if (!testeECF_->RequerZ() &&
        !PerguntaSimNao(QStringLiteral("A Redução Z vai bloquear o ECF até o próximo dia útil. Confirma a geração da "
                                       "Redução Z?"),
                        kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
      return;
    testeECF_->ReducaoZ();
    mmRespostaECF->appendPlainText(QStringLiteral("Reduçao Z"));
    MostraRespostaECF();
  });
}

void TfrmConfiguracao::btLXClick() {
  AcaoECF([&] {
    testeECF_->LX();
    MostraRespostaECF();
  });
}

namespace {

// Fills both ranges whichever tab is open, and porData says which one counts. With the second tab
// in front and counters 10 and 12, porData is false and the dates travel along unused.
TIntervaloECF IntervaloDaPagina(const QTabWidget* paginas, const QDateEdit* dtIni, const QDateEdit* dtFim,
                                const QSpinBox* crzIni, const QSpinBox* crzFim) {
  TIntervaloECF i;
  i.porData = paginas->currentIndex() == 0;
  i.dataInicial = dtIni->date();
  i.dataFinal = dtFim->date();
  i.crzInicial = crzIni->value();
  i.crzFinal = crzFim->value();
  return i;
}

}  // namespace

// Takes the range from the page, then follows one of two routes: without the file option the
// reading goes out with an empty file name; with it, a destination is asked for first.
void TfrmConfiguracao::btLMFCClick() {
  AcaoECF([&] {
    const TIntervaloECF i =
        IntervaloDaPagina(pcIntervaloECF, edtDtInicialECF, edtDtFinalECF, edtCRZInicialECF, edtCRZFinalECF);
    if (!ckGerarArquivoECF->isChecked()) {
      // The Cotepe option applies only to a file, so false is passed here even if its box is
      // checked.
      testeECF_->LMFC(i, QString(), false);
      MostraRespostaECF();
      return;
    }
    const QString arquivo = EscolheArquivoECF(QStringLiteral(".txt"), QStringLiteral("Arquivos texto|*.txt"));
    // Cancelling leaves before the printer is called, so neither a command nor a log entry
    // results.
    if (arquivo.isEmpty()) return;
    testeECF_->LMFC(i, arquivo, ckCotepeECF->isChecked());
    MostraRespostaECF();
    // Reached only when the generation did not throw, because AcaoECF takes over on an error.
    MostraInformacao(QStringLiteral("Arquivo gerado com sucesso em:\r\n \"%1\"").arg(arquivo));
  });
}

// Follows the same two routes as btLMFCClick, but the Cotepe box is not consulted.
void TfrmConfiguracao::btLMFSClick() {
  AcaoECF([&] {
    const TIntervaloECF i =
        IntervaloDaPagina(pcIntervaloECF, edtDtInicialECF, edtDtFinalECF, edtCRZInicialECF, edtCRZFinalECF);
    if (!ckGerarArquivoECF->isChecked()) {
      testeECF_->LMFS(i, QString());
      MostraRespostaECF();
      return;
    }
    const QString arquivo = EscolheArquivoECF(QStringLiteral(".txt"), QStringLiteral("Arquivos texto|*.txt"));
    if (arquivo.isEmpty()) return;
    testeECF_->LMFS(i, arquivo);
    MostraRespostaECF();
    MostraInformacao(QStringLiteral("Arquivo gerado com sucesso em:\r\n \"%1\"").arg(arquivo));
  });
}

// Always produces a file and takes no range, so the tabs and the two check boxes have no effect on
// it.
void TfrmConfiguracao::btArqMFClick() {
  AcaoECF([&] {
    // The dialog turns this filter into "Arquivos binários MF (*.mf)" and supplies "mf" when the
    // name is typed without a suffix.
    const QString arquivo = EscolheArquivoECF(QStringLiteral(".mf"), QStringLiteral("Arquivos binários MF|*.mf"));
    if (arquivo.isEmpty()) return;
    testeECF_->ArqMF(arquivo);
    MostraRespostaECF();
    MostraInformacao(QStringLiteral("Arquivo MF gerado com sucesso em:\r\n \"%1\"").arg(arquivo));
  });
}
