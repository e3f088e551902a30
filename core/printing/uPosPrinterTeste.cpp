/*
 * Edits the named profile of an ESC/POS printer and tries it out on a live TVURuPosPrinter. LerINI
 * reads the profile file into the fields through MostraPerfil, and AplicaCampoNumerico copies the
 * numeric fields and the code page to the component; model and port have handlers of their own
 * that show what the component kept. PerfilDosCampos goes the other way, for activation and for
 * saving. Most test buttons only append tagged text to mImp, which bImprimirClick then prints.
 * carregando_ stops the handlers while a profile is being loaded.
 */
#include "uPosPrinterTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "VURuDevice.h"
#include "VURuPosPrinter.h"
#include "uCaminhos.h"
#include "uPosPrinterConfiguraSerial.h"

namespace {

// The caption of bAtivar doubles as state: bImprimirClick compares it with kAtivar to decide
// whether to activate first, so captions must be set from these constants.
const QString kAtivar = QStringLiteral("Ativar");
const QString kDesativar = QStringLiteral("Desativar");

// Neutral addresses of 25, 73 and 82 characters: a short, a medium and a long QR code.
const QString kQR25 = QStringLiteral("https://www.example.com/q");
const QString kQR73 = QStringLiteral("https://www.example.com/consulta?chave=1234567890123456789012345678901234");
const QString kQR82 =
    QStringLiteral("https://www.example.com/qrcode?p=3519111234567800019065001000000123100000123|2|1|1");

// setRange also pulls the starting value into the range, so a field whose minimum is 32 starts at
// 32 and not at 0.
QSpinBox* Spin(QWidget* pai, const char* nome, int minimo, int maximo) {
  auto* s = new QSpinBox(pai);
  s->setObjectName(QString::fromLatin1(nome));
  s->setRange(minimo, maximo);
  return s;
}

QCheckBox* Caixa(QWidget* pai, const char* nome, const QString& texto) {
  auto* c = new QCheckBox(texto, pai);
  c->setObjectName(QString::fromLatin1(nome));
  return c;
}

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  // Push buttons in a QDialog are auto-default, so Enter in the port field would otherwise click
  // one of them.
  b->setAutoDefault(false);
  return b;
}

// Shared end of both formatting tests. The LIGA lines leave their tags open on purpose, so the
// styles pile up until the next fn line. The last entry cuts the paper, so nothing can follow this
// block.
const QStringList& BlocoComum() {
  static const QStringList b = {
      "<in>FONTE INVERTIDA</in>", "<S>FONTE SUBLINHADA</s>", "<i>FONTE ITALICO</i>", "FONTE NORMAL",
      "</linha_simples>", "<n>LIGA NEGRITO", "<i>LIGA ITALICO", "<S>LIGA SUBLINHADA", "<c>LIGA CONDENSADA",
      "<e>LIGA EXPANDIDA", "</fn>FONTE NORMAL", "</linha_simples>", "<e><n>NEGRITO E EXPANDIDA</n></e>",
      "</fn>FONTE NORMAL", "<in><c>INVERTIDA E CONDENSADA</c></in>", "</fn>FONTE NORMAL", "</linha_simples>",
      "</FB>FONTE TIPO B", "<n>FONTE NEGRITO</N>", "<e>FONTE EXPANDIDA</e>", "<in>FONTE INVERTIDA</in>",
      "<S>FONTE SUBLINHADA</s>", "<i>FONTE ITALICO</i>", "</FA>FONTE TIPO A", "</FN>FONTE NORMAL",
      "</corte_total>"};
  return b;
}

// Holds no alignment and no cut tag: bTagsAlinhamentoClick repeats it under each alignment and
// adds the cut itself.
const QStringList& BlocoAmostra() {
  static const QStringList b = {"1 2 3 TESTANDO",          "<n>FONTE NEGRITO</N>",    "<e>FONTE EXPANDIDA</e>",
                                "<c>FONTE CONDENSADA</e>", "<in>FONTE INVERTIDA</in>", "<S>FONTE SUBLINHADA</s>",
                                "<i>FONTE ITALICO</i>"};
  return b;
}

QString ErroTexto(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// A blank name gives null, so the caller has to test the result. The form belongs to the returned
// pointer and is also a Qt child of Sender, so the pointer must be released before Sender is
// destroyed, or the form would be deleted twice.
std::unique_ptr<TFrmPosPrinterConfig> TFrmPosPrinterConfig::Cria(QWidget* Sender, const QString& nome) {
  if (nome.trimmed().isEmpty()) return nullptr;
  return std::make_unique<TFrmPosPrinterConfig>(Sender, nome);
}

// The order of the steps matters: widgets first, then the profile file, then the lists, then
// LerINI, and the signals last. LerINI selects list entries by index, so it needs the lists
// filled.
TFrmPosPrinterConfig::TFrmPosPrinterConfig(QWidget* Sender, const QString& nome)
    : QDialog(Sender), PosPrinter(std::make_unique<TVURuPosPrinter>()) {
  if (nome.trimmed().isEmpty()) Abort();
  // Upper case makes "cozinha" and "COZINHA" use the same profile file.
  nome_ = nome.toUpper();
  setObjectName(QStringLiteral("FrmPosPrinterConfig"));
  setWindowTitle(QStringLiteral("Configuração de impressora ESC/POS - ") + nome_);

  // The component's log lines go to "Eventos Log"; left untreated, the component
  // also writes them to its own log file when one is set.
  PosPrinter->OnGravarLog = [this](const std::string& linha, bool& Tratado) {
    // mLog is created further down in the constructor, so nothing that may write a log line can be
    // called on the component before that point.
    mLog->appendPlainText(QString::fromStdString(linha));
    Tratado = false;
  };

  pgConfig = new QTabWidget(this);
  pgConfig->setObjectName(QStringLiteral("pgConfig"));

  // ---- tab "Configuração"
  auto* tabCfg = new QWidget(pgConfig);
  cbxModelo = new QComboBox(tabCfg);
  cbxModelo->setObjectName(QStringLiteral("cbxModelo"));
  cbxPorta = new QComboBox(tabCfg);
  cbxPorta->setObjectName(QStringLiteral("cbxPorta"));
  cbxPorta->setEditable(true);
  edLog = new QLineEdit(tabCfg);
  edLog->setObjectName(QStringLiteral("edLog"));
  // The field is hidden but still needed: it carries the log file name from the loaded profile to
  // the saved one. Without it PerfilDosCampos would have no ArqLog to write back.
  edLog->setVisible(false);
  seColunas = Spin(tabCfg, "seColunas", 1, 999);
  seEspacosLinhas = Spin(tabCfg, "seEspacosLinhas", 0, 255);
  seBuffer = Spin(tabCfg, "seBuffer", 0, 255);
  seLinhasPular = Spin(tabCfg, "seLinhasPular", 0, 255);
  cbxPagCodigo = new QComboBox(tabCfg);
  cbxPagCodigo->setObjectName(QStringLiteral("cbxPagCodigo"));
  cbControlePorta = Caixa(tabCfg, "cbControlePorta", QStringLiteral("Controle Porta"));
  cbTraduzirTags = Caixa(tabCfg, "cbTraduzirTags", QStringLiteral("TraduzirTags"));
  cbIgnorarTags = Caixa(tabCfg, "cbIgnorarTags", QStringLiteral("IgnorarTags"));
  btSerial = Botao(tabCfg, "btSerial", QStringLiteral("Configura Porta"));
  bAtivar = Botao(tabCfg, "bAtivar", kAtivar);

  auto* grupoCfg = new QGroupBox(QStringLiteral("Configuração"), tabCfg);
  auto* fCfg = new QFormLayout(grupoCfg);
  fCfg->addRow(QStringLiteral("Modelo"), cbxModelo);
  auto* linhaPorta = new QHBoxLayout;
  linhaPorta->addWidget(cbxPorta, 1);
  linhaPorta->addWidget(btSerial);
  fCfg->addRow(QStringLiteral("Porta"), linhaPorta);
  fCfg->addRow(QStringLiteral("Colunas"), seColunas);
  fCfg->addRow(QStringLiteral("Espaço entre linhas"), seEspacosLinhas);
  fCfg->addRow(QStringLiteral("Linhas Buffer"), seBuffer);
  fCfg->addRow(QStringLiteral("Linhas Pular"), seLinhasPular);
  fCfg->addRow(QStringLiteral("Pág.Código"), cbxPagCodigo);
  fCfg->addRow(cbControlePorta);
  fCfg->addRow(cbTraduzirTags);
  fCfg->addRow(cbIgnorarTags);
  fCfg->addRow(edLog);

  cbHRI = Caixa(tabCfg, "cbHRI", QStringLiteral("Exibe Numero"));
  seBarrasLargura = Spin(tabCfg, "seBarrasLargura", 0, 5);
  seBarrasAltura = Spin(tabCfg, "seBarrasAltura", 0, 255);
  auto* grupoBarras = new QGroupBox(QStringLiteral("Cod.Barras"), tabCfg);
  auto* fBarras = new QFormLayout(grupoBarras);
  fBarras->addRow(cbHRI);
  fBarras->addRow(QStringLiteral("Largura"), seBarrasLargura);
  fBarras->addRow(QStringLiteral("Altura"), seBarrasAltura);

  seQRCodeTipo = Spin(tabCfg, "seQRCodeTipo", 1, 2);
  seQRCodeLarguraModulo = Spin(tabCfg, "seQRCodeLarguraModulo", 1, 16);
  seQRCodeErrorLevel = Spin(tabCfg, "seQRCodeErrorLevel", 0, 3);
  auto* grupoQR = new QGroupBox(QStringLiteral("QRCode"), tabCfg);
  auto* fQR = new QFormLayout(grupoQR);
  fQR->addRow(QStringLiteral("Tipo"), seQRCodeTipo);
  fQR->addRow(QStringLiteral("Largura Módulo"), seQRCodeLarguraModulo);
  fQR->addRow(QStringLiteral("Error Level"), seQRCodeErrorLevel);

  // 32 to 126 are the printable ASCII codes, which lets bTagLogoClick show both key codes as
  // characters.
  seLogoKC1 = Spin(tabCfg, "seLogoKC1", 32, 126);
  seLogoKC2 = Spin(tabCfg, "seLogoKC2", 32, 126);
  seLogoFatorX = Spin(tabCfg, "seLogoFatorX", 1, 4);
  seLogoFatorY = Spin(tabCfg, "seLogoFatorY", 1, 4);
  auto* grupoLogo = new QGroupBox(QStringLiteral("LogoTipo"), tabCfg);
  auto* fLogo = new QFormLayout(grupoLogo);
  fLogo->addRow(QStringLiteral("KeyCode 1"), seLogoKC1);
  fLogo->addRow(QStringLiteral("KeyCode 2"), seLogoKC2);
  fLogo->addRow(QStringLiteral("Fator X"), seLogoFatorX);
  fLogo->addRow(QStringLiteral("Fator Y"), seLogoFatorY);

  auto* dicas = new QLabel(
      QStringLiteral("Dica: prefira o caminho compartilhado da impressora na rede em vez de uma porta.\n"
                     "Dica: quando o modelo da impressora não estiver na lista ou não responder, "
                     "experimente ppEscPosEpson."),
      tabCfg);
  dicas->setObjectName(QStringLiteral("lbDicas"));
  dicas->setWordWrap(true);

  auto* gCfg = new QGridLayout(tabCfg);
  gCfg->addWidget(grupoCfg, 0, 0, 3, 1);
  gCfg->addWidget(grupoBarras, 0, 1);
  gCfg->addWidget(grupoQR, 1, 1);
  gCfg->addWidget(grupoLogo, 2, 1);
  gCfg->addWidget(dicas, 3, 0, 1, 2);
  gCfg->addWidget(bAtivar, 4, 1, Qt::AlignRight);
  pgConfig->addTab(tabCfg, QStringLiteral("Configuração"));

  // ---- tab "Testes"
  auto* tabTeste = new QWidget(pgConfig);
  mImp = new QPlainTextEdit(tabTeste);
  mImp->setObjectName(QStringLiteral("mImp"));
  mLog = new QPlainTextEdit(tabTeste);
  mLog->setObjectName(QStringLiteral("mLog"));
  mLog->setReadOnly(true);
  bImprimir = Botao(tabTeste, "bImprimir", QStringLiteral("Imprimir"));
  bLimpar = Botao(tabTeste, "bLimpar", QStringLiteral("Limpar"));
  bGaveta = Botao(tabTeste, "bGaveta", QStringLiteral("Abrir Gaveta"));
  bLerInfo = Botao(tabTeste, "bLerInfo", QStringLiteral("Leitura de Informações"));
  bLerStatus = Botao(tabTeste, "bLerStatus", QStringLiteral("Leitura de Status"));
  bTagsValidas = Botao(tabTeste, "bTagsValidas", QStringLiteral("Ajuda - Tags Validas"));
  bTagFormatacao = Botao(tabTeste, "bTagFormatacao", QStringLiteral("Tags de Formatação de Caracter"));
  bImpLinhaALinha = Botao(tabTeste, "bImpLinhaALinha", QStringLiteral("Teste Impressão Linha a Linha"));
  bTagsAlinhamento = Botao(tabTeste, "bTagsAlinhamento", QStringLiteral("Tags de Alinhamento"));
  bTagsTestInvalidas = Botao(tabTeste, "bTagsTestInvalidas", QStringLiteral("Teste de Tags Invalidas"));
  bTagsCodBarras = Botao(tabTeste, "bTagsCodBarras", QStringLiteral("Tags de Codigo de Barras"));
  bTagsTestePagCodigo = Botao(tabTeste, "bTagsTestePagCodigo", QStringLiteral("Teste de página de código"));
  bTagLogo = Botao(tabTeste, "bTagLogo", QStringLiteral("Tags de Logotipo"));
  bTagQRCode = Botao(tabTeste, "bTagQRCode", QStringLiteral("Tags de QRCode"));
  auto* gTeste = new QGridLayout(tabTeste);
  auto* colBotoes = new QVBoxLayout;
  for (QPushButton* b : {bTagFormatacao, bImpLinhaALinha, bTagsAlinhamento, bTagsTestInvalidas, bTagsCodBarras,
                         bTagsTestePagCodigo, bTagLogo, bTagQRCode, bTagsValidas})
    colBotoes->addWidget(b);
  colBotoes->addStretch(1);
  gTeste->addWidget(new QLabel(QStringLiteral("Texto a Imprimir"), tabTeste), 0, 0);
  gTeste->addWidget(mImp, 1, 0);
  gTeste->addLayout(colBotoes, 1, 1);
  auto* linhaAcoes = new QHBoxLayout;
  for (QPushButton* b : {bImprimir, bLimpar, bGaveta, bLerInfo, bLerStatus}) linhaAcoes->addWidget(b);
  gTeste->addLayout(linhaAcoes, 2, 0, 1, 2);
  gTeste->addWidget(new QLabel(QStringLiteral("Eventos Log"), tabTeste), 3, 0);
  gTeste->addWidget(mLog, 4, 0, 1, 2);
  pgConfig->addTab(tabTeste, QStringLiteral("Testes"));

  auto* corpo = new QVBoxLayout(this);
  corpo->addWidget(pgConfig);

  // ---- the profile file
  CriaPastaPrograma(QStringLiteral("CONF"));
  arquivo_ = ArquivoPerfilImpressora(nome_);
  // Runs before LerINI, so there is a profile file to read even for a name used for the first
  // time.
  CriaArquivoPerfil(arquivo_);

  // The chosen index is cast back to TVURuPosPrinterModelo, so the models must stay in enum order,
  // without sorting or gaps. The code page list below follows the same rule with
  // TVURuPosPaginaCodigo.
  for (int i = ppTexto; i <= ppExterno; ++i)
    cbxModelo->addItem(QString::fromStdString(NomePosPrinterModelo(static_cast<TVURuPosPrinterModelo>(i))));
  cbxPagCodigo->addItems({"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"});

  TStringList portas;
  PosPrinter->Device()->AcharPortasSeriais(portas, 64);
  for (const std::string& p : portas) cbxPorta->addItem(QString::fromStdString(p));
  // A port found by the search can appear here a second time. That does no harm, because the port
  // is read as text and never by its index.
  for (const char* p : {"", "LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4", "COM5"}) cbxPorta->addItem(QString::fromLatin1(p));
  // The print queues of the spooler, as the port text that reaches them.
  TStringList filas;
  PosPrinter->Device()->AcharPortasRAW(filas);
  for (const std::string& p : filas) cbxPorta->addItem(QString::fromStdString(p));

  pgConfig->setCurrentIndex(0);
  // MostraPerfil ends by sending the numeric fields to the component, so these already match the
  // profile when the form opens. Model and port reach it later, through their own handlers or on
  // activation.
  LerINI();

  connect(cbxModelo, &QComboBox::currentIndexChanged, this, Evento([this] { cbxModeloChange(); }));
  // activated covers a choice from the list and editingFinished a typed port, so a half-typed name
  // is not sent at every key.
  connect(cbxPorta, &QComboBox::activated, this, Evento([this] { cbxPortaChange(); }));
  connect(cbxPorta->lineEdit(), &QLineEdit::editingFinished, this, Evento([this] { cbxPortaChange(); }));
  connect(cbxPagCodigo, &QComboBox::currentIndexChanged, this, Evento([this] { AplicaCampoNumerico(); }));
  for (QSpinBox* s : {seColunas, seEspacosLinhas, seBuffer, seLinhasPular, seBarrasLargura, seBarrasAltura,
                      seQRCodeTipo, seQRCodeLarguraModulo, seQRCodeErrorLevel, seLogoKC1, seLogoKC2, seLogoFatorX,
                      seLogoFatorY})
    connect(s, &QSpinBox::valueChanged, this, Evento([this] { AplicaCampoNumerico(); }));
  // The check boxes have no handler: PerfilDosCampos reads them when the printer is activated or
  // the profile is saved.
  connect(bAtivar, &QPushButton::clicked, this, Evento([this] { bAtivarClick(); }));
  connect(btSerial, &QPushButton::clicked, this, Evento([this] { btSerialClick(); }));
  connect(bImprimir, &QPushButton::clicked, this, Evento([this] { bImprimirClick(); }));
  connect(bLimpar, &QPushButton::clicked, this, Evento([this] { bLimparClick(); }));
  connect(bGaveta, &QPushButton::clicked, this, Evento([this] { bGavetaClick(); }));
  connect(bLerInfo, &QPushButton::clicked, this, Evento([this] { bLerInfoClick(); }));
  connect(bLerStatus, &QPushButton::clicked, this, Evento([this] { bLerStatusClick(); }));
  connect(bTagsValidas, &QPushButton::clicked, this, Evento([this] { bTagsValidasClick(); }));
  connect(bTagFormatacao, &QPushButton::clicked, this, Evento([this] { bTagFormatacaoClick(); }));
  connect(bImpLinhaALinha, &QPushButton::clicked, this, Evento([this] { bImpLinhaALinhaClick(); }));
  connect(bTagsAlinhamento, &QPushButton::clicked, this, Evento([this] { bTagsAlinhamentoClick(); }));
  connect(bTagsTestInvalidas, &QPushButton::clicked, this, Evento([this] { bTagsTestInvalidasClick(); }));
  connect(bTagsCodBarras, &QPushButton::clicked, this, Evento([this] { bTagsCodBarrasClick(); }));
  connect(bTagsTestePagCodigo, &QPushButton::clicked, this, Evento([this] { bTagsTestePagCodigoClick(); }));
  connect(bTagLogo, &QPushButton::clicked, this, Evento([this] { bTagLogoClick(); }));
  connect(bTagQRCode, &QPushButton::clicked, this, Evento([this] { bTagQRCodeClick(); }));
  resize(760, 560);
}

// The component is a member and is destroyed after this body, so a line it logs while going down
// no longer reaches the handler.
TFrmPosPrinterConfig::~TFrmPosPrinterConfig() {
  // The log handler writes into this form's memo.
  if (PosPrinter) PosPrinter->OnGravarLog = nullptr;
}

// ---- the profile

TPerfilImpressora TFrmPosPrinterConfig::PerfilDosCampos() const {
  // Mirror of MostraPerfil: a setting added to the profile has to be added in both, otherwise the
  // next save writes its default over the stored value.
  TPerfilImpressora p;
  p.Modelo = cbxModelo->currentIndex();
  p.Porta = cbxPorta->currentText();
  p.ArqLog = edLog->text();
  p.Colunas = seColunas->value();
  p.EspacoEntreLinhas = seEspacosLinhas->value();
  p.LinhasBuffer = seBuffer->value();
  p.LinhasPular = seLinhasPular->value();
  p.PaginaDeCodigo = cbxPagCodigo->currentIndex();
  p.ControlePorta = cbControlePorta->isChecked();
  p.TraduzirTags = cbTraduzirTags->isChecked();
  p.IgnorarTags = cbIgnorarTags->isChecked();
  p.HRI = cbHRI->isChecked();
  p.Largura = seBarrasLargura->value();
  p.Altura = seBarrasAltura->value();
  p.Tipo = seQRCodeTipo->value();
  p.LarguraModulo = seQRCodeLarguraModulo->value();
  p.ErrorLevel = seQRCodeErrorLevel->value();
  p.KC1 = seLogoKC1->value();
  p.KC2 = seLogoKC2->value();
  p.FatorX = seLogoFatorX->value();
  p.FatorY = seLogoFatorY->value();
  return p;
}

void TFrmPosPrinterConfig::MostraPerfil(const TPerfilImpressora& p) {
  // Each setValue below can fire valueChanged. The flag keeps AplicaCampoNumerico from copying a
  // half-loaded profile to the component; one call at the end does it all.
  carregando_ = true;
  // A value outside the list selects nothing. With the seven code pages, 6 selects pc1252 while 7
  // or -1 leaves the list without a choice.
  auto indice = [](QComboBox* c, int v) { c->setCurrentIndex(v >= 0 && v < c->count() ? v : -1); };
  indice(cbxModelo, p.Modelo);
  indice(cbxPagCodigo, p.PaginaDeCodigo);
  edLog->setText(p.ArqLog);
  // The spin boxes keep every value inside their range: one read from the file
  // outside it shows (and is later written) as the nearest bound.
  seColunas->setValue(p.Colunas);
  seEspacosLinhas->setValue(p.EspacoEntreLinhas);
  seBuffer->setValue(p.LinhasBuffer);
  seLinhasPular->setValue(p.LinhasPular);
  cbControlePorta->setChecked(p.ControlePorta);
  cbTraduzirTags->setChecked(p.TraduzirTags);
  cbIgnorarTags->setChecked(p.IgnorarTags);
  cbHRI->setChecked(p.HRI);
  seBarrasLargura->setValue(p.Largura);
  seBarrasAltura->setValue(p.Altura);
  seQRCodeTipo->setValue(p.Tipo);
  // Shows the width LarguraModuloQRCode works out from the profile instead of the raw field, and
  // this shown width is what the next save stores.
  seQRCodeLarguraModulo->setValue(LarguraModuloQRCode(p));
  seQRCodeErrorLevel->setValue(p.ErrorLevel);
  seLogoKC1->setValue(p.KC1);
  seLogoKC2->setValue(p.KC2);
  seLogoFatorX->setValue(p.FatorX);
  seLogoFatorY->setValue(p.FatorY);
  // The stored port takes the place of the first entry of the list.
  if (cbxPorta->count() == 0) cbxPorta->addItem(QString());
  cbxPorta->setItemText(0, p.Porta);
  cbxPorta->setCurrentIndex(0);
  cbxPorta->setEditText(p.Porta);
  carregando_ = false;
  // Must come after the flag is cleared, because AplicaCampoNumerico returns at once while it is
  // set.
  AplicaCampoNumerico();
}

void TFrmPosPrinterConfig::LerINI() { MostraPerfil(LePerfilImpressora(arquivo_, TPerfilImpressora())); }

// Saves what the fields show, not what the component holds.
void TFrmPosPrinterConfig::GravarINI() { GravaPerfilImpressora(PerfilDosCampos(), arquivo_); }

// Accepting, Esc and the window's close button all pass through done, so this single override
// covers every way out.
void TFrmPosPrinterConfig::done(int r) {
  // The profile is saved however the dialog closes.
  ExecutaEvento([this] { GravarINI(); });
  QDialog::done(r);
}

// ---- fields applied at once

void TFrmPosPrinterConfig::AplicaCampoNumerico() {
  if (carregando_) return;
  TVURuPosPrinter& imp = *PosPrinter;
  imp.ColunasFonteNormal = seColunas->value();
  // The casts to 8 bits lose nothing only because the spin boxes stop at 255 or lower. With a
  // wider range, 300 would reach the component as 44.
  imp.EspacoEntreLinhas = static_cast<std::uint8_t>(seEspacosLinhas->value());
  imp.LinhasBuffer = seBuffer->value();
  imp.LinhasEntreCupons = seLinhasPular->value();
  // With no code page selected (-1) the component keeps the one it has.
  if (cbxPagCodigo->currentIndex() >= 0)
    imp.PaginaDeCodigo = static_cast<TVURuPosPaginaCodigo>(cbxPagCodigo->currentIndex());
  imp.ConfigBarras.LarguraLinha = seBarrasLargura->value();
  imp.ConfigBarras.Altura = seBarrasAltura->value();
  imp.ConfigQRCode.SetTipo(seQRCodeTipo->value());
  imp.ConfigQRCode.SetLarguraModulo(seQRCodeLarguraModulo->value());
  imp.ConfigQRCode.SetErrorLevel(seQRCodeErrorLevel->value());
  imp.ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(seLogoKC1->value());
  imp.ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(seLogoKC2->value());
  imp.ConfigLogo.FatorX = static_cast<std::uint8_t>(seLogoFatorX->value());
  imp.ConfigLogo.FatorY = static_cast<std::uint8_t>(seLogoFatorY->value());
}

void TFrmPosPrinterConfig::MostraModeloPorta() {
  // Without the blocker, setting the index would run cbxModeloChange and send the model to the
  // component again.
  const QSignalBlocker b1(cbxModelo), b2(cbxPorta);
  cbxModelo->setCurrentIndex(static_cast<int>(PosPrinter->GetModelo()));
  cbxPorta->setEditText(QString::fromStdString(PosPrinter->GetPorta()));
}

void TFrmPosPrinterConfig::cbxModeloChange() {
  if (carregando_ || cbxModelo->currentIndex() < 0) return;
  try {
    PosPrinter->SetModelo(static_cast<TVURuPosPrinterModelo>(cbxModelo->currentIndex()));
  } catch (...) {
    // A refused model must not stay on screen: the list goes back to the model the component still
    // has, and the exception goes on to the caller.
    MostraModeloPorta();
    throw;
  }
}

void TFrmPosPrinterConfig::cbxPortaChange() {
  if (carregando_) return;
  // The destructor does the showing, so the field gets the component's port both after a normal
  // return and while an exception from SetPorta is leaving the method.
  struct Mostra {
    TFrmPosPrinterConfig* f;
    ~Mostra() {
      const QSignalBlocker b(f->cbxPorta);
      f->cbxPorta->setEditText(QString::fromStdString(f->PosPrinter->GetPorta()));
    }
  } mostra{this};
  PosPrinter->SetPorta(cbxPorta->currentText().toStdString());
}

// ---- activation

void TFrmPosPrinterConfig::bAtivarClick() {
  TVURuPosPrinter& imp = *PosPrinter;
  // Works as a toggle driven by the component's own state; the caption only follows it.
  if (imp.GetAtivo()) {
    imp.Desativar();
    bAtivar->setText(kAtivar);
    btSerial->setEnabled(true);
    return;
  }
  // The form takes no clicks while the port is being opened. Exceptions are caught below, so the
  // line that enables it again is reached after a failure too.
  setEnabled(false);
  try {
    // The whole profile is applied before activation, which also brings in the check boxes that no
    // handler sends.
    AplicaPerfilImpressora(PerfilDosCampos(), imp);
    imp.Ativar();
    // The serial settings stay locked while the printer is active and are released on
    // deactivation.
    btSerial->setEnabled(false);
    bAtivar->setText(kDesativar);
    // Reached only when Ativar did not throw, so a failed activation does not save the profile
    // here; closing the dialog still does.
    GravarINI();
  } catch (const std::exception& e) {
    MostraErro(QStringLiteral("Erro ao ativar a porta da impressora, verifique a porta!!! Detalhe do erro:\r\n") +
                   ErroTexto(e),
               kTituloAtencao);
  }
  setEnabled(true);
  // Reads back model and port, since activating may leave the component with values other than
  // those in the fields.
  MostraModeloPorta();
}

// ---- actions of the test tab

void TFrmPosPrinterConfig::bImprimirClick() {
  // Printing while inactive activates first, which also applies and saves the profile.
  if (bAtivar->text() == kAtivar) bAtivarClick();
  PosPrinter->Imprimir(mImp->toPlainText().toStdString(), false, true, true, 1);
}

void TFrmPosPrinterConfig::bLimparClick() { mImp->clear(); }

void TFrmPosPrinterConfig::bGavetaClick() { PosPrinter->AbrirGaveta(1); }

void TFrmPosPrinterConfig::bLerInfoClick() {
  // The answer goes into the text to be printed, so a later Imprimir prints it too unless the text
  // is cleared.
  mImp->appendPlainText(QString::fromStdString(PosPrinter->LerInfoImpressora()));
}

QString TFrmPosPrinterConfig::TextoStatus(unsigned bits) {
  // Each status is one bit at the position of its enum value: a mask of 6 has bits 1 and 2 set and
  // lists the names at those two positions, each followed by a comma and a blank. Bits beyond
  // stBOF are ignored.
  if (bits == 0) return QStringLiteral("Nennhum Erro encontrado");
  QString r;
  for (int i = stErro; i <= stBOF; ++i)
    if (bits & (1u << i)) r += QString::fromStdString(NomePosTipoStatus(static_cast<TVURuPosTipoStatus>(i))) + ", ";
  return r;
}

void TFrmPosPrinterConfig::bLerStatusClick() {
  mImp->appendPlainText(TextoStatus(PosPrinter->LerStatusImpressora(1).Bits()));
}

void TFrmPosPrinterConfig::bTagsValidasClick() {
  TStringList tags;
  PosPrinter->RetornarTags(tags, true);
  QStringList linhas;
  for (const std::string& t : tags) linhas << QString::fromStdString(t);
  Adiciona(linhas);
}

void TFrmPosPrinterConfig::btSerialClick() {
  TfrConfiguraSerial frm(this);
  // The dialog works on a device of its own, so it has to be loaded before ExecutaModal: its
  // fields are filled from that device when it is shown.
  frm.Device->SetPorta(PosPrinter->GetPorta());
  // FormShow does not fill the port, so its text is set here. It is taken from the field, which
  // may hold a port the component has not received yet.
  frm.cmbPortaSerial->setCurrentText(cbxPorta->currentText());
  frm.Device->SetParamsString(PosPrinter->Device()->GetParamsString());
  // Leaving here on Cancel keeps the component untouched, as the changes exist only in the
  // dialog's device.
  if (ExecutaModal(frm) != QDialog::Accepted) return;
  cbxPorta->setEditText(QString::fromStdString(frm.Device->GetPorta()));
  // setEditText triggers no handler, so the port is sent explicitly; the field then shows what the
  // component made of it.
  cbxPortaChange();
  PosPrinter->Device()->SetParamsString(frm.Device->GetParamsString());
}

// ---- test texts

QString TFrmPosPrinterConfig::Regua(int n) {
  // The ruler has 80 characters, with a digit at every tenth column. For n = 48 it is cut after
  // 48; for n = 100 it gets 20 blanks in front, so it ends at the last column; zero or less gives
  // an empty line.
  static const QString regua = QStringLiteral(
      "....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8");
  if (n <= 0) return {};
  if (n <= regua.size()) return regua.left(n);
  return QString(n - regua.size(), QLatin1Char(' ')) + regua;
}

// Adds after the existing text, so several tests can be combined into one print until bLimparClick
// clears it.
void TFrmPosPrinterConfig::Adiciona(const QStringList& linhas) {
  for (const QString& l : linhas) mImp->appendPlainText(l);
}

QStringList TFrmPosPrinterConfig::LinhasFormatacao(bool linhaALinha) const {
  // The widths come from the component, so the captions and rulers follow the column count and
  // model it has at this moment.
  const int n = PosPrinter->ColunasFonteNormal;
  const int e = PosPrinter->GetColunasFonteExpandida();
  const int c = PosPrinter->GetColunasFonteCondensada();
  // A font tag stays open across the ruler below its caption, so the ruler prints in that font. If
  // the width is right, it fills exactly one line.
  QStringList l = {QStringLiteral("</zera>"),
                   QStringLiteral("</linha_dupla>"),
                   QStringLiteral("FONTE NORMAL: %1 Colunas").arg(n),
                   Regua(n),
                   QStringLiteral("<e>EXPANDIDO: %1 Colunas").arg(e),
                   Regua(e),
                   QStringLiteral("</e><c>CONDENSADO: %1 Colunas").arg(c),
                   Regua(c)};
  if (linhaALinha) {
    // Closes the condensed font left open above. The other branch closes it only after its
    // combined line, whose width is a fixed 32 and not asked from the component.
    l << QStringLiteral("</c><n>FONTE NEGRITO</N>");
  } else {
    l << QStringLiteral("<e><c>EXPANDIDO + CONDENSADO: 32 Colunas") << Regua(32)
      << QStringLiteral("</c></e><n>FONTE NEGRITO</N>");
  }
  l << BlocoComum();
  return l;
}

void TFrmPosPrinterConfig::bTagFormatacaoClick() { Adiciona(LinhasFormatacao(false)); }

void TFrmPosPrinterConfig::bImpLinhaALinhaClick() {
  // Sends each line straight to the component instead of filling mImp, so the tags opened in one
  // line are meant to act on lines sent by later calls.
  for (const QString& linha : LinhasFormatacao(true)) PosPrinter->ImprimirLinha(linha.toStdString());
}

void TFrmPosPrinterConfig::bTagsAlinhamentoClick() {
  // Each heading below starts with the fn tag, so the styles of one sample do not run into the
  // next alignment.
  QStringList l = {"</zera>", "</linha_dupla>", "TEXTO NORMAL", "</ae>ALINHADO A ESQUERDA"};
  l << BlocoAmostra() << QStringLiteral("</fn></ce>ALINHADO NO CENTRO") << BlocoAmostra()
    << QStringLiteral("</fn></ad>ALINHADO A DIREITA") << BlocoAmostra() << QStringLiteral("</ae></fn>TEXTO NORMAL")
    << QStringLiteral("</corte_total>");
  Adiciona(l);
}

void TFrmPosPrinterConfig::bTagsTestInvalidasClick() {
  // The unclosed and malformed tags are the test material itself; correcting them would leave
  // nothing to test.
  Adiciona({QStringLiteral("</zera>"), QStringLiteral("<CE>*** TESTE DE TAGS INVÁLIDAS ***</CE>"),
            QStringLiteral("<ce> <>tags inválidas no texto\">\">><<</CE>"),
            QStringLiteral("<AD><da><ec></</A Direita</ad>"), QStringLiteral("</corte_total>")});
}

void TFrmPosPrinterConfig::bTagsCodBarrasClick() {
  // Each legend repeats the data of its code so that a scan can be compared with the paper. The
  // EAN 8, EAN13 and UPCA entries have 7, 12 and 11 digits, one fewer than the full code, because
  // the check digit is left out.
  static const std::pair<const char*, const char*> codigos[] = {
      {"EAN 8: 1234567", "<ean8>1234567</ean8>"},
      {"EAN13: 123456789012", "<ean13>123456789012</ean13>"},
      {"std25: 1234567890", "<std>1234567890</std>"},
      {"INT25: 1234567890", "<inter>1234567890</inter>"},
      {"CODE11: 1234567890", "<code11>1234567890</code11>"},
      {"CODE39: ABCDE12345", "<code39>ABCDE12345</code39>"},
      {"CODE93: ABC123abc", "<code93>ABC123abc</code93>"},
      {"CODE128: $-=+ABC123abc", "<code128>$-=+ABC123abc</code128>"},
      {"UPCA: 12345678901", "<upca>12345678901</upca>"},
      {"CODABAR: A123456789012345A", "<codabar>A123456789012345A</codabar>"},
      {"MSI: 1234567890", "<msi>1234567890</msi>"},
  };
  QStringList l = {"</zera>", "</ce>", "</linha_dupla>"};
  bool primeiro = true;
  for (const auto& [legenda, tag] : codigos) {
    // The line goes between codes and not before the first: 11 codes give 10 separators.
    if (!primeiro) l << QStringLiteral("</Linha_Simples>");
    primeiro = false;
    l << QString::fromLatin1(legenda) << QString::fromLatin1(tag);
  }
  l << QStringLiteral("</corte_total>");
  Adiciona(l);
}

void TFrmPosPrinterConfig::bTagsTestePagCodigoClick() {
  // Accented letters are what differs between code pages: when the page set does not match the
  // printer's, they come out as other characters while plain letters still look right.
  Adiciona({QStringLiteral("</zera>"), QStringLiteral("</linha_dupla>"), QStringLiteral("ÁÉÍÓÚáéíóúçÇãõÃÕÊêÀà"),
            QStringLiteral("</corte_total>")});
}

void TFrmPosPrinterConfig::bTagLogoClick() {
  // Reads the component, which AplicaCampoNumerico keeps equal to the fields, so the caption names
  // the logo that the logo tag will ask for.
  const auto& logo = PosPrinter->ConfigLogo;
  Adiciona({QStringLiteral("</zera>"), QStringLiteral("</ce>"),
            QStringLiteral("Logo: ") + QChar(char16_t(logo.KeyCode1)) + QChar(char16_t(logo.KeyCode2)) +
                QStringLiteral(" - FatorX: %1 - FatorY: %2").arg(logo.FatorX).arg(logo.FatorY),
            QStringLiteral("</logo>"), QStringLiteral("</corte_total>")});
}

void TFrmPosPrinterConfig::bTagQRCodeClick() {
  // The three codes grow in length and also change position: the first has no alignment tag, the
  // second follows the ce tag and the third the ad tag.
  auto qr = [](const QString& t) { return QStringLiteral("<qrcode>") + t + QStringLiteral("</qrcode>"); };
  Adiciona({QStringLiteral("</zera>"), QStringLiteral("</linha_dupla>"), qr(kQR25), QStringLiteral("</ce>"), qr(kQR73),
            QStringLiteral("</ad>"), qr(kQR82), QStringLiteral("</corte_total>")});
}
